#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/LuminaireSelection.h"
#include "cli/ProgressBoard.h"
#include "cli/SiteReport.h"

namespace {

using ::testing::HasSubstr;

TEST(LuminaireSelection, TellsAddressesFromNamePatterns) {
    const struct {
        const char* target;
        bool address;
    } cases[] = {
        {"00:1A:7D:DA:71:10", true},   {"00:1a:7d:da:71:10", true},  {"00:1A:7D:DA:71", false},
        {"00-1A-7D-DA-71-10", false},  {"00:1A:7D:DA:71:1G", false}, {"Main St *", false},
        {"00:1A:7D:DA:71:10 ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::LuminaireSelection::IsAddress(c.target), c.address) << c.target;
    }
}

// Names and messages come from the air and the luminaires: they must not
// break a CSV row or the HTML page.
TEST(SiteReport, QuotesCsvAndEscapesHtml) {
    cli::LuminaireResult row;
    row.address = "00:1A:7D:DA:71:10";
    row.name = "Gate \"A\", <north>";
    row.ok = false;
    row.messages = {"Login failed.", "a & b"};
    row.fields["hours"] = 12.25;
    row.fields["dali_drivers"] = 2;
    row.fields["configuration"] = nullptr;
    const cli::SiteReport report({row}, "2026-06-01 12:30:00");

    const std::string csv = report.Csv();
    EXPECT_THAT(csv, HasSubstr("00:1A:7D:DA:71:10,\"Gate \"\"A\"\", <north>\",no,"));
    EXPECT_THAT(csv, HasSubstr(",,2,"));  // no configuration, two drivers
    EXPECT_THAT(csv, HasSubstr(",12.2,"));
    EXPECT_THAT(csv, HasSubstr("Login failed. | a & b\r\n"));

    const std::string html = report.Html();
    EXPECT_THAT(html, HasSubstr("<td>Gate &quot;A&quot;, &lt;north&gt;</td>"));
    EXPECT_THAT(html, HasSubstr("<td>Login failed. | a &amp; b</td>"));
    EXPECT_THAT(html, HasSubstr("<tr class=\"failed\">"));
    EXPECT_THAT(html, ::testing::Not(HasSubstr("<north>")));
}

TEST(ProgressBoard, PlainLinesAtEachTenthOffTheTerminal) {
    std::ostringstream err;
    cli::ProgressBoard board(err, false);
    auto bar = board.Make("Lamp 1");
    bar->SetRange(20);
    for (int i = 0; i < 20; ++i) {
        bar->Step(1);
    }
    const std::string text = err.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11) << text;  // 0 % .. 100 %
    EXPECT_THAT(text, ::testing::StartsWith("Lamp 1: 0%\nLamp 1: 10%\n"));
    EXPECT_THAT(text, ::testing::EndsWith("Lamp 1: 100%\n"));
}

TEST(ProgressBoard, BarsRedrawnInPlaceOnTheTerminal) {
    std::ostringstream err;
    cli::ProgressBoard board(err, true);
    auto first = board.Make("Lamp 1");
    auto second = board.Make("Lamp 2");
    first->SetRange(4);
    second->SetRange(4);
    second->Step(2);
    const std::string text = err.str();
    EXPECT_THAT(text, HasSubstr("\x1b[2F"));  // back over both bars
    EXPECT_THAT(text, ::testing::EndsWith("Lamp 1 [..............................] 0%\n"
                                          "\x1b[2KLamp 2 [###############...............] 50%\n"));
}

}  // namespace
