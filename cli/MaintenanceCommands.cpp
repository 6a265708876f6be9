/*
 * Registers the maintenance subcommands upgrade, dali read, dali address and service-file, each as
 * a Plan with an optional prepare check and a work lambda that gets a registry index and that
 * luminaire's result. Option values live in shared_ptr objects captured by the lambdas, so what
 * CLI11 parsed is still there when the plan runs after parsing. Each work builds a JobPorts for
 * its luminaire, runs an ops flow against it, and turns the outcome into result fields and
 * messages; a generic failure is added only when nothing earlier already marked the result failed.
 */
#include <algorithm>
#include <filesystem>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "cli/JobPorts.h"
#include "cli/Subcommands.h"
#include "firmware/HexFileReader.h"
#include "firmware/ImageInfo.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/ServiceFileFlow.h"
#include "ops/ServiceFileName.h"
#include "ops/maintenance/AddressingDialog.h"
#include "ops/maintenance/DriverInformationDialog.h"
#include "ops/maintenance/FirmwareUpgradeFlow.h"
#include "platform/DateTime.h"

namespace cli {

namespace {

// Indexed by the numeric value of FirmwareUpgradeFlow::Outcome, so this order must follow that
// enum's.
constexpr const char* kOutcomeTexts[] = {"not started", "cancelled", "upgraded",
                                         "failed",      "stopped",   "abandoned"};

std::string BlocksText(const ops::FirmwareUpgradeFlow::Result& run) {
    return std::to_string(run.blocksWritten) + " of " + std::to_string(run.blocks) +
           " blocks written";
}

// How a stopped or abandoned upgrade left the luminaire, into its result.
void TellStopped(const ops::FirmwareUpgradeFlow::Result& run, LuminaireResult& result) {
    using Outcome = ops::FirmwareUpgradeFlow::Outcome;
    // A stop before the first block only leaves the luminaire not done; an abandoned run marks it
    // left mid-step with the block count, worded by whether it now sits in its bootloader.
    if (run.outcome == Outcome::Stopped) {
        result.NotDone(run.inBootloader
                           ? "stopped before the first block; its bootloader still runs, as "
                             "it did before; run the upgrade again"
                           : "stopped before the first block; it runs its old application");
    } else if (run.inBootloader) {
        result.LeftMidStep("left in its bootloader, " + BlocksText(run) +
                           "; run the upgrade again");
    } else {
        result.LeftMidStep("left mid-upgrade, " + BlocksText(run) +
                           "; check its version and run the upgrade again");
    }
}

// What became of the configuration saved before the upgrade, by
// UpgradeSnapshot::After.
constexpr const char* kSnapshotTexts[] = {"none", "unchanged", "not read back",
                                          "kept", "restored",  "restore failed"};

// The file name the window suggests; a name that comes out the same for
// another luminaire (the same name, or one that differs only in characters
// a file name can't hold) gets the address too, so no file is overwritten
// by another luminaire's.
std::string ServiceFileNameOf(const lnk::LuminaireRegistry& registry, int index,
                              const platform::DateTime& day) {
    // Every registry entry is compared, not only the chosen ones, so a file name does not depend
    // on which others the run picked; two luminaires both named "Pole 3" each get their address
    // added, and neither file overwrites the other.
    const auto* lum = registry.At(index);
    const std::string own = ops::SuggestServiceFileName(lum->Name(), day);
    for (int other = 0; other < registry.Count(); ++other) {
        if (other != index && ops::SuggestServiceFileName(registry.At(other)->Name(), day) == own) {
            return ops::SuggestServiceFileName(lum->Name() + " " + lum->Address(), day);
        }
    }
    return own;
}

// The HEX file, read and checked once before the scan.
struct UpgradeImage {
    std::string file;
    firmware::HexReadResult hex;

