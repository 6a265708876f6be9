/*
 * Gives register records the current time in milliseconds, random record ids, and the fixed texts
 * stored for enum values. Kind codes go through one table in both directions, so a new kind needs
 * only a row there. Outcomes use OutcomeCode both for writing and, by trying each value, for
 * reading. NormalizeAddress gives one stored form to an address typed with either separator and in
 * any case.
 */
#include "register/RegisterRecords.h"

#include <sys/random.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace reg {

namespace {

struct KindCode {
    ActionKind kind;
    const char* code;
};

constexpr std::array<KindCode, 9> kKindCodes = {{
    {ActionKind::Login, "login"},
    {ActionKind::Name, "name"},
    {ActionKind::Description, "description"},
    {ActionKind::Clock, "clock"},
    {ActionKind::ConfigurationWrite, "configuration"},
    {ActionKind::FirmwareUpgrade, "firmware"},
    {ActionKind::Addressing, "addressing"},
    {ActionKind::DaliParametersRead, "dali-parameters"},
    {ActionKind::ServiceFileWrite, "service-file"},
}};

}  // namespace

TimeMs NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string NewRecordId() {
    // The kernel's generator, not a seeded one: a forked process or a
    // restored laptop image must not repeat ids.
    std::array<uint8_t, 16> bytes{};
    // getrandom may return fewer bytes than asked, or fail with EINTR, so the loop keeps filling
    // from where it stopped.
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("no random numbers from the system");
        }
        got += static_cast<size_t>(n);
    }
    // Sets the version nibble to 4 and the top variant bits to 10. Example: 0xA7 at index 6
    // becomes 0x47, and 0xF2 at index 8 becomes 0xB2.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    text.reserve(36);
    constexpr const char* kHex = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

const char* ActionKindCode(ActionKind kind) {
    for (const auto& entry : kKindCodes) {
        if (entry.kind == kind) {
            return entry.code;
        }
    }
    // Unknown has no row, so it is written as "unknown", which ActionKindFromCode reads back as
    // Unknown.
    return "unknown";
}

ActionKind ActionKindFromCode(const std::string& code) {
    for (const auto& entry : kKindCodes) {
        if (code == entry.code) {
            return entry.kind;
        }
    }
    return ActionKind::Unknown;
}

const char* OutcomeCode(Outcome outcome) {
    switch (outcome) {
        case Outcome::Ok:
            return "ok";
        case Outcome::Failed:
            return "failed";
        case Outcome::Cancelled:
            return "cancelled";
    }
    // Reached only for a value outside the enum; such a value is stored as a failure.
    return "failed";
}

std::optional<Outcome> OutcomeFromCode(const std::string& code) {
    for (Outcome o : {Outcome::Ok, Outcome::Failed, Outcome::Cancelled}) {
        if (code == OutcomeCode(o)) {
            return o;
        }
    }
    return std::nullopt;
}

// Example: "00-1a-7d-da:71-10" becomes "00:1A:7D:DA:71:10". Positions 2, 5, 8, 11 and 14 must hold
// separators, and every other position a hex digit. The two separators may be mixed.
std::optional<std::string> NormalizeAddress(const std::string& text) {
    if (text.size() != 17) {
        return std::nullopt;
    }
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        if (i % 3 == 2) {
            if (out[i] != ':' && out[i] != '-') {
                return std::nullopt;
            }
            out[i] = ':';
        } else {
            if (std::isxdigit(static_cast<unsigned char>(out[i])) == 0) {
                return std::nullopt;
            }
            out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
        }
    }
    return out;
}

}  // namespace reg
