#include <gtest/gtest.h>

#include "config/PreviewProfiles.h"

using config::CLuminaireConfig;

TEST(PreviewProfiles, CarryTheConfigurationIntoThePreviewBytes) {
    CLuminaireConfig cfg;
    cfg.pirFadeInTime = 0x0102;
    cfg.pirOnLevel = 900;  // 0x0384
    cfg.pirFadeOutTime = 0x0304;
    cfg.pirDimLevel = 250;  // 0x00FA
    cfg.pirOffAllowed = 1;
    cfg.fixLevel = 400;  // 0x0190
    // lead, fade in, on level, hold, fade out, dim level, off allowed, tail
    EXPECT_EQ(config::PirPreviewProfile(cfg).Encode(),
              (std::vector<uint8_t>{50, 0, 0x02, 0x01, 0x84, 0x03, 100, 0, 0x04, 0x03, 0xFA, 0x00,
                                    1, 50, 0}));
    // The FIX preview steps between equal levels with no fading.
    EXPECT_EQ(config::FixPreviewProfile(cfg).Encode(),
              (std::vector<uint8_t>{20, 0, 0, 0, 0x90, 0x01, 60, 0, 0, 0, 0x90, 0x01, 0, 20, 0}));
}
