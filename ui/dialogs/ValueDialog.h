#pragma once

#include <QDialog>
#include <cstdint>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace app {
class MessageBoxService;
}

namespace ui {

// The frame of the small value dialogs: a form of labelled fields over OK and
// Cancel. A refused OK shows its message, selects the named field's text and
// focuses it; the dialog stays open with what was typed.
class ValueDialog : public QDialog {
    Q_OBJECT
public:
    ValueDialog(QWidget* parent, const QString& title, app::MessageBoxService& boxes);

protected:
    // Called by OK; accept() when it returns true.
    virtual bool Validate() = 0;

    void AddRow(const QString& label, QWidget* field);
    void AddRow(QWidget* label, QWidget* field);
    void Refuse(uint32_t messageId, QWidget* field);
    void RefuseText(const std::string& text, QWidget* field);
    QDialogButtonBox* Buttons() const { return buttons_; }
    QFormLayout* Form() const { return form_; }
    app::MessageBoxService& Boxes() const { return boxes_; }

    // A password field: digits only, masked, at most four.
    static QLineEdit* MakePasswordField(QWidget* parent, const QString& objectName);

private:
    app::MessageBoxService& boxes_;
    QFormLayout* form_;
    QDialogButtonBox* buttons_;
};

}  // namespace ui
