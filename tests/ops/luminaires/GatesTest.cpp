// The compatibility level of luminaires and selections, and the gates of
// the single-luminaire tools.

#include "StreetFixture.h"
#include "ops/luminaires/Compatibility.h"
#include "ops/luminaires/SingleLuminaireTool.h"

namespace {

using app::MessageIcon;
using ops::Compatibility;
using ops::Tool;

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
        Add(1, {"Z4EV", 2, 7, 0, false});
        Add(2, {"Z4EV", 2, 6, 0, false});
        Add(3, {"Z4EV", 2, 5, 0, false});
        Add(4, {"BOOT", 1, 3, 0, false});
        Add(5, {"OTHR", 1, 0, 0, false});
        Scan();
    }
};

TEST_F(Gates, SelectionTakesItsLowestLevel) {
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
            ports.ExpectBox(*c.box, c.enters ? MessageIcon::Warning : MessageIcon::Error);
        }
        const auto action = Action(Indices({c.luminaire}));
        const auto index = ops::SingleLuminaireTool::Enter(action, c.tool);
        EXPECT_EQ(index.has_value(), c.enters);
        if (index) {
            EXPECT_EQ(*index, Index(c.luminaire));
        }
        EXPECT_TRUE(ports.Verify().empty());
    }
}

TEST_F(Gates, SingleLuminaireToolsWantExactlyOneRow) {
    ports.ExpectBox("Select one luminaire.", MessageIcon::Error)
        .ExpectBox("Select one luminaire.", MessageIcon::Error);
    EXPECT_FALSE(ops::SingleLuminaireTool::Enter(Action({}), Tool::PirSensor));
    EXPECT_FALSE(ops::SingleLuminaireTool::Enter(Action(Indices({1, 2})), Tool::LightPower));
}

}  // namespace
