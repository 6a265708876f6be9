#pragma once

#include <QDialog>

namespace ui {

// "Help": where the manual is, with a link that opens the manual shipped
// with the program in a reader window.
class CDlgHelp final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgHelp(QWidget* parent);

    // Opens the shipped manual (modal reader window).
    static void ShowManual(QWidget* parent);
};

}  // namespace ui
