#pragma once

#include <map>
#include <string>
#include <vector>

#include "ops/status/StatusTexts.h"

namespace ops {

// What a status dialog's fields show, so that a refresh rewrites only the
// fields whose text changed and the dialog does not flicker. Every field
// starts empty, as a new dialog's fields are.
//
//   StatusFieldCache shown;
//   for (const auto& f : shown.Changed(FullStatusTexts(data, live)))
//       view.SetField(f.field, f.text);
class StatusFieldCache {
public:
    // The fields of `texts` whose text differs from what they show; these
    // then count as shown.
    std::vector<StatusFieldText> Changed(const std::vector<StatusFieldText>& texts);

    // What a field shows now (empty when never written).
    std::string Shown(StatusField field) const;

private:
    std::map<StatusField, std::string> shown_;
};

}  // namespace ops
