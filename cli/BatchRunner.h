#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "app/StopRequest.h"
#include "cli/LuminaireResult.h"

namespace lnk {
class LuminaireRegistry;
}

namespace cli {

// Runs one piece of work per chosen luminaire, up to `jobs` at once, each
// on its own thread. A luminaire is only ever worked on by one thread, so
// its communication thread gets one request at a time, as the link needs.
// Boxes a flow shows from a job land in that luminaire's result.
//
//   auto results = RunBatch(registry, {0, 2, 3}, 4, [&](int index, LuminaireResult& r) {
//       if (!registry.Blink(index).Succeeded()) r.Fail("blink refused");
//   });
class BatchRunner {
public:
    using Work = std::function<void(int index, LuminaireResult& result)>;
    using Done = std::function<void(const LuminaireResult& result)>;

    struct Options {
        int jobs = 0;  // < 1: all at once
        // Read before each luminaire: once stopping, the ones not begun are
        // not done.
        const app::StopRequest* stop = nullptr;
        // Each luminaire's result as soon as it is known, one at a time.
        Done done;
        // Counts the luminaires at work, for whoever tells what a stop waits for.
        std::atomic<int>* running = nullptr;
    };

    // The results in the order of `indices`. jobs < 1 runs them all at once.
    static std::vector<LuminaireResult> Run(lnk::LuminaireRegistry& registry,
                                            const std::vector<int>& indices, int jobs,
                                            const Work& work);
    static std::vector<LuminaireResult> Run(lnk::LuminaireRegistry& registry,
                                            const std::vector<int>& indices, const Options& options,
                                            const Work& work);
};

}  // namespace cli
