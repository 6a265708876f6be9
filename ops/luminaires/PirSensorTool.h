#pragma once

#include "ops/luminaires/ActionContext.h"

namespace ops {

// "PIR sensor" (command 32776) on the one selected luminaire: the access
// check `s` and the status `e` (both with wait cursor and error report),
// then the dialog; the row is refreshed whatever happened.
class PirSensorTool {
public:
    // True when the dialog was shown.
    static bool Run(ActionContext& action);
};

}  // namespace ops
