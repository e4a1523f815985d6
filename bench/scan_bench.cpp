// Scan figures of the engine, driven over its stdin/stdout like the application:
//   1. 5,000 JPEGs with EXIF dates: first plan, second plan (cache), and
//      `exiftool -j -DateTimeOriginal` over the same folder;
//   2. status round trips while 50,000 files are scanned;
//   3. the engine's peak memory with 100,000 rows;
//   4. the archive check of 10,000 already-named photos and PDFs against the
//      first plan of the same folder, each from a fresh engine.
// Usage: datewright_scan_bench [engine-binary] [scratch-folder] [seed-jpeg]
//
// `datewright_scan_bench replan [engine-binary] [scratch-folder] [seed-jpeg]`
// instead plans 5,000 photos and 100,000 small files once and then ten times
// again from the same engine, and prints the first plan, the median re-plan,
// their ratio, the final reply's size and the engine's peak memory (VmHWM).
#include "engine_pipes.hpp"
#include "scan_fixtures.hpp"

#include <exiv2/exiv2.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

class Engine {
public:
    Engine(const std::string& binary, const fs::path& settings) : pipes_(binary, settings) {}

    // The reply line as it arrives, not yet parsed.
    std::string send(const std::string& method, const Json& params = Json::object())
    {
        pipes_.send(Json{{"id", ++id_}, {"method", method}, {"params", params}}.dump());
        std::string line;
        pipes_.receive(line);
        return line;
    }

    Json call(const std::string& method, const Json& params = Json::object())
    {
        Json reply = Json::parse(send(method, params));
        if (!reply.value("ok", false))
            throw std::runtime_error(method + ": " + reply.value("error", std::string("?")));
        return reply["result"];
    }

    // Plans and polls every millisecond; returns the final status and the time
    // from sending `plan` to the arrival of the final status line (parsing it
    // is the client's work and is not counted).
    std::pair<Json, double> scan(const fs::path& folder, std::vector<double>* statusTimes = nullptr,
                                 const std::string& start_method = "plan", const std::string& status_method = "status")
    {
        const auto start = Clock::now();
        call(start_method, {{"paths", {folder.string()}}, {"config", Json::object()}});
        while (true) {
            const auto before = Clock::now();
            const std::string line = send(status_method);
            const auto arrived = Clock::now();
            const bool scanning = line.find("\"phase\":\"scanning\"") != std::string::npos;
            if (statusTimes && scanning)
                statusTimes->push_back(ms(arrived - before));
            if (!scanning) {
                lastReplyBytes_ = line.size();
                return {Json::parse(line)["result"], ms(arrived - start)};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(statusTimes ? 2 : 1));
        }
    }

    // The size of the last final status line `scan` received.
    std::size_t lastReplyBytes() const { return lastReplyBytes_; }

