/*
 * Writes the service file of one luminaire. It collects every line of text in memory while sending
 * the reads the file needs, then converts the text to file bytes and saves it in one atomic write.
 * Write checks the target folder first. WriteAll emits the identity, date and status lines,
 * WriteConfiguration adds the parameters and scheduler, and WriteDriverBlocks adds one block per
 * DALI driver. Every command goes through Run, which checks the wait window for a cancel before
 * and after it and steps the progress once. The first failure or cancel stops all later reads, and
 * no file is saved.
 */
#include "ops/ServiceFileWriter.h"

#include <cstdarg>
#include <cstdio>
#include <span>
#include <system_error>

#include "config/AtomicFile.h"
#include "config/CLuminaireConfig.h"
#include "config/ConfigTransfer.h"
#include "dali/DriverParameterReader.h"
#include "dali/DriverParameterTable.h"
#include "dali/ParameterRead.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/ServiceFileTexts.h"
#include "platform/Version.h"

namespace ops {

namespace {

constexpr int kScheduledDays = 7;
// `o`, `t`, `s`, `q`, seven `x` and `b`.
constexpr int kCommandSteps = 12;
constexpr const char* kDateFormat = "%Y-%m-%d %H:%M:%S";
constexpr unsigned kSecondsPerHour = 3600;
constexpr unsigned kWhPerKwh = 1000;

// Whole hours, rounded down: 7199 seconds gives 1.
unsigned Hours(uint64_t seconds) {
    return static_cast<unsigned>(seconds / kSecondsPerHour);
}
// Whole percent, rounded down: 505 gives 50.
unsigned Percent(uint16_t tenths) {
    return tenths / 10u;
}

}  // namespace

ServiceFileWriter::Inputs ServiceFileWriter::Inputs::ForNow(std::string sensorSerial,
                                                            const lnk::StatusRecord& status) {
    // The version text and creation time are taken when the inputs are made, not when the reads
    // end.
    return {std::move(sensorSerial), status, platform::ProgramVersion::Text(),
            platform::DateTime::Now()};
}

ServiceFileWriter::ServiceFileWriter(lnk::LuminaireRegistry& registry, app::Progress& wait)
    : registry_(registry), wait_(wait) {}

int ServiceFileWriter::ProgressRange(uint8_t driverCount) {
    // Zero drivers still make one block, as in WriteDriverBlocks. For example, 2 drivers give 2 *
    // kDriverParameterCount + 12.
    const int blocks = driverCount == 0 ? 1 : driverCount;
    return blocks * static_cast<int>(dali::kDriverParameterCount) + kCommandSteps;
}

ServiceFileWriter::Result ServiceFileWriter::Write(int index, const std::filesystem::path& path,
                                                   const Inputs& inputs) {
    // Clearing first keeps the text of an earlier Write on this writer out of the new file.
    text_.clear();
    // Fail before minutes of reading when the file can't go there at all.
    std::error_code error;
    const std::filesystem::path folder = path.parent_path();
    // A path with no file name, or a parent that isn't an existing directory, fails before any
    // command is sent. A bare file name has an empty parent and passes this check.
    if (path.filename().empty() ||
        (!folder.empty() && !std::filesystem::is_directory(folder, error))) {
        return kFailed;
    }
    // Only Go goes on to saving. A failure or a cancel returns here, before anything touches the
    // file.
    switch (WriteAll(index, inputs)) {
        case Flow::Failed:
            return kFailed;
        case Flow::Cancelled:
            return kCancelled;
        case Flow::Go:
            break;
    }
    // The text is built in UTF-8 and converted only here, so the templates' '°' (below 256) ends
    // up as a single byte.
    const std::string bytes = ToFileBytes(text_);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // A false return from AtomicFile gives kFailed, the same result as a failed read.
    return config::AtomicFile::Write(path, std::span<const uint8_t>(data, bytes.size())) ? kComplete
                                                                                         : kFailed;
}

ServiceFileWriter::Flow ServiceFileWriter::Checkpoint() {
    // Pump runs before Cancelled is asked, so input the window received since the last check is
    // counted.
    wait_.Pump();
    return wait_.Cancelled() ? Flow::Cancelled : Flow::Go;
}

template <typename Command>
ServiceFileWriter::Flow ServiceFileWriter::Run(Command&& command, Login login) {
    if (Checkpoint() == Flow::Cancelled) {
        return Flow::Cancelled;
    }
    const lnk::CommandResult result = command();
    // With Login::Optional a login refusal is not a failure, and the caller uses whatever the
    // command left. With Login::Needed it becomes Failed like any failed request.
    if (result.Failed() || (login == Login::Needed && result.NotLoggedIn())) {
        return Flow::Failed;
    }
    // There is one Step per successful command. The second Checkpoint lets a cancel made during
    // the command stop the flow before the next line.
    wait_.Step();
    return Checkpoint();
}

void ServiceFileWriter::Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = VPrintf(format, args);
    va_end(args);
    // Templates end in "\n"; the file's lines end in CR LF.
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        line += "\r\n";
    }
    text_ += line;
}

