#include "ui/luminaires/CDlgMainTab1.h"

namespace ui {
CDlgMainTab1::CDlgMainTab1(CDlgMain&, lnk::LuminaireRegistry&, config::ConfigLibrary&,
                           app::MessageBoxService&) {}
}  // namespace ui
