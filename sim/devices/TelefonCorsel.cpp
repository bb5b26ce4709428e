// The service requests of the simulated Corsel Lorvin phone (type 56): its
// outputs and inputs, tones, measurement channels, I2C probes and the
// auxiliary controller with the video chip and the display behind it.
#include <algorithm>

#include "sim/BusCodes.h"
#include "sim/devices/Telefon.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kAmplifierChip = 146, kVideoChip = 18, kTemperature = 128;
constexpr uint8_t kLcdRegister = 64;
// Bits of `outputs`, which request 2 stores and both Channel and the chip probe read.
constexpr uint8_t kZesil = 1, kAudio = 2, kVystup = 4, kVideo = 8;
constexpr uint8_t kAuxAnswered = 2;
}  // namespace

float Telefon::Channel(uint8_t channel) const {
  // A value in `measured` wins over everything below, the temperature included.
  if (auto it = measured.find(channel); it != measured.end()) return it->second;
  const bool audio = outputs & kAudio;
  switch (channel) {
    case 0:
      return 2.5f;  // VolHovor
    case 1:
      return 2.8f;  // VolVyzvaneni
    case 3:
      return audio ? 2.5f : 0.0f;  // LineOut
    case 4:
      return audio ? 4.45f : 0.1f;  // LineStab
    case 6:
      return handsetLifted ? 1.0f : 4.8f;  // hook
    case 7:
      return 0.0f;  // bell
    case 16:
      return (outputs & kZesil) ? 13.0f : 0.2f;  // amplifier
    case 17:
      // Without audio the other bit makes no difference: outputs 2 gives 12.7, 6 gives 10.2 and 4
      // gives 0.3.
      return audio ? ((outputs & kVystup) ? 10.2f : 12.7f) : 0.3f;  // AnalogInt
    case kTemperature:
      return temperature;
    default:
      return 0.0f;
  }
}

// Wraps the data as [answered, length, code, data...], with length being the data size plus 2, so
// the three bytes of the firmware date give 5. A fault registered for this sub-request changes
// just one of the three leading bytes; the data still follows unchanged.
void Telefon::AuxReply(SimBus& bus, const Bytes& f, uint8_t code, const Bytes& data) {
  uint8_t answered = kAuxAnswered, length = uint8_t(data.size() + 2);
  if (auto it = auxFaults.find(f[6]); it != auxFaults.end()) {
    switch (it->second) {
      case AuxFault::NoController:
        answered = 0;
        break;
      case AuxFault::WrongLength:
        ++length;
        break;
      case AuxFault::WrongCode:
        ++code;
        break;
    }
  }
  Bytes out{answered, length, code};
  out.insert(out.end(), data.begin(), data.end());
  ServiceAnswer(bus, f[4], kService, f[6], out);
}

void Telefon::OnCorselService(SimBus& bus, const Bytes& f) {
  if (!TakeServiceRequest(bus, f)) return;
  const uint8_t sub = f[6];
  // Missing parameters read as 0 and the sum is left out, so request 2 without a parameter clears
  // every output.
  auto p = [&](size_t i) -> uint8_t { return 7 + i + 1 < f.size() ? f[7 + i] : 0; };
  auto ack = [&] { ServiceAnswer(bus, f[4], kService, sub, {}); };
  switch (sub) {
    case 1: {
      uint8_t in = inputs;
      if (!inputScript.empty()) {
        in = inputScript.front();
        inputScript.pop_front();
      }
      // The live state is added on top of a scripted value and can only set bits: a scripted 0
      // with the handset lifted and the button held gives 5.
      if (handsetLifted) in |= 1;
      // Its one button, and the bell, as the presser holds them.
      if (const uint8_t held = presser.Held(bus.NowUs()); held == KeyPresser::kBell)
        in |= 0x02;
      else if (held != 0)
        in |= 0x04;
      ServiceAnswer(bus, f[4], kService, sub, {outputs, in});
      return;
    }
    case 2:
      outputs = p(0);
      LineFollowsOutputs(bus);
      ack();
      return;
    case 3:
      tones.push_back({p(0), p(1), p(2)});
      ack();
      return;
    case 4: {
      const uint8_t channel = p(0);
      // Only the temperature channel can be invalid; a value is sent even then, and the first
      // byte, 0, marks it.
      const bool valid = channel != kTemperature || temperatureSensor;
      Bytes data{uint8_t(valid ? 1 : 0), channel};
      PutSingle(data, Channel(channel));
      ServiceAnswer(bus, f[4], kService, sub, data);
      return;
    }
    case 5: {
      const uint8_t chip = p(0);
      const bool present =
          (chip == kAmplifierChip && amplifierChip) || (chip == kVideoChip && (outputs & kVideo));
      // A probe of an absent chip gets silence. The video chip is present only while `outputs` has
      // kVideo set.
      if (present) ServiceAnswer(bus, f[4], kService, sub, {chip});
      return;
    }
    case 10:
      AuxReply(bus, f, 241, {shortPin, shortKind, shortPin2, shortValue});
      return;
    case 12: {
      Bytes data;
      if (p(0) == 0 && p(1) == 0)
        data = {videoChipId, videoRevision};
      else if (p(0) == 1 && p(1) == 1)
        data = {videoStatus, 0};
      else if (p(0) == 28 && p(1) == 1)
        data = {videoStandard};
      // The data gets exactly the length asked for: (28, 1) with length 3 gives videoStandard, 0,
      // 0, a shorter length cuts it, and other registers read as zeros.
      data.resize(p(2), 0);
      AuxReply(bus, f, 129, data);
      return;
    }
    case 13:
      // The value comes before the register here, while request 14 has the register first. With
      // lcdFollows off the write is acknowledged but dropped, so reading back shows the old value.
      if (p(1) == kLcdRegister && lcdFollows) lcdRegister = p(0);
      ack();
      return;
    case 14:
      AuxReply(bus, f, 143, {p(0) == kLcdRegister ? lcdRegister : uint8_t(0)});
      return;
    case 15:
      AuxReply(bus, f, 240, {auxFwYear, auxFwMonth, auxFwDay});
      return;
    default:
      return;
  }
}

}  // namespace vemo::sim
