/*
 * Tests the logic behind the luminaire configuration editor without a window. Each test gets a
 * fresh working directory, an empty library and ScriptedPorts that fail the test on any message
 * box or dialog the case did not script. Constructing the editor fits the given configuration to
 * the luminaire's sensors and version. Layout and text queries then describe what the dialog
 * shows. EditPir, the Move and Set calls and SelectWorkMode change Result() in place. Ok,
 * CollectSettings and SavePreset finish an edit, asking the user through the ports. Cases that
 * script prompts end by checking that Verify reports nothing left over.
 */
#include "ops/config_editor/ConfigEditorDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/StringIds.h"
#include "config/ConfigStore.h"
#include "config/LibraryFile.h"
#include "config/Scheduler.h"
#include "ops/ports/ScriptedPorts.h"
#include "tests/config/TempDirectory.h"

namespace {

using app::MessageButton;
using app::MessageIcon;
using config::CLuminaireConfig;
using ops::ConfigEditorDialog;
using ops::EditorOptions;
using ops::GroupState;
using ops::PirButton;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace wm = config::work_mode;
namespace em = config::entry_mode;

// Exact text of the error box Ok shows for an empty name.
const char* const kNameEmpty = "Configuration name can't be empty, please enter name.";

// An editor over a library in a fresh working directory, with ports that
// fail the test on any box or dialog the case did not script.
class ConfigEditorTest : public ::testing::Test {
protected:
    // Renders each work-mode choice as "code text", for example "0 FIX", in the order the editor
    // offers them.
    std::vector<std::string> Codes(const ConfigEditorDialog& editor) {
        std::vector<std::string> texts;
        for (const auto& c : editor.WorkModeChoices()) {
            texts.push_back(std::to_string(c.code) + " " + c.text);
        }
        return texts;
    }

