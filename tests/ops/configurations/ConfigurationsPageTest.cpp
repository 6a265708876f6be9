/*
 * Exercises ConfigurationsPage over a ConfigLibrary in a temporary working directory, and
 * SendConfigurationDialog over a small library. Page actions that change the library also rewrite
 * the library file, which OnDisk decodes so tests compare what was saved and not only what is in
 * memory. Scripted ports play the editor, file pickers and message boxes in the order each test
 * queues them, and Verify reports any left unused.
 */
#include "ops/configurations/ConfigurationsPage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/StringIds.h"
#include "config/ConfigStore.h"
#include "config/LibraryFile.h"
#include "ops/config_editor/ConfigEditorDialog.h"
#include "ops/configurations/SendConfigurationDialog.h"
#include "ops/ports/ScriptedPorts.h"
#include "tests/config/TempDirectory.h"

namespace {

using app::MessageButton;
using app::MessageIcon;
using config::CLuminaireConfig;
using ops::ConfigEditorDialog;
using ops::ConfigPageButtons;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shown whenever an action needs a selected row and none is selected, as after Select with an
// index past the rows.
const char* const kSelect = "Please select configuration.";

// A fixed date keeps the row text predictable; the mode defaults to 0.
std::unique_ptr<CLuminaireConfig> Named(const std::string& name, uint8_t mode = 0) {
    auto cfg = std::make_unique<CLuminaireConfig>();
    cfg->name = name;
    cfg->workMode = mode;
    cfg->date = platform::DateTime::FromFields({2024, 3, 7, 10, 0, 0});
    return cfg;
}

// A library in a fresh working directory, the page over it, and ports that
// fail the test on anything the case did not script.
class ConfigurationsPageTest : public ::testing::Test {
protected:
    // Decodes the library file from the working directory; a decode failure is a test failure, and
    // whatever was decoded is still returned.
    config::ConfigLibrary OnDisk() {
        config::ConfigLibrary lib;
        EXPECT_TRUE(config::LibraryFile::Decode(
            config::test::ReadBytes(std::string(config::kLibraryFileName)), lib));
        return lib;
    }
    static std::vector<std::string> Names(const config::ConfigLibrary& lib) {
        std::vector<std::string> names;
        for (const auto& r : lib) {
            names.push_back(r->name);
        }
        return names;
    }
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> out;
        for (const auto& r : page.Rows()) {
            // Joins number, name, date and type with '|' so each row can be matched as one string.
            out.push_back(r.number + "|" + r.name + "|" + r.date + "|" + r.type);
        }
        return out;
    }
    // The editor's user: types a title, moves the FIX slider, presses OK.
    std::function<bool(ConfigEditorDialog&)> Accept(const std::string& title, int fix) {
        // this is captured for ports, so the returned function must not outlive the fixture.
        return [this, title, fix](ConfigEditorDialog& editor) {
            editor.MoveFix(fix);
            return editor.Ok(title, ports);
        };
    }

    // Declared first, so the directory is set up before and torn down after the library and page
    // that use it.
    config::test::TempDirectory dir;
    config::ConfigLibrary library;
    ops::ScriptedPorts ports{[](const std::string& p) { ADD_FAILURE() << p; }};
    // Declared last, so the library and ports it refers to are built first.
    ops::ConfigurationsPage page{library, ports, ports, ports};
};

