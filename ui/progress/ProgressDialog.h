#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "ui/ports/QtEventPump.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

// The modeless progress window that long work runs under: a text, a count
// line, a progress bar and one button that only raises the cancelled flag
// (the work decides when to stop). While shown it disables its owner and
// lets the event pump pass input, so only this window can be clicked.
// CDlgSplash, CDlgScan and CDlgWait are its three faces.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    ProgressDialog(QWidget* owner, const QString& title, const QString& buttonText);
    ~ProgressDialog() override;

    // Shows the window and disables the owner.
    void Open();
    // Opens beside `widget` (under it, or over it where the screen ends)
    // instead of over the middle of the owner: for a window that explains
    // what `widget` shows meanwhile.
    void KeepClearOf(QWidget* widget) { keepClearOf_ = widget; }
    // Re-enables the owner and hides the window.
    void Finish();

    void SetRange(int upper);  // -1 hides the bar
    void Step(int delta = 1);
    void SetText(const QString& text);
    void SetCount(const QString& text);
    bool Cancelled() const { return cancelled_; }
    int Value() const;

protected:
    void reject() override;  // Esc and the close box press the button
    void SetPicture(const QPixmap& picture);
    void SetCountLabel(const QString& label);
    void SetWrapping(bool wraps) { wraps_ = wraps; }

    QLabel* picture_;
    QLabel* text_;
    QLabel* countLabel_;
    QLabel* count_;
    QProgressBar* bar_;
    QPushButton* button_;

private:
    void PlaceBeside(const QWidget& widget);

    QPointer<QWidget> disabledOwner_;
    QPointer<QWidget> keepClearOf_;
    std::unique_ptr<QtEventPump::InputScope> input_;
    bool cancelled_ = false;
    bool wraps_ = false;
};

}  // namespace ui
