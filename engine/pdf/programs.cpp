/*
 * Runs Ghostscript and LibreOffice as child processes to convert and shrink files, and decides by
 * extension how a file is turned into a PDF. The conversions build an argument list, hand it to
 * runProgram, which waits with a time-out, and turn any result but 0 into a PdfError. fitSize
 * repeats downsample at falling resolutions. OfficePool lends a numbered slot, with its profile
 * folder, to one conversion at a time; its mutex guards the slots and the job counter. One table
 * of extensions drives both the routing and the choice of LibreOffice filter.
 */
#include "pdf/pdf.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace dw::engine::pdf {

namespace {

// Runs `argv` (never through a shell) in a process group of its own, its
// output discarded; kills the group when it outlives `timeout`. Returns the
// exit status, kTimedOut, kCrashed or kNotStarted.
constexpr int kTimedOut = -1, kCrashed = -3, kNotStarted = -2;
// The special results are negative because a real exit status lies between 0 and 255. The child is
// polled rather than simply waited for, so that the time-out and keepGoing are both looked at
// between sleeps.
int runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout, const KeepGoing& keepGoing = {})
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own pid, which is what lets kill(-pid)
    // below reach the child together with the helpers it started.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return kNotStarted;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The sleeps double from 2 ms: 2, 4, 8, 16, 32, then 50 each time. A quick program is noticed
    // almost at once, and a long one costs only about twenty polls a second.
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            ::kill(-pid, SIGKILL); // anything it left behind
            // A child ended by a signal has no exit status, so it is reported as kCrashed.
            return WIFEXITED(status) ? WEXITSTATUS(status) : kCrashed;
        }
        // The program does not tell how far it is, so 0 pages are passed; the call only asks
        // whether to go on.
        const bool stop = keepGoing && !keepGoing(0);
        // The blocking waitpid after the kill collects the child, so that no zombie stays and the
        // child has stopped writing before the caller removes its output.
        if (stop || std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            if (stop)
                throw PdfCancelled();
            return kTimedOut;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

fs::path ghostscript()
{
    for (const char* p : {"/usr/bin/gs", "/usr/local/bin/gs"})
        if (::access(p, X_OK) == 0)
            return p;
    throw PdfError("Ghostscript is not installed.");
}

fs::path srgbProfile()
{
    std::error_code ec;
    // A root that is missing or unreadable sets ec, which ends the inner loop and moves on to the
    // next root instead of throwing.
    for (const fs::path root : {"/usr/share/ghostscript", "/usr/share/color/icc"}) {
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->path().filename() == "srgb.icc" || it->path().filename() == "default_rgb.icc")
                return it->path();
    }
    throw PdfError("No sRGB colour profile was found for PDF/A.");
}

