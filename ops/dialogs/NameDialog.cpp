#include "ops/dialogs/NameDialog.h"

#include <cstdio>
#include <string_view>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "ops/luminaires/Compatibility.h"
#include "platform/CodePage.h"

namespace ops {

namespace {

// The length of the UTF-8 sequence that starts with `lead`; 1 for a byte
// that starts none, so that a broken text is still walked to its end.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    return lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
}

// The first character of `text` the code page has no byte for, as it can
// be shown (a byte that isn't UTF-8 as "\xNN").
std::optional<std::string> FirstUnsendable(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        const std::string_view one = text.substr(at, length);
        if (!platform::CodePage::FromUtf8(one)) {
            if (length == 1 && static_cast<unsigned char>(one[0]) >= 0x80) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(one[0]));
                return std::string(hex);
            }
            return std::string(one);
        }
        at += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Refusal> NameDialog::CheckText(const std::string& text, Field field) {
    const std::string what = app::StringTable::Load(
        field == Name ? app::ids::kFieldLuminaireName : app::ids::kFieldLuminaireDescription);
    const auto bytes = platform::CodePage::FromUtf8(text);
    if (!bytes) {
        const std::string character = FirstUnsendable(text).value_or("?");
        return Refusal{app::FormatMessageId(app::ids::kTextNotInCodePage, {what, character}),
                       field};
    }
    const size_t most = field == Name ? kNameMaxLength : kDescriptionMaxLength;
    if (bytes->size() > most) {
        return Refusal{app::FormatMessageId(app::ids::kTextTooLong, {what, bytes->size(), most}),
                       field};
    }
    return std::nullopt;
}

std::optional<Refusal> NameDialog::CheckTexts(const NameInput& input) {
    if (auto refusal = CheckText(input.name, Name)) {
        return refusal;
    }
    return CheckText(input.description, Description);
}

std::optional<Refusal> NameDialog::Check(const NameInput& input, int level) {
    if (input.name.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
        return Refusal{app::StringTable::Load(app::ids::kLuminaireNameEmpty), Name};
    }
    if (auto refusal = CheckTexts(input)) {
        return refusal;
    }
    if (level != Compatibility::kFull) {
        return Refusal{app::StringTable::Load(app::ids::kVersionIncompatible), Refusal::kNoField};
    }
    return std::nullopt;
}

}  // namespace ops
