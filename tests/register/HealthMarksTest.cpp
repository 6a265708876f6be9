#include "register/HealthMarks.h"

#include <gtest/gtest.h>

namespace reg {
namespace {

constexpr TimeMs kDayMs = 86'400'000;
// Noon UTC, so the dates read the same in any time zone within 11 hours.
constexpr TimeMs kStart = 1'765'627'200'000;  // 2025-12-13 12:00 UTC

struct Sample {
    int day;
    uint64_t workHours;
    uint64_t energyWh;
    int64_t driftSeconds = 0;
    bool daliError = false;
};

LuminaireHistory Make(const std::vector<Sample>& samples) {
    LuminaireHistory history;
    history.address = "00:1A:7D:DA:71:10";
    for (size_t i = 0; i < samples.size(); ++i) {
        VisitHistory visit;
        visit.visit.id = "visit-" + std::to_string(i);
        visit.visit.startedMs = kStart + samples[i].day * kDayMs;
        Reading reading;
        reading.visitId = visit.visit.id;
        reading.readMs = visit.visit.startedMs;
        StatusCounters status;
        status.totalWorkSeconds = samples[i].workHours * 3600;
        status.totalEnergyWh = samples[i].energyWh;
        status.daliDriverError = samples[i].daliError;
        reading.status = status;
        reading.clock = ClockRead{"", "", samples[i].driftSeconds};
        visit.readings.push_back(reading);
        history.visits.push_back(visit);
    }
    return history;
}

using Kind = HealthMark::Kind;

struct Case {
    const char* name;
    std::vector<Sample> samples;
    std::vector<Kind> kinds;
    std::vector<const char*> says;  // fragments of the explanations, in order
};

TEST(HealthMarksTest, HistoriesGiveTheMarksTheyShould) {
    const std::vector<Case> cases = {
        {"empty history", {}, {}, {}},
        {"steady luminaire", {{0, 1000, 40000}, {100, 2200, 88000}, {200, 3400, 136000}}, {}, {}},
        {"counters reset",
         {{0, 1000, 40000}, {100, 20, 800}},
         {Kind::CountersBackwards},
         {"work time 1000 h to 20 h, energy 40000 Wh to 800 Wh"}},
        {"energy alone went backwards",
         {{0, 1000, 40000}, {100, 1100, 100}},
         {Kind::CountersBackwards},
         {"2025-12-13 and 2026-03-23"}},
        {"clock exactly a minute off is fine", {{0, 10, 400, 60}, {1, 20, 800, -60}}, {}, {}},
        {"clock 61 s behind",
         {{0, 10, 400, -61}},
         {Kind::ClockDrift},
         {"1 min 1 s behind the computer's on 2025-12-13"}},
        {"clock hours ahead on two visits",
         {{0, 10, 400, 7500}, {5, 20, 800, 120}},
         {Kind::ClockDrift},
         {"2 min 0 s ahead", "Seen on 2 visits"}},
        {"DALI error on one visit only", {{0, 10, 400, 0, true}, {1, 20, 800}}, {}, {}},
        {"DALI error on two visits",
         {{0, 10, 400, 0, true}, {1, 20, 800}, {30, 30, 1200, 0, true}},
         {Kind::RepeatedDaliError},
         {"on 2 visits (2025-12-13, 2026-01-12)"}},
        {"energy per hour up exactly a fifth", {{0, 1000, 40000}, {100, 2000, 88000}}, {}, {}},
        {"energy per hour up by more than a fifth",
         {{0, 1000, 40000}, {100, 2000, 90000}},
         {Kind::EnergyPerHourUp},
         {"from 40.0 Wh up to 2025-12-13 to 50.0 Wh", "(+25 %)"}},
        {"rise judged on the last stretch with enough work",
         {{0, 1000, 40000}, {50, 1500, 60000}, {100, 2000, 85000}, {101, 2001, 85100}},
         {Kind::EnergyPerHourUp},
         {"to 50.1 Wh between 2026-02-01 and 2026-03-24", "(+25 %)"}},
        {"too little work since the base to judge", {{0, 1000, 40000}, {1, 1010, 41000}}, {}, {}},
        {"young controller: base from its first day of work",
         {{0, 2, 80}, {10, 100, 4000}, {20, 200, 9000}},
         {Kind::EnergyPerHourUp},
         {"(+25 %)"}},
        {"replaced controller compared only with itself",
         {{0, 1000, 80000}, {100, 10, 400}, {200, 1010, 40400}},
         {Kind::CountersBackwards},
         {"replaced or reset"}},
        {"everything at once",
         {{0, 1000, 40000, 0, true}, {100, 2000, 90000, 300, true}},
         {Kind::ClockDrift, Kind::RepeatedDaliError, Kind::EnergyPerHourUp},
         {"5 min 0 s ahead", "on 2 visits", "(+25 %)"}},
    };
    for (const auto& c : cases) {
        const auto marks = ComputeHealthMarks(Make(c.samples));
        std::vector<Kind> kinds;
        std::string all;
        for (const auto& mark : marks) {
            kinds.push_back(mark.kind);
            all += mark.explanation + "\n";
        }
        EXPECT_EQ(kinds, c.kinds) << c.name << "\n" << all;
        for (const char* fragment : c.says) {
            EXPECT_NE(all.find(fragment), std::string::npos) << c.name << ": " << all;
        }
    }
}

TEST(HealthMarksTest, ReadingsAreTakenInTimeOrderAcrossVisits) {
    // The second visit's reading was taken before the first one's: no reset.
    auto history = Make({{10, 2000, 80000}, {0, 1000, 40000}});
    EXPECT_TRUE(ComputeHealthMarks(history).empty());
}

}  // namespace
}  // namespace reg