    // Changes into a fresh directory, so a saved library file lands in a place the test can read
    // back by its bare file name.
    config::test::TempDirectory dir;
    config::ConfigLibrary library;
    // The callback gets a description of the unscripted prompt and records a non-fatal failure, so
    // the test goes on and reports every stray prompt.
    ops::ScriptedPorts ports{[](const std::string& p) { ADD_FAILURE() << p; }};
};

TEST_F(ConfigEditorTest, OpeningDropsWhatTheLuminaireCannotRun) {
    // With neither sensor, a DLS+PIR mode can't run. The editor opens in FIX and offers only FIX
    // and Scheduler. The PIR and DLS values it can't use are reset to 1000, 1200 and 200.
    CLuminaireConfig cfg;
    cfg.workMode = wm::kDlsPir;
    cfg.pirOnLevel = 700;
    cfg.pirDelayTime = 300;
    cfg.dlsFollowerLevel = 90;
    // Scheduler arrays are indexed by day and then by entry. A PIR entry becomes FIX at level 100.
    cfg.scheduler.mode[1][0] = em::kPir;  // Monday starts with PIR
    cfg.scheduler.hour[2][1] = 6;
    cfg.scheduler.mode[2][1] = 2;  // an old DLS entry
    // An entry 0 that does not start at hour 0 is moved to 00:00 with level 50.
    cfg.scheduler.hour[3][0] = 5;  // a damaged row: entry 0 not at 00:00

    ConfigEditorDialog editor(cfg, library, {.dlsEnabled = false, .pirEnabled = false});
    const CLuminaireConfig& w = editor.Result();
    EXPECT_EQ(editor.SelectedWorkMode(), wm::kFix);
    EXPECT_THAT(Codes(editor), ElementsAre("0 FIX", "3 Scheduler"));
    EXPECT_EQ(w.pirOnLevel, 1000);
    EXPECT_EQ(w.pirDelayTime, 1200);
    EXPECT_EQ(w.dlsFollowerLevel, 200);
    EXPECT_EQ(w.scheduler.mode[1][0], em::kFix);
    EXPECT_EQ(w.scheduler.level[1][0], 100);
    // Mode 2 becomes DLS although the luminaire has no DLS: the upload refuses it.
    EXPECT_EQ(w.scheduler.mode[2][1], em::kDls);
    EXPECT_FALSE(w.IsCompatible(false, false));
    EXPECT_EQ(w.scheduler.hour[3][0], 0);
    EXPECT_EQ(w.scheduler.level[3][0], 50);
}

TEST_F(ConfigEditorTest, OldWorkModeCodesOpenAsTodaysAndChoicesFollowTheSensors) {
    struct Case {
        uint8_t stored;
        bool dls, pir;
        uint8_t selected;
        std::vector<std::string> choices;
    };
    // Stored codes 2 and 4 open as DLS and Scheduler, and the unknown 9 opens as FIX. A mode whose
    // sensor is absent falls back to FIX. Each choice list drops the modes a missing sensor needs,
    // and DLS+PIR needs both sensors.
    const Case cases[] = {
        {2,
         true,
         true,
         wm::kDls,
         {"0 FIX", "1 PIR only", "5 DLS only", "6 DLS+PIR", "3 Scheduler"}},
        {4,
         true,
         true,
         wm::kScheduler,
         {"0 FIX", "1 PIR only", "5 DLS only", "6 DLS+PIR", "3 Scheduler"}},
        {wm::kPir, true, false, wm::kFix, {"0 FIX", "5 DLS only", "3 Scheduler"}},
        {wm::kDls, false, true, wm::kFix, {"0 FIX", "1 PIR only", "3 Scheduler"}},
        {9,
         true,
         true,
         wm::kFix,
         {"0 FIX", "1 PIR only", "5 DLS only", "6 DLS+PIR", "3 Scheduler"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.stored));
        CLuminaireConfig cfg;
        cfg.workMode = c.stored;
        ConfigEditorDialog editor(cfg, library, {.dlsEnabled = c.dls, .pirEnabled = c.pir});
        EXPECT_EQ(editor.SelectedWorkMode(), c.selected);
        EXPECT_EQ(Codes(editor), c.choices);
    }
}

TEST_F(ConfigEditorTest, WorkModeLayoutTable) {
    const GroupState on{true, true};
    const GroupState off{false, false};
    struct Case {
        uint8_t mode;
        bool dls, pir;
        GroupState pir_, dls_, dlsPir, fix, scheduler;
    };
    // "on" sets both GroupState flags. DLS+PIR shows the PIR and DLS+PIR groups but not plain DLS.
    // Scheduler adds each sensor's group only when that sensor exists, and DLS+PIR with no PIR
    // sensor shows no group.
    const Case cases[] = {
        {wm::kFix, true, true, off, off, off, on, off},
        {wm::kPir, true, true, on, off, off, off, off},
        {wm::kDls, true, true, off, on, off, off, off},
        {wm::kDlsPir, true, true, on, off, on, off, off},
        {wm::kScheduler, true, true, on, on, off, off, on},
        {wm::kScheduler, false, true, on, off, off, off, on},
        {wm::kScheduler, true, false, off, on, off, off, on},
        {wm::kScheduler, false, false, off, off, off, off, on},
        {wm::kDlsPir, true, false, off, off, off, off, off},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " dls " << c.dls << " pir " << c.pir);
        const auto layout = ConfigEditorDialog::LayoutFor(c.mode, c.dls, c.pir);
        EXPECT_EQ(layout.pir, c.pir_);
        EXPECT_EQ(layout.dls, c.dls_);
        EXPECT_EQ(layout.dlsPir, c.dlsPir);
        EXPECT_EQ(layout.fix, c.fix);
        EXPECT_EQ(layout.scheduler, c.scheduler);
        // Only Scheduler mode switches the two sensor group titles to their scheduler variants.
        const bool sched = c.mode == wm::kScheduler;
        EXPECT_EQ(layout.pirTitleId,
                  sched ? app::ids::kGroupPirSettingsScheduler : app::ids::kGroupPirSettings);
        EXPECT_EQ(layout.dlsTitleId,
                  sched ? app::ids::kGroupDlsSettingsScheduler : app::ids::kGroupDlsSettings);
    }
}

