/*
 * Builds the shared frame of the value dialogs: a form layout above an OK/Cancel button box, with
 * button texts taken from the string table. OK runs the subclass's Validate and accepts only when
 * it returns true, while Cancel rejects without checking. On a refusal, Refuse or RefuseText shows
 * an error box and then selects and focuses the offending field, so the user can correct it in
 * place. MakePasswordField builds the masked four-digit entry field used by the password dialogs.
 */
#include "ui/dialogs/ValueDialog.h"

#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/MessageBoxService.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "ui/ports/QtMessageBoxes.h"
#include "ui/ports/UiText.h"

namespace ui {

ValueDialog::ValueDialog(QWidget* parent, const QString& title, app::MessageBoxService& boxes)
    : QDialog(parent),
      boxes_(boxes),
      form_(new QFormLayout),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(title);
    buttons_->button(QDialogButtonBox::Ok)->setText(UiText(app::ids::kButtonOk));
    buttons_->button(QDialogButtonBox::Cancel)->setText(UiText(app::ids::kButtonCancel));
    // OK does not close the dialog directly, so a refused value leaves everything the user typed
    // in place.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (Validate()) {
            accept();
        }
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(buttons_);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ValueDialog::AddRow(const QString& label, QWidget* field) {
    form_->addRow(label, field);
}

void ValueDialog::AddRow(QWidget* label, QWidget* field) {
    form_->addRow(label, field);
}

// Loads the message text by its string id and refuses with that text.
void ValueDialog::Refuse(uint32_t messageId, QWidget* field) {
    RefuseText(app::StringTable::Load(messageId), field);
}

void ValueDialog::RefuseText(const std::string& text, QWidget* field) {
    // The message box comes first. Selection and focus are applied after it, so they land on the
    // field once the box has gone.
    boxes_.ShowText(QtMessageBoxes::Owner(this), text, app::MessageIcon::Error);
    if (field == nullptr) {
        return;
    }
    // Text is selected only in line edits, spin boxes and plain text edits. Any other widget just
    // receives focus.
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        spin->selectAll();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
        text->selectAll();
    }
    field->setFocus();
}

QLineEdit* ValueDialog::MakePasswordField(QWidget* parent, const QString& objectName) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setEchoMode(QLineEdit::Password);
    // The maximum length and the validator both hold the field to four characters. The regular
    // expression allows zero to four digits, so an empty field is accepted while the user is
    // typing.
    field->setMaxLength(4);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), field));
    return field;
}

}  // namespace ui
