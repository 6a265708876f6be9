/*
 * Drives the date dialog against one emulated luminaire on a fake clock. Opening reads the
 * luminaire's clock, or for several luminaires uses the computer's time; Tick moves the shown
 * clock on from the fake clock; Accept checks the picked date and the level. The computer's time
 * comes from a lambda, so Picker can be compared with a fixed value. The luminaire's clock is set
 * two seconds before midnight, so a short advance crosses into the next day.
 */
#include "ops/dialogs/DateDialog.h"

#include <variant>

#include "app/StringIds.h"
#include "tests/ops/luminaires/StreetFixture.h"

namespace {

using app::MessageIcon;
using ops::DateDialog;
using platform::DateFields;
using platform::DateTime;
using testing_ops::NotLoggedInText;

// Fixed 14:00:00 handed to every dialog as the computer's clock; the invalid-date case falls back
// to it, which is why that test expects 14:00:00.
const DateTime kComputerNow = DateTime::FromFields({2031, 5, 17, 14, 0, 0});

class DateDialogTest : public testing_ops::StreetTest {
protected:
    void SetUp() override {
        StreetTest::SetUp();
        Street(1);
        // Two seconds before midnight so the date rollover in Tick can be observed; the true
        // argument is what DaylightSaving() reports in the one-luminaire test.
        Firmware(1).SetClock(DateTime::FromFields({2031, 5, 17, 23, 59, 58}), true);
    }
    DateDialog Dialog(int index) {
        return DateDialog(*registry, index, ports.With(list), [] { return kComputerNow; });
    }
};

TEST_F(DateDialogTest, SeveralLuminairesStartFromTheComputersTime) {
    // Index -1 is the several-luminaires case: no clock is read, so no 'r' request reaches
    // luminaire 1 and no time text is shown.
    DateDialog dialog = Dialog(-1);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.DateText(), "more then one luminaire selected");
    EXPECT_FALSE(dialog.TimeTextVisible());
    EXPECT_FALSE(dialog.DaylightSaving());
    EXPECT_EQ(dialog.Picker(), kComputerNow);
    EXPECT_FALSE(dialog.Tick());
    EXPECT_EQ(Sent(1, 'r'), 0u);
}

TEST_F(DateDialogTest, OneLuminairesClockRunsOnFromWhatItRead) {
    DateDialog dialog = Dialog(Index(1));
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.DateText(), "2031-05-17");
    EXPECT_EQ(dialog.TimeText(), "23:59:58");
    EXPECT_TRUE(dialog.TimeTextVisible());
    EXPECT_TRUE(dialog.DaylightSaving());
    EXPECT_EQ(dialog.Picker(), kComputerNow);

    clock.Advance(DateDialog::kTickMs);
    EXPECT_FALSE(dialog.Tick());  // same second: nothing rewritten
    // The 2000 ms carry the read 23:59:58 past midnight, so the date text rolls to 2031-05-18 as
    // well as the time.
    clock.Advance(2000);
    EXPECT_TRUE(dialog.Tick());
    EXPECT_EQ(dialog.DateText(), "2031-05-18");
    EXPECT_EQ(dialog.TimeText(), "00:00:00");
}

TEST_F(DateDialogTest, ReadsThatCloseTheDialogOrReplaceAnInvalidDate) {
    Emu(1).SetLoginLevel(0);
    ports.ExpectBox(NotLoggedInText("Lamp 1"), MessageIcon::Error);
    EXPECT_FALSE(Dialog(Index(1)).Open());

    Emu(1).SetLoginLevel(1);
    Emu(1).SetSilent('r', true);
    ports.ExpectBox(testing_ops::CommunicationErrorText("Lamp 1"), MessageIcon::Error);
    EXPECT_FALSE(Dialog(Index(1)).Open());

    Emu(1).SetSilent('r', false);
    // A read that is answered but names no real day still opens the dialog, after an error box,
    // with the computer's 14:00:00 instead of the luminaire's clock.
    Answer(1, 'r', 0, {0, 0, 0, 31, 2, 31, 0});  // 31 February
    ports.ExpectBox("Luminaire date is invalid, system date will be used.", MessageIcon::Error);
    DateDialog dialog = Dialog(Index(1));
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.DateText(), "2031-05-17");
    EXPECT_EQ(dialog.TimeText(), "14:00:00");
}

TEST_F(DateDialogTest, OkChecksTheDateRangeThenTheLevel) {
    // Accept is called without Open; only its arguments decide the outcome.
    const DateDialog dialog = Dialog(-1);
    // The date part of this time is ignored: an accepted result joins the case's date with
    // 06:30:15 only, as the field check below shows.
    const DateFields time{1899, 12, 30, 6, 30, 15};
    const std::string range = "Enter value in range between 2000-01-01 and 2099-12-31.";
    struct Case {
        std::optional<DateFields> date;
        int level;
        const char* refusal;  // nothing: accepted
    };
    // The two level-3 cases show the order: an in-range date is refused for the level, an
    // out-of-range one for the range, so the range is checked first. No date and 30 February both
    // get the range message.
    const Case cases[] = {
        {DateFields{1999, 12, 31}, 4, range.c_str()},
        {DateFields{2100, 1, 1}, 4, range.c_str()},
        {std::nullopt, 4, range.c_str()},
        {DateFields{2031, 2, 30}, 4, range.c_str()},
        {DateFields{2000, 1, 1}, 4, nullptr},
        {DateFields{2099, 12, 31}, 4, nullptr},
        {DateFields{2031, 5, 17}, 3, "Error - version incompatibility."},
        {DateFields{1999, 1, 1}, 3, range.c_str()},
    };
    for (const auto& c : cases) {
        const auto result = dialog.Accept(c.date, time, true, c.level);
        if (c.refusal != nullptr) {
            ASSERT_TRUE(std::holds_alternative<ops::Refusal>(result));
            EXPECT_EQ(std::get<ops::Refusal>(result).message, c.refusal);
        } else {
            ASSERT_TRUE(std::holds_alternative<ops::DateTimeInput>(result));
            const auto& input = std::get<ops::DateTimeInput>(result);
            EXPECT_TRUE(input.daylightSaving);
            DateFields fields;
            ASSERT_TRUE(input.value.ToFields(fields));
            EXPECT_EQ(fields, (DateFields{c.date->year, c.date->month, c.date->day, 6, 30, 15}));
        }
    }
    // With no date the refusal also names the Date field, whatever the daylight-saving flag.
    const auto refusal = std::get<ops::Refusal>(dialog.Accept(std::nullopt, time, false, 4));
    EXPECT_EQ(refusal.field, DateDialog::Date);
}

}  // namespace
