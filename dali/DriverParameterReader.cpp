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

// One `a` as it went: `answer` only when the request got one. A refused
// request comes back as an answer with notLoggedIn set, a short one with ok
// clear; `run` keeps the request's failure.
struct ParameterRun {
    lnk::CommandResult run;
    std::optional<ParameterAnswer> answer;
};

ParameterRun RunParameterRead(lnk::LuminaireRegistry& registry, int index, uint8_t driver,
                              const DriverParameter& parameter,
                              const lnk::RequestOptions& options) {
    const std::vector<uint8_t> request = BuildParameterRequest(driver, parameter);
    const auto data = std::span<const uint8_t>(request).subspan(kRequestHeader);
    lnk::Message answer;
    const lnk::CommandOptions run{.testsLogin = true, .request = options};
    const lnk::CommandResult result =
        registry.RunCommand(index, kParameterReadCommand, data, run, answer);
    if (result.Failed()) {
        return {result, std::nullopt};
    }
    if (result.NotLoggedIn()) {
        ParameterAnswer refused;
        refused.ok = true;
        refused.notLoggedIn = true;
        return {result, refused};
    }
    return {result, DecodeParameterAnswer(answer.Bytes())};
}

}  // namespace

lnk::Read<uint32_t> ReadDriverParameter(lnk::LuminaireRegistry& registry, int index, uint8_t driver,
                                        const DriverParameter& parameter,
                                        const lnk::RequestOptions& options) {
    using Value = lnk::Read<uint32_t>;
    const ParameterRun read = RunParameterRead(registry, index, driver, parameter, options);
    const auto& answer = read.answer;
    if (!answer) {
        return Value::Without(read.run);
    }
    if (!answer->ok) {
        return Value::Without(registry.BrokenAnswer(index, options));
    }
    if (answer->notLoggedIn) {
        return Value::Without(lnk::CommandResult::Refused());
    }
    if (answer->resultCode != 0) {
        return Value::Without(lnk::CommandResult::Done(answer->resultCode));
    }
    return Value::Of(answer->value);
}

DriverStatusReading ReadDriverStatus(lnk::LuminaireRegistry& registry, int index,
                                     uint8_t driverCount, const lnk::RequestOptions& options) {
    DriverStatusReading reading;
    const std::optional<uint8_t> address = DriverStatusAddress(driverCount);
    if (!address) {
        reading.outcome = DriverStatusReading::Outcome::NotRead;
        return reading;
    }
    // A refused or garbled answer is a driver that can't be read (status -1),
    // not a failed request: the dialog still opens and says "read error".
    const auto probe =
        RunParameterRead(registry, index, *address, kDriverStatusLayoutProbe, options).answer;
    if (!probe) {
        return reading;
    }
    reading.outcome = DriverStatusReading::Outcome::Read;
    reading.status = DriverStatusFromAnswer(*probe);
    if (reading.status == kDriverStatusReadError) {
        return reading;
    }
    const auto status =
        RunParameterRead(registry, index, *address, DriverStatusParameter(probe->value), options)
            .answer;
    if (!status) {
        reading.outcome = DriverStatusReading::Outcome::RequestFailed;
        reading.status = kDriverStatusReadError;
        return reading;
    }
    reading.status = DriverStatusFromAnswer(*status);
    return reading;
}

}  // namespace dali
