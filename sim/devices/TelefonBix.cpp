/*
 * Plays two-wire handsets on the simulated bus: their factory memory, configuration password and
 * answers to the self-test's service requests. The constructor fills the EEPROM by type. Frames
 * then reach OnFrame, which hands service requests of types 70 and 71 to OnService and the rest to
 * HandsetDevice. One request stores the outputs, and later channel measurements follow them unless
 * a script supplies the value. AddTelefonBixFactory has to run before the bus creates its devices,
 * or these types go to the earlier factory.
 */
#include "sim/devices/TelefonBix.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vemo::sim {

size_t TelefonBix::EepromSize(uint16_t type) {
  return type == 7 ? 16 : type == 70 || type == 71 ? 48 : 0;
}

TelefonBix::TelefonBix(int id, uint16_t type) : HandsetDevice(id, type) {
  eeprom.assign(EepromSize(type), 0);
  if (eeprom.empty()) return;
  eeprom[0] = uint8_t(id);
  // Volumes (call, ringing), tune 0, the password beep on, password 123456.
  const bool older = type == 7;
  // Fills bytes 1 to 5; bytes 6 and 7 stay 0, and the eight password bytes from 8 on end exactly
  // at a type 7's 16.
  const uint8_t head[] = {uint8_t(older ? 4 : 110), uint8_t(older ? 8 : 250), 0, 1, 0};
  std::copy(std::begin(head), std::end(head), eeprom.begin() + 1);
  const uint8_t heslo[] = {1, 2, 3, 4, 5, 6, 255, 255};
  std::copy(std::begin(heslo), std::end(heslo), eeprom.begin() + 8);
  if (older) return;
  const char* popis = type == 71 ? "Corsel Bix+" : "Bastra Bix+";
  std::copy(popis, popis + strlen(popis), eeprom.begin() + 16);
  // No configuration password: erased.
  std::fill(eeprom.begin() + kPasswordAt, eeprom.end(), 0xFF);
}

std::string TelefonBix::ConfigPassword() const {
  // Type 7 keeps its password in a member, since offset 32 lies beyond its 16 bytes of EEPROM.
  return type == 7 ? password : EepromPassword(eeprom, kPasswordAt);
}

void TelefonBix::SetPassword(const std::string& p) {
  if (type == 7)
    password = p;
  else
    PutEepromPassword(eeprom, kPasswordAt, p);
}

float TelefonBix::Channel(uint8_t channel) {
  auto scripted = channelScript.find(channel);
  // Reading a scripted value uses it up; once the queue is empty the channel falls back to the
  // values below.
  if (scripted != channelScript.end() && !scripted->second.empty()) {
    const float v = scripted->second.front();
    scripted->second.pop_front();
    return v;
  }
  const bool speaker = outputs & 4, ringing = outputs & 8, analog = outputs & 16, mic = outputs & 2;
  switch (channel) {
    case 63: return 10.24f / 4.98f;  // the supply, as 10.24 / value
    // Ringing counts only with the speaker on: outputs 12 gives 13.2, 4 gives 12.1, and 8 alone
    // stays at 1.2.
    case 0: return !speaker ? 1.2f : ringing ? 13.2f : 12.1f;
    case 12: return !analog ? 0.1f : mic ? 0.6f : 0.5f;
    case 13: return 4.2f;
    case 10:
    case 32: return 0.25f;
    case 11: return 2.37f;
    case 17: return 2.6f;
    case 16: return 2.7f;
    case 19:
    case 20: return 3.3f;
    default: return 0;
  }
}

void TelefonBix::OnFrame(SimBus& bus, const Bytes& f) {
  // [1, ID, src, L, index, 12, sub, params..., sum]
  if (type != 7 && f.size() >= 8 && f[0] == 1 && f[1] == uint8_t(id) && f[5] == 12) {
    OnService(bus, f);
    return;
  }
  HandsetDevice::OnFrame(bus, f);
}

void TelefonBix::OnService(SimBus& bus, const Bytes& f) {
  if (!TakeServiceRequest(bus, f)) return;
  const uint8_t index = f[4], sub = f[6];
  // The last byte is the sum and is not taken as a parameter: in an 8-byte frame p(0) is 0, in a
  // 9-byte one it is f[7].
  auto p = [&](size_t i) -> uint8_t { return 7 + i + 1 < f.size() ? f[7 + i] : 0; };
  // Low byte first: 0.5f is 0x3F000000 and goes out as 0, 0, 0, 63.
  auto single = [](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Bytes{uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
  };
  switch (sub) {
    case 1:
      outputs = p(0);
      ServiceAnswer(bus, index, 7, sub, {});
      return;
    case 6: {
      Bytes data{p(0)};
      const Bytes v = single(Channel(p(0)));
      data.insert(data.end(), v.begin(), v.end());
      ServiceAnswer(bus, index, 12, sub, data);
      return;
    }
    case 7: {
      // The loop takes its time: the answer comes `audioMs` later.
      Bytes out{7, AnswerTo(), uint8_t(id), 12, index, 12, 7};
      const Bytes v = single(audioLevel);
      out.insert(out.end(), v.begin(), v.end());
      out.push_back(0);
      bus.DeviceSend(std::move(out), int64_t(audioMs) * 1000);
      return;
    }
    case 8:
      if (p(0) == 0x92) ServiceAnswer(bus, index, 12, sub, {chipResult});
      return;
    default:
      return;
  }
}

void AddTelefonBixFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (TelefonBix::EepromSize(type) != 0) return std::make_unique<TelefonBix>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
