#include "ui/luminaires/CCtrlListEx.h"

#include <QHeaderView>
#include <cstdlib>

namespace ui {

CCtrlListEx::CCtrlListEx(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);  // the page model sorts; the header only shows the mark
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
    // Qt's multi selection is exactly the toggle: a click flips the clicked
    // row, keyboard moves leave the selection alone.
    setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::ExtendedSelection);
}

void CCtrlListEx::SetSortArrow(int key) {
    sortKey_ = key;
    if (key == 0) {
        header()->setSortIndicatorShown(false);
        return;
    }
    header()->setSortIndicator(std::abs(key) - 1,
                               key > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    header()->setSortIndicatorShown(true);
}

}  // namespace ui
