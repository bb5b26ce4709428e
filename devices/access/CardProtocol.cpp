/*
 * Builds the data for a reader's buffers, uploads it with an echo check, and decodes what the
 * reader sends back. An upload runs through UploadAtLevel, which settles the two cipher layers,
 * frames the bytes, sends them and waits for two answers. Received data messages pass through
 * Frame and DataPayload, which set the bounds the decoders rely on. Cipher().SessionKey is shared
 * state: enciphered uploads and the last-chip query read it, so a login must have set it first.
 */
#include "devices/access/CardProtocol.h"

#include <algorithm>
#include <cstring>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/ReaderLogin.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr int32_t kSentReplyMs = 100;
constexpr int32_t kEchoMs = 200;
constexpr int32_t kPollMs = 100;
constexpr int32_t kLastChipMs = 500;
constexpr int kNameWaits = 5;
constexpr uint8_t kUsbFlagMessage = 2;
constexpr uint8_t kChip153 = 153, kChip136 = 136, kChip151 = 151, kChip152 = 152;
// Chip reports 151 and 152 hold 16 enciphered bytes at payload bytes 3-18 and their 8-byte key
// from 19, so a whole report has at least 27 bytes.
constexpr size_t kChipCipherAt = 3, kChipCipherLen = 16, kChipKeyAt = 19;

void ErrorBox(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
}

// Bus bytes 0 .. L-1 of a received frame, L from its byte 3, never past `size`.
std::span<const uint8_t> Frame(const uint8_t* frame, size_t size) {
  // The lower limit of 7 lets callers read bytes 5 and 6 of any non-empty result without a further
  // check.
  if (!frame || size < 4) return {};
  const size_t len = frame[3];
  if (len < 7 || len > size) return {};
  return {frame, len};
}

}  // namespace

// The lists hold CardBuffer numbers and are static, so the returned span stays valid after the
// call. An operation without a case, such as coSimpleChip, gives an empty span.
std::span<const uint8_t> CardBufferOrder(uint8_t operation, bool mifareSimpleChip) {
  static constexpr uint8_t kKeyChange[] = {1, 2, 5};
  static constexpr uint8_t kCreate[] = {1, 2, 3, 4, 5, 6};
  static constexpr uint8_t kCreateMifare[] = {4, 2, 3, 5, 6};
  static constexpr uint8_t kRead[] = {2, 1};
  static constexpr uint8_t kName[] = {2};
  static constexpr uint8_t kChangeName[] = {2, 1, 6};
  static constexpr uint8_t kChangeRecord[] = {2, 1, 3};
  static constexpr uint8_t kDelete[] = {1, 2};
  switch (operation) {
    case coChangeMasterKey:
    case coChangeCardKey:
      return kKeyChange;
    case coCreateRecord:
      return mifareSimpleChip ? std::span<const uint8_t>(kCreateMifare) : kCreate;
    case coReadRecord:
      return kRead;
    case coReadName:
      return kName;
    case coChangeName:
      return kChangeName;
    case coChangeRecord:
      return kChangeRecord;
    case coDeleteApplication:
    case coDeleteFile:
    case coFormat:
      return kDelete;
    default:
      return {};
  }
}

// Stores the low 24 bits: 0x012345 becomes 01 23 45 in bytes 5-7. Bytes 5 and 6 also serve as
// kNewKeyType and kChangedKey, so a key change overwrites the number and it must be set again
// afterwards.
void CardParameterBlock::SetApplication(uint32_t number) {
  bytes[kApplication] = uint8_t(number >> 16);
  bytes[kApplication + 1] = uint8_t(number >> 8);
  bytes[kApplication + 2] = uint8_t(number);
}

uint32_t CardParameterBlock::Application() const {
  return uint32_t(bytes[kApplication]) << 16 | uint32_t(bytes[kApplication + 1]) << 8 |
         bytes[kApplication + 2];
}

