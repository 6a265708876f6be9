/*
 * A date and time dialog on ValueDialog, driven by ops::DateDialog. It shows the luminaire's date
 * and time texts, and a QTimer redraws them every kTickMs when dialog_.Tick() reports a change.
 * The pickers start from dialog_.Picker() and are loaded again after "Get from system". Validate
 * hands the picker values, the daylight saving box and level_ to dialog_.Accept, and keeps the
 * result for Ask. Ask calls dialog_.Open() first and shows no window if that fails.
 */
#include "ui/dialogs/CDlgDate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <variant>

#include "app/StringIds.h"
#include "ops/dialogs/DateDialog.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgDate::CDlgDate(QWidget* parent, app::MessageBoxService& boxes, int level,
                   ops::DateDialog& dialog)
    : ValueDialog(parent, UiText(app::ids::kSetDateTimeTitle), boxes),
      level_(level),
      dialog_(dialog),
      dateText_(new QLabel(this)),
      timeLabel_(new QLabel(UiText(app::ids::kLabelCurrentTime), this)),
      timeText_(new QLabel(this)),
      date_(new QDateEdit(this)),
      time_(new QTimeEdit(this)),
      daylightSaving_(new QCheckBox(this)) {
    setObjectName(QStringLiteral("CDlgDate"));
    dateText_->setObjectName(QStringLiteral("luminaireDate"));
    timeText_->setObjectName(QStringLiteral("luminaireTime"));
    date_->setObjectName(QStringLiteral("date"));
    time_->setObjectName(QStringLiteral("time"));
    daylightSaving_->setObjectName(QStringLiteral("daylightSaving"));
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setCalendarPopup(true);
    time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    auto* fromSystem = new QPushButton(UiText(app::ids::kButtonGetFromSystem), this);
    fromSystem->setObjectName(QStringLiteral("getFromSystem"));
    // GetFromSystem changes the dialog's picker value; SetPickers then copies it into the date and
    // time editors.
    connect(fromSystem, &QPushButton::clicked, this, [this] {
        dialog_.GetFromSystem();
        SetPickers();
    });

    AddRow(UiText(app::ids::kLabelCurrentDate), dateText_);
    // timeLabel_ is kept as a member so ShowTexts can hide the label together with the time text.
    AddRow(timeLabel_, timeText_);
    AddRow(UiText(app::ids::kLabelLuminaireDate), date_);
    AddRow(UiText(app::ids::kLabelLuminaireTime), time_);
    AddRow(UiText(app::ids::kLabelDaylightSaving), daylightSaving_);
    AddRow(QString(), fromSystem);

    // Everything is filled before the timer starts, so the first tick sees a fully shown window.
    daylightSaving_->setChecked(dialog_.DaylightSaving());
    SetPickers();
    ShowTexts();

    // The timer's parent is the dialog, so it stops and is deleted with the window.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        if (dialog_.Tick()) {
            ShowTexts();
        }
    });
    timer->start(ops::DateDialog::kTickMs);
}

void CDlgDate::ShowTexts() {
    dateText_->setText(ToQ(dialog_.DateText()));
    timeText_->setText(ToQ(dialog_.TimeText()));
    timeLabel_->setVisible(dialog_.TimeTextVisible());
    timeText_->setVisible(dialog_.TimeTextVisible());
}

void CDlgDate::SetPickers() {
    platform::DateFields fields;
    // If the picker value cannot be split into fields, the editors keep what they show.
    if (!dialog_.Picker().ToFields(fields)) {
        return;
    }
    date_->setDate(QDate(fields.year, fields.month, fields.day));
    time_->setTime(QTime(fields.hour, fields.minute, fields.second));
}

bool CDlgDate::Validate() {
    const QDate date = date_->date();
    std::optional<platform::DateFields> dateFields;
    // An invalid date is passed on as no date, and Accept decides what to do with it.
    if (date.isValid()) {
        dateFields = platform::DateFields{date.year(), date.month(), date.day(), 0, 0, 0};
    }
    const QTime time = time_->time();
    // The time goes over in its own fields record with zero date parts, just as the date record
    // has zero time parts.
    const platform::DateFields timeFields{0, 0, 0, time.hour(), time.minute(), time.second()};
    auto outcome = dialog_.Accept(dateFields, timeFields, daylightSaving_->isChecked(), level_);
    if (const auto* refusal = std::get_if<ops::Refusal>(&outcome)) {
        // Time names time_ and Date names date_; any other field value points at no widget.
        RefuseText(refusal->message,
                   refusal->field == ops::DateDialog::Time   ? static_cast<QWidget*>(time_)
                   : refusal->field == ops::DateDialog::Date ? static_cast<QWidget*>(date_)
                                                             : nullptr);
        return false;
    }
    // result_ is set only when Accept succeeds, and Ask returns it only after the window is
    // accepted.
    result_ = std::get<ops::DateTimeInput>(outcome);
    return true;
}

std::optional<ops::DateTimeInput> CDlgDate::Ask(QWidget* parent, app::MessageBoxService& boxes,
                                                int level, ops::DateDialog& dialog) {
    if (!dialog.Open()) {
        return std::nullopt;
    }
    CDlgDate window(parent, boxes, level, dialog);
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return window.result_;
}

}  // namespace ui
