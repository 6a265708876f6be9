#pragma once

#include <string>

namespace ops {

// Why a dialog's OK didn't close it: the message for an error box and the
// field to select and focus (a dialog's own field number; kNoField for none).
struct Refusal {
    static constexpr int kNoField = -1;
    std::string message;
    int field = kNoField;
    bool operator==(const Refusal&) const = default;
};

}  // namespace ops
