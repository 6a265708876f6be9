/*
 * Builds the "Set name" dialog on the ValueDialog frame, with a one-line name field and a
 * multi-line description field, both filled from the current input. The name is capped by
 * setMaxLength, and the description is trimmed each time it changes. When OK is pressed, Validate
 * passes the typed input and the stored level to ops::NameDialog::Check and points any refusal at
 * the field it names. Ask runs the dialog modally and returns the typed input only when the dialog
 * is accepted.
 */
#include "ui/dialogs/CDlgName.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/StringIds.h"
#include "ops/dialogs/NameDialog.h"
#include "ui/ports/UiText.h"

namespace ui {

// The level is kept only so that Validate can pass it to NameDialog::Check.
CDlgName::CDlgName(QWidget* parent, app::MessageBoxService& boxes, int level,
                   const ops::NameInput& current)
    : ValueDialog(parent, UiText(app::ids::kButtonSetName), boxes),
      level_(level),
      name_(new QLineEdit(ToQ(current.name), this)),
      description_(new QPlainTextEdit(ToQ(current.description), this)) {
    setObjectName(QStringLiteral("CDlgName"));
    name_->setObjectName(QStringLiteral("name"));
    name_->setMaxLength(static_cast<int>(ops::NameDialog::kNameMaxLength));
    description_->setObjectName(QStringLiteral("description"));
    // Makes Tab move focus to the next widget instead of typing a tab character into the
    // description.
    description_->setTabChangesFocus(true);
    description_->setMinimumSize(360, 110);
    // The description holds at most its 240 characters: longer input is cut.
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = description_->toPlainText();
        const auto limit = static_cast<qsizetype>(ops::NameDialog::kDescriptionMaxLength);
        if (text.size() > limit) {
            // setPlainText fires textChanged again, but the text is now within the limit, so that
            // second pass changes nothing. For example, pasting limit+5 characters keeps only the
            // first limit characters.
            description_->setPlainText(text.left(limit));
            // setPlainText puts the cursor back at the start, so it is moved to the end where
            // typing continues.
            description_->moveCursor(QTextCursor::End);
        }
    });
    AddRow(UiText(app::ids::kLabelLuminaireName), name_);
    AddRow(UiText(app::ids::kLabelLuminaireDescription), description_);
}

ops::NameInput CDlgName::Input() const {
    return {FromQ(name_->text()), FromQ(description_->toPlainText())};
}

bool CDlgName::Validate() {
    // If Check returns a refusal, the refusal's field decides which widget is selected and
    // focused. Any field other than Name or Description leaves field null, so only the message is
    // shown.
    if (auto refusal = ops::NameDialog::Check(Input(), level_)) {
        QWidget* field = nullptr;
        if (refusal->field == ops::NameDialog::Name) {
            field = name_;
        } else if (refusal->field == ops::NameDialog::Description) {
            field = description_;
        }
        RefuseText(refusal->message, field);
        return false;
    }
    return true;
}

std::optional<ops::NameInput> CDlgName::Ask(QWidget* parent, app::MessageBoxService& boxes,
                                            int level, const ops::NameInput& current) {
    // The dialog lives on the stack, so Input() is read after exec() returns but while its widgets
    // still exist.
    CDlgName dialog(parent, boxes, level, current);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Input();
}

}  // namespace ui
