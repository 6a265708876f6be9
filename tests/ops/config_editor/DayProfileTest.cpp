/*
 * Checks how DayProfiles turns a luminaire configuration into day spans over minutes 0 to 1440.
 * Each span has a kind and a low and high level on a 0 to 1000 scale. Day gives one weekday, Week
 * gives all of them, and At finds the span that covers a minute. PirResponse and PirLevelAt
 * describe one detection cycle, timed in tenths of a second.
 */
#include "ops/config_editor/DayProfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using config::CLuminaireConfig;
using ops::DayProfiles;
using ops::ProfilePoint;
using ops::ProfileSpan;
using ops::SpanKind;
using ::testing::ElementsAre;
namespace wm = config::work_mode;
namespace em = config::entry_mode;

// With the default work mode the fixed level fills the whole day; minute 1439 is the last one
// inside the single span, whose end 1440 is exclusive.
TEST(DayProfileTest, FixHoldsItsLevelAllDay) {
    CLuminaireConfig cfg;
    cfg.fixLevel = 400;
    const auto day = DayProfiles::Day(cfg, 2);
    EXPECT_THAT(day.spans, ElementsAre(ProfileSpan{0, 1440, SpanKind::Fix, 400, 400}));
    EXPECT_EQ(day.At(3 * 60).low, 400);  // 3 a.m.
    EXPECT_EQ(day.At(1439).low, 400);
}

TEST(DayProfileTest, SchedulerFollowsTheEntriesOfEachWeekday) {
    CLuminaireConfig cfg;
    cfg.workMode = wm::kScheduler;
    cfg.pirOnLevel = 900;
    cfg.pirDimLevel = 200;
    // Sunday: 00:00 FIX 30 %, 05:30 OFF, 18:15 PIR, 22:00 DLS; entries out of order.
    auto& t = cfg.scheduler;
    // Entry 0 keeps its default 00:00 time and mode; only its percent level changes, and the span
    // shows it times ten as 300.
    t.level[0][0] = 30;
    t.hour[0][1] = 22, t.minute[0][1] = 0, t.mode[0][1] = em::kDls;
    t.hour[0][2] = 5, t.minute[0][2] = 30, t.mode[0][2] = em::kOff;
    t.hour[0][3] = 18, t.minute[0][3] = 15, t.mode[0][3] = em::kPir;

    const auto week = DayProfiles::Week(cfg);
    // Spans come out sorted by start minute, each ending where the next begins: 5:30 is 330, 18:15
    // is 1095 and 22:00 is 1320. PIR spans run from pirDimLevel up to pirOnLevel.
    EXPECT_THAT(week[0].spans, ElementsAre(ProfileSpan{0, 330, SpanKind::Fix, 300, 300},
                                           ProfileSpan{330, 1095, SpanKind::Off, 0, 0},
                                           ProfileSpan{1095, 1320, SpanKind::Pir, 200, 900},
                                           ProfileSpan{1320, 1440, SpanKind::Dls, 0, 1000}));
    EXPECT_EQ(week[0].At(3 * 60).low, 300);
    EXPECT_EQ(week[0].At(12 * 60).kind, SpanKind::Off);
    // A span's start minute belongs to it, so minute 1095 already reads as PIR.
    EXPECT_EQ(week[0].At(1095).kind, SpanKind::Pir);
    // Monday is still the default row: 50 % all day.
    EXPECT_THAT(week[1].spans, ElementsAre(ProfileSpan{0, 1440, SpanKind::Fix, 500, 500}));
}

TEST(DayProfileTest, PirRestsLowAndAnswersADetectionWithItsTimes) {
    CLuminaireConfig cfg;
    cfg.workMode = wm::kPir;
    cfg.pirOnLevel = 1000;
    cfg.pirDimLevel = 300;
    cfg.pirFadeInTime = 30;   // 3 s
    cfg.pirDelayTime = 1200;  // 120 s
    cfg.pirFadeOutTime = 50;  // 5 s
    EXPECT_THAT(DayProfiles::Day(cfg, 0).spans,
                ElementsAre(ProfileSpan{0, 1440, SpanKind::Pir, 300, 1000}));
    // The points are the detection at rest, full level after the fade-in (30), the end of the hold
    // (30 + 1200 = 1230) and back at rest after the fade-out (1230 + 50 = 1280).
    EXPECT_THAT(DayProfiles::PirResponse(cfg),
                ElementsAre(ProfilePoint{0, 300}, ProfilePoint{30, 1000}, ProfilePoint{1230, 1000},
                            ProfilePoint{1280, 300}));
    // Between points the level is linear: 15 of 30 tenths from 300 to 1000 gives 300 + 700 * 15 /
    // 30 = 650.
    EXPECT_EQ(DayProfiles::PirLevelAt(cfg, 15), 650);    // half way up
    EXPECT_EQ(DayProfiles::PirLevelAt(cfg, 600), 1000);  // held
    EXPECT_EQ(DayProfiles::PirLevelAt(cfg, 1255), 650);  // half way down
    EXPECT_EQ(DayProfiles::PirLevelAt(cfg, 5000), 300);  // back at rest

    // Allowing PIR off drops the resting level to 0, and a zero fade-in makes the curve jump to
    // the on level one tick after the detection.
    cfg.pirOffAllowed = 1;
    cfg.pirFadeInTime = 0;
    EXPECT_EQ(DayProfiles::Day(cfg, 0).spans[0].low, 0);
    EXPECT_EQ(DayProfiles::PirLevelAt(cfg, 0), 0);
    EXPECT_EQ(DayProfiles::PirLevelAt(cfg, 1), 1000);  // no fade: on at once
}

TEST(DayProfileTest, DlsIsABandAndOldCodesReadAsToday) {
    CLuminaireConfig cfg;
    cfg.workMode = 2;  // old DLS code
    EXPECT_THAT(DayProfiles::Day(cfg, 0).spans,
                ElementsAre(ProfileSpan{0, 1440, SpanKind::Dls, 0, 1000}));
    // With DLS off not allowed, the combined mode's band no longer starts at 0, and its top
    // follows pirOnLevel.
    cfg.workMode = wm::kDlsPir;
    cfg.dlsOffAllowed = 0;
    cfg.pirOnLevel = 800;
    EXPECT_THAT(DayProfiles::Day(cfg, 0).spans,
                ElementsAre(ProfileSpan{0, 1440, SpanKind::DlsPir, 300, 800}));
}

}  // namespace
