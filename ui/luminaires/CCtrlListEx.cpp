#include "ui/luminaires/CCtrlListEx.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>

namespace ui {

CCtrlListEx::CCtrlListEx(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);  // the page's model sorts; the header shows its mark
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(true);
    // Selected rows keep their highlight when the list loses focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
}

void CCtrlListEx::SetToggleMode(bool on) {
    toggle_ = on;
    // In toggle mode the user changes nothing directly; the model does.
    setSelectionMode(on ? QAbstractItemView::NoSelection : QAbstractItemView::ExtendedSelection);
}

void CCtrlListEx::SetSortArrow(int key) {
    sortKey_ = key;
    if (key == 0) {
        header()->setSortIndicatorShown(false);
        return;
    }
    // Qt draws its ascending indicator as a down arrow; the list shows an up
    // mark for ascending, so the order given to Qt is the other one.
    header()->setSortIndicator(std::abs(key) - 1,
                               key > 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    header()->setSortIndicatorShown(true);
}

void CCtrlListEx::mousePressEvent(QMouseEvent* event) {
    if (!toggle_ || event->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        return;  // a click below the rows addresses no row
    }
    setCurrentIndex(index);
    emit RowToggled(index.row());
}

void CCtrlListEx::mouseDoubleClickEvent(QMouseEvent* event) {
    if (toggle_) {
        mousePressEvent(event);  // a quick second click toggles back
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CCtrlListEx::keyPressEvent(QKeyEvent* event) {
    if (toggle_ && event->key() == Qt::Key_Space && currentIndex().isValid()) {
        emit RowToggled(currentIndex().row());
        return;
    }
    QTreeView::keyPressEvent(event);
}

}  // namespace ui
