/*
 * Checks ControlAvailability::Evaluate, which turns a SelectionQuery and the active MainTab into
 * enabled flags for the main window's buttons and commands. On the Luminaires tab a table of
 * selection states is compared flag by flag. On the Configurations tab the buttons are left out
 * and every command is off.
 */
#include "ops/main/ControlAvailability.h"

#include <gtest/gtest.h>

namespace {

using ops::ControlAvailability;
using ops::MainTab;
using ops::SelectionQuery;
using Buttons = ControlAvailability::Buttons;
using Commands = ControlAvailability::Commands;

TEST(ControlAvailability, LuminairesTabFollowsTheSelection) {
    struct Case {
        const char* name;
        SelectionQuery query;
        Buttons buttons;
        Commands commands;
    };
    // Buttons: selectAll, deselectAll, rescan, login, status, setName, setDateTime, setup,
    // send, blink, forceOn, forceOff. Commands: upgrade, addressing, driverInformation,
    // changePassword, pirSensor, lightPower, serviceFile.
    const Case cases[] = {
        {"empty list",
         {-1, false, false, true},
         {false, false, true, false, false, false, false, false, false, false, false, false},
         {}},
        {"nothing selected",
         {0, false, false, true},
         {true, true, true, false, false, false, false, false, false, false, false, false},
         {}},
        {"one, not logged in",
         {1, false, true, false},
         {true, true, true, true, true, true, true, true, true, true, true, false},
         {true, true, true, true, true, true, true}},
        {"one, logged in and forced",
         {1, true, false, true},
         {true, true, true, false, true, true, true, true, true, true, false, true},
         {true, true, true, true, true, true, true}},
        {"two, one forced",
         {2, true, true, true},
         {true, true, true, false, false, true, true, true, true, true, true, true},
         {false, false, false, true, false, false, false}},
    };
    // Each row runs under SCOPED_TRACE so a failing flag names its case. The query's first field
    // goes from -1 for an empty list to the number selected. With two selected, changePassword is
    // the only command still enabled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ControlAvailability::Evaluate(c.query, MainTab::Luminaires);
        ASSERT_TRUE(result.buttons);
        EXPECT_EQ(*result.buttons, c.buttons);
        EXPECT_EQ(result.commands, c.commands);
    }
}

TEST(ControlAvailability, ConfigurationsTabLeavesButtonsAndDisablesEveryCommand) {
    const auto result =
        ControlAvailability::Evaluate({1, false, true, true}, MainTab::Configurations);
    // An empty buttons result means Evaluate leaves the buttons as they are, while Commands{} has
    // every command off.
    EXPECT_FALSE(result.buttons);
    EXPECT_EQ(result.commands, Commands{});
}

}  // namespace
