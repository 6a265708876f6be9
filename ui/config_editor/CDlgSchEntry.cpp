/*
 * Builds the scheduler-entry dialog from an ops::SchedulerEntryDialog and writes the user's edits
 * back into it. The constructor reads the time, the mode list, the selected mode, the level text
 * and the enabled flags from the dialog half. Choosing a mode calls SelectMode and then refreshes
 * the level field from the dialog half. Validate passes the time and level text in, lets Accept
 * decide, and on refusal focuses the field RefusedField names. Ask runs the window modally and
 * reports whether it was accepted.
 */
#include "ui/config_editor/CDlgSchEntry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>
#include <algorithm>

#include "app/StringIds.h"
#include "ops/config_editor/SchedulerEntryDialog.h"
#include "ui/ports/QtMessageBoxes.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

constexpr int kLevelMin = 10;
constexpr int kLevelMax = 100;

// The level field takes any number up to three digits (OK checks it), but
// its arrows keep to 10..100. A mode other than FIX shows "0" in it.
class LevelSpinBox final : public QSpinBox {
public:
    explicit LevelSpinBox(QWidget* parent) : QSpinBox(parent) {
        // The range starts at 0 so the "0" shown for non-FIX modes is a legal value; stepBy and
        // stepEnabled keep the arrows within 10..100.
        setRange(0, kLevelMax);
        lineEdit()->setMaxLength(ops::SchedulerEntryDialog::kLevelTextMax);
    }
    // Writes the dialog half's text straight into the edit field rather than through setValue, so
    // it appears exactly as given.
    void SetText(const QString& text) { lineEdit()->setText(text); }
    void stepBy(int steps) override {
        // From the "0" of a non-FIX mode, one step up gives clamp(1, 10, 100) = 10, so the first
        // arrow press jumps to the minimum.
        setValue(std::clamp(value() + steps * singleStep(), kLevelMin, kLevelMax));
    }

protected:
    // At 0 only the up arrow is enabled; at 100 only the down arrow.
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = StepNone;
        if (value() < kLevelMax) {
            enabled |= StepUpEnabled;
        }
        if (value() > kLevelMin) {
            enabled |= StepDownEnabled;
        }
        return enabled;
    }
};

}  // namespace

CDlgSchEntry::CDlgSchEntry(QWidget* parent, app::MessageBoxService& boxes,
                           ops::SchedulerEntryDialog& dialog)
    : ValueDialog(parent, ToQ(dialog.Title()), boxes),
      dialog_(dialog),
      time_(new QTimeEdit(this)),
      mode_(new QComboBox(this)),
      level_(new LevelSpinBox(this)) {
    setObjectName(QStringLiteral("CDlgSchEntry"));
    time_->setObjectName(QStringLiteral("time"));
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    time_->setTime(QTime(dialog_.Hour(), dialog_.Minute()));
    time_->setEnabled(dialog_.TimeEnabled());
    mode_->setObjectName(QStringLiteral("mode"));
    // If no choice matches the selected mode, the first item stays selected.
    int selected = 0;
    for (const auto& choice : dialog_.Modes()) {
        if (choice.mode == dialog_.SelectedMode()) {
            // count() before addItem is the index the item is about to get.
            selected = mode_->count();
        }
        mode_->addItem(ToQ(choice.text), choice.mode);
    }
    mode_->setCurrentIndex(selected);
    level_->setObjectName(QStringLiteral("level"));
    // level_ is declared as QSpinBox but is built as a LevelSpinBox in the initializer list, and
    // this cast relies on that.
    static_cast<LevelSpinBox*>(level_)->SetText(ToQ(dialog_.LevelText()));
    level_->setEnabled(dialog_.LevelEnabled());
    // Connected after setCurrentIndex, so filling the combo does not call SelectMode.
    connect(mode_, &QComboBox::currentIndexChanged, this, &CDlgSchEntry::ModeChosen);

    AddRow(UiText(app::ids::kLabelTimeFrom), time_);
    AddRow(UiText(app::ids::kLabelMode), mode_);
    AddRow(UiText(app::ids::kLabelLightLevelPercent), level_);
    (dialog_.TimeEnabled() ? static_cast<QWidget*>(time_) : mode_)->setFocus();
}

void CDlgSchEntry::ModeChosen(int item) {
    // -1 means the combo has no current item.
    if (item < 0) {
        return;
    }
    // The item data is the mode value stored by addItem in the constructor.
    dialog_.SelectMode(static_cast<uint8_t>(mode_->itemData(item).toInt()));
    static_cast<LevelSpinBox*>(level_)->SetText(ToQ(dialog_.LevelText()));
    level_->setEnabled(dialog_.LevelEnabled());
}

bool CDlgSchEntry::Validate() {
    const QTime time = time_->time();
    (void)dialog_.SetTime(time.hour(), time.minute());
    dialog_.SetLevelText(FromQ(level_->cleanText()));
    if (dialog_.Accept(Boxes(), QtMessageBoxes::Owner(this))) {
        return true;
    }
    switch (dialog_.RefusedField()) {
        case ops::SchedulerEntryDialog::Focus::Level:
            // Selecting the text lets typing replace the refused level.
            level_->selectAll();
            level_->setFocus();
            break;
        case ops::SchedulerEntryDialog::Focus::Time:
            time_->setFocus();
            break;
        case ops::SchedulerEntryDialog::Focus::None:
            break;
    }
    return false;
}

bool CDlgSchEntry::Ask(QWidget* parent, app::MessageBoxService& boxes,
                       ops::SchedulerEntryDialog& dialog) {
    CDlgSchEntry window(parent, boxes, dialog);
    // The dialog lives on the stack; exec blocks until OK or Cancel closes it.
    return window.exec() == QDialog::Accepted;
}

}  // namespace ui
