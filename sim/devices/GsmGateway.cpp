/*
 * Plays a GSM gateway on the simulated bus by answering frames from plain member state. Each frame
 * first brings the EEPROM to the size its firmware date calls for, then goes to the service
 * handler, and what that declines goes on to the memory device base. An accepted erase of the
 * extended memory is followed by a run of progress answers. Relay settings show up again in the
 * inputs answer, and modem text reaches the bus only after the terminal has been started. The
 * older gateway differs from a plain memory device only in its sizes and factory contents.
 */
#include "sim/devices/GsmGateway.h"

#include <algorithm>
#include <cstring>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {

constexpr uint8_t kEraseExtended = 25, kEraseProgress = 29;
constexpr uint8_t kSubStatus = 0x01, kSubInputs = 0x10, kSubSelfTest = 0x11, kSubOutputs = 0x12,
                  kSubBeep = 0x13;
constexpr uint8_t kModemLine = 0x80, kSms = 0x86, kModemOutput = 0x84;
constexpr uint8_t kTerminal = 132, kCheckSms = 137, kGsmOn = 131, kGsmOff = 130, kHangUp = 0;

// Pads the whole field with spaces first, so a short text leaves no old bytes behind it. A text
// longer than `len` is cut and no terminating 0 is written; the field must lie inside `mem`.
void Text(Bytes& mem, size_t at, size_t len, const char* text) {
  const size_t n = std::min(len, std::strlen(text));
  std::fill(mem.begin() + long(at), mem.begin() + long(at + len), uint8_t(' '));
  std::copy(text, text + n, mem.begin() + long(at));
}

}  // namespace

GsmGateway::GsmGateway(int id) : MemoryDevice(id, kType, kEepromSize, kListAreaSize) {
  // Factory settings: the times, number range, relay time, five forwardings,
  // the usual SMS texts and PIN 0000; no password kept (erased area).
  std::fill(eeprom.begin(), eeprom.end(), uint8_t(0));
  // The fill above cleared byte 0 too, so the ID has to be put in after it.
  eeprom[0] = uint8_t(id);
  eeprom[2] = 124;
  eeprom[11] = 30;
  eeprom[12] = 10;
  eeprom[13] = 30;
  eeprom[14] = 30;
  eeprom[15] = 1;
  eeprom[16] = 255;
  eeprom[21] = 10;
  eeprom[28] = 5;
  eeprom[29] = 2;
  Text(eeprom, 80, 32, "Alarm info:");
  Text(eeprom, 112, 8, "0000");
  Text(eeprom, 152, 16, "ReleA zap");
  Text(eeprom, 168, 16, "ReleB zap");
  Text(eeprom, 312, 8, "Stav?");
  eeprom[472] = 255;
  eeprom[473] = 255;
  std::fill(eeprom.begin() + 474, eeprom.begin() + 496, uint8_t(0xFF));
  eeprom[496] = 255;
  eeprom[497] = '6';
  std::fill(eeprom.begin() + 520, eeprom.end(), uint8_t(0xFF));
  records.assign(kExtendedSize, 0xFF);
}

size_t GsmGateway::EepromSizeForDate() const {
  // 384 is 12 * 32, so these packed numbers sort in the order of the dates. 13.8.2019 gives 775565
  // and still has the small EEPROM; 14.8.2019 gives 775566 and has the full one.
  const int date = fwDay + 32 * fwMonth + 384 * (2000 + fwYear);
  return fwDateSupported && date <= 13 + 32 * 8 + 384 * 2019 ? kOldEepromSize : kEepromSize;
}

void GsmGateway::FitEeprom() {
  const size_t size = EepromSizeForDate();
  // Shrinking drops the bytes from 498 on; growing again fills them with 0, not with what stood
  // there.
  if (eeprom.size() != size) eeprom.resize(size, 0);
}

