#include "jobs/pdf_outputs.hpp"

#include "documents/reader.hpp"
#include "files/operations.hpp"
#include "files/publish.hpp"
#include "pdf/pdf.hpp"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <unistd.h>

namespace fs = std::filesystem;

namespace dw::engine::jobs {

namespace {

// Option readers: a missing key or another type reads as false, 0, "" or [].
bool flag(const Json& o, const char* key)
{
    const auto it = o.find(key);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}
const Json& nested(const Json& o, const char* key)
{
    static const Json empty = Json::object();
    const auto it = o.find(key);
    return it != o.end() && it->is_object() ? *it : empty;
}
bool enabled(const Json& o, const char* key)
{
    return flag(nested(o, key), "enabled");
}
std::string text(const Json& o, const char* key)
{
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
long long number(const Json& o, const char* key)
{
    const auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<long long>() : 0;
}

std::string lowerExtension(const fs::path& file)
{
    std::string ext = file.extension().string();
    if (!ext.empty())
        ext.erase(0, 1);
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string slurp(const fs::path& file)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return {};
    std::string out;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    std::fclose(f);
    return out;
}

struct Settings {
    bool convert = false;
    pdf::Quality quality = pdf::Quality::Balanced;
    std::vector<std::string> types; // empty: all
    bool metadataPage = false, metadata = false, textLayer = false, split = false;
    bool flatten = false;
    std::string watermark;
    bool pdfa = false;
    std::uintmax_t maxBytes = 0;
    bool merge = false, numberPages = false;
    int numberStart = 1;
    pdf::NumberPosition numberPosition = pdf::NumberPosition::BottomCenter;
    bool certify = false, certifyMetadataPage = false;
    pdf::Certification certification;
    bool password = false;
    bool allowPrinting = false;

    bool toolkit() const
    {
        return metadataPage || metadata || textLayer || split || flatten || !watermark.empty() || pdfa || maxBytes ||
               merge || certify || password;
    }
};

Settings read(const Json& o)
{
    Settings s;
    s.convert = flag(o, "convert_pdf");
    s.quality = pdf::qualityFrom(text(o, "pdf_quality"));
    // An entry names an extension with or without its dot, in any case; an
    // entry with nothing left names no type, and a list of only such entries
    // stands for all types, as an empty one does.
    if (const auto it = o.find("convert_types"); it != o.end() && it->is_array())
        for (const Json& e : *it)
            if (e.is_string()) {
                std::string ext = e.get<std::string>();
                const auto first = ext.find_first_not_of(" \t.");
                const auto last = ext.find_last_not_of(" \t");
                if (first == std::string::npos || last < first)
                    continue;
                ext = ext.substr(first, last - first + 1);
                for (auto& c : ext)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                s.types.push_back(ext);
            }
    s.metadataPage = s.convert && enabled(o, "metadata_page");
    s.metadata = s.convert && enabled(o, "pdf_metadata");
    s.textLayer = s.convert && flag(o, "ocr_writeback");
    s.split = flag(o, "split_compound");
    s.flatten = enabled(o, "pdf_flatten_lock");
    if (enabled(o, "pdf_watermark"))
        s.watermark = text(nested(o, "pdf_watermark"), "text");
    s.pdfa = enabled(o, "pdf_pdfa");
    if (enabled(o, "pdf_size_limit") && number(nested(o, "pdf_size_limit"), "max_mb") > 0)
        s.maxBytes = static_cast<std::uintmax_t>(number(nested(o, "pdf_size_limit"), "max_mb")) * 1024 * 1024;
    const Json& merge = nested(o, "pdf_merge");
    s.merge = flag(merge, "enabled");
    s.numberPages = flag(merge, "number_pages");
    s.numberStart = static_cast<int>(std::max<long long>(1, number(merge, "number_pages_start")));
    s.numberPosition = pdf::numberPositionFrom(text(merge, "number_pages_position"));
    const Json& cert = nested(o, "pdf_certify");
    s.certify = flag(cert, "enabled");
    s.certifyMetadataPage = flag(cert, "metadata_page");
    s.certification = {text(cert, "statement"), text(cert, "name"), text(cert, "title"),
                       text(cert, "position") == "last" ? pdf::CertifyPages::Last : pdf::CertifyPages::Every,
                       flag(cert, "resize")};
    s.password = enabled(o, "pdf_password");
    s.allowPrinting = flag(nested(o, "pdf_password"), "allow_printing");
    return s;
}

// One LibreOffice pool for the engine's life, so that its workers' profiles
// are made once.
std::shared_ptr<pdf::OfficePool> sharedOffice()
{
    static std::mutex mutex;
    static std::shared_ptr<pdf::OfficePool> pool;
    std::lock_guard lock(mutex);
    if (!pool)
        pool = std::make_shared<pdf::OfficePool>();
    return pool;
}

class PdfOutputs final : public files::OutputStep {
public:
    PdfOutputs(Settings settings, std::string password, std::shared_ptr<pdf::OfficePool> office)
        : s_(std::move(settings)), password_(std::move(password)), office_(std::move(office))
    {
        std::string pattern = (fs::temp_directory_path() / "datewright-pdf-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            scratch_ = pattern;
    }
    ~PdfOutputs() override
    {
        std::error_code ec;
        if (!scratch_.empty())
            fs::remove_all(scratch_, ec);
        // The password is wiped from memory once the run is done with it.
        std::fill(password_.begin(), password_.end(), '\0');
    }

    void placed(const files::Placed& file) override
    {
        const std::string shown = file.final.filename().string();
        if (scratch_.empty()) {
            file.report(shown + ": no working folder for its PDF.");
            return;
        }
        const pdf::Route route = pdf::routeFor(file.final);
        const bool converts = s_.convert && route != pdf::Route::None && route != pdf::Route::Pdf &&
                              (s_.types.empty() || std::find(s_.types.begin(), s_.types.end(),
                                                             lowerExtension(file.final)) != s_.types.end());
        if (!converts && !(route == pdf::Route::Pdf && s_.toolkit()))
            return;
        try {
            const fs::path whole = prepare(file, route, converts);
            std::vector<fs::path> documents = {whole};
            if (s_.split) {
                const auto parts = pdf::compoundParts(whole);
                if (parts.size() > 1) {
                    documents.clear();
                    for (const auto& [first, last] : parts) {
                        documents.push_back(work("part"));
                        pdf::extractPages(whole, first, last, documents.back());
                    }
                }
            }
            for (std::size_t i = 0; i < documents.size(); ++i) {
                fs::path current = dress(file, documents[i]);
                if (s_.merge) {
                    merged_.push_back({current, file.item.facts, file.final});
                    if (!mergeFolder_)
                        mergeFolder_ = file.final.parent_path();
                    continue;
                }
                std::string name = file.final.stem().string();
                if (documents.size() > 1)
                    name += " - part " + std::to_string(i + 1);
                name += ".pdf";
                current = finish(current, true, file.report, name);
                publish(current, file.folder, name, file.item.facts, file.journal, file.runId, file.seq, file.report);
            }
        } catch (const pdf::PdfError& e) {
            file.report(shown + ": " + e.what());
        } catch (const files::FileError& e) {
            file.report(shown + ": " + e.what());
        } catch (const fs::filesystem_error& e) {
            file.report(shown + ": its PDF could not be written (" + e.code().message() + ").");
        }
    }

    void finished(const files::RunEnd& end) override
    {
        const auto& report = end.report;
        if (!s_.merge || merged_.empty())
            return;
        try {
            std::vector<fs::path> parts;
            for (const auto& m : merged_)
                parts.push_back(m.pdf);
            fs::path current = work("merged");
            pdf::merge(parts, current);
            if (s_.numberPages) {
                const fs::path numbered = work("numbered");
                pdf::numberPages(current, numbered, s_.numberStart, s_.numberPosition);
                current = numbered;
            }
            current = finish(current, false, report, "Merged.pdf");
            const files::Folder folder = files::Folder::open(*mergeFolder_);
            publish(current, folder, "Merged.pdf", {}, end.journal, end.runId, end.seq, report);
        } catch (const pdf::PdfError& e) {
            report(std::string("Merged.pdf: ") + e.what());
        } catch (const files::FileError& e) {
            report(std::string("Merged.pdf: ") + e.what());
        } catch (const fs::filesystem_error& e) {
            report("Merged.pdf: it could not be written (" + e.code().message() + ").");
        }
    }

private:
    struct MergePart {
        fs::path pdf;
        files::ChangeFacts facts;
        fs::path original;
    };

    fs::path work(const std::string& what)
    {
        std::lock_guard lock(mutex_);
        return scratch_ / (std::to_string(++counter_) + "-" + what + ".pdf");
    }

    // The file as a PDF of its own: converted, with its text layer.
    fs::path prepare(const files::Placed& file, pdf::Route route, bool converts)
    {
        fs::path current = file.final;
        if (converts) {
            const fs::path out = work("converted");
            switch (route) {
            case pdf::Route::Office:
                if (!office_)
                    office_ = sharedOffice();
                office_->convert(file.final, out, s_.quality);
                break;
            case pdf::Route::Image:
                if (s_.quality == pdf::Quality::Small) {
                    const fs::path full = work("image");
                    pdf::imageToPdf(file.final, full);
                    pdf::downsample(full, out, 150, 60);
                } else {
                    pdf::imageToPdf(file.final, out);
                }
                break;
            case pdf::Route::Text:
                pdf::typesetText(slurp(file.final), out);
                break;
            case pdf::Route::Html:
                pdf::typesetHtml(slurp(file.final), out);
                break;
            case pdf::Route::Email:
                pdf::typesetEmail(file.final, out);
                break;
            default:
                break;
            }
            current = out;
        }
        if (s_.textLayer && (route == pdf::Route::Image || (route == pdf::Route::Pdf && !pdf::hasText(current)))) {
            const fs::path out = work("searchable");
            // A picture is recognised at its own resolution; one that only
            // its own library reads (HEIF) through its page.
            const std::string ext = lowerExtension(file.final);
            const bool picture = route == pdf::Route::Image && ext != "heic" && ext != "heif";
            pdf::addTextLayer(current, textLayer(picture ? file.final : current, file.final), out);
            current = out;
        }
        if (current == file.final) {
            // Never worked on in place: the placed file stays as it is.
            const fs::path copy = work("input");
            fs::copy_file(file.final, copy);
            current = copy;
        }
        return current;
    }

    // What belongs to each document: metadata page, metadata, flattening,
    // watermark, certification.
    fs::path dress(const files::Placed& file, fs::path current)
    {
        const pdf::DocumentFacts facts = factsOf(file);
        const auto certify = [&] {
            const fs::path out = work("certified");
            pdf::certify(current, out, s_.certification);
            current = out;
        };
        // The metadata page carries the certification only when asked to.
        if (s_.certify && !s_.certifyMetadataPage)
            certify();
        if (s_.metadataPage) {
            const fs::path page = work("metadata-page"), joined = work("with-page");
            pdf::metadataPage(facts, page);
            pdf::merge({page, current}, joined);
            current = joined;
        }
        if (s_.certify && s_.certifyMetadataPage)
            certify();
        if (s_.metadata) {
            const fs::path out = work("metadata");
            pdf::writeMetadata(current, out, facts);
            current = out;
        }
        if (s_.flatten) {
            const fs::path out = work("flat");
            pdf::flatten(current, out);
            current = out;
        }
        if (!s_.watermark.empty()) {
            const fs::path out = work("watermark");
            pdf::watermark(current, out, s_.watermark);
            current = out;
        }
        return current;
    }

    // The invisible text of a scan or picture, kept in the OCR cache under the
    // placed file's content hash, so that a file met again is not recognised
    // again.
    fs::path textLayer(const fs::path& source, const fs::path& placed)
    {
        const fs::path cache = documents::ocrCacheFolder();
        const std::string hash = cache.empty() ? std::string() : files::contentHash(placed);
        const fs::path entry = hash.empty() ? fs::path() : cache / ("layer-" + hash + ".pdf");
        std::error_code ec;
        if (!entry.empty() && fs::is_regular_file(entry, ec))
            return entry;
        const fs::path layer = work("layer");
        pdf::recogniseTextLayer(source, layer);
        if (!entry.empty()) {
            fs::create_directories(cache, ec);
            const fs::path partial = cache /
                                     (".partial-" + std::to_string(::getpid()) + "-" + entry.filename().string());
            fs::copy_file(layer, partial, fs::copy_options::overwrite_existing, ec);
            if (!ec)
                fs::rename(partial, entry, ec);
            if (ec)
                fs::remove(partial, ec);
        }
        return layer;
    }

    // PDF/A, the size limit (each file's, not a merged file's: merging and a
    // size limit exclude each other, and a merge keeps every page as it is),
    // then the password last, so that no later step needs it.
    fs::path finish(fs::path current, bool sizeLimit, const std::function<void(std::string)>& report,
                    const std::string& shown)
    {
        if (s_.pdfa) {
            const fs::path out = work("pdfa");
            pdf::toPdfA(current, out);
            current = out;
        }
        if (sizeLimit && s_.maxBytes) {
            const fs::path out = work("fitted");
            if (!pdf::fitSize(current, out, s_.maxBytes))
                report(shown + ": its PDF could not be made smaller than " + std::to_string(s_.maxBytes >> 20) +
                       " MB; the smallest version was kept.");
            current = out;
        }
        if (s_.password && password_.empty())
            throw pdf::PdfError("No password was handed to the run, so its PDF was not written.");
        if (s_.password || s_.flatten) {
            const fs::path out = work("protected");
            pdf::encrypt(current, out,
                         {s_.password ? password_ : std::string(), !s_.password || s_.allowPrinting, s_.flatten});
            current = out;
        }
        return current;
    }

    // Written under a temporary name and journalled as a file the run made
    // before it is named, never replacing a file.
    void publish(const fs::path& made, const files::Folder& folder, const std::string& name,
                 const files::ChangeFacts& facts, files::Journal& journal, std::int64_t runId, int& seq,
                 const std::function<void(std::string)>& report)
    {
        try {
            files::publishCreated(made, folder, name, journal, runId, seq, facts);
        } catch (const files::FileError& e) {
            report(name + ": " + e.what());
        }
    }

    static pdf::DocumentFacts factsOf(const files::Placed& file)
    {
        pdf::DocumentFacts facts;
        facts.title = file.final.stem().string();
        facts.date = file.item.facts.date;
        facts.source = file.item.facts.dateSource;
        facts.originalName = file.item.source.filename().string();
        if (!file.item.facts.docClass.empty())
            facts.keywords.push_back(file.item.facts.docClass);
        return facts;
    }

    Settings s_;
    std::string password_;
    std::shared_ptr<pdf::OfficePool> office_;
    fs::path scratch_;
    std::mutex mutex_;
    int counter_ = 0;
    std::vector<MergePart> merged_;
    std::optional<fs::path> mergeFolder_;
};

} // namespace

std::shared_ptr<files::OutputStep> pdfOutputs(const Json& options, std::string userPassword,
                                              std::shared_ptr<pdf::OfficePool> office)
{
    Settings s = read(options.is_object() ? options : Json::object());
    if (!s.convert && !s.toolkit())
        return nullptr;
    return std::make_shared<PdfOutputs>(std::move(s), std::move(userPassword), std::move(office));
}

} // namespace dw::engine::jobs
