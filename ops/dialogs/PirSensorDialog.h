#pragma once

#include <string>

#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// The "PIR sensor" dialog without its window: the luminaire's stored PIR
// maximal value as text, which follows the status answers of the list's
// poll, and the "Reset" button. The window calls Tick() every kTickMs and
// redraws ValueText() when it returns true.
class PirSensorDialog {
public:
    static constexpr int kTickMs = 250;

    PirSensorDialog(lnk::LuminaireRegistry& registry, int index, const Ports& ports);

    const std::string& ValueText() const { return shown_; }
    // True when the stored value's text differs from the shown one (which
    // it then becomes).
    bool Tick();
    // "Reset": `*` with wait cursor and error report; a luminaire that
    // wants a login says so; otherwise the status is read again (`e`) and
    // the text follows.
    void Reset();

private:
    std::string StoredText() const;

    lnk::LuminaireRegistry& registry_;
    const int index_;
    Ports ports_;
    std::string shown_;
};

}  // namespace ops
