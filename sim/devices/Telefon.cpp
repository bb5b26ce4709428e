/*
 * Simulates the phones' memory, passwords and service answers. The constructor sizes the EEPROM by
 * type and fills in presets; later OnFrame takes resets and service requests addressed to this
 * phone and leaves the rest to the base class. Service requests go to a handler by type, and the
 * outputs they set also drive the simulated line voltage, so both must change together.
 */
#include "sim/devices/Telefon.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vemo::sim {

// The 0 for an unknown type also tells AddTelefonFactory to pass that type on.
size_t Telefon::EepromSize(uint16_t type) {
  switch (type) {
    case 9:
      return 200;
    case 32:
      return 256;
    case 56:
      return 216;
    default:
      return 0;
  }
}

// 0 can mean "not in EEPROM" because byte 0 holds the ID; type 9 then uses the password member.
size_t Telefon::PasswordAt(uint16_t type) {
  return type == 32 ? 240 : type == 56 ? 200 : 0;
}

std::string Telefon::ConfigPassword() const {
  const size_t at = PasswordAt(type);
  return at == 0 ? password : EepromPassword(eeprom, at);
}

void Telefon::SetPassword(const std::string& p) {
  const size_t at = PasswordAt(type);
  if (at == 0)
    password = p;
  else
    PutEepromPassword(eeprom, at, p);
}

Telefon::Telefon(int id, uint16_t type) : IdRelayDevice(id, type) {
  eeprom.assign(EepromSize(type), 0);
  if (!eeprom.empty()) eeprom[0] = uint8_t(id);
  callValues = {41, 10};
  // Factory settings as a new entry of the program has them: times,
  // password 123456, the four tunes, buttons 1-5 and the lock.
  auto tunes = [this](size_t at) {
    // Writes four tunes of 16 byte pairs, 128 bytes in all: from 16 they end at 143, from 32 at
    // 159, just before the next settings. A zero first byte gets 50 as its second, the others in
    // the first two tunes 10.
    for (size_t n = 0; n < 16; ++n) {
      const uint8_t phone[] = {150, 100, 80, 0, 80, 100, 150, 0};
      const uint8_t door[] = {200, 100, 50, 0};
      eeprom[at + 2 * n] = phone[n % 8];
      eeprom[at + 1 + 2 * n] = phone[n % 8] == 0 ? 50 : 10;
      eeprom[at + 32 + 2 * n] = door[n % 4];
      eeprom[at + 33 + 2 * n] = door[n % 4] == 0 ? 50 : 10;
      for (size_t t : {at + 64, at + 96}) {
        eeprom[t + 2 * n] = n % 2 ? 35 : 30;
        eeprom[t + 1 + 2 * n] = 2;
      }
    }
  };
  auto put = [this](size_t at, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), eeprom.begin() + long(at));
  };
  // Copies at most 16 bytes and no terminator; the zeroed EEPROM ends a shorter text.
  auto text = [this](size_t at, const char* t) {
    std::copy(t, t + strnlen(t, 16), eeprom.begin() + long(at));
  };
  if (type == 56) {
    // Times, options, priority, redirections, button 1, siren, ROM tunes.
    put(1, {30, 255, 30, 3, 0, 0, 0, 9, 0, 5, 1, 0, 0, 0, 30});
    put(22, {60, 20, 1, 2, 3, 4, 5, 6});
    tunes(32);
    text(160, "Corsel Lorvin");
    text(176, "Požár");
    return;
  }
  // Types 9 and 32: password 123456, buttons, 2.0 s to dial, 456 calls all.
  put(1, {50, 30, 255, 30, 3, 0, 0, 1, 2, 3, 4, 5, 6});
  tunes(16);
  // The last two bytes are 456 with the low byte first: 200, then 1.
  put(144, {1, 2, 3, 4, 5, 255, 250, 250, 0, 20, 1, 456 & 0xFF, 456 >> 8});
  // Type 9 must stop here: its EEPROM ends at byte 199, and the writes below go beyond that.
  if (type != 32) return;
  eeprom[7] = 5;  // redirections
  put(160, {250, 40});
  put(167, {60, '1', '2', '3', '4'});
  put(176, {30, 60, 20});
  eeprom[182] = 180;
  eeprom[192] = 9;
  eeprom[198] = 255;
  eeprom[200] = 60;
  text(208, "Bastra Lorvin");
  text(224, "Požár");
}

