// The compatibility level of luminaires and selections, and the gates of
// the single-luminaire tools.

#include <functional>

#include "StreetFixture.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/CLuminaireConfig.h"
#include "ops/ServiceFileFlow.h"
#include "ops/configurations/ConfigurationSendFlow.h"
#include "ops/luminaires/ChangePasswordAction.h"
#include "ops/luminaires/Compatibility.h"
#include "ops/luminaires/LoginAction.h"
#include "ops/luminaires/LuminaireGate.h"
#include "ops/luminaires/SetDateTimeAction.h"
#include "ops/luminaires/SetNameAction.h"
#include "ops/luminaires/SingleLuminaireTool.h"
#include "ops/maintenance/AddressingDialog.h"
#include "ops/maintenance/DriverInformationDialog.h"
#include "ops/maintenance/FirmwareUpgradeFlow.h"

namespace {

using app::MessageIcon;
using ops::Compatibility;
using ops::Tool;

// Only kind "Z4EV" gets levels above 1: minor 7 gives 4, 6 gives 3, and both 5 and the newer 8
// give 2; "BOOT" is 1 whatever the minor, and any other or empty kind is 0.
TEST(CompatibilityLevel, ByFirmwareKindAndMinorVersion) {
    struct Case {
        const char* kind;
        uint8_t minor;
        int level;
    };
    const Case cases[] = {
        {"BOOT", 7, 1}, {"BOOT", 0, 1}, {"Z4EV", 7, 4}, {"Z4EV", 6, 3},
        {"Z4EV", 5, 2}, {"Z4EV", 8, 2}, {"Z4EX", 7, 0}, {"", 7, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Compatibility::Of(c.kind, c.minor), c.level) << c.kind << " " << int(c.minor);
    }
}

class Gates : public testing_ops::StreetTest {
protected:
    // Luminaires 1..5 at levels 4, 3, 2, 1 and 0.
    void SetUp() override {
        StreetTest::SetUp();
        // The third field is the minor version, giving levels 4, 3 and 2 by the table above;
        // "BOOT" gives 1 and "OTHR" 0.
        Add(1, {"Z4EV", 2, 7, 0, false});
        Add(2, {"Z4EV", 2, 6, 0, false});
        Add(3, {"Z4EV", 2, 5, 0, false});
        Add(4, {"BOOT", 1, 3, 0, false});
        Add(5, {"OTHR", 1, 0, 0, false});
        Scan();
    }
};

TEST_F(Gates, SelectionTakesItsLowestLevel) {
    // An empty selection reports the top level 4; otherwise the minimum wins, e.g. luminaires 2, 4
    // and 1 at levels 3, 1 and 4 give 1.
    EXPECT_EQ(Compatibility::OfSelection(*registry, {}), 4);
    EXPECT_EQ(Compatibility::OfSelection(*registry, Indices({1})), 4);
    EXPECT_EQ(Compatibility::OfSelection(*registry, Indices({1, 2})), 3);
    EXPECT_EQ(Compatibility::OfSelection(*registry, Indices({2, 4, 1})), 1);
    EXPECT_EQ(Compatibility::OfSelection(*registry, Indices({5, 1})), 0);
}

TEST_F(Gates, SingleLuminaireToolsRefuseOrWarnBelowTheirThresholds) {
    const std::string refuse = "Error - version incompatibility.";
    const std::string warn = "Warning - version incompatibility.\nSome values may be incorrect.";
    struct Case {
        Tool tool;
        int luminaire;           // its level is 5 - luminaire
        const std::string* box;  // nothing: passes silently
        bool enters;
    };
    // Thresholds read off the cases: firmware upgrade passes at 1 and refuses at 0; addressing
    // passes at 4 and refuses at 3; driver information warns at 3 and 2 and refuses at 1; service
    // file passes at 4, warns at 2 and refuses at 1; PIR sensor and light power pass even at 0.
    const std::vector<Case> cases = {
        {Tool::FirmwareUpgrade, 4, nullptr, true},   // level 1
        {Tool::FirmwareUpgrade, 5, &refuse, false},  // level 0
        {Tool::Addressing, 1, nullptr, true},         {Tool::Addressing, 2, &refuse, false},
        {Tool::DriverInformation, 2, &warn, true},    {Tool::DriverInformation, 3, &warn, true},
        {Tool::DriverInformation, 4, &refuse, false}, {Tool::ServiceFile, 1, nullptr, true},
        {Tool::ServiceFile, 3, &warn, true},          {Tool::ServiceFile, 4, &refuse, false},
        {Tool::PirSensor, 5, nullptr, true},          {Tool::LightPower, 5, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        SCOPED_TRACE(c.luminaire);
        if (c.box != nullptr) {
            // A warning lets the tool in and an error keeps it out, so the expected icon follows
            // enters.
            ports.ExpectBox(*c.box, c.enters ? MessageIcon::Warning : MessageIcon::Error);
        }
        const auto gate = ops::SingleLuminaireTool::GateOf(c.tool);
        EXPECT_EQ(ops::LuminaireGate::Pass(*registry, Index(c.luminaire), gate, ports.With(list)),
                  c.enters);
        // Checked per case so a missing or extra box is tied by the traces to that tool and
        // luminaire.
        EXPECT_TRUE(ports.Verify().empty());
    }
}

TEST_F(Gates, SingleLuminaireToolsWantExactlyOneRow) {
    // One box per call: the empty selection and the two-row selection are each refused.
    ports.ExpectBox("Select one luminaire.", MessageIcon::Error)
        .ExpectBox("Select one luminaire.", MessageIcon::Error);
    EXPECT_FALSE(ops::SingleLuminaireTool::Enter(Action({}), Tool::PirSensor));
    EXPECT_FALSE(ops::SingleLuminaireTool::Enter(Action(Indices({1, 2})), Tool::LightPower));
}

// Whoever calls a flow on a luminaire (the window after its selection gate,
// the command line, a campaign) meets the luminaire's gate in the flow's own
// step: nothing is sent to a luminaire its firmware does not allow.
TEST_F(Gates, EveryFlowRefusesALuminaireBelowItsGateWithoutSendingAnything) {
    const std::string refuse = "Error - version incompatibility.";
    using Call = std::function<void(lnk::LuminaireRegistry&, int, const ops::Ports&)>;
    struct Case {
        const char* flow;
        int luminaire;  // its level is 5 - luminaire
        Call call;
        // Non-zero for the actions that close their walk with a summary box after the refusal;
        // flows without one leave it 0.
        uint32_t summary = 0;  // the walk's closing box, if it has one
    };
    // A default configuration is enough: the gate refuses before its contents are sent.
    const config::CLuminaireConfig cfg;
    // Each flow is called on a luminaire whose level, 5 minus its number, is below that flow's
    // gate.
    const std::vector<Case> cases = {
        {"send configuration at level 2", 3,
         [&](auto& r, int i, const auto& p) {
             EXPECT_TRUE(ops::ConfigurationSendFlow::Write(
                 r, i, cfg, ops::ConfigurationSendFlow::kSendGate, p));
         }},
        {"set-up write in the bootloader", 4,
         [&](auto& r, int i, const auto& p) {
             EXPECT_TRUE(ops::ConfigurationSendFlow::Write(
                 r, i, cfg, ops::ConfigurationSendFlow::kSetupGate, p));
         }},
        {"restore in the bootloader", 4,
         [&](auto& r, int i, const auto& p) {
             EXPECT_TRUE(ops::ConfigurationSendFlow::Write(
                 r, i, cfg, ops::GateOf(ops::GatedAction::RestoreConfiguration), p));
         }},
        {"driver information in the bootloader", 4,
         [](auto& r, int i, const auto& p) {
             EXPECT_FALSE(ops::DriverInformationFlow::Run(r, i, p));
         }},
        {"addressing at level 3", 2,
         [](auto& r, int i, const auto& p) { EXPECT_FALSE(ops::AddressingFlow::Run(r, i, p)); }},
        {"service file serial in the bootloader", 4,
         [](auto& r, int i, const auto& p) {
             EXPECT_FALSE(ops::ServiceFileFlow::ReadSerial(r, i, p.list.Owner()));
         }},
        {"service file write in the bootloader", 4,
         [](auto& r, int i, const auto& p) {
             EXPECT_EQ(
                 ops::ServiceFileFlow::Write(r, i, "S1", "never.csv", p.progress, p.list.Owner()),
                 ops::ServiceFileWriter::kFailed);
         }},
        {"upgrade of an unknown firmware", 5,
         [](auto& r, int i, const auto& p) {
             EXPECT_EQ(ops::FirmwareUpgradeFlow::Run(r, i, p, ".").outcome,
                       ops::FirmwareUpgradeFlow::Outcome::NotStarted);
         }},
        {"login in the bootloader", 4,
         [](auto& r, int i, const auto& p) {
             ops::ActionContext a{r, {i}, p};
             // Login collects the refused luminaire in failed instead of stopping, so the summary
             // box follows the refusal.
             EXPECT_EQ(ops::LoginAction::Apply(a, "1234").failed, std::vector<int>{i});
         },
         app::ids::kLoginFailed},
        {"password in the bootloader", 4,
         [](auto& r, int i, const auto& p) {
             ops::ActionContext a{r, {i}, p};
             EXPECT_FALSE(ops::ChangePasswordAction::Apply(a, {"1234", "4321"}).Succeeded());
         },
         app::ids::kChangePasswordErrors},
        {"name at level 3", 2,
         [](auto& r, int i, const auto& p) {
             ops::ActionContext a{r, {i}, p};
             EXPECT_FALSE(ops::SetNameAction::Apply(a, ops::NameInput{"New", "Text"}).Succeeded());
         },
         app::ids::kSetNameErrors},
        {"clock at level 2", 3,
         [](auto& r, int i, const auto& p) {
             ops::ActionContext a{r, {i}, p};
             const auto now = platform::DateTime::FromFields({2026, 12, 13, 6, 0, 0});
             EXPECT_FALSE(ops::SetDateTimeAction::Apply(a, {now, false}).Succeeded());
         },
         app::ids::kSetDateErrors},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flow);
        // Cleared so only this flow's requests are counted; an empty list afterwards shows the
        // refusal came before any send.
        Emu(c.luminaire).ClearRequests();
        ports.ExpectBox(refuse, MessageIcon::Error);
        if (c.summary != 0) {
            // Loaded by id, so the expected summary is the string table's own text.
            ports.ExpectBox(app::StringTable::Load(c.summary), MessageIcon::Error);
        }
        c.call(*registry, Index(c.luminaire), ports.With(list));
        EXPECT_TRUE(Emu(c.luminaire).Requests().empty());
        EXPECT_TRUE(ports.Verify().empty());
    }
}

// A walk the selection's gate has let through warns no second time; the
// same walk called without it (the command line) warns for its luminaire.
TEST_F(Gates, WalkWarnsOnceWhetherOrNotTheSelectionWasGated) {
    const std::string warn = "Warning - version incompatibility.\nSome values may be incorrect.";
    ports.ExpectBox(warn, MessageIcon::Warning);
    auto gated = Action(Indices({2}));
    // The selection gate shows the warning; PassGateFor on the same action then passes without a
    // second box.
    ASSERT_TRUE(gated.PassGate(ops::GateOf(ops::GatedAction::DriverInformation)));
    EXPECT_TRUE(gated.PassGateFor(Index(2), ops::GateOf(ops::GatedAction::DriverInformation)));
    EXPECT_TRUE(ports.Verify().empty());

    ports.ExpectBox(warn, MessageIcon::Warning);
    // A fresh action that never passed the selection gate warns from PassGateFor itself.
    const auto direct = Action(Indices({2}));
    EXPECT_TRUE(direct.PassGateFor(Index(2), ops::GateOf(ops::GatedAction::DriverInformation)));
    EXPECT_TRUE(ports.Verify().empty());
}

}  // namespace
