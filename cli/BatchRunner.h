#pragma once

#include <functional>
#include <vector>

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

    // The results in the order of `indices`. jobs < 1 runs them all at once.
    static std::vector<LuminaireResult> Run(lnk::LuminaireRegistry& registry,
                                            const std::vector<int>& indices, int jobs,
                                            const Work& work);
};

}  // namespace cli
