#include "base/content_hash.hpp"
#include "dating/evidence.hpp"
#include "documents/djvu_pages.hpp"
#include "documents/ocr_page.hpp"
#include "documents/reader.hpp"

#include <leptonica/allheaders.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

namespace dw::engine::documents {

namespace {

constexpr std::array<std::string_view, 7> kImageExtensions = {".jpg",  ".jpeg", ".png", ".tif",
                                                              ".tiff", ".bmp",  ".webp"};
constexpr double kRenderDpi = 200.0;
constexpr int kLongestSide = 2600; // larger images are scaled down first
constexpr int kSmallSide = 1300;   // smaller ones are scaled up: their letters are too few pixels tall
constexpr double kTopShare = 0.4;  // the region read first
constexpr int kLabelledScore = 80; // weaker labels ("on …") do not end a page
constexpr int kPages = 2;
constexpr int kSmallest = 40; // pictures smaller than this hold no readable page

std::atomic<bool> ocrOn{true};

// A few recognition engines shared by the reader threads: OCR runs at most
// this many pages at once, so the other files keep moving and memory stays
// bounded. An engine is used by one page at a time.
class EnginePool {
public:
    EnginePool() : capacity_(std::max(1u, std::thread::hardware_concurrency() / 2)) {}

    // An engine, waiting for one to be free; null when the language data is missing.
    std::unique_ptr<tesseract::TessBaseAPI> take()
    {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return !idle_.empty() || made_ < capacity_; });
        if (!idle_.empty()) {
            auto api = std::move(idle_.back());
            idle_.pop_back();
            return api;
        }
        ++made_;
        lock.unlock();
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        if (api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
            {
                std::lock_guard again(m_);
                --made_;
            }
            cv_.notify_one();
            return nullptr;
        }
        api->SetPageSegMode(tesseract::PSM_AUTO);
        api->SetVariable("debug_file", "/dev/null");
        return api;
    }

    void give(std::unique_ptr<tesseract::TessBaseAPI> api)
    {
        api->Clear();
        {
            std::lock_guard lock(m_);
            idle_.push_back(std::move(api));
        }
        cv_.notify_one();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> idle_;
    unsigned made_ = 0;
    const unsigned capacity_;
};

EnginePool& engines()
{
    static EnginePool pool;
    return pool;
}

// Hands the engine back however the page ends.
struct Lease {
    std::unique_ptr<tesseract::TessBaseAPI> api = engines().take();
    ~Lease()
    {
        if (api)
            engines().give(std::move(api));
    }
};

// A labelled date in the top of a page ends its reading there.
bool labelledDateIn(const std::string& text)
{
    const auto scored = dating::scoreTextDates(text, dating::DayOrder::Auto);
    return std::any_of(scored.begin(), scored.end(), [](const dating::ScoredDate& d) {
        return (d.kind == dating::evidence::kLabelled || d.kind == dating::evidence::kExecution) &&
               d.score >= kLabelledScore;
    });
}

// The text of a page: its top first, the rest only when the top holds no
// labelled date. Each band is handed over as an image of its own, so every row
// is recognised once. `dpi` 0 lets the engine estimate the resolution.
std::string readPage(tesseract::TessBaseAPI& api, const GreyPage& page, int dpi, const std::atomic<bool>& abandon)
{
    const int cut = page.height * kTopShare < kSmallest ? page.height : headerCut(page, kTopShare);
    const auto recognise = [&](int top, int rows) -> std::string {
        if (abandon.load(std::memory_order_relaxed))
            return {};
        api.SetImage(page.pixels + static_cast<std::ptrdiff_t>(top) * page.stride, page.width, rows, 1, page.stride);
        if (dpi > 0)
            api.SetSourceResolution(dpi);
        std::unique_ptr<char[]> text(api.GetUTF8Text());
        api.Clear();
        return text ? std::string(text.get()) : std::string();
    };
    return readTopFirst(page.height, cut, recognise, labelledDateIn);
}

bool hasText(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return c != ' ' && c != '\n' && c != '\t' && c != '\r'; });
}

