// A 256 KiB firmware upgrade through the emulated bootloader, timed against
// what the protocol itself must take: every request/answer round trip at the
// link's latency, plus the sleeps the sequence mandates while the bootloader
// erases and writes.
//  - 20 ms added latency: measured against the nominal bound (round trips x
//    20 ms + sleeps asked for) and against the delivered one (the round trips
//    the emulated air really delivered + the sleeps really slept, timers'
//    overshoot included); the second is the program's own cost (target <= 1.02);
//  - zero latency: the time, and the program's own cost per round trip.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/ScriptedMessageBoxes.h"
#include "app/SilentProgress.h"
#include "firmware/HexFileReader.h"
#include "firmware/ImageInfo.h"
#include "firmware/UpgradeWorker.h"
#include "link/AnswerSink.h"
#include "link/LuminaireRegistry.h"
#include "platform/Clock.h"
#include "sim/EmulatedBootloader.h"
#include "sim/SimAir.h"
#include "tests/firmware/HexText.h"
#include "wcl/Backend.h"

namespace {

constexpr uint32_t kBase = 0x08000000;
constexpr size_t kImageSize = 256 * 1024;

// The real clock, adding up the sleeps it is asked for.
class SleepCountingClock final : public platform::Clock {
public:
    int64_t NowMs() override { return real_.NowMs(); }
    void SleepMs(int64_t ms) override {
        slept += ms;
        const auto start = std::chrono::steady_clock::now();
        real_.SleepMs(ms);
        sleptReally += std::chrono::steady_clock::now() - start;
    }
    int64_t slept = 0;
    std::chrono::steady_clock::duration sleptReally{};

private:
    platform::SteadyClock real_;
};

std::vector<uint8_t> ImageBytes() {
    std::vector<uint8_t> bytes = firmware::test::Pattern(kImageSize);
    const size_t at = firmware::kImageNameAddress - kBase;
    const uint8_t fields[] = {'Z', '4', 'E', 'V', 2, 6, 0, 0, 'Q', 'W', 'X', 'P'};
    std::copy(std::begin(fields), std::end(fields), bytes.begin() + static_cast<long>(at));
    return bytes;
}

struct Figures {
    bool ok = false;
    double seconds = 0;
    size_t roundTrips = 0;
    int64_t sleptMs = 0;
    double sleptReallyS = 0;
    double deliveredS = 0;  // round trips as the air delivered them
};

Figures Upgrade(int latencyMs, std::span<const firmware::CFirmwareRecord> blocks,
                const firmware::ImageInfo& info) {
    auto air = std::make_shared<sim::SimAir>();
    air->AddRadio(0);
    wcl::Backends::Install(air);
    auto& emu = air->AddLuminaire("00:00:00:00:0B:01", "Bench");
    emu.SetIdentity({"Z4EV", 2, 5, 1, false});
    auto bootloader = sim::EmulatedBootloader::Install(emu);

    Figures figures;
    app::ScriptedMessageBoxes boxes;
    lnk::QueuedAnswerSink sink;
    {
        lnk::LuminaireRegistry registry(boxes);
        app::SilentProgress scan;
        if (!registry.StartScanThread(&sink) || !registry.Scan(scan) || registry.Count() != 1) {
            std::fprintf(stderr, "cannot reach the emulated luminaire\n");
            wcl::Backends::Install(nullptr);
            return figures;
        }
        sim::LinkFaults faults;
        faults.latencyMs = latencyMs;
        emu.SetFaults(faults);
        emu.ClearRequests();
        air->ResetDeliveries();

        SleepCountingClock clock;
        platform::ScopedClock useClock(clock);
        app::SilentProgress progress;
        firmware::UpgradeWorker worker(registry, 0, blocks, info.totalLength, info.crc, progress);
        const auto start = std::chrono::steady_clock::now();
        figures.ok = worker.Run();
        figures.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.roundTrips = emu.Requests().size();
        figures.sleptMs = clock.slept;
        figures.sleptReallyS = std::chrono::duration<double>(clock.sleptReally).count();
        figures.deliveredS = air->Deliveries().roundTripUs / 1e6;
    }
    wcl::Backends::Install(nullptr);
    return figures;
}

}  // namespace

int main() {
    firmware::HexReadResult hex =
        firmware::ReadHexText(firmware::test::HexText().Image(kBase, ImageBytes()).End().Text());
    if (!hex.Ok()) {
        std::fprintf(stderr, "image not readable\n");
        return 1;
    }
    const firmware::ImageInfo info = firmware::InspectImage(hex.blocks);
    std::printf("image: %u bytes in %zu blocks\n", info.totalLength, hex.blocks.size());

    const Figures fast = Upgrade(0, hex.blocks, info);
    std::printf(
        "zero latency: %s in %.3f s, %zu round trips, %lld ms of mandated sleeps,"
        " %.1f us per round trip besides the sleeps\n",
        fast.ok ? "upgraded" : "FAILED", fast.seconds, fast.roundTrips,
        static_cast<long long>(fast.sleptMs),
        (fast.seconds * 1e3 - static_cast<double>(fast.sleptMs)) * 1e3 /
            static_cast<double>(fast.roundTrips ? fast.roundTrips : 1));

    constexpr int kLatencyMs = 20;
    const Figures slow = Upgrade(kLatencyMs, hex.blocks, info);
    const double bound = static_cast<double>(slow.roundTrips) * kLatencyMs / 1e3 +
                         static_cast<double>(slow.sleptMs) / 1e3;
    const double delivered = slow.deliveredS + slow.sleptReallyS;
    std::printf(
        "20 ms latency: %s in %.3f s, %zu round trips, %lld ms of mandated sleeps\n"
        "  nominal bound %.3f s: measured / bound = %.4f\n"
        "  delivered bound (round trips %.3f s + sleeps %.3f s) %.3f s:"
        " measured / bound = %.4f (target <= 1.02)\n",
        slow.ok ? "upgraded" : "FAILED", slow.seconds, slow.roundTrips,
        static_cast<long long>(slow.sleptMs), bound, slow.seconds / bound, slow.deliveredS,
        slow.sleptReallyS, delivered, slow.seconds / delivered);
    return fast.ok && slow.ok ? 0 : 1;
}
