/*
 * Converts text between UTF-8 and the configured 8-bit code set with iconv, opening a new
 * descriptor for each call. The only shared state is the code set name, guarded by a mutex; Name()
 * returns a copy, so a SetName during a conversion affects later calls only.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace platform {

namespace {

std::mutex gNameMutex;
std::string gName = "WINDOWS-1252";

std::optional<std::string> Convert(const std::string& to, const std::string& from,
                                   std::string_view input) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    // An unknown code set name makes iconv_open return (iconv_t)-1, so every conversion then
    // fails.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // Every 8-bit byte expands to at most 4 bytes of UTF-8; shrinking never grows.
    std::string out(input.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    // The second call, with null input, writes any closing shift sequence into the output before
    // success is judged.
    const bool ok = rc != static_cast<size_t>(-1) && inLeft == 0 &&
                    iconv(cd, nullptr, nullptr, &dst, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    // glibc counts irreversible conversions in rc; any means an inexact character.
    if (!ok || rc != 0) {
        return std::nullopt;
    }
    // outLeft is the unused tail of the buffer, so this keeps only the bytes written.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string CodePage::Name() {
    std::lock_guard lock(gNameMutex);
    return gName;
}

void CodePage::SetName(std::string name) {
    std::lock_guard lock(gNameMutex);
    gName = std::move(name);
}

std::optional<std::string> CodePage::FromUtf8(std::string_view utf8) {
    return Convert(Name(), "UTF-8", utf8);
}

std::optional<std::string> CodePage::ToUtf8(std::string_view bytes) {
    return Convert("UTF-8", Name(), bytes);
}

std::optional<std::string> CodePage::ToUtf8(std::span<const uint8_t> bytes) {
    return ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string CodePage::FieldToUtf8(std::span<const uint8_t> field) {
    // Bytes after the first zero are ignored; a field with no zero converts in full.
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return ToUtf8(field.first(static_cast<size_t>(end - field.begin()))).value_or(std::string());
}

}  // namespace platform
