/*
 * Creates and updates a status dialog's widgets by StatusField. AddRow makes a mouse-selectable
 * QLabel, or for Description a read-only QPlainTextEdit, parents it to the dialog, names it from
 * kNames and records it. Set writes a text to the recorded widget and ignores fields that have no
 * row. A dialog can therefore take a full text list while showing only the rows it built.
 */
#include "ui/maintenance/StatusFieldView.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <array>

#include "ui/ports/UiText.h"

namespace ui {

namespace {

using ops::StatusField;

// In the order of ops::StatusField.
constexpr std::array<const char*, 29> kNames = {
    "firmwareVersion", "name",           "description",      "workMode",         "operatingHours",
    "driverStatus",    "temperature",    "powerConsumption", "installationDate", "lastChangeDate",
    "slaveLuminaires", "totalWorkTime",  "timeInPir",        "timeInDls",        "timeInFix",
    "pirActivations",  "dlsActivations", "totalEnergy",      "workTimeOff",      "workTimeDim10",
    "workTimeDim20",   "workTimeDim30",  "workTimeDim40",    "workTimeDim50",    "workTimeDim60",
    "workTimeDim70",   "workTimeDim80",  "workTimeDim90",    "workTimeFull",
};
// Only the count is checked: a new enum value without a name fails to compile, but a reordered
// name does not.
static_assert(kNames.size() == static_cast<size_t>(StatusField::WorkTimeFull) + 1);

// Four lines show; a fifth brings the scroll bar.
constexpr int kDescriptionLines = 4;

}  // namespace

QString StatusFieldView::ObjectName(StatusField field) {
    // at() throws std::out_of_range for a value beyond the array.
    return QString::fromLatin1(kNames.at(static_cast<size_t>(field)));
}

void StatusFieldView::AddRow(QFormLayout* form, StatusField field) {
    const QString label = UiText(ops::StatusFieldLabelId(field));
    if (field == StatusField::Description) {
        description_ = new QPlainTextEdit(parent_);
        description_->setObjectName(ObjectName(field));
        description_->setReadOnly(true);
        const QFontMetrics fm(description_->font());
        // Height is four line spacings plus 10 px, so a 15 px spacing gives 70 px; longer text
        // scrolls.
        description_->setFixedHeight(fm.lineSpacing() * kDescriptionLines + 10);
        description_->setMinimumWidth(260);
        form->addRow(label, description_);
        return;
    }
    auto* value = new QLabel(parent_);
    value->setObjectName(ObjectName(field));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Each value is at least as wide as a date and time string, so the longest values fit.
    value->setMinimumWidth(
        value->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")));
    // Adding the same field twice replaces this entry, and only the newer label is then updated.
    labels_[field] = value;
    form->addRow(label, value);
}

void StatusFieldView::Set(const ops::StatusFieldText& field) {
    if (field.field == StatusField::Description) {
        // A Description text arriving before any Description row exists is dropped.
        if (description_ != nullptr) {
            description_->setPlainText(ToQ(field.text));
        }
        return;
    }
    const auto it = labels_.find(field.field);
    if (it != labels_.end()) {
        it->second->setText(ToQ(field.text));
    }
}

void StatusFieldView::Set(const std::vector<ops::StatusFieldText>& fields) {
    for (const auto& f : fields) {
        Set(f);
    }
}

}  // namespace ui