ServiceFileWriter::Flow ServiceFileWriter::WriteAll(int index, const Inputs& inputs) {
    // A cancel made before the first command ends the flow with nothing written and nothing sent.
    if (Checkpoint() == Flow::Cancelled) {
        return Flow::Cancelled;
    }
    lnk::CCommunicationLuminaire* luminaire = registry_.Checked(index);
    // The luminaire's version and address are used directly below, so a missing luminaire fails
    // the whole file.
    if (luminaire == nullptr) {
        return Flow::Failed;
    }
    Line("Application version; %s\n", inputs.applicationVersion.c_str());
    Line("Firmware version; %s\n", luminaire->VersionText().c_str());
    Line("Bluetooth MAC; %s\n", luminaire->Address().c_str());
    Line("Sensor serial number; %s\n", inputs.sensorSerial.c_str());

    lnk::Read<lnk::LuminaireRegistry::NameReading> name;
    Flow flow = Run(
        [&] {
            name = registry_.ReadName(index, lnk::kSilent);
            return name.result;
        },
        Login::Optional);
    if (flow != Flow::Go) {
        return flow;
    }
    // `o` is not refused for a login; a refusal all the same leaves the name empty.
    Line("Luminaire name; %s\n", name.value ? name->name.c_str() : "");
    lnk::Read<std::string> description;
    flow = Run(
        [&] {
            description = registry_.ReadDescription(index, lnk::kSilent);
            return description.result;
        },
        Login::Needed);
    if (flow != Flow::Go) {
        return flow;
    }
    Line("Luminaire description; %s\n", description->c_str());
    // The creation time comes from the inputs, not from the luminaire.
    Line("Day of file creation; %s\n", inputs.created.Format(kDateFormat).c_str());
    lnk::Read<lnk::ServiceDates> dates;
    flow = Run(
        [&] {
            dates = registry_.ReadServiceDates(index, lnk::kSilent);
            return dates.result;
        },
        Login::Needed);
    if (flow != Flow::Go) {
        return flow;
    }
    Line("Day of installation; %s\n", dates->installation.Format(kDateFormat).c_str());
    Line("Day of last parameters change; %s\n", dates->lastChange.Format(kDateFormat).c_str());

    const lnk::StatusRecord& status = inputs.status;
    // Flags are printed as eight upper-case hexadecimal digits, zero-padded: 0x1A gives 0000001A.
    Line("Error flags - current; %08X\n", status.errorsCurrent);
    Line("Error flags - since last reset; %08X\n", status.errorsSinceReset);
    Line("Error flags - since the installation date; %08X\n", status.errorsSinceInstallation);
    Line("Max PCB temperature; %s; [°C]\n", TemperatureText(status.pcbTemperatureMax).c_str());
    Line("Time in PIR mode; %u; [h.]\n", Hours(status.pirModeTime));
    Line("Time in DLS mode; %u; [h.]\n", Hours(status.dlsModeTime));
    Line("Time in FIX mode; %u; [h.]\n", Hours(status.fixModeTime));
    Line("PIR activations; %u\n", status.pirActivations);
    Line("DLS activations; %u\n", status.dlsActivations);
    // Index 0 is light off and index 11 is 100 %. Index 1 gets no line of its own.
    Line("Work time with 0%% (light off); %u; [h.]\n", Hours(status.workTime[0]));
    // Bands 2..10 are 10-19 % to 90-99 %; band 1 (1-9 %) has no line of its own.
    for (unsigned band = 2; band <= 10; ++band) {
        // Example: band 2 prints "dim 10%-19%", where band - 1 = 1 is followed by the literal 0
        // and 9.
        Line("Work time in dim %u0%%-%u9%%; %u; [h.]\n", band - 1, band - 1,
             Hours(status.workTime[band]));
    }
    Line("Work time with 100%%; %u; [h.]\n", Hours(status.workTime[11]));
    Line("Total work time; %u; [h.]\n", Hours(status.TotalWorkTime()));
    Line("Total energy consumption; %u; [kWh]\n",
         static_cast<unsigned>(status.TotalEnergy() / kWhPerKwh));
    Line("Work mode; %s\n", std::string(WorkModeText(status.workMode)).c_str());

    lnk::FactoryRecord factory;
    // The configuration lines sit between the work mode and the current temperature. The factory
    // record they read is needed for the current energy line below.
    flow = WriteConfiguration(index, factory);
    if (flow != Flow::Go) {
        return flow;
    }
    Line("Current PCB temperature; %s; [°C]\n", TemperatureText(status.pcbTemperature).c_str());
    Line("Current energy consumption; %u; [kWh]\n",
         static_cast<unsigned>(lnk::EnergySinceInstallationKwh(status, factory)));
    Line("System starts; %u\n", unsigned{status.systemStarts});
    return WriteDriverBlocks(index, status.daliDrivers);
}

