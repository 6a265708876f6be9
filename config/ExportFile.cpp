/*
 * Wraps one record in an export file, writing the magic number and then the record's own
 * serialisation; decoding checks that magic before parsing the payload.
 */
#include "config/ExportFile.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace config {

std::vector<uint8_t> ExportFile::Encode(const CLuminaireConfig& record) {
    platform::ByteWriter out;
    out.U32(kMagic);
    record.Serialize(out);
    return std::move(out).Take();
}

bool ExportFile::Decode(std::span<const uint8_t> bytes, CLuminaireConfig& out) {
    platform::ByteReader in(bytes);
    if (in.U32() != kMagic || !in.Ok()) {
        return false;
    }
    return out.Serialize(in);
}

}  // namespace config
