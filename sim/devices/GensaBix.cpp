/*
 * Answers the service requests of the two-wire panels and gives the Gensa Bix its memory image and
 * module commands. A frame goes to the button boards first, then to GensaBixPanel's module
 * commands, then to BixServicePanel's service requests, and what is left to CallableDevice.
 * Requests change the public fields, and later readings are made from them. The number of boards
 * that answer module commands comes from the EEPROM, so rewriting it changes who answers.
 */
#include "sim/devices/GensaBix.h"

#include <algorithm>

#include "sim/BusCodes.h"

namespace vemo::sim {

BixServicePanel::BixServicePanel(int id, uint16_t type, size_t eepromSize, size_t flashSize)
    : CallableDevice(id, type, eepromSize, flashSize) {
  if (!IsDiru()) return;
  // A new Diru measures inside its own limits.
  ringingVolts = 19.2f;
  swingMin = 13.3f;
  swingMax = 17.2f;
  volumeA = 0.6f;
}

// Ringing wins over the microphone. Outputs 0x44 give ringingLowVolts on the Diru but ringingVolts
// on the Bix; outputs 0x03 give micVolts on the Bix but lineVolts on the Diru, where bit 0 must be
// off.
float BixServicePanel::LineVolts() const {
  const bool ringing = outputs & 0x04;
  if (ringing) return IsDiru() && (outputs & 0x40) ? ringingLowVolts : ringingVolts;
  if (IsDiru() ? (outputs & 0x03) == 0x02 : (outputs & 0x02) != 0) return micVolts;
  return lineVolts;
}

void BixServicePanel::OnFrame(SimBus& bus, const Bytes& f) {
  if (OnBoardFrame(bus, id, AnswerTo(), f)) return;
  if (!(f.size() >= 8 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == kService)) {
    CallableDevice::OnFrame(bus, f);
    return;
  }
  if (!TakeServiceRequest(bus, f) || silent) return;
  const uint8_t sub = f[6];
  // A muted sub has no effect at all: its parameters are not stored either.
  if (std::find(muted.begin(), muted.end(), sub) != muted.end()) return;
  // The size check of 8 or more keeps this range valid: a request without parameters gives an
  // empty list, and p() reads missing ones as 0.
  const Bytes params(f.begin() + 7, f.end() - 1);
  auto p = [&](size_t i) -> uint8_t { return i < params.size() ? params[i] : 0; };
  // The Diru's bit 6 of the state is the proximity sensor, not SLN.
  const uint8_t own = IsZR() ? 0x0F : IsDiru() ? 0xBF : 0x3F;
  if (sub != 2) proximityTurn.Restart();
  switch (sub) {
    case 1:
      outputs = p(0);
      // Only the bits in `own` follow the outputs. On a Bix, state 0x80 and outputs 0x45 give 0x80
      // | 0x05 = 0x85.
      state = uint8_t((state & ~own) | (outputs & own));
      if (!IsZR()) ledsVolume = p(1);
      if (IsDiru() && params.size() >= 3) diruVolume = p(2);
      ServiceAnswer(bus, f[4], kDone, sub, {});
      break;
    case 2: {
      // The hand's bit goes into this answer only; `state` keeps its value.
      const uint8_t s = uint8_t(state | (proximityTurn.Read(proximity) ? 0x40 : 0));
      if (IsDiru())
        ServiceAnswer(bus, f[4], kService, sub, {s, ledsVolume, diruVolume});
      else
        ServiceAnswer(bus, f[4], kService, sub, {s, ledsVolume});
      break;
    }
    // A nonzero keyValue wins over a held button, and a held bell is not reported as one.
    case 3:
      // A button the presser holds reads as the I2C buttons' kind 4.
      if (const uint8_t held = presser.Held(bus.NowUs());
          keyValue == 0 && held != 0 && held != KeyPresser::kBell)
        ServiceAnswer(bus, f[4], kService, sub, {4, held});
      else
        ServiceAnswer(bus, f[4], kService, sub, {keyKind, keyValue});
      break;
    case 4:
      beeps.push_back({p(0), p(1)});
      ServiceAnswer(bus, f[4], kDone, sub, {});
      break;
    case 5:
      backlights.push_back(p(0));
      ServiceAnswer(bus, f[4], kDone, sub, {});
      break;
    case 6: {
      if (IsZR()) break;
      Bytes d;
      PutSingle(d, LineVolts());
      PutSingle(d, supplyVolts);
      PutSingle(d, sourceVolts);
      ServiceAnswer(bus, f[4], kService, sub, d);
      break;
    }
    case 20: {
      Bytes d;
      if (!serialIn.empty()) {
        d = serialIn.front();
        serialIn.pop_front();
      }
      if (serialLength < 0) {
        ServiceAnswer(bus, f[4], kService, sub, d);
        break;
      }
      // A length byte of the panel's own, the frame as long as it says.
      Bytes out{7, AnswerTo(), uint8_t(id), uint8_t(serialLength), f[4], kService, sub};
      out.insert(out.end(), d.begin(), d.end());
      // Cuts or pads the data so that the sum ends the frame: length 12 with 2 data bytes grows
      // from 9 to 11 bytes, then the sum. Below 8 the header and sum still go out whole.
      out.resize(size_t(std::max(serialLength, 8)) - 1, 0);
      out.push_back(0);
      // The odd length serves one answer only.
      serialLength = -1;
      bus.DeviceSend(std::move(out), bus.deviceAnswerUs);
      break;
    }
    case 21:
      if (IsZR()) break;
      serialOut.push_back(params);
      ServiceAnswer(bus, f[4], kDone, sub, {});
      break;
    case 22:
      if (IsZR()) break;
      ServiceAnswer(bus, f[4], kService, sub, {dipKind, dipBits});
      break;
    case 23: {
      if (IsZR()) break;
      Bytes d;
      PutSingle(d, volumeA);
      if (!IsDiru()) PutSingle(d, volumeB);
      ServiceAnswer(bus, f[4], kService, sub, d);
      break;
    }
    case 24: {
      if (IsZR()) break;
      ServiceAnswer(bus, f[4], kDone, sub, {});
      // The result is built now, so swingMin and swingMax changed during the delay don't reach it.
      // Its length is 7 + 4 + 4 + 1 = 16.
      if (swingDelayMs < 0) break;
      // The measurement's result comes unasked, echoing the request.
      Bytes out{7, AnswerTo(), uint8_t(id), 16, f[4], kService, swingEcho};
      PutSingle(out, swingMin);
      PutSingle(out, swingMax);
      out.push_back(0);
      bus.DeviceSend(std::move(out), int64_t(swingDelayMs) * 1000);
      break;
    }
    default:
      break;
  }
}

GensaBixPanel::GensaBixPanel(int id, uint16_t type)
    : BixServicePanel(id, type, kEepromSize, kFlashSize) {
  flashDoneCode = 7;
  eraseMs = kEraseMs;
  callValues = {uint8_t(type)};
  std::fill(eeprom.begin(), eeprom.end(), 0);
  // ID, lock 3 s, call 120 s, warning 3 s, dial 3 s, password 1 s, ringing
  // 30 s, light 60 s, no I2C boards at 20h, speaker, proximity 15/5, cancel
  // 3 s, lock sound 0, info volume, brightness 128, cancel a running call.
  const bool diru = type == kGensaBixDiru;
  // Units differ: lock, dial, password and cancel times count tenths of a second (30 is 3 s), the
  // other times whole seconds.
  const uint8_t head[] = {uint8_t(id),
                          30,
                          120,
                          3,
                          30,
                          10,
                          30,
                          60,
                          0,
                          0x20,
                          uint8_t(diru ? 27 : 4),
                          15,
                          5,
                          30,
                          0,
                          uint8_t(diru ? 22 : 2),
                          128,
                          1};
  std::copy(std::begin(head), std::end(head), eeprom.begin());
  // Ends at 48 + 255 = 303, the last EEPROM byte; entry 0 is already 0 from the fill.
  for (size_t i = 1; i < 256; ++i) eeprom[48 + i] = uint8_t(i % 8);
  std::fill(flash.begin(), flash.end(), 0xFF);
  // Must follow the fill, which leaves everything behind these 256 bytes erased.
  for (size_t n = 0; n < 256; ++n) flash[n] = uint8_t(n);
}

// With count 2 and first address 0x20 the boards sit at 0x20 and 0x22 and are read at 0x21 and
// 0x23. The factory count of 0 matches no address.
int GensaBixPanel::BoardAt(uint8_t address, bool typeAddress) const {
  const int count = eeprom[8], first = eeprom[9];
  for (int k = 0; k < count; ++k)
    if (uint8_t(first + 2 * k + (typeAddress ? 1 : 0)) == address) return k;
  return -1;
}

void GensaBixPanel::OnFrame(SimBus& bus, const Bytes& f) {
  if (OnBoardFrame(bus, id, AnswerTo(), f)) return;
  // [1, ID, src, n + 7, 0, 5, address, bytes, sum] and [1, ID, src, 9, 0, 6,
  // address, count, sum]; nobody at the address: no answer.
  const bool module = f.size() >= 8 && f[0] == kConfig && f[1] == uint8_t(id) &&
                      (f[5] == kModuleWrite || (f[5] == kModuleRead && f.size() == 9));
  if (!module) {
    BixServicePanel::OnFrame(bus, f);
    return;
  }
  if (f[5] == kModuleWrite) {
    if (BoardAt(f[6], false) < 0) return;
    // Keeps the address in front of the written bytes and drops the sum.
    boardWrites.emplace_back(f.begin() + 6, f.end() - 1);
    Answer(bus, kDone);
    return;
  }
  if (BoardAt(f[6], true) < 0) return;
  // 240 bytes plus the 7 that Answer adds make 247, which fits the length byte; 255 would give 262
  // and wrap.
  Bytes d(std::min<size_t>(f[7], 240), 0xFF);
  if (!d.empty()) d[0] = boardType;
  Answer(bus, kModuleRead, d);
}

bool GensaBixPanel::IsGensaBixType(uint16_t type) {
  return type == kGensaBix || type == kGensaBixDiru;
}

void AddGensaBixFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  // Holds a copy of the earlier factory, which gets the other types; without one they yield no
  // device.
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (GensaBixPanel::IsGensaBixType(type)) return std::make_unique<GensaBixPanel>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
