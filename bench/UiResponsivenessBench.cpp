// How responsive the window stays while the program works, and what it costs
// to start: a 5 ms timer on the user-interface thread records its worst
// lateness while a login on seven luminaires at 20 ms link latency and a
// rescan run; then the time from process start to the main window shown
// (start notice accepted automatically) and the resident memory with seven
// luminaires connected.
//
//   bench_ui            (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/ScriptedMessageBoxes.h"
#include "bench/ScratchDataFolder.h"
#include "ops/luminaires/ActionContext.h"
#include "ops/luminaires/LoginAction.h"
#include "ops/luminaires/RescanAction.h"
#include "sim/FullFirmware.h"
#include "sim/SimAir.h"
#include "ui/luminaires/CDlgMainTab1.h"
#include "ui/main/CDlgMain.h"
#include "ui/ports/QtEventPump.h"
#include "wcl/Backend.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds since the process started, from the kernel's start time.
double ProcessAgeSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    // Field 22 (starttime) counted after the command's closing parenthesis.
    size_t pos = close + 2;
    for (int field = 3; field < 22; ++field) {
        pos = text.find(' ', pos) + 1;
    }
    const double startTicks = std::strtod(text.c_str() + pos, nullptr);
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0;
    uptimeFile >> uptime;
    return uptime - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// The worst lateness of a 5 ms timer while it runs.
class LatenessProbe : public QObject {
public:
    LatenessProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const auto now = Clock::now();
            const double late = std::chrono::duration<double, std::milli>(now - due_).count();
            worst_ = std::max(worst_, late);
            due_ = now + std::chrono::milliseconds(kPeriodMs);
        });
    }
    void Start() {
        worst_ = 0;
        due_ = Clock::now() + std::chrono::milliseconds(kPeriodMs);
        timer_.start(kPeriodMs);
    }
    double Stop() {
        timer_.stop();
        return worst_;
    }

private:
    static constexpr int kPeriodMs = 5;
    QTimer timer_;
    Clock::time_point due_;
    double worst_ = 0;
};

// The first paint of the main window.
class FirstPaint : public QObject {
public:
    double seconds = -1;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (seconds < 0 && event->type() == QEvent::Paint) {
            seconds = ProcessAgeSeconds();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const bench::ScratchDataFolder scratch;  // the window's library goes there
    ui::QtEventPump::Install();

    auto air = std::make_shared<sim::SimAir>();
    air->AddRadio(0);
    for (int i = 0; i < 7; ++i) {
        auto& lum = air->AddLuminaire("00:1A:7D:DA:72:" + std::to_string(10 + i),
                                      "Bench " + std::to_string(i + 1));
        lum.SetIdentity({"Z4EV", 3, 7, 2, false});
        auto firmware = sim::InstallFullFirmware(lum);
        firmware.application->SetPassword("1234");
        sim::LinkFaults faults;
        faults.latencyMs = 20;
        lum.SetFaults(faults);
        lum.SetLoginLevel(0);
    }
    wcl::Backends::Install(air);

    app::ScriptedMessageBoxes boxes;  // summaries are recorded, not shown
    FirstPaint paint;
    double shownAt = -1;
    {
        ui::CDlgMain window(boxes);
        window.installEventFilter(&paint);
        // The first pump inside the first scan runs after show().
        QTimer::singleShot(0, [&] { shownAt = ProcessAgeSeconds(); });
        if (!window.Start()) {
            std::fprintf(stderr, "the window did not start\n");
            return 1;
        }
        const int connected = window.LuminairesTab().List().RowCount();
        const long rssKiB = ResidentKiB();

        LatenessProbe probe;
        auto& tab = window.LuminairesTab();
        probe.Start();
        QElapsedTimer elapsed;
        elapsed.start();
        ops::ActionContext login{window.Registry(), tab.List().Selection(), tab.Ports()};
        tab.List().SelectAll();
        login.selection = tab.List().Selection();
        ops::LoginAction::Apply(login, "1234");
        const qint64 loginMs = elapsed.restart();
        boxes.AnswerNext(app::MessageButton::Yes);  // "Do you want to rescan?"
        ops::RescanAction::Run(window.Registry(), tab.Ports());
        const qint64 rescanMs = elapsed.elapsed();
        const double worst = probe.Stop();

        std::printf("luminaires connected:                 %d\n", connected);
        std::printf("login on %zu luminaires (20 ms link):  %lld ms\n", login.selection.size(),
                    static_cast<long long>(loginMs));
        std::printf("rescan:                               %lld ms\n",
                    static_cast<long long>(rescanMs));
        std::printf("worst lateness of a 5 ms UI timer:    %.1f ms  (target < 50 ms)\n", worst);
        std::printf(
            "process start to main window shown:   %.3f s (first paint %.3f s)  "
            "(target < 1 s)\n",
            shownAt, paint.seconds);
        std::printf("resident memory, 7 luminaires:        %.1f MB  (target < 80 MB)\n",
                    rssKiB / 1024.0);
    }
    ui::QtEventPump::Uninstall();
    wcl::Backends::Install(nullptr);
    return 0;
}
