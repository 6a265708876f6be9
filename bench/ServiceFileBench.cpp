// The service file of a luminaire with 7 DALI drivers (12 record reads and
// 7 x 74 parameter reads) through the emulated air with 20 ms added link
// latency, timed against two bounds: the nominal one, transactions x 20 ms,
// and the round trips the emulated air really delivered in the same run
// (its timers' overshoot included). Target: measured / delivered <= 1.02.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ScriptedMessageBoxes.h"
#include "app/SilentProgress.h"
#include "link/AnswerSink.h"
#include "link/LuminaireRegistry.h"
#include "ops/ServiceFileWriter.h"
#include "sim/FullFirmware.h"
#include "sim/SimAir.h"
#include "wcl/Backend.h"

int main() {
    constexpr int kDrivers = 7;
    constexpr int kLatencyMs = 20;

    auto air = std::make_shared<sim::SimAir>();
    air->AddRadio(0);
    auto& emu = air->AddLuminaire("00:00:00:00:0B:01", "Bench");
    // Firmware for seven DALI drivers sets the count the printout expects: 12 + 7 x 74 = 530
    // transactions.
    sim::InstallFullFirmware(emu, kDrivers);
    // The emulator starts at login level 1, and the bench sends no login.
    emu.SetLoginLevel(1);
    wcl::Backends::Install(air);

    app::ScriptedMessageBoxes boxes;
    lnk::QueuedAnswerSink sink;
    int rc = 1;
    {
        lnk::LuminaireRegistry registry(boxes);
        app::SilentProgress splash;
        // The scan must find exactly one luminaire, which everything below reaches as index 0.
        if (!registry.StartScanThread(&sink) || !registry.Scan(splash) || registry.Count() != 1) {
            std::fprintf(stderr, "cannot reach the emulated luminaire\n");
            return 1;
        }
        // The status is read before any latency is added, and the service file's inputs are built
        // from it.
        const auto status = registry.ReadStatus(0, lnk::kSilent);
        if (!status.Answered()) {
            std::fprintf(stderr, "cannot read the emulated luminaire's status\n");
            return 1;
        }
        const auto path = std::filesystem::temp_directory_path() /
                          ("tarvek-bench-" + std::to_string(::getpid()) + ".csv");
        sim::LinkFaults slow;
        slow.latencyMs = kLatencyMs;
        // Latency, a cleared request log and reset delivery counters all start after the scan and
        // the status read, so the counts and both bounds cover only the service file.
        emu.SetFaults(slow);
        emu.ClearRequests();
        air->ResetDeliveries();

        app::SilentProgress wait;
        ops::ServiceFileWriter writer(registry, wait);
        const auto start = std::chrono::steady_clock::now();
        const auto result =
            writer.Write(0, path, ops::ServiceFileWriter::Inputs::ForNow("bench", *status));
        const double measuredMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // Each request the emulator logged from here on is one transaction; for example, 530 x 20
        // ms gives a nominal bound of 10,600 ms.
        const size_t transactions = emu.Requests().size();
        const double boundMs = static_cast<double>(transactions) * kLatencyMs;
        const auto delivered = air->Deliveries();
        // The delivered bound is the sum of the round trips the air measured, so dividing measured
        // time by it leaves only the program's own cost.
        const double deliveredMs = delivered.roundTripUs / 1000.0;
        // The mean lateness divides by at least 1, so a run with no delivered answer prints 0
        // rather than dividing by zero.
        std::printf(
            "service file, %d drivers, %d ms latency: result %d, %zu transactions"
            " (expected %d), %.1f ms\n"
            "  nominal bound (transactions x %d ms) %.1f ms: ratio %.4f\n"
            "  delivered bound (%llu answers, mean lateness %.3f ms) %.1f ms: ratio %.4f"
            " (target <= 1.02)\n",
            kDrivers, kLatencyMs, static_cast<int>(result), transactions, 12 + kDrivers * 74,
            measuredMs, kLatencyMs, boundMs, measuredMs / boundMs,
            static_cast<unsigned long long>(delivered.answers),
            delivered.lateUs / 1000.0 /
                static_cast<double>(delivered.answers ? delivered.answers : 1),
            deliveredMs, measuredMs / deliveredMs);
        // The CSV is removed whatever the result; only kComplete makes the exit code 0.
        std::filesystem::remove(path);
        rc = result == ops::ServiceFileWriter::kComplete ? 0 : 1;
    }
    // The registry is destroyed at the end of the block, before the sim backend is uninstalled.
    wcl::Backends::Install(nullptr);
    return rc;
}