    bool Read(std::string& error) {
        // The whole file is read once here, so a bad file refuses the run before any luminaire is
        // touched.
        hex = firmware::ReadHexFile(file);
        std::optional<uint32_t> refusal;
        if (!hex.Ok()) {
            const auto ids = hex.MessageIds();
            // A failed read with no message ids falls back to the generic corruption message;
            // otherwise the last id reported is shown.
            refusal = ids.empty() ? app::ids::kHexFileCorrupted : ids.back();
        } else {
            // A file that parses can still be refused by the image inspection; an empty
            // RefusalMessageId means the image is accepted.
            refusal = firmware::InspectImage(hex.blocks).RefusalMessageId();
        }
        if (refusal) {
            error = file + ": " + app::StringTable::Load(*refusal);
            if (hex.line > 0) {
                error += " (line " + std::to_string(hex.line) + ")";
            }
            return false;
        }
        return true;
    }
};

void AddUpgrade(CLI::App& app, Plan& chosen) {
    auto* upgrade = app.add_subcommand("upgrade", "upgrade the firmware from an Intel HEX file");
    // Shared by the option, prepare and work lambdas, so the path parsed and the image read in
    // prepare reach every luminaire's work without reading the file again.
    auto image = std::make_shared<UpgradeImage>();
    upgrade->add_option("file", image->file, "Intel HEX file")
        ->required()
        ->check(CLI::ExistingFile);
    Plan& plan = PlanOf(*upgrade, chosen);
    plan.workName = "upgrade";
    plan.workNames = "upgrades";
    plan.prepare = [image](const GlobalOptions&, std::string& error) { return image->Read(error); };
    plan.work = [image](RunContext& context, int index, LuminaireResult& result) {
        JobPorts ports(context, index);
        // The snapshot of the configuration is kept beside the library.
        const auto folder = std::filesystem::absolute(context.options.library).parent_path();
        const auto run = ops::FirmwareUpgradeFlow::Run(context.registry, index, ports.Bundle(),
                                                       folder, &image->hex);
        result.fields["outcome"] = kOutcomeTexts[static_cast<size_t>(run.outcome)];
        result.fields["version"] = context.registry.At(index)->VersionText();
        // Null when the flow saved no snapshot file.
        result.fields["snapshot"] =
            run.snapshotFile ? nlohmann::ordered_json(run.snapshotFile->string()) : nullptr;
        result.fields["snapshot_outcome"] = kSnapshotTexts[static_cast<size_t>(run.snapshot)];
        using Outcome = ops::FirmwareUpgradeFlow::Outcome;
        // Stopped and abandoned runs get their own messages; every other outcome except upgraded
        // fails as "upgrade cancelled", "upgrade failed" and so on, unless a box already failed
        // the result.
        if (run.outcome == Outcome::Stopped || run.outcome == Outcome::Abandoned) {
            TellStopped(run, result);
        } else if (run.outcome != Outcome::Upgraded && result.ok) {
            result.Fail(std::string("upgrade ") + kOutcomeTexts[static_cast<size_t>(run.outcome)]);
        }
    };
}

void AddDali(CLI::App& app, Plan& chosen) {
    auto* dali = app.add_subcommand("dali", "read DALI driver parameters or address the drivers");
    // Exactly one of read or address must follow dali.
    dali->require_subcommand(1);

    struct ReadArgs {
        // 0 is the unset default; the range check keeps a given value within 1..7.
        int driver = 0;  // 0: every driver
        std::string parameter;
    };
    auto args = std::make_shared<ReadArgs>();
    auto* read = dali->add_subcommand("read", "read the drivers' parameters");
    read->add_option("--driver", args->driver, "driver 1..7 (default: every driver)")
        ->check(CLI::Range(1, 7));
    read->add_option("--parameter", args->parameter, "one parameter by name (default: all)");
    Plan& readPlan = PlanOf(*read, chosen);
    // The name is checked against the dialog's list before the scan, so a misspelt parameter fails
    // without connecting to anything.
    readPlan.prepare = [args](const GlobalOptions&, std::string& error) {
        const auto names = ops::DriverInformationDialog::ParameterNames();
        if (!args->parameter.empty() &&
            std::find(names.begin(), names.end(), args->parameter) == names.end()) {
            error = "--parameter: no DALI parameter named \"" + args->parameter + "\"";
            return false;
        }
        return true;
    };
    readPlan.work = [args](RunContext& context, int index, LuminaireResult& result) {
        JobPorts ports(context, index);
        auto drivers = nlohmann::ordered_json::object();
        ports.OnDriverInformation([&](ops::DriverInformationDialog& dialog) {
            // A driver number above the count the luminaire reports fails only this luminaire and
            // reads nothing: --driver 5 on a luminaire with 3 drivers.
            if (args->driver > dialog.DriverCount()) {
                result.Fail("--driver " + std::to_string(args->driver) + ": the luminaire has " +
                            std::to_string(dialog.DriverCount()) +
                            (dialog.DriverCount() == 1 ? " driver" : " drivers"));
                return;
            }
            const auto names = ops::DriverInformationDialog::ParameterNames();
            // Position of the parameter in ParameterNames; prepare ensured it is present when one
            // was given, and when none was given the index goes unused because the whole table is
            // read.
            const int parameter = static_cast<int>(
                std::find(names.begin(), names.end(), args->parameter) - names.begin());
            for (uint8_t d = 1; d <= dialog.DriverCount(); ++d) {
                if (args->driver != 0 && d != args->driver) {
                    continue;
                }
                auto values = nlohmann::ordered_json::object();
                std::vector<ops::DriverParameterRow> rows;
                if (args->parameter.empty()) {
                    rows = dialog.ReadTable(d, ports.Bar());
                } else if (const auto text = dialog.Get(d, parameter); !text.empty()) {
                    // The value is the text past the parameter's name and two more characters; an
                    // empty text from Get adds no row.
                    rows.push_back({args->parameter, text.substr(args->parameter.size() + 2)});
                }
                for (const auto& row : rows) {
                    values[row.name] = row.value;
                    result.details.push_back("driver " + std::to_string(d) + ": " + row.name +
                                             ": " + row.value);
                }
                // Every driver looked at gets a key, even when no row came back, so an empty
                // object shows a driver that returned nothing.
                drivers[std::to_string(d)] = values;
            }
        });
        // The handler above runs inside this flow when it shows the driver information dialog;
        // drivers is written to the fields even when the flow failed, holding whatever was read.
        if (!ops::DriverInformationFlow::Run(context.registry, index, ports.Bundle()) &&
            result.ok) {
            result.Fail("driver information not read");
        }
        result.fields["drivers"] = drivers;
    };

    auto count = std::make_shared<int>(0);
    auto* address = dali->add_subcommand("address", "let the luminaire address its drivers");
    address->add_option("--drivers", *count, "number of drivers fitted (1..7)")
        ->required()
        ->check(CLI::Range(1, 7));
    PlanOf(*address, chosen).work = [count](RunContext& context, int index,
                                            LuminaireResult& result) {
        JobPorts ports(context, index);
        // The addressing dialog is answered with this count instead of a person's choice.
        ports.SetAddressingDrivers(static_cast<uint8_t>(*count));
        if (!ops::AddressingFlow::Run(context.registry, index, ports.Bundle()) && result.ok) {
            result.Fail("addressing failed");
        }
        // Status is read again silently after addressing; dali_drivers is set only when that read
        // gave a value, so a failed read leaves the key out.
        if (const auto status = context.registry.ReadStatus(index, lnk::kSilent); status.value) {
            result.fields["dali_drivers"] = status->daliDrivers;
        }
    };
}

void AddServiceFile(CLI::App& app, Plan& chosen) {
    auto* serviceFile =
        app.add_subcommand("service-file", "write a service file (.csv) of each luminaire");
    // Defaults to the working folder; capture_default_str shows "." in the help.
    auto outDir = std::make_shared<std::string>(".");
    serviceFile->add_option("--out-dir", *outDir, "folder for the files (\"NAME DAY.csv\")")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
    PlanOf(*serviceFile, chosen).work = [outDir](RunContext& context, int index,
                                                 LuminaireResult& result) {
        auto& registry = context.registry;
        // The file needs the sensor serial, so without it nothing more is tried for this
        // luminaire.
        const auto serial = ops::ServiceFileFlow::ReadSerial(registry, index, nullptr);
        if (!serial) {
            if (result.ok) {
                result.Fail("sensor serial number not read");
            }
            return;
        }
        // Dated with the time of this luminaire's work, with the address added on a name clash.
        const auto path = std::filesystem::path(*outDir) /
                          ServiceFileNameOf(registry, index, platform::DateTime::Now());
        JobPorts ports(context, index);
        const auto written =
            ops::ServiceFileFlow::Write(registry, index, *serial, path, ports, nullptr);
        // A stop during the read counts as not done rather than failed, and no file path is
        // recorded.
        if (written == ops::ServiceFileWriter::kComplete) {
            result.fields["file"] = path.string();
        } else if (written == ops::ServiceFileWriter::kCancelled) {
            result.NotDone("the run was stopped while it was read; no file was written");
        } else if (result.ok) {
            result.Fail("service file not written");
        }
    };
}

}  // namespace

void AddMaintenanceCommands(CLI::App& app, Plan& chosen) {
    AddUpgrade(app, chosen);
    AddDali(app, chosen);
    AddServiceFile(app, chosen);
}

}  // namespace cli
