// Takes the screenshots of docs/: the start notice, the splash window during
// the first scan, the main window with two luminaires selected and the
// maintenance tools (status dialogs, upgrade mid-way, driver table, snapshot
// difference view), each from the real windows on the emulated street.
//
//   tarvek5_screenshots OUTPUT_DIR
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptedMessageBoxes.h"
#include "config/CLuminaireConfig.h"
#include "config/ConfigDiff.h"
#include "firmware/ImageInfo.h"
#include "ops/luminaires/LuminaireListModel.h"
#include "sim/BackendSelection.h"
#include "tools/screenshots/ConfigurationShots.h"
#include "ui/luminaires/CDlgMainTab1.h"
#include "ui/main/CDlgMain.h"
#include "ui/main/CDlgStartInfo.h"
#include "ui/maintenance/CDlgSnapshotDiff.h"
#include "ui/ports/QtEventPump.h"

namespace {

QString gOutput;

void Save(QWidget* widget, const char* name) {
    const QString path = QDir(gOutput).filePath(QString::fromLatin1(name));
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// Lets the windows paint and the poll run for a while.
void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Grabs the active top-level window other than `main` as soon as one shows
// (the splash during the first scan).
void GrabNextWindow(QWidget* main, const char* name) {
    QTimer::singleShot(300, [main, name] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != main && top->isVisible() && top->inherits("ui::ProgressDialog")) {
                Save(top, name);
                return;
            }
        }
        GrabNextWindow(main, name);
    });
}

// Runs `fn` on the next modal window other than `skip`, once it shows.
void WhenModal(QWidget* skip, std::function<void(QWidget*)> fn, int tries = 0) {
    QTimer::singleShot(50, [skip, fn, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != skip && modal->isVisible()) {
            fn(modal);
        } else if (tries < 200) {
            WhenModal(skip, fn, tries + 1);
        }
    });
}

void Click(QWidget* dialog, const char* name) {
    if (auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
        button->click();
    }
}

// An Intel HEX file of a small application image (name, version and marker
// at their addresses), for the upgrade picture.
std::string WriteImage(const QString& folder) {
    constexpr uint32_t kBase = 0x08000000;
    std::vector<uint8_t> image(0x6000);
    for (size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    }
    // The next minor version of the demo street's firmware (2.7).
    const std::string fields = std::string("Z4EV") + '\x02' + '\x08' + '\0' + '\0' + "QWXP";
    std::copy(fields.begin(), fields.end(), image.begin() + (firmware::kImageNameAddress - kBase));
    auto record = [](uint8_t type, uint16_t offset, const uint8_t* data, size_t n) {
        char line[80];
        int at = std::snprintf(line, sizeof line, ":%02X%04X%02X", static_cast<unsigned>(n), offset,
                               type);
        unsigned sum = static_cast<unsigned>(n) + (offset >> 8) + (offset & 0xFF) + type;
        for (size_t i = 0; i < n; ++i) {
            at += std::snprintf(line + at, sizeof line - at, "%02X", data[i]);
            sum += data[i];
        }
        std::snprintf(line + at, sizeof line - at, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        return std::string(line);
    };
    std::string text;
    const uint8_t upper[2] = {0x08, 0x00};
    text += record(4, 0, upper, 2);
    for (size_t at = 0; at < image.size(); at += 16) {
        text += record(0, static_cast<uint16_t>(at), image.data() + at, 16);
    }
    text += record(1, 0, nullptr, 0);
    const std::string path = QDir(folder).filePath(QStringLiteral("image.hex")).toStdString();
    std::ofstream(path) << text;
    return path;
}

// Selects only the luminaire of this name.
void SelectOnly(ops::LuminaireListModel& list, const std::string& name) {
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.IsSelected(row) != (list.Texts(row).name == name)) {
            list.ToggleRow(row);
        }
    }
}

