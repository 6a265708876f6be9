// The registry's identification and access commands: status, factory record,
// service dates, clock, name, description, sensor serial, login, password.

#include "link/CCommunicationLuminaire.h"
#include "link/CommandAnswer.h"
#include "link/LuminaireRegistry.h"
#include "link/WireFields.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace lnk {

namespace {

// Reads use lowercase command bytes and the matching writes use uppercase ones: r/R, o/O and t/T.
constexpr uint8_t kReadStatus = 'e';
constexpr uint8_t kReadFactory = 'b';
constexpr uint8_t kReadServiceDates = 's';
constexpr uint8_t kReadClock = 'r';
constexpr uint8_t kWriteClock = 'R';
constexpr uint8_t kReadName = 'o';
constexpr uint8_t kWriteName = 'O';
constexpr uint8_t kReadDescription = 't';
constexpr uint8_t kWriteDescription = 'T';
constexpr uint8_t kReadSensorSerial = 'z';
constexpr uint8_t kLogin = 'L';
constexpr uint8_t kChangePassword = 'W';

// TextField zero-pads to these widths. A name request is therefore always 31 bytes: 30 for the
// name and 1 for the attribute.
constexpr size_t kNameSize = 30;
constexpr size_t kTextSize = 240;
// Login sends a 4-byte field. The password change sends 8-byte fields, for 17 bytes in all
// together with the tag.
constexpr size_t kLoginPasswordSize = 4;
constexpr size_t kPasswordFieldSize = 8;
constexpr uint8_t kChangePasswordTag = 0x01;

// Where the answers keep their result code.
constexpr size_t kWriteResultOffset = 1;  // O, T, W
// The login answer keeps its result code in its first byte, unlike the write answers.
constexpr size_t kLoginResultOffset = 0;

// Tested sets testsLogin and Untested clears it; the caller's request options pass through
// unchanged.
CommandOptions Tested(const RequestOptions& request) {
    return {.testsLogin = true, .request = request};
}

CommandOptions Untested(const RequestOptions& request) {
    return {.testsLogin = false, .request = request};
}

// Runs a read whose answer `decode` turns into a value, or nothing when the
// answer is shorter than its layout.
template <typename T, typename Decode>
Read<T> RunRead(LuminaireRegistry& registry, int index, uint8_t command,
                const CommandOptions& options, Decode&& decode) {
    // Every read sends an empty request, so only the command byte identifies it.
    Message answer;
    const CommandResult run = registry.RunCommand(index, command, {}, options, answer);
    // When there is no answer, the run's own result is passed through and decode is never called.
    if (!run.Answered()) {
        return Read<T>::Without(run);
    }
    std::optional<T> value = decode(answer.Data());
    if (!value) {
        // A short answer is reported through BrokenAnswer with the caller's request options, so
        // the same reporting choice applies.
        return Read<T>::Without(registry.BrokenAnswer(index, options.request));
    }
    return Read<T>::Of(std::move(*value));
}

// `t` and `z`: one text field of kTextSize bytes in the answer.
std::optional<std::string> DecodeText(std::span<const uint8_t> data) {
    platform::ByteReader r(data);
    // A short answer gives an empty string, so only the reader's state tells it apart from an
    // empty text.
    std::string read = ReadTextField(r, kTextSize);
    if (!r.Ok()) {
        return std::nullopt;
    }
    return read;
}

}  // namespace

Read<StatusRecord> LuminaireRegistry::ReadStatus(int index, const RequestOptions& options) {
    Read<StatusRecord> read =
        RunRead<StatusRecord>(*this, index, kReadStatus, Untested(options), DecodeStatusRecord);
    // Only an answered read is stored, so a failed read leaves the luminaire's previous status in
    // place.
    if (read.Answered()) {
        At(index)->StoreStatus(*read);
    }
    return read;
}

Read<FactoryRecord> LuminaireRegistry::ReadFactoryRecord(int index, const RequestOptions& options) {
    // The wait cursor is always off here; only the caller's reportErrors choice is kept.
    const RequestOptions noCursor{.waitCursor = false, .reportErrors = options.reportErrors};
    return RunRead<FactoryRecord>(*this, index, kReadFactory, Tested(noCursor),
                                  DecodeFactoryRecord);
}

Read<ServiceDates> LuminaireRegistry::ReadServiceDates(int index, const RequestOptions& options) {
    return RunRead<ServiceDates>(*this, index, kReadServiceDates, Tested(options),
                                 DecodeServiceDates);
}

