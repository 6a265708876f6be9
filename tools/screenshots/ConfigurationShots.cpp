/*
 * Makes the lighting-configuration screenshots on the running main window. It puts four named
 * configurations at the front of the library and saves it, then grabs the configurations tab. Next
 * it opens a scoped editor on the weekly street scheduler and grabs it. Last, it selects the
 * luminaire named "Park Lane 2" and starts its set-up, with nested timers already pending. These
 * find the editor, start its PIR preview, grab the editor together with the wait window from the
 * screen, cancel the wait and reject the editor. SaveWidget and Settle come from the caller, so
 * saving and waiting stay outside this file.
 */
#include "tools/screenshots/ConfigurationShots.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/ScriptedMessageBoxes.h"
#include "config/CLuminaireConfig.h"
#include "config/ConfigStore.h"
#include "ops/config_editor/ConfigEditorDialog.h"
#include "ops/luminaires/LuminaireListModel.h"
#include "ui/config_editor/CDlgCfgLum.h"
#include "ui/config_editor/PirGroup.h"
#include "ui/luminaires/CDlgMainTab1.h"
#include "ui/main/CDlgMain.h"

namespace shots {

namespace {

namespace wm = config::work_mode;
namespace em = config::entry_mode;

// One scheduler slot: the time it starts, its entry mode and its level.
struct Entry {
    uint8_t hour;
    uint8_t minute;
    uint8_t mode;
    uint8_t level;
};

void SetRow(config::SchedulerTable& table, int row, const std::vector<Entry>& entries) {
    // Fills the first entries.size() slots of the row and zeroes the rest up to kEntries. Entries
    // past kEntries are ignored. With the 6-entry weekday list, slots 0 to 5 are set and the rest
    // are cleared.
    for (int i = 0; i < config::SchedulerTable::kEntries; ++i) {
        const bool used = i < static_cast<int>(entries.size());
        table.hour[row][i] = used ? entries[i].hour : 0;
        table.minute[row][i] = used ? entries[i].minute : 0;
        table.mode[row][i] = used ? entries[i].mode : 0;
        table.level[row][i] = used ? entries[i].level : 0;
    }
}

// A street that dims by presence at night, holds a level in the evening
// rush, is off by day and follows daylight at dusk; longer nights at the
// weekend.
config::CLuminaireConfig StreetScheduler() {
    config::CLuminaireConfig cfg;
    cfg.name = "Main St weekly";
    cfg.workMode = wm::kScheduler;
    const std::vector<Entry> weekday = {{0, 0, em::kPir, 0},   {5, 30, em::kFix, 80},
                                        {7, 30, em::kOff, 0},  {16, 30, em::kDls, 0},
                                        {19, 0, em::kFix, 70}, {22, 0, em::kPir, 0}};
    const std::vector<Entry> weekend = {
        {0, 0, em::kPir, 0}, {8, 30, em::kOff, 0}, {17, 0, em::kFix, 60}, {23, 30, em::kPir, 0}};
    for (int row = 0; row < config::SchedulerTable::kRows; ++row) {
        // Rows 0, 6 and 7 get the 4-entry weekend list; every other row gets the 6-entry weekday
        // list.
        const bool isWeekend = row == 0 || row == 6 || row == 7;
        SetRow(cfg.scheduler, row, isWeekend ? weekend : weekday);
    }
    return cfg;
}

// Only name, work mode and fixLevel are set; fixLevel is 500 unless given.
config::CLuminaireConfig Named(const char* name, uint8_t mode, uint16_t fix = 500) {
    config::CLuminaireConfig cfg;
    cfg.name = name;
    cfg.workMode = mode;
    cfg.fixLevel = fix;
    return cfg;
}

// The top-level window of a class other than `skip`, if one is shown.
QWidget* Shown(const char* className, const QWidget* skip = nullptr) {
    // Returns the first match in topLevelWidgets order, or nullptr if no visible window inherits
    // className.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != skip && top->isVisible() && top->inherits(className)) {
            return top;
        }
    }
    return nullptr;
}

// The editor and the wait window over it, as the screen shows them.
void SaveScreenArea(QWidget* a, QWidget* b, const char* name, const SaveWidget& save) {
    // The two frames are united, so the picture covers both windows even where they do not
    // overlap.
    QRect area = a->frameGeometry();
    if (b != nullptr) {
        area = area.united(b->frameGeometry());
    }
    QLabel picture;
    // Grabs screen pixels, not a render of the widget, so the wait window shows over the editor
    // just as it is drawn. The QLabel only carries the pixmap to save, which takes a widget; it is
    // destroyed when the function returns.
    picture.setPixmap(a->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()));
    picture.resize(area.size());
    save(&picture, name);
}

}  // namespace

void TakeConfigurationShots(ui::CDlgMain& window, app::ScriptedMessageBoxes& boxes,
                            const SaveWidget& save, const Settle& settle) {
    config::ConfigLibrary& library = window.Library();
    // Each InsertFront goes before the previous one, so the street scheduler ends up first and the
    // car park last of the four.
    library.InsertFront(
        std::make_unique<config::CLuminaireConfig>(Named("Car park 60 %", wm::kFix, 600)));
    library.InsertFront(
        std::make_unique<config::CLuminaireConfig>(Named("Park path daylight", wm::kDls)));
    library.InsertFront(
        std::make_unique<config::CLuminaireConfig>(Named("Harbour night dimming", wm::kPir)));
    library.InsertFront(std::make_unique<config::CLuminaireConfig>(StreetScheduler()));
    (void)config::SaveConfigLibrary(library, boxes, nullptr);

    window.SelectTab(1);
    settle(400);
    save(&window, "configurations-tab.png");

    {
        const config::CLuminaireConfig street = StreetScheduler();
        ops::EditorOptions options;
        options.previousName = street.name;
        options.initialWeekday = 2;  // Tuesday
        ops::ConfigEditorDialog editor(street, library, options);
        ui::CDlgCfgLum dialog(&window, boxes, editor);
        dialog.show();
        settle(400);
        save(&dialog, "config-editor-scheduler.png");
        dialog.close();
    }

    // Set-up of the street's DLS+PIR luminaire, its PIR preview running.
    window.SelectTab(0);
    auto& list = window.LuminairesTab().List();
    list.DeselectAll();
    // DeselectAll first, so only rows named "Park Lane 2" end up selected; if several rows have
    // that name, all of them are toggled on.
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.Texts(row).name == "Park Lane 2") {
            list.ToggleRow(row);
        }
    }
    settle(1500);
    // Both timers are set up before SetupLuminaires is called, so they are already pending when it
    // starts. If no editor is showing after 1500 ms, nothing is grabbed.
    QTimer::singleShot(1500, [&] {
        auto* editor = qobject_cast<ui::CDlgCfgLum*>(Shown("ui::CDlgCfgLum"));
        if (editor == nullptr) {
            return;
        }
        // While the preview runs: grab, cancel, and close the editor.
        QTimer::singleShot(2500, [editor, &save] {
            QWidget* wait = Shown("ui::ProgressDialog");
            SaveScreenArea(editor, wait, "config-editor-pir-preview.png", save);
            if (wait != nullptr) {
                // The first QPushButton found in the wait window is taken as its cancel button.
                if (auto* cancel = wait->findChild<QPushButton*>()) {
                    cancel->click();
                }
            }
            // With editor as the context object, this reject is dropped if the editor is destroyed
            // first.
            QTimer::singleShot(500, editor, &QDialog::reject);
        });
        editor->Pir().PreviewButton()->click();
    });
    window.LuminairesTab().SetupLuminaires();
}

}  // namespace shots
