// The program's own cost of a synchronous request: UI thread -> communication
// thread -> emulated luminaire -> back, through the sim backend.
//  - zero added latency: the median round trip (target under 100 us);
//  - 20 ms added latency: measured time against two bounds, requests x 20 ms
//    (nominal) and the round trips the emulated air really delivered in the
//    same run (each request's write to its answer's delivery, timers'
//    overshoot included). The second ratio is the program's own cost
//    (target <= 1.02 on any machine).
// Each round trip hands over between three threads four times. On an idle
// virtual machine every hand-off to another core also pays that core's
// wake-up from idle; `taskset -c 0 bench_link` keeps all threads on one core
// and shows the program's own cost without it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/ScriptedMessageBoxes.h"
#include "link/AnswerSink.h"
#include "link/CCommunicationLuminaire.h"
#include "sim/SimAir.h"
#include "wcl/Backend.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int fastRequests = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int slowRequests = argc > 2 ? std::atoi(argv[2]) : 200;

    auto air = std::make_shared<sim::SimAir>();
    air->AddRadio(0);
    auto& emu = air->AddLuminaire("00:00:00:00:00:01", "Bench");
    emu.SetPin("");
    wcl::Backends::Install(air);

    app::ScriptedMessageBoxes boxes;
    lnk::QueuedAnswerSink sink;
    int rc = 0;
    {
        lnk::CCommunicationLuminaire lum(wcl::CwclBluetoothRadio(0, 0), "00:00:00:00:00:01", &sink,
                                         &boxes);
        if (!lum.StartThread() || !lum.ConnectLuminaire(nullptr)) {
            std::fprintf(stderr, "cannot connect to the emulated luminaire\n");
            return 1;
        }
        const lnk::Message request = lnk::Message::Request('v');
        lnk::Message answer;
        for (int i = 0; i < 200; ++i) {  // warm up
            (void)lum.Request(request, answer, lnk::kSilent);
        }
        std::vector<double> trips;
        trips.reserve(static_cast<size_t>(fastRequests));
        int failed = 0;
        for (int i = 0; i < fastRequests; ++i) {
            const auto start = Clock::now();
            failed += lum.Request(request, answer, lnk::kSilent) ? 0 : 1;
            trips.push_back(Micros(Clock::now() - start));
        }
        std::sort(trips.begin(), trips.end());
        const double median = trips[trips.size() / 2];
        const double p99 = trips[trips.size() * 99 / 100];
        std::printf(
            "zero latency: %d requests, median round trip %.1f us, p99 %.1f us, failed %d"
            " (target: median under 100 us)\n",
            fastRequests, median, p99, failed);

        sim::LinkFaults slow;
        slow.latencyMs = 20;
        emu.SetFaults(slow);
        air->ResetDeliveries();
        failed = 0;
        const auto start = Clock::now();
        for (int i = 0; i < slowRequests; ++i) {
            failed += lum.Request(request, answer, lnk::kSilent) ? 0 : 1;
        }
        const double measured = Micros(Clock::now() - start);
        const double bound = slowRequests * 20000.0;
        const auto delivered = air->Deliveries();
        std::printf(
            "20 ms latency: %d requests in %.1f ms, failed %d\n"
            "  nominal bound (requests x 20 ms) %.1f ms: ratio %.4f\n"
            "  delivered bound (%llu answers, mean round trip %.3f ms, mean lateness %.3f ms)"
            " %.1f ms: ratio %.4f (target <= 1.02)\n",
            slowRequests, measured / 1000.0, failed, bound / 1000.0, measured / bound,
            static_cast<unsigned long long>(delivered.answers),
            delivered.roundTripUs / 1000.0 /
                static_cast<double>(std::max<uint64_t>(delivered.answers, 1)),
            delivered.lateUs / 1000.0 /
                static_cast<double>(std::max<uint64_t>(delivered.answers, 1)),
            delivered.roundTripUs / 1000.0, measured / delivered.roundTripUs);
        rc = failed == 0 ? 0 : 1;
    }
    wcl::Backends::Install(nullptr);
    return rc;
}
