/*
 * Defines the config subcommands read, write and diff. Each registers its options and fills a Plan
 * through PlanOf. write and diff load the planned configuration in the plan's prepare step, before
 * the scan, either from --name in the library or from --file. They keep it in a PlannedConfig
 * shared with the per-luminaire work function. Each work function runs once per chosen luminaire
 * and records what it read or did in that luminaire's LuminaireResult: JSON fields, detail lines
 * and a failed or not-done state.
 */
#include <filesystem>

#include "cli/ConfigSource.h"
#include "cli/JobPorts.h"
#include "cli/Subcommands.h"
#include "config/ConfigDiff.h"
#include "config/ConfigStore.h"
#include "config/SchedulerTable.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/configurations/ConfigurationSendFlow.h"
#include "ops/maintenance/ConfigSnapshot.h"

namespace cli {

namespace {

// The planned configuration of write and diff: --name from the library or
// --file, read before the scan.
struct PlannedConfig {
    // At most one of name and file is set, since the options exclude each other, and Load refuses
    // when both are empty.
    std::string name;
    std::string file;
    config::CLuminaireConfig cfg;

    void AddOptions(CLI::App& sub) {
        auto* byName = sub.add_option("--name", name, "configuration in the library");
        auto* byFile = sub.add_option("--file", file, "exported configuration (.cfg)")
                           ->check(CLI::ExistingFile);
        byName->excludes(byFile);
    }
    // Called from the plan's prepare step. On success cfg holds the configuration every
    // luminaire's work uses; on failure `error` carries ConfigSource's reason.
    bool Load(const GlobalOptions& options, std::string& error) {
        if (name.empty() && file.empty()) {
            error = "give the planned configuration: --name NAME or --file FILE.cfg";
            return false;
        }
        auto read = ConfigSource::Read(options.library, name, file, error);
        if (read) {
            cfg = *read;
        }
        return read.has_value();
    }
    // The file path when one was given, else the library name; shown in results and failure texts.
    std::string Label() const { return file.empty() ? name : file; }
};

std::optional<ops::ConfigSnapshot> ReadLuminaireConfig(RunContext& context, int index,
                                                       LuminaireResult& result) {
    // Failure marks the result failed here, so callers only need to return.
    auto snapshot = ops::ReadConfigSnapshot(context.registry, index);
    if (!snapshot) {
        result.Fail("configuration not read: no answer, no login or a refused row");
    }
    return snapshot;
}

// Example: "00:11:22:33:44:55" becomes "00-11-22-33-44-55.cfg".
std::string FileNameOf(const std::string& address) {
    std::string name = address;
    std::replace(name.begin(), name.end(), ':', '-');
    return name + ".cfg";
}

void AddRead(CLI::App& config, Plan& chosen) {
    auto* read = config.add_subcommand("read", "read the luminaires' configuration");
    // Held in a shared_ptr so the string bound to --out-dir outlives this function and reaches the
    // work lambda.
    auto outDir = std::make_shared<std::string>();
    read->add_option("--out-dir", *outDir, "export each as ADDRESS.cfg into this folder")
        ->check(CLI::ExistingDirectory);
    PlanOf(*read, chosen).work = [outDir](RunContext& context, int index, LuminaireResult& result) {
        const auto snapshot = ReadLuminaireConfig(context, index, result);
        if (!snapshot) {
            return;
        }
        result.fields["configuration"] = ConfigSource::ToJson(snapshot->configuration);
        for (const auto& setting : config::DescribeConfiguration(snapshot->configuration)) {
            result.details.push_back(setting.field + ": " + setting.value);
        }
        if (!outDir->empty()) {
            // A copy gets the luminaire's name so the exported file carries it; the snapshot
            // itself stays unchanged.
            config::CLuminaireConfig cfg = snapshot->configuration;
            cfg.name = snapshot->name;
            const auto path = std::filesystem::path(*outDir) / FileNameOf(snapshot->address);
            // A failed export fails only this luminaire. The configuration fields and details
            // already set stay in the result.
            if (config::ExportConfiguration(cfg, path)) {
                result.fields["file"] = path.string();
            } else {
                result.Fail("cannot write " + path.string());
            }
        }
    };
}

void AddWrite(CLI::App& config, Plan& chosen) {
    auto* write = config.add_subcommand("write", "send a configuration to the luminaires");
    auto planned = std::make_shared<PlannedConfig>();
    planned->AddOptions(*write);
    Plan& plan = PlanOf(*write, chosen);
    plan.workName = "configuration write";
    plan.workNames = "configuration writes";
    plan.prepare = [planned](const GlobalOptions& options, std::string& error) {
        return planned->Load(options, error);
    };
    plan.work = [planned](RunContext& context, int index, LuminaireResult& result) {
        JobPorts ports(context, index);
        // Progress is shown against the flow's fixed step count per luminaire.
        ports.ShowProgress(ops::ConfigurationSendFlow::kStepsPerLuminaire);
        ops::ConfigurationSendFlow::WriteProgress progress;
        const bool failed = ops::ConfigurationSendFlow::Write(
            context.registry, index, planned->cfg, ops::ConfigurationSendFlow::kSendGate,
            ports.Bundle(), &progress);
        result.fields["configuration"] = planned->Label();
        // A stop before any write leaves the old configuration, so the luminaire is reported as
        // not done rather than failed.
        if (progress.stopped) {
            result.NotDone("stopped before anything was written; it keeps its old configuration");
        } else if (progress.abandoned) {
            // Reports how far the write got, e.g. "parameters and 3 of N scheduler rows written",
            // where N is the table's row count.
            result.LeftMidStep(std::string("left with a partly written configuration: ") +
                               (progress.parametersWritten ? "parameters and " : "") +
                               std::to_string(progress.rowsWritten) + " of " +
                               std::to_string(config::SchedulerTable::kRows) +
                               " scheduler rows written; write the configuration again");
        } else if (failed && result.ok) {
            result.Fail("configuration not written");
        }
    };
}

void AddDiff(CLI::App& config, Plan& chosen) {
    auto* diff = config.add_subcommand(
        "diff", "compare the luminaires' configuration with a planned one; exit 0 when equal");
    auto planned = std::make_shared<PlannedConfig>();
    planned->AddOptions(*diff);
    Plan& plan = PlanOf(*diff, chosen);
    plan.prepare = [planned](const GlobalOptions& options, std::string& error) {
        return planned->Load(options, error);
    };
    plan.work = [planned](RunContext& context, int index, LuminaireResult& result) {
        result.fields["configuration"] = planned->Label();
        const auto snapshot = ReadLuminaireConfig(context, index, result);
        if (!snapshot) {
            // Not known to differ: a script tells the two failures apart.
            result.fields["comparison"] = "not read";
            result.fields["equal"] = nullptr;
            return;
        }
        // Each difference is a planned/luminaire pair and becomes both an entry of the JSON list
        // and a detail line.
        const auto differences =
            config::CompareConfigurations(planned->cfg, snapshot->configuration);
        result.fields["comparison"] = differences.empty() ? "equal" : "differs";
        result.fields["equal"] = differences.empty();
        auto list = nlohmann::ordered_json::array();
        for (const auto& d : differences) {
            list.push_back({{"field", d.field}, {"planned", d.before}, {"luminaire", d.after}});
            result.details.push_back(d.field + ": " + d.before + " -> " + d.after);
        }
        result.fields["differences"] = list;
        // Any difference fails the luminaire, so the run exits 0 only when every luminaire
        // matches. Two differences read "differs from NAME in 2 fields".
        if (!differences.empty()) {
            result.Fail("differs from " + planned->Label() + " in " +
                        std::to_string(differences.size()) +
                        (differences.size() == 1 ? " field" : " fields"));
        }
    };
}

}  // namespace

void AddConfigCommands(CLI::App& app, Plan& chosen) {
    auto* config = app.add_subcommand("config", "read, write or compare configurations");
    // "config" alone is a parse error; read, write or diff must follow.
    config->require_subcommand(1);
    AddRead(*config, chosen);
    AddWrite(*config, chosen);
    AddDiff(*config, chosen);
}

}  // namespace cli
