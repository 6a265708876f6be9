#pragma once

namespace lnk {

// Tells a connect in progress that the scan it belongs to was cancelled.
// Implementations read their state under their own lock only.
class CancelSource {
public:
    virtual ~CancelSource() = default;
    virtual bool CancelRequested() = 0;
};

}  // namespace lnk
