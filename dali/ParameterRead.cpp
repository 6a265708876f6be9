#include "dali/ParameterRead.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace dali {

namespace {

constexpr uint8_t kFlagNotLoggedIn = 0x20;
constexpr uint8_t kRequestLength = 5;
// Answer data: one unused byte, the 16-bit result code, the 32-bit value.
constexpr uint8_t kAnswerDataLength = 7;
// A driver that refuses a read may leave the value out; the code is enough.
constexpr uint8_t kRefusalDataLength = 3;

}  // namespace

std::vector<uint8_t> BuildParameterRequest(uint8_t driver, const DriverParameter& parameter) {
    platform::ByteWriter w;
    w.U8(kParameterReadCommand).U8(0).U8(kRequestLength);
    w.U8(driver).U8(kMemoryReadCode).U8(parameter.bank).U8(parameter.offset).U8(parameter.size);
    return std::move(w).Take();
}

ParameterAnswer DecodeParameterAnswer(std::span<const uint8_t> answer) {
    ParameterAnswer result;
    platform::ByteReader header(answer);
    header.Skip(1);  // command code, matched by the transaction engine
    const uint8_t flags = header.U8();
    const uint8_t length = header.U8();
    if (!header.Ok()) {
        return result;
    }
    if ((flags & kFlagNotLoggedIn) != 0) {
        result.ok = true;
        result.notLoggedIn = true;
        return result;
    }
    // The bytes the length announces must be there, and the length must
    // cover the code; a value is only taken from an answer long enough for it.
    if (length < kRefusalDataLength || !header.Has(length)) {
        return result;
    }
    platform::ByteReader data(header.Bytes(length));
    data.Skip(1);
    const uint16_t resultCode = data.U16();
    if (!data.Ok()) {
        return result;
    }
    if (resultCode != 0) {
        // A refusal: the code is what the file shows, whatever follows it.
        result.ok = true;
        result.resultCode = resultCode;
        return result;
    }
    if (length < kAnswerDataLength) {
        return result;  // a value was promised and is cut short
    }
    const uint32_t value = data.U32();
    if (!data.Ok()) {
        return result;
    }
    result.ok = true;
    result.value = value;
    return result;
}

}  // namespace dali
