#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "config/CLuminaireConfig.h"

namespace config::wire {

// Command codes of the configuration transfer.
inline constexpr uint8_t kReadParameters = 'q';
inline constexpr uint8_t kWriteParameters = 'Q';
inline constexpr uint8_t kReadSchedulerRow = 'x';
inline constexpr uint8_t kWriteSchedulerRow = 'X';

// The parameter block carries this number in its first byte.
inline constexpr uint8_t kParameterBlockNumber = 0x01;
inline constexpr size_t kParameterBlockSize = 40;
inline constexpr size_t kSchedulerRowSize = 32;
// Answer data of `x`: row number, result code, one more byte, then the row.
inline constexpr size_t kRowAnswerSize = 4 + kSchedulerRowSize;
// Answer data of `Q` and `X`: one byte, then the result code.
inline constexpr size_t kResultAnswerSize = 3;

// The 40-byte parameter block of a record. The DLS fade time goes into both
// fade fields (offsets 18 and 20): luminaires use one for fading in and one
// for fading out, while the record keeps a single value.
std::vector<uint8_t> EncodeParameterBlock(const CLuminaireConfig& record);

// Stores a parameter block (answer data of `q`) into the record. Only the
// fade field at offset 20 is read back; the block number is not looked at;
// the off-allowed bytes become 0/1. Name, date, factory flag and scheduler
// stay. False, with the record unchanged, when the data is shorter than the
// block.
[[nodiscard]] bool DecodeParameterBlock(std::span<const uint8_t> data, CLuminaireConfig& record);

// The 32 bytes of one scheduler row: per entry hour, minute, entry mode, level.
std::vector<uint8_t> EncodeSchedulerRow(const SchedulerTable& table, int row);
// Copies 32 bytes into the row, unsorted. False, with the table unchanged,
// when fewer than 32 bytes are given.
[[nodiscard]] bool DecodeSchedulerRow(std::span<const uint8_t> bytes, SchedulerTable& table,
                                      int row);

// The result code at data offsets 1-2 (answers of `Q`, `X` and `x`). False
// when the data is too short to hold it.
[[nodiscard]] bool DecodeResultCode(std::span<const uint8_t> data, uint16_t& code);

}  // namespace config::wire
