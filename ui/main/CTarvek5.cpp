#include "ui/main/CTarvek5.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdlib>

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
    parser.addOption(accept);
    parser.addOption(backend);
    parser.process(application);

    Options options;
    options.acceptNotice = parser.isSet(accept);
    options.backend = parser.value(backend).toStdString();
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
        if (notice.exec() != QDialog::Accepted) {
            QtEventPump::Uninstall();
            return 0;  // nothing else has been touched
        }
    }

    if (!options.backend.empty()) {
        setenv("TARVEK_BT_BACKEND", options.backend.c_str(), 1);
    }
    std::string error;
    if (!sim::InstallBackendFromEnvironment(error)) {
        boxes.ShowText(nullptr, error, app::MessageIcon::Error);
        QtEventPump::Uninstall();
        return 1;
    }

    int result = 0;
    {
        CDlgMain window(boxes);
        if (window.Start()) {
            result = QApplication::exec() == 0 ? 0 : 1;
        } else {
            result = 1;
        }
    }
    QtEventPump::Uninstall();
    return result;
}

}  // namespace ui
