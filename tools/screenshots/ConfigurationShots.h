#pragma once

#include <functional>

class QWidget;

namespace app {
class ScriptedMessageBoxes;
}
namespace ui {
class CDlgMain;
}

namespace shots {

// Saves a grabbed widget (or a picture of the screen) under a file name.
using SaveWidget = std::function<void(QWidget* widget, const char* name)>;
using Settle = std::function<void(int ms)>;

// The lighting-configuration pictures: the configurations tab with a small
// library, the editor on a scheduler configuration with its day and week
// plot, and the set-up editor of a luminaire of the street during its PIR
// preview (editor and wait window together).
void TakeConfigurationShots(ui::CDlgMain& window, app::ScriptedMessageBoxes& boxes,
                            const SaveWidget& save, const Settle& settle);

}  // namespace shots
