/*
 * Checks the texts each list column gets from a luminaire's state, built against a fixed today.
 * Every table case starts from Known(), a logged-in, connected luminaire whose valid status was
 * changed at 08:05 today in work mode 1. The case's arrangement is applied, then the
 * communication, modified and mode columns are compared. In every case the number stays empty and
 * the name stays "Lamp 1".
 */
#include "ops/luminaires/RowTexts.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/CCommunicationLuminaire.h"

namespace {

using lnk::AccessState;
using lnk::CCommunicationLuminaire;
using ops::RowTexts;

// The same day for every case: a change on this date prints as "Today hh:mm", any other date in
// full.
const platform::DateFields kToday{2031, 5, 17, 14, 30, 0};

// A luminaire known to the list: logged in, connected, a valid status.
std::unique_ptr<CCommunicationLuminaire> Known() {
    auto lum = std::make_unique<CCommunicationLuminaire>(std::nullopt, "00:00:00:00:00:01", nullptr,
                                                         nullptr);
    lum->SetName("Lamp 1");
    lum->communicationError = false;
    lnk::StatusRecord status;
    status.loginLevel = 1;
    status.workMode = 1;
    status.lastChange = platform::DateTime::FromFields({2031, 5, 17, 8, 5, 0});
    lum->StoreStatus(status);  // logged in, status valid
    return lum;
}

// Changes the status the list shows, as a stored `e` answer would.
void Restatus(CCommunicationLuminaire& lum, const std::function<void(lnk::StatusRecord&)>& change) {
    // Copies the status, lets the case edit only the fields it cares about, and stores the result
    // back.
    lnk::StatusRecord status = lum.Status();
    change(status);
    lum.StoreStatus(status);
}

// The table fixes the order of precedence. A communication error beats bootloader, and both blank
// the modified and mode columns. Forced 100% keeps the date and mode. A needed password with a
// cleared status blanks both, and work mode 2 maps to "-".
TEST(RowTexts, EachColumnByTheLuminairesState) {
    struct Case {
        const char* name;
        std::function<void(CCommunicationLuminaire&)> arrange;
        const char* communication;
        const char* modified;
        const char* mode;
    };
    // 23:59 the day before, less than a day earlier, still prints a full date, as does the same
    // day a year back, so "Today" needs the whole date to match.
    const std::vector<Case> cases = {
        {"logged in, changed today", [](auto&) {}, "LOGGED", "Today 08:05", "PIR"},
        {"changed yesterday",
         [](auto& l) {
             Restatus(l, [](auto& s) {
                 s.lastChange = platform::DateTime::FromFields({2031, 5, 16, 23, 59, 0});
             });
         },
         "LOGGED", "2031-05-16", "PIR"},
        {"same day a year before",
         [](auto& l) {
             Restatus(l, [](auto& s) {
                 s.lastChange = platform::DateTime::FromFields({2030, 5, 17, 8, 5, 0});
             });
         },
         "LOGGED", "2030-05-17", "PIR"},
        {"change date invalid",
         [](auto& l) {
             Restatus(l, [](auto& s) { s.lastChange = platform::DateTime::MakeInvalid(); });
         },
         "LOGGED", "-", "PIR"},
        {"communication error wins",
         [](auto& l) {
             l.communicationError = true;
             l.bootloader = true;
         },
         "ERROR", "-", "-"},
        {"bootloader", [](auto& l) { l.bootloader = true; }, "BOOT", "-", "-"},
        {"forced 100 %", [](auto& l) { l.accessState = AccessState::Forced100; }, "100%",
         "Today 08:05", "PIR"},
        {"needs a password, status cleared",
         [](auto& l) {
             l.accessState = AccessState::PasswordNeeded;
             l.statusValid = false;
         },
         "PASSWORD", "-", "-"},
        {"FIX", [](auto& l) { Restatus(l, [](auto& s) { s.workMode = 0; }); }, "LOGGED",
         "Today 08:05", "FIX"},
        {"DLS", [](auto& l) { Restatus(l, [](auto& s) { s.workMode = 5; }); }, "LOGGED",
         "Today 08:05", "DLS"},
        {"Scheduler", [](auto& l) { Restatus(l, [](auto& s) { s.workMode = 3; }); }, "LOGGED",
         "Today 08:05", "Scheduler"},
        {"DLS+PIR", [](auto& l) { Restatus(l, [](auto& s) { s.workMode = 6; }); }, "LOGGED",
         "Today 08:05", "DLS+PIR"},
        {"unknown mode", [](auto& l) { Restatus(l, [](auto& s) { s.workMode = 2; }); }, "LOGGED",
         "Today 08:05", "-"},
    };
    for (const auto& c : cases) {
        // All cases share one loop, so the trace names the failing case.
        SCOPED_TRACE(c.name);
        // A fresh luminaire per case keeps one arrangement from leaking into the next.
        auto lum = Known();
        c.arrange(*lum);
        const RowTexts texts = RowTexts::Build(*lum, kToday);
        EXPECT_EQ(texts.number, "");
        EXPECT_EQ(texts.name, "Lamp 1");
        EXPECT_EQ(texts.communication, c.communication);
        EXPECT_EQ(texts.modified, c.modified);
        EXPECT_EQ(texts.mode, c.mode);
    }
}

}  // namespace
