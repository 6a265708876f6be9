/*
 * Registers the report subcommand. prepare insists on an output file and reads the configuration
 * library when its file exists. work fills one row per luminaire from a full status read, its
 * clock and its configuration snapshot. finish hands all rows to SiteReport to write the CSV, the
 * HTML or both. The lambdas share one ReportArgs through a shared_ptr, so the library read in
 * prepare is the one each row is compared against.
 */
#include <cmath>
#include <filesystem>

#include "cli/ConfigSource.h"
#include "cli/JobPorts.h"
#include "cli/LuminaireFields.h"
#include "cli/SiteReport.h"
#include "cli/Subcommands.h"
#include "config/ConfigDiff.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/maintenance/ConfigSnapshot.h"
#include "ops/status/LuminaireStatusFlow.h"
#include "ops/status/StatusTexts.h"
#include "ops/status/WorkTimeChart.h"
#include "platform/DateTime.h"

namespace cli {

namespace {

constexpr double kSecondsPerDay = 86400.0;

struct ReportArgs {
    std::string csv;
    std::string html;
    // The library the luminaires' configurations are looked up in; empty
    // when there is none to read.
    std::optional<config::ConfigLibrary> library;
};

// The library configuration the luminaire runs, or "differs".
std::string MatchingConfiguration(const config::ConfigLibrary& library,
                                  const config::CLuminaireConfig& running) {
    // Returns the first library entry whose comparison lists no differences; an empty library
    // always gives "differs".
    for (const auto& cfg : library) {
        if (config::CompareConfigurations(*cfg, running).empty()) {
            return cfg->name;
        }
    }
    return "differs";
}

void ReadReportRow(RunContext& context, const ReportArgs& args, int index,
                   LuminaireResult& result) {
    auto& registry = context.registry;
    auto& fields = result.fields;
    auto* lum = registry.At(index);
    LuminaireFields::Identity(*lum, fields);
    JobPorts ports(context, index);
    const auto data = ops::LuminaireStatusFlow::Read(
        registry, index, ops::LuminaireStatusFlow::kFullLevel, ports.Bundle());
    // Without a status nothing more is read, and an earlier failure's message is kept rather than
    // adding a second one.
    if (!data) {
        if (result.ok) {
            result.Fail("status not read");
        }
        return;
    }
    LuminaireFields::Status(data->status, fields);
    // The energy text is parsed with std::stoull so the field is stored as a number, not text.
    fields["energy_kwh"] =
        std::stoull(ops::EnergyText(data->status.TotalEnergy(), data->energyOffsetWh));
    fields["driver_status"] = ops::DriverStatusText(data->status.daliDrivers, data->driverStatus);
    auto bands = nlohmann::ordered_json::array();
    for (const auto& band : ops::WorkTimeBands(data->status)) {
        bands.push_back({{"level", band.label}, {"hours", band.hours}});
    }
    fields["hours_by_level"] = bands;

    // A stopped run reads no more; the row says what it lacks.
    if (context.stop.Stopping()) {
        fields["clock_offset_s"] = nullptr;
        fields["configuration"] = nullptr;
        result.Fail("clock and configuration not read: the run was stopped");
        return;
    }
    const auto clock = registry.ReadClock(index, lnk::kReportErrors);
    // Example: a luminaire clock 0.5 days behind the computer gives -0.5 * 86400 = -43200 seconds,
    // rounded to whole seconds.
    if (clock.value && clock->time.IsValid()) {
        fields["clock_offset_s"] =
            std::lround((clock->time.Days() - platform::DateTime::Now().Days()) * kSecondsPerDay);
    } else {
        fields["clock_offset_s"] = nullptr;  // a clock never set reads as invalid
    }
    // A read with no value fails the row, while a value with an invalid time only leaves the
    // offset null.
    if (!clock.value) {
        result.Fail("clock not read");
    }

    const auto snapshot = ops::ReadConfigSnapshot(registry, index);
    if (!snapshot) {
        fields["configuration"] = nullptr;
        result.Fail("configuration not read");
    } else if (args.library) {
        fields["configuration"] = MatchingConfiguration(*args.library, snapshot->configuration);
    } else {
        fields["configuration"] = nullptr;
    }
}

}  // namespace

void AddReportCommand(CLI::App& app, Plan& chosen) {
    // The options are bound to fields of this object; each lambda holds a copy of the pointer,
    // which keeps it alive after this function returns.
    auto args = std::make_shared<ReportArgs>();
    auto* report = app.add_subcommand(
        "report", "site commissioning report of the connected luminaires (CSV and HTML)");
    report->add_option("--csv", args->csv, "write the report as CSV here");
    report->add_option("--html", args->html, "write the report as an HTML page here");
    Plan& plan = PlanOf(*report, chosen);
    plan.defaultAll = true;
    plan.prepare = [args](const GlobalOptions& options, std::string& error) {
        if (args->csv.empty() && args->html.empty()) {
            error = "report: give --csv FILE, --html FILE or both";
            return false;
        }
        // A missing library file is not an error; one that can't be read stops the run with the
        // reason ReadLibrary left in error.
        if (std::filesystem::exists(options.library)) {
            args->library = ConfigSource::ReadLibrary(options.library, error);
            return args->library.has_value();
        }
        return true;
    };
    plan.work = [args](RunContext& context, int index, LuminaireResult& result) {
        ReadReportRow(context, *args, index, result);
    };
    plan.finish = [args](RunContext&, std::vector<LuminaireResult>& results, std::string& error) {
        // Both files carry one creation time taken when the run finishes; the CSV is written
        // first, and a failure there skips the HTML.
        const SiteReport report(results, platform::DateTime::Now().Format());
        if (!args->csv.empty() && !report.WriteCsv(args->csv)) {
            error = "cannot write " + args->csv;
            return false;
        }
        if (!args->html.empty() && !report.WriteHtml(args->html)) {
            error = "cannot write " + args->html;
            return false;
        }
        return true;
    };
}

}  // namespace cli
