/*
 * Table-driven checks of CheckCompatibility, which takes the current firmware name and version
 * plus a new version and returns whether the update is allowed, with a message id. Only the exact,
 * case-sensitive name "Z4EV" is compared. The major number is the whole run of digits before the
 * first dot, so "10" and "1" differ. An empty version on that name is refused because its major
 * cannot be read, while any other name, including an empty one, is allowed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StringIds.h"
#include "firmware/Compatibility.h"

namespace firmware {
namespace {

struct CompatibilityCase {
    std::string name;
    std::string currentName;
    std::string currentVersion;
    std::string newVersion;
    bool allowed;
};

void PrintTo(const CompatibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckCompatibilityTest : public testing::TestWithParam<CompatibilityCase> {};

TEST_P(CheckCompatibilityTest, DecidesOnTheMajorNumber) {
    const auto& c = GetParam();
    const CompatibilityResult result =
        CheckCompatibility(c.currentName, c.currentVersion, c.newVersion);
    EXPECT_EQ(result.allowed, c.allowed);
    // A refusal must carry kFirmwareIncompatible, and an allowed result must carry 0.
    EXPECT_EQ(result.messageId, c.allowed ? 0U : app::ids::kFirmwareIncompatible);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckCompatibilityTest,
                         testing::ValuesIn(std::vector<CompatibilityCase>{
                             {"CheckedNameSameMajor", "Z4EV", "2.05.01", "2.07.00", true},
                             {"CheckedNameOtherMajor", "Z4EV", "2.05.01", "3.00.00", false},
                             {"MajorIsTheWholeLeadingNumber", "Z4EV", "10.00.00", "1.00.00", false},
                             {"OtherNameIsNotChecked", "Z4EX", "2.05.01", "3.00.00", true},
                             {"NameCompareIsCaseSensitive", "z4ev", "2.05.01", "3.00.00", true},
                             {"NoNewVersionCannotProveTheMajor", "Z4EV", "0.05.01", "", false},
                             {"NoCurrentVersionCannotProveTheMajor", "Z4EV", "", "0.01.00", false},
                             {"NoVersionsOnOtherFirmware", "", "", "", true},
                         }),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace firmware
