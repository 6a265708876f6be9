#pragma once

#include <QDialog>

namespace ui {

// "About...": the icon, the program's title and its version line.
class CDlgAbout final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgAbout(QWidget* parent);
};

}  // namespace ui
