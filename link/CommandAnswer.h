#pragma once

#include <cstddef>

#include "link/CommandResult.h"
#include "link/LuminaireRegistry.h"
#include "link/Message.h"
#include "platform/ByteReader.h"

namespace lnk {

// Continues a wrapper only when its request was answered: Done with the
// result code the answer keeps at `offset` of its data, or a broken answer
// (LuminaireRegistry::BrokenAnswer) when it is too short to hold it.
inline CommandResult ResultCodeIfDone(LuminaireRegistry& registry, int index,
                                      const CommandOptions& options, const CommandResult& run,
                                      const Message& answer, size_t offset) {
    if (!run.Answered()) {
        return run;
    }
    platform::ByteReader r(answer.Data());
    r.Skip(offset);
    const uint16_t code = r.U16();
    return r.Ok() ? CommandResult::Done(code) : registry.BrokenAnswer(index, options.request);
}

}  // namespace lnk
