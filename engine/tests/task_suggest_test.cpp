/*
 * Tests which tasks are suggested for a batch of files. A batch is a small JSON summary with a
 * total, counts per class, counts per kind and the active task. suggestionsForBatch() ranks
 * matching tasks from the store, and the tests read each candidate's signal, matched count,
 * wording and blocked state. The context also carries the settings and acknowledgements that
 * decide whether AI tasks are blocked.
 */
#include "protocol/context.hpp"
#include "settings/acknowledgements.hpp"
#include "settings/settings.hpp"
#include "support.hpp"
#include "tasks/store.hpp"
#include "tasks/suggest.hpp"

#include <gtest/gtest.h>

namespace dw::engine {
namespace {

struct SuggestFixture : ::testing::Test {
    test::TempDir tmp;
    Context context{ContextOptions{tmp.path() / "settings", {}}};

    // Reads the key with at(), so a reply without a candidates list throws. Even an unusable batch
    // must therefore return the list, if only an empty one.
    Json candidates(const Json& batch) { return tasks::suggestionsForBatch(context, batch).at("candidates"); }

    static std::vector<std::string> names(const Json& list)
    {
        std::vector<std::string> out;
        for (const auto& c : list)
            out.push_back(c.at("task").get<std::string>());
        return out;
    }
};

TEST_F(SuggestFixture, PhotosSuggestThePhotographTasks)
{
    // Both counts point to photographs, but the 38 files of kind photo outnumber the 30 classed as
    // photograph. The result reports the larger figure, 38 of 40, with the signal "extension".
    const Json list = candidates({{"total", 40},
                                  {"classes", {{"photograph", 30}, {"screenshot", 2}}},
                                  {"kinds", {{"photo", 38}, {"pdf", 2}}},
                                  {"active", "Photographs by date taken"}});
    // Stops the test here if there are fewer than two entries, as the checks below index the first
    // two.
    ASSERT_GE(list.size(), 2u) << list;
    EXPECT_EQ(names(list)[0], "Photographs by date taken");
    EXPECT_EQ(names(list)[1], "Photographs by date and place");
    const Json& first = list[0];
    EXPECT_EQ(first["signal"], "extension");
    EXPECT_EQ(first["matched"], 38);
    EXPECT_EQ(first["total"], 40);
    EXPECT_EQ(first["what"], "photos");
    EXPECT_EQ(first["active"], true);
    EXPECT_EQ(list[1]["active"], false);
    EXPECT_EQ(first["blocked"], "");
    EXPECT_TRUE(first["score"].is_number());
    // Two screenshots of forty are too few to suggest the screenshot task.
    for (const auto& name : names(list))
        EXPECT_NE(name, "Screenshots");

    // Photos known only by their file class.
    const Json byFileClass = candidates(
        {{"total", 12}, {"classes", {{"photo", 12}}}, {"kinds", {{"file", 12}}}, {"active", "Auto"}});
    ASSERT_FALSE(byFileClass.empty());
    EXPECT_EQ(byFileClass[0]["task"], "Photographs by date taken");
    EXPECT_EQ(byFileClass[0]["signal"], "doc_class");
    EXPECT_EQ(byFileClass[0]["what"], "photos");
    EXPECT_EQ(byFileClass[0]["matched"], 12);
}

TEST_F(SuggestFixture, InvoicesSuggestTheInvoiceTaskFirst)
{
    const Json list = candidates(
        {{"total", 10}, {"classes", {{"invoice", 9}, {"letter", 1}}}, {"kinds", {{"pdf", 10}}}, {"active", "Auto"}});
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0]["task"], "Invoices");
    EXPECT_EQ(list[0]["signal"], "doc_class");
    EXPECT_EQ(list[0]["matched"], 9);
    EXPECT_EQ(list[0]["what"], "invoices");
    // The AI task that also reads invoices needs a provider first.
    bool sawAi = false;
    for (const auto& c : list) {
        if (c["task"] == "AI: who, what and when")
            sawAi = true;
        if (c["task"].get<std::string>().starts_with("AI: ")) {
            EXPECT_EQ(c["blocked"], "ai");
        } else {
            EXPECT_EQ(c["blocked"], "");
        }
    }
    EXPECT_TRUE(sawAi) << list;

    // These two writes change the fixture's context, so the blocked case above has to run first.
    // With the acknowledgement recorded and AI switched on, no candidate may be blocked. The
    // second batch also leaves out the active task, which is optional.
    acknowledgements::record(context.store(), "ai", "2025-01-01T00:00:00Z");
    settings::update(context, {{"ai_enabled", true}});
    for (const auto& c : candidates({{"total", 10}, {"classes", {{"invoice", 10}}}, {"kinds", Json::object()}}))
        EXPECT_EQ(c["blocked"], "") << c;
}

TEST_F(SuggestFixture, MixedBatchNamesWhatMatched)
{
    // One task can gather several classes: 6 letters and 6 emails give 12 of 20, and the wording
    // names both. Invoices reach only 4 of 20.
    const Json list = candidates({{"total", 20},
                                  {"classes", {{"letter", 6}, {"email", 6}, {"invoice", 4}, {"receipt", 4}}},
                                  {"kinds", {{"email", 6}, {"pdf", 14}}},
                                  {"active", "Auto"}});
    ASSERT_FALSE(list.empty());
    EXPECT_LE(list.size(), 4u);
    EXPECT_EQ(list[0]["task"], "Correspondence by matter");
    EXPECT_EQ(list[0]["matched"], 12);
    EXPECT_EQ(list[0]["what"], "letters or emails");
    EXPECT_EQ(list[0]["signal"], "doc_class");
    // Invoices alone are a fifth of the batch: below the bar.
    for (const auto& name : names(list))
        EXPECT_NE(name, "Invoices");
    // Compares neighbours, so equal scores are allowed but a rise further down the list is not. It
    // starts at 1 because each step looks back one entry.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_GE(list[i - 1]["score"].get<double>(), list[i]["score"].get<double>());
}

TEST_F(SuggestFixture, FollowsRenamesAndIgnoresBadBatches)
{
    {
        // A separate library on the same store does the renaming. The suggestion then has to show
        // the new name, so it must come from the stored task and not from a fixed list of names.
        tasks::Library library(context.store());
        library.rename("Invoices", "Bills");
    }
    const Json list = candidates({{"total", 3}, {"classes", {{"invoice", 3}}}});
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0]["task"], "Bills");

    // Unusable batches give an empty list and no error: null, an array, a total of zero, a total
    // given as text, classes that are not a dictionary, and a count given as text.
    for (const Json& batch :
         {Json(), Json::array(), Json{{"total", 0}}, Json{{"total", "7"}}, Json{{"total", 5}, {"classes", "invoice"}},
          Json{{"total", 5}, {"classes", {{"invoice", "5"}}}}})
        EXPECT_EQ(candidates(batch), Json::array()) << batch;
}

} // namespace
} // namespace dw::engine