void Telefon::OnFrame(SimBus& bus, const Bytes& f) {
  // A reset [1, ID, src, 7, 0, 11, sum] restarts the phone with every output
  // off, as a second self-test expects to find it.
  if (f.size() == 7 && f[0] == 1 && f[1] == uint8_t(id) && f[5] == 11 && outputs != 0) {
    outputs = 0;
    LineFollowsOutputs(bus);
  }
  // [1, ID, src, L, index, 12, sub, params..., sum]
  if (f.size() >= 8 && f[0] == 1 && f[1] == uint8_t(id) && f[5] == 12) {
    if (type == 56)
      OnCorselService(bus, f);
    else
      OnService(bus, f);
    return;
  }
  IdRelayDevice::OnFrame(bus, f);
}

void Telefon::OnService(SimBus& bus, const Bytes& f) {
  if (!TakeServiceRequest(bus, f)) return;
  const uint8_t sub = f[6];
  // Parameter i, or 0 when the frame has none; the extra 1 keeps the sum from being read as one.
  // In a 9-byte frame p(0) is byte 7 and p(1) is 0.
  auto p = [&](size_t i) -> uint8_t { return 7 + i + 1 < f.size() ? f[7 + i] : 0; };
  constexpr uint8_t kService = 12, kDone = 7;
  if (type == 9) {
    if (sub == 1) {
      // A lifted handset shows in bit 7 as well.
      uint8_t state = uint8_t(keyState | (handsetLifted ? 0x80 : 0));
      // The bell adds bit 6, while a held button counts only if keyState names none itself.
      if (const uint8_t held = presser.Held(bus.NowUs()); held == KeyPresser::kBell)
        state |= 0x40;
      else if (held != 0 && !(state & 0x3F))
        state |= held & 0x3F;
      ServiceAnswer(bus, f[4], kService, keyStateSub, {state});
    }
    return;
  }
  switch (sub) {
    case 0: {
      uint8_t k = key;
      if (!keyScript.empty()) {
        k = keyScript.front();
        // A script entry wins over the key field, and that over the presser, whose button 3
        // becomes the character "3".
        keyScript.pop_front();
      } else if (const uint8_t held = presser.Held(bus.NowUs()); k == 0 && held != 0 && held <= 9) {
        k = uint8_t('0' + held);
      }
      ServiceAnswer(bus, f[4], kService, 0, {k});
      return;
    }
    case 1: {
      // The bell is pressed while the presser holds it.
      uint8_t in = inputs;
      if (presser.Held(bus.NowUs()) == KeyPresser::kBell) in |= 0x40;
      // Bits 0 to 5 come from the outputs, 6 and 7 from the inputs: output 4 with the bell held
      // gives 0x44.
      ServiceAnswer(bus, f[4], kService, 1, {uint8_t((outputs & 0x3F) | (in & 0xC0)), pir});
    }
      return;
    case 2:
      outputs = p(0) & 0x3F;
      LineFollowsOutputs(bus);
      break;
    case 3:
      ServiceAnswer(bus, f[4], kService, 3, {volume});
      return;
    case 4:
      beeps.push_back({p(0), p(1)});
      break;
    case 5:
      volume = p(0);
      break;
    case 6:
      ++releases;
      break;
    default:
      return;
  }
  // Reached by the settings that break out of the switch; queries have returned with their own
  // answer, and unknown sub-codes with none.
  ServiceAnswer(bus, f[4], kDone, sub, {});
}

void Telefon::LineFollowsOutputs(SimBus& bus) {
  // A full byte range spans about 60 V in steps of 60/512 V: with the default voltages the line
  // reads 119 at rest (14 V) and 90 with bit 2 set (10.5 V).
  const double v = (outputs & 4) ? lineOutputVolts : lineRestVolts;
  bus.lineBytes[1] = uint8_t(std::clamp(v * 512 / 60 + 0.5, 0.0, 255.0));
}

void AddTelefonFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    // Asking EepromSize keeps the list of phone types in one place.
    if (Telefon::EepromSize(type) != 0) return std::make_unique<Telefon>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
