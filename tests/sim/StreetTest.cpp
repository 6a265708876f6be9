/*
 * Checks Street's two ways of building a street. Generate makes numbered lamps with distinct
 * addresses, and refuses a bad count or street name with exactly one message and no lamps. Parse
 * reads a street file line by line. It keeps the valid lamps in file order and reports each bad
 * line by its number, so one file can yield both lamps and errors.
 */
#include "sim/Street.h"

#include <gtest/gtest.h>

#include <set>

namespace sim {
namespace {

TEST(Street, GeneratesDistinctAddressesAndNumberedNames) {
    const auto street = Street::Generate(Street::kMaxLamps);
    ASSERT_TRUE(street.Ok());
    ASSERT_EQ(street.lamps.size(), static_cast<size_t>(Street::kMaxLamps));
    std::set<std::string> addresses;
    for (const auto& lamp : street.lamps) {
        addresses.insert(lamp.address);
    }
    EXPECT_EQ(addresses.size(), street.lamps.size());
    EXPECT_EQ(street.lamps.front().name, "Main St 1");
    // The low address bytes carry the lamp number in hex: lamp 300 is 0x12C, giving ...:01:2C.
    EXPECT_EQ(street.lamps.front().address, "02:5A:00:00:00:01");
    EXPECT_EQ(street.lamps[299].name, "Main St 300");
    EXPECT_EQ(street.lamps[299].address, "02:5A:00:00:01:2C");
}

struct GenerateCase {
    int count;
    std::string street;
    std::string error;
};

class StreetRefusals : public ::testing::TestWithParam<GenerateCase> {};

TEST_P(StreetRefusals, SayWhy) {
    const auto street = Street::Generate(GetParam().count, GetParam().street);
    EXPECT_FALSE(street.Ok());
    // Exactly one error per refusal, and it is compared word for word.
    ASSERT_EQ(street.errors.size(), 1u);
    EXPECT_EQ(street.errors[0], GetParam().error);
    EXPECT_TRUE(street.lamps.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreetRefusals,
    ::testing::Values(
        GenerateCase{0, "Main St", "a street has 1 to 5000 luminaires, not 0"},
        GenerateCase{-3, "Main St", "a street has 1 to 5000 luminaires, not -3"},
        GenerateCase{5001, "Main St", "a street has 1 to 5000 luminaires, not 5001"},
        GenerateCase{10, "", "\"\" can't name a street's luminaires"},
        GenerateCase{100, std::string(27, 'x'),
                     "\"" + std::string(27, 'x') + "\" can't name a street's luminaires"},
        GenerateCase{1, "Ōsaka dōri", "\"Ōsaka dōri\" can't name a street's luminaires"}));

struct FileCase {
    std::string text;
    std::vector<std::string> names;
    std::vector<std::string> errors;
};

class StreetFiles : public ::testing::TestWithParam<FileCase> {};

// The error list is compared as a whole, so its order and exact wording matter.
TEST_P(StreetFiles, ReadInOrderWithEveryErrorsLine) {
    const auto street = Street::Parse(GetParam().text);
    std::vector<std::string> names;
    for (const auto& lamp : street.lamps) {
        names.push_back(lamp.name);
    }
    EXPECT_EQ(names, GetParam().names);
    EXPECT_EQ(street.errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreetFiles,
    ::testing::Values(
        FileCase{"# Station Rd\r\n02:00:00:00:00:01,Station Rd 1\r\n\r\n"
                 "02:00:00:00:00:02,Station Rd, north\n",
                 {"Station Rd 1", "Station Rd, north"},
                 {}},
        FileCase{"", {}, {"the street file names no luminaire"}},
        FileCase{"02:00:00:00:00:01,A\n02:00:00:00:00:0G,B\n02:00:00:00:00:01,C\n"
                 "02:00:00:00:00:03,\n02:00:00:00:00:04," +
                     std::string(31, 'n') + "\n",
                 {"A"},
                 {"line 2: \"02:00:00:00:00:0G\" is not an address like 02:5A:00:00:00:01",
                  "line 3: 02:00:00:00:00:01 is on the street twice",
                  "line 4: the name must be 1 to 30 characters of the luminaires' code page",
                  "line 5: the name must be 1 to 30 characters of the luminaires' code page"}}));

}  // namespace
}  // namespace sim
