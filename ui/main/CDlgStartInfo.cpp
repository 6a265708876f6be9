/*
 * Builds the start notice: the notice picture at its own size above right-aligned accept and
 * reject buttons. Accept is the default button, and each button ends the modal run with its
 * matching result.
 */
#include "ui/main/CDlgStartInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "ui/art/Artwork.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgStartInfo::CDlgStartInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CDlgStartInfo"));
    setWindowTitle(UiText(app::ids::kAppTitle));
    setWindowIcon(Artwork::ApplicationIcon());

    auto* picture = new QLabel(this);
    const QPixmap notice = Artwork::StartNotice();
    picture->setPixmap(notice);
    // The label is fixed to the pixmap's size so the picture is neither cropped nor stretched.
    // With the fixed-size layout, the dialog wraps it exactly.
    picture->setFixedSize(notice.size());

    auto* accept = new QPushButton(UiText(app::ids::kStartNoticeAccept), this);
    accept->setObjectName(QStringLiteral("accept"));
    auto* reject = new QPushButton(UiText(app::ids::kStartNoticeReject), this);
    reject->setObjectName(QStringLiteral("reject"));
    accept->setDefault(true);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(reject, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept);
    buttons->addWidget(reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace ui
