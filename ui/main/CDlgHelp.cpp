#include "ui/main/CDlgHelp.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {
const QString kManualLink = QStringLiteral("manual:tarvek5");
}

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
    QDialog reader(parent);
    reader.setWindowTitle(UiText(app::ids::kHelpTitle));
    auto* browser = new QTextBrowser(&reader);
    QFile manual(QStringLiteral(":/docs/manual.html"));
    if (manual.open(QIODevice::ReadOnly)) {
        browser->setHtml(QString::fromUtf8(manual.readAll()));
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
