/*
 * Converts between device bytes and program values and fetches record lists from device memory.
 * The public list readers differ in the memory command, the source address and an optional
 * decoding step; one shared loop does the requests, the progress gauge and the search for the end
 * record. Each block is decoded before it is appended and searched, so the marker is compared with
 * plain data. The readers append to the caller's list without clearing it.
 */
#include "buslink/Codecs.h"

#include <cstring>
#include <functional>

#include "buslink/CodeTable.h"
#include "buslink/MemoryRequest.h"
#include "buslink/Ports.h"
#include "platform/Utf8.h"

namespace vemo {

double BytesToSingle(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  const uint8_t bytes[4] = {b0, b1, b2, b3};
  return GetSingle(bytes);
}

// The value is assembled by shifts, so the byte order of the host does not matter, and its bits
// are copied into the float unchanged. The bytes 00 00 80 3F give 1.0.
double GetSingle(const uint8_t* p) {
  const uint32_t bits =
      uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return double(f);
}

void PutSingle(double value, uint8_t* p) {
  const float f = float(value);
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(bits >> (8 * i));
}

// 47 becomes 4 * 16 + 7 = 71, which is 0x47. The range is not checked: 100 would give 0xA0, which
// is no BCD byte.
int32_t IntToBcd(int32_t n) {
  return (n / 10) * 16 + (n % 10);
}

int32_t BcdToInt(uint8_t b) {
  return (b / 16) * 10 + (b % 16);
}

int32_t GetU16LE(const uint8_t* p) {
  return p[0] + 256 * p[1];
}

// Non-negative values keep their low 16 bits: 4660 is stored as 0x34, 0x12, and 65537 as 1, 0.
void PutU16LE(int32_t value, uint8_t* p) {
  p[0] = uint8_t(value % 256);
  p[1] = uint8_t((value / 256) % 256);
}

int32_t SumBytes(const uint8_t* data, int32_t count) {
  int32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += data[i];
  return sum;
}

// The count is tested before the byte is read, so a field filled to its end needs no terminating
// zero.
void BytesToString(std::string& s, const uint8_t* data, int32_t count) {
  s.clear();
  for (int32_t i = 0; i < count && data[i] != 0; ++i) s.push_back(char(data[i]));
}

std::string NonZeroBytesToString(const uint8_t* data, int32_t count) {
  std::string s;
  for (int32_t i = 0; i < count; ++i)
    if (data[i] != 0) s.push_back(char(data[i]));
  return s;
}

void StringToBytes(const std::string& s, uint8_t* dest, int32_t count) {
  // A text is cut before a character that would not fit whole; other bytes
  // as they are.
  const std::string b = count >= 0 ? FieldPrefix(s, size_t(count)) : s;
  for (int32_t i = 0; i < count; ++i) dest[i] = size_t(i) < b.size() ? uint8_t(b[size_t(i)]) : 0;
}

namespace {

using Decode = std::function<void(uint8_t* data, int32_t count)>;

// Returns true when the end record is found or max bytes are done, and false when the list is
// incomplete. The last block is always requested whole, so the list can grow past max: max 100
// with blocks of 64 appends 128 bytes.
bool ReadUntilMarker(int32_t source, int32_t id, int32_t start, int32_t max, int32_t recSize,
                     int32_t markerOfs, int32_t endValue, int32_t block, uint8_t cmd,
                     const Decode& decode, DPole& list) {
  ClearUsbError();
  SetMemoryGauge(max, 0);
  if (recSize <= 0 || block < recSize || block > kMaxMemBlock || markerOfs < 0 ||
      markerOfs >= recSize)
    return false;
  // Entries already in the list stay in front; the search for the marker looks only at the blocks
  // added here.
  const size_t base = list.size();
  int32_t done = 0;
  TBuf frame{}, answer{};
  while (done < max) {
    const int32_t a = start + done;
    // The address goes out low byte first. The same bytes serve below to recognise the answer that
    // belongs to this request.
    const uint8_t p[] = {uint8_t(a % 256), uint8_t((a / 256) % 256), uint8_t(block)};
    BuildConfigRequest(frame, id, source, 0, cmd, p, sizeof p, kUsbFlagRead);
    // An answer shorter than the block would leave stale bytes in the list,
    // and a late answer to an earlier request carries another address.
    if (!RequestWithTries(frame, cmd, id, kMemReadMs, kMemTries, answer,
                          [&p, block](const uint8_t* f) {
                            return f[6] == p[0] && f[7] == p[1] && HasCount(f, 8, block);
                          }))
      return false;
    uint8_t* data = answer.data() + 9;
    if (decode) decode(data, block);
    list.insert(list.end(), data, data + block);
    done += block;
    SetMemoryGauge(max, done);
    const size_t first = base + size_t(done - block);
    // Records are counted from the start of each block, so block should be a multiple of recSize
    // to keep them aligned. With block 64, recSize 16 and the marker in the third record, the list
    // is cut to end after the second.
    if (block > recSize) {
      for (int32_t j = 0; j < block / recSize; ++j) {
        const size_t rec = first + size_t(j * recSize);
        if (list[rec + size_t(markerOfs)] == endValue) {
          list.resize(rec);
          return true;
        }
      }
    } else if (list[first + size_t(markerOfs)] == endValue) {
      return true;
    }
    // Stopped before the end record: a part of the list is no list.
    if (!Progress().Visible() && done < max) return false;
  }
  return true;
}

}  // namespace

bool ReadFlashUntilMarker(int32_t id, int32_t start, int32_t max, int32_t recSize,
                          int32_t markerOfs, int32_t endValue, int32_t block, DPole& list) {
  return ReadUntilMarker(kPcId, id, start, max, recSize, markerOfs, endValue, block, ccReadFlash,
                         {}, list);
}

bool ReadFlashUntilMarkerDecrypt(int32_t id, int32_t start, int32_t max, int32_t recSize,
                                 int32_t markerOfs, int32_t endValue, int32_t block,
                                 const uint8_t* key, int32_t keyLen, int32_t rounds, DPole& list) {
  // The key length is checked before anything is sent, since the cipher divides by it and indexes
  // the key with the result.
  if (keyLen < 1 || keyLen > kCodeTableSize) return false;
  return ReadUntilMarker(
      kPcId, id, start, max, recSize, markerOfs, endValue, block, ccReadFlash,
      [&](uint8_t* data, int32_t count) { CodeTableDecrypt(key, data, keyLen, count, rounds); },
      list);
}

bool ReadEepromUntilMarker(int32_t source, int32_t id, int32_t start, int32_t max, int32_t recSize,
                           int32_t markerOfs, int32_t endValue, int32_t block, DPole& list) {
  return ReadUntilMarker(source, id, start, max, recSize, markerOfs, endValue, block, ccReadEE, {},
                         list);
}

}  // namespace vemo
