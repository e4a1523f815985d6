#include "documents/reader_pool.hpp"
#include "files/journal.hpp"
#include "history/undo.hpp"
#include "methods/methods.hpp"
#include "methods/run.hpp"
#include "protocol/context.hpp"
#include "protocol/loop.hpp"
#include "protocol/registry.hpp"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <fcntl.h>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], dw::engine::documents::kReaderWorkerFlag) == 0)
        return dw::engine::documents::runReaderWorker(argc, argv);

    // A parent that goes away must end the loop through a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    ::fcntl(1, F_SETPIPE_SZ, 1 << 20);
    std::cin.tie(nullptr);

    // Documents are read in worker processes started from this executable.
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        dw::engine::documents::ReaderPool::configureShared({self.string()});

    dw::engine::registerSchemaSteps();
    dw::engine::Registry registry;
    dw::engine::registerAllMethods(registry);
    // A run the last engine did not finish is settled before anything reads
    // the journal.
    dw::engine::ContextOptions options;
    options.onStoreOpened = [](dw::engine::Store& store) {
        dw::engine::files::Journal(store).recover();
        dw::engine::history::finishUndo(store);
    };
    dw::engine::Context context(std::move(options));
    dw::engine::runLoop(std::cin, std::cout, registry, context);
    dw::engine::endMenuAtExit(); // its copies tell the watcher what they wrote
    dw::engine::endWatchAtExit();
    dw::engine::endRunAtExit(); // before the store and its lock go
    return std::cout ? 0 : 1;
}