TEST_F(ConfigEditorTest, TextsOfTheThreeUses) {
    CLuminaireConfig named;
    named.name = "Street";
    struct Case {
        const char* use;
        CLuminaireConfig cfg;
        EditorOptions options;
        const char* title;
        const char* ok;
        const char* group;
        const char* field;
        bool viewOnly;
        const char* label;
    };
    // Add, edit, view, factory and setup. The factory configuration opens view-only without the
    // option being set. Setup starts with an empty title field even for a named configuration, and
    // shows previews only in setup mode.
    const Case cases[] = {
        {"add",
         CLuminaireConfig(),
         {},
         "New configuration",
         "Add",
         " Configuration title: ",
         "",
         false,
         "Select work mode: "},
        {"edit",
         named,
         {.previousName = "Street"},
         "Configuration - Street",
         "Change",
         " Configuration title: ",
         "Street",
         false,
         "Select work mode: "},
        {"view",
         named,
         {.viewOnly = true, .previousName = "Street"},
         "Configuration - Street",
         "Change",
         " Configuration title: ",
         "Street",
         true,
         "Work mode: "},
        {"factory",
         CLuminaireConfig::MakeFactory(),
         {.previousName = "factory configuration FIX_100"},
         "Configuration - factory configuration FIX_100",
         "Change",
         " Configuration title: ",
         "factory configuration FIX_100",
         true,
         "Work mode: "},
        {"setup",
         named,
         {.setupMode = true},
         "Setup luminaire",
         "Upload",
         " Store preset configuration: ",
         "",
         false,
         "Select work mode: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.use);
        ConfigEditorDialog editor(c.cfg, library, c.options);
        EXPECT_EQ(editor.WindowTitle(), c.title);
        EXPECT_EQ(editor.OkText(), c.ok);
        EXPECT_EQ(editor.TitleGroupText(), c.group);
        EXPECT_EQ(editor.InitialTitleText(), c.field);
        EXPECT_EQ(editor.ViewOnly(), c.viewOnly);
        EXPECT_EQ(editor.WorkModeLabel(), c.label);
        EXPECT_EQ(editor.ShowsPreviews(), c.options.setupMode);
    }
}

TEST_F(ConfigEditorTest, ViewOnlyDisablesEveryGroupAndRefusesOk) {
    CLuminaireConfig cfg;
    cfg.workMode = wm::kScheduler;
    // The scheduler group stays visible but disabled. EditPir and Ok return false without any
    // prompt, which an empty Verify confirms.
    ConfigEditorDialog editor(cfg, library, {.viewOnly = true});
    const auto layout = editor.Layout();
    EXPECT_EQ(layout.scheduler, (GroupState{true, false}));
    EXPECT_FALSE(layout.pir.enabled);
    EXPECT_FALSE(editor.SchedulerEditable());
    EXPECT_FALSE(editor.EditPir(PirButton::Delay, ports));
    EXPECT_FALSE(editor.Ok("anything", ports));
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(ConfigEditorTest, ButtonTextsAndValueDialogs) {
    CLuminaireConfig cfg;
    // Levels are in tenths of a percent (800 is "80 %") and times in tenths of a second. 35 shows
    // "0:03" because the button drops part seconds, and 7250 is 725 s, shown as "12:05".
    cfg.pirOnLevel = 800;
    cfg.pirDimLevel = 200;
    cfg.pirFadeInTime = 35;   // 3.5 s
    cfg.pirDelayTime = 7250;  // 12 min 5 s
    cfg.pirFadeOutTime = 0;
    ConfigEditorDialog editor(cfg, library, {});
    EXPECT_EQ(editor.PirButtonText(PirButton::OnLevel), "80 %");
    EXPECT_EQ(editor.PirButtonText(PirButton::DimLevel), "20 %");
    EXPECT_EQ(editor.PirButtonText(PirButton::FadeIn), "0:03");
    EXPECT_EQ(editor.PirButtonText(PirButton::Delay), "12:05");
    EXPECT_EQ(editor.PirButtonText(PirButton::FadeOut), "0:00");

    // The dim level may not go above the on level; the delay lands on its step.
    ports
        .ExpectSlider([](ops::SliderDialog& d) {
            EXPECT_EQ(d.ButtonSetup().caption, "Min light level");
            EXPECT_EQ(d.Value(), 20);
            EXPECT_EQ(d.ButtonSetup().upperBound, 80);
            // Returning false cancels the slider, so EditPir reports no change.
            return false;
        })
        .ExpectSlider([](ops::SliderDialog& d) {
            EXPECT_EQ(d.ButtonSetup().caption, "Dim down delay time");
            EXPECT_EQ(d.Value(), 720);  // 725 s sits on the 15 s step
            // 1234 s lands on the 15 s step at 1230 s, which is 20 min 30 s, stored as 12300
            // tenths.
            d.Move(1234);
            EXPECT_EQ(d.ValueText(), "20 min : 30 sec");
            return true;
        });
    EXPECT_FALSE(editor.EditPir(PirButton::DimLevel, ports));
    EXPECT_TRUE(editor.EditPir(PirButton::Delay, ports));
    EXPECT_EQ(editor.Result().pirDelayTime, 12300);
    EXPECT_EQ(editor.PirButtonText(PirButton::Delay), "20:30");

    CLuminaireConfig offAllowed;
    offAllowed.pirOffAllowed = 1;
    ConfigEditorDialog off(offAllowed, library, {});
    // While off is allowed, the dim level button shows 0 % whatever level is stored.
    EXPECT_EQ(off.PirButtonText(PirButton::DimLevel), "0 %");
    off.SetPirValue(PirButton::DimLevel, 25);  // a chosen dim level ends "off allowed"
    EXPECT_EQ(off.Result().pirOffAllowed, 0);
    EXPECT_EQ(off.PirButtonText(PirButton::DimLevel), "25 %");
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(ConfigEditorTest, SlidersStoreAtOnceWithinTheVersionsRange) {
    // Version 3 limits the DLS sliders. A move out of range is clamped, so 500 stores 140. The fix
    // slider's percent is stored in tenths, so 35 becomes 350.
    ConfigEditorDialog v3(CLuminaireConfig(), library, {.versionMajor = 3});
    EXPECT_EQ(v3.DlsFollowerRange(), (ops::ValueRange{40, 300}));
    EXPECT_EQ(v3.DlsOnThresholdRange(), (ops::ValueRange{40, 140}));
    v3.MoveDlsOnThreshold(500);
    v3.MoveDlsFollower(250);
    v3.MoveFix(35);
    EXPECT_EQ(v3.Result().dlsOnThreshold, 140);
    EXPECT_EQ(v3.Result().dlsFollowerLevel, 250);
    EXPECT_EQ(v3.Result().fixLevel, 350);
    EXPECT_EQ(v3.DlsOnThresholdText(), "140 lx");
    EXPECT_EQ(v3.FixText(), "35 %");
}

TEST_F(ConfigEditorTest, CollectSettingsFixesTheValuesWithoutControls) {
    // For each major version, CollectSettings in DLS mode overwrites the DLS values the dialog has
    // no controls for with fixed values. The dim threshold depends on the version, 345 for 3 and
    // 520 for 4, and an invalid date is replaced with a valid one.
    for (const uint8_t major : {uint8_t{3}, uint8_t{4}}) {
        SCOPED_TRACE(int(major));
        CLuminaireConfig cfg;
        cfg.dlsOnLevel = 10;
        cfg.dlsDimLevel = 20;
        cfg.dlsOffAllowed = 0;
        cfg.dlsFadeTime = 1;
        cfg.dlsDelayTime = 2;
        cfg.dlsOnThreshold = 120;
        cfg.date = platform::DateTime::MakeInvalid();
        ConfigEditorDialog editor(cfg, library, {.versionMajor = major});
        editor.SelectWorkMode(wm::kDls);
        ASSERT_TRUE(editor.CollectSettings(false, "", ports));
        const auto& r = editor.Result();
        EXPECT_EQ(r.workMode, wm::kDls);
        EXPECT_EQ(r.dlsOnLevel, 1000);
        EXPECT_EQ(r.dlsDimLevel, 300);
        EXPECT_EQ(r.dlsOffAllowed, 1);
        EXPECT_EQ(r.dlsFadeTime, 300);
        EXPECT_EQ(r.dlsDelayTime, 300);
        EXPECT_EQ(r.dlsDimThreshold, major == 3 ? 345 : 520);
        EXPECT_TRUE(r.date.IsValid());
    }
}

// A version-3 luminaire refuses an on threshold above 140 lx: what the
// sliders show is what gets uploaded, not a value they can't reach.
TEST_F(ConfigEditorTest, CollectSettingsTakesTheDlsSlidersPositions) {
    // Version 3 clamps the read values to its slider ranges: on threshold 200 becomes 140 and
    // follower 350 becomes 300. Version 4 keeps 200 and 350 but lifts 20 to 40 and lowers 450 to
    // 400.
    struct Case {
        uint8_t major;
        uint16_t onThreshold, follower;
        uint16_t collectedOn, collectedFollower;
    };
    for (const Case& c :
         {Case{3, 200, 350, 140, 300}, Case{4, 200, 350, 200, 350}, Case{4, 20, 450, 40, 400}}) {
        SCOPED_TRACE(int(c.major));
        CLuminaireConfig read;
        read.dlsOnThreshold = c.onThreshold;
        read.dlsFollowerLevel = c.follower;
        ConfigEditorDialog editor(read, library, {.setupMode = true, .versionMajor = c.major});
        ASSERT_TRUE(editor.CollectSettings(false, "", ports));
        EXPECT_EQ(editor.Result().dlsOnThreshold, c.collectedOn);
        EXPECT_EQ(editor.Result().dlsFollowerLevel, c.collectedFollower);
    }
}

TEST_F(ConfigEditorTest, LibraryOkAppliesTheNameRule) {
    library.Append(std::make_unique<CLuminaireConfig>(CLuminaireConfig::MakeFactory()));
    ConfigEditorDialog editor(CLuminaireConfig(), library, {});
    // The prompts come in order: the empty name is refused, then the factory name asks to
    // overwrite. The Yes answer is then met by the read-only error, so the factory entry can't be
    // replaced.
    ports.ExpectBox(kNameEmpty, MessageIcon::Error)
        .ExpectBox(
            "Configuration with name \"factory configuration FIX_100\" already exists.\n"
            "Do you want to overwrite it?",
            MessageIcon::Question, MessageButton::Yes)
        .ExpectBoxId(app::ids::kDefaultConfigReadOnly, MessageIcon::Error);
    EXPECT_FALSE(editor.Ok("", ports));
    EXPECT_FALSE(editor.Ok("factory configuration FIX_100", ports));
    EXPECT_TRUE(editor.Ok("Street 40 %", ports));
    EXPECT_EQ(editor.Result().name, "Street 40 %");
    // The library still holds only the factory entry, so this Ok adds nothing to it.
    EXPECT_EQ(library.Size(), 1u);
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(ConfigEditorTest, SetupOkNeedsLevelThreeAndKeepsTheName) {
    CLuminaireConfig read;
    read.name = "";
    // In setup mode, a compatibility level of 2 is refused with the version box. At level 3 Ok
    // succeeds, and the name passed in is ignored in favor of the read configuration's own name.
    ConfigEditorDialog low(read, library, {.setupMode = true, .compatibilityLevel = 2});
    ports.ExpectBox("Error - version incompatibility.", MessageIcon::Error);
    EXPECT_FALSE(low.Ok("ignored", ports));
    ConfigEditorDialog ok(read, library, {.setupMode = true, .compatibilityLevel = 3});
    EXPECT_TRUE(ok.Ok("ignored", ports));
    EXPECT_EQ(ok.Result().name, "");
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(ConfigEditorTest, PresetKeepsAFullRangeThresholdWhileTheUploadCarries345) {
    CLuminaireConfig read;
    read.dlsOnThreshold = 100;
    // The preset saved to the library keeps dlsDimThreshold 500, while Ok's result for this
    // version-3 upload carries 345. The saved file is then decoded from disk and must equal the
    // entry in memory.
    ConfigEditorDialog editor(read, library, {.setupMode = true, .versionMajor = 3});
    ports.ExpectBox("Configuration saved successfully.", MessageIcon::Information);
    EXPECT_TRUE(editor.SavePreset("North side", ports));
    ASSERT_EQ(library.Size(), 1u);
    EXPECT_EQ(library.At(0).name, "North side");
    EXPECT_EQ(library.At(0).dlsDimThreshold, 500);
    EXPECT_TRUE(editor.Ok("North side", ports));
    EXPECT_EQ(editor.Result().dlsDimThreshold, 345);

    config::ConfigLibrary onDisk;
    ASSERT_TRUE(config::LibraryFile::Decode(
        config::test::ReadBytes(std::string(config::kLibraryFileName)), onDisk));
    ASSERT_EQ(onDisk.Size(), 1u);
    EXPECT_EQ(onDisk.At(0), library.At(0));
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(ConfigEditorTest, PresetThatCannotBeSavedSaysSoOnly) {
    // A directory at the library file's path makes the write fail. Only the error box is shown,
    // with no success box, and the preset stays in the library in memory.
    std::filesystem::create_directory(config::kLibraryFileName);  // the save can't replace it
    ConfigEditorDialog editor(CLuminaireConfig(), library, {.setupMode = true});
    ports.ExpectBox("Error during writing luminaires configurations.", MessageIcon::Error);
    EXPECT_FALSE(editor.SavePreset("North side", ports));
    EXPECT_EQ(library.Size(), 1u);
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

}  // namespace
