#include <gtest/gtest.h>

#include <ostream>

#include "app/StringIds.h"
#include "app/StringTable.h"

namespace {

using app::StringTable;
namespace ids = app::ids;

struct FixedTextRow {
    uint32_t id;
    const char* text;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const FixedTextRow& row, std::ostream* os) {
    *os << row.id;
}

// Ids that stored resources refer to keep their texts.
class FixedText : public ::testing::TestWithParam<FixedTextRow> {};

TEST_P(FixedText, IsLoadedByItsId) {
    EXPECT_EQ(StringTable::Load(GetParam().id), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    StringTable, FixedText,
    ::testing::Values(FixedTextRow{57344, "Tarvek5 LED zed2"}, FixedTextRow{57345, "Version: %s"},
                      FixedTextRow{57454,
                                   "You can't execute this operation.\nLuminaire: %1!s!\nLog in "
                                   "and try again."},
                      FixedTextRow{57614, "Windows sockets initialization failed."},
                      FixedTextRow{ids::kLuminaireErrorDaliReadDriver, "DALI  read driver error"},
                      FixedTextRow{ids::kTemperatureTooHigh, "Too high \u2013 dimming"}));

TEST(StringTable, MissingIdGivesPlaceholderWithTheId) {
    EXPECT_FALSE(StringTable::Find(12345).has_value());
    EXPECT_EQ(StringTable::Load(12345), "[Id=12345]");
    // A gap between given ids is missing too.
    EXPECT_EQ(StringTable::Load(57346), "[Id=57346]");
}

}  // namespace
