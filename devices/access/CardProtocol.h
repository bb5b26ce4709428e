// Programming the chips laid on the MIFARE/DESFire readers: the PC logs in,
// loads the reader's six data buffers, starts one card operation with a byte
// message and then polls for the reader's result. Both reader types speak it
// alike; the chip list, the reader forms and the card wizard build on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"

namespace vemo {

// --- messages
constexpr uint8_t kCardCommandCode = 44;  // byte message, value = operation
constexpr uint8_t kCardResultId = 44;     // first payload byte of a result
constexpr uint8_t kCardUploadId = 45;     // data message into a buffer
constexpr uint8_t kCardEchoCode = 45;     // byte message, value = checksum
constexpr uint8_t kCardCancelCode = 46;   // byte message, value 0
constexpr uint8_t kLastChipCode = 14;     // byte message, value 0
constexpr uint8_t kKeyExpiredCode = 8;    // byte message from the reader ...
constexpr uint8_t kKeyExpiredValue = 3;   // ... with this value
constexpr uint8_t kHolderNameId = 1;      // first payload byte of a name report
constexpr uint8_t kReaderSignalCode = 132;
constexpr uint8_t kCardCipherFlag = 2;

// --- operations (the value of the card command)
enum CardOperation : uint8_t {
  coSimpleChip = 1,
  coChangeCardKey = 51,
  coChangeMasterKey = 52,
  coReadName = 176,
  coReadRecord = 187,
  coCreateRecord = 202,
  coDeleteApplication = 218,
  coDeleteFile = 223,
  coChangeRecord = 225,
  coChangeName = 226,
  coFormat = 252,
};

// --- the reader's buffers
enum CardBuffer : uint8_t {
  cbCardKey = 1,
  cbParameters = 2,
  cbRecord = 3,
  cbApplicationKey = 4,
  cbNewKey = 5,
  cbHolderName = 6,
};
constexpr size_t kCardKeySize = 24;
constexpr size_t kCardParameterSize = 15;
constexpr size_t kCardRecordSize = 64;
constexpr size_t kCardRecordReadSize = 48;  // what a read record delivers
constexpr size_t kHolderNameSize = 32;
constexpr size_t kFixedPartSize = 24;

using TCardKey = std::array<uint8_t, kCardKeySize>;
using THolderName = std::array<uint8_t, kHolderNameSize>;

// The buffers an operation needs, in the order they go out; the simple chip
// on MIFARE creates its record from buffer 4 on.
std::span<const uint8_t> CardBufferOrder(uint8_t operation, bool mifareSimpleChip = false);

// The parameter block of buffer 2. It keeps its bytes between operations:
// each operation rewrites only the fields it reads.
struct CardParameterBlock {
  enum : size_t {
    kAddress = 0,
    kKeyNumber = 1,
    kAuthentication = 3,
    kKeyType = 4,
    kApplication = 5,  // 24 bits, most significant byte first
    kNewKeyType = 5,   // key changes 51 and 52
    kChangedKey = 6,   // key changes 51 and 52
    kFile = 8,
    kKeySettings = 9,
    kKeyCount = 10,
    kFlags = 14,
  };
  std::array<uint8_t, kCardParameterSize> bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};

  uint8_t& operator[](size_t i) { return bytes[i]; }
  uint8_t operator[](size_t i) const { return bytes[i]; }
  void SetApplication(uint32_t number);
  uint32_t Application() const;
  bool operator==(const CardParameterBlock&) const = default;
};
constexpr uint8_t kAuthBasic = 0x0A, kAuthIso = 0x1A, kAuthAes = 0xAA;
constexpr uint8_t kKeyDes = 1, kKey3Des = 2, kKey3K3Des = 3, kKeyAes = 4;

// The 64-byte card record of buffer 3 (48 bytes come back from a read).
struct CardRecord {
  std::array<uint8_t, kFixedPartSize> FixedPart{};
  std::array<uint8_t, 15> Permissions{};  // bit (i mod 8) of byte i div 8: permission i + 1
  uint8_t Weekdays = 127;                 // bit 0 Monday ... bit 6 Sunday
  uint8_t FromHour = 0, FromMinute = 0, ToHour = 24, ToMinute = 0;
  uint16_t NumberFrom = 0, NumberTo = 65535;

