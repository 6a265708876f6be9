/*
 * Builds the modal "About" box in its constructor. A 64-pixel logo sits on the left, beside a
 * column with the enlarged bold program title and the version line. A right-aligned default Close
 * button below accepts the dialog.
 */
#include "ui/main/CDlgAbout.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "platform/Version.h"
#include "ui/art/Artwork.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgAbout::CDlgAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(UiText(app::ids::kAboutTitle));
    auto* icon = new QLabel(this);
    icon->setPixmap(Artwork::Logo(64));
    auto* title = new QLabel(UiText(app::ids::kAppTitle), this);
    QFont bold = title->font();
    bold.setBold(true);
    // Scales the inherited point size by 1.3, so a 9-point default becomes 11.7 points; the F
    // variant keeps the fraction.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    // "Version: %s" with the program's four-part version.
    QString format = UiText(app::ids::kVersionFormat);
    // Only the literal "%s" in the localised format is replaced, and QString::replace changes
    // format in place before the label copies it.
    auto* version = new QLabel(
        format.replace(QStringLiteral("%s"), ToQ(platform::ProgramVersion::Text())), this);
    version->setObjectName(QStringLiteral("version"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts);

    auto* close = new QPushButton(UiText(app::ids::kButtonClose), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The fixed size constraint holds the dialog at its layout's size hint, so it can't be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace ui