// Recognised text kept on disk by file content, so a scan is recognised once
// however often it is planned, moved or renamed. An empty entry records a
// page with no text.
namespace ocr_cache {

constexpr std::size_t kTextLimit = 256 * 1024;
constexpr const char* kVersion = "3"; // bump when recognition changes

std::filesystem::path folder()
{
    if (const char* dir = std::getenv("XDG_CACHE_HOME"); dir && *dir == '/')
        return std::filesystem::path(dir) / "Datewright" / "ocr";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "Datewright" / "ocr";
    return {};
}

std::filesystem::path entryFor(const FileFacts& file)
{
    const std::filesystem::path dir = folder();
    if (dir.empty())
        return {};
    const std::string hash = contentHash(file.path);
    if (hash.empty())
        return {};
    return dir / (std::string(kVersion) + "-" + hash + ".txt");
}

std::optional<std::string> find(const std::filesystem::path& entry)
{
    if (entry.empty())
        return std::nullopt;
    std::ifstream in(entry, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

void put(const std::filesystem::path& entry, const std::string& text)
{
    if (entry.empty() || text.size() > kTextLimit)
        return;
    std::error_code error;
    std::filesystem::create_directories(entry.parent_path(), error);
    std::filesystem::permissions(entry.parent_path().parent_path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    // Written aside and moved in, so a reader never sees half an entry.
    const auto partial = entry.parent_path() /
                         (".partial-" + std::to_string(::getpid()) + "-" + entry.filename().string());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(partial, error);
            return;
        }
    }
    std::filesystem::rename(partial, entry, error);
    if (error)
        std::filesystem::remove(partial, error);
}

} // namespace ocr_cache

// Scanned pages: a PDF or DjVu document without a text layer, or a picture of
// a document (an image without a camera's capture date). Off when the OCR setting is off.
class OcrReader final : public GuardedReader {
public:
    std::string_view name() const override { return "ocr"; }

    bool accepts(const FileFacts& file) const override
    {
        if (!ocrOn.load(std::memory_order_relaxed))
            return false;
        return file.ext == ".pdf" || file.ext == ".djvu" || file.ext == ".djv" ||
               std::find(kImageExtensions.begin(), kImageExtensions.end(), file.ext) != kImageExtensions.end();
    }

    std::string_view failureText() const override { return "The scanned page could not be recognised."; }

private:
    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>& abandon) const override
    {
        if (!out.text.empty())
            return; // the document has a text layer
        // Paged documents (PDF, DjVu) are rendered page by page.
        const bool djvu = file.ext == ".djvu" || file.ext == ".djv";
        const bool pdf = file.ext == ".pdf" || djvu;
        if (pdf && out.fields.count("scan") == 0)
            return; // not read as a scan (damaged or locked)
        if (!pdf && (out.fields.count("camera") || !out.dates.empty()))
            return; // a photograph
        const auto entry = ocr_cache::entryFor(file);
        std::string text;
        if (auto known = ocr_cache::find(entry)) {
            text = std::move(*known);
        } else {
            static std::once_flag quiet;
            std::call_once(quiet, [] { setMsgSeverity(L_SEVERITY_NONE); });
            // An image too small to hold a page is left alone before any engine is taken.
            GreyPage image;
            const std::vector<std::uint8_t> pixels = pdf ? std::vector<std::uint8_t>() : loadImage(file, image);
            if (!pdf && pixels.empty())
                return;
            Lease lease;
            if (abandon.load(std::memory_order_relaxed) || !lease.api) {
                if (!lease.api)
                    throw ReadError("Text recognition is not available (the English language data is missing).");
                return;
            }
            tesseract::TessBaseAPI& api = *lease.api;
            text = djvu  ? readDjvu(api, file, abandon)
                   : pdf ? readPdf(api, file, abandon)
                         : readPage(api, image, 0, abandon);
            if (abandon.load(std::memory_order_relaxed))
                return; // cut short: neither used nor kept
            ocr_cache::put(entry, hasText(text) ? text : std::string());
        }
        if (!hasText(text))
            return;
        if (out.docClass.empty())
            out.docClass = dating::documentClassOf(text);
        out.fields.erase("scan");
        out.fields["ocr"] = "yes";
        out.text = std::move(text);
        out.textSource = "scanned text (OCR)";
    }

