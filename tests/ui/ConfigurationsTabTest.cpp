/*
 * UI tests that drive the main window's "Defined configurations" tab and the luminaire setup
 * editor through real clicks. They cover adding, editing, removing, exporting and importing
 * configurations, sending one to simulated luminaires, and the preview wait windows. Each dialog
 * is answered by a callback registered with ModalAnswer::Next before the click that opens it,
 * because the click does not return until the modal closes. Message boxes are likewise scripted
 * with boxes.AnswerNext before the click that asks. Results are checked in three places: the list,
 * the library file reloaded from disk, and what the firmware simulators received.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "app/ScriptedMessageBoxes.h"
#include "config/ConfigStore.h"
#include "tests/ui/ModalWatchdog.h"
#include "tests/ui/WindowFixture.h"
#include "ui/config_editor/CCtrlPreviewPIR.h"
#include "ui/config_editor/CDlgCfgLum.h"
#include "ui/config_editor/PirGroup.h"
#include "ui/configurations/CDlgMainTab2.h"
#include "ui/configurations/CDlgSendCfg.h"

namespace ui::test {
namespace {

namespace wm = config::work_mode;

// The main window on its "Defined configurations" tab.
class ConfigurationsTabTest : public WindowTest {
protected:
    // Opens a street with the given number of luminaires, then switches to tab index 1, the
    // configurations tab.
    void OpenTab(int lamps = 0) {
        OpenStreet(lamps);
        window->SelectTab(1);
    }
    CDlgMainTab2& Tab2() { return window->ConfigurationsTab(); }
    ModalWatchdog watchdog_;
    QPushButton* Button2(CDlgMainTab2::Button b) { return Tab2().ButtonAt(b); }
    // Clicks the centre of the row's column-1 cell in the viewport, as a user would, so the tab's
    // selection handling runs and the buttons get enabled or disabled.
    void ClickConfigRow(int row) {
        CCtrlListEx& list = Tab2().ListControl();
        const QRect rect = list.visualRect(list.model()->index(row, 1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Column 1 holds the configuration name; column 0 holds the row number, starting at "1".
    std::string RowName(int row) {
        return Tab2().ListControl().model()->index(row, 1).data().toString().toStdString();
    }
    // The library as the next start reads it from the file.
    std::vector<config::CLuminaireConfig> LibraryFile() {
        // Loads into a fresh library instead of reading window->Library(), so the result shows
        // only what was written to the file.
        config::ConfigLibrary stored;
        // A separate message-box script keeps any message from this load out of the fixture's
        // boxes record, which the tests compare exactly.
        app::ScriptedMessageBoxes quiet;
        EXPECT_TRUE(config::LoadConfigLibrary(stored, quiet));
        std::vector<config::CLuminaireConfig> records;
        for (size_t i = 0; i < stored.Size(); ++i) {
            records.push_back(stored.At(i));
        }
        return records;
    }
    // Places a copy at the front of the window's library, so the last inserted configuration ends
    // up in row 0.
    void Insert(const config::CLuminaireConfig& cfg) {
        window->Library().InsertFront(std::make_unique<config::CLuminaireConfig>(cfg));
        // Refill rebuilds the tab's list, since the insert goes straight to the library.
        Tab2().Refill();
    }
    // Answers the editor: a title, a work mode, then the OK button.
    static void FillEditor(QWidget* modal, const QString& title, uint8_t workMode,
                           std::function<void(QWidget*)> more = {}) {
        // A failed ASSERT returns only from FillEditor; the calling callback goes on.
        ASSERT_NE(qobject_cast<CDlgCfgLum*>(modal), nullptr);
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("title"));
        // Selecting the whole title first makes the typed text replace it rather than append to
        // it.
        field->selectAll();
        QTest::keyClicks(field, title);
        auto* mode = modal->findChild<QComboBox*>(QStringLiteral("workMode"));
        // findData looks up the combo entry whose item data equals the work-mode value.
        mode->setCurrentIndex(mode->findData(workMode));
        if (more) {
            more(modal);
        }
        // The OK button is found by object name because its text changes with the editor's use
        // ("Change", "Upload").
        modal->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    }
    // Answers the next file dialog with a path, typed into its name field
    // (selectFile leaves a focused field alone).
    static void ChooseFile(const std::filesystem::path& path) {
        // Registered before the save or load button is clicked, because that click blocks inside
        // the file dialog.
        ModalAnswer::Next([path](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            // "fileNameEdit" exists only in Qt's own widget-based file dialog; a missing field
            // means something else opened.
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (files == nullptr || name == nullptr) {
                ADD_FAILURE() << "not a file dialog: " << modal->metaObject()->className();
                // Rejecting ends the modal loop, so the test fails instead of hanging.
                static_cast<QDialog*>(modal)->reject();
                return;
            }
            name->setText(QString::fromStdString(path.string()));
            // If the dialog refuses the typed path, it stays open, which the next check reports.
            QMetaObject::invokeMethod(files, "accept");
            if (files->isVisible()) {
                ADD_FAILURE() << "the file dialog did not take " << path;
                files->reject();
            }
        });
    }
};

TEST_F(ConfigurationsTabTest, AddEditAndRemoveReachTheLibraryFile) {
    OpenTab();
    ModalAnswer::Next([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("New configuration"));
        FillEditor(modal, QStringLiteral("Harbour"), wm::kPir);
    });
    // The add click returns only after the editor callback has pressed OK.
    Button2(CDlgMainTab2::kAdd)->click();
    auto stored = LibraryFile();
    // Two records: the factory configuration plus the new one, placed at index 0.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, "Harbour");
    EXPECT_EQ(stored[0].workMode, wm::kPir);
    EXPECT_EQ(RowName(0), "Harbour");

    // The new configuration is on top.
    ClickConfigRow(0);
    ModalAnswer::Next([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Configuration - Harbour"));
        EXPECT_EQ(modal->findChild<QPushButton*>(QStringLiteral("ok"))->text(),
                  QStringLiteral("Change"));
        FillEditor(modal, QStringLiteral("Harbour 40"), wm::kFix, [](QWidget* m) {
            // The slider value is stored multiplied by ten: slider 40 gives fixLevel 400.
            m->findChild<QSlider*>(QStringLiteral("fixSlider"))->setValue(40);
        });
    });
    Button2(CDlgMainTab2::kEdit)->click();
    stored = LibraryFile();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, "Harbour 40");
    EXPECT_EQ(stored[0].workMode, wm::kFix);
    EXPECT_EQ(stored[0].fixLevel, 400);

    ClickConfigRow(0);
    // The removal question is asked during the click, so the Yes answer must be queued before it.
    boxes.AnswerNext(app::MessageButton::Yes);
    Button2(CDlgMainTab2::kRemove)->click();
    stored = LibraryFile();
    ASSERT_EQ(stored.size(), 1u);
    // Only the factory configuration is left, because row 0 held the edited record.
    EXPECT_TRUE(stored[0].IsFactory());
    EXPECT_EQ(Tab2().ListControl().model()->rowCount(), 1);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{
                  "Selected configuration will be removed, do you want to continue?"});
}

TEST_F(ConfigurationsTabTest, EditedThirdRowMovesToTheTop) {
    OpenTab();
    // Each insert goes to the front, so the list reads A, B, C and row 2 is C.
    for (const char* name : {"C", "B", "A"}) {
        config::CLuminaireConfig cfg;
        cfg.name = name;
        Insert(cfg);
    }
    ClickConfigRow(2);
    ModalAnswer::Next([](QWidget* modal) { FillEditor(modal, QStringLiteral("C2"), wm::kFix); });
    Button2(CDlgMainTab2::kEdit)->click();
    // Saving an edit moves the record to the top: C2 is now row 0 and renumbered "1", and A drops
    // to row 1.
    EXPECT_EQ(RowName(0), "C2");
    EXPECT_EQ(Tab2().ListControl().model()->index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(RowName(1), "A");
}

TEST_F(ConfigurationsTabTest, ExportThenImportGivesTheSameRecord) {
    OpenTab();
    config::CLuminaireConfig cfg;
    cfg.name = "Quay weekly";
    cfg.workMode = wm::kScheduler;
    cfg.pirDelayTime = 3000;
    cfg.scheduler.hour[2][1] = 18;
    cfg.scheduler.mode[2][1] = config::entry_mode::kOff;
    Insert(cfg);
    // The export file goes into the working directory so the import can read the same path back.
    const std::filesystem::path file = std::filesystem::current_path() / "quay.cfg";

    ClickConfigRow(0);
    ChooseFile(file);
    Button2(CDlgMainTab2::kSaveInFile)->click();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Configuration saved successfully."});

    boxes.AnswerNext(app::MessageButton::Yes);
    // Removing the inserted record leaves only the factory row, so "Quay weekly" can reach row 0
    // again only through the import.
    Button2(CDlgMainTab2::kRemove)->click();
    ASSERT_EQ(RowName(0), "factory configuration FIX_100");
    // Clearing the recorded texts lets the next check see the import message alone.
    boxes.Clear();

    ChooseFile(file);
    Button2(CDlgMainTab2::kLoadFromFile)->click();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Configuration loaded successfully."});
    EXPECT_EQ(RowName(0), "Quay weekly");
    config::CLuminaireConfig loaded = window->Library().At(0);
    loaded.date = cfg.date;  // an import is dated now
    EXPECT_EQ(loaded, cfg);
    // Two records in the file, factory plus imported, so the import was persisted.
    EXPECT_EQ(LibraryFile().size(), 2u);
}

TEST_F(ConfigurationsTabTest, FactoryConfigurationOpensViewOnlyWithoutOk) {
    OpenTab();
    // With no configuration added, row 0 is the factory configuration.
    ClickConfigRow(0);
    EXPECT_TRUE(Button2(CDlgMainTab2::kEdit)->isEnabled());
    EXPECT_TRUE(Button2(CDlgMainTab2::kSaveInFile)->isEnabled());
    // Edit and Save stay enabled for it, but Remove does not.
    EXPECT_FALSE(Button2(CDlgMainTab2::kRemove)->isEnabled());
    const auto before = LibraryFile();
    bool checked = false;
    ModalAnswer::Next([&](QWidget* modal) {
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("ok"));
        auto* close = modal->findChild<QPushButton*>(QStringLiteral("close"));
        EXPECT_FALSE(ok->isVisible());
        EXPECT_FALSE(modal->findChild<QPushButton*>(QStringLiteral("cancel"))->isVisible());
        EXPECT_TRUE(close->isVisible());
        EXPECT_TRUE(close->isDefault());
        EXPECT_FALSE(modal->findChild<QComboBox*>(QStringLiteral("workMode"))->isEnabled());
        EXPECT_FALSE(modal->findChild<QLineEdit*>(QStringLiteral("title"))->isEnabled());
        EXPECT_FALSE(modal->findChild<QSlider*>(QStringLiteral("fixSlider"))->isEnabled());
        EXPECT_FALSE(modal->findChild<QPushButton*>(QStringLiteral("pirOnLevel"))->isEnabled());
        EXPECT_FALSE(modal->findChild<QPushButton*>(QStringLiteral("schedulerAdd"))->isEnabled());
        // Browsing the days stays possible.
        EXPECT_TRUE(modal->findChild<QComboBox*>(QStringLiteral("day"))->isEnabled());
        // Enter closes without a change.
        QTest::keyClick(modal, Qt::Key_Return);
        checked = true;
    });
    Button2(CDlgMainTab2::kEdit)->click();
    EXPECT_TRUE(checked);
    // The file is unchanged and no message was shown, so viewing did not save anything.
    EXPECT_EQ(LibraryFile(), before);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ConfigurationsTabTest, SendThroughTheDialogWritesTwoLuminaires) {
    // Two luminaires, both selected on tab 0, so the send dialog should list two rows.
    OpenTab(2);
    config::CLuminaireConfig cfg;
    cfg.name = "Car park 40 %";
    cfg.fixLevel = 400;
    cfg.dlsOnThreshold = 100;        // within what these version-3 luminaires take
    cfg.scheduler.level[3][0] = 70;  // Wednesday starts at 70 %
    Insert(cfg);
    window->SelectTab(0);
    Button(CDlgMainTab1::kSelectAll)->click();
    int shownRows = -1;
    ModalAnswer::Next([&](QWidget* modal) {
        auto* dialog = qobject_cast<CDlgSendCfg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Send configuration to luminaires"));
        // The selected rows of the tab, top to bottom, with their texts.
        QTreeWidget& lamps = dialog->Luminaires();
        shownRows = lamps.topLevelItemCount();
        // Bounded by both counts so that a different row count does not read past the tab's rows;
        // the count itself is checked after the dialog closes, through shownRows.
        for (int row = 0; row < shownRows && row < List().RowCount(); ++row) {
            const auto& texts = List().Texts(row);
            EXPECT_EQ(lamps.topLevelItem(row)->text(0).toStdString(), texts.number);
            EXPECT_EQ(lamps.topLevelItem(row)->text(1).toStdString(), texts.name);
            EXPECT_EQ(lamps.topLevelItem(row)->text(2), QStringLiteral("LOGGED"));
        }
        // A double click shows the configuration view only.
        bool viewed = false;
        // The view opens from within the send dialog, which is passed as the second argument to
        // Next.
        ModalAnswer::Next(
            [&](QWidget* view) {
                ASSERT_NE(qobject_cast<CDlgCfgLum*>(view), nullptr);
                EXPECT_EQ(view->windowTitle(), QStringLiteral("Configuration - Car park 40 %"));
                EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("ok"))->isVisible());
                view->findChild<QPushButton*>(QStringLiteral("close"))->click();
                viewed = true;
            },
            dialog);
        CCtrlListEx& list = dialog->Configurations();
        const QPoint row0 = list.visualRect(list.model()->index(0, 1)).center();
        // The single click selects row 0; the double click then opens the view-only editor.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row0);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row0);
        EXPECT_TRUE(viewed);
        // Row 0, the newest, is selected on opening.
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    Button(CDlgMainTab1::kSend)->click();
    EXPECT_EQ(shownRows, 2);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Configuration was sent successfully."});
    // Each luminaire got the level (400), Wednesday's first level (70), one 'Q' message and eight
    // 'X' messages.
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(firmware[n].config->Params().fixLevel, 400) << n;
        EXPECT_EQ(firmware[n].config->GetRow(3)[0].level, 70) << n;
        EXPECT_EQ(Sent(n, 'Q').size(), 1u) << n;
        EXPECT_EQ(Sent(n, 'X').size(), 8u) << n;
    }
    // The page is back: bar hidden, input taken again.
    EXPECT_TRUE(Tab().isEnabled());
    EXPECT_FALSE(Tab().findChild<QProgressBar*>(QStringLiteral("progress"))->isVisible());
}

// The send dialog opens with row 0, the newest configuration, selected:
// OK straight away sends it.
TEST_F(ConfigurationsTabTest, SendDialogOpensOnTheNewestConfiguration) {
    OpenTab(1);
    // "Newest" is inserted last, so it lands in row 0 above "Older".
    for (const auto& [name, level] : {std::pair{"Older", 300}, std::pair{"Newest", 500}}) {
        config::CLuminaireConfig cfg;
        cfg.name = name;
        cfg.fixLevel = static_cast<uint16_t>(level);
        cfg.dlsOnThreshold = 100;
        Insert(cfg);
    }
    window->SelectTab(0);
    // Only the first luminaire is selected for the send.
    ClickRow(0);
    int current = -1;
    std::vector<int> selected;
    ModalAnswer::Next([&](QWidget* modal) {
        auto* dialog = qobject_cast<CDlgSendCfg*>(modal);
        ASSERT_NE(dialog, nullptr);
        CCtrlListEx& list = dialog->Configurations();
        // Recorded inside the callback because the dialog and its selection are gone once the
        // click returns.
        current = list.currentIndex().row();
        for (const QModelIndex& row : list.selectionModel()->selectedRows()) {
            selected.push_back(row.row());
        }
        EXPECT_EQ(list.model()->index(0, 1).data().toString(), QStringLiteral("Newest"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    Button(CDlgMainTab1::kSend)->click();
    EXPECT_EQ(current, 0);
    EXPECT_EQ(selected, std::vector<int>{0});
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Configuration was sent successfully."});
    // Pressing OK with nothing changed sent the newest record's level, 500.
    EXPECT_EQ(firmware[0].config->Params().fixLevel, 500);
}

// The configurations tab lists the library afresh whenever it becomes the
// current tab, so a configuration added meanwhile (by a setup's "save")
// shows at once.
TEST_F(ConfigurationsTabTest, TabListsTheLibraryAfreshWhenItBecomesCurrent) {
    OpenTab();
    const int rows = Tab2().ListControl().model()->rowCount();
    window->SelectTab(0);
    config::CLuminaireConfig cfg;
    cfg.name = "Added meanwhile";
    // Inserted directly, with no Refill, so only the tab change can make the row appear.
    window->Library().InsertFront(std::make_unique<config::CLuminaireConfig>(cfg));
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // Going through the QTabWidget itself fires its tab-change handling, which reloads the list;
    // the row count then grows by exactly one.
    tabs->setCurrentIndex(1);  // as a click on the tab does
    EXPECT_EQ(Tab2().ListControl().model()->rowCount(), rows + 1);
    EXPECT_EQ(RowName(0), "Added meanwhile");
}

TEST_F(ConfigurationsTabTest, SetupReadsTheFirstAndUploadsToEverySelected) {
    // The setup editor is used straight from tab 0, with both luminaires selected.
    OpenStreet(2);
    Button(CDlgMainTab1::kSelectAll)->click();
    ModalAnswer::Next([](QWidget* modal) {
        ASSERT_NE(qobject_cast<CDlgCfgLum*>(modal), nullptr);
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Setup luminaire"));
        EXPECT_EQ(modal->findChild<QPushButton*>(QStringLiteral("ok"))->text(),
                  QStringLiteral("Upload"));
        EXPECT_TRUE(modal->findChild<QLineEdit*>(QStringLiteral("title"))->text().isEmpty());
        EXPECT_TRUE(
            modal->findChild<QPushButton*>(QStringLiteral("saveConfiguration"))->isVisible());
        EXPECT_TRUE(modal->findChild<QPushButton*>(QStringLiteral("fixPreview"))->isVisible());
        // An empty title leaves the field empty; slider 30 is stored as fixLevel 300.
        FillEditor(modal, QString(), wm::kFix, [](QWidget* m) {
            m->findChild<QSlider*>(QStringLiteral("fixSlider"))->setValue(30);
        });
    });
    // Answers the "disconnect?" question that follows a successful upload.
    boxes.AnswerNext(app::MessageButton::No);  // keep them selected
    Button(CDlgMainTab1::kSetup)->click();
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{
                  "Luminaire(s) setup successful.\nDo you want to disconnect these luminaire(s)?"});
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(firmware[n].config->Params().fixLevel, 300) << n;
        // Only the luminaire shown in row 0 gets a 'q' message (one); every other selected
        // luminaire gets none.
        EXPECT_EQ(Sent(n, 'q').size(), n == List().IndexOf(0) ? 1u : 0u) << n;
    }
    // Answering No kept both rows selected.
    EXPECT_TRUE(List().IsSelected(0));
    EXPECT_TRUE(List().IsSelected(1));
}

TEST_F(ConfigurationsTabTest, CancelledPirPreviewSendsTheStopFormAndRestoresTheButton) {
    OpenStreet(1);
    ClickRow(0);
    bool stripShown = false;
    bool buttonBack = false;
    ModalAnswer::Next([&](QWidget* modal) {
        auto* editor = qobject_cast<CDlgCfgLum*>(modal);
        ASSERT_NE(editor, nullptr);
        auto* mode = modal->findChild<QComboBox*>(QStringLiteral("workMode"));
        mode->setCurrentIndex(mode->findData(wm::kPir));
        // While the preview runs: the strip instead of the button, then the
        // wait window's Cancel.
        QTimer::singleShot(300, [&, editor] {
            stripShown =
                editor->Pir().Strip()->isVisible() && !editor->Pir().PreviewButton()->isVisible();
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->inherits("ui::ProgressDialog")) {
                    // The wait window's first push button is its Cancel.
                    top->findChild<QPushButton*>()->click();
                }
            }
        });
        editor->Pir().PreviewButton()->click();
        // Read after the preview click returns, that is, after the cancel.
        buttonBack =
            editor->Pir().PreviewButton()->isVisible() && !editor->Pir().Strip()->isVisible();
        modal->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    });
    Button(CDlgMainTab1::kSetup)->click();
    EXPECT_TRUE(stripShown);
    EXPECT_TRUE(buttonBack);
    // Two 'H' messages: one starting the preview and one stop form sent on cancel.
    EXPECT_EQ(Sent(0, 'H').size(), 2u);  // start, and the stop form
    EXPECT_TRUE(Sent(0, 'Q').empty());   // cancelled editor: nothing written
    EXPECT_TRUE(boxes.Texts().empty());
}

// The wait window of a preview explains what the editor shows meanwhile
// (the PIR strip, the FIX bar): it opens beside it, never over it.
TEST_F(ConfigurationsTabTest, PreviewWaitWindowLeavesWhatItExplainsInView) {
    // The same check runs for the PIR strip and for the FIX progress bar.
    const struct {
        const char* name;
        uint8_t mode;
        bool pir;
    } cases[] = {{"PIR", wm::kPir, true}, {"FIX", wm::kFix, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh street and ends with TearDown, so the cases do not share window
        // or firmware state.
        OpenStreet(1);
        ClickRow(0);
        bool explainedShown = false;
        bool waitShown = false;
        QRect covered;
        ModalAnswer::Next([&](QWidget* modal) {
            auto* editor = qobject_cast<CDlgCfgLum*>(modal);
            ASSERT_NE(editor, nullptr);
            auto* mode = modal->findChild<QComboBox*>(QStringLiteral("workMode"));
            mode->setCurrentIndex(mode->findData(c.mode));
            QWidget* explained =
                c.pir ? static_cast<QWidget*>(editor->Pir().Strip())
                      : modal->findChild<QProgressBar*>(QStringLiteral("fixProgress"));
            QPushButton* start = c.pir
                                     ? editor->Pir().PreviewButton()
                                     : modal->findChild<QPushButton*>(QStringLiteral("fixPreview"));
            // Runs while the preview's wait window is open, 300 ms after the start click.
            QTimer::singleShot(300, [&, explained] {
                explainedShown = explained->isVisible();
                // The group around it, so that what it explains stays readable.
                QWidget* group = explained;
                // Climbs to the enclosing QGroupBox, or to the top widget if there is none, so the
                // whole group must stay uncovered.
                while (group->parentWidget() != nullptr && !group->inherits("QGroupBox")) {
                    group = group->parentWidget();
                }
                // The group's rectangle in global screen coordinates, the same coordinates that
                // frameGeometry uses.
                const QRect shown(group->mapToGlobal(QPoint(0, 0)), group->size());
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (top->isVisible() && top->inherits("ui::ProgressDialog")) {
                        waitShown = true;
                        // The overlap of the wait window's frame with the group; an empty
                        // rectangle means nothing is covered.
                        covered = top->frameGeometry().intersected(shown);
                        top->findChild<QPushButton*>()->click();
                    }
                }
            });
            start->click();
            modal->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        });
        Button(CDlgMainTab1::kSetup)->click();
        EXPECT_TRUE(explainedShown);
        EXPECT_TRUE(waitShown);
        // On failure, the overlap's position and size are printed.
        EXPECT_TRUE(covered.isEmpty()) << covered.x() << "," << covered.y() << " "
                                       << covered.width() << "x" << covered.height();
        // Resets the fixture before the next case's OpenStreet; the test framework still calls
        // TearDown once more at the end of the test.
        TearDown();
    }
}

}  // namespace
}  // namespace ui::test