// Decode must mirror every offset used here. The two numbers go low byte first, so 1000 (0x03E8)
// is stored as E8 03. Bytes 48-63 stay zero, which is why the 48 bytes of a read are enough to
// restore a record.
std::array<uint8_t, kCardRecordSize> CardRecord::Encode() const {
  std::array<uint8_t, kCardRecordSize> b{};
  std::copy(FixedPart.begin(), FixedPart.end(), b.begin());
  std::copy(Permissions.begin(), Permissions.end(), b.begin() + 24);
  b[39] = Weekdays;
  b[40] = FromHour;
  b[41] = FromMinute;
  b[42] = ToHour;
  b[43] = ToMinute;
  b[44] = uint8_t(NumberFrom);
  b[45] = uint8_t(NumberFrom >> 8);
  b[46] = uint8_t(NumberTo);
  b[47] = uint8_t(NumberTo >> 8);
  return b;
}

CardRecord CardRecord::Decode(std::span<const uint8_t, kCardRecordReadSize> b) {
  CardRecord r;
  std::copy_n(b.begin(), kFixedPartSize, r.FixedPart.begin());
  std::copy_n(b.begin() + 24, r.Permissions.size(), r.Permissions.begin());
  r.Weekdays = b[39];
  r.FromHour = b[40];
  r.FromMinute = b[41];
  r.ToHour = b[42];
  r.ToMinute = b[43];
  r.NumberFrom = uint16_t(b[44] | b[45] << 8);
  r.NumberTo = uint16_t(b[46] | b[47] << 8);
  return r;
}

std::array<uint8_t, kFixedPartSize> FixedPartFromText(const std::string& text) {
  std::array<uint8_t, kFixedPartSize> b{};
  std::copy_n(text.begin(), std::min(text.size(), b.size()), b.begin());
  return b;
}

// The length byte takes one of the 24 places: AA BB CC becomes 04 AA BB CC and zeros, while 30
// bytes are cut to 23 behind a length of 24. Empty input gives a length of 1.
std::array<uint8_t, kFixedPartSize> FixedPartFromBytes(std::span<const uint8_t> data) {
  std::array<uint8_t, kFixedPartSize> b{};
  const size_t n = std::min(data.size(), kFixedPartSize - 1);
  b[0] = uint8_t(n + 1);
  std::copy_n(data.begin(), n, b.begin() + 1);
  return b;
}

// Blanks are removed before pairing, so they may fall inside a pair: "A B" reads as AB. On result
// 1 the pairs before the bad one are already in `key`, so use it only after a result of 0.
int ParseKeyHex(const std::string& text, std::span<uint8_t> key) {
  std::string digits;
  for (char ch : text)
    if (ch != ' ' && ch != '\r' && ch != '\n' && ch != '\t') digits += ch;
  std::fill(key.begin(), key.end(), 0);
  if ((digits.size() + 1) / 2 > key.size()) return 2;
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int32_t hi = HexDigitValue(digits[i]);
    // A missing second digit counts as 0 just to pass the test below; the byte is then made from
    // the first digit alone, so 123 gives 12 03.
    const int32_t lo = i + 1 < digits.size() ? HexDigitValue(digits[i + 1]) : 0;
    if (hi < 0 || lo < 0) return 1;
    // A lone last digit counts as the pair's only digit.
    key[i / 2] = uint8_t(i + 1 < digits.size() ? hi << 4 | lo : hi);
  }
  return 0;
}


TCardKey MifareSectorTrailer(const TCardKey& entered) {
  TCardKey t{};
  std::copy_n(entered.begin(), 6, t.begin());
  t[6] = 0xFF;
  t[7] = 0x07;
  t[8] = 0x80;
  t[9] = 0xFF;
  std::copy_n(entered.begin() + 6, 6, t.begin() + 10);
  return t;
}

bool NeedsDesDoubling(const CardParameterBlock& params) {
  return params[CardParameterBlock::kAuthentication] == kAuthBasic &&
         params[CardParameterBlock::kKeyType] == kKeyDes;
}

void DoubleDesKey(TCardKey& key) {
  std::copy_n(key.begin(), 8, key.begin() + 8);
}

