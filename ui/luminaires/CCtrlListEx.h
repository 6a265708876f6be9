#pragma once

#include <QTreeView>

namespace ui {

// The list control of the program's lists: full-row selection that stays
// visible without focus and sort marks in the header. In toggle mode (the
// luminaire list) a click or Space on a row only reports RowToggled: the
// page's model decides the selection and the view shows it, so every other
// row keeps its state.
class CCtrlListEx final : public QTreeView {
    Q_OBJECT
public:
    explicit CCtrlListEx(QWidget* parent);

    void SetToggleMode(bool on);
    bool ToggleMode() const { return toggle_; }
    // Sort key: column + 1, negative for descending, 0 for no mark.
    void SetSortArrow(int key);
    int SortArrow() const { return sortKey_; }

signals:
    void RowToggled(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool toggle_ = false;
    int sortKey_ = 0;
};

}  // namespace ui
