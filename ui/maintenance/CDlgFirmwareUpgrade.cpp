/*
 * Shows the firmware upgrade dialog for an ops::UpgradeDialog. It has groups for the current
 * firmware, the new image with its size summary and an incompatibility note when needed, and the
 * bootloader, whose labels start empty. PressUpgrade hides the hint, shows the bar and caption,
 * disables both buttons and runs the upgrade through a DialogBar. Its text callback puts the
 * bootloader name and version into their labels and any other text into the caption. running_
 * blocks a second press and makes reject ignore Esc and the close box until the upgrade returns.
 */
#include "ui/maintenance/CDlgFirmwareUpgrade.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "ops/maintenance/UpgradeDialog.h"
#include "ui/maintenance/DialogBar.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

// Every value label gets an object name and at least 90 pixels of width, so the empty bootloader
// labels still hold their place.
QLabel* Value(QWidget* parent, const QString& name, const std::string& text) {
    auto* label = new QLabel(ToQ(text), parent);
    label->setObjectName(name);
    label->setMinimumWidth(90);
    return label;
}

// A group with the name and version of one program.
QGroupBox* Identity(QWidget* parent, uint32_t title, QLabel* name, QLabel* version) {
    auto* group = new QGroupBox(UiText(title), parent);
    auto* rows = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    row->addWidget(name);
    row->addWidget(version, 1);
    return group;
}

}  // namespace

CDlgFirmwareUpgrade::CDlgFirmwareUpgrade(QWidget* parent, ops::UpgradeDialog& dialog)
    : QDialog(parent),
      dialog_(dialog),
      hint_(new QLabel(UiText(app::ids::kPressUpgrade), this)),
      bar_(new QProgressBar(this)),
      caption_(new QLabel(this)),
      bootName_(Value(this, QStringLiteral("bootloaderName"), "")),
      bootVersion_(Value(this, QStringLiteral("bootloaderVersion"), "")),
      upgrade_(new QPushButton(UiText(app::ids::kButtonUpgrade), this)),
      cancel_(new QPushButton(UiText(app::ids::kButtonCancel), this)) {
    setObjectName(QStringLiteral("CDlgFirmwareUpgrade"));
    setWindowTitle(UiText(app::ids::kFirmwareUpgradeTitle));

    auto* current =
        Identity(this, app::ids::kGroupCurrentFirmware,
                 Value(this, QStringLiteral("currentName"), dialog_.Current().name),
                 Value(this, QStringLiteral("currentVersion"), dialog_.Current().version));
    auto* fresh = Identity(this, app::ids::kGroupNewFirmware,
                           Value(this, QStringLiteral("newName"), dialog_.NewName()),
                           Value(this, QStringLiteral("newVersion"), dialog_.NewVersion()));
    // Under the identity: the image's size and marker, and whether it fits.
    auto* details = static_cast<QVBoxLayout*>(fresh->layout());
    auto* summary = new QLabel(
        ToQ(app::FormatMessageId(app::ids::kUpgradeImageSummary,
                                 {dialog_.Blocks(), static_cast<size_t>(dialog_.Bytes())})),
        fresh);
    summary->setObjectName(QStringLiteral("imageSummary"));
    details->addWidget(summary);
    if (!dialog_.Compatible()) {
        auto* refused = new QLabel(UiText(app::ids::kUpgradeImageIncompatible), fresh);
        refused->setObjectName(QStringLiteral("incompatible"));
        refused->setStyleSheet(QStringLiteral("color: #b00020;"));
        details->addWidget(refused);
    }
    auto* boot = Identity(this, app::ids::kGroupBootloader, bootName_, bootVersion_);

    hint_->setObjectName(QStringLiteral("hint"));
    bar_->setObjectName(QStringLiteral("progress"));
    bar_->setTextVisible(false);
    // The range is the block count plus ten, so a 500-block image gives a bar from 0 to 510.
    bar_->setRange(0, static_cast<int>(dialog_.Blocks()) + 10);
    bar_->hide();
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->hide();
    upgrade_->setObjectName(QStringLiteral("upgrade"));
    upgrade_->setDefault(true);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(upgrade_, &QPushButton::clicked, this, &CDlgFirmwareUpgrade::PressUpgrade);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(upgrade_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(fresh);
    layout->addWidget(boot);
    layout->addSpacing(6);
    layout->addWidget(hint_);
    layout->addWidget(bar_);
    layout->addWidget(caption_);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

void CDlgFirmwareUpgrade::PressUpgrade() {
    // A press that comes while an upgrade is still running returns at once.
    if (running_) {
        return;
    }
    running_ = true;
    hint_->hide();
    bar_->setValue(0);
    bar_->show();
    caption_->show();
    upgrade_->setEnabled(false);
    cancel_->setEnabled(false);
    DialogBar progress(bar_, [this](app::ProgressText field, const QString& text) {
        switch (field) {
            case app::ProgressText::BootloaderName:
                bootName_->setText(text);
                break;
            case app::ProgressText::BootloaderVersion:
                bootVersion_->setText(text);
                break;
            default:
                caption_->setText(text);
                break;
        }
    });
    const bool ran = dialog_.PressUpgrade(progress);
    running_ = false;
    upgrade_->setEnabled(true);
    cancel_->setEnabled(true);
    // Accepted only when the upgrade reports that it ran; otherwise the dialog closes as rejected
    // through the base class.
    if (ran) {
        accept();
    } else {
        QDialog::reject();
    }
}

void CDlgFirmwareUpgrade::reject() {
    if (!running_) {  // Esc and the close box wait for the upgrade's end
        QDialog::reject();
    }
}

bool CDlgFirmwareUpgrade::Run(QWidget* parent, ops::UpgradeDialog& dialog) {
    CDlgFirmwareUpgrade window(parent, dialog);
    // True only when PressUpgrade accepted the dialog. Cancel, Esc, the close box or an upgrade
    // that returned false all give false.
    return window.exec() == QDialog::Accepted;
}

}  // namespace ui