ServiceFileWriter::Flow ServiceFileWriter::WriteConfiguration(int index,
                                                              lnk::FactoryRecord& factory) {
    config::CLuminaireConfig cfg;
    // The configuration starts from its defaults before the reads fill it.
    cfg.SetDefaults();
    Flow flow = Run([&] { return config::ReadParameters(registry_, index, cfg); }, Login::Needed);
    // The loop stops at the first row that isn't Go, and the factory read below is skipped as
    // well.
    for (int day = 0; day < kScheduledDays && flow == Flow::Go; ++day) {
        flow = Run([&] { return config::ReadSchedulerRow(registry_, index, cfg, day); },
                   Login::Needed);
    }
    if (flow == Flow::Go) {
        flow = Run(
            [&] {
                const auto read = registry_.ReadFactoryRecord(index, lnk::kSilent);
                if (read.value) {
                    // The record is copied only when a value came back. Otherwise factory keeps
                    // its default-constructed fields.
                    factory = *read.value;
                }
                return read.result;
            },
            Login::Needed);
    }
    if (flow != Flow::Go) {
        return flow;
    }
    // BoolText gives a string_view. Copying it into a string gives c_str a zero-terminated buffer
    // for the format.
    const auto text = [](bool value) { return std::string(BoolText(value)); };

    Line("PIR enabled; %s\n", text(factory.pirEnabled).c_str());
    Line("PIR on level; %u; [%%]\n", Percent(cfg.pirOnLevel));
    Line("PIR dim level; %u; [%%]\n", Percent(cfg.pirDimLevel));
    Line("PIR fade in; %s; [min.:sec.]\n", MinutesSecondsText(cfg.pirFadeInTime).c_str());
    Line("PIR delay; %s; [min.:sec.]\n", MinutesSecondsText(cfg.pirDelayTime).c_str());
    Line("PIR fade out; %s; [min.:sec.]\n", MinutesSecondsText(cfg.pirFadeOutTime).c_str());
    Line("PIR off allowed; %s\n", text(cfg.pirOffAllowed != 0).c_str());
    Line("PIR sensitivity; %u; [%%]\n", unsigned{cfg.pirSensitivity});
    Line("DLS enabled; %s\n", text(factory.dlsEnabled).c_str());
    Line("DLS on level; %u; [%%]\n", Percent(cfg.dlsOnLevel));
    Line("DLS dim level; %u; [%%]\n", Percent(cfg.dlsDimLevel));
    // The configuration has one DLS fade time for both directions.
    Line("DLS fade in; %s; [min.:sec.]\n", MinutesSecondsText(cfg.dlsFadeTime).c_str());
    Line("DLS delay; %s; [min.:sec.]\n", MinutesSecondsText(cfg.dlsDelayTime).c_str());
    Line("DLS fade out; %s; [min.:sec.]\n", MinutesSecondsText(cfg.dlsFadeTime).c_str());
    Line("DLS off allowed; %s\n", text(cfg.dlsOffAllowed != 0).c_str());
    Line("DLS threshold on level; %u; [lx]\n", unsigned{cfg.dlsOnThreshold});
    Line("DLS threshold dim level; %u; [lx]\n", unsigned{cfg.dlsDimThreshold});
    Line("DLS follower; %u; [lx]\n", unsigned{cfg.dlsFollowerLevel});
    Line("FIX level; %u; [%%]\n", Percent(cfg.fixLevel));
    for (int day = 0; day < kScheduledDays; ++day) {
        for (int entry = 0; entry < config::SchedulerTable::kEntries; ++entry) {
            const std::string value = SchedulerEntryText(cfg.scheduler, day, entry);
            if (value.empty()) {
                continue;
            }
            Line("Scheduler; %s\n", value.c_str());
            // A checkpoint after each written entry lets a cancel take effect even though no
            // command is sent here.
            if (Checkpoint() == Flow::Cancelled) {
                return Flow::Cancelled;
            }
        }
    }
    return Flow::Go;
}

