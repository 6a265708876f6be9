/*
 * Tests SliderDialog, which snaps seconds and percent values to steps and formats them for
 * display, and the EditorLimits ranges chosen by firmware major version. SliderSpec is built
 * positionally. Accept checks the value against a bound and shows that bound's message through
 * message boxes.
 */
#include "ops/config_editor/SliderDialog.h"

#include <gtest/gtest.h>

#include "app/ScriptedMessageBoxes.h"
#include "app/StringIds.h"
#include "ops/config_editor/EditorLimits.h"

namespace {

using ops::EditorLimits;
using ops::SliderDialog;
using ops::SliderKind;
using ops::SliderSpec;
using ops::ValueRange;

SliderSpec Seconds(ValueRange range, int value) {
    // Builds a seconds slider over range starting at value, with the remaining spec fields left
    // empty or 0.
    return SliderSpec{"t", SliderKind::Seconds, value, range, {}, {}, 0};
}

TEST(SliderDialogTest, SecondsStepTableRoundsDownToTheStep) {
    struct Case {
        ValueRange range;
        int moved;
        int value;
        int step;
        const char* text;
    };
    // Each row moves the slider and expects the value rounded down to its step. For example, 1234
    // with step 30 gives 1234 - 1234 % 30 = 1230, and 614 with step 15 gives 600. Moves outside
    // the range clamp: 5000 becomes 1800 and 3 becomes 30.
    const Case cases[] = {
        {EditorLimits::kPirDelaySeconds, 119, 119, 1, "1 min : 59 sec"},
        {EditorLimits::kPirDelaySeconds, 123, 120, 5, "2 min : 00 sec"},
        {EditorLimits::kPirDelaySeconds, 599, 595, 5, "9 min : 55 sec"},
        {EditorLimits::kPirDelaySeconds, 614, 600, 15, "10 min : 00 sec"},
        {EditorLimits::kPirDelaySeconds, 1234, 1230, 30, "20 min : 30 sec"},
        {EditorLimits::kPirDelaySeconds, 5000, 1800, 30, "30 min : 00 sec"},
        {EditorLimits::kPirDelaySeconds, 3, 30, 1, "0 min : 30 sec"},
        {EditorLimits::kPirFadeOutSeconds, 29, 29, 1, "0 min : 29 sec"},
        {EditorLimits::kPirFadeOutSeconds, 34, 30, 5, "0 min : 30 sec"},
        {EditorLimits::kPirFadeOutSeconds, 129, 120, 10, "2 min : 00 sec"},
        {EditorLimits::kPirFadeInSeconds, 7, 7, 1, "0 min : 07 sec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moved);
        SliderDialog slider(Seconds(c.range, 0));
        slider.Move(c.moved);
        EXPECT_EQ(slider.Value(), c.value);
        EXPECT_EQ(slider.LineStep(), c.step);
        // The line and page steps both equal the step for the current value.
        EXPECT_EQ(slider.PageStep(), c.step);
        EXPECT_EQ(slider.ValueText(), c.text);
    }
}

TEST(SliderDialogTest, StartValueIsPutOnItsStepAndPercentPagesByTen) {
    // The start value is snapped the same way, so 1234 opens as 1230.
    EXPECT_EQ(SliderDialog(Seconds(EditorLimits::kPirDelaySeconds, 1234)).Value(), 1230);
    SliderDialog level({"Max light level", SliderKind::Percent, 40, {10, 100}, {}, {}, 0});
    EXPECT_EQ(level.ValueText(), "40 %");
    EXPECT_EQ(level.LineStep(), 1);
    // Percent sliders step by 1 and page by 10, but a 0 to 10 range pages by 1.
    EXPECT_EQ(level.PageStep(), 10);
    SliderDialog small({"x", SliderKind::Percent, 4, {0, 10}, {}, {}, 0});
    EXPECT_EQ(small.PageStep(), 1);
}

TEST(SliderDialogTest, OkOutsideABoundShowsItsMessageAndStaysOpen) {
    app::ScriptedMessageBoxes boxes;
    // With 50 as the bound, 60 is refused with the bound's message and the dialog stays open; 50
    // itself is accepted without another box.
    SliderDialog dim(
        {"Min light level", SliderKind::Percent, 30, {10, 100}, {}, 50, app::ids::kPirLevelBound});
    dim.Move(60);
    EXPECT_FALSE(dim.Accept(boxes, nullptr));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "PIR on level must be greater or equal than PIR dim level.");
    EXPECT_EQ(boxes.Shown()[0].icon, app::MessageIcon::Error);
    dim.Move(50);
    EXPECT_TRUE(dim.Accept(boxes, nullptr));
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST(EditorLimitsTest, VersionMajorThreeNarrowsDlsAndFixesTheDimThreshold) {
    // Major version 3 narrows both DLS ranges; the other majors tested keep 40 to 400.
    EXPECT_EQ(EditorLimits::DlsFollowerLux(3), (ValueRange{40, 300}));
    EXPECT_EQ(EditorLimits::DlsFollowerLux(4), (ValueRange{40, 400}));
    EXPECT_EQ(EditorLimits::DlsOnThresholdLux(3), (ValueRange{40, 140}));
    EXPECT_EQ(EditorLimits::DlsOnThresholdLux(2), (ValueRange{40, 400}));
    // The same threshold of 120 gives 345 under major 3 and 520 under major 4. 65500 is held at
    // 65535, the largest 16-bit value, instead of wrapping.
    EXPECT_EQ(EditorLimits::DlsDimThreshold(120, 3), 345);
    EXPECT_EQ(EditorLimits::DlsDimThreshold(120, 4), 520);
    EXPECT_EQ(EditorLimits::DlsDimThreshold(65500, 4), 65535);  // a damaged file never wraps
}

}  // namespace
