#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class SimAir;

// A street of emulated luminaires for the air: generated ("Main St 1" ..
// "Main St N") or read from a street file, one `address,name` line per
// luminaire in street order (blank lines and lines starting with # are
// skipped).
//
//   auto street = Street::Generate(200);
//   if (street.Ok()) Street::AddTo(*air, street.lamps);
//   air->SetRange(0, 20);   // the first twenty are in range
struct StreetLamp {
    std::string address;
    std::string name;
};

class Street {
public:
    static constexpr int kMaxLamps = 5000;
    static constexpr size_t kMaxFileBytes = 1u << 20;
    static constexpr size_t kNameFieldBytes = 30;

    struct Result {
        std::vector<StreetLamp> lamps;
        std::vector<std::string> errors;  // "line 3: ..."; empty when usable
        bool Ok() const { return errors.empty() && !lamps.empty(); }
    };

    // Distinct locally administered addresses 02:5A:00:xx:xx:xx, names
    // "<street> 1" .. "<street> N".
    static Result Generate(int count, const std::string& street = "Main St");
    static Result Parse(std::string_view text);
    static Result ReadFile(const std::filesystem::path& path);
    // Adds the lamps in order, so their positions along the street follow on
    // from the devices already there.
    static void AddTo(SimAir& air, const std::vector<StreetLamp>& lamps);
};

}  // namespace sim
