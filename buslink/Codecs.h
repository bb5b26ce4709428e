// Conversions between device memory images and record values (IEEE single
// floats, packed BCD, 16-bit words, fixed text fields, byte sums), and the
// readers that fetch lists of fixed-size records block by block until an end
// record comes.
#pragma once

#include <cstdint>
#include <string>

#include "buslink/Hardware.h"

namespace vemo {

// --- value codecs; multi-byte values are least significant byte first
double BytesToSingle(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
double GetSingle(const uint8_t* p);
// Stores `value` rounded to single precision.
void PutSingle(double value, uint8_t* p);
// For 0 to 99: tens digit in the high nibble.
int32_t IntToBcd(int32_t n);
int32_t BcdToInt(uint8_t b);
int32_t GetU16LE(const uint8_t* p);
void PutU16LE(int32_t value, uint8_t* p);
// The plain sum, not reduced to 8 bits.
int32_t SumBytes(const uint8_t* data, int32_t count);
// One character per byte, up to `count` bytes or the first zero byte.
void BytesToString(std::string& s, const uint8_t* data, int32_t count);
// The non-zero bytes of a fixed field of `count` bytes, in order: a zero
// anywhere in the field is skipped, not taken as the end.
std::string NonZeroBytesToString(const uint8_t* data, int32_t count);
// Exactly `count` bytes: longer texts cut, shorter ones zero-filled.
void StringToBytes(const std::string& s, uint8_t* dest, int32_t count);

// --- record-list readers
// Read `block` bytes per request from `start` on and append them to `list`
// until a record whose byte `markerOfs` equals `endValue`, or `max` bytes.
// With blocks of several records the end record and those behind it are
// dropped; with blocks of one record the end record stays. True when the list
// ended or `max` was reached; false when a block got no answer after 5 sends
// or Stop came before the end (the list keeps the blocks before it) or the sizes are
// unusable (block smaller than a record, marker outside it, block that does
// not fit a frame; nothing sent).
bool ReadFlashUntilMarker(int32_t id, int32_t start, int32_t max, int32_t recSize,
                          int32_t markerOfs, int32_t endValue, int32_t block, DPole& list);
// The same, each block deciphered with the program's code table first.
bool ReadFlashUntilMarkerDecrypt(int32_t id, int32_t start, int32_t max, int32_t recSize,
                                 int32_t markerOfs, int32_t endValue, int32_t block,
                                 const uint8_t* key, int32_t keyLen, int32_t rounds, DPole& list);
bool ReadEepromUntilMarker(int32_t source, int32_t id, int32_t start, int32_t max, int32_t recSize,
                           int32_t markerOfs, int32_t endValue, int32_t block, DPole& list);

}  // namespace vemo
