/*
 * Drives one run of the program. Run makes the QApplication, names it, parses the command line
 * into Options and hands them to RunWith. RunWith installs the event pump, shows the start notice
 * unless it is skipped, and checks the backend choice and prepares the data folder before
 * installing the backend. It then runs the main window in Qt's event loop. Every return after the
 * pump is installed uninstalls it first.
 */
#include "ui/main/CTarvek5.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdlib>

#include "app/DataFolder.h"
#include "app/MessageBoxService.h"
#include "app/StringIds.h"
#include "sim/BackendSelection.h"
#include "ui/art/Artwork.h"
#include "ui/main/CDlgMain.h"
#include "ui/main/CDlgStartInfo.h"
#include "ui/ports/QtEventPump.h"
#include "ui/ports/QtMessageBoxes.h"
#include "ui/ports/UiText.h"

namespace ui {

int CTarvek5::Run(int argc, char** argv) {
    QApplication application(argc, argv);
    NameApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(UiText(app::ids::kAppTitle));
    parser.addHelpOption();
    const QCommandLineOption accept(QStringLiteral("accept-notice"),
                                    QStringLiteral("Accept the start notice without showing it."));
    const QCommandLineOption backend(
        QStringLiteral("backend"),
        QStringLiteral("Bluetooth backend: sim (emulated street), tcp or bluez."),
        QStringLiteral("name"));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Work on the emulated demo street instead of real luminaires."));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder of Tarvek5.ini and Tarvek5.dat (default: the working folder when "
                       "it holds them, else $XDG_DATA_HOME/tarvek5)."),
        QStringLiteral("folder"));
    parser.addOption(accept);
    parser.addOption(backend);
    parser.addOption(demo);
    parser.addOption(dataDir);
    // process() handles --help itself and exits on an unknown option, so the code below sees only
    // accepted options.
    parser.process(application);

    Options options;
    options.acceptNotice = parser.isSet(accept);
    options.backend = parser.value(backend).toStdString();
    options.demo = parser.isSet(demo);
    options.dataDir = parser.value(dataDir).toStdString();
    return RunWith(options);
}

void CTarvek5::NameApplication() {
    QApplication::setApplicationName(QStringLiteral("tarvek5"));
    // No display name: the platform would append it to every window's title,
    // and a narrow dialog would lose its own name to the elision.
    QApplication::setWindowIcon(Artwork::ApplicationIcon());
}

int CTarvek5::RunWith(const Options& options) {
    QtEventPump::Install();
    QtMessageBoxes boxes;

    if (!options.acceptNotice) {
        CDlgStartInfo notice;
        // Reject, Esc and the close box all give a result other than Accepted and end the run with
        // status 0.
        if (notice.exec() != QDialog::Accepted) {
            QtEventPump::Uninstall();
            return 0;  // nothing else has been touched
        }
    }

    std::string error;
    // The backend choice reports problems only through error. The data folder is prepared only
    // when that choice left error empty, and either failure shows error as the message.
    const std::string backend = sim::BackendFromOptions(options.demo, options.backend, error);
    if (!error.empty() || !app::DataFolder::Prepare(options.dataDir, error)) {
        boxes.ShowText(nullptr, error, app::MessageIcon::Error);
        QtEventPump::Uninstall();
        return 1;
    }
    if (!sim::InstallBackend(backend, error)) {
        boxes.ShowText(nullptr, error, app::MessageIcon::Error);
        QtEventPump::Uninstall();
        return 1;
    }

    int result = 0;
    {
        // The window has its own scope, so its destructor saves and stops everything before the
        // pump is uninstalled.
        CDlgMain window(boxes);
        if (window.Start()) {
            // Any non-zero exit code from the event loop becomes 1.
            result = QApplication::exec() == 0 ? 0 : 1;
        } else {
            result = 1;
        }
    }
    QtEventPump::Uninstall();
    return result;
}

}  // namespace ui
