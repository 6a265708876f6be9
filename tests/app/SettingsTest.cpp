#include <gtest/gtest.h>

#include "app/Settings.h"

TEST(Settings, Smoke) { EXPECT_EQ(app::Settings::U8(app::SettingKey::BlinkOn), 5); }
