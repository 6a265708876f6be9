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
    // False when nothing was tried on it: it was not connected, or the run
    // was stopped before it began (never ok then).
    bool done = true;
    std::vector<std::string> messages;
    // The subcommand's fields, keyed by stable names (snake_case).
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // Lines printed under the luminaire's line for people (the JSON has the
    // same in its fields).
    std::vector<std::string> details;
    // Set when the run was abandoned in the middle of a step that changes
    // the luminaire: the state it was left in and what to do about it.
    std::string leftMidStep;

    // Marks the luminaire failed with a reason, kept in the messages.
    void Fail(const std::string& reason) {
        ok = false;
        messages.push_back(reason);
    }
    // Marks the luminaire not done, with the reason.
    void NotDone(const std::string& reason) {
        done = false;
        Fail("not done: " + reason);
    }
    // Marks the luminaire left mid-step by an abandoned run.
    void LeftMidStep(const std::string& state) {
        leftMidStep = state;
        Fail(state);
    }
};

}  // namespace cli
