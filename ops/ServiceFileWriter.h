#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/Progress.h"
#include "link/CommandResult.h"
#include "link/FactoryRecord.h"
#include "link/StatusRecord.h"
#include "platform/DateTime.h"

namespace lnk {
class LuminaireRegistry;
}  // namespace lnk

namespace ops {

// Writes everything that can be read from one luminaire into a service file:
// identity, dates, error flags, counters, the configuration with its weekly
// scheduler and every DALI parameter of every driver, one "name; value"
// record per line in 8-bit text with CR LF line ends. The reads run silently
// behind a wait window that shows progress and can be cancelled.
//
// The file is built in memory and saved atomically at the end, so an error
// or a cancel never leaves a partial file and never touches an older file of
// that name: a caller has nothing to delete afterwards.
//
//   const auto status = registry.ReadStatus(i, lnk::kWaitCursorAndReport);
//   ServiceFileWriter writer(registry, waitWindow);
//   switch (writer.Write(i, path, Inputs::ForNow(serial, *status))) { ... }
class ServiceFileWriter {
public:
    enum Result : int { kComplete = 0, kFailed = 1, kCancelled = 2 };

    struct Inputs {
        std::string sensorSerial;  // as `z` gave it
        lnk::StatusRecord status;  // as `e` gave it just before: counters and drivers
        std::string applicationVersion;
        platform::DateTime created;
        // The program's own version, and now.
        static Inputs ForNow(std::string sensorSerial, const lnk::StatusRecord& status);
    };

    ServiceFileWriter(lnk::LuminaireRegistry& registry, app::Progress& wait);

    // Reads the luminaire at `index` and saves the file at `path`, with the
    // status record the caller has just read in `inputs`. kFailed on a failed or
    // refused read or a file that can't be saved; kCancelled when the wait
    // window's cancel was pressed.
    [[nodiscard]] Result Write(int index, const std::filesystem::path& path, const Inputs& inputs);

    // Steps of the wait window for a luminaire reporting `driverCount` drivers.
    static int ProgressRange(uint8_t driverCount);

private:
    enum class Flow : uint8_t { Go, Failed, Cancelled };

    Flow Checkpoint();
    // Whether a command's refusal for lack of a login ends the file.
    enum class Login : uint8_t { Optional, Needed };
    // One command between cancel checks, then a step of the wait window.
    // A failure, and a refusal when the command needs a login, end the file.
    template <typename Command>
    Flow Run(Command&& command, Login login);

    Flow WriteAll(int index, const Inputs& inputs);
    // Also gives the factory record it reads (`b`).
    Flow WriteConfiguration(int index, lnk::FactoryRecord& factory);
    Flow WriteDriverBlocks(int index, uint8_t driverCount);
    [[gnu::format(printf, 2, 3)]] void Line(const char* format, ...);

    lnk::LuminaireRegistry& registry_;
    app::Progress& wait_;
    std::string text_;  // UTF-8 until saved
};

}  // namespace ops
