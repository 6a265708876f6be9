#pragma once

#include <QGroupBox>

#include "app/MessageBoxService.h"

class QComboBox;
class QPushButton;
class QStandardItemModel;

namespace ops {
class Dialogs;
class SchedulerPanel;
}  // namespace ops

namespace ui {

class CCtrlListEx;

// " Scheduler: " of the configuration editor: the day shown, its entries,
// Add, Change, Remove and copying a day's entries, all through the editor's
// scheduler panel. Tells the editor when the table or the day changed.
class SchedulerGroup final : public QGroupBox {
    Q_OBJECT
public:
    SchedulerGroup(QWidget* parent, ops::SchedulerPanel& panel, ops::Dialogs& dialogs,
                   app::MessageBoxService& boxes, app::OwnerWindow owner);

    // Add, Change, Remove and copying need `editable`; the day choice and
    // the entry list only `browsable`.
    void SetControls(bool editable, bool browsable);
    // Draws the shown day's entries with the panel's selection.
    void ShowRow();

    CCtrlListEx& Entries() { return *entries_; }
    QComboBox& DayChoice() { return *day_; }

    void Add();
    void Change();
    void Remove();
    void Copy();

signals:
    void Changed();

private:
    ops::SchedulerPanel& panel_;
    ops::Dialogs& dialogs_;
    app::MessageBoxService& boxes_;
    app::OwnerWindow owner_;
    QComboBox* day_;
    QStandardItemModel* model_;
    CCtrlListEx* entries_;
    QPushButton* add_;
    QPushButton* change_;
    QPushButton* remove_;
    QComboBox* copyTarget_;
    QPushButton* copy_;
    bool editable_ = false;
    bool showing_ = false;
};

}  // namespace ui
