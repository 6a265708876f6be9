// How responsive the window stays while the program works, and what it costs
// to start: a 5 ms timer on the user-interface thread records its worst
// lateness during each long action on seven luminaires at 20 ms link
// latency: a login on all of them, a rescan, a firmware upgrade, sending a
// configuration, setting them up, a service file, the addressing procedure
// and the status reads of every luminaire. Each action runs as a user starts
// it, through the menu or button and the real dialogs, which a scripted user
// answers. Then the time from process start to the main window shown (start
// notice accepted automatically) and the resident memory with seven
// luminaires connected.
//
//   bench_ui            (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ScriptedMessageBoxes.h"
#include "bench/ScratchDataFolder.h"
#include "config/CLuminaireConfig.h"
#include "config/ConfigLibrary.h"
#include "firmware/ImageInfo.h"
#include "ops/luminaires/ActionContext.h"
#include "ops/luminaires/LoginAction.h"
#include "ops/luminaires/RescanAction.h"
#include "sim/FullFirmware.h"
#include "sim/SimAir.h"
#include "tests/firmware/HexText.h"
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
            lateness_.push_back(late);
            due_ = now + std::chrono::milliseconds(kPeriodMs);
        });
    }
    void Start() {
        worst_ = 0;
        lateness_.clear();
        due_ = Clock::now() + std::chrono::milliseconds(kPeriodMs);
        timer_.start(kPeriodMs);
    }
    double Stop() {
        timer_.stop();
        return worst_;
    }
    // The lateness 99 % of the ticks stayed under: apart from the worst,
    // it tells a stall of the program from the odd stall of a busy machine.
    double Percentile99() {
        if (lateness_.empty()) {
            return 0;
        }
        const size_t at = lateness_.size() * 99 / 100;
        std::nth_element(lateness_.begin(), lateness_.begin() + static_cast<long>(at),
                         lateness_.end());
        return lateness_[at];
    }

private:
    static constexpr int kPeriodMs = 5;
    QTimer timer_;
    Clock::time_point due_;
    double worst_ = 0;
    std::vector<double> lateness_;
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

// A HEX image the bench luminaires accept: their kind, a newer version and
// the marker at the fixed addresses.
std::filesystem::path WriteUpgradeImage(const std::filesystem::path& folder) {
    constexpr uint32_t kFlashBase = 0x08000000;
    std::vector<uint8_t> bytes = firmware::test::Pattern(0x3000);
    const size_t at = firmware::kImageNameAddress - kFlashBase;
    const std::string fields = std::string("Z4EV") + char(3) + char(8) + '\0' + '\0' + "QWXP";
    std::copy(fields.begin(), fields.end(), bytes.begin() + static_cast<long>(at));
    const auto path = folder / "bench-image.hex";
    std::ofstream(path) << firmware::test::HexText().Image(kFlashBase, bytes).End().Text();
    return path;
}

// Plays the user on every modal window the actions open: names the file,
// presses the button that goes on, and leaves the full status open for a
// second. Presses are queued, so that no action runs inside this timer.
class ScriptedUser : public QObject {
public:
    std::filesystem::path openFile;
    std::filesystem::path saveFile;
    int addressDrivers = 1;

