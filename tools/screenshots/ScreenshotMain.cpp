// Takes the screenshots of docs/: the start notice, the splash window during
// the first scan and the main window with two luminaires selected, each from
// the real windows on the emulated street.
//
//   tarvek5_screenshots OUTPUT_DIR
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/ScriptedMessageBoxes.h"
#include "ops/luminaires/LuminaireListModel.h"
#include "sim/BackendSelection.h"
#include "tools/screenshots/ConfigurationShots.h"
#include "ui/luminaires/CDlgMainTab1.h"
#include "ui/main/CDlgMain.h"
#include "ui/main/CDlgStartInfo.h"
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
    window.close();
    ui::QtEventPump::Uninstall();
    return 0;
}