  std::array<uint8_t, kCardRecordSize> Encode() const;
  // From the first 48 bytes of `data`.
  static CardRecord Decode(std::span<const uint8_t, kCardRecordReadSize> data);
  bool operator==(const CardRecord&) const = default;
};

// The fixed part typed as text: its bytes, at most 24, zero-padded.
std::array<uint8_t, kFixedPartSize> FixedPartFromText(const std::string& text);
// The fixed part typed as hex: a length byte counting itself, then at most 23
// data bytes, zero-padded.
std::array<uint8_t, kFixedPartSize> FixedPartFromBytes(std::span<const uint8_t> data);

// --- keys
// Hex pairs with blanks, tabs and line breaks ignored, into `key` (zero-filled
// first): 0 done, 1 a pair that is not hex, 2 more bytes than `key` holds.
int ParseKeyHex(const std::string& text, std::span<uint8_t> key);
// The new key of a MIFARE chip as a sector trailer: key A (bytes 0-5), the
// access bits FF 07 80, FF, key B (the entered bytes 6-11), zeros after.
TCardKey MifareSectorTrailer(const TCardKey& entered);
// Basic authentication with a DES key sends keys with their first 8 bytes
// repeated in bytes 8-15.
bool NeedsDesDoubling(const CardParameterBlock& params);
void DoubleDesKey(TCardKey& key);
// The holder name as it goes into buffer 6: cut at 32 bytes, NUL-padded.
THolderName HolderNameBytes(const std::string& name);

// --- uploads
// Logs in to the reader again, without messages, for a fresh session key;
// returns the level granted (0: the login failed). The caller keeps its own
// copies of the level and the key up to date.
using CardRelogin = std::function<int32_t()>;
// An enciphered block of odd length does not always decipher back (the
// cipher can overwrite its middle byte). Before sending, the upload checks
// both layers: the random layer gets new bytes up to kCardRandomDraws times,
// the session layer a new login up to kCardRelogins times. When that does
// not help, the frame goes as it is and the reader's echo tells.
constexpr int kCardRelogins = 10;
constexpr int kCardRandomDraws = 32;
// True when `len` bytes enciphered with `key` (3 x len rounds) decipher back.
bool CardLayerDeciphers(const uint8_t* key, const uint8_t* plain, size_t len);

// One buffer upload to reader `id`, enciphered when `accessLevel` is 2, with
// its echo check. `len` is 24, 15 or 32. False after one error box.
bool UploadCardBuffer(int32_t accessLevel, int32_t id, uint8_t buffer, uint8_t offset,
                      const uint8_t* data, size_t len, const CardRelogin& relogin = {});
// The 64-byte record in two uploads of 32 bytes.
bool UploadCardRecord(int32_t accessLevel, int32_t id, const std::array<uint8_t, 64>& record,
                      const CardRelogin& relogin = {});
// The bus frame of an upload (bus bytes, checksum last) and the echo value it
// expects; `random` are the eight clear bytes of an enciphered upload.
std::vector<uint8_t> CardUploadFrame(int32_t accessLevel, int32_t id, uint8_t buffer,
                                     uint8_t offset, const uint8_t* data, size_t len,
                                     const TSessionKey& session,
                                     const std::array<uint8_t, 8>& random);
uint8_t CardEchoValue(const uint8_t* data, size_t len);

// --- received frames. `frame` is a bus frame as WaitBusFrame leaves it; its
// length byte (byte 3) bounds everything read, and no byte past `size` is
// read. A frame too short for what it claims is no frame.

// The payload of a data message from byte 6, bounded by bytes 3 and 5.
std::span<const uint8_t> DataPayload(const uint8_t* frame, size_t size);