void GsmGateway::OnFrame(SimBus& bus, const Bytes& frame) {
  FitEeprom();
  if (OnServiceFrame(bus, frame)) return;
  const bool erase =
      frame.size() == 7 && frame[0] == kConfig && frame[1] != 0 && frame[5] == kEraseExtended;
  // Whether the erase is carried out is decided in the base class. The counter is taken before the
  // call, and an unchanged value afterwards means no wipe and no progress answers.
  const int erasesBefore = recordErases;
  MemoryDevice::OnFrame(bus, frame);
  if (!erase || recordErases == erasesBefore) return;
  // Erased, not gone: the memory reads as 0xFF again.
  records.assign(kExtendedSize, 0xFF);
  if (!eraseAnswers) return;
  // [7, src, ID, 8, 0, 29, remainder, sum]
  int64_t at = bus.deviceAnswerUs;
  // With the default step of 15 this sends 255, 240 and so on to 0: 18 answers, the last 4.5 s
  // after the usual answer time. A step that doesn't divide 255 still ends on exactly 0, but the
  // step must be above 0 for the loop to end.
  for (int remainder = 255;; remainder = std::max(0, remainder - eraseStep)) {
    at += int64_t(eraseStepMs) * 1000;
    bus.DeviceSend(
        {kConfigAnswer, AnswerTo(), uint8_t(id), 8, 0, kEraseProgress, uint8_t(remainder), 0}, at);
    if (remainder == 0) break;
  }
}

void GsmGateway::ModemSay(SimBus& bus, const std::string& line, int64_t delayUs) {
  // Lines are limited to 240 characters so that the length byte, n + 9, stays within 8 bits.
  if (!terminalStarted) return;
  // [4, 255, ID, n + 9, 0x84, n + 2, 0x84, text, 0, sum]
  const size_t n = std::min<size_t>(line.size(), 240);
  Bytes f{4, 255, uint8_t(id), uint8_t(n + 9), kModemOutput, uint8_t(n + 2), kModemOutput};
  f.insert(f.end(), line.begin(), line.begin() + long(n));
  f.push_back(0);
  f.push_back(0);
  bus.DeviceSend(std::move(f), delayUs);
}

