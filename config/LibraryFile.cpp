#include "config/LibraryFile.h"

#include <algorithm>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace config {

namespace {

constexpr uint16_t kShortCountLimit = 0xFFFF;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kClassNumber = 1;

// The smallest entry a file can hold: a tag and a payload with an empty
// 8-bit name. Counts are checked against it before anything is read.
constexpr uint64_t kMinEntryBytes = 2 + 307;

bool ReadClassDescription(platform::ByteReader& in) {
    const uint16_t schema = in.U16();
    const uint16_t nameLength = in.U16();
    if (!in.Ok() || schema != CLuminaireConfig::kSchema ||
        nameLength != CLuminaireConfig::kClassName.size()) {
        return false;
    }
    const auto name = in.Bytes(nameLength);
    return in.Ok() && std::equal(name.begin(), name.end(), CLuminaireConfig::kClassName.begin(),
                                 CLuminaireConfig::kClassName.end());
}

}  // namespace

std::vector<uint8_t> LibraryFile::Encode(const ConfigLibrary& library) {
    platform::ByteWriter out;
    out.U32(kMagic);
    const size_t count = library.Size();
    if (count < kShortCountLimit) {
        out.U16(static_cast<uint16_t>(count));
    } else {
        out.U16(kShortCountLimit).U32(static_cast<uint32_t>(count));
    }
    bool classWritten = false;
    for (const auto& record : library) {
        if (!classWritten) {
            out.U16(kNewClassTag).U16(CLuminaireConfig::kSchema);
            out.U16(static_cast<uint16_t>(CLuminaireConfig::kClassName.size()));
            out.Fixed(CLuminaireConfig::kClassName, CLuminaireConfig::kClassName.size());
            classWritten = true;
        } else {
            out.U16(kClassTag | kClassNumber);
        }
        record->Serialize(out);
    }
    return std::move(out).Take();
}

bool LibraryFile::Decode(std::span<const uint8_t> bytes, ConfigLibrary& out) {
    out.Clear();
    platform::ByteReader in(bytes);
    if (in.U32() != kMagic || !in.Ok()) {
        return false;
    }
    uint64_t count = in.U16();
    if (count == kShortCountLimit) {
        count = in.U32();
    }
    if (!in.Ok() || count > in.Remaining() / kMinEntryBytes) {
        return false;
    }

    // Numbering of what the file introduces: 0 is reserved, the class
    // description takes the next number, then each object read.
    uint64_t nextNumber = 1;
    uint64_t classNumber = 0;
    ConfigLibrary library;
    for (uint64_t i = 0; i < count; ++i) {
        const uint16_t tag = in.U16();
        if (!in.Ok()) {
            return false;
        }
        if (tag == kNewClassTag) {
            if (!ReadClassDescription(in)) {
                return false;
            }
            if (classNumber == 0) {
                classNumber = nextNumber;
            }
            ++nextNumber;
        } else if ((tag & kClassTag) != 0) {
            // Only the one class this file can describe, and only once it has been.
            if ((tag & ~kClassTag) != kClassNumber || classNumber != kClassNumber) {
                return false;
            }
        } else {
            return false;  // a reference to an earlier object: never written by us
        }
        auto record = std::make_unique<CLuminaireConfig>();
        if (!record->Serialize(in)) {
            return false;
        }
        ++nextNumber;
        library.Append(std::move(record));
    }
    out = std::move(library);
    return true;
}

}  // namespace config