struct CardResult {
  uint8_t operation = 0;
  uint8_t code = 0;
  uint8_t flag = 0;
  std::vector<uint8_t> data;  // payload from byte 4
};
// A data message whose first payload byte is 44.
std::optional<CardResult> DecodeCardResult(const uint8_t* frame, size_t size);
// Empty when the result belongs to `pending` and reports success; else the
// error text ("Nevyžádaná odpověď 0x..", or `prefix` + CardErrorText).
std::string CardResultError(const CardResult& r, uint8_t pending, const std::string& prefix);
// Operation 1: chip type and ID; an enciphered result's 16 bytes after the
// type and length are deciphered with `session`. Nullopt when the ID length
// does not fit the frame.
struct SimpleChipResult {
  uint8_t type = 0;
  std::vector<uint8_t> id;
};
std::optional<SimpleChipResult> DecodeSimpleChipResult(const CardResult& r,
                                                       const TSessionKey& session);
// Operation 187: the 48 record bytes, deciphered with `loginKey` when the
// result is enciphered; nullopt when fewer came.
std::optional<std::array<uint8_t, kCardRecordReadSize>> DecodeRecordResult(
    const CardResult& r, const TSessionKey& loginKey);
// Operation 176: the name up to the first NUL or the end of the data.
std::string DecodeNameResult(const CardResult& r);
// A holder name report: payload [1, any, name ...]; the name up to the first
// NUL, at most payload length - 2 characters.
std::optional<std::string> DecodeHolderNameReport(const uint8_t* frame, size_t size);
// Waits for the name report after a read record: up to five waits of 100 ms
// that bring no data message from `id` (its other data messages do not count).
bool WaitHolderNameReport(int32_t id, std::string& name);

// The last chip's report: payload 153, 136, 151 or 152.
struct ChipReport {
  uint8_t kind = 0;
  uint8_t type = 0;
  // 153 and 136: the ID bytes; 151 and 152: the 16 deciphered bytes, the
  // type first.
  std::vector<uint8_t> bytes;
};
// Nullopt for any other frame and for reports too short for their kind.
std::optional<ChipReport> DecodeChipReport(const uint8_t* frame, size_t size,
                                           const TSessionKey& session);
// The report's ID: hex of the bytes; for 151 and 152 by the type's code
// length (IdentifierToHex) or, with `chipIdCount`, by FormatChipId's.
std::string ChipReportId(const ChipReport& r, bool chipIdCount);
// True for the byte message 8/3.
bool IsKeyExpiredNotice(const uint8_t* frame, size_t size);

// The last-chip query with its boxes; the caller has logged in.
void QueryLastChip(int32_t id);
// The exchange without boxes: the query, then frames from `id` for 500 ms
// until a report or the notice 8/3; other frames are passed over.
enum class LastChipOutcome { Chip, NotSent, KeyExpired, NoAnswer };
LastChipOutcome WaitLastChip(int32_t id, ChipReport& report);

// The start of a tick of the card operation pending on reader `id`:
// - Finish: the configurator is pulled (the call that found it has told the
//   user), or a cancel it never took is past the operation's time limit from
//   `startMs` (a box says so);
// - Retry: the user stopped it and the configurator did not take the cancel;
//   the caller shows the progress window again, and the next tick tries once
//   more;
// - Cancelled: the user stopped it and the reader has dropped it;
// - Poll: it runs on.
enum class CardTick { Poll, Cancelled, Retry, Finish };
CardTick StartCardTick(int32_t id, int64_t startMs, int64_t limitMs);

// --- texts
std::string CardErrorText(int32_t code);
std::string ChipTypeText(int32_t code);
// How many ID bytes a chip of `type` has: 3 to 7.
size_t ChipIdLength(int32_t type);
// data[0] the chip type, then its ID bytes (ChipIdLength); bytes beyond
// `size` are not read.
std::string FormatChipId(const uint8_t* data, size_t size);
// Upper-case hex pairs, no separators.
std::string HexBytes(std::span<const uint8_t> bytes);

// --- weekdays: digits 1 (Monday) to 7 (Sunday) and the mask of bits 0-6
int32_t WeekdayMaskFromText(const std::string& text);
std::string WeekdayMaskToText(int32_t mask);

}  // namespace vemo