    ScriptedUser() {
        connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start(20);
    }

private:
    static void Press(QAbstractButton* button) {
        if (button != nullptr) {
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        }
    }
    static QAbstractButton* Named(QWidget* modal, const char* name) {
        return modal->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    static QAbstractButton* Ok(QWidget* modal) {
        auto* box = modal->findChild<QDialogButtonBox*>();
        return box != nullptr ? box->button(QDialogButtonBox::Ok) : nullptr;
    }

    // Marks a window answered; false when it was already.
    static bool FirstTime(QWidget* window, const char* what) {
        if (window->property(what).toBool()) {
            return false;
        }
        window->setProperty(what, true);
        return true;
    }

    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        const QString name = modal->objectName();
        if (name == QLatin1String("CDlgStatusBasic")) {
            // "More >" first; "Close" once the full status has come and gone.
            if (FirstTime(modal, "benchMore")) {
                Press(Named(modal, "more"));
            } else if (modal->property("benchFullSeen").toBool() &&
                       FirstTime(modal, "benchClose")) {
                Press(Named(modal, "close"));
            }
            return;
        }
        if (!FirstTime(modal, "benchSeen")) {
            // Answered; waiting for the answer to take effect. One that
            // stays (a refusal the script did not foresee) is closed, so
            // the bench goes on.
            if (++waits_ == kGiveUpTicks) {
                std::fprintf(stderr, "%s stayed open: closed\n", qPrintable(name));
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
                }
            }
            return;
        }
        waits_ = 0;
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            const bool save = files->acceptMode() == QFileDialog::AcceptSave;
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdString((save ? saveFile : openFile).string()));
            QMetaObject::invokeMethod(files, &QDialog::accept, Qt::QueuedConnection);
        } else if (name == QLatin1String("CDlgFirmwareUpgrade")) {
            Press(Named(modal, "upgrade"));
        } else if (name == QLatin1String("CDlgSnapshotDiff")) {
            Press(Named(modal, "keep"));
        } else if (name == QLatin1String("CDlgSendCfg")) {
            Press(Ok(modal));
        } else if (name == QLatin1String("CDlgCfgLum")) {
            Press(Named(modal, "ok"));
        } else if (name == QLatin1String("CDlgSetAddress")) {
            modal->findChild<QComboBox*>(QStringLiteral("count"))
                ->setCurrentIndex(addressDrivers - 1);
            Press(Ok(modal));
        } else if (name == QLatin1String("CDlgStatus")) {
            if (modal->parentWidget() != nullptr) {
                modal->parentWidget()->setProperty("benchFullSeen", true);
            }
            QPointer<QWidget> full = modal;
            QTimer::singleShot(1000, full, [full] { Press(Named(full, "back")); });
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            std::fprintf(stderr, "unexpected window %s: closed\n", qPrintable(name));
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
    }

    static constexpr int kGiveUpTicks = 1500;  // 30 s
    QTimer timer_;
    int waits_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each action's line as it ends
    QApplication application(argc, argv);
    const bench::ScratchDataFolder scratch;  // the window's library goes there
    ui::QtEventPump::Install();
    // The image and the service file the scripted user names.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("tarvek-bench-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);

    auto air = std::make_shared<sim::SimAir>();
    air->AddRadio(0);
    for (int i = 0; i < 7; ++i) {
        auto& lum = air->AddLuminaire("00:1A:7D:DA:72:" + std::to_string(10 + i),
                                      "Bench " + std::to_string(i + 1));
        lum.SetIdentity({"Z4EV", 3, 7, 2, false});
        auto firmware = sim::InstallFullFirmware(lum);
        firmware.application->SetPassword("1234");
        firmware.drivers->SetAddressingDurationMs(5000);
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
        auto& tab = window.LuminairesTab();
        auto& list = tab.List();

        // The configuration sent: the factory one, its DLS threshold in the
        // range of these luminaires' firmware.
        auto sent = std::make_unique<config::CLuminaireConfig>();
        sent->name = "Bench";
        sent->dlsOnThreshold = 100;
        window.Library().InsertFront(std::move(sent));

        ScriptedUser user;
        user.openFile = WriteUpgradeImage(work);
        user.saveFile = work / "bench-service.csv";
        user.addressDrivers = 2;
        auto selectAll = [&] {
            list.SelectAll();
            window.UpdateControls();
        };
        auto selectOne = [&](int row) {
            list.DeselectAll();
            list.ToggleRow(row);
            window.UpdateControls();
        };

        struct Action {
            const char* name;
            std::function<void()> run;
        };
        const std::vector<Action> actions = {
            {"login, 7 luminaires",
             [&] {
                 selectAll();
                 ops::ActionContext login{window.Registry(), list.Selection(), tab.Ports()};
                 ops::LoginAction::Apply(login, "1234");
             }},
            {"rescan",
             [&] {
                 boxes.AnswerNext(app::MessageButton::Yes);  // "Do you want to rescan?"
                 ops::RescanAction::Run(window.Registry(), tab.Ports());
             }},
            {"send configuration, 7 luminaires",
             [&] {
                 selectAll();
                 tab.SendConfiguration();
             }},
            {"setup, 7 luminaires",
             [&] {
                 selectAll();
                 boxes.AnswerNext(app::MessageButton::No);  // keep them connected
                 tab.SetupLuminaires();
             }},
            {"service file, 1 luminaire",
             [&] {
                 selectOne(1);
                 boxes.AnswerNext(app::MessageButton::Yes);  // "can take several minutes"
                 window.Action(ui::CDlgMain::kServiceFile)->trigger();
             }},
            {"addressing, 2 drivers",
             [&] {
                 selectOne(2);
                 window.Action(ui::CDlgMain::kAddressing)->trigger();
             }},
            {"full status of each of 7 luminaires",
             [&] {
                 for (int row = 0; row < list.RowCount(); ++row) {
                     selectOne(row);
                     tab.LuminaireStatus();
                 }
             }},
            {"firmware upgrade, 1 luminaire",
             [&] {
                 selectOne(3);
                 window.Action(ui::CDlgMain::kFirmwareUpgrade)->trigger();
             }},
        };

        std::printf("luminaires connected:                 %d\n", connected);
        std::printf("worst lateness of a 5 ms UI timer per action, 20 ms link (target < 50 ms):\n");
        LatenessProbe probe;
        QElapsedTimer elapsed;
        for (const Action& action : actions) {
            const size_t boxesBefore = boxes.Texts().size();
            probe.Start();
            elapsed.restart();
            action.run();
            const qint64 ms = elapsed.elapsed();
            const double worst = probe.Stop();
            const auto texts = boxes.Texts();
            // What the action said last, to see that it ran as meant.
            std::string said = texts.size() > boxesBefore ? texts.back() : std::string("-");
            if (std::getenv("BENCH_UI_BOXES") != nullptr) {
                for (size_t i = boxesBefore; i < texts.size(); ++i) {
                    std::fprintf(stderr, "    box: %s\n", texts[i].c_str());
                }
            }
            std::replace(said.begin(), said.end(), '\n', ' ');
            std::printf("  %-38s %7lld ms   worst %5.1f ms%s  99%% %5.1f ms   [%s]\n", action.name,
                        static_cast<long long>(ms), worst, worst < 50 ? "     " : " OVER",
                        probe.Percentile99(), said.c_str());
        }
        std::printf(
            "process start to main window shown:   %.3f s (first paint %.3f s)  "
            "(target < 1 s)\n",
            shownAt, paint.seconds);
        std::printf("resident memory, 7 luminaires:        %.1f MB  (target < 80 MB)\n",
                    rssKiB / 1024.0);
    }
    ui::QtEventPump::Uninstall();
    wcl::Backends::Install(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return 0;
}