// A name of 32 bytes or more leaves no NUL, so whoever reads the array must bound the length by
// its size.
THolderName HolderNameBytes(const std::string& name) {
  THolderName b{};
  std::copy_n(name.begin(), std::min(name.size(), b.size()), b.begin());
  return b;
}

// Adds the byte count to the sum and keeps the low 8 bits: 24 bytes of FF give 6120 + 24 = 6144,
// which leaves 0. The count makes zero blocks of 15 and 24 bytes differ.
uint8_t CardEchoValue(const uint8_t* data, size_t len) {
  unsigned sum = 0;
  for (size_t i = 0; i < len; ++i) sum += data[i];
  return uint8_t(sum + len);
}

std::vector<uint8_t> CardUploadFrame(int32_t accessLevel, int32_t id, uint8_t buffer,
                                     uint8_t offset, const uint8_t* data, size_t len,
                                     const TSessionKey& session,
                                     const std::array<uint8_t, 8>& random) {
  const bool enciphered = accessLevel == alEnciphered;
  // Upload code, buffer, flag and offset make 4 payload bytes; enciphering adds the 8 random ones.
  // Six bytes precede the payload and a checksum follows, hence + 7 below: 32 enciphered bytes
  // make a payload of 44 and a frame of 51.
  const size_t payload = len + (enciphered ? 12 : 4);
  std::vector<uint8_t> f{ftArray,
                         uint8_t(id),
                         255,
                         uint8_t(payload + 7),
                         0,
                         uint8_t(payload),
                         kCardUploadId,
                         buffer,
                         uint8_t(enciphered ? kCardCipherFlag : 0),
                         offset};
  f.insert(f.end(), data, data + len);
  if (enciphered) {
    // The session layer goes on first and the random layer over it, the order DrawRandomLayer
    // tests. The random key is appended after the last use of `d`, because growing the vector may
    // move its storage and leave `d` dangling.
    uint8_t* d = f.data() + 10;
    const int32_t rounds = int32_t(3 * len);
    CodeTableEncrypt(session.data(), d, 8, int32_t(len), rounds);
    CodeTableEncrypt(random.data(), d, 8, int32_t(len), rounds);
    f.insert(f.end(), random.begin(), random.end());
  }
  f.push_back(0);
  unsigned sum = 0;
  for (size_t i = 0; i + 1 < f.size(); ++i) sum += f[i];
  f.back() = uint8_t(sum);
  return f;
}

// Tries the round trip on a copy, so `plain` stays unchanged for the upload. The answer holds for
// this key and this data together, not for the key alone.
bool CardLayerDeciphers(const uint8_t* key, const uint8_t* plain, size_t len) {
  std::vector<uint8_t> d(plain, plain + len);
  const int32_t rounds = int32_t(3 * len);
  CodeTableEncrypt(key, d.data(), 8, int32_t(len), rounds);
  CodeTableDecrypt(key, d.data(), 8, int32_t(len), rounds);
  return std::equal(d.begin(), d.end(), plain);
}