TEST_F(ConfigurationsPageTest, RowsAndButtonsFollowTheLibrary) {
    page.Refresh();
    EXPECT_THAT(page.Rows(), IsEmpty());
    // An empty library gives no rows and the default-constructed buttons value.
    EXPECT_EQ(page.Buttons(), ConfigPageButtons{});

    library.Append(std::make_unique<CLuminaireConfig>(CLuminaireConfig::MakeFactory()));
    library.Append(Named("Old DLS", 2));
    library.Append(Named("Dateless", config::work_mode::kDlsPir));
    library.At(0).date = platform::DateTime::FromFields({2025, 11, 2, 8, 0, 0});
    library.At(2).date = platform::DateTime::MakeInvalid();
    page.Refresh();
    // The type column follows the work mode: mode 2 shows [UNUSED] and kDlsPir shows DLS+PIR. An
    // invalid date leaves the date column empty.
    EXPECT_THAT(RowTexts(), ElementsAre("1|factory configuration FIX_100|2025-11-02|FIX",
                                        "2|Old DLS|2024-03-07|[UNUSED]", "3|Dateless||DLS+PIR"));
    // Refresh selects the first row, and the factory record turns off only the second button,
    // Remove.
    EXPECT_EQ(page.Selected(), 0);
    EXPECT_EQ(page.Buttons(), (ConfigPageButtons{true, false, true}));  // factory: no Remove
    page.Select(1);
    EXPECT_EQ(page.Buttons(), (ConfigPageButtons{true, true, true}));
    // 7 is past the three rows, so nothing is selected and each action below refuses with the
    // select message.
    page.Select(7);
    EXPECT_EQ(page.Buttons(), ConfigPageButtons{});
    ports.ExpectBox(kSelect, MessageIcon::Error)
        .ExpectBox(kSelect, MessageIcon::Error)
        .ExpectBox(kSelect, MessageIcon::Error);
    EXPECT_FALSE(page.Edit());
    EXPECT_FALSE(page.Remove());
    EXPECT_FALSE(page.SaveInFile());
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(ConfigurationsPageTest, AddEditRemoveSaveTheLibraryEachTime) {
    library.Append(std::make_unique<CLuminaireConfig>(CLuminaireConfig::MakeFactory()));
    page.Refresh();

    ports.ExpectConfigEditor([this](ConfigEditorDialog& editor) {
        EXPECT_EQ(editor.WindowTitle(), "New configuration");
        EXPECT_EQ(editor.OkText(), "Add");
        return Accept("Street 40 %", 40)(editor);
    });
    // The new record lands at the front and the file is rewritten; the slider's 40 is stored as a
    // fixLevel of 400.
    EXPECT_TRUE(page.Add());
    EXPECT_THAT(Names(OnDisk()), ElementsAre("Street 40 %", "factory configuration FIX_100"));
    EXPECT_EQ(OnDisk().At(0).fixLevel, 400);

    ports.ExpectConfigEditor([](ConfigEditorDialog&) { return false; });  // Cancel
    EXPECT_FALSE(page.Add());
    // A cancelled add leaves the library at two records.
    EXPECT_EQ(library.Size(), 2u);

    // Editing the lower row moves it to the top.
    library.InsertFront(Named("Park"));
    page.Refresh();
    page.Select(2);
    ASSERT_EQ(page.Rows()[2].name, "factory configuration FIX_100");
    page.Select(1);
    ports.ExpectConfigEditor([this](ConfigEditorDialog& editor) {
        EXPECT_EQ(editor.WindowTitle(), "Configuration - Street 40 %");
        EXPECT_EQ(editor.OkText(), "Change");
        return Accept("Street 60 %", 60)(editor);
    });
    EXPECT_TRUE(page.Edit());
    EXPECT_THAT(RowTexts()[0], testing::StartsWith("1|Street 60 %|"));
    // The selection follows the edited record to row 0.
    EXPECT_EQ(page.Selected(), 0);
    EXPECT_THAT(Names(OnDisk()),
                ElementsAre("Street 60 %", "Park", "factory configuration FIX_100"));

    // The factory configuration opens view only and never reaches OK.
    page.Select(2);
    ports.ExpectConfigEditor([](ConfigEditorDialog& editor) {
        EXPECT_TRUE(editor.ViewOnly());
        return false;
    });
    EXPECT_FALSE(page.Edit());

    page.Select(1);
    // Remove asks first: No keeps the record and returns false, while Yes removes it and saves.
    ports.ExpectBoxId(app::ids::kRemoveConfigQuestion, MessageIcon::Question, MessageButton::No)
        .ExpectBoxId(app::ids::kRemoveConfigQuestion, MessageIcon::Question, MessageButton::Yes);
    EXPECT_FALSE(page.Remove());
    EXPECT_TRUE(page.Remove());
    EXPECT_THAT(Names(OnDisk()), ElementsAre("Street 60 %", "factory configuration FIX_100"));
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(ConfigurationsPageTest, EditOfARecordGoneMeanwhileIsACriticalError) {
    library.Append(Named("A"));
    library.Append(Named("B"));
    page.Refresh();
    ports
        .ExpectConfigEditor([this](ConfigEditorDialog&) {
            // The record is removed while the editor is open, so accepting finds it gone; the page
            // reports a critical error and leaves the library as it now is.
            library.Remove(0);
            return true;
        })
        .ExpectBox("Critical error, please restart application.", MessageIcon::Error);
    EXPECT_FALSE(page.Edit());
    EXPECT_THAT(Names(library), ElementsAre("B"));
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(ConfigurationsPageTest, ExportThenImportGivesAnEqualRecord) {
    library.Append(Named("Square", config::work_mode::kPir));
    library.At(0).pirDelayTime = 4500;
    library.At(0).scheduler.mode[7][0] = config::entry_mode::kOff;
    const CLuminaireConfig exported = library.At(0);
    page.Refresh();
    const auto path = dir.Path() / "square.cfg";

    ports.ExpectSaveFile(path).ExpectBox("Configuration saved successfully.",
                                         MessageIcon::Information);
    EXPECT_TRUE(page.SaveInFile());
    // The save picker is asked for a cfg file under the configuration filter.
    EXPECT_EQ(ports.FileRequests().back(),
              (ops::FileRequest{
                  "Save configuration in file...", {{"Configuration files", {"*.cfg"}}}, "cfg"}));

    // Same name: the import asks; No loads nothing.
    ports.ExpectOpenFile(path)
        .ExpectBox(
            "Configuration with name \"Square\" already exists.\nDo you want to overwrite it?",
            MessageIcon::Question, MessageButton::No)
        .ExpectBox("There were errors during loading configuration from file.", MessageIcon::Error);
    EXPECT_FALSE(page.LoadFromFile());
    EXPECT_EQ(library.Size(), 1u);

    // Renaming the old record removes the name clash, so the same file now loads without a
    // question and goes in front.
    library.At(0).name = "Square (old)";
    ports.ExpectOpenFile(path).ExpectBox("Configuration loaded successfully.",
                                         MessageIcon::Information);
    EXPECT_TRUE(page.LoadFromFile());
    EXPECT_EQ(ports.FileRequests().back().title, "Load configuration from file...");
    ASSERT_EQ(library.Size(), 2u);
    CLuminaireConfig imported = library.At(0);
    EXPECT_TRUE(imported.date.IsValid());  // dated at the import
    // Only the date differs after import, so copying it back lets the whole record be compared.
    imported.date = exported.date;
    EXPECT_EQ(imported, exported);
    EXPECT_THAT(RowTexts()[0], testing::StartsWith("1|Square|"));
    EXPECT_THAT(Names(OnDisk()), ElementsAre("Square", "Square (old)"));

    // A save into a missing directory fails with the error box; a cancelled picker (nullopt)
    // returns false with no box.
    ports.ExpectSaveFile(dir.Path() / "missing" / "x.cfg")
        .ExpectBox("There were errors during saving configuration.", MessageIcon::Error)
        .ExpectSaveFile(std::nullopt)
        .ExpectOpenFile(std::nullopt);
    EXPECT_FALSE(page.SaveInFile());
    EXPECT_FALSE(page.SaveInFile());
    EXPECT_FALSE(page.LoadFromFile());
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST(SendConfigurationDialogTest, ListsTheLibraryAndTheSelectedLuminaires) {
    config::ConfigLibrary library;
    library.Append(std::make_unique<CLuminaireConfig>(CLuminaireConfig::MakeFactory()));
    library.Append(Named("Street"));
    const std::vector<ops::SelectedLuminaire> lamps = {
        {4, "1", "Lamp 1", "LOGGED"}, {0, "3", "Lamp 3", "PASSWORD"}, {2, "4", "Lamp 4", "ERROR"}};
    // The dialog keeps the luminaires as given, including their order and status texts.
    ops::SendConfigurationDialog dialog(library, lamps);
    ops::ScriptedPorts ports{[](const std::string& p) { ADD_FAILURE() << p; }};

    EXPECT_EQ(dialog.Title(), "Send configuration to luminaires");
    EXPECT_EQ(dialog.Luminaires(), lamps);
    ASSERT_EQ(dialog.Configurations().size(), 2u);
    EXPECT_EQ(dialog.Configurations()[1].name, "Street");
    EXPECT_EQ(dialog.Selected(), 0);

    ports.ExpectConfigEditor([](ConfigEditorDialog& viewer) {
        EXPECT_TRUE(viewer.ViewOnly());
        EXPECT_EQ(viewer.WindowTitle(), "Configuration - factory configuration FIX_100");
        return false;
    });
    // View opens the selected configuration, here row 0, the factory one, as read-only.
    dialog.View(ports);
    ASSERT_TRUE(dialog.Ok(ports, nullptr));
    EXPECT_TRUE(dialog.Result().IsFactory());

    // -1 clears the selection, so Ok refuses with the select message.
    dialog.Select(-1);
    ports.ExpectBox(kSelect, MessageIcon::Error);
    EXPECT_FALSE(dialog.Ok(ports, nullptr));
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

}  // namespace
