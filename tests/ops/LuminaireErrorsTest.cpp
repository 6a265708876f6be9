/*
 * Checks how luminaire error codes become text. A parameterized suite maps each code to the name
 * of its class, which is chosen by hundreds, and probes both edges of every known class as well as
 * the unknown codes below 100 and from 1100 up. Two plain tests check the message box that reports
 * an error. They use scripted message boxes that record every box shown, so its text, caption,
 * icon and owner can be read back after the call.
 */
#include "ops/LuminaireErrors.h"

#include <gtest/gtest.h>

#include "app/ScriptedMessageBoxes.h"

namespace ops {
namespace {

// One table row: `name` becomes the generated test's name, so each row must have a distinct name
// that is a valid test identifier.
struct ClassCase {
    const char* name;
    uint16_t code;
    const char* text;
};

class ErrorClassTextTest : public testing::TestWithParam<ClassCase> {};

// Compares against the C string through `EXPECT_EQ`, so `ErrorClassText` must return something
// comparable to `const char*` by content, such as a `std::string`.
TEST_P(ErrorClassTextTest, NamesTheClassOfTheCode) {
    EXPECT_EQ(ErrorClassText(GetParam().code), GetParam().text);
}

// The class is the code's hundreds digit(s). For example, 650 / 100 = 6 gives the access control
// class. Only 100 to 1099 are named, and 0, 99, 1100 and 65535 all fall back to "Unknown error".
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorClassTextTest,
    testing::Values(ClassCase{"Zero", 0, "Unknown error"},
                    ClassCase{"JustBelowKnown", 99, "Unknown error"},
                    ClassCase{"FirstKnown", 100, "Generic error"},
                    ClassCase{"TopOfAHundred", 299, "External flash memory error"},
                    ClassCase{"TopOfGeneric", 199, "Generic error"},
                    ClassCase{"ExternalFlashFirst", 200, "External flash memory error"},
                    ClassCase{"ConfigurationFirst", 300, "Configuration error"},
                    ClassCase{"ConfigurationLast", 399, "Configuration error"},
                    ClassCase{"SchedulerFirst", 400, "Scheduler error"},
                    ClassCase{"SchedulerLast", 499, "Scheduler error"},
                    ClassCase{"BluetoothFirst", 500, "Bluetooth error"},
                    ClassCase{"BluetoothLast", 599, "Bluetooth error"},
                    ClassCase{"AccessControlFirst", 600, "Access control error"},
                    ClassCase{"AccessControl", 650, "Access control error"},
                    ClassCase{"Dali", 700, "DALI error"}, ClassCase{"DaliLast", 799, "DALI error"},
                    ClassCase{"InternalFlashFirst", 800, "Internal flash memory error"},
                    ClassCase{"InternalFlashLast", 899, "Internal flash memory error"},
                    ClassCase{"DaliSearchFirst", 900, "DALI search short address error"},
                    ClassCase{"TopOfNineHundreds", 999, "DALI search short address error"},
                    ClassCase{"ReadDriverFirst", 1000, "DALI  read driver error"},
                    ClassCase{"ReadDriverLast", 1099, "DALI  read driver error"},
                    ClassCase{"JustAboveKnown", 1100, "Unknown error"},
                    ClassCase{"Largest", 65535, "Unknown error"}),
    [](const testing::TestParamInfo<ClassCase>& info) { return info.param.name; });

// The box text has three lines joined by `\n`: the class text, the code in decimal, and the
// luminaire name. The box is owned by the window passed in.
TEST(ReportLuminaireError, ShowsThreeLinesInAnErrorBoxOwnedByTheCaller) {
    app::ScriptedMessageBoxes boxes;
    const auto tab = app::OwnerWindow::FromId(3);
    // 650 is used because it sits inside the access control hundred rather than on its edge.
    ReportLuminaireError(boxes, tab, 650, "Lamp 3");

    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    // This is the exact three-line layout, with no trailing newline.
    EXPECT_EQ(shown[0].text, "Access control error\nCode: 650\nLuminaire: Lamp 3");
    EXPECT_EQ(shown[0].caption, "Tarvek5 LED zed2");
    EXPECT_EQ(shown[0].icon, app::MessageIcon::Error);
    EXPECT_EQ(shown[0].owner, tab);
}

// The name holds `%` and a format-like token, and it must appear unchanged. This shows the name is
// appended as text and not used as a format string. A null owner is accepted as well.
TEST(ReportLuminaireError, NameIsInsertedVerbatim) {
    app::ScriptedMessageBoxes boxes;
    // 65535, the largest `uint16_t`, still reports as an unknown class, and the code is printed in
    // full.
    ReportLuminaireError(boxes, nullptr, 65535, "50% %1!s! Süd");
    EXPECT_EQ(boxes.Texts().at(0), "Unknown error\nCode: 65535\nLuminaire: 50% %1!s! Süd");
}

}  // namespace
}  // namespace ops