ServiceFileWriter::Flow ServiceFileWriter::WriteDriverBlocks(int index, uint8_t driverCount) {
    // No drivers reported: one block numbered 0 that asks every driver.
    const unsigned blocks = driverCount == 0 ? 1u : driverCount;
    for (unsigned block = 0; block < blocks; ++block) {
        // Blocks are numbered from 1, and the number is also the DALI address. With no drivers,
        // the number is 0 and the broadcast address is used.
        const unsigned number = driverCount == 0 ? 0u : block + 1;
        const auto address =
            driverCount == 0 ? dali::kBroadcastDriver : static_cast<uint8_t>(number);
        Line("Parameters of driver; %u\n", number);
        for (const dali::DriverParameter& parameter : dali::kDriverParameters) {
            lnk::Read<uint32_t> read;
            // Each parameter read is its own Run and so its own progress step.
            const Flow flow = Run(
                [&] {
                    read = dali::ReadDriverParameter(registry_, index, address, parameter,
                                                     lnk::kSilent);
                    return read.result;
                },
                Login::Needed);
            if (flow != Flow::Go) {
                return flow;
            }
            const std::string name(parameter.Name());
            // A nonzero code from the read is written as an error line instead of a value, and the
            // block goes on with the next parameter.
            if (read.Code() != 0) {
                Line("%s; error %u\n", name.c_str(), unsigned{read.Code()});
            } else {
                // The value appears twice, in decimal and as eight hex digits: 300 gives "300
                // (0000012C)".
                Line("%s; %u (%08X)\n", name.c_str(), *read, *read);
            }
        }
    }
    return Flow::Go;
}

}  // namespace ops
