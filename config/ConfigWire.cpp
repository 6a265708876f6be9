/*
 * Converts records to and from the byte layouts of the transfer commands: the parameter block, a
 * scheduler row and an answer's result code. The encoders append fields through a ByteWriter in
 * wire order. The decoders read them back with a ByteReader in the same order and report failure
 * when the reader ran short.
 */
#include "config/ConfigWire.h"

#include <algorithm>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace config::wire {

std::vector<uint8_t> EncodeParameterBlock(const CLuminaireConfig& r) {
    platform::ByteWriter w;
    w.U8(kParameterBlockNumber);
    w.U16(r.pirOnLevel).U16(r.pirDimLevel).U16(r.pirFadeInTime).U16(r.pirFadeOutTime);
    w.U16(r.pirDelayTime).U8(r.pirOffAllowed).U8(r.pirSensitivity).U8(r.maxLightPower);
    w.U16(r.dlsOnLevel).U16(r.dlsDimLevel);
    w.U16(r.dlsFadeTime).U16(r.dlsFadeTime);
    w.U16(r.dlsDelayTime).U8(r.dlsOffAllowed).U16(r.dlsDimThreshold).U16(r.dlsOnThreshold);
    w.Bytes(r.spare);
    w.U16(r.fixLevel).U8(r.workMode).U16(r.dlsFollowerLevel);
    return std::move(w).Take();
}

bool DecodeParameterBlock(std::span<const uint8_t> data, CLuminaireConfig& record) {
    if (data.size() < kParameterBlockSize) {
        return false;
    }
    // Decoded into a copy so a short block leaves the record as it was.
    CLuminaireConfig r = record;
    platform::ByteReader in(data);
    in.Skip(1);  // block number
    r.pirOnLevel = in.U16();
    r.pirDimLevel = in.U16();
    r.pirFadeInTime = in.U16();
    r.pirFadeOutTime = in.U16();
    r.pirDelayTime = in.U16();
    r.pirOffAllowed = in.U8() != 0 ? 1 : 0;
    r.pirSensitivity = in.U8();
    r.maxLightPower = in.U8();
    r.dlsOnLevel = in.U16();
    r.dlsDimLevel = in.U16();
    in.Skip(2);  // the fade-in field does not come back as it was written
    r.dlsFadeTime = in.U16();
    r.dlsDelayTime = in.U16();
    r.dlsOffAllowed = in.U8() != 0 ? 1 : 0;
    r.dlsDimThreshold = in.U16();
    r.dlsOnThreshold = in.U16();
    const auto spare = in.Bytes(r.spare.size());
    r.fixLevel = in.U16();
    r.workMode = in.U8();
    r.dlsFollowerLevel = in.U16();
    // The reader's state is checked once after all reads; on failure the copy is dropped and the
    // record keeps its old values.
    if (!in.Ok()) {
        return false;
    }
    // The spare span points into the input data, so it is copied into the record only after every
    // read succeeded.
    std::copy(spare.begin(), spare.end(), r.spare.begin());
    record = std::move(r);
    return true;
}

std::vector<uint8_t> EncodeSchedulerRow(const SchedulerTable& table, int row) {
    platform::ByteWriter w;
    // Each entry takes four bytes (hour, minute, mode, level), the same order DecodeSchedulerRow
    // reads them in.
    for (int i = 0; i < SchedulerTable::kEntries; ++i) {
        w.U8(table.hour[row][i]).U8(table.minute[row][i]);
        w.U8(table.mode[row][i]).U8(table.level[row][i]);
    }
    return std::move(w).Take();
}

bool DecodeSchedulerRow(std::span<const uint8_t> bytes, SchedulerTable& table, int row) {
    // The size check comes first because the table is written entry by entry, and a short input
    // must not leave a half-filled row.
    if (bytes.size() < kSchedulerRowSize) {
        return false;
    }
    platform::ByteReader in(bytes);
    for (int i = 0; i < SchedulerTable::kEntries; ++i) {
        table.hour[row][i] = in.U8();
        table.minute[row][i] = in.U8();
        table.mode[row][i] = in.U8();
        table.level[row][i] = in.U8();
    }
    return in.Ok();
}

bool DecodeResultCode(std::span<const uint8_t> data, uint16_t& code) {
    platform::ByteReader in(data);
    // The first data byte is skipped and the code is the two bytes after it; code is set only when
    // both bytes were there.
    in.Skip(1);
    const uint16_t value = in.U16();
    if (!in.Ok()) {
        return false;
    }
    code = value;
    return true;
}

}  // namespace config::wire