namespace {

// The random layer enciphers what the session layer made of the data.
bool DrawRandomLayer(const uint8_t* data, size_t len, const TSessionKey& session,
                     std::array<uint8_t, 8>& random) {
  std::vector<uint8_t> inner(data, data + len);
  CodeTableEncrypt(session.data(), inner.data(), 8, int32_t(len), int32_t(3 * len));
  // Stops at the first key that deciphers back. When no draw does, the last one stays in `random`
  // and the result is still true; false means that the system gave no random bytes.
  for (int draw = 0; draw < kCardRandomDraws; ++draw) {
    if (!SystemRandomBytes(random.data(), random.size())) return false;
    // Each byte 0-254.
    for (uint8_t& b : random)
      if (b == 255) b = 254;
    if (CardLayerDeciphers(random.data(), inner.data(), len)) break;
  }
  return true;
}

// `level` follows a new login, so the rest of a record goes at its level.
bool UploadAtLevel(int32_t& level, int32_t id, uint8_t buffer, uint8_t offset, const uint8_t* data,
                   size_t len, const CardRelogin& relogin) {
  // The session key is the reader's own from the login on; only a new
  // login changes it, and the reader keeps the buffers loaded before.
  for (int n = 0; level == alEnciphered && relogin && n < kCardRelogins &&
                  !CardLayerDeciphers(Cipher().SessionKey.data(), data, len);
       ++n) {
    // The loop condition reads Cipher().SessionKey afresh on each pass, so `relogin` must have
    // renewed it there. A granted level other than alEnciphered ends the loop, and the frame then
    // goes in clear.
    level = relogin();
    if (level == alRefused) {
      ErrorBox(kAccessDeniedText);
      return false;
    }
  }
  const TSessionKey& session = Cipher().SessionKey;
  std::array<uint8_t, 8> random{};
  if (level == alEnciphered && !DrawRandomLayer(data, len, session, random)) {
    ErrorBox(kRandomInitFailedText);
    return false;
  }
  const std::vector<uint8_t> bus =
      CardUploadFrame(level, id, buffer, offset, data, len, session, random);
  TBuf frame{};
  std::copy(bus.begin(), bus.end(), frame.begin() + 4);
  BuildBusFrame(frame.data(), kUsbFlagMessage, int32_t(bus.size()));
  SendConfiguratorFrame(frame.data());
  TBuf reply{};
  // Two waits in sequence: up to 100 ms for the configurator's reply, then up to 200 ms for the
  // reader's byte message. Both use the same buffer, and the checks below concern the second
  // answer.
  if (!WaitConfiguratorReply(2, kSentReplyMs, reply.data())) {
    ErrorBox("Zařízení neodpovídá");
    return false;
  }
  if (!WaitBusFrame(ftByte, id, kEchoMs, reply.data())) {
    ErrorBox("Zařízení nepotvrdilo zápis pro " + std::to_string(buffer));
    return false;
  }
  if (reply[5] != kCardEchoCode) {
    ErrorBox("Zařízení odpovědělo chybně:" + std::to_string(reply[5]) +
             " mělo být:" + std::to_string(kCardEchoCode));
    return false;
  }
  // Computed over the clear data even when the frame was enciphered, so a block the reader
  // deciphered wrongly normally shows up here.
  const uint8_t expected = CardEchoValue(data, len);
  if (reply[6] != expected) {
    ErrorBox("Chyba kontrolního součtu (je " + std::to_string(reply[6]) + " má být " +
             std::to_string(expected) + ")");
    return false;
  }
  return true;
}

}  // namespace

bool UploadCardBuffer(int32_t accessLevel, int32_t id, uint8_t buffer, uint8_t offset,
                      const uint8_t* data, size_t len, const CardRelogin& relogin) {
  return UploadAtLevel(accessLevel, id, buffer, offset, data, len, relogin);
}

// Both halves share one `accessLevel`, which UploadAtLevel takes by reference: when the first half
// logs in anew, the second follows the new level. The second is not sent if the first fails.
bool UploadCardRecord(int32_t accessLevel, int32_t id, const std::array<uint8_t, 64>& record,
                      const CardRelogin& relogin) {
  return UploadAtLevel(accessLevel, id, cbRecord, 0, record.data(), 32, relogin) &&
         UploadAtLevel(accessLevel, id, cbRecord, 32, record.data() + 32, 32, relogin);
}

// An empty span can mean a bad frame, another message type or a payload of length 0. For n = 4 the
// frame needs at least 11 bytes: six before the payload, four in it and the checksum.
std::span<const uint8_t> DataPayload(const uint8_t* frame, size_t size) {
  const std::span<const uint8_t> f = Frame(frame, size);
  if (f.empty() || f[0] != ftArray) return {};
  const size_t n = f[5];
  // Payload and the checksum must lie inside the frame.
  if (6 + n + 1 > f.size()) return {};
  return f.subspan(6, n);
}

