// PDF outputs: LibreOffice conversions per second with a pool of workers that
// keep their profiles, against one LibreOffice started with a fresh profile
// per file; and the text layer of scanned pages recognised afresh against
// laid from the cache. Not run by the tests.
//
// Usage: datewright_pdf_bench [--documents N] [--workers N] [--pages N]
#include "pdf/pdf.hpp"
#include "pdf_fixtures.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace dw::engine;
using Clock = std::chrono::steady_clock;

namespace {

// Times two kinds of PDF work, each done a costly and a cheaper way, and prints seconds and rates.
// Generated documents are converted first by several threads sharing one office pool, then by one
// thread that builds a pool for each file; convertAll() drives both. Generated scans are then
// merged into one PDF whose text layer is recognised and laid, and laid again from the saved layer
// file. Inputs, profiles and results share one directory named after the process id, which is
// removed at the end.
double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Half letters (RTF, Writer), half tables (CSV, Calc), each a little different.
std::vector<fs::path> documents(const fs::path& dir, int n)
{
    std::vector<fs::path> files;
    for (int i = 0; i < n; ++i) {
        const bool letter = i % 2 == 0;
        const fs::path file = dir / ("doc" + std::to_string(i) + (letter ? ".rtf" : ".csv"));
        // The stream closes at the end of each pass, so each file is complete on disk before the
        // list is returned.
        std::ofstream out(file);
        if (letter)
            out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0 Letter " << i << " of 3 March 2019.\\par "
                << "The lease of the garden shed runs for " << i % 7 + 1 << " years.\\par}";
        else
            for (int r = 0; r < 30; ++r)
                out << "2019-03-" << (r % 28 + 1) << "," << i * r << ",item " << r << "\n";
        files.push_back(file);
    }
    return files;
}

void convertAll(const std::vector<fs::path>& files, const fs::path& outDir, int workers,
                const std::function<void(const fs::path&, const fs::path&)>& convert)
{
    // The shared counter hands the next file to whichever thread is free. With 3 files and 2
    // threads, indexes 0, 1 and 2 each go out once, and 3 and 4 end the threads.
    std::atomic<std::size_t> next{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next++) < files.size();) {
                try {
                    // The source extension stays in the name, so doc0.rtf becomes doc0.rtf.pdf. A
                    // PdfError is counted and the thread moves on to the next file; convert must
                    // let no other exception out, because one leaving a thread ends the program.
                    convert(files[i], outDir / (files[i].filename().string() + ".pdf"));
                } catch (const pdf::PdfError&) {
                    ++failed;
                }
            }
        });
    // The threads use this function's locals by reference, so they must finish before it returns.
    // Joining also makes the caller's time cover the slowest thread.
    for (auto& t : threads)
        t.join();
    if (failed)
        std::printf("  (%d conversions failed)\n", failed.load());
}

} // namespace

int main(int argc, char** argv)
{
    int n = 200, workers = 4, pages = 20;
    // Options are read in pairs of name and value, and a last name without a value is ignored. A
    // value that is not a number reads as 0, and 0 documents or 0 pages skips that part.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        (a == "--documents" ? n : a == "--workers" ? workers : pages) = std::atoi(argv[i + 1]);
    }
    const fs::path dir = fs::temp_directory_path() / ("datewright-pdf-bench-" + std::to_string(::getpid()));
    // This also creates dir itself, which documents() needs to exist.
    fs::create_directories(dir / "out-pool");
    fs::create_directories(dir / "out-single");
    const auto files = documents(dir, n);

    if (n > 0) {
        auto start = Clock::now();
        {
            // The block holds the pool's whole life, so starting and closing it count in the time,
            // as they do for the pools made per file below.
            pdf::OfficePool pool({"/usr/bin/soffice", workers, std::chrono::seconds(120), dir / "profiles"});
            convertAll(files, dir / "out-pool", workers,
                       [&](const fs::path& in, const fs::path& out) { pool.convert(in, out); });
        }
        const double pooled = seconds(start);
        std::printf("LibreOffice, pool of %d with kept profiles: %d documents in %.1f s, %.2f documents/s\n", workers,
                    n, pooled, n / pooled);

        start = Clock::now();
        // A plain int is enough, because convertAll() is given one worker here.
        int k = 0;
        convertAll(files, dir / "out-single", 1, [&](const fs::path& in, const fs::path& out) {
            // A LibreOffice of its own, with a new profile, for every file.
            pdf::OfficePool once(
                {"/usr/bin/soffice", 1, std::chrono::seconds(120), dir / ("once-" + std::to_string(k++))});
            once.convert(in, out);
            // k has already moved on, so k - 1 names this file's profile: the first file uses
            // once-0 and removes once-0.
            fs::remove_all(dir / ("once-" + std::to_string(k - 1)));
        });
        const double single = seconds(start);
        std::printf("LibreOffice, one instance and profile per file: %d documents in %.1f s, %.2f documents/s\n", n,
                    single, n / single);
    }

    if (pages > 0) {
        std::vector<fs::path> scans;
        for (int i = 0; i < pages; ++i) {
            // The numbers make each page differ: page 3 reads INVOICE 4403 and Total due 103.00.
            const fs::path png = test::scanPng(dir / ("scan" + std::to_string(i) + ".png"),
                                               {"INVOICE " + std::to_string(4400 + i), "Dated 12 June 2018",
                                                "Total due " + std::to_string(100 + i) + ".00"});
            scans.push_back(dir / ("scan" + std::to_string(i) + ".pdf"));
            pdf::imageToPdf(png, scans.back());
        }
        const fs::path scan = dir / "scans.pdf";
        pdf::merge(scans, scan);
        auto start = Clock::now();
        // Writes layer.pdf, which both addTextLayer() calls read, so it has to come first. The
        // cold time is recognising plus laying.
        pdf::recogniseTextLayer(scan, dir / "layer.pdf");
        pdf::addTextLayer(scan, dir / "layer.pdf", dir / "searchable.pdf");
        const double cold = seconds(start);
        start = Clock::now();
        // Only the laying is timed here, so the gap between the two figures is roughly the cost of
        // recognition. The output gets a new name, leaving the first result alone.
        pdf::addTextLayer(scan, dir / "layer.pdf", dir / "searchable-again.pdf");
        const double cached = seconds(start);
        std::printf("Text layer, %d scanned pages: recognised afresh %.2f s (%.3f s/page), from the cache %.3f s "
                    "(%.4f s/page)\n",
                    pages, cold, cold / pages, cached, cached / pages);
    }
    fs::remove_all(dir);
}
