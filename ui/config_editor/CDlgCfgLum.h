#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

namespace app {
class MessageBoxService;
}
namespace ops {
class ConfigEditorDialog;
}

namespace ui {

class DayPlot;
class PirGroup;
class QtDialogs;
class QtProgressWindows;
class SchedulerGroup;

// The configuration editor in its three uses (library editing, view only,
// luminaire set-up) over the editor's Qt-free half: the work-mode choice
// and the settings groups it enables, the PIR value buttons, the three
// sliders, the scheduler, the title, the previews on the luminaire being set
// up, and a plot of what the configuration does over a day (and the week,
// for the scheduler). Every change goes into the half's working copy at once.
class CDlgCfgLum final : public QDialog {
    Q_OBJECT
public:
    CDlgCfgLum(QWidget* parent, app::MessageBoxService& boxes, ops::ConfigEditorDialog& editor);
    ~CDlgCfgLum() override;

    static bool Edit(QWidget* parent, app::MessageBoxService& boxes,
                     ops::ConfigEditorDialog& editor);

    // The settings groups; those the chosen work mode does not use are greyed.
    enum class Group { Pir, Dls, DlsPir, Fix, Scheduler };
    QGroupBox* GroupBox(Group group) const;
    static bool GroupActive(const QGroupBox* group);
    PirGroup& Pir() { return *pir_; }
    SchedulerGroup& Scheduler() { return *scheduler_; }
    DayPlot& Plot() { return *plot_; }

    // The buttons, as a user presses them.
    void Ok();
    void SavePreset();
    void PirPreview();
    void FixPreview();

private:
    class PirDisplay;
    class FixDisplay;

    void BuildLayout();
    void ChooseWorkMode(int item);
    void ApplyLayout();
    void ApplyViewOnly();
    void EditPirValue(int button);
    void UpdatePlot();
    void RefuseTitle();

    app::MessageBoxService& boxes_;
    ops::ConfigEditorDialog& editor_;
    std::unique_ptr<QtDialogs> dialogs_;
    std::unique_ptr<QtProgressWindows> windows_;
    QLabel* modeLabel_;
    QComboBox* workMode_;
    PirGroup* pir_;
    QGroupBox* dls_;
    QSlider* dlsSlider_;
    QLabel* dlsText_;
    QGroupBox* dlsPir_;
    QSlider* dlsPirSlider_;
    QLabel* dlsPirText_;
    QGroupBox* fix_;
    QSlider* fixSlider_;
    QLabel* fixText_;
    QPushButton* fixPreview_;
    QProgressBar* fixProgress_;
    SchedulerGroup* scheduler_;
    QGroupBox* plotGroup_;
    DayPlot* plot_;
    QGroupBox* titleGroup_;
    QLineEdit* title_;
    QPushButton* saveConfig_;
    QPushButton* ok_;
    QPushButton* close_;
    QPushButton* cancel_;
};

}  // namespace ui
