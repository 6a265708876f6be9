#pragma once

#include <cstddef>

#include "link/CommandResult.h"
#include "link/Message.h"
#include "platform/ByteReader.h"

namespace lnk {

// The result code a command's answer keeps at `offset` of its data: Done
// with that code, or Failed when the answer is too short to hold it.
inline CommandResult ResultCodeAt(const Message& answer, size_t offset) {
    platform::ByteReader r(answer.Data());
    r.Skip(offset);
    const uint16_t code = r.U16();
    return r.Ok() ? CommandResult::Done(code) : CommandResult::Fail();
}

// Continues a wrapper only when its request was answered.
inline CommandResult ResultCodeIfDone(const CommandResult& run, const Message& answer,
                                      size_t offset) {
    return run.Answered() ? ResultCodeAt(answer, offset) : run;
}

}  // namespace lnk
