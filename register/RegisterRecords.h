#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reg {

// Milliseconds since 1970-01-01 UTC; how the register keeps every moment.
using TimeMs = int64_t;

TimeMs NowMs();

// A fresh random record id (a version 4 UUID as lower-case text). Ids made on
// different computers never meet, which is what makes a push repeatable.
std::string NewRecordId();

// One time a luminaire was seen under a name (at a visit, or after renaming).
struct NameSighting {
    std::string id;
    std::string address;
    std::string name;
    TimeMs seenMs = 0;
    std::string visitId;  // empty when seen outside a visit

    bool operator==(const NameSighting&) const = default;
};

// One connection of the program to a luminaire.
struct Visit {
    std::string id;
    std::string address;  // "00:1A:7D:DA:71:10"
    TimeMs startedMs = 0;
    std::optional<TimeMs> endedMs;
    std::string computer;
    std::string programVersion;

    bool operator==(const Visit&) const = default;
};

// The status record's counters as the register keeps them.
struct StatusCounters {
    static constexpr size_t kWorkTimeBins = 12;  // 0 %, 1-9 %, 10-19 % ... 90-99 %, 100 %

    uint32_t errorsCurrent = 0;
    uint32_t errorsSinceReset = 0;
    uint32_t errorsSinceInstallation = 0;
    bool daliDriverError = false;  // a driver reported an error at this reading
    int16_t pcbTemperature = 0;    // 0.1 degC
    uint16_t systemStarts = 0;
    uint8_t workMode = 0;
    uint64_t totalWorkSeconds = 0;
    uint64_t totalEnergyWh = 0;
    std::array<uint32_t, kWorkTimeBins> workTimeSeconds{};  // per light level

    bool operator==(const StatusCounters&) const = default;
};

struct FactoryFacts {
    std::string text;
    uint64_t energyAtInstallationWh = 0;

    bool operator==(const FactoryFacts&) const = default;
};

// Service dates as the luminaire shows them; empty when not set.
struct ServiceDatesRead {
    std::string installed;
    std::string parametersChanged;

    bool operator==(const ServiceDatesRead&) const = default;
};

// The luminaire's clock against the computer's at the same moment.
struct ClockRead {
    std::string luminaireTime;  // "2026-12-13 08:00:05", as the luminaire keeps it
    std::string computerTime;   // the computer's local time then
    int64_t driftSeconds = 0;   // luminaire minus computer

    bool operator==(const ClockRead&) const = default;
};

struct FirmwareRead {
    std::string kind;  // application, bootloader ...
    std::string version;

    bool operator==(const FirmwareRead&) const = default;
};

struct ConfigurationRead {
    std::string name;
    std::string summary;  // work mode and the like, for lists
    std::string data;     // the record as the front end chooses to keep it (text)

    bool operator==(const ConfigurationRead&) const = default;
};

// What was read from a luminaire at one moment of a visit; each part only
// when it was read.
struct Reading {
    std::string id;
    std::string visitId;
    std::string address;  // filled in from the visit
    TimeMs readMs = 0;
    std::optional<StatusCounters> status;
    std::optional<FactoryFacts> factory;
    std::optional<ServiceDatesRead> serviceDates;
    std::optional<ClockRead> clock;
    std::optional<FirmwareRead> firmware;
    std::optional<ConfigurationRead> configuration;

    bool operator==(const Reading&) const = default;
};

enum class ActionKind {
    Login,
    Name,
    Description,
    Clock,
    ConfigurationWrite,
    FirmwareUpgrade,
    Addressing,
    DaliParametersRead,
    ServiceFileWrite,
    Unknown,  // written by a newer program
};

enum class Outcome { Ok, Failed, Cancelled };

// What was done to a luminaire during a visit. `detail` says which
// configuration, where a service file went or the login level; `fromValue`
// and `toValue` hold old and new name, description, clock or firmware.
// A login carries neither: passwords are never recorded.
struct Action {
    std::string id;
    std::string visitId;
    std::string address;  // filled in from the visit
    TimeMs atMs = 0;
    ActionKind kind = ActionKind::Unknown;
    std::string detail;
    std::string fromValue;
    std::string toValue;
    Outcome outcome = Outcome::Ok;
    int64_t errorCode = 0;  // 0: none

    bool operator==(const Action&) const = default;
};

// Stable texts kept in the register.
const char* ActionKindCode(ActionKind kind);
ActionKind ActionKindFromCode(const std::string& code);
const char* OutcomeCode(Outcome outcome);
std::optional<Outcome> OutcomeFromCode(const std::string& code);

// One line of the site list.
struct SiteRow {
    std::string address;
    std::string name;
    std::optional<FirmwareRead> firmware;
    std::string configuration;  // name of the last configuration read or written
    std::optional<TimeMs> lastVisitMs;
    std::optional<ActionKind> lastActionKind;
    std::optional<Outcome> lastOutcome;
    int64_t visits = 0;

    bool operator==(const SiteRow&) const = default;
};

struct VisitHistory {
    Visit visit;
    std::vector<Reading> readings;  // oldest first
    std::vector<Action> actions;    // oldest first
};

// A whole visit, written in one go (an import, or a program that records
// at the end of a visit).
struct VisitRecord {
    Visit visit;
    std::string name;  // as seen at the start
    std::vector<Reading> readings;
    std::vector<Action> actions;
};

// Everything known of one luminaire, oldest first.
struct LuminaireHistory {
    std::string address;
    std::vector<NameSighting> names;
    std::vector<VisitHistory> visits;
};

// Bluetooth address in the register's form ("00:1A:7D:DA:71:10"): six hex
// bytes separated by ':' or '-', upper-cased. Nothing when it is not one.
std::optional<std::string> NormalizeAddress(const std::string& text);

}  // namespace reg
