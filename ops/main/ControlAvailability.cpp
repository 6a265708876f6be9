/*
 * Derives the enabled state of the luminaires tab's buttons and the main window's commands from
 * the selection count and its login and force flags; on any other tab it returns no buttons and
 * every command off.
 */
#include "ops/main/ControlAvailability.h"

namespace ops {

ControlAvailability ControlAvailability::Evaluate(const SelectionQuery& selection, MainTab tab) {
    ControlAvailability result;
    if (tab != MainTab::Luminaires) {
        return result;  // buttons untouched, every command off
    }
    const int n = selection.count;
    const bool any = n > 0;
    const bool one = n == 1;

    Buttons buttons;
    // A count of -1 disables select and deselect all; any other count, 0 included, enables them.
    // `rescan` keeps its default of true.
    buttons.selectAll = n != -1;
    buttons.deselectAll = n != -1;
    // Login needs a selection that is not already all logged in, and each force button needs at
    // least one luminaire it would change.
    buttons.login = any && !selection.allLoggedIn;
    buttons.status = one;
    buttons.setName = any;
    buttons.setDateTime = any;
    buttons.setup = any;
    buttons.sendConfiguration = any;
    buttons.blink = any;
    buttons.forceOn = any && selection.anyNotForced;
    buttons.forceOff = any && selection.anyForced;
    result.buttons = buttons;

    result.commands.firmwareUpgrade = one;
    result.commands.addressing = one;
    result.commands.driverInformation = one;
    result.commands.serviceFile = one;
    result.commands.pirSensor = one;
    // The light power command follows the PIR sensor command's rule.
    result.commands.lightPower = one;
    result.commands.changePassword = any;
    return result;
}

}  // namespace ops
