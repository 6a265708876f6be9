#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cli {

// What one subcommand did on one luminaire: who it was, whether it worked,
// the messages the flows gave, and the subcommand's own fields. The same
// record prints as a human line and as one JSON object.
struct LuminaireResult {
    std::string address;
    std::string name;
    bool ok = true;
    std::vector<std::string> messages;
    // The subcommand's fields, keyed by stable names (snake_case).
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // Lines printed under the luminaire's line for people (the JSON has the
    // same in its fields).
    std::vector<std::string> details;

    // Marks the luminaire failed with a reason, kept in the messages.
    void Fail(const std::string& reason) {
        ok = false;
        messages.push_back(reason);
    }
};

}  // namespace cli
