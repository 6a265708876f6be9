/*
 * Remembers each field's last text so only differences are passed on.
 */
#include "ops/status/StatusFieldCache.h"

namespace ops {

std::vector<StatusFieldText> StatusFieldCache::Changed(const std::vector<StatusFieldText>& texts) {
    std::vector<StatusFieldText> changed;
    for (const StatusFieldText& f : texts) {
        // operator[] adds an empty entry for a new field, so an empty first text counts as
        // unchanged and is not returned.
        std::string& shown = shown_[f.field];
        if (shown != f.text) {
            shown = f.text;
            changed.push_back(f);
        }
    }
    return changed;
}

std::string StatusFieldCache::Shown(StatusField field) const {
    const auto it = shown_.find(field);
    return it != shown_.end() ? it->second : std::string();
}

}  // namespace ops
