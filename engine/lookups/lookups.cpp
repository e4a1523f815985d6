/*
 * Fills in the name tokens that come from a service: AI answers, places, and film or television
 * titles. planFor reads the templates and settings and returns a plan only when one of those
 * tokens occurs; beforeNaming wraps the plan in a callback that runs lookUp over the scanned rows.
 * lookUp first settles what each row needs, then lets workers share out the rows, asking the cache
 * before the service. Tokens land in `lookedUp` and reasons for their absence in `lookupConcerns`.
 * The workers share one Circuit per feature, which ends the requests to a service found
 * unreachable.
 */
#include "lookups/lookups.hpp"

#include "ai/document_tokens.hpp"
#include "base/content_hash.hpp"
#include "documents/file_classes.hpp"
#include "lookups/media.hpp"
#include "lookups/places.hpp"
#include "naming/safe_name.hpp"
#include "naming/template.hpp"
#include "protocol/context.hpp"
#include "settings/acknowledgements.hpp"
#include "settings/settings.hpp"
#include "store/store.hpp"

#include <thread>

namespace dw::engine::lookups {
namespace {

// Bits, so that a set of features fits in one int: a template with ai_title and city gives 1 | 2 =
// 3.
enum Feature { kAI = 1, kPlace = 2, kMedia = 4 };

// Tokens that no look-up serves give 0 and so add nothing to the set built in featuresIn.
int featureOf(std::string_view token)
{
    if (token == "ai_title" || token == "ai_sender" || token == "ai_category")
        return kAI;
    if (token == "place" || token == "city" || token == "region" || token == "country")
        return kPlace;
    if (token == "media_title" || token == "episode_title")
        return kMedia;
    return 0;
}

int featuresIn(std::string_view text)
{
    int f = 0;
    for (const auto& name : naming::tokenNames(text))
        f |= featureOf(name);
    return f;
}

// The features the templates a file of `fileClass` may be named by ask for:
// its class rule (every sub-rule of it) when that is on, else the task's
// template.
int featuresFor(const naming::NamingOptions& o, const std::string& fileClass)
{
    const int main = featuresIn(o.fileTemplate);
    if (!o.fileRules.is_object())
        return main;
    const auto it = o.fileRules.find(fileClass);
    if (it == o.fileRules.end())
        return main;
    // A plain string is a template that needs no `enabled` flag. One of nothing but spaces and
    // tabs counts as no rule, and the task's template applies.
    if (it->is_string())
        return it->get_ref<const std::string&>().find_first_not_of(" \t") == std::string::npos
                   ? main
                   : featuresIn(it->get<std::string>());
    // A rule object without `enabled` counts as off.
    if (!it->is_object() || it->value("enabled", false) != true)
        return main;
    const std::string classTemplate = it->value("template", "");
    // Which sub-rule will name the file is not decided here, so the features of all enabled ones
    // are added up. With a blank class template, `main` = 2 (place) and a sub-rule using
    // episode_title (4), the result is 6.
    int f = classTemplate.find_first_not_of(" \t") == std::string::npos ? main : featuresIn(classTemplate);
    if (const auto subs = it->find("subrules"); subs != it->end() && subs->is_array())
        for (const auto& sub : *subs)
            if (sub.is_object() && sub.value("enabled", false) == true && sub.contains("template") &&
                sub["template"].is_string())
                f |= featuresIn(sub["template"].get<std::string>());
    return f;
}

// A setting that is missing or of another type than text reads as an empty string.
std::string textSetting(Context& context, const char* key)
{
    const Json v = settings::value(context, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// Reads from the `config` passed along, not from the stored settings. A missing key and an empty
// one look the same to planFor.
std::string secret(const Json& config, const char* key)
{
    const auto it = config.find(key);
    return it != config.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One feature's state during a scan: once its service has not answered, it
// is asked no more, so a hanging service costs its time-out once.
struct Circuit {
    // Workers read this without the mutex before each request; the mutex guards `why`.
    std::atomic<bool> open{false};
    std::mutex mutex;
    std::string why;
    void trip(const std::string& reason)
    {
        std::lock_guard lock(mutex);
        // Only the first caller finds it closed, so the first reason is kept when several workers
        // fail together. `open` turns true before `why` is written, but both happen under the
        // lock, so whoever sees it open and calls reason() waits for the finished text.
        if (!open.exchange(true))
            why = reason;
    }
    std::string reason()
    {
        std::lock_guard lock(mutex);
        return why;
    }
};

network::Request requestShape(const Plan& plan, const std::atomic<bool>& cancelled)
{
    network::Request shape;
    shape.connectTimeout = plan.connectTimeout;
    shape.totalTimeout = plan.totalTimeout;
    // A pointer to the caller's flag, not a copy: `cancelled` has to outlive the request.
    shape.abandon = &cancelled;
    return shape;
}

void concern(jobs::ScanRow& row, const char* code, std::string message)
{
    row.lookupConcerns.push_back({code, "info", std::move(message)});
}

struct Work {
    std::size_t row;
    int features;
};

// Needs a row with a reading; lookUp sets kAI only where there is one with text in it.
void lookUpAI(const Plan& plan, jobs::ScanRow& row, Circuit& circuit, const std::atomic<bool>& cancelled)
{
    const std::string& text = row.reading->text;
    const std::string prompt = ai::documentPrompt(text);
    // The hash covers the whole prompt, not just the document's text, so a change in how the
    // prompt is built leads to a new key and a new question.
    ContentHasher hasher;
    hasher.update(prompt.data(), prompt.size());
    const std::string hash = hasher.hex();
    // With the provider in the key, models of the same name at two providers keep separate
    // answers.
    const std::string model = plan.aiConnection.provider + "/" + plan.aiConnection.model;
    auto answer = plan.cache ? plan.cache->ai(hash, model) : std::nullopt;
    if (!answer) {
        // Checked only after the cache, so rows with a remembered answer still get their tokens
        // when the service has stopped answering.
        if (circuit.open) {
            concern(row, "ai_unanswered", "The AI tokens were left out: " + circuit.reason());
            return;
        }
        ai::Timeouts timeouts{plan.connectTimeout, plan.totalTimeout};
        const ai::Outcome outcome = ai::ask(plan.aiConnection, plan.aiKey, prompt, timeouts, 200, &cancelled);
        // An abandoned request says nothing about the service, so it neither trips the circuit nor
        // leaves a concern on the row.
        if (cancelled)
            return;
        if (!outcome.ok) {
            // Other failures concern this row alone, and the next row is still asked.
            if (outcome.unreachable)
                circuit.trip(outcome.message);
            concern(row, "ai_unanswered", "The AI tokens were left out: " + outcome.message);
            return;
        }
        const auto parsed = ai::parseDocumentAnswer(outcome.text);
        if (!parsed) {
            // An unreadable answer is not remembered, so a later scan asks again.
            concern(row, "ai_unreadable", "The AI provider's answer could not be read, so its tokens were left out.");
            return;
        }
        answer = AIAnswer{parsed->title, parsed->correspondent, parsed->type};
        if (plan.cache)
            plan.cache->putAI(hash, model, *answer);
    }
    row.lookedUp["ai_title"] = answer->title;
    row.lookedUp["ai_sender"] = answer->correspondent;
    row.lookedUp["ai_category"] = answer->type;
    // Set only together with the tokens, also when they came from the cache; here the model stands
    // without its provider.
    row.aiModel = plan.aiConnection.model;
}

void lookUpPlace(const Plan& plan, jobs::ScanRow& row, const std::string& position, Circuit& circuit,
                 const std::atomic<bool>& cancelled)
{
    // The position is already rounded, so files taken close together can share one remembered
    // answer. No lock is held from this miss to putPlace, so two workers may both ask for the same
    // position.
    auto place = plan.cache ? plan.cache->place(position) : std::nullopt;
    if (!place) {
        if (circuit.open) {
            concern(row, "place_unanswered", "The place was left out: " + circuit.reason());
            return;
        }
        const PlaceReply reply = reversePlace(plan.placesUrl, position, requestShape(plan, cancelled));
        if (cancelled)
            return;
        if (!reply.place) {
            if (reply.unreachable)
                circuit.trip(reply.error);
            concern(row, "place_unanswered", "The place was left out: " + reply.error);
            return;
        }
        place = reply.place;
        if (plan.cache)
            plan.cache->putPlace(position, *place);
    }
    // All four are set even when empty, which tells a known but nameless place from a look-up that
    // failed and set none.
    row.lookedUp["place"] = place->place;
    row.lookedUp["city"] = place->city;
    row.lookedUp["region"] = place->region;
    row.lookedUp["country"] = place->country;
}

void lookUpMediaTitle(const Plan& plan, jobs::ScanRow& row, const MediaQuery& query, Circuit& circuit,
                      const std::atomic<bool>& cancelled)
{
    // The same key() serves for reading here and for storing below; the two have to agree or
    // nothing would be found again.
    auto title = plan.cache ? plan.cache->media(query.key()) : std::nullopt;
    if (!title) {
        if (circuit.open) {
            concern(row, "media_unanswered", "The film or television title was left out: " + circuit.reason());
            return;
        }
        const MediaReply reply = lookUpMedia(plan.mediaUrl, plan.mediaKey, query, requestShape(plan, cancelled));
        if (cancelled)
            return;
        if (!reply.title) {
            if (reply.unreachable)
                circuit.trip(reply.error);
            concern(row, "media_unanswered", "The film or television title was left out: " + reply.error);
            return;
        }
        title = reply.title;
        if (plan.cache)
            plan.cache->putMedia(query.key(), *title);
    }
    row.lookedUp["media_title"] = title->title;
    row.lookedUp["episode_title"] = title->episode;
}

// Empty both without a reading and without a position in it.
std::string gpsOf(const jobs::ScanRow& row)
{
    if (!row.reading)
        return {};
    const auto it = row.reading->fields.find("gps");
    return it == row.reading->fields.end() ? std::string() : it->second;
}

} // namespace

std::optional<Plan> planFor(Context& context, const Json& config, const naming::NamingOptions& naming)
{
    int wanted = featuresIn(naming.fileTemplate);
    // The rules are searched as one JSON text, so tokens in rules that are off count as well. This
    // may ask for too much, never too little for a rule's template: featuresFor narrows it down
    // for each row later.
    if (naming.fileRules.is_object())
        wanted |= featuresIn(naming.fileRules.dump());
    if (!wanted)
        return std::nullopt;
    Plan plan;
    plan.naming = naming;
    // Only a JSON true counts as on; a missing value or a text does not.
    const auto on = [&](const char* key) { return settings::value(context, key) == Json(true); };
    if (wanted & kAI) {
        plan.ai = true;
        plan.aiKey = secret(config, "ai_key");
        // Passes on only whether a key is there, not the key itself.
        plan.aiUnavailable = ai::unavailableBecause(context, !plan.aiKey.empty());
        plan.aiConnection = ai::connection(context);
    }
    if (wanted & kPlace) {
        // Stays true when the look-up turns out to be unavailable, so that lookUp can put the
        // reason on the rows that wanted a place.
        plan.places = true;
        plan.placesUrl = textSetting(context, "place_lookup_url");
        if (!on("place_lookup"))
            plan.placesUnavailable = "Place look-up is off in Settings.";
        else if (!acknowledgements::has(context.store(), "location"))
            plan.placesUnavailable = "Place look-up is on, but its privacy warning has not been confirmed.";
        else if (const auto why = network::refusal(plan.placesUrl))
            plan.placesUnavailable = *why;
    }
    if (wanted & kMedia) {
        plan.media = true;
        plan.mediaKey = secret(config, "media_lookup_key");
        plan.mediaUrl = textSetting(context, "media_lookup_url");
        // The first obstacle found is the one shown: the switch, then the confirmation, then the
        // key, then the address.
        if (!on("media_lookup"))
            plan.mediaUnavailable = "Film and television look-up is off in Settings.";
        else if (!acknowledgements::has(context.store(), "media"))
            plan.mediaUnavailable =
                "Film and television look-up is on, but its privacy warning has not been confirmed.";
        else if (plan.mediaKey.empty())
            plan.mediaUnavailable = "Film and television look-up needs its key in Settings.";
        else if (const auto why = network::refusal(plan.mediaUrl))
            plan.mediaUnavailable = *why;
    }
    if ((plan.ai && !plan.aiUnavailable) || (plan.places && !plan.placesUnavailable) ||
        (plan.media && !plan.mediaUnavailable))
        try {
            // A connection of its own, opened only when at least one feature can be used.
            plan.cache = std::make_shared<Cache>(context.store().connect());
        } catch (const StoreError&) {
            // Without the cache every file is asked; the names are the same.
        }
    return plan;
}

void lookUp(const Plan& plan, std::vector<jobs::ScanRow>& rows, const std::atomic<bool>& cancelled,
            const std::function<void(std::string stage, std::string detail)>& progress)
{
    // What each row needs; a feature that cannot be used says why on the rows
    // that would have used it.
    std::vector<Work> work;
    // Indexed by row, not by work item: if only row 3 needs a place, work[0].row is 3 and the
    // position is in positions[3].
    std::vector<std::optional<MediaQuery>> queries(rows.size());
    std::vector<std::string> positions(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        jobs::ScanRow& row = rows[i];
        // Cleared before the test for skipped rows, so that nothing from an earlier pass stays on
        // any row.
        row.lookedUp.clear();
        row.lookupConcerns.clear();
        row.aiModel.clear();
        if (row.skipped)
            continue;
        const int wants = featuresFor(plan.naming, documents::classForExtension(row.facts.ext));
        int features = 0;
        // A recording is looked up by its name alone; text and positions need a reading.
        if ((wants & kAI) && plan.ai && row.reading && !row.reading->text.empty()) {
            if (plan.aiUnavailable)
                concern(row, "ai_unavailable", "The AI tokens were left out: " + *plan.aiUnavailable);
            else
                features |= kAI;
        }
        if ((wants & kPlace) && plan.places) {
            // A file without a usable position gets no concern, even when places are unavailable:
            // it would have had no place anyway.
            if (const auto position = roundedPosition(gpsOf(row))) {
                if (plan.placesUnavailable)
                    concern(row, "place_unavailable", "The place was left out: " + *plan.placesUnavailable);
                else {
                    positions[i] = *position;
                    features |= kPlace;
                }
            }
        }
        if ((wants & kMedia) && plan.media && documents::classForExtension(row.facts.ext) == "media") {
            const auto [stem, ext] = naming::splitExtension(row.facts.name);
            // Assigns and tests at once. A name that yields no query is passed over silently;
            // otherwise the query waits here for the worker, which dereferences it only when
            // kMedia is set.
            if ((queries[i] = mediaQueryFromName(stem))) {
                if (plan.mediaUnavailable)
                    concern(row, "media_unavailable",
                            "The film or television title was left out: " + *plan.mediaUnavailable);
                else
                    features |= kMedia;
            }
        }
        if (features)
            work.push_back({i, features});
    }
    // Returns before the first progress call, so a scan with nothing to look up shows no such
    // stage.
    if (work.empty())
        return;

    Circuit aiCircuit, placeCircuit, mediaCircuit;
    std::atomic<std::size_t> next{0}, done{0};
    const std::size_t total = work.size();
    const auto report = [&] {
        progress("Looking up names", std::to_string(done.load()) + " of " + std::to_string(total));
    };
    report();
    std::mutex reportMutex;
    const auto worker = [&] {
        // `next++` hands out each index once, so a row belongs to one worker and is written
        // without a lock. `cancelled` is tested first, so no further row is taken after a cancel.
        for (std::size_t k; !cancelled && (k = next++) < total;) {
            const Work& w = work[k];
            jobs::ScanRow& row = rows[w.row];
            if (w.features & kAI)
                lookUpAI(plan, row, aiCircuit, cancelled);
            // Tested again between features: a cancel may leave a row with only some of its
            // tokens.
            if ((w.features & kPlace) && !cancelled)
                lookUpPlace(plan, row, positions[w.row], placeCircuit, cancelled);
            if ((w.features & kMedia) && !cancelled)
                lookUpMediaTitle(plan, row, *queries[w.row], mediaCircuit, cancelled);
            ++done;
            // The count is loaded under this lock, so the numbers shown never go backwards and
            // workers do not call `progress` at the same time. Two workers finishing together may
            // both show "5 of 9". Rows whose look-up failed count as done too.
            std::lock_guard lock(reportMutex);
            report();
        }
    };
    // At least one worker and no more than there are rows: 0 threads gives 1, and 4 threads for 2
    // rows gives 2.
    const unsigned n = static_cast<unsigned>(std::min<std::size_t>(std::max(1u, plan.threads), total));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < n; ++t)
        threads.emplace_back(worker);
    // The calling thread is a worker too, which is why the loop above starts at 1: with n = 3 it
    // starts two threads.
    worker();
    // The workers use `work`, the circuits and the counters on this stack, so they must end before
    // the function returns.
    for (auto& t : threads)
        t.join();
}

jobs::BeforeNaming beforeNaming(std::optional<Plan> plan)
{
    // Without a plan the result is an empty callback.
    if (!plan)
        return {};
    // Copies of the callback share one constant plan, and with it one cache connection.
    return [plan = std::make_shared<const Plan>(std::move(*plan))](
               std::vector<jobs::ScanRow>& rows, const std::atomic<bool>& cancelled,
               const std::function<void(std::string, std::string)>& progress) {
        lookUp(*plan, rows, cancelled, progress);
    };
}

} // namespace dw::engine::lookups