std::string lower(std::string s)
{
    // tolower is undefined for negative values, which the bytes of non-ASCII names are where char
    // is signed; hence the cast to unsigned char.
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

void toPdfA(const fs::path& in, const fs::path& out)
{
    // The output intent is declared in a small PostScript prologue.
    const fs::path prologue = out.parent_path() / (".dw-pdfa-" + std::to_string(::getpid()) + ".ps");
    {
        std::string icc = srgbProfile().string();
        std::string escaped;
        // Parentheses and backslashes have a meaning inside a PostScript string, so each gets a
        // backslash in front: /a(b).icc becomes /a\(b\).icc.
        for (char c : icc) {
            if (c == '(' || c == ')' || c == '\\')
                escaped += '\\';
            escaped += c;
        }
        // Mode x makes the open fail when the name is already taken, so an existing file is never
        // overwritten.
        FILE* f = std::fopen(prologue.c_str(), "wx");
        if (!f)
            throw PdfError("Cannot prepare the PDF/A conversion.");
        // The doubled percent sign prints as one, which gives the file the usual first line of a
        // PostScript program. N is 3 for the three channels of RGB.
        std::fprintf(f,
                     "%%!\n/ICCProfile (%s) def\n"
                     "[/_objdef {icc_PDFA} /type /stream /OBJ pdfmark\n"
                     "[{icc_PDFA} <</N 3>> /PUT pdfmark\n"
                     "[{icc_PDFA} ICCProfile (r) file /PUT pdfmark\n"
                     "[/_objdef {OutputIntent_PDFA} /type /dict /OBJ pdfmark\n"
                     "[{OutputIntent_PDFA} <</Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile {icc_PDFA}"
                     " /OutputConditionIdentifier (sRGB)>> /PUT pdfmark\n"
                     "[{Catalog} <</OutputIntents [ {OutputIntent_PDFA} ]>> /PUT pdfmark\n",
                     escaped.c_str());
        std::fclose(f);
    }
    // -dSAFER limits which files a PostScript program may open, so the profile that the prologue
    // reads is permitted by name. Ghostscript runs its files in order; the prologue stands before
    // the input so that the output intent is declared before the first page.
    const int rc = runProgram({ghostscript().string(), "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                               "--permit-file-read=" + srgbProfile().string(), "-dPDFA=2",
                               "-dPDFACompatibilityPolicy=1", "-sColorConversionStrategy=RGB",
                               "-sProcessColorModel=DeviceRGB", "-sDEVICE=pdfwrite", "-sOutputFile=" + out.string(),
                               prologue.string(), in.string()},
                              std::chrono::minutes(5));
    std::error_code ec;
    fs::remove(prologue, ec);
    // Time-out, crash and failed start are negative, so this one test covers them along with
    // Ghostscript's own errors.
    if (rc != 0) {
        fs::remove(out, ec);
        throw PdfError("Ghostscript could not make a PDF/A file of " + in.filename().string() + ".");
    }
}

void downsample(const fs::path& in, const fs::path& out, int dpi, int jpegQuality, const KeepGoing& keepGoing)
{
    const std::string res = std::to_string(dpi);
    int rc = 0;
    try {
        // A threshold of 1.0 reduces colour and grey images that are above the target at all;
        // Ghostscript's default of 1.5 would leave a 200 dpi image alone at a target of 150, since
        // 200 is below 225. Black and white images get twice the resolution, 300 for 150, having
        // no grey levels to soften their edges.
        rc = runProgram({ghostscript().string(),
                         "-q",
                         "-dBATCH",
                         "-dNOPAUSE",
                         "-dSAFER",
                         "-sDEVICE=pdfwrite",
                         "-dDownsampleColorImages=true",
                         "-dDownsampleGrayImages=true",
                         "-dDownsampleMonoImages=true",
                         "-dColorImageDownsampleThreshold=1.0",
                         "-dGrayImageDownsampleThreshold=1.0",
                         "-dColorImageResolution=" + res,
                         "-dGrayImageResolution=" + res,
                         "-dMonoImageResolution=" + std::to_string(dpi * 2),
                         "-dAutoFilterColorImages=false",
                         "-dColorImageFilter=/DCTEncode",
                         "-dAutoFilterGrayImages=false",
                         "-dGrayImageFilter=/DCTEncode",
                         "-dJPEGQ=" + std::to_string(jpegQuality),
                         "-sOutputFile=" + out.string(),
                         in.string()},
                        std::chrono::minutes(5), keepGoing);
    } catch (const PdfCancelled&) {
        // runProgram has already ended the child, so the partial output can be removed before the
        // stop is passed on.
        std::error_code ec;
        fs::remove(out, ec);
        throw;
    }
    if (rc != 0) {
        std::error_code ec;
        fs::remove(out, ec);
        throw PdfError("Ghostscript could not shrink " + in.filename().string() + ".");
    }
}

bool fitSize(const fs::path& in, const fs::path& out, std::uintmax_t maxBytes, const KeepGoing& keepGoing)
{
    std::error_code ec;
    if (fs::file_size(in, ec) <= maxBytes && !ec) {
        // copy_file refuses an existing target, so out must not exist yet when the input is
        // already small enough.
        fs::copy_file(in, out, ec);
        if (ec)
            throw PdfError("Cannot write " + out.filename().string() + ".");
        return true;
    }
    // The trial lies beside out, so that the rename stays within one folder and out only ever
    // receives a finished try.
    const fs::path trial = out.parent_path() /
                           (".dw-fit-" + std::to_string(::getpid()) + "-" + out.filename().string());
    bool wrote = false;
    // Each round starts again from in, not from the last trial, so JPEG losses do not add up. JPEG
    // quality is 75 at 200 and 150 dpi and 50 below that. With a limit of 10 MB, tries of 14 MB at
    // 200 and 9 MB at 150 end the loop at 150 with true.
    for (int dpi : {200, 150, 110, 72, 50}) {
        try {
            downsample(in, trial, dpi, dpi >= 150 ? 75 : 50, keepGoing);
        } catch (const PdfCancelled&) {
            // An earlier round may already have put a version that is too large under out's name;
            // a stop removes that as well.
            fs::remove(trial, ec);
            fs::remove(out, ec);
            throw;
        } catch (const PdfError&) {
            // A failed round ends the search but keeps what earlier rounds wrote. Only when there
            // is nothing to keep does the function throw below.
            break;
        }
        fs::remove(out, ec);
        fs::rename(trial, out, ec);
        if (ec)
            break;
        wrote = true;
        if (fs::file_size(out, ec) <= maxBytes)
            return true;
    }
    fs::remove(trial, ec);
    if (!wrote)
        throw PdfError("Ghostscript could not shrink " + in.filename().string() + ".");
    return false;
}

// --- LibreOffice --------------------------------------------------------------

struct OfficePool::Impl {
    OfficeOptions options;
    // Holds one profile folder per slot, kept between conversions, and one output folder per job,
    // removed after it.
    fs::path root;
    // Set only when the constructor made root itself; a folder named in the options outlives the
    // pool.
    bool ownRoot = false;
    std::mutex mutex;
    std::condition_variable freed;
    // One flag per worker, its index being the slot. After construction it is touched only under
    // mutex: vector<bool> packs its flags together, so even two different slots must not be
    // written at once.
    std::vector<bool> busy;
    // Raised under mutex for each job, so that conversions of one pool do not share an output
    // folder.
    int counter = 0;
};

OfficePool::OfficePool(OfficeOptions options) : impl_(std::make_unique<Impl>())
{
    impl_->options = std::move(options);
    if (impl_->options.workers < 1)
        impl_->options.workers = 1;
    impl_->busy.assign(static_cast<std::size_t>(impl_->options.workers), false);
    if (impl_->options.profiles.empty()) {
        std::string pattern = (fs::temp_directory_path() / "datewright-office-XXXXXX").string();
        // mkdtemp replaces the X characters in pattern's own buffer, so pattern names the real
        // folder afterwards.
        if (!::mkdtemp(pattern.data()))
            throw PdfError("Cannot prepare LibreOffice.");
        impl_->root = pattern;
        impl_->ownRoot = true;
    } else {
        impl_->root = impl_->options.profiles;
        fs::create_directories(impl_->root);
    }
}

// Does not wait for running conversions: each convert() call must have returned before the pool is
// destroyed.
OfficePool::~OfficePool()
{
    if (impl_->ownRoot) {
        std::error_code ec;
        fs::remove_all(impl_->root, ec);
    }
}

namespace {

// LibreOffice's export filter for the file's group, with the quality's options.
std::string exportFilter(const fs::path& in, Quality quality)
{
    // Plain "pdf" leaves the filter and its settings to LibreOffice. The other qualities must name
    // the filter to pass options: an .xlsx with Small gives "pdf:calc_pdf_Export:" followed by the
    // JSON text. Extensions in no group get the Writer filter.
    if (quality == Quality::Balanced)
        return "pdf";
    std::string ext = lower(in.extension().string());
    if (!ext.empty())
        ext.erase(0, 1);
    std::string filter = "writer_pdf_Export";
    for (const auto& g : convertibleTypes())
        if (std::find(g.extensions.begin(), g.extensions.end(), ext) != g.extensions.end()) {
            if (g.label == "Spreadsheets")
                filter = "calc_pdf_Export";
            else if (g.label == "Presentations")
                filter = "impress_pdf_Export";
        }
    const char* options =
        quality == Quality::Small
            ? R"({"ReduceImageResolution":{"type":"boolean","value":"true"},)"
              R"("MaxImageResolution":{"type":"long","value":"150"},"Quality":{"type":"long","value":"60"}})"
            : R"({"UseLosslessCompression":{"type":"boolean","value":"true"}})";
    return "pdf:" + filter + ":" + options;
}

} // namespace

void OfficePool::convert(const fs::path& in, const fs::path& out, Quality quality)
{
    std::size_t slot = 0;
    int job = 0;
    {
        std::unique_lock lock(impl_->mutex);
        // The predicate runs with the lock held and stores the lowest free slot it finds, so slot
        // is valid when wait returns. Callers beyond the number of workers block here until a slot
        // is given back.
        impl_->freed.wait(lock, [&] {
            for (std::size_t i = 0; i < impl_->busy.size(); ++i)
                if (!impl_->busy[i]) {
                    slot = i;
                    return true;
                }
            return false;
        });
        impl_->busy[slot] = true;
        job = ++impl_->counter;
    }
    // Gives the slot back on every way out, exceptions included; without it a failed conversion
    // would take a worker away for good. One slot is freed, so waking one waiter is enough.
    struct Release {
        Impl& impl;
        std::size_t slot;
        ~Release()
        {
            std::lock_guard lock(impl.mutex);
            impl.busy[slot] = false;
            impl.freed.notify_one();
        }
    } release{*impl_, slot};

    const fs::path profile = impl_->root / ("profile-" + std::to_string(slot));
    // LibreOffice names the result after the input, report.docx becoming report.pdf, so two inputs
    // with the same stem would collide in a shared folder.
    const fs::path outdir = impl_->root / ("out-" + std::to_string(job));
    std::error_code ec;
    fs::remove_all(outdir, ec);
    fs::create_directories(outdir);
    const int rc = runProgram({impl_->options.program.string(), "--headless", "--norestore", "--nologo", "--nodefault",
                               "--nolockcheck", "-env:UserInstallation=file://" + profile.string(), "--convert-to",
                               exportFilter(in, quality), "--outdir", outdir.string(), in.string()},
                              impl_->options.timeout);
    const fs::path made = outdir / (in.stem().string() + ".pdf");
    // LibreOffice can exit with 0 and still have written nothing, so the file itself is checked
    // too.
    const bool ok = rc == 0 && fs::is_regular_file(made, ec) && fs::file_size(made, ec) > 0;
    if (ok) {
        fs::rename(made, out, ec);
        // A rename cannot cross file systems, and root may lie on another one than out; then the
        // file is copied.
        if (ec) {
            fs::copy_file(made, out, ec);
        }
    }
    fs::remove_all(outdir, ec);
    // The slot is still held here, so no other job uses this profile. The next job on the slot
    // starts with a fresh one.
    if (rc == kTimedOut)
        fs::remove_all(profile, ec); // a killed worker may leave a broken profile
    if (rc == kTimedOut)
        throw PdfError("LibreOffice did not finish converting " + in.filename().string() + " in time.");
    if (!ok || ec)
        throw PdfError("LibreOffice could not convert " + in.filename().string() + ".");
}

// --- what converts ------------------------------------------------------------

const std::vector<TypeGroup>& convertibleTypes()
{
    // The labels are also compared in exportFilter and routeFor, so a renamed label must be
    // changed there too; otherwise "Images", for example, would fall through to Route::Office.
    // Extensions are lower case and without the dot, as both callers look them up.
    static const std::vector<TypeGroup> groups = {
        {"Documents", {"doc", "docx", "odt", "rtf"}},
        {"Spreadsheets", {"xls", "xlsx", "ods", "csv"}},
        {"Presentations", {"ppt", "pptx", "odp"}},
        {"Images", {"jpg", "jpeg", "png", "tif", "tiff", "bmp", "heic", "heif"}},
        {"Text", {"txt", "md", "markdown"}},
        {"Web pages", {"html", "htm"}},
        {"E-mail", {"eml"}},
    };
    return groups;
}

// Scan.TIFF gives "tiff", found under Images, and so Route::Image. Groups without a test of their
// own, the three office ones, end in Route::Office. A name without an extension matches nothing
// and gives Route::None.
Route routeFor(const fs::path& file)
{
    std::string ext = lower(file.extension().string());
    if (!ext.empty())
        ext.erase(0, 1);
    // A PDF needs no conversion and is not in the table, so it is settled before the search.
    if (ext == "pdf")
        return Route::Pdf;
    for (const auto& g : convertibleTypes())
        for (const auto& e : g.extensions)
            if (e == ext) {
                if (g.label == "Images")
                    return Route::Image;
                if (g.label == "Text")
                    return Route::Text;
                if (g.label == "Web pages")
                    return Route::Html;
                if (g.label == "E-mail")
                    return Route::Email;
                return Route::Office;
            }
    return Route::None;
}

} // namespace dw::engine::pdf
