/*
 * Builds and drives the progress window that the splash, scan and wait faces share. The
 * constructor lays out a picture, a text, a count row, a bar and a centred button, and hides the
 * optional parts until a face or caller fills them. Open disables the owner, holds an event-pump
 * input scope and shows the window, placing it beside another widget when asked. Finish undoes
 * both steps and hides the window. The destructor calls Finish, so the owner is re-enabled even
 * when nobody closed the window. The button and reject only set the cancelled flag, which the work
 * polls.
 */
#include "ui/progress/ProgressDialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

ProgressDialog::ProgressDialog(QWidget* owner, const QString& title, const QString& buttonText)
    : QDialog(owner),
      picture_(new QLabel(this)),
      text_(new QLabel(this)),
      countLabel_(new QLabel(this)),
      count_(new QLabel(QStringLiteral("0"), this)),
      bar_(new QProgressBar(this)),
      button_(new QPushButton(buttonText, this)) {
    setWindowTitle(title);
    setModal(false);
    picture_->hide();
    text_->setWordWrap(true);
    text_->hide();
    countLabel_->hide();
    count_->hide();
    // Until SetRange is called, the bar counts 0..100 starting from 0.
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(countLabel_);
    countRow->addWidget(count_);
    countRow->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture_);
    layout->addWidget(text_);
    layout->addLayout(countRow);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    // Nothing clears the flag, so a dialog stays cancelled for the rest of its life.
    connect(button_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}

ProgressDialog::~ProgressDialog() {
    Finish();
}

void ProgressDialog::Open() {
    QWidget* owner = parentWidget();
    // Only an owner that this call disabled is remembered, so Finish never enables an owner that
    // other code had disabled.
    if (owner != nullptr && owner->isEnabled()) {
        owner->setEnabled(false);
        disabledOwner_ = owner;
    }
    // The scope is held until Finish resets it.
    input_ = std::make_unique<QtEventPump::InputScope>();
    // The owner is disabled, so a parented dialog would be too: a progress
    // window takes its input on its own.
    setEnabled(true);
    if (keepClearOf_ && keepClearOf_->isVisible()) {
        PlaceBeside(*keepClearOf_);
    }
    show();
    raise();
    activateWindow();
}

void ProgressDialog::PlaceBeside(const QWidget& widget) {
    constexpr int kGap = 12;
    adjustSize();
    const QRect clear(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    QRect placed(QPoint(0, 0), frameGeometry().size());
    // Example: a widget whose bottom edge is at y=400 puts the window's top at 412.
    placed.moveTop(clear.bottom() + kGap);
    // Across, in the middle of the window it belongs to.
    const QWidget* window = widget.window();
    const int middle = window->mapToGlobal(QPoint(window->width() / 2, 0)).x();
    placed.moveLeft(middle - placed.width() / 2);
    if (const QScreen* screen = widget.screen()) {
        const QRect room = screen->availableGeometry();
        // When the window would run past the screen's bottom, it moves above the widget instead,
        // with its bottom 12 pixels over the widget's top.
        if (placed.bottom() > room.bottom()) {
            placed.moveBottom(clear.top() - kGap);
        }
        // The upper bound is never below room.left(), so a window wider than the screen is pinned
        // to the left edge instead of clamp getting an inverted range.
        placed.moveLeft(std::clamp(placed.left(), room.left(),
                                   std::max(room.left(), room.right() - placed.width())));
    }
    move(placed.topLeft());
}

void ProgressDialog::Finish() {
    // Each step is guarded, so calling Finish again after Close, as the destructor does, changes
    // nothing except hiding the window.
    input_.reset();
    if (disabledOwner_) {
        disabledOwner_->setEnabled(true);
        disabledOwner_ = nullptr;
    }
    hide();
}

void ProgressDialog::SetRange(int upper) {
    // Any negative upper hides the bar and leaves its range and value as they were.
    if (upper < 0) {
        bar_->hide();
        return;
    }
    bar_->show();
    bar_->setRange(0, upper);
    bar_->setValue(0);
}

void ProgressDialog::Step(int delta) {
    int value = bar_->value() + delta;
    // Example with a range of 0..100: 98 plus 5 gives 103, which becomes 0 when wrapping and 100
    // otherwise. A result below 0 is raised to 0.
    if (value > bar_->maximum()) {
        // The scan windows' bar starts again from the beginning.
        value = wraps_ ? bar_->minimum() : bar_->maximum();
    }
    bar_->setValue(std::max(value, bar_->minimum()));
}

void ProgressDialog::SetText(const QString& text) {
    text_->setText(text);
    text_->setVisible(!text.isEmpty());
}

void ProgressDialog::SetCount(const QString& text) {
    if (count_->text() != text) {
        count_->setText(text);
    }
}

int ProgressDialog::Value() const {
    return bar_->value();
}

// The base reject is not called, so Esc and the close box leave the window open and only mark it
// cancelled.
void ProgressDialog::reject() {
    cancelled_ = true;
}

void ProgressDialog::SetPicture(const QPixmap& picture) {
    picture_->setPixmap(picture);
    picture_->setFixedSize(picture.size());
    picture_->show();
}

void ProgressDialog::SetCountLabel(const QString& label) {
    countLabel_->setText(label);
    countLabel_->show();
    count_->show();
}

}  // namespace ui
