#pragma once

#include <QTreeView>

namespace ui {

// The list control of the program's lists: full-row selection that stays
// visible without focus, sort marks in the header, and a toggle mode in
// which a click adds or removes one row from the selection and leaves the
// others alone (the luminaire list).
class CCtrlListEx final : public QTreeView {
    Q_OBJECT
public:
    explicit CCtrlListEx(QWidget* parent);

    void SetToggleMode(bool on);
    bool ToggleMode() const { return toggle_; }
    // Sort key: column + 1, negative for descending, 0 for no mark.
    void SetSortArrow(int key);
    int SortArrow() const { return sortKey_; }

private:
    bool toggle_ = false;
    int sortKey_ = 0;
};

}  // namespace ui
