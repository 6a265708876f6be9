/*
 * Checks that PreviewStrip starts at stage 0, reports the stage it was given and maps stages to
 * fixed spans. An unknown stage such as 9 falls back to 0.
 */
#include "ops/config_editor/PreviewStrip.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewStripTest, StageLightsItsBoxAndUnknownStagesLightNone) {
    ops::PreviewStrip strip;
    EXPECT_EQ(strip.Stage(), 0);
    strip.SetStage(3);
    EXPECT_EQ(strip.Stage(), 3);
    EXPECT_EQ(ops::PreviewStrip::Box(3), (ops::PreviewStrip::Span{73, 121}));
    EXPECT_EQ(ops::PreviewStrip::Box(1), (ops::PreviewStrip::Span{2, 25}));
    EXPECT_EQ(ops::PreviewStrip::Box(5), (ops::PreviewStrip::Span{169, 192}));
    strip.SetStage(9);
    EXPECT_EQ(strip.Stage(), 0);
}

}  // namespace
