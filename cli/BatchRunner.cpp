#include "cli/BatchRunner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "cli/CliMessageBoxes.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace cli {

namespace {

void RunOne(lnk::LuminaireRegistry& registry, int index, LuminaireResult& result,
            const BatchRunner::Work& work) {
    if (const auto* lum = registry.At(index)) {
        result.address = lum->Address();
        result.name = lum->Name();
    }
    CliMessageBoxes::Capture capture(result);
    try {
        work(index, result);
    } catch (const std::exception& e) {
        result.Fail(e.what());
    }
}

}  // namespace

std::vector<LuminaireResult> BatchRunner::Run(lnk::LuminaireRegistry& registry,
                                              const std::vector<int>& indices, int jobs,
                                              const Work& work) {
    std::vector<LuminaireResult> results(indices.size());
    const size_t threads =
        jobs < 1 ? indices.size() : std::min(indices.size(), static_cast<size_t>(jobs));
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < indices.size(); i = next++) {
            RunOne(registry, indices[i], results[i], work);
        }
    };
    {
        std::vector<std::jthread> pool;
        pool.reserve(threads);
        for (size_t t = 0; t < threads; ++t) {
            pool.emplace_back(worker);
        }
    }  // joins every worker
    return results;
}

}  // namespace cli
