// The PIR sensor and light power tools with their dialogs' halves.

#include "config/CLuminaireConfig.h"
#include "config/ConfigTransfer.h"
#include "ops/dialogs/PirSensorDialog.h"
#include "ops/luminaires/LightPowerTool.h"
#include "ops/luminaires/PirSensorTool.h"
#include "sim/ConfigFirmware.h"
#include "tests/ops/luminaires/StreetFixture.h"

namespace {

using app::MessageIcon;
using testing_ops::CommunicationErrorText;
using testing_ops::NotLoggedInText;

class SensorTools : public testing_ops::StreetTest {
protected:
    void SetUp() override {
        StreetTest::SetUp();
        Street(1);
    }
};

TEST_F(SensorTools, PirSensorDialogShowsTheStoredMaximumAndResetsIt) {
    // 812 is kept by the emulated firmware as the stored maximum the dialog shows when it opens.
    Firmware(1).TriggerPir(812);
    // The callback plays the user's part while the tool's dialog is showing.
    ports.ExpectPirSensor([this](ops::PirSensorDialog& dialog) {
        EXPECT_EQ(dialog.ValueText(), "812");
        // No status has come in since the dialog opened, so Tick has nothing new to show.
        EXPECT_FALSE(dialog.Tick());
        dialog.Reset();
        EXPECT_EQ(dialog.ValueText(), "0");
        // A poll's status answer moves the text on the next tick.
        Firmware(1).TriggerPir(90);
        // kSilent reads without an error box; the dialog is not handed this answer but finds the
        // new value on its next Tick.
        ASSERT_TRUE(registry->ReadStatus(Index(1), lnk::kSilent).Answered());
        EXPECT_TRUE(dialog.Tick());
        EXPECT_EQ(dialog.ValueText(), "90");
    });
    auto action = Action(Indices({1}));
    EXPECT_TRUE(ops::PirSensorTool::Run(action));
    EXPECT_EQ(Firmware(1).PirResets(), 1);
    EXPECT_EQ(Sent(1, 's'), 1u);  // the access check came first
    // The row is refreshed once the tool finishes.
    EXPECT_EQ(list.refreshed, Indices({1}));
}

TEST_F(SensorTools, PirSensorNeedsALogin) {
    Emu(1).SetLoginLevel(0);
    ports.ExpectBox(NotLoggedInText("Lamp 1"), MessageIcon::Error);
    auto action = Action(Indices({1}));
    EXPECT_FALSE(ops::PirSensorTool::Run(action));
    // Even a refused run refreshes the luminaire's row.
    EXPECT_EQ(list.refreshed, Indices({1}));

    // The reset is refused the same way while the dialog is open.
    ops::PirSensorDialog dialog(*registry, Index(1), ports.With(list));
    ports.ExpectBox(NotLoggedInText("Lamp 1"), MessageIcon::Error);
    dialog.Reset();
    EXPECT_EQ(Firmware(1).PirResets(), 0);
}

class LightPower : public testing_ops::StreetTest {
protected:
    void SetUp() override {
        StreetTest::SetUp();
        Add(1);
        // The config firmware answers parameter reads and writes; it is installed before Scan, and
        // the member keeps the shared pointer for the test's lifetime.
        config = sim::InstallConfigFirmware(Emu(1));
        Scan();
    }
    // Reads the parameters back from the luminaire, so a write is checked where it landed rather
    // than in the tool.
    uint8_t StoredPower() {
        config::CLuminaireConfig read;
        EXPECT_TRUE(config::ReadParameters(*registry, Index(1), read).Answered());
        return read.maxLightPower;
    }
    std::shared_ptr<sim::ConfigFirmware> config;
};

TEST_F(LightPower, ReadsShowsAndWritesTheMaximalPower) {
    ports.ExpectLightPower(uint8_t{60});
    auto action = Action(Indices({1}));
    EXPECT_EQ(ops::LightPowerTool::Run(action), ops::LightPowerTool::Outcome::Written);
    // The dialog is offered the power read from the luminaire, 100 before any write.
    EXPECT_EQ(ports.Log(), std::vector<std::string>{"AskLightPower(100)"});
    EXPECT_EQ(StoredPower(), 60);

    ports.ExpectLightPower(std::nullopt);
    auto again = Action(Indices({1}));
    EXPECT_EQ(ops::LightPowerTool::Run(again), ops::LightPowerTool::Outcome::Cancelled);
    // The second run reads back the 60 written by the first.
    EXPECT_EQ(ports.Log().back(), "AskLightPower(60)");
    // A cancelled dialog sends no 'Q', so the count stays at the first run's one write.
    EXPECT_EQ(Sent(1, 'Q'), 1u);
    // One refresh per run, whatever the outcome.
    EXPECT_EQ(list.refreshed, Indices({1, 1}));
}

TEST_F(LightPower, EveryWayItCanFailIsSaid) {
    struct Case {
        const char* name;
        std::function<void(LightPower&)> arrange;
        // True when the failure comes after the dialog, so the case must script the dialog's
        // answer.
        bool asks;
        std::string box;
    };
    const std::vector<Case> cases = {
        {"q refused for the login",
         [](LightPower& t) { t.Answer(1, 'q', lnk::kFlagNotLoggedIn, {}); }, false,
         NotLoggedInText("Lamp 1")},
        {"Q refused for the login",
         [](LightPower& t) { t.Answer(1, 'Q', lnk::kFlagNotLoggedIn, {}); }, true,
         NotLoggedInText("Lamp 1")},
        {"not logged in at all", [](LightPower& t) { t.Emu(1).SetLoginLevel(0); }, false,
         NotLoggedInText("Lamp 1")},
        {"no answer to q", [](LightPower& t) { t.Emu(1).SetSilent('q', true); }, false,
         CommunicationErrorText("Lamp 1")},
        {"no answer to Q", [](LightPower& t) { t.Emu(1).SetSilent('Q', true); }, true,
         CommunicationErrorText("Lamp 1")},
        {"Q with a code",
         [](LightPower& t) {
             // The code bytes are read low byte first: 0x2D + 0x01 × 256 = 301, the number the box
             // shows.
             t.Answer(1, 'Q', 0, {0, 0x2D, 0x01});
         },  // 301
         true, "Configuration error\nCode: 301\nLuminaire: Lamp 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly built luminaire and config firmware, so one case's
        // silence or refusal cannot leak into the next.
        TearDown();
        SetUp();
        c.arrange(*this);
        if (c.asks) {
            ports.ExpectLightPower(uint8_t{40});
        }
        ports.ExpectBox(c.box, MessageIcon::Error);
        auto action = Action(Indices({1}));
        EXPECT_EQ(ops::LightPowerTool::Run(action), ops::LightPowerTool::Outcome::Failed);
        EXPECT_EQ(list.refreshed, Indices({1}));
        // Empty means every expected dialog and box was used and nothing unexpected appeared.
        EXPECT_TRUE(ports.Verify().empty());
    }
}

}  // namespace
