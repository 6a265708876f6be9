#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/LuminaireResult.h"

namespace cli {

// Prints a run's results: one line per luminaire and a summary for people,
// or one JSON object per line for scripts. Every object has "address",
// "name", "ok", "done" and "messages" first, then the subcommand's own
// fields. Each luminaire is printed (and flushed) as soon as its result is
// known, so an interrupted run still tells which ones were done. Texts from
// the air are printed without control characters for people, and with
// U+FFFD for bytes that aren't UTF-8 in both forms.
//
//   00:1A:7D:DA:71:10  Main St 1         ok        login_level=1
//   00:1A:7D:DA:71:11  Main St 2         FAILED    Login failed. (code 601)
//   00:1A:7D:DA:71:12  Main St 3         NOT DONE  connection="not connected"
//   3 luminaires: 1 ok, 1 failed, 1 not done
class ResultPrinter {
public:
    // `demo`: the run was on the emulated street; the summary says so.
    ResultPrinter(std::ostream& out, bool json, bool demo = false)
        : out_(out), json_(json), demo_(demo) {}

    // All results, then the summary.
    void Print(const std::vector<LuminaireResult>& results);
    // One luminaire's result, flushed.
    void PrintOne(const LuminaireResult& result);
    // The summary line (people only); `notDone` names the luminaires
    // nothing was done on.
    void PrintSummary(const std::vector<LuminaireResult>& results,
                      const std::string& notDone = "not done");

    static nlohmann::ordered_json ToJson(const LuminaireResult& result);
    static std::string ToLine(const LuminaireResult& result);
    static bool AllOk(const std::vector<LuminaireResult>& results);

private:
    std::ostream& out_;
    const bool json_;
    const bool demo_;
};

}  // namespace cli