void StatusPictures(ui::CDlgMain& window) {
    SelectOnly(window.LuminairesTab().List(), "Main St 1");
    Settle(1500);
    WhenModal(&window, [](QWidget* basic) {
        Settle(200);
        Save(basic, "status-basic.png");
        WhenModal(basic, [](QWidget* full) {
            Settle(1200);  // a few refreshes
            Save(full, "status-full.png");
            Click(full, "back");
        });
        Click(basic, "more");
        Click(basic, "close");
    });
    window.LuminairesTab().LuminaireStatus();
}

void DriverPicture(ui::CDlgMain& window) {
    WhenModal(&window, [](QWidget* dialog) {
        Click(dialog, "readAll");
        if (auto* parameter = dialog->findChild<QComboBox*>(QStringLiteral("parameter"))) {
            parameter->setCurrentIndex(64);  // DIAGNOSTIC_MODULE_CURRENT
        }
        Click(dialog, "get");
        Settle(200);
        Save(dialog, "driver-information.png");
        Click(dialog, "close");
    });
    window.LuminairesTab().DriverInformation();
}

void UpgradePicture(ui::CDlgMain& window, const std::string& hex) {
    WhenModal(&window, [hex](QWidget* files) {
        WhenModal(files, [](QWidget* dialog) {
            // Grab once the blocks are going out, from a timer the upgrade's
            // pump runs.
            auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("progress"));
            auto* timer = new QTimer(dialog);
            QObject::connect(timer, &QTimer::timeout, [dialog, bar, timer] {
                if (bar->maximum() > 0 && bar->value() * 100 / bar->maximum() >= 45) {
                    Save(dialog, "upgrade.png");
                    timer->stop();
                }
            });
            timer->start(20);
            Click(dialog, "upgrade");
        });
        // Typed as a whole path: the dialog takes it whatever its list shows yet.
        if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->setText(QString::fromStdString(hex));
        }
        static_cast<QDialog*>(files)->accept();
    });
    window.LuminairesTab().FirmwareUpgrade();
}

// The view an upgrade that lost the configuration shows, over a real
// comparison of a set-up configuration with the factory one.
void SnapshotPicture(ui::CDlgMain& window) {
    config::CLuminaireConfig before;
    before.workMode = 6;
    before.pirOnLevel = 800;
    before.pirDelayTime = 600;
    before.dlsOnThreshold = 150;
    before.fixLevel = 450;
    before.maxLightPower = 90;
    const config::CLuminaireConfig after;
    ui::CDlgSnapshotDiff view(&window, "Main St 1", config::CompareConfigurations(before, after));
    view.show();
    Settle(300);
    Save(&view, "snapshot-differences.png");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvek5_screenshots OUTPUT_DIR\n");
        return 2;
    }
    gOutput = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(gOutput);
    ui::QtEventPump::Install();

    {
        ui::CDlgStartInfo notice;
        notice.show();
        Settle(300);
        Save(&notice, "start-notice.png");
    }

    std::string error;
    if (!sim::InstallBackendFromEnvironment(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Boxes are answered silently: they are not what these pictures show
    // (the first start, say, reports the missing library).
    app::ScriptedMessageBoxes boxes;
    ui::CDlgMain window(boxes);
    GrabNextWindow(&window, "splash.png");
    if (!window.Start()) {
        return 1;
    }
    Settle(500);
    auto& list = window.LuminairesTab().List();
    for (int row = 0; row < list.RowCount() && row < 2; ++row) {
        list.ToggleRow(row);
    }
    Settle(2500);  // the poll reads the selected luminaires' status
    Save(&window, "main-window.png");
    shots::TakeConfigurationShots(window, boxes, Save, Settle);

    StatusPictures(window);
    DriverPicture(window);
    UpgradePicture(window, WriteImage(QDir::currentPath()));
    SnapshotPicture(window);
    window.close();
    ui::QtEventPump::Uninstall();
    return 0;
}
