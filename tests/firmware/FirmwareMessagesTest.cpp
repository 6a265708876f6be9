/*
 * Checks which message boxes the firmware refusal helpers show, using ScriptedMessageBoxes to
 * record each box's text and icon. Each test feeds one helper a result and compares the recorded
 * texts, in order, with the strings loaded for the expected ids. Every shown box must carry the
 * error icon, and results without a refusal must show nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptedMessageBoxes.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "firmware/FirmwareMessages.h"

namespace firmware {
namespace {

// Loads the text of each id so the expected texts are compared in the same form the boxes
// recorded.
std::vector<std::string> TextsOf(std::initializer_list<uint32_t> ids) {
    std::vector<std::string> texts;
    for (const uint32_t id : ids) {
        texts.push_back(app::StringTable::Load(id));
    }
    return texts;
}

// A read result whose only set field is error.
HexReadResult Refused(HexReadError error) {
    HexReadResult result;
    result.error = error;
    return result;
}

class FirmwareMessagesTest : public testing::Test {
protected:
    void ExpectErrors(std::initializer_list<uint32_t> ids) {
        EXPECT_EQ(boxes_.Texts(), TextsOf(ids));
        for (const auto& box : boxes_.Shown()) {
            EXPECT_EQ(box.icon, app::MessageIcon::Error);
        }
    }

    app::ScriptedMessageBoxes boxes_;
};

TEST_F(FirmwareMessagesTest, RefusedFileShowsCorrupted) {
    ShowHexReadFailure(boxes_, nullptr, Refused(HexReadError::BadChecksum));
    ExpectErrors({app::ids::kHexFileCorrupted});
}

// Running out of memory shows two boxes in a fixed order: the critical error first, then the
// corrupted-file text.
TEST_F(FirmwareMessagesTest, BlockThatCannotBeCreatedShowsCriticalThenCorrupted) {
    ShowHexReadFailure(boxes_, nullptr, Refused(HexReadError::OutOfMemory));
    ExpectErrors({app::ids::kCriticalError, app::ids::kHexFileCorrupted});
}

TEST_F(FirmwareMessagesTest, ImageWithoutMarkerShowsNoImage) {
    ShowImageRefusal(boxes_, nullptr, ImageInfo{});
    ExpectErrors({app::ids::kNoFirmwareImage});
}

TEST_F(FirmwareMessagesTest, IncompatibleShowsIncompatible) {
    // Major 1 against major 2 on the checked name gives a refusal.
    ShowCompatibilityRefusal(boxes_, nullptr, CheckCompatibility("Z4EV", "1.00.00", "2.00.00"));
    ExpectErrors({app::ids::kFirmwareIncompatible});
}

// Default results, and an image marked valid, count as accepted by all three helpers.
TEST_F(FirmwareMessagesTest, AcceptedResultsShowNothing) {
    ShowHexReadFailure(boxes_, nullptr, HexReadResult{});
    ImageInfo valid;
    valid.valid = true;
    ShowImageRefusal(boxes_, nullptr, valid);
    ShowCompatibilityRefusal(boxes_, nullptr, CompatibilityResult{});
    EXPECT_TRUE(boxes_.Shown().empty());
}

}  // namespace
}  // namespace firmware
