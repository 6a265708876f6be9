#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/LuminaireSelection.h"
#include "cli/ProgressBoard.h"
#include "cli/SiteReport.h"
#include "platform/Clock.h"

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
    auto bar = board.Make(0, "Lamp 1");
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
    platform::FakeClock clock;
    platform::ScopedClock useClock(clock);
    std::ostringstream err;
    cli::ProgressBoard board(err, true);
    auto first = board.Make(0, "Lamp 1");
    auto second = board.Make(1, "Lamp 2");
    first->SetRange(4);
    second->SetRange(4);
    clock.Advance(cli::ProgressBoard::kRedrawMs);
    second->Step(2);
    const std::string text = err.str();
    EXPECT_THAT(text, HasSubstr("\x1b[2F"));  // back over both bars
    EXPECT_THAT(text, ::testing::EndsWith("Lamp 1 [..............................] 0%\n"
                                          "\x1b[2KLamp 2 [###############...............] 50%\n"));
}

// A luminaire's work that opens several windows (a login, then the work)
// moves one bar; a window that never moved draws nothing.
TEST(ProgressBoard, OneBarPerLuminaireHoweverManyWindowsItsWorkOpens) {
    platform::FakeClock clock;
    platform::ScopedClock useClock(clock);
    std::ostringstream err;
    cli::ProgressBoard board(err, true);
    auto login = board.Make(3, "Lamp 1");
    auto idle = board.Make(5, "Lamp 2");
    auto work = board.Make(3, "Lamp 1");
    work->SetRange(2);
    work->Step(2);
    const std::string text = err.str();
    EXPECT_THAT(
        text, ::testing::EndsWith("\x1b[1F\x1b[2KLamp 1 [##############################] 100%\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("Lamp 2")));
}

// Thousands of steps a second (an upgrade's blocks on a fast link) give a
// few frames, not one full redraw of every bar per step; the last state is
// always drawn.
TEST(ProgressBoard, RedrawsOnTheTerminalAreThrottled) {
    platform::FakeClock clock;
    platform::ScopedClock useClock(clock);
    std::ostringstream err;
    cli::ProgressBoard board(err, true);
    auto bar = board.Make(0, "Lamp 1");
    constexpr int kSteps = 1200;
    bar->SetRange(kSteps);
    for (int i = 0; i < kSteps; ++i) {
        clock.Advance(5);  // 6 s in all
        bar->Step(1);
    }
    const std::string text = err.str();
    size_t frames = 0;
    for (size_t at = text.find("\x1b[2K"); at != std::string::npos;
         at = text.find("\x1b[2K", at + 1)) {
        ++frames;
    }
    EXPECT_LE(frames, 6000 / cli::ProgressBoard::kRedrawMs + 2);
    EXPECT_GE(frames, 10u);
    EXPECT_THAT(text, ::testing::EndsWith("] 100%\n"));
}

}  // namespace
