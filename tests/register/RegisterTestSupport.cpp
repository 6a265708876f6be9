#include "tests/register/RegisterTestSupport.h"

#include "register/SqliteEngine.h"

namespace reg::test {

std::unique_ptr<SqlEngine> RegisterStore::Raw() const {
    if (kind_ == SqlEngine::Kind::Sqlite) {
        return SqliteEngine::Open(where_, {});
    }
#ifdef TARVEK_REGISTER_POSTGRES
    return PgEngine::Connect(where_, schema_);
#else
    return nullptr;
#endif
}

Reading FullReading(uint64_t workHours, uint64_t energyWh) {
    Reading r;
    StatusCounters s;
    s.errorsCurrent = 0x12;
    s.errorsSinceReset = 3;
    s.errorsSinceInstallation = 70000;
    s.daliDriverError = true;
    s.pcbTemperature = -125;
    s.systemStarts = 65535;
    s.workMode = 2;
    s.totalWorkSeconds = workHours * 3600;
    s.totalEnergyWh = energyWh;
    for (size_t i = 0; i < s.workTimeSeconds.size(); ++i) {
        s.workTimeSeconds[i] = static_cast<uint32_t>(i * 1000 + 7);
    }
    s.workTimeSeconds[11] = 4294967295u;
    r.status = s;
    r.factory = FactoryFacts{"ZED2-48 F1", 12345678901ull};
    r.serviceDates = ServiceDatesRead{"2024-03-01 00:00:00", ""};
    r.clock = ClockRead{"2026-12-13 08:00:05", "2026-12-13 08:00:00", 5};
    r.firmware = FirmwareRead{"application", "5.2.1"};
    r.configuration = ConfigurationRead{"Night dim 50 %", "FIX", "payload \"quoted\" 'x' ?"};
    return r;
}

Action MakeAction(ActionKind kind, Outcome outcome, const std::string& detail,
                  const std::string& from, const std::string& to) {
    Action a;
    a.kind = kind;
    a.outcome = outcome;
    a.detail = detail;
    a.fromValue = from;
    a.toValue = to;
    a.errorCode = outcome == Outcome::Failed ? 650 : 0;
    return a;
}

}  // namespace reg::test
