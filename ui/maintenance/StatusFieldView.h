#pragma once

#include <QString>
#include <map>
#include <vector>

#include "ops/status/StatusTexts.h"

class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace ui {

// The text fields of a status dialog by their ops::StatusField: a label per
// field, the description in a read-only box. Each is named after its field
// (ObjectName), so tests and pictures can find it.
class StatusFieldView {
public:
    explicit StatusFieldView(QWidget* parent) : parent_(parent) {}

    // Adds the field's row ("Work mode: " and its value) to `form`.
    void AddRow(QFormLayout* form, ops::StatusField field);
    void Set(const ops::StatusFieldText& field);
    void Set(const std::vector<ops::StatusFieldText>& fields);

    QPlainTextEdit* Description() const { return description_; }

    static QString ObjectName(ops::StatusField field);

private:
    QWidget* parent_;
    std::map<ops::StatusField, QLabel*> labels_;
    QPlainTextEdit* description_ = nullptr;
};

}  // namespace ui
