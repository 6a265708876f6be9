#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigDiff.h"

namespace ui {

// After an upgrade changed what the luminaire had been set up with: every
// setting that differs, as it was before the upgrade and as it is now, and
// the choice to write the saved configuration back or keep the new one.
class CDlgSnapshotDiff final : public QDialog {
    Q_OBJECT
public:
    CDlgSnapshotDiff(QWidget* parent, const std::string& luminaire,
                     const std::vector<config::ConfigDifference>& differences);
    // True for "Write back".
    static bool Ask(QWidget* parent, const std::string& luminaire,
                    const std::vector<config::ConfigDifference>& differences);
};

}  // namespace ui