std::optional<CardResult> DecodeCardResult(const uint8_t* frame, size_t size) {
  const std::span<const uint8_t> p = DataPayload(frame, size);
  if (p.size() < 4 || p[0] != kCardResultId) return std::nullopt;
  CardResult r;
  r.operation = p[1];
  r.code = p[2];
  r.flag = p[3];
  r.data.assign(p.begin() + 4, p.end());
  return r;
}

std::string CardResultError(const CardResult& r, uint8_t pending, const std::string& prefix) {
  // The operation is compared first, so another operation's error code is not reported as a
  // failure of the pending one.
  if (r.operation != pending) return "Nevyžádaná odpověď 0x" + HexBytes({&r.operation, 1});
  if (r.code != 0) return prefix + CardErrorText(r.code);
  return {};
}

std::optional<SimpleChipResult> DecodeSimpleChipResult(const CardResult& r,
                                                       const TSessionKey& session) {
  if (r.data.size() < 2) return std::nullopt;
  std::vector<uint8_t> d = r.data;
  if (r.flag == kCardCipherFlag) {
    // Type and length travel in clear and only the 16 bytes behind them are enciphered, so such a
    // result needs 18 bytes whatever ID length it states. With a length of 4, the first four
    // deciphered bytes are kept.
    if (d.size() < 2 + kChipCipherLen) return std::nullopt;
    CodeTableDecrypt(session.data(), d.data() + 2, 8, int32_t(kChipCipherLen),
                     int32_t(3 * kChipCipherLen));
  }
  const size_t n = d[1];
  if (2 + n > d.size()) return std::nullopt;
  SimpleChipResult out;
  out.type = d[0];
  out.id.assign(d.begin() + 2, d.begin() + 2 + long(n));
  return out;
}

std::optional<std::array<uint8_t, kCardRecordReadSize>> DecodeRecordResult(
    const CardResult& r, const TSessionKey& loginKey) {
  if (r.data.size() < kCardRecordReadSize) return std::nullopt;
  std::array<uint8_t, kCardRecordReadSize> b;
  std::copy_n(r.data.begin(), b.size(), b.begin());
  if (r.flag == kCardCipherFlag)
    CodeTableDecrypt(loginKey.data(), b.data(), 8, int32_t(b.size()), int32_t(3 * b.size()));
  return b;
}

std::string DecodeNameResult(const CardResult& r) {
  if (r.data.empty()) return {};
  const auto* p = reinterpret_cast<const char*>(r.data.data());
  return std::string(p, strnlen(p, r.data.size()));
}

std::optional<std::string> DecodeHolderNameReport(const uint8_t* frame, size_t size) {
  const std::span<const uint8_t> p = DataPayload(frame, size);
  if (p.size() < 2 || p[0] != kHolderNameId) return std::nullopt;
  const auto* s = reinterpret_cast<const char*>(p.data() + 2);
  return std::string(s, strnlen(s, p.size() - 2));
}

bool WaitHolderNameReport(int32_t id, std::string& name) {
  TBuf buf{};
  // Only a wait that brings nothing counts as a miss, so the limit is five empty waits and not a
  // fixed 500 ms. `name` is unchanged when the result is false.
  for (int misses = 0; misses < kNameWaits;) {
    if (!WaitBusFrame(ftArray, id, kPollMs, buf.data())) {
      ++misses;
      continue;
    }
    if (std::optional<std::string> n = DecodeHolderNameReport(buf.data(), buf.size())) {
      name = *n;
      return true;
    }
  }
  return false;
}

