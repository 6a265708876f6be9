/*
 * Runs one piece of work per chosen luminaire on a pool of threads that pull positions from a
 * shared counter, each writing only its own result slot. RunOne names the result, honours a stop,
 * tracks the running count and turns a thrown exception into a failure.
 */
#include "cli/BatchRunner.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>

#include "cli/CliMessageBoxes.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace cli {

namespace {

// The address and name are set before the stop check so that a not-done result still shows which
// luminaire it was.
void RunOne(lnk::LuminaireRegistry& registry, int index, LuminaireResult& result,
            const BatchRunner::Options& options, const BatchRunner::Work& work) {
    if (const auto* lum = registry.At(index)) {
        result.address = lum->Address();
        result.name = lum->Name();
    }
    if (options.stop != nullptr && options.stop->Stopping()) {
        result.NotDone("the run was stopped before it began");
        return;
    }
    if (options.running != nullptr) {
        ++*options.running;
    }
    CliMessageBoxes::Capture capture(result);
    try {
        work(index, result);
    } catch (const std::exception& e) {
        result.Fail(e.what());
    }
    if (options.running != nullptr) {
        --*options.running;
    }
}

}  // namespace

std::vector<LuminaireResult> BatchRunner::Run(lnk::LuminaireRegistry& registry,
                                              const std::vector<int>& indices, int jobs,
                                              const Work& work) {
    Options options;
    options.jobs = jobs;
    return Run(registry, indices, options, work);
}

std::vector<LuminaireResult> BatchRunner::Run(lnk::LuminaireRegistry& registry,
                                              const std::vector<int>& indices,
                                              const Options& options, const Work& work) {
    std::vector<LuminaireResult> results(indices.size());
    // One thread per luminaire when jobs < 1, otherwise no more threads than luminaires: 3 indices
    // with jobs 8 give 3 threads.
    const size_t threads = options.jobs < 1
                               ? indices.size()
                               : std::min(indices.size(), static_cast<size_t>(options.jobs));
    std::atomic<size_t> next{0};
    std::mutex doneMutex;
    auto worker = [&] {
        // Each increment claims a position no other thread gets, so results[i] needs no lock; a
        // thread stops once the counter passes the end.
        for (size_t i = next++; i < indices.size(); i = next++) {
            RunOne(registry, indices[i], results[i], options, work);
            if (options.done) {
                // The mutex keeps done calls one at a time, as Options promises.
                std::lock_guard lock(doneMutex);
                options.done(results[i]);
            }
        }
    };
    {
        // With no indices no thread starts and an empty vector is returned.
        std::vector<std::jthread> pool;
        pool.reserve(threads);
        for (size_t t = 0; t < threads; ++t) {
            pool.emplace_back(worker);
        }
    }  // joins every worker
    return results;
}

}  // namespace cli
