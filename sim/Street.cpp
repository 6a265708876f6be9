/*
 * Builds and checks lists of street lamps, each an address and a name, and reports every problem
 * in the Result's errors instead of stopping at the first one. Generate numbers the lamps 1 to N
 * and derives both their addresses and their names from that number. Parse takes `address,name`
 * lines, and ReadFile loads at most kMaxFileBytes from disk before handing the text to Parse. A
 * name counts as valid only if it converts to the code page and its byte length fits
 * kNameFieldBytes. AddTo passes the lamps to a SimAir in list order.
 */
#include "sim/Street.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>

#include "platform/CodePage.h"
#include "sim/SimAir.h"

namespace sim {

namespace {

// Accepts exactly 17 characters forming six pairs of hex digits with ':' between them, in either
// case; for example "02:5a:00:00:00:01" passes.
bool IsAddress(std::string_view text) {
    if (text.size() != 17) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // Indexes 2, 5, 8, 11 and 14 (i % 3 == 2) are the separator slots; every other slot must
        // be a hex digit.
        const bool ok =
            i % 3 == 2 ? text[i] == ':' : std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative
        // values, which it does not accept.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

Street::Result Street::Generate(int count, const std::string& street) {
    Result out;
    // Zero, negative and over-limit counts give no lamps at all.
    if (count < 1 || count > kMaxLamps) {
        out.errors.push_back("a street has 1 to " + std::to_string(kMaxLamps) +
                             " luminaires, not " + std::to_string(count));
        return out;
    }
    // Only the last name is checked: it has the most digits and shares the prefix, so if "Main St
    // 5000" fits, every shorter name fits too.
    const std::string last = street + " " + std::to_string(count);
    const auto bytes = platform::CodePage::FromUtf8(last);
    if (street.empty() || !bytes || bytes->size() > kNameFieldBytes) {
        out.errors.push_back("\"" + street + "\" can't name a street's luminaires");
        return out;
    }
    for (int i = 1; i <= count; ++i) {
        char address[18];
        // The number is split into three bytes, so i = 300 becomes "02:5A:00:00:01:2C"; the buffer
        // holds 17 characters plus the terminator.
        std::snprintf(address, sizeof address, "02:5A:00:%02X:%02X:%02X", (i >> 16) & 0xFF,
                      (i >> 8) & 0xFF, i & 0xFF);
        out.lamps.push_back({address, street + " " + std::to_string(i)});
    }
    return out;
}

// Keeps going after a bad line so that every bad line is reported; the line number counts skipped
// lines as well, so each message matches the file.
Street::Result Street::Parse(std::string_view text) {
    Result out;
    std::set<std::string> seen;
    size_t line = 0;
    while (!text.empty()) {
        ++line;
        const size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        // A final line with no '\n' consumes the rest of the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Drops the '\r' of CRLF files, which would otherwise end up at the end of the name.
        if (!row.empty() && row.back() == '\r') {
            row.remove_suffix(1);
        }
        if (row.empty() || row.front() == '#') {
            continue;
        }
        const std::string where = "line " + std::to_string(line) + ": ";
        const size_t comma = row.find(',');
        // The address is everything before the first comma, upper-cased so that two spellings
        // differing only in case collide in `seen`.
        const std::string address = Upper(std::string(row.substr(0, comma)));
        const std::string name =
            comma == std::string_view::npos ? std::string() : std::string(row.substr(comma + 1));
        if (!IsAddress(address)) {
            out.errors.push_back(where + "\"" + address + "\" is not an address like " +
                                 "02:5A:00:00:00:01");
            continue;
        }
        const auto bytes = platform::CodePage::FromUtf8(name);
        if (name.empty() || !bytes || bytes->size() > kNameFieldBytes) {
            out.errors.push_back(where + "the name must be 1 to " +
                                 std::to_string(kNameFieldBytes) +
                                 " characters of the luminaires' code page");
            continue;
        }
        if (!seen.insert(address).second) {
            out.errors.push_back(where + address + " is on the street twice");
            continue;
        }
        // Over the limit, parsing stops; the lamps parsed so far stay in the Result, but the error
        // makes Ok() false.
        if (out.lamps.size() >= static_cast<size_t>(kMaxLamps)) {
            out.errors.push_back(where + "a street has at most " + std::to_string(kMaxLamps) +
                                 " luminaires");
            break;
        }
        out.lamps.push_back({address, name});
    }
    // Text made only of blank or # lines has no lamps and no errors, so it gets an error of its
    // own.
    if (out.lamps.empty() && out.errors.empty()) {
        out.errors.push_back("the street file names no luminaire");
    }
    return out;
}

Street::Result Street::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {{}, {"cannot read the street file " + path.string()}};
    }
    // Asking for one byte more than the limit is how an oversized file is detected without reading
    // all of it.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short read sets eof and fail but not bad, so only bad() counts as a read failure; gcount
    // gives the bytes actually read.
    if (in.bad()) {
        return {{}, {"cannot read the street file " + path.string()}};
    }
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        return {{}, {"the street file " + path.string() + " is larger than 1 MiB"}};
    }
    return Parse(text);
}

void Street::AddTo(SimAir& air, const std::vector<StreetLamp>& lamps) {
    for (const auto& lamp : lamps) {
        air.AddLuminaire(lamp.address, lamp.name);
    }
}

}  // namespace sim
