/*
 * Tests the set-name action over one to four emulated luminaires. The dialog is prefilled from the
 * luminaire only when exactly one is selected, and older firmware shows a warning before it. A
 * failed prefill stops before the dialog. Each write is an `O` request followed by a `T` request.
 * Every failing luminaire gets its own box before the summary.
 */
#include "ops/luminaires/SetNameAction.h"

#include "StreetFixture.h"
#include "platform/ByteWriter.h"

namespace {

using app::MessageIcon;
using ops::NameInput;
using ops::SetNameAction;
using testing_ops::CommunicationErrorText;
using testing_ops::NotLoggedInText;

// An answer carrying result code `code` after one leading byte (`O`, `T`).
std::vector<uint8_t> CodeAnswer(uint16_t code) {
    platform::ByteWriter w;
    // A zero byte, then the 16-bit code. Answer sends these bytes as the reply data.
    w.U8(0).U16(code);
    return std::move(w).Take();
}

class SetName : public testing_ops::StreetTest {};

// With three selected, the dialog opens with empty texts and no `t` request is made. The attribute
// bytes 0x41 to 0x43 set by the fixture's Add stay as they were.
TEST_F(SetName, ThreeLuminairesGetTheSameNameFromAnEmptyDialog) {
    Street(3);
    ports.ExpectName(NameInput{"East 7", "by the bridge"})
        .ExpectBox("Luminaire(s) name set successfully.", MessageIcon::Information);
    auto action = Action(Indices({1, 2, 3}));
    EXPECT_TRUE(SetNameAction::Run(action).Succeeded());
    EXPECT_EQ(ports.Log().front(), "AskName(level 4, \"\", \"\")");
    for (const int n : {1, 2, 3}) {
        EXPECT_EQ(Firmware(n).NameText(), "East 7");
        EXPECT_EQ(Firmware(n).Description(), "by the bridge");
        EXPECT_EQ(Lum(n).Name(), "East 7");
        // Each keeps its own attribute byte.
        EXPECT_EQ(Firmware(n).NameAttribute(), 0x40 + n);
        EXPECT_EQ(Sent(n, 't'), 0u);
    }
}

// With a single luminaire selected, one `o` request fills the dialog with "Lamp 1" and "old text".
TEST_F(SetName, OneLuminaireStartsFromItsTextsAndKeepsItsAttribute) {
    Street(1);
    Firmware(1).SetDescription("old text");
    ports.ExpectName(NameInput{"New", "new text"})
        .ExpectBox("Luminaire(s) name set successfully.", MessageIcon::Information);
    auto action = Action(Indices({1}));
    EXPECT_TRUE(SetNameAction::Run(action).Succeeded());
    EXPECT_EQ(ports.Log().front(), "AskName(level 4, \"Lamp 1\", \"old text\")");
    EXPECT_EQ(Firmware(1).NameText(), "New");
    EXPECT_EQ(Firmware(1).NameAttribute(), 0x41);
    EXPECT_EQ(Sent(1, 'o'), 1u);  // read for the dialog only
}

// Version 2.6 gives level 3, so the warning comes first and the dialog call sits at log index 1. A
// nullopt answer is a cancel: ran is false, the row is refreshed and no `O` is sent.
TEST_F(SetName, OldFirmwareIsWarnedAndCancelRefreshesTheRow) {
    Add(1, {"Z4EV", 2, 6, 0, false});  // level 3
    Scan();
    ports
        .ExpectBox("Warning - version incompatibility.\nSome values may be incorrect.",
                   MessageIcon::Warning)
        .ExpectName(std::nullopt);
    auto action = Action(Indices({1}));
    EXPECT_FALSE(SetNameAction::Run(action).ran);
    EXPECT_EQ(ports.Log().at(1), "AskName(level 3, \"Lamp 1\", \"\")");
    EXPECT_EQ(list.refreshed, Indices({1}));  // cancel refreshes the single row
    EXPECT_EQ(Sent(1, 'O'), 0u);
}

// A refused login and then a silent `o` each show their box and stop before any dialog. Each also
// refreshes the row, so Lamp 1's index is recorded twice.
TEST_F(SetName, PrefillThatFailsStopsBeforeTheDialog) {
    Street(1);
    Emu(1).SetLoginLevel(0);
    ports.ExpectBox(NotLoggedInText("Lamp 1"), MessageIcon::Error);
    auto refused = Action(Indices({1}));
    EXPECT_FALSE(SetNameAction::Run(refused).ran);

    Emu(1).SetLoginLevel(1);
    Emu(1).SetSilent('o', true);
    ports.ExpectBox(CommunicationErrorText("Lamp 1"), MessageIcon::Error);
    auto lost = Action(Indices({1}));
    EXPECT_FALSE(SetNameAction::Run(lost).ran);
    EXPECT_EQ(list.refreshed, Indices({1, 1}));
}

// Lamp 3's box names it "N" because its `O` already succeeded. Lamp 1 keeps "Lamp 1", Lamp 4
// succeeds, and the summary is still the error one.
TEST_F(SetName, EachLuminairesOutcomeIsReportedAndTheSummarySaysErrors) {
    Street(4);
    Emu(1).SetLoginLevel(0);             // `O` refused
    Answer(2, 'O', 0, CodeAnswer(650));  // `O` with a code: no `T`
    Answer(3, 'T', 0, CodeAnswer(301));  // `T` with a code
    ports.ExpectName(NameInput{"N", "D"})
        .ExpectBox(NotLoggedInText("Lamp 1"), MessageIcon::Error)
        .ExpectBox("Access control error\nCode: 650\nLuminaire: Lamp 2", MessageIcon::Error)
        .ExpectBox("Configuration error\nCode: 301\nLuminaire: N", MessageIcon::Error)
        .ExpectBox("There were errors during setting luminaire(s) name.", MessageIcon::Error);
    auto action = Action(Indices({1, 2, 3, 4}));
    const auto result = SetNameAction::Run(action);
    EXPECT_EQ(result.failed, Indices({1, 2, 3}));
    EXPECT_EQ(Sent(2, 'T'), 0u);
    EXPECT_EQ(Lum(1).Name(), "Lamp 1");
    EXPECT_EQ(Lum(3).Name(), "N");  // a clean `O` already named it
    EXPECT_EQ(Firmware(4).NameText(), "N");
}

}  // namespace