    // Processor time of the engine and of the reader workers that have ended,
    // in ms (a worker kept warm is not counted yet).
    double cpuMs() const
    {
        std::ifstream in("/proc/" + std::to_string(pipes_.pid()) + "/stat");
        std::string line;
        std::getline(in, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            return -1;
        std::istringstream fields(line.substr(close + 2));
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        if (f.size() < 15)
            return -1;
        // utime, stime, cutime, cstime are fields 14-17 of the line (11-14 here).
        const double ticks = std::stod(f[11]) + std::stod(f[12]) + std::stod(f[13]) + std::stod(f[14]);
        return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

    long peakKiB() const
    {
        std::ifstream in("/proc/" + std::to_string(pipes_.pid()) + "/status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stol(line.substr(6));
        }
        return -1;
    }

private:
    dw::engine::test::EnginePipes pipes_;
    int id_ = 0;
    std::size_t lastReplyBytes_ = 0;
};

// `count` JPEGs in folders of 500, copies of a camera's JPEG (its EXIF and
// maker notes kept) or of a tiny one, each with its own DateTimeOriginal.
void makeJpegs(const fs::path& root, int count, const fs::path& seed)
{
    std::string bytes;
    if (!seed.empty()) {
        std::ifstream in(seed, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (bytes.empty())
        bytes = dw::engine::test::tinyJpeg();
    fs::create_directories(root);
    for (int i = 0; i < count; ++i) {
        const fs::path dir = root / ("d" + std::to_string(i / 500));
        fs::create_directories(dir);
        const fs::path file = dir / ("IMG_" + std::to_string(10000 + i) + ".jpg");
        {
            std::ofstream out(file, std::ios::binary);
            out << bytes;
        }
        auto image = Exiv2::ImageFactory::open(file.string());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "20%02d:%02d:%02d 10:11:12", 10 + i % 14, 1 + i % 12, 1 + i % 28);
        exif["Exif.Photo.DateTimeOriginal"] = stamp;
        image->setExifData(exif);
        image->writeMetadata();
    }
}

// `count` copies of one small file, in folders of 1,000.
void makeCopies(const fs::path& root, int count, const std::string& ext)
{
    for (int i = 0; i < count; ++i) {
        const fs::path dir = root / ("d" + std::to_string(i / 1000));
        if (i % 1000 == 0)
            fs::create_directories(dir);
        std::ofstream out(dir / ("scan " + std::to_string(i) + ext), std::ios::binary);
        out << dw::engine::test::tinyJpeg();
    }
}

// `count` files named by their date, half JPEGs with that date in EXIF and
// half PDFs with it as their creation date; every tenth name has a wrong day.
void makeNamed(const fs::path& root, int count)
{
    const std::string jpeg = dw::engine::test::tinyJpeg();
    for (int i = 0; i < count; ++i) {
        const fs::path dir = root / ("d" + std::to_string(i / 500));
        if (i % 500 == 0)
            fs::create_directories(dir);
        const int y = 2010 + i % 14, m = 1 + i % 12, d = 1 + i % 28;
        char named[64], stamp[32];
        std::snprintf(named, sizeof named, "%04d-%02d-%02d", y, m, i % 10 == 0 ? 1 + (d + 3) % 28 : d);
        if (i % 2 == 0) {
            const fs::path file = dir / (std::string(named) + " - IMG_" + std::to_string(i) + ".jpg");
            std::ofstream(file, std::ios::binary) << jpeg;
            auto image = Exiv2::ImageFactory::open(file.string());
            image->readMetadata();
            Exiv2::ExifData exif = image->exifData();
            std::snprintf(stamp, sizeof stamp, "%04d:%02d:%02d 10:11:12", y, m, d);
            exif["Exif.Photo.DateTimeOriginal"] = stamp;
            image->setExifData(exif);
            image->writeMetadata();
        } else {
            std::snprintf(stamp, sizeof stamp, "D:%04d%02d%02d101112Z", y, m, d);
            dw::engine::test::writePdf(dir / (std::string(named) + " - Statement " + std::to_string(i) + ".pdf"),
                                       "<< /Title (Statement) /CreationDate (" + std::string(stamp) + ") >>");
        }
    }
}

void dropCaches()
{
    // Best effort: a cold page cache makes the first plan and exiftool fair.
    if (std::FILE* f = std::fopen("/proc/sys/vm/drop_caches", "w")) {
        ::sync();
        std::fputs("3\n", f);
        std::fclose(f);
    }
}

double timeCommand(const std::string& command)
{
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::cerr << "command failed: " << command << "\n";
    return ms(Clock::now() - start);
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

// A first plan from a fresh engine (cold page cache), then ten plans of the
// same unchanged folder from the same engine.
void replanFigures(const std::string& engine, const fs::path& scratch, const std::string& label, const fs::path& folder)
{
    constexpr int kReplans = 10;
    dropCaches();
    Engine e(engine, scratch / ("settings-" + folder.filename().string()));
    double cpu = e.cpuMs();
    auto [first, firstMs] = e.scan(folder);
    const double firstCpu = e.cpuMs() - cpu;
    const std::size_t rows = first["items"].size();
    const std::size_t firstBytes = e.lastReplyBytes();
    std::vector<double> again, againCpu;
    for (int i = 0; i < kReplans; ++i) {
        cpu = e.cpuMs();
        auto [done, took] = e.scan(folder);
        againCpu.push_back(e.cpuMs() - cpu);
        again.push_back(took);
        if (done["items"].size() != rows)
            std::printf("  re-plan %d gave %zu rows, not %zu\n", i + 1, done["items"].size(), rows);
    }
    const double replan = percentile(again, 0.5);
    std::printf("%s: %zu rows; first plan %.1f ms (CPU %.0f ms), re-plan median of %d %.1f ms (CPU %.0f ms, "
                "fastest %.1f ms); first/re-plan = %.1fx (target >= 10x); reply %.1f MB (first %.1f MB); "
                "engine peak memory %.1f MB after %d re-plans (target < 300 MB)\n",
                label.c_str(), rows, firstMs, firstCpu, kReplans, replan, percentile(againCpu, 0.5),
                *std::min_element(again.begin(), again.end()), firstMs / replan, e.lastReplyBytes() / 1e6,
                firstBytes / 1e6, e.peakKiB() / 1024.0, kReplans);
    std::fflush(stdout);
}

int replanMain(const std::string& engine, const fs::path& scratch, const fs::path& seed)
{
    std::cout << "engine: " << engine << "\nthreads: " << std::thread::hardware_concurrency()
              << "\nseed JPEG: " << (seed.empty() ? std::string("built-in 8x8") : seed.string()) << "\n\n";
    const fs::path photos = scratch / "photos";
    makeJpegs(photos, 5000, seed);
    dw::engine::test::backdateTree(photos);
    replanFigures(engine, scratch, "5,000 photos", photos);
    fs::remove_all(photos);

    const fs::path small = scratch / "small";
    makeCopies(small, 100000, ".jpg");
    dw::engine::test::backdateTree(small);
    replanFigures(engine, scratch, "100,000 small files", small);
    fs::remove_all(scratch);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    const bool replan = argc > 1 && std::string(argv[1]) == "replan";
    if (replan) {
        --argc;
        ++argv;
    }
    const std::string engine = argc > 1 ? argv[1] : DATEWRIGHT_ENGINE_BINARY;
    const fs::path scratch = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "datewright-scan-bench";
    const fs::path seed = argc > 3 ? fs::path(argv[3]) : fs::path();
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    if (replan)
        return replanMain(engine, scratch, seed);
    std::cout << "engine: " << engine << "\nthreads: " << std::thread::hardware_concurrency()
              << "\nseed JPEG: " << (seed.empty() ? std::string("built-in 8x8") : seed.string()) << "\n\n";

    // 1. 5,000 JPEGs.
    const fs::path jpegs = scratch / "jpegs";
    if (const char* p = std::getenv("DW_BENCH_PARTS"); !p || std::string(p).find('1') != std::string::npos) {
        makeJpegs(jpegs, 5000, seed);
        dw::engine::test::backdateTree(jpegs);
        {
            dropCaches();
            Engine e(engine, scratch / "settings1");
            auto [first, firstMs] = e.scan(jpegs);
            std::size_t dated = 0;
            for (const auto& i : first["items"])
                dated += i.contains("date") && i["date_source"] == "photo metadata (EXIF)";
            auto [second, secondMs] = e.scan(jpegs);
            dropCaches();
            const double exifMs = timeCommand("exiftool -q -r -j -DateTimeOriginal '" + jpegs.string() + "' > '" +
                                              (scratch / "exiftool.json").string() + "'");
            std::printf("5,000 JPEGs: %zu rows, %zu dated from EXIF\n", first["items"].size(), dated);
            std::printf("  first plan (cold cache)  %8.1f ms\n", firstMs);
            std::printf("  second plan (cached)     %8.1f ms   first/second = %.1fx (target >= 10x)\n", secondMs,
                        firstMs / secondMs);
            std::printf("  exiftool -j -DateTimeOriginal %8.1f ms   exiftool/first = %.1fx (target >= 20x)\n\n", exifMs,
                        exifMs / firstMs);
        }
        fs::remove_all(jpegs);
    }

    const char* parts = std::getenv("DW_BENCH_PARTS"); // e.g. "1", "23"; all when unset
    auto part = [&](char p) { return !parts || std::string(parts).find(p) != std::string::npos; };
    // 2. status while 50,000 files are scanned.
    if (part('2')) {
        const fs::path many = scratch / "many";
        makeCopies(many, 50000, ".jpg");
        dw::engine::test::backdateTree(many);
        {
            dropCaches();
            Engine e(engine, scratch / "settings2");
            std::vector<double> times;
            auto [done, scanMs] = e.scan(many, &times);
            const auto slow = std::count_if(times.begin(), times.end(), [](double t) { return t >= 5.0; });
            std::printf("50,000 files: scan %.1f ms, %zu rows; status while scanning: %zu calls, median %.3f ms, "
                        "p99 %.3f ms, max %.3f ms, %ld at or over 5 ms (target < 5 ms)\n\n",
                        scanMs, done["items"].size(), times.size(), percentile(times, 0.5), percentile(times, 0.99),
                        times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()), static_cast<long>(slow));
        }
        fs::remove_all(many);
    }

    // 3. memory with 100,000 rows.
    if (part('3')) {
        const fs::path huge = scratch / "huge";
        makeCopies(huge, 100000, ".jpg");
        dw::engine::test::backdateTree(huge);
        {
            Engine e(engine, scratch / "settings3");
            auto [done, scanMs] = e.scan(huge);
            std::printf("100,000 files: scan %.1f ms, %zu rows; engine peak memory %.1f MB (target < 300 MB)\n", scanMs,
                        done["items"].size(), e.peakKiB() / 1024.0);
        }
    }
    // 4. the archive check against the first plan, alternating which goes first.
    if (part('4')) {
        const fs::path named = scratch / "named";
        const int files = 10000;
        makeNamed(named, files);
        dw::engine::test::backdateTree(named);
        std::vector<double> plans, checks;
        std::size_t flagged = 0, scanned = 0;
        for (int run = 0; run < 6; ++run) {
            const bool checkFirst = run % 2 == 1;
            for (int k = 0; k < 2; ++k) {
                const bool check = (k == 0) == checkFirst;
                dropCaches();
                Engine e(engine, scratch / ("settings4-" + std::to_string(run) + "-" + std::to_string(k)));
                auto [done, took] = check ? e.scan(named, nullptr, "verify", "verify_status") : e.scan(named);
                (check ? checks : plans).push_back(took);
                if (check) {
                    flagged = done["items"].size();
                    scanned = done.value("scanned", 0);
                }
            }
        }
        const double plan = percentile(plans, 0.5), check = percentile(checks, 0.5);
        std::printf("%d named photos and PDFs, median of %zu: first plan %.1f ms (%.0f files/s), check %.1f ms "
                    "(%.0f files/s), check/plan = %.2f; %zu scanned, %zu flagged\n",
                    files, plans.size(), plan, files / plan * 1000, check, files / check * 1000, check / plan, scanned,
                    flagged);
        fs::remove_all(named);
    }
    fs::remove_all(scratch);
    return 0;
}
