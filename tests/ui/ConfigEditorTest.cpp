/*
 * Drives the luminaire configuration editor window built over its Qt-free half, as library editing
 * opens it. Tests click its controls and answer the modal dialogs it opens through ModalAnswer.
 * They check both the widgets and the half's Result, with levels stored as ten times the shown
 * percent. Message boxes go to ScriptedMessageBoxes, whose recorded texts the tests compare.
 * TearDown destroys the window and then checks that no prepared answer went unused.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <array>

#include "app/ScriptedMessageBoxes.h"
#include "config/ConfigLibrary.h"
#include "ops/config_editor/ConfigEditorDialog.h"
#include "tests/ui/ModalAnswer.h"
#include "tests/ui/ModalWatchdog.h"
#include "ui/config_editor/CDlgCfgLum.h"
#include "ui/config_editor/CDlgSchEntry.h"
#include "ui/config_editor/CDlgSlider.h"
#include "ui/config_editor/DayPlot.h"
#include "ui/config_editor/PirGroup.h"
#include "ui/config_editor/SchedulerGroup.h"
#include "ui/luminaires/CCtrlListEx.h"

namespace ui::test {
namespace {

namespace wm = config::work_mode;
using Group = CDlgCfgLum::Group;

// An editor window over its Qt-free half, as library editing opens it.
class EditorTest : public testing::Test {
protected:
    void Open(const config::CLuminaireConfig& cfg, ops::EditorOptions options = {}) {
        // The window takes a reference to the half, so the half is built first from the config,
        // the library and the options.
        half = std::make_unique<ops::ConfigEditorDialog>(cfg, library, options);
        window = std::make_unique<CDlgCfgLum>(nullptr, boxes, *half);
        window->show();
    }
    void TearDown() override {
        // The window is destroyed before Missed is read, and Missed is cleared afterwards, so one
        // test's count never reaches the next.
        window.reset();
        EXPECT_EQ(ModalAnswer::Missed(), 0) << "a dialog the test answers never came";
        ModalAnswer::Missed() = 0;
    }
    QPushButton* Pir(ops::PirButton b) { return window->Pir().Button(b); }
    template <class T>
    T* Child(const char* name) {
        // Looks a child up by object name; the result is nullptr when there is none, and the tests
        // dereference it directly.
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    static void ClickOk(QWidget* modal) {
        // Only clicks Ok; the dialog's own validation may refuse and stay open, as several tests
        // check.
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

    ModalWatchdog watchdog_;
    config::ConfigLibrary library;
    app::ScriptedMessageBoxes boxes;
    std::unique_ptr<ops::ConfigEditorDialog> half;
    std::unique_ptr<CDlgCfgLum> window;
};

// Which settings groups show their frame, and take input, for each work mode
// and the sensors the luminaire has.
TEST_F(EditorTest, WorkModeLayoutOnTheWidgets) {
    // One row per work mode, for a luminaire with both sensors: which groups should be active.
    struct Expected {
        uint8_t mode;
        bool pir, dls, dlsPir, fix, scheduler;
    };
    // A fully equipped luminaire; a missing sensor takes its groups away.
    constexpr std::array<Expected, 5> kFull = {{
        {wm::kFix, false, false, false, true, false},
        {wm::kPir, true, false, false, false, false},
        {wm::kDls, false, true, false, false, false},
        {wm::kDlsPir, true, false, true, false, false},
        {wm::kScheduler, true, true, false, false, true},
    }};
    struct Sensors {
        const char* name;
        bool dls, pir;
    };
    for (const Sensors sensors : {Sensors{"both", true, true}, Sensors{"no PIR", true, false},
                                  Sensors{"no DLS", false, true}, Sensors{"none", false, false}}) {
        SCOPED_TRACE(sensors.name);
        ops::EditorOptions options;
        options.dlsEnabled = sensors.dls;
        options.pirEnabled = sensors.pir;
        Open(config::CLuminaireConfig(), options);
        auto* choice = Child<QComboBox>("workMode");
        std::vector<uint8_t> offered;
        for (int i = 0; i < choice->count(); ++i) {
            offered.push_back(static_cast<uint8_t>(choice->itemData(i).toInt()));
        }
        for (const Expected& row : kFull) {
            const bool needsPir = row.mode == wm::kPir || row.mode == wm::kDlsPir;
            const bool needsDls = row.mode == wm::kDls || row.mode == wm::kDlsPir;
            // A mode is offered only if the luminaire has every sensor it needs. For example, with
            // "no PIR", kPir and kDlsPir are missing, findData gives -1, and the row is skipped.
            const bool offeredHere = (!needsPir || sensors.pir) && (!needsDls || sensors.dls);
            const int item = choice->findData(row.mode);
            ASSERT_EQ(item >= 0, offeredHere) << int(row.mode);
            if (!offeredHere) {
                continue;
            }
            SCOPED_TRACE(int(row.mode));
            choice->setCurrentIndex(item);
            // A missing sensor keeps its group inactive even in a mode that uses it. For example,
            // scheduler mode with "no DLS" expects dls to be false.
            const bool pir = row.pir && sensors.pir;
            const bool dls = row.dls && sensors.dls;
            const bool dlsPir = row.dlsPir && sensors.pir && sensors.dls;
            // Each group is checked twice: its frame through GroupActive, and one of its controls
            // through isEnabled.
            EXPECT_EQ(CDlgCfgLum::GroupActive(window->GroupBox(Group::Pir)), pir);
            EXPECT_EQ(Pir(ops::PirButton::Delay)->isEnabled(), pir);
            EXPECT_EQ(CDlgCfgLum::GroupActive(window->GroupBox(Group::Dls)), dls);
            EXPECT_EQ(Child<QSlider>("dlsSlider")->isEnabled(), dls);
            EXPECT_EQ(CDlgCfgLum::GroupActive(window->GroupBox(Group::DlsPir)), dlsPir);
            EXPECT_EQ(Child<QSlider>("dlsPirSlider")->isEnabled(), dlsPir);
            EXPECT_EQ(CDlgCfgLum::GroupActive(window->GroupBox(Group::Fix)), row.fix);
            EXPECT_EQ(Child<QSlider>("fixSlider")->isEnabled(), row.fix);
            EXPECT_EQ(CDlgCfgLum::GroupActive(window->GroupBox(Group::Scheduler)), row.scheduler);
            EXPECT_EQ(Child<QPushButton>("schedulerAdd")->isEnabled(), row.scheduler);
            EXPECT_EQ(Child<QComboBox>("day")->isEnabled(), row.scheduler);
            // Controls of a group the mode does not use stay where they are,
            // and no frame stands there without its name.
            EXPECT_TRUE(Child<QSlider>("dlsPirSlider")->isVisible());
            // Every visible group box must carry a non-empty title.
            for (const QGroupBox* group : window->findChildren<QGroupBox*>()) {
                if (group->isVisible()) {
                    EXPECT_FALSE(group->title().trimmed().isEmpty())
                        << group->objectName().toStdString();
                }
            }
            if (pir) {
                EXPECT_EQ(window->GroupBox(Group::Pir)->title(),
                          row.mode == wm::kScheduler
                              ? QStringLiteral(" PIR settings in SCHEDULER mode: ")
                              : QStringLiteral(" PIR settings: "));
            }
            // The plot shows the week for the scheduler only.
            EXPECT_EQ(window->Plot().ShowsWeek(), row.mode == wm::kScheduler);
        }
        // In every sensor combination, the choice starts with kFix and ends with kScheduler.
        EXPECT_EQ(offered.front(), wm::kFix);
        EXPECT_EQ(offered.back(), wm::kScheduler);
    }
}

// Changing the work mode moves nothing and resizes nothing: not the groups,
// not their controls, not the window (which the week plot once grew for
// good).
TEST_F(EditorTest, WorkModeChangesMoveNoControlAndKeepTheWindowsSize) {
    config::CLuminaireConfig cfg;
    cfg.workMode = wm::kFix;
    Open(cfg);
    // Events are processed and the layout activated three times, so deferred layout passes finish
    // before anything is measured.
    auto settle = [this] {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            window->layout()->activate();
        }
    };
    // Rectangles are taken in window coordinates. Comparing by index relies on findChildren
    // listing the same named, visible widgets in the same order each time.
    auto snapshot = [this] {
        std::vector<std::pair<std::string, QRect>> places;
        places.emplace_back("window", QRect(QPoint(0, 0), window->size()));
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->objectName().isEmpty() && w->isVisible()) {
                places.emplace_back(w->objectName().toStdString(),
                                    QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()));
            }
        }
        return places;
    };
    settle();
    const auto before = snapshot();
    auto* choice = Child<QComboBox>("workMode");
    // The sequence visits every mode, returns to the scheduler, and ends back at kFix.
    for (const uint8_t mode :
         {wm::kScheduler, wm::kPir, wm::kDlsPir, wm::kDls, wm::kScheduler, wm::kFix}) {
        SCOPED_TRACE(int(mode));
        choice->setCurrentIndex(choice->findData(mode));
        settle();
        const auto now = snapshot();
        ASSERT_EQ(now.size(), before.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].second, before[i].second) << now[i].first;
        }
    }
}

TEST_F(EditorTest, PirValueDialogKeepsTheBoundAndOpensOverItsButton) {
    config::CLuminaireConfig cfg;
    cfg.workMode = wm::kPir;
    // The on level is stored ×10, so 500 is 50 %: a dim level of 60 % is above it and must be
    // refused, while 40 % is accepted.
    cfg.pirOnLevel = 500;
    Open(cfg);
    QPushButton* dim = Pir(ops::PirButton::DimLevel);
    // The answer runs when the next modal dialog opens; dim->click() returns only after that
    // dialog closes.
    ModalAnswer::Next([&](QWidget* modal) {
        auto* slider = qobject_cast<CDlgSlider*>(modal);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Min light level"));
        // The dialog's top-left corner must match the button's top-left corner on screen.
        EXPECT_EQ(modal->pos(), dim->mapToGlobal(QPoint(0, 0)));
        slider->Slider().setValue(60);
        ClickOk(modal);  // above the on level: refused, stays open
        EXPECT_TRUE(modal->isVisible());
        slider->Slider().setValue(40);
        ClickOk(modal);
    });
    dim->click();
    // Only the refused attempt shows a message; the accepted one shows none.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                 "PIR on level must be greater or equal than PIR dim level."});
    EXPECT_EQ(dim->text(), QStringLiteral("40 %"));
    // 40 % is stored as 400.
    EXPECT_EQ(half->Result().pirDimLevel, 400);
}

TEST_F(EditorTest, DelaySliderStepsAndTheButtonShowsTheStoredTime) {
    config::CLuminaireConfig cfg;
    cfg.workMode = wm::kPir;
    Open(cfg);
    ModalAnswer::Next([](QWidget* modal) {
        auto* slider = qobject_cast<CDlgSlider*>(modal);
        ASSERT_NE(slider, nullptr);
        slider->Slider().setValue(1234);
        // 1234 is brought to 1230, which is 20 × 60 + 30 seconds, the time the label shows.
        EXPECT_EQ(slider->Slider().value(), 1230);
        EXPECT_EQ(slider->Slider().pageStep(), 30);
        EXPECT_EQ(modal->findChild<QLabel*>(QStringLiteral("valueText"))->text(),
                  QStringLiteral("20 min : 30 sec"));
        ClickOk(modal);
    });
    Pir(ops::PirButton::Delay)->click();
    EXPECT_EQ(Pir(ops::PirButton::Delay)->text(), QStringLiteral("20:30\nsec."));
    // The stored delay is ten times the slider's seconds: 1230 becomes 12300.
    EXPECT_EQ(half->Result().pirDelayTime, 12300);
}

TEST_F(EditorTest, SchedulerEntryAddedThroughTheEntryDialogIsListedAndSelected) {
    config::CLuminaireConfig cfg;
    cfg.workMode = wm::kScheduler;
    // Day 3 is the day the test adds to and then reads back, both in the plot and in scheduler row
    // [3].
    Open(cfg, {.initialWeekday = 3});
    ModalAnswer::Next([](QWidget* modal) {
        ASSERT_NE(qobject_cast<CDlgSchEntry*>(modal), nullptr);
        modal->findChild<QTimeEdit*>(QStringLiteral("time"))->setTime(QTime(6, 30));
        auto* mode = modal->findChild<QComboBox*>(QStringLiteral("mode"));
        mode->setCurrentIndex(mode->findText(QStringLiteral("FIX")));
        auto* level = modal->findChild<QSpinBox*>(QStringLiteral("level"));
        EXPECT_TRUE(level->isEnabled());
        level->setValue(5);
        // 5 is below the allowed 10 to 100, so the dialog stays open and focus returns to the
        // level field.
        ClickOk(modal);  // out of range: refused, stays open
        EXPECT_TRUE(modal->isVisible());
        EXPECT_EQ(modal->focusWidget(), level);
        level->setValue(40);
        ClickOk(modal);
    });
    Child<QPushButton>("schedulerAdd")->click();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Enter value in range between 10 and 100."});
    CCtrlListEx& entries = window->Scheduler().Entries();
    // The list holds two rows, and the new entry is row 1, which is also the one left selected.
    ASSERT_EQ(entries.model()->rowCount(), 2);
    auto cell = [&](int row, int column) {
        return entries.model()->index(row, column).data().toString();
    };
    EXPECT_EQ(cell(0, 2), QStringLiteral("06:30"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("06:30"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("FIX"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("40"));
    EXPECT_EQ(entries.selectionModel()->selectedRows().front().row(), 1);
    // The plot follows: Wednesday at 07:00 is 40 %.
    EXPECT_EQ(window->Plot().Day().At(7 * 60).low, 400);
    EXPECT_EQ(half->Result().scheduler.level[3][1], 40);
}

// A double click on a scheduler entry changes that entry through the entry
// dialog, as "Change" does; it adds none.
TEST_F(EditorTest, DoubleClickOnASchedulerEntryChangesIt) {
    // Slot 1 of day 3 is prefilled, so it shows as row 1 of the list when the editor opens on that
    // day.
    config::CLuminaireConfig cfg;
    cfg.workMode = wm::kScheduler;
    cfg.scheduler.hour[3][1] = 6;
    cfg.scheduler.minute[3][1] = 30;
    cfg.scheduler.mode[3][1] = config::entry_mode::kFix;
    cfg.scheduler.level[3][1] = 40;
    Open(cfg, {.initialWeekday = 3});
    CCtrlListEx& entries = window->Scheduler().Entries();
    ASSERT_EQ(entries.model()->rowCount(), 2);
    QTime shownTime;
    int shownLevel = -1;
    ModalAnswer::Next([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<CDlgSchEntry*>(modal), nullptr);
        shownTime = modal->findChild<QTimeEdit*>(QStringLiteral("time"))->time();
        auto* level = modal->findChild<QSpinBox*>(QStringLiteral("level"));
        shownLevel = level->value();
        level->setValue(60);
        ClickOk(modal);
    });
    const QPoint row1 = entries.visualRect(entries.model()->index(1, 1)).center();
    // The single click selects the row first; the double click then opens the entry dialog on it.
    QTest::mouseClick(entries.viewport(), Qt::LeftButton, {}, row1);
    QTest::mouseDClick(entries.viewport(), Qt::LeftButton, {}, row1);
    EXPECT_EQ(shownTime, QTime(6, 30));
    EXPECT_EQ(shownLevel, 40);
    // Still two rows: the entry is changed in place, not added.
    ASSERT_EQ(entries.model()->rowCount(), 2);
    EXPECT_EQ(entries.model()->index(1, 4).data().toString(), QStringLiteral("60"));
    EXPECT_EQ(half->Result().scheduler.level[3][1], 60);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(EditorTest, EmptyTitleKeepsTheLibraryEditorOpen) {
    Open(config::CLuminaireConfig());
    // The default config has an empty title. Ok is refused with one message, the dialog is neither
    // accepted nor closed, and focus moves to the title field.
    Child<QPushButton>("ok")->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(window->focusWidget(), Child<QLineEdit>("title"));
}

}  // namespace
}  // namespace ui::test
