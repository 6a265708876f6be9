#include "ui/main/CDlgHelp.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "ui/ports/UiText.h"

// The manual and its pictures are compiled into the static library `ui`. A
// linker keeps a static library's resource object only when something names
// its initialiser, so the reader does; once per process is enough.
static void RegisterManualResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    (void)registered;
}

namespace ui {

namespace {
const QString kManualLink = QStringLiteral("manual:tarvek5");
const QString kManualSource = QStringLiteral("qrc:/docs/manual.html");
}  // namespace

CDlgHelp::CDlgHelp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(UiText(app::ids::kHelpTitle));
    // The manual ships inside the program, so the link needs no network.
    auto* text = new QLabel(UiText(app::ids::kHelpText), this);
    auto* link = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(kManualLink, UiText(app::ids::kManualLink)),
        this);
    link->setObjectName(QStringLiteral("manualLink"));
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(link, &QLabel::linkActivated, this, [this] { ShowManual(this); });

    auto* close = new QPushButton(UiText(app::ids::kButtonClose), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(link);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CDlgHelp::ShowManual(QWidget* parent) {
    RegisterManualResources();
    QDialog reader(parent);
    reader.setObjectName(QStringLiteral("manualReader"));
    reader.setWindowTitle(UiText(app::ids::kHelpTitle));
    auto* browser = new QTextBrowser(&reader);
    browser->setObjectName(QStringLiteral("manual"));
    if (QFile::exists(QStringLiteral(":/docs/manual.html"))) {
        // As a source, not as text: the pictures beside it resolve too.
        browser->setSource(QUrl(kManualSource));
    } else {
        browser->setPlainText(QStringLiteral("The manual could not be opened."));
    }
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &reader);
    QObject::connect(close, &QDialogButtonBox::rejected, &reader, &QDialog::reject);
    auto* layout = new QVBoxLayout(&reader);
    layout->addWidget(browser);
    layout->addWidget(close);
    reader.resize(720, 600);
    reader.exec();
}

}  // namespace ui