Read<LuminaireRegistry::ClockReading> LuminaireRegistry::ReadClock(int index,
                                                                   const RequestOptions& options) {
    return RunRead<ClockReading>(*this, index, kReadClock, Tested(options),
                                 [](std::span<const uint8_t> data) -> std::optional<ClockReading> {
                                     // The clock answer needs 7 bytes: a 6-byte date-time and a
                                     // daylight-saving byte where any nonzero value means on. An
                                     // unreadable date still gives a reading, holding an invalid
                                     // time.
                                     platform::ByteReader r(data);
                                     const platform::DateTime time = ReadWireDateTime(r);
                                     const bool dst = r.U8() != 0;
                                     if (!r.Ok()) {
                                         return std::nullopt;
                                     }
                                     return ClockReading{time, dst};
                                 });
}

CommandResult LuminaireRegistry::WriteClock(int index, const platform::DateTime& value,
                                            bool daylightSaving) {
    platform::ByteWriter w;
    // A value without fields, or with a year outside 1872 to 2127, fails before anything is sent.
    if (!WriteWireDateTime(w, value)) {
        return CommandResult::Fail();
    }
    w.U8(daylightSaving ? 1 : 0);
    Message answer;
    // The result is the run's own. No result code is read from the answer.
    return RunCommand(index, kWriteClock, w.Data(), Tested(kReportErrors), answer);
}

Read<LuminaireRegistry::NameReading> LuminaireRegistry::ReadName(int index,
                                                                 const RequestOptions& options) {
    return RunRead<NameReading>(*this, index, kReadName, Untested(options),
                                [](std::span<const uint8_t> data) -> std::optional<NameReading> {
                                    platform::ByteReader r(data);
                                    std::string name = ReadTextField(r, kNameSize);
                                    const uint8_t attribute = r.U8();
                                    if (!r.Ok()) {
                                        return std::nullopt;
                                    }
                                    return NameReading{std::move(name), attribute};
                                });
}

CommandResult LuminaireRegistry::WriteName(int index, const std::string& name, uint8_t attribute) {
    platform::ByteWriter w;
    // The request is 31 bytes: the zero-padded 30-byte name followed by the attribute.
    w.Bytes(TextField(name, kNameSize)).U8(attribute);
    Message answer;
    const CommandOptions options = Tested(kReportErrors);
    const CommandResult run = RunCommand(index, kWriteName, w.Data(), options, answer);
    // ResultCodeIfDone takes the result code from byte 1 of the answer, per kWriteResultOffset.
    return ResultCodeIfDone(*this, index, options, run, answer, kWriteResultOffset);
}

Read<std::string> LuminaireRegistry::ReadDescription(int index, const RequestOptions& options) {
    return RunRead<std::string>(*this, index, kReadDescription, Tested(options), DecodeText);
}

CommandResult LuminaireRegistry::WriteDescription(int index, const std::string& text) {
    const std::vector<uint8_t> field = TextField(text, kTextSize);
    // A first byte of zero in the field of a non-empty text means TextField returned all zeros,
    // either because the text was too long or because it could not be converted. An empty text is
    // still sent as 240 zeros.
    if (!text.empty() && field.front() == 0) {
        // It doesn't fit the field: sent as zeros it would clear the
        // luminaire's description, which the luminaire takes as a valid one.
        return CommandResult::Fail();
    }
    Message answer;
    const CommandOptions options = Tested(kReportErrors);
    const CommandResult run = RunCommand(index, kWriteDescription, field, options, answer);
    return ResultCodeIfDone(*this, index, options, run, answer, kWriteResultOffset);
}

Read<std::string> LuminaireRegistry::ReadSensorSerial(int index) {
    // The sensor serial shares the 240-byte text layout of the description, but its options are
    // fixed.
    return RunRead<std::string>(*this, index, kReadSensorSerial, Tested(kWaitCursorAndReport),
                                DecodeText);
}

CommandResult LuminaireRegistry::Login(int index, const std::string& password) {
    // A password longer than 4 bytes is sent as four zero bytes, not truncated.
    const std::vector<uint8_t> field = TextField(password, kLoginPasswordSize);
    Message answer;
    // Login runs without the login test and with errors silent.
    const CommandOptions options = Untested(kSilent);
    const CommandResult run = RunCommand(index, kLogin, field, options, answer);
    // The result code is read from byte 0 of the login answer.
    return ResultCodeIfDone(*this, index, options, run, answer, kLoginResultOffset);
}

CommandResult LuminaireRegistry::ChangePassword(int index, const std::string& oldPassword,
                                                const std::string& newPassword) {
    platform::ByteWriter w;
    // The layout is the tag byte 0x01, then the old and the new password in 8-byte zero-padded
    // fields.
    w.U8(kChangePasswordTag)
        .Bytes(TextField(oldPassword, kPasswordFieldSize))
        .Bytes(TextField(newPassword, kPasswordFieldSize));
    Message answer;
    const CommandOptions options = Tested(kReportErrors);
    const CommandResult run = RunCommand(index, kChangePassword, w.Data(), options, answer);
    return ResultCodeIfDone(*this, index, options, run, answer, kWriteResultOffset);
}

}  // namespace lnk
