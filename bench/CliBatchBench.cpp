// One configuration sent to 7 luminaires at 20 ms link latency: the
// command line's parallel batch against the same work one luminaire after
// another, in one run, each beside the time of a single luminaire. The
// write sequence is 11 requests a luminaire; in parallel the luminaires'
// round trips overlap (target: parallel <= 1.3 x single; one after another
// is about 7 x).
#include <chrono>
#include <cstdio>
#include <numeric>
#include <sstream>
#include <vector>

#include "app/SilentProgress.h"
#include "cli/BatchRunner.h"
#include "cli/CliMessageBoxes.h"
#include "cli/JobPorts.h"
#include "cli/ProgressBoard.h"
#include "cli/RunContext.h"
#include "link/AnswerSink.h"
#include "link/LuminaireRegistry.h"
#include "ops/configurations/ConfigurationSendFlow.h"
#include "sim/FullFirmware.h"
#include "sim/SimAir.h"
#include "wcl/Backend.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLuminaires = 7;
constexpr int kLatencyMs = 20;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    // The number of rounds comes from the first argument, and is 3 when none is given.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;

    auto air = std::make_shared<sim::SimAir>();
    air->AddRadio(0);
    std::vector<sim::FullFirmware> firmware;
    for (int i = 0; i < kLuminaires; ++i) {
        // Addresses differ only in their last digit, from 00:1A:7D:00:03:10 to 00:1A:7D:00:03:16,
        // named Lamp 1 to Lamp 7.
        auto& lum = air->AddLuminaire("00:1A:7D:00:03:1" + std::to_string(i),
                                      "Lamp " + std::to_string(i + 1));
        sim::LinkFaults faults;
        faults.latencyMs = kLatencyMs;
        lum.SetFaults(faults);
        lum.SetIdentity({"Z4EV", 2, 7, 1, false});  // current firmware: configurations go in
        // What InstallFullFirmware returns is kept in firmware until main returns.
        firmware.push_back(sim::InstallFullFirmware(lum));
    }
    wcl::Backends::Install(air);

    // Messages and progress from the command-line parts go to an in-memory stream, which is
    // printed only when some write failed.
    std::ostringstream err;
    cli::CliMessageBoxes boxes(err, false);
    cli::ProgressBoard board(err, false, false);
    cli::GlobalOptions options;
    lnk::LuminaireRegistry registry(boxes);
    app::SilentProgress scan;
    // Later code takes indices 0 to 6 to be the seven luminaires, so a scan that finds any other
    // count ends the bench.
    if (!registry.StartScanThread(nullptr) || !registry.Scan(scan) ||
        registry.Count() != kLuminaires) {
        std::fprintf(stderr, "cannot scan the emulated street\n");
        return 1;
    }
    cli::RunContext context{registry, boxes, board, options, std::string("1234")};
    std::vector<int> all(kLuminaires);
    std::iota(all.begin(), all.end(), 0);
    // Each luminaire is logged in once with the same PIN before any timing, and the results are
    // discarded.
    for (int index : all) {
        (void)registry.Login(index, "1234");
    }

    config::CLuminaireConfig cfg;
    cfg.name = "Bench";
    cfg.fixLevel = 600;
    int failed = 0;
    // send runs one batch and returns its wall time in ms; failures from every call, the warm-up
    // included, add up in failed.
    auto send = [&](const std::vector<int>& indices, int jobs) {
        const auto start = Clock::now();
        const auto results = cli::BatchRunner::Run(
            registry, indices, jobs, [&](int index, cli::LuminaireResult& result) {
                cli::JobPorts ports(context, index);
                // A true result from Write marks that luminaire's result as failed.
                if (ops::ConfigurationSendFlow::Write(registry, index, cfg,
                                                      ops::ConfigurationSendFlow::kSendGate,
                                                      ports.Bundle())) {
                    result.Fail("not written");
                }
            });
        for (const auto& result : results) {
            failed += result.ok ? 0 : 1;
        }
        return Millis(Clock::now() - start);
    };

    double single = 0.0, sequential = 0.0, parallel = 0.0;
    // jobs 0 is passed for the parallel batch and 1 for one after another. The warm-up batch is
    // not counted in the means.
    send(all, 0);  // warm up
    for (int round = 0; round < rounds; ++round) {
        // Each round times one luminaire alone, then all seven one by one, then all seven in
        // parallel, so the three means come from the same rounds.
        single += send({0}, 1);
        sequential += send(all, 1);
        parallel += send(all, 0);
    }
    single /= rounds;
    sequential /= rounds;
    parallel /= rounds;
    std::printf("configuration to %d luminaires at %d ms latency (%d rounds, mean):\n", kLuminaires,
                kLatencyMs, rounds);
    std::printf("  single luminaire         %8.1f ms\n", single);
    std::printf("  one after another        %8.1f ms  (%.2f x single)\n", sequential,
                sequential / single);
    std::printf("  parallel batch           %8.1f ms  (%.2f x single, target <= 1.3)\n", parallel,
                parallel / single);
    // For example, 1540 ms one by one against 260 ms in parallel prints 5.92 x faster.
    std::printf("  parallel vs one by one   %8.2f x faster\n", sequential / parallel);
    // Any failed write, the warm-up included, prints the collected messages and makes the exit
    // code 1.
    if (failed != 0) {
        std::fprintf(stderr, "%d writes failed\n%s", failed, err.str().c_str());
        return 1;
    }
    return 0;
}
