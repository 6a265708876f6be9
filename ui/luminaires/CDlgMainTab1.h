#pragma once

#include <QWidget>

#include "config/ConfigLibrary.h"
#include "link/AnswerSink.h"
#include "link/LuminaireRegistry.h"

namespace ui {

class CDlgMain;

// TEMPORARY stub until the list-page model lands.
class CDlgMainTab1 final : public QWidget, public lnk::AnswerSink {
    Q_OBJECT
public:
    CDlgMainTab1(CDlgMain& main, lnk::LuminaireRegistry& registry, config::ConfigLibrary& library,
                 app::MessageBoxService& boxes);

    struct Enabled {
        bool Command(int) const { return false; }
    };
    Enabled Availability(bool) const { return {}; }
    lnk::AnswerSink* Sink() { return this; }
    void PostAnswer(int, uint32_t) override {}
    void InitialLoad() {}
    void Shutdown() {}
    void FocusList() {}
    void FirmwareUpgrade() {}
    void Addressing() {}
    void DriverInformation() {}
    void ChangePasswords() {}
    void ServiceFile() {}
    void PirSensor() {}
    void LightPower() {}
};

}  // namespace ui
