/*
 * Checks the texts shown in the basic and full status dialogs, the cache that rewrites only
 * changed fields, and the bands of the work-time chart. The text builders return a list of field
 * and text pairs, which the tests search one field at a time. A missing field is told apart from
 * an empty one by a marker string. The cache is fed one list after another and returns only the
 * fields whose text differs from what it showed last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ops/status/StatusFieldCache.h"
#include "ops/status/StatusTexts.h"
#include "ops/status/WorkTimeChart.h"

namespace {

using ops::StatusField;
using ops::StatusFieldText;

// Returns `<missing>` when the field is absent, so an absent field is never mistaken for an empty
// text.
std::string TextOf(const std::vector<StatusFieldText>& texts, StatusField field) {
    const auto it = std::find_if(texts.begin(), texts.end(),
                                 [field](const StatusFieldText& f) { return f.field == field; });
    return it != texts.end() ? it->text : "<missing>";
}

// The baseline is one driver with a status read of 0, so driver status and temperature are both OK
// unless a test changes them.
ops::LuminaireStatusData Data() {
    ops::LuminaireStatusData data;
    data.index = 0;
    data.firmwareText = "Z4EV 2.05.01";
    data.name = "Lamp 3";
    data.description = "Main street";
    data.status.daliDrivers = 1;
    data.driverStatus = 0;
    return data;
}

TEST(StatusTexts, WorkModes) {
    const struct {
        uint8_t code;
        const char* text;
    } cases[] = {{0, "FIX"},     {1, "PIR"}, {3, "Scheduler"}, {5, "DLS"},
                 {6, "DLS+PIR"}, {2, "-"},   {4, "-"},         {255, "-"}};
    for (const auto& c : cases) {
        auto data = Data();
        data.status.workMode = c.code;
        EXPECT_EQ(TextOf(ops::BasicStatusTexts(data), StatusField::WorkMode), c.text)
            << int{c.code};
    }
}

TEST(StatusTexts, HoursAndEnergy) {
    // Hours are whole seconds divided by 3600 with truncation, so 3599 still gives 0.
    EXPECT_EQ(ops::HoursText(0), "0");
    EXPECT_EQ(ops::HoursText(3599), "0");
    EXPECT_EQ(ops::HoursText(3600), "1");
    // The input is 12 × 4294967295 = 51539607540 s, which is over 32 bits. Divided by 3600 it is
    // 14316557.65, which shows as 14316557.
    EXPECT_EQ(ops::HoursText(uint64_t{12} * 0xFFFFFFFFu), "14316557");  // no 32-bit wrap

    const struct {
        const char* name;
        uint64_t totalWh, offsetWh;
        const char* text;
    } energy[] = {
        {"no offset", 5500, 0, "5"},
        {"remainder dropped", 5999, 0, "5"},
        {"offset taken off", 12500, 2000, "10"},
        {"offset equal to the sum", 4000, 4000, "0"},
        {"offset larger than the sum", 5500, 6000, "0"},
    };
    for (const auto& e : energy) {
        EXPECT_EQ(ops::EnergyText(e.totalWh, e.offsetWh), e.text) << e.name;
    }
}

TEST(StatusTexts, BasicDialogSumsEveryBandAndEnergyCounter) {
    auto data = Data();
    // Twelve bands of 1800 s make 21600 s, which is 6 h. The 1–9 % band counts here as well.
    data.status.workTime.fill(1800);  // 12 half hours, 1-9 % included
    // Eight counters of 1000 Wh make 8000 Wh. Taking off the 3000 Wh offset leaves 5000 Wh, which
    // is 5 kWh.
    data.status.energy.fill(1000);    // 8 kWh
    data.energyOffsetWh = 3000;
    const auto texts = ops::BasicStatusTexts(data);
    EXPECT_EQ(TextOf(texts, StatusField::OperatingHours), "6");
    EXPECT_EQ(TextOf(texts, StatusField::PowerConsumption), "5");
    // The basic dialog has eight fields, in order from firmware version to power consumption.
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts.front().field, StatusField::FirmwareVersion);
    EXPECT_EQ(texts.back().field, StatusField::PowerConsumption);
}

// With more than one driver, both fields show the master-slave text whatever the status is.
// Otherwise −1 means the read failed, bit 0x10 means over temperature, and any other set bit shows
// ERROR with the temperature still OK.
TEST(StatusTexts, DriverStatusAndTemperature) {
    const struct {
        const char* name;
        uint8_t drivers;
        int status;
        const char* driver;
        const char* temperature;
    } cases[] = {
        {"no driver, fine", 0, 0, "OK", "OK"},
        {"one driver, fine", 1, 0, "OK", "OK"},
        {"read failed", 1, -1, "read error", "read error"},
        {"status bit other than temperature", 1, 0x0004, "ERROR", "OK"},
        {"temperature bit", 1, 0x0010, "ERROR", "Too high – dimming"},
        {"temperature among others", 0, 0x8011, "ERROR", "Too high – dimming"},
        {"two drivers", 2, 0, "Master-Slave configuration", "Master-Slave configuration"},
        {"three drivers, never read", 3, -1, "Master-Slave configuration",
         "Master-Slave configuration"},
    };
    for (const auto& c : cases) {
        auto data = Data();
        data.status.daliDrivers = c.drivers;
        data.driverStatus = c.status;
        const auto texts = ops::BasicStatusTexts(data);
        EXPECT_EQ(TextOf(texts, StatusField::DriverStatus), c.driver) << c.name;
        EXPECT_EQ(TextOf(texts, StatusField::Temperature), c.temperature) << c.name;
    }
}

// The same suffix is added in both dialogs only when the `incompatible` flag is set.
TEST(StatusTexts, IncompatibleFirmwareCarriesTheSuffixInBothDialogs) {
    auto data = Data();
    EXPECT_EQ(TextOf(ops::BasicStatusTexts(data), StatusField::FirmwareVersion), "Z4EV 2.05.01");
    data.incompatible = true;
    const std::string expected = "Z4EV 2.05.01   - incompatible - upgrade required";
    EXPECT_EQ(TextOf(ops::BasicStatusTexts(data), StatusField::FirmwareVersion), expected);
    EXPECT_EQ(TextOf(ops::FullStatusHeader(data), StatusField::FirmwareVersion), expected);
}

// Five or more lines show a scroll bar. Both `\r\n` and `\n` count as breaks, and a trailing break
// counts as one more, empty line.
TEST(StatusTexts, DescriptionScrollsFromFiveLines) {
    EXPECT_FALSE(ops::DescriptionNeedsScrollBar(""));
    EXPECT_FALSE(ops::DescriptionNeedsScrollBar("1\r\n2\r\n3\r\n4"));
    EXPECT_TRUE(ops::DescriptionNeedsScrollBar("1\r\n2\r\n3\r\n4\r\n5"));
    EXPECT_TRUE(ops::DescriptionNeedsScrollBar("1\n2\n3\n4\n"));  // the empty fifth line counts
}

TEST(StatusTexts, FullDialogFields) {
    const auto data = Data();
    ops::LiveStatus live;
    live.valid = true;
    // Band i holds (i + 1) hours, so the total is 1 + 2 + … + 12 = 78 h.
    for (size_t i = 0; i < live.status.workTime.size(); ++i) {
        live.status.workTime[i] = static_cast<uint32_t>((i + 1) * 3600);
    }
    live.status.daliDrivers = 3;
    live.status.pirModeTime = 7200;
    live.status.pirActivations = 42;
    live.status.workMode = 5;
    live.status.lastChange = platform::DateTime::FromFields({2026, 3, 4, 5, 6, 7});
    live.installation = platform::DateTime::MakeInvalid();
    const auto texts = ops::FullStatusTexts(data, live);

    EXPECT_EQ(TextOf(texts, StatusField::WorkMode), "DLS");
    // The slave count is the driver count less one, so 3 gives 2. A count of 0 gives 0, not −1.
    EXPECT_EQ(TextOf(texts, StatusField::SlaveLuminaires), "2");
    EXPECT_EQ(TextOf(texts, StatusField::InstallationDate), "");
    EXPECT_EQ(TextOf(texts, StatusField::LastChangeDate), "2026-03-04 05:06:07");
    EXPECT_EQ(TextOf(texts, StatusField::TotalWorkTime), "78");
    EXPECT_EQ(TextOf(texts, StatusField::TimeInPir), "2");
    EXPECT_EQ(TextOf(texts, StatusField::PirActivations), "42");
    // The bands skip 1-9 %: 10-19 % is the third band.
    EXPECT_EQ(TextOf(texts, StatusField::WorkTimeOff), "1");
    EXPECT_EQ(TextOf(texts, StatusField::WorkTimeDim10), "3");
    EXPECT_EQ(TextOf(texts, StatusField::WorkTimeDim90), "11");
    EXPECT_EQ(TextOf(texts, StatusField::WorkTimeFull), "12");
    // The full dialog has no driver status field.
    EXPECT_EQ(TextOf(texts, StatusField::DriverStatus), "<missing>");

    live.status.daliDrivers = 0;
    EXPECT_EQ(TextOf(ops::FullStatusTexts(data, live), StatusField::SlaveLuminaires), "0");

    // When the live data is invalid, every field of the full dialog is emptied rather than left
    // out.
    live.valid = false;
    for (const auto& f : ops::FullStatusTexts(data, live)) {
        EXPECT_EQ(f.text, "") << static_cast<int>(f.field);
    }
}

TEST(StatusTexts, EveryFieldHasALabel) {
    // Walks every enumerator from 0 up to `WorkTimeFull`. A label id of 0 would mean the field has
    // no label.
    for (int f = 0; f <= static_cast<int>(StatusField::WorkTimeFull); ++f) {
        EXPECT_NE(ops::StatusFieldLabelId(static_cast<StatusField>(f)), 0u) << f;
    }
}

// A new cache treats every field as empty, so `Changed` returns only the fields whose text differs
// from the last text it showed.
TEST(StatusFieldCache, RewritesOnlyWhatChanged) {
    const auto data = Data();
    ops::LiveStatus live;
    live.valid = true;
    live.status.workTime[11] = 7200;
    ops::StatusFieldCache shown;

    // A new dialog's fields are empty: the invalid dates stay untouched.
    const auto first = shown.Changed(ops::FullStatusTexts(data, live));
    EXPECT_EQ(TextOf(first, StatusField::WorkTimeFull), "2");
    // An invalid date's text is empty, which is what a new cache already holds, so it is not in
    // the list.
    EXPECT_EQ(TextOf(first, StatusField::InstallationDate), "<missing>");

    EXPECT_TRUE(shown.Changed(ops::FullStatusTexts(data, live)).empty());

    live.status.pirActivations = 1;
    // 7300 s is still 2 h, so the text stays the same and the cache returns only the activations.
    live.status.workTime[11] = 7300;  // same hour: no rewrite
    EXPECT_EQ(shown.Changed(ops::FullStatusTexts(data, live)),
              (std::vector<StatusFieldText>{{StatusField::PirActivations, "1"}}));

    live.valid = false;
    const auto emptied = shown.Changed(ops::FullStatusTexts(data, live));
    // Going invalid empties every field that was shown with text, which is the same set that the
    // first call returned.
    EXPECT_EQ(emptied.size(), first.size());
    for (const auto& f : emptied) {
        EXPECT_EQ(f.text, "");
    }
    EXPECT_TRUE(shown.Changed(ops::FullStatusTexts(data, live)).empty());
    EXPECT_EQ(shown.Shown(StatusField::WorkTimeFull), "");
}

// There are twelve bands in level order, with 1–9 % kept as its own band. Each band carries its
// label, its seconds, and its hours as a fraction: 5400 s gives 1.5 h and 36000 s gives 10.0 h.
TEST(WorkTimeChart, TwelveBandsInLevelOrder) {
    lnk::StatusRecord status;
    status.workTime[0] = 5400;
    status.workTime[1] = 1800;
    status.workTime[11] = 36000;
    const auto bands = ops::WorkTimeBands(status);
    ASSERT_EQ(bands.size(), 12u);
    EXPECT_EQ(bands[0], (ops::WorkTimeBand{"0%", 5400, 1.5}));
    EXPECT_EQ(bands[1], (ops::WorkTimeBand{"1-9%", 1800, 0.5}));
    EXPECT_EQ(bands[2].label, "10-19%");
    EXPECT_EQ(bands[10].label, "90-99%");
    EXPECT_EQ(bands[11], (ops::WorkTimeBand{"100%", 36000, 10.0}));
}

}  // namespace