std::optional<ChipReport> DecodeChipReport(const uint8_t* frame, size_t size,
                                           const TSessionKey& session) {
  const std::span<const uint8_t> p = DataPayload(frame, size);
  if (p.empty()) return std::nullopt;
  ChipReport r;
  r.kind = p[0];
  // The kind fixes the layout: 153 has its type at byte 2 and the ID from byte 3, while 136
  // carries no type, so it gets 255, and its ID starts at byte 1.
  switch (r.kind) {
    case kChip153:
      r.type = p.size() >= 3 ? p[2] : 0;
      if (p.size() > 3) r.bytes.assign(p.begin() + 3, p.end());
      return r;
    case kChip136:
      r.type = 255;
      r.bytes.assign(p.begin() + 1, p.end());
      return r;
    case kChip151:
    case kChip152: {
      if (p.size() < kChipKeyAt + 8) return std::nullopt;
      r.bytes.assign(p.begin() + kChipCipherAt, p.begin() + kChipCipherAt + kChipCipherLen);
      // The layers come off in the reverse of the order CardUploadFrame puts them on: first the
      // key sent in the report, then for 152 the session key. The type can be read only
      // afterwards, as byte 0.
      CodeTableDecrypt(p.data() + kChipKeyAt, r.bytes.data(), 8, int32_t(kChipCipherLen),
                       int32_t(3 * kChipCipherLen));
      if (r.kind == kChip152)
        CodeTableDecrypt(session.data(), r.bytes.data(), 8, int32_t(kChipCipherLen),
                         int32_t(3 * kChipCipherLen));
      r.type = r.bytes[0];
      return r;
    }
    default:
      return std::nullopt;
  }
}

std::string ChipReportId(const ChipReport& r, bool chipIdCount) {
  if (r.kind != kChip151 && r.kind != kChip152) return HexBytes(r.bytes);
  if (chipIdCount) return FormatChipId(r.bytes.data(), r.bytes.size());
  std::string text;
  IdentifierToHex(text, r.bytes.data(), r.bytes.size());
  return text;
}

bool IsKeyExpiredNotice(const uint8_t* frame, size_t size) {
  const std::span<const uint8_t> f = Frame(frame, size);
  return f.size() >= 8 && f[0] == ftByte && f[5] == kKeyExpiredCode && f[6] == kKeyExpiredValue;
}

// The order of the tests matters. A visible progress window means the operation runs on; once it
// is hidden, each tick sends a cancel until it is taken or the time limit has passed.
CardTick StartCardTick(int32_t id, int64_t startMs, int64_t limitMs) {
  if (!IsUsbConnected()) return CardTick::Finish;
  if (Progress().Visible()) return CardTick::Poll;
  if (SendByteMessage(id, kCardCancelCode, 0)) return CardTick::Cancelled;
  // The connection is asked about again because it may have gone during the send; the tick then
  // finishes without a box from here.
  if (IsUsbConnected() && Clock().NowMs() - startMs <= limitMs) return CardTick::Retry;
  if (IsUsbConnected()) Ui().MessageBox(MsgKind::Error, kConfiguratorSilentText, mbAbort);
  return CardTick::Finish;
}

LastChipOutcome WaitLastChip(int32_t id, ChipReport& report) {
  if (!SendByteMessage(id, kLastChipCode, 0)) return LastChipOutcome::NotSent;
  const int64_t start = Clock().NowMs();
  TBuf buf{};
  while (Clock().NowMs() - start < kLastChipMs) {
    // Shortens the last wait to the time left: 450 ms after the start it waits 50 ms, not 100.
    const int64_t left = kLastChipMs - (Clock().NowMs() - start);
    // Type 0 instead of ftByte or ftArray, because the answer may be a key notice (byte message)
    // or a chip report (data message).
    if (!WaitBusFrame(0, id, int32_t(std::min<int64_t>(kPollMs, left)), buf.data())) continue;
    if (IsKeyExpiredNotice(buf.data(), buf.size())) return LastChipOutcome::KeyExpired;
    if (std::optional<ChipReport> r =
            DecodeChipReport(buf.data(), buf.size(), Cipher().SessionKey)) {
      report = std::move(*r);
      return LastChipOutcome::Chip;
    }
  }
  return LastChipOutcome::NoAnswer;
}

