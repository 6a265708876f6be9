#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace app {

// One insert of a message: a text or a number.
class MessageArg {
public:
    MessageArg(std::string_view text) : value_(std::string(text)) {}
    MessageArg(const std::string& text) : value_(text) {}
    MessageArg(const char* text) : value_(std::string(text)) {}
    template <typename T>
    requires std::is_integral_v<T> MessageArg(T number) : value_(static_cast<int64_t>(number)) {}

    const std::variant<std::string, int64_t>& Value() const { return value_; }

private:
    std::variant<std::string, int64_t> value_;
};

// Formats a message with numbered inserts: "%1!s!", "%2!u!", "%3!08X!"; a bare
// "%1" is a text insert and "%%" a percent sign. An insert number without an
// argument stays as written.
//
//   FormatMessageText("%1!s!\nCode: %2!u!", {"Generic error", 150});
std::string FormatMessageText(std::string_view pattern, std::initializer_list<MessageArg> args);

// Loads a string by id and formats it.
std::string FormatMessageId(uint32_t id, std::initializer_list<MessageArg> args);

}  // namespace app
