#pragma once

#include <optional>

#include "ops/luminaires/SelectionQuery.h"

namespace ops {

enum class MainTab : int { Luminaires = 0, Configurations = 1 };

// Which of the luminaires tab's buttons and the main window's commands are
// enabled, from the list's selection query and the current tab.
//
//   auto a = ControlAvailability::Evaluate(list.Query(), MainTab::Luminaires);
//   if (a.buttons) loginButton->setEnabled(a.buttons->login);
struct ControlAvailability {
    // The luminaires tab's buttons; nothing on the configurations tab,
    // where they keep the state they had.
    struct Buttons {
        bool selectAll = false;
        bool deselectAll = false;
        bool rescan = true;
        bool login = false;
        bool status = false;
        bool setName = false;
        bool setDateTime = false;
        bool setup = false;
        bool sendConfiguration = false;
        bool blink = false;
        bool forceOn = false;
        bool forceOff = false;
        bool operator==(const Buttons&) const = default;
    };
    // "&Advanced tools" and the two commands without a menu item.
    struct Commands {
        bool firmwareUpgrade = false;    // 32772
        bool addressing = false;         // 32773
        bool driverInformation = false;  // 32774
        bool changePassword = false;     // 32775
        bool pirSensor = false;          // 32776
        bool lightPower = false;         // 32777
        bool serviceFile = false;        // 32778
        bool operator==(const Commands&) const = default;
    };

    std::optional<Buttons> buttons;
    Commands commands;

    static ControlAvailability Evaluate(const SelectionQuery& selection, MainTab tab);
};

}  // namespace ops