void QueryLastChip(int32_t id) {
  ChipReport r;
  switch (WaitLastChip(id, r)) {
    case LastChipOutcome::NotSent:
      ErrorBox("Nepotvrzen příkaz pro zjištění čipu");
      return;
    case LastChipOutcome::KeyExpired:
      ErrorBox("Vypršela platnost klíče");
      return;
    case LastChipOutcome::NoAnswer:
      ErrorBox("Nepříšla odpověď čipu");
      return;
    case LastChipOutcome::Chip:
      break;
  }
  Ui().MessageBoxTitled(MsgKind::Information, "Poslední přiložený čip",
                        "Typ=" + ChipTypeText(r.type) + "\r\nID=" + ChipReportId(r, false), mbOK);
}

std::string CardErrorText(int32_t code) {
  static const char* const kTexts[] = {"Chyba RATS",
                                       "Aplikace nenalezena",
                                       "Chyba authentikace",
                                       "Špatný typ klíče",
                                       "Chyba změny klíče",
                                       "Nemohu odstranit aplikaci",
                                       "Nemohu odstranit soubor",
                                       "Chyba vytvoření aplikace",
                                       "Nová aplikace nenalezena",
                                       "Chyba autentikace aplikace",
                                       "Chyba vytvoření souboru",
                                       "Špatný typ karty",
                                       "Chyba vytvoření souboru se jménem"};
  if (code >= 1 && code <= 13) return kTexts[code - 1];
  // Read and write errors are numbered from 1 in the text: 130 gives "Chyba čtení 2" and 147 gives
  // "Chyba zápisu 3".
  if (code >= 129 && code <= 133) return "Chyba čtení " + std::to_string(code - 128);
  if (code >= 145 && code <= 149) return "Chyba zápisu " + std::to_string(code - 144);
  if (code == 255) return "Funkce není pro tento typ čipu definována";
  return "Neznámá chyba " + std::to_string(code);
}

std::string ChipTypeText(int32_t code) {
  switch (code) {
    case 1:
      return "MiFare 1k";
    case 2:
      return "MiFare Pro";
    case 3:
      return "MiFare UL";
    case 4:
      return "MiFare 4k";
    case 5:
      return "MiFare ProX";
    case 6:
      return "DesFire";
    case 7:
      return "MiFare 1k7";
    case 8:
      return "MiFare 4k7";
    case 10:
      return "Jiná MiFare";
    case 32:
      return "RFID 125 kHz";
    case 33:
      return "Bluetooth";
    case 34:
      return "Wiegand26";
    case 35:
      return "Wiegand34";
    case 64:
      return "iButton";
  }
  // Only the low byte is shown, so the 255 that DecodeChipReport sets for kind 136 gives "? (FF)".
  const uint8_t b = uint8_t(code);
  return "? (" + HexBytes({&b, 1}) + ")";
}

size_t ChipIdLength(int32_t type) {
  switch (type) {
    case 34:
      return 3;
    case 1:
    case 4:
    case 35:
      return 4;
    case 32:
      return 5;
    case 33:
    case 64:
      return 6;
  }
  return 7;
}

std::string FormatChipId(const uint8_t* data, size_t size) {
  // Without this, data[0] would be read from empty input and size - 1 would wrap to a huge count.
  // For type 1 in a 16-byte block, four ID bytes are printed.
  if (size == 0) return {};
  return HexBytes({data + 1, std::min(ChipIdLength(data[0]), size - 1)});
}

std::string HexBytes(std::span<const uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    s += kHex[b >> 4];
    s += kHex[b & 15];
  }
  return s;
}

// Looks for each digit anywhere in the text, so order, repeats and other characters do not matter:
// "5311" sets bits 0, 2 and 4, which is 21.
int32_t WeekdayMaskFromText(const std::string& text) {
  int32_t mask = 0;
  for (int i = 0; i < 7; ++i)
    if (text.find(char('1' + i)) != std::string::npos) mask |= 1 << i;
  return mask;
}

// Gives the digits in ascending order, so 21 becomes "135" and 0 an empty text; bits above 6 are
// ignored.
std::string WeekdayMaskToText(int32_t mask) {
  std::string s;
  for (int i = 0; i < 7; ++i)
    if (mask & (1 << i)) s += char('1' + i);
  return s;
}

}  // namespace vemo
