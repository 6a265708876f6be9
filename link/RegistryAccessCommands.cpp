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

constexpr size_t kNameSize = 30;
constexpr size_t kTextSize = 240;
constexpr size_t kLoginPasswordSize = 4;
constexpr size_t kPasswordFieldSize = 8;
constexpr uint8_t kChangePasswordTag = 0x01;

// Where the answers keep their result code.
constexpr size_t kWriteResultOffset = 1;  // O, T, W
constexpr size_t kLoginResultOffset = 0;

CommandOptions Tested(bool waitCursor, bool reportErrors) {
    return {true, waitCursor, reportErrors};
}

CommandOptions Untested(bool waitCursor, bool reportErrors) {
    return {false, waitCursor, reportErrors};
}

// `t` and `z`: one text field of kTextSize bytes in the answer.
CommandResult ReadText(LuminaireRegistry& registry, int index, uint8_t command,
                       const CommandOptions& options, std::string& out) {
    Message answer;
    const CommandResult run = registry.RunCommand(index, command, {}, options, answer);
    if (!run.Answered()) {
        return run;
    }
    platform::ByteReader r(answer.Data());
    std::string read = ReadTextField(r, kTextSize);
    if (!r.Ok()) {
        return CommandResult::Fail();
    }
    out = std::move(read);
    return CommandResult::Done();
}

}  // namespace

CommandResult LuminaireRegistry::ReadStatus(int index, bool waitCursor, bool reportErrors) {
    Message answer;
    const CommandResult run =
        RunCommand(index, kReadStatus, {}, Untested(waitCursor, reportErrors), answer);
    if (!run.Answered()) {
        return run;
    }
    const auto record = DecodeStatusRecord(answer.Data());
    if (!record) {
        return CommandResult::Fail();
    }
    At(index)->StoreStatus(*record);
    return CommandResult::Done();
}

CommandResult LuminaireRegistry::ReadFactoryRecord(int index, bool reportErrors) {
    Message answer;
    const CommandResult run =
        RunCommand(index, kReadFactory, {}, Tested(false, reportErrors), answer);
    if (!run.Answered()) {
        return run;
    }
    const auto record = DecodeFactoryRecord(answer.Data());
    if (!record) {
        return CommandResult::Fail();
    }
    At(index)->factory = *record;
    return CommandResult::Done();
}

CommandResult LuminaireRegistry::ReadServiceDates(int index, bool waitCursor, bool reportErrors) {
    Message answer;
    const CommandResult run =
        RunCommand(index, kReadServiceDates, {}, Tested(waitCursor, reportErrors), answer);
    if (!run.Answered()) {
        return run;
    }
    const auto dates = DecodeServiceDates(answer.Data());
    if (!dates) {
        return CommandResult::Fail();
    }
    At(index)->serviceDates = *dates;
    return CommandResult::Done();
}

CommandResult LuminaireRegistry::ReadClock(int index, platform::DateTime& value,
                                           bool& daylightSaving, bool waitCursor,
                                           bool reportErrors) {
    Message answer;
    const CommandResult run =
        RunCommand(index, kReadClock, {}, Tested(waitCursor, reportErrors), answer);
    if (!run.Answered()) {
        return run;
    }
    platform::ByteReader r(answer.Data());
    const platform::DateTime read = ReadWireDateTime(r);
    const bool dst = r.U8() != 0;
    if (!r.Ok()) {
        return CommandResult::Fail();
    }
    value = read;
    daylightSaving = dst;
    return CommandResult::Done();
}

CommandResult LuminaireRegistry::WriteClock(int index, const platform::DateTime& value,
                                            bool daylightSaving) {
    platform::ByteWriter w;
    if (!WriteWireDateTime(w, value)) {
        return CommandResult::Fail();
    }
    w.U8(daylightSaving ? 1 : 0);
    Message answer;
    return RunCommand(index, kWriteClock, w.Data(), Tested(false, true), answer);
}

CommandResult LuminaireRegistry::ReadName(int index, std::string& name, uint8_t& attribute,
                                          bool waitCursor, bool reportErrors) {
    Message answer;
    const CommandResult run =
        RunCommand(index, kReadName, {}, Untested(waitCursor, reportErrors), answer);
    if (!run.Answered()) {
        return run;
    }
    platform::ByteReader r(answer.Data());
    std::string read = ReadTextField(r, kNameSize);
    const uint8_t readAttribute = r.U8();
    if (!r.Ok()) {
        return CommandResult::Fail();
    }
    name = std::move(read);
    attribute = readAttribute;
    return CommandResult::Done();
}

CommandResult LuminaireRegistry::WriteName(int index, const std::string& name, uint8_t attribute) {
    platform::ByteWriter w;
    w.Bytes(TextField(name, kNameSize)).U8(attribute);
    Message answer;
    const CommandResult run = RunCommand(index, kWriteName, w.Data(), Tested(false, true), answer);
    return ResultCodeIfDone(run, answer, kWriteResultOffset);
}

CommandResult LuminaireRegistry::ReadDescription(int index, std::string& text, bool waitCursor,
                                                 bool reportErrors) {
    return ReadText(*this, index, kReadDescription, Tested(waitCursor, reportErrors), text);
}

CommandResult LuminaireRegistry::WriteDescription(int index, const std::string& text) {
    const std::vector<uint8_t> field = TextField(text, kTextSize);
    Message answer;
    const CommandResult run =
        RunCommand(index, kWriteDescription, field, Tested(false, true), answer);
    return ResultCodeIfDone(run, answer, kWriteResultOffset);
}

CommandResult LuminaireRegistry::ReadSensorSerial(int index, std::string& serial) {
    return ReadText(*this, index, kReadSensorSerial, Tested(true, true), serial);
}

CommandResult LuminaireRegistry::Login(int index, const std::string& password) {
    const std::vector<uint8_t> field = TextField(password, kLoginPasswordSize);
    Message answer;
    const CommandResult run = RunCommand(index, kLogin, field, Untested(false, false), answer);
    return ResultCodeIfDone(run, answer, kLoginResultOffset);
}

CommandResult LuminaireRegistry::ChangePassword(int index, const std::string& oldPassword,
                                                const std::string& newPassword) {
    platform::ByteWriter w;
    w.U8(kChangePasswordTag)
        .Bytes(TextField(oldPassword, kPasswordFieldSize))
        .Bytes(TextField(newPassword, kPasswordFieldSize));
    Message answer;
    const CommandResult run =
        RunCommand(index, kChangePassword, w.Data(), Tested(false, true), answer);
    return ResultCodeIfDone(run, answer, kWriteResultOffset);
}

}  // namespace lnk
