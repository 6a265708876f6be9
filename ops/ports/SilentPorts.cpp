/*
 * Every kind of progress window becomes the same silent progress object.
 */
#include "ops/ports/SilentPorts.h"

#include "app/SilentProgress.h"

namespace ops {

std::unique_ptr<app::Progress> SilentPorts::Make(ProgressWindowKind /*kind*/) {
    return std::make_unique<app::SilentProgress>();
}

}  // namespace ops