// True means the frame is used up, even where nothing was answered; false hands it to the base
// class. Frames addressed to 0 are declined here. The size check comes first because bytes up to
// f[6] are read below.
bool GsmGateway::OnServiceFrame(SimBus& bus, const Bytes& f) {
  if (f.size() < 7 || f[1] == 0) return false;
  const uint8_t to = AnswerTo();
  // Adds the four header bytes and the place for the sum, hence body + 5: a body of 3 bytes makes
  // a frame of 8.
  const auto send = [&](uint8_t type, Bytes body, int64_t delayUs) {
    Bytes a{type, to, uint8_t(id), uint8_t(body.size() + 5)};
    a.insert(a.end(), body.begin(), body.end());
    a.push_back(0);
    bus.DeviceSend(std::move(a), delayUs);
  };
  if (f[0] == kConfig && f[5] == kService) {
    // Outside configuration mode the request is swallowed without an answer.
    if (serviceNeedsConfigMode && !configMode) return true;
    const uint8_t sub = f[6];
    const int64_t at = bus.deviceAnswerUs;
    switch (sub) {
      case kSubStatus: {
        // One answer per item, each 1 ms after the one before has left the
        // bus: [7, src, ID, L, 0, 12, item, text, sum].
        ++statusRequests;
        std::vector<std::pair<uint8_t, std::string>> items;
        for (const std::string& t : infoTexts) items.push_back({3, t});
        items.push_back({4, imei});
        items.push_back({5, operatorText});
        items.push_back({6, registration});
        items.push_back({7, signal});
        int64_t start = at, when = at;
        for (const auto& [item, text] : items) {
          Bytes body{0, kService, item};
          body.insert(body.end(), text.begin(), text.end());
          // The frame's full length sets the start of the next one. A 15-character item 4 has a
          // body of 18 and a frame of 23 bytes, so item 5 starts 23 byte times and 1 ms after it.
          // The size has to be read before the body is moved away.
          when += int64_t(body.size() + 5) * bus.ByteUs(bus.busBaud) + 1000;
          send(kConfigAnswer, std::move(body), start);
          start = when;
        }
        return true;
      }
      case kSubInputs:
        // Bits 2 and 3 of `inputs` are replaced by the two relay bits: inputs 0x21 with relays 1
        // answers 0x25.
        send(kConfigAnswer, {0, kService, sub, uint8_t((inputs & ~0x0C) | ((relays & 0x03) << 2))},
             at);
        return true;
      case kSubSelfTest:
        send(kConfigAnswer, {0, kService, sub, selfTest}, at);
        return true;
      case kSubOutputs:
        // A request of the wrong length changes nothing and stays unanswered.
        if (f.size() != 10) return true;
        outputs = f[7];
        relays = f[8];
        send(kConfigAnswer, {0, kDone}, at);
        return true;
      case kSubBeep:
        if (f.size() != 10) return true;
        beeps.push_back({f[7], f[8]});
        send(kConfigAnswer, {0, kDone}, at);
        return true;
      default:
        return false;
    }
  }
  if (f[0] == kQuestion && f.size() == 7 && f[4] == 0 && f[5] == 1) {
    // The GSM state: [6, src, ID, 8, 0, 3, state, sum].
    send(kAnswer, {0, 3, gsmState}, bus.deviceAnswerUs);
    return true;
  }
  // Here the code is repeated in bytes 4 and 5. Codes 17 and 18 sent with byte 4 = 0 fall through
  // to the alarm branch further down.
  if (f[0] == kByte && f.size() == 8 && f[4] == f[5]) {
    const uint8_t code = f[5], value = f[6];
    byteMessages.push_back({code, value});
    switch (code) {
      case kTerminal:
        // Any value other than 255 stops the terminal again.
        terminalStarted = value == 255;
        break;
      case kGsmOn:
        // Switching on sets bits 0 and 6, while switching off clears bit 0 alone: 0x59 becomes
        // 0x58 and then 0x59 again.
        gsmState |= 0x41;
        break;
      case kGsmOff:
        gsmState &= uint8_t(~0x01);
        break;
      case kHangUp:
        gsmState &= uint8_t(~0x20);
        break;
      case kCheckSms:
        ModemSay(bus, "OK", bus.deviceAnswerUs);
        break;
      default:
        break;
    }
    return true;
  }
  if (f[0] == kByte && f.size() == 8 && f[4] == 0 && (f[5] == 17 || f[5] == 18)) {
    alarms.push_back(f);
    return true;
  }
  // Nine bytes is the frame with an empty text; anything shorter would put the end of the text
  // range before its start.
  if (f[0] == kArray && f.size() >= 9 && (f[6] == kModemLine || f[6] == kSms)) {
    // [4, ID, src, n + 9, x, n + 2, ident, n bytes, 0, sum]
    const std::string text(f.begin() + 7, f.end() - 2);
    if (f[6] == kSms) {
      smsTexts.push_back(text);
      return true;
    }
    modemLines.push_back(text);
    // The modem echoes the command and says OK.
    std::string echo = text;
    // The log keeps the line whole, but its line end or closing byte 26 is not echoed.
    while (!echo.empty() && (echo.back() == '\n' || echo.back() == '\r' || echo.back() == 26))
      echo.pop_back();
    ModemSay(bus, echo, bus.deviceAnswerUs);
    // The OK waits until the echo has left the bus: for "AT" that is 11 byte times plus 1 ms. With
    // the terminal stopped the line is still logged, but neither answer is sent.
    ModemSay(bus, "OK",
             bus.deviceAnswerUs + 1000 + int64_t(echo.size() + 9) * bus.ByteUs(bus.busBaud));
    return true;
  }
  return false;
}

GsmGateway1::GsmGateway1(int id) : MemoryDevice(id, kType, kEepromSize, kListAreaSize) {
  // Factory settings: options 12, the times, numbers 1 to 255, the alarm
  // text and PIN 0000 padded with spaces, no numbers, a silent tune.
  std::fill(eeprom.begin(), eeprom.end(), uint8_t(0));
  eeprom[0] = uint8_t(id);
  eeprom[2] = 12;
  eeprom[10] = 30;
  eeprom[11] = 10;
  eeprom[12] = 30;
  eeprom[13] = 30;
  eeprom[14] = 1;
  eeprom[15] = 255;
  // An empty text leaves the field filled with spaces rather than zeros.
  Text(eeprom, 16, 16, "");
  Text(eeprom, 32, 16, "");
  Text(eeprom, 48, 32, "Spusten alarm:");
  Text(eeprom, 80, 8, "0000");
  std::fill(flash.begin(), flash.end(), uint8_t(0));
}

void AddGsmGatewayFactory(SimBus& bus) {
  // The earlier factory is copied before it is replaced, so several of these can be chained; the
  // one added last is asked first.
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == GsmGateway::kType) return std::make_unique<GsmGateway>(id);
    if (type == GsmGateway1::kType) return std::make_unique<GsmGateway1>(id);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