    // The image as a grey page scaled for recognition; empty when it cannot be
    // read or is too small to hold a page.
    static std::vector<std::uint8_t> loadImage(const FileFacts& file, GreyPage& page)
    {
        Pix* pix = pixRead(file.path.c_str());
        if (!pix)
            return {};
        if (pixGetWidth(pix) < kSmallest || pixGetHeight(pix) < kSmallest) {
            pixDestroy(&pix);
            return {};
        }
        const int longest = std::max(pixGetWidth(pix), pixGetHeight(pix));
        if (longest > kLongestSide || longest < kSmallSide) {
            const float f = longest > kLongestSide ? static_cast<float>(kLongestSide) / static_cast<float>(longest)
                                                   : 2.0f;
            if (Pix* scaled = pixScale(pix, f, f)) {
                pixDestroy(&pix);
                pix = scaled;
            }
        }
        Pix* grey = pixConvertTo8(pix, 0);
        pixDestroy(&pix);
        if (!grey)
            return {};
        const int width = pixGetWidth(grey);
        const int height = pixGetHeight(grey);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        const l_uint32* data = pixGetData(grey);
        const int wpl = pixGetWpl(grey);
        for (int y = 0; y < height; ++y) {
            const l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wpl;
            std::uint8_t* out = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
            for (int x = 0; x < width; ++x)
                out[x] = static_cast<std::uint8_t>(GET_DATA_BYTE(line, x));
        }
        pixDestroy(&grey);
        page = GreyPage{pixels.data(), width, height, width};
        return pixels;
    }

    static std::string readPdf(tesseract::TessBaseAPI& api, const FileFacts& file, const std::atomic<bool>& abandon)
    {
        std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.path.string()));
        if (!doc || doc->is_locked())
            return {};
        poppler::page_renderer renderer;
        renderer.set_image_format(poppler::image::format_gray8);
        std::string text;
        for (int i = 0; i < std::min(doc->pages(), kPages); ++i) {
            if (abandon.load(std::memory_order_relaxed))
                break;
            std::unique_ptr<poppler::page> page(doc->create_page(i));
            if (!page)
                continue;
            const poppler::image image = renderer.render_page(page.get(), kRenderDpi, kRenderDpi);
            if (!image.is_valid() || image.width() < kSmallest || image.height() < kSmallest)
                continue;
            const GreyPage grey{reinterpret_cast<const std::uint8_t*>(image.const_data()), image.width(),
                                image.height(), image.bytes_per_row(), static_cast<int>(kRenderDpi)};
            if (!readPagedOnto(api, grey, abandon, text))
                break;
        }
        return text;
    }

    // Recognises one rendered page of a paged document onto `text`; false once a date is found.
    static bool readPagedOnto(tesseract::TessBaseAPI& api, const GreyPage& page, const std::atomic<bool>& abandon,
                              std::string& text)
    {
        text += readPage(api, page, page.dpi, abandon);
        text += '\n';
        return dating::findDates(text).empty();
    }

    static std::string readDjvu(tesseract::TessBaseAPI& api, const FileFacts& file, const std::atomic<bool>& abandon)
    {
        std::string text;
        renderDjvuPages(file.path, kPages, static_cast<int>(kRenderDpi), kLongestSide, abandon,
                        [&](const GreyPage& page) {
                            if (page.width < kSmallest || page.height < kSmallest)
                                return true;
                            return readPagedOnto(api, page, abandon, text);
                        });
        return text;
    }
};

} // namespace

std::filesystem::path ocrCacheFolder()
{
    return ocr_cache::folder();
}

void setOcrEnabled(bool on)
{
    ocrOn.store(on, std::memory_order_relaxed);
}

bool ocrEnabled()
{
    return ocrOn.load(std::memory_order_relaxed);
}

std::shared_ptr<const Reader> makeOcrReader()
{
    return std::make_shared<OcrReader>();
}

} // namespace dw::engine::documents
