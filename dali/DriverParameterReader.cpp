#include "dali/DriverParameterReader.h"

#include <optional>
#include <span>
#include <vector>

#include "dali/DriverStatus.h"
#include "dali/ParameterRead.h"
#include "link/LuminaireRegistry.h"

namespace dali {

namespace {

constexpr size_t kRequestHeader = 3;  // command, flags, length

// Runs one `a`; nullopt when the request got no answer. A refused request
// comes back as an answer with notLoggedIn set, a short one with ok clear.
std::optional<ParameterAnswer> RunParameterRead(lnk::LuminaireRegistry& registry, int index,
                                                uint8_t driver, const DriverParameter& parameter,
                                                const ReadOptions& options) {
    const std::vector<uint8_t> request = BuildParameterRequest(driver, parameter);
    const auto data = std::span<const uint8_t>(request).subspan(kRequestHeader);
    lnk::Message answer;
    const lnk::CommandOptions run{true, options.waitCursor, options.reportErrors};
    const lnk::CommandResult result =
        registry.RunCommand(index, kParameterReadCommand, data, run, answer);
    if (result.Failed()) {
        return std::nullopt;
    }
    if (result.NotLoggedIn()) {
        ParameterAnswer refused;
        refused.ok = true;
        refused.notLoggedIn = true;
        return refused;
    }
    return DecodeParameterAnswer(answer.Bytes());
}

}  // namespace

lnk::CommandResult ReadDriverParameter(lnk::LuminaireRegistry& registry, int index, uint8_t driver,
                                       const DriverParameter& parameter, uint32_t& value,
                                       const ReadOptions& options) {
    const auto answer = RunParameterRead(registry, index, driver, parameter, options);
    if (!answer || !answer->ok) {
        return lnk::CommandResult::Fail();
    }
    if (answer->notLoggedIn) {
        return lnk::CommandResult::Refused();
    }
    if (answer->resultCode == 0) {
        value = answer->value;
    }
    return lnk::CommandResult::Done(answer->resultCode);
}

DriverStatusReading ReadDriverStatus(lnk::LuminaireRegistry& registry, int index,
                                     uint8_t driverCount, const ReadOptions& options) {
    DriverStatusReading reading;
    const std::optional<uint8_t> address = DriverStatusAddress(driverCount);
    if (!address) {
        reading.outcome = DriverStatusReading::Outcome::NotRead;
        return reading;
    }
    // A refused or garbled answer is a driver that can't be read (status -1),
    // not a failed request: the dialog still opens and says "read error".
    const auto probe =
        RunParameterRead(registry, index, *address, kDriverStatusLayoutProbe, options);
    if (!probe) {
        return reading;
    }
    reading.outcome = DriverStatusReading::Outcome::Read;
    reading.status = DriverStatusFromAnswer(*probe);
    if (reading.status == kDriverStatusReadError) {
        return reading;
    }
    const auto status =
        RunParameterRead(registry, index, *address, DriverStatusParameter(probe->value), options);
    if (!status) {
        reading.outcome = DriverStatusReading::Outcome::RequestFailed;
        reading.status = kDriverStatusReadError;
        return reading;
    }
    reading.status = DriverStatusFromAnswer(*status);
    return reading;
}

}  // namespace dali
