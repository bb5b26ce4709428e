/*
 * Plays a phone under test. OnFrame picks out resets, texts, calls, power messages and service
 * requests, and passes the rest to the relay base class. OnService turns a request into a change
 * of state, answer data or both. Starting a measurement fills a result buffer at once, while its
 * progress is polled separately and the buffer is read in 32-byte pieces. The switched outputs
 * feed back into the voltages read and the line level on the bus once `followOutputs` is set.
 */
#include "sim/devices/LorvinFarel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "sim/BusCodes.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kCallFrameType = 15, kCallCommand = 6;
constexpr uint8_t kPowerMessage = 41;
constexpr uint8_t kMicStart = 25, kMeasureStop = 7, kCalibrate = 37;
constexpr uint8_t kMeasureNear = 31, kMeasureResponse = 27, kMeasureCrosstalk = 28;
constexpr uint8_t kResultBuffer = 26, kFarBuffer = 33;

// High byte first. Only the low 16 bits are kept, so a negative value goes out in two's
// complement: -7500 becomes E2h B4h.
void PutWord(Bytes& to, int v) {
  to.push_back(uint8_t(v >> 8));
  to.push_back(uint8_t(v));
}

}  // namespace

LorvinFarel::LorvinFarel(int id) : IdRelayDevice(id, kType) {
  eeprom.assign(kEepromSize, 0);
  eeprom[0] = uint8_t(id);
  callValues = {41, 10};
  // Factory settings: times, tunes, volumes, video, alarm (pattern 10010010),
  // priorities, options, acoustics; password 123456, name "Lorvin Farel".
  const uint8_t head[] = {50, 30,  60,  3,   0,   5,   0,   0,   0,   0,   0,   1,   0,   15,
                          14, 200, 160, 250, 100, 128, 128, 128, 255, 30,  180, 146, 30,  55,
                          0,  5,   10,  9,   200, 0,   0,   0,   0,   255, 0,   0,   185, 1,
                          0,  0,   255, 255, 0,   17,  3,   208, 125, 75,  75};
  // Starts at byte 1 to leave the ID in byte 0; the 53 values end at byte 53, short of the
  // password at 56.
  std::copy(std::begin(head), std::end(head), eeprom.begin() + 1);
  const char heslo[] = "123456";
  std::copy(heslo, heslo + 6, eeprom.begin() + 56);
  const char name[] = "Lorvin Farel";
  std::copy(name, name + std::strlen(name), eeprom.begin() + 320);
  // A phone at rest on a 24 V bus: 3.3 V and the bell input up, the green LED on.
  inputs = {0x00, 0x02, 0x03};
  voltages = {{18, 23.9f}, {10, 3.31f}, {6, 1.79f}, {4, 0.42f}, {19, 11.8f}, {9, 4.95f},
              {5, 23.41f}, {7, 12.02f}, {0, 1.21f}, {1, 0.85f}, {8, 1.02f}};
  speakerVolume = 128;
  // The live spectra: a speaker falling off above 3 kHz, a flatter line.
  Bytes& spectrum = buffers[33];
  for (int k = 0; k < 256; ++k) {
    // Rises from 9000 to 12600 at point 90, then falls by 70 a point to 1050 at point 255.
    const int v = k < 90 ? 9000 + 40 * k : std::max(600, 12600 - 70 * (k - 90));
    spectrum.push_back(uint8_t(v >> 8));
    spectrum.push_back(uint8_t(v));
  }
  // The stored spectra: a hump around 1 kHz in the near and far spectra,
  // gentle slopes in the microphone and speaker curves.
  for (uint8_t buffer : {18, 19}) {
    Bytes& b = buffers[buffer];
    const size_t words = buffer == 18 ? 1024 : 256;
    for (size_t w = 0; w < words; ++w) {
      // Two neighbouring words share a point, and words 512 to 1023 repeat the first half. Buffer
      // 19 is half as high and covers points 0 to 127: word 56 is point 28, 8000 in buffer 18 and
      // 4000 in buffer 19.
      const int point = int(w % 512) / 2;
      const int v = std::max(300, 8000 - 50 * std::abs(point - 28)) / (buffer == 18 ? 1 : 2);
      b.push_back(uint8_t(v >> 8));
      b.push_back(uint8_t(v));
    }
  }
  for (int i = 0; i < 256; ++i) {
    buffers[23].push_back(uint8_t(70 + i / 10));
    buffers[29].push_back(uint8_t(100 - i / 4));
  }
}

// Called by the factory after construction; a phone made directly keeps its resting values,
// whatever its outputs.
void LorvinFarel::SelfTestDefaults() {
  followOutputs = true;
  // The motion sensor and the bell input idle, the line and codec levels.
  voltages[4] = 1.6f;
  voltages[17] = 3.9f;
  voltages[9] = 4.62f;
  voltages[0] = 1.8f;
  voltages[8] = 1.6f;
  voltages[1] = 2.4f;
  // The demo bus's 15.2 V supply and 5 V line D, as a healthy phone reads
  // them through its dividers.
  voltages[18] = 15.0f;
  voltages[5] = 4.9f;
  // The codec answers a read with its first registers.
  i2cData = {0x01, 0x0A, 0x20, 0x00, 0x80, 0x80, 0x1F, 0x1F,
             0x00, 0x00, 0x03, 0x00, 0x3C, 0x00, 0x00, 0x00};
}

// A supply that is switched off reads 0.1 V. Channel 7 depends on two bits: outputs 0x08 give its
// stored value, 0x18 give `analogIntOutput`, and without bit 3 it reads as off.
float LorvinFarel::Reading(uint8_t channel) {
  const float v = voltages[channel];
  if (!followOutputs) return v;
  const uint8_t a = outputs[0];
  constexpr float kOff = 0.1f;
  switch (channel) {
    case 10:
      return (a & 0x01) ? v : kOff;
    case 19:
      return (a & 0x04) ? v : kOff;
    case 9:
      return (a & 0x08) ? v : kOff;
    case 7:
      return !(a & 0x08) ? kOff : (a & 0x10) ? analogIntOutput : v;
    default:
      return v;
  }
}

void LorvinFarel::FollowLine(SimBus& bus) {
  if (!followOutputs) return;
  const double a = (outputs[0] & 0x10) ? lineOutputVolts : lineRestVolts;
  // Scales 60 V to 512 steps: 12 V gives 102. The result must stay below about 29.9 V to fit the
  // byte. This has to run after each change of `outputs`, as the reset and request 1 do.
  bus.lineBytes[1] = uint8_t(std::lround(a * 512 / 60));
}

void LorvinFarel::OnFrame(SimBus& bus, const Bytes& f) {
  // A reset [1, ID, src, 7, 0, 11, sum] switches every output off.
  if (f.size() == 7 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == 11) {
    // There is no return here: the base class still gets the reset.
    outputs = {};
    FollowLine(bus);
  }
  if (f.size() >= 7 && f[0] == kArray && f[1] == uint8_t(id) && restartOnText) {
    // Whether the text was accepted shows in the list having grown. Only then does the phone drop
    // configuration mode and go silent for `restartMs`.
    const size_t before = texts.size();
    IdRelayDevice::OnFrame(bus, f);
    if (texts.size() > before) {
      configMode = false;
      bus.MuteDevice(id, true);
      // The ID is copied so that the same one is unmuted later, even if the phone has taken
      // another meanwhile.
      const int me = id;
      bus.FaultAt(bus.NowUs() + int64_t(restartMs) * 1000, [&bus, me] { bus.MuteDevice(me, false); });
    }
    return;
  }
  // [15, ID, src, 12, 0, 6, 0, 3, 10, 0, 255, sum]
  if (f.size() == 12 && f[0] == kCallFrameType && f[1] == uint8_t(id) && f[5] == kCallCommand) {
    TakeCall(bus);
    return;
  }
  if (f.size() == 8 && f[0] == kByte && f[1] == uint8_t(id) && f[5] == kPowerMessage) {
    // [3, ID, src, 8, 41, 41, mode, sum]
    dspMode = f[6];
    // A new power mode starts the count of status queries again, which delays the powered answer
    // in request 17.
    statusAsked_ = 0;
  }
  if (f.size() == 8 && f[0] == kByte && f[1] == uint8_t(id) && f[5] == 0 && f[6] == 0) {
    meter.Stop();
    call.HangUp();
  }
  // Eight bytes is a request without parameters. Service requests end here and don't reach the
  // base class.
  if (f.size() >= 8 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == kService) {
    OnService(bus, f);
    return;
  }
  IdRelayDevice::OnFrame(bus, f);
}

void LorvinFarel::OnService(SimBus& bus, const Bytes& f) {
  // [1, ID, src, L, index, 12, sub, params..., sum] -> [7, src, ID, L', index, 12, sub, data...,
  // sum]
  if (!TakeServiceRequest(bus, f)) return;
  const uint8_t sub = f[6];
  const Bytes params(f.begin() + 7, f.end() - 1);
  // A missing parameter reads as 0, so short requests need no checks of their own.
  auto p = [&](size_t i) -> uint8_t { return i < params.size() ? params[i] : 0; };
  Bytes data;
  // Cases that break are answered below with the request's index and number; those that return are
  // either answered on the spot or left unanswered.
  switch (sub) {
    case 1:
      outputs = {p(0), p(1)};
      FollowLine(bus);
      break;
    case 2:
      data.assign(inputs.begin(), inputs.end());
      // A scripted value replaces the whole byte for one answer. A held key sets just the upper
      // four bits: key 3 over 0x03 gives 0x33.
      if (!keyScript.empty()) {
        data[2] = keyScript.front();
        keyScript.pop_front();
      } else if (const uint8_t held = presser.Held(bus.NowUs()); held != 0 && held <= 15) {
        data[2] = uint8_t((data[2] & 0x0F) | held << 4);
      }
      break;
    case 3:
      data = {0, 0};
      PutSingle(data, Reading(p(0)));
      break;
    case 5:
      backlight = p(0);
      // This answer carries command 5 where the others carry the service command.
      ServiceAnswer(bus, f[4], 5, sub, {});
      return;
    case 18:
      data.assign(dspVersion.begin(), dspVersion.end());
      break;
    case 19:
      data = {i2cStatus};
      break;
    case 21:
      for (int16_t v : acoustics) PutWord(data, uint16_t(v));
      break;
    case 13:
      // A channel listed as short is still answered, but without a value.
      if (std::find(shortChannels.begin(), shortChannels.end(), p(0)) == shortChannels.end())
        PutSingle(data, voltages[p(0)]);
      break;
    case 14:
      speakerVolume = p(0);
      volumesSet.push_back(p(0));
      break;
    case 15:
      data = {speakerVolume};
      break;
    case 16:
      parameters[p(0)] = p(1);
      break;
    case 17: {
      // Queries count only while a power mode is set. With a delay of 2 the third query is the
      // first to report 1.
      const bool powered = dspMode != 0 && ++statusAsked_ > powerUpDelay;
      data = {uint8_t(powered ? 1 : 0), powerByte8};
      break;
    }
    case 20:
      dspCommands.push_back(p(0));
      if (p(0) == kMicStart) micLive = true;
      if (p(0) == kCalibrate) {
        calibrating = true;
        calibrationPolls = 0;
      }
      if (p(0) == kMeasureStop) {
        micLive = calibrating = false;
        meter.Stop();
      }
      if (p(0) == kMeasureNear || p(0) == kMeasureResponse || p(0) == kMeasureCrosstalk)
        StartMeasurement(bus, p(0));
      break;
    case 26:
      ++activations;
      break;
    case 27:
      if (p(0) == 0) {
        call.HangUp();
        break;
      }
      call.Dial(bus, p(0));
      break;
    case 28: {
      data = call.Query(bus, CallManner(bus, call.remote));
      // A nonzero byte 2 starts the far measurement. `metered_` keeps repeated queries from
      // starting it over before its progress of 255 has been read.
      if (data[2] != 0 && !meter.Running() && !metered_) StartMeasurement(bus, 0);
      break;
    }
    case 12: {
      data = {p(0), p(1), p(2)};
      const Bytes& buf = buffers[p(0)];
      const size_t at = size_t(p(1)) << 8 | p(2);
      // Bytes past the end of the buffer read as 0, so the answer data is 35 bytes long whatever
      // was asked for.
      for (size_t i = 0; i < 32; ++i) data.push_back(at + i < buf.size() ? buf[at + i] : 0);
      break;
    }
    case 22:
      data = Poll22(bus, p(0), p(1));
      break;
    case 10: {
      // [page-write code, address high, low, 32 bytes]
      Bytes& b = staged[p(0)];
      const size_t at = size_t(p(1)) << 8 | p(2);
      // Pages may come in any order; gaps between them are filled with 0.
      if (b.size() < at + 32) b.resize(at + 32);
      for (size_t i = 0; i < 32; ++i) b[at + i] = p(3 + i);
      break;
    }
    case 11: {
      // Commit code to target buffer and its size. Code 15 takes what was staged under 14, the
      // other three what was staged under 16: code 24 puts its first 256 bytes into buffer 23.
      // Missing bytes become 0, and the staged data stays for a further commit.
      static const std::map<uint8_t, std::pair<uint8_t, size_t>> kStores = {
          {15, {18, 2048}}, {17, {19, 512}}, {24, {23, 256}}, {30, {29, 256}}};
      const auto store = kStores.find(p(0));
      if (p(0) == 20 || p(0) == 21) {
        factoryStores.push_back(p(0));
      } else if (store != kStores.end()) {
        Bytes b = staged[store->first == 15 ? 14 : 16];
        b.resize(store->second.second);
        buffers[store->second.first] = b;
      } else {
        return;
      }
      break;
    }
    case 7:
      if (p(0) == 138 && !videoChip) return;
      i2cWrites.push_back(params);
      break;
    case 8:
      data = {uint8_t(i2cNak ? 1 : 0)};
      if (!i2cNak)
        for (size_t i = 0; i < p(1) && i < i2cData.size(); ++i) data.push_back(i2cData[i]);
      break;
    case 23:
      lcdWrites.push_back(params);
      break;
    default:
      return;
  }
  ServiceAnswer(bus, f[4], kService, sub, data);
}

// The order decides when several are active: live microphone, then calibration, then a
// measurement, and otherwise the fixed answer.
Bytes LorvinFarel::Poll22(SimBus& bus, uint8_t a, uint8_t b) {
  if (a == 0x80 && b == 6 && micLive) {
    if (!micAnswers.empty()) {
      const auto answer = micAnswers.front();
      micAnswers.pop_front();
      return Bytes(answer.begin(), answer.end());
    }
    // A voice band response: loud around 1 kHz (bin 30), falling off above.
    micBin_ = uint8_t(micBin_ % 255 + 1);
    const int level = std::max(200, 30000 - 180 * std::abs(int(micBin_) - 30)) +
                      (micCount_ * 37 + micBin_ * 11) % 900;
    ++micCount_;
    return {micCount_, uint8_t(level >> 8),        uint8_t(level),
            micBin_,   uint8_t(60 + micBin_ % 90), micCount_};
  }
  if (a == 0 && b == 3 && calibrating) {
    const int n = calibrationPolls++;
    const uint8_t progress =
        calibrationProgress.empty()
            ? 255
            : calibrationProgress[std::min(size_t(n), calibrationProgress.size() - 1)];
    const bool over = std::find(overloadAt.begin(), overloadAt.end(), n) != overloadAt.end();
    return {uint8_t(over ? 8 : 0), 0, progress, 0, 0, 0};
  }
  if (a == 128 && b == 1 && calibrating) return {calibrationResult};
  if (a == 0 && b == 3 && metered_) {
    bool over = false;
    const uint8_t progress = meter.Poll(bus, over);
    // The poll that returns 255 is the last one served here; later ones get the fixed answer.
    if (progress == 255) metered_ = false;
    return {uint8_t(over ? 8 : 0), 0, progress, 0, 0, 0};
  }
  return Bytes(poll22.begin(), poll22.end());
}

void LorvinFarel::StartMeasurement(SimBus& bus, uint8_t command) {
  meter.Start(bus, command == 0 ? 1 : command);
  metered_ = true;
  Bytes& out = buffers[command == 0 ? kFarBuffer : kResultBuffer];
  // Cleared first, since the values are appended and would otherwise follow those of the last
  // measurement.
  out.clear();
  if (command == 0) {  // the far spectrum: a hump around 1 kHz
    for (int k = 0; k < 256; ++k) PutWord(out, SyntheticResponse(k, 28, 20000, 400));
  } else if (command == kMeasureNear) {
    for (int w = 0; w < 1024; ++w) PutWord(out, SyntheticResponse(w % 512 / 2, 28, 12000, 300));
  } else if (command == kMeasureResponse) {
    for (int k = 0; k < 256; ++k) PutWord(out, SyntheticResponse(k, 40, 3000, 200));
  } else {
    // The crosstalk of the tone the last filter request (I2C 208, 128, n)
    // set: its point in the spectrum pairs, a sine of it in the signal.
    int n = 29, amplitude = 125;
    // Searched from the newest write back, so the latest tone counts; without one, point 29 is
    // used.
    for (auto w = i2cWrites.rbegin(); w != i2cWrites.rend(); ++w)
      if (w->size() >= 3 && (*w)[0] == 208 && (*w)[1] == 128) {
        n = (*w)[2];
        break;
      }
    if (!volumesSet.empty()) amplitude = volumesSet.back();
    // Pairs of real and imaginary part. At amplitude 125 the tone's point holds 12500 and -7500,
    // the others small values.
    for (int k = 0; k < 256; ++k) {
      const int re = k == n ? amplitude * 100 : 40 + k % 7;
      const int im = k == n ? -amplitude * 60 : 20;
      PutWord(out, re & 0xFFFF);
      PutWord(out, im & 0xFFFF);
    }
    // Whole periods fit the 512 samples: point 29 gives 30 of them, with a peak of 10000 at
    // amplitude 125.
    for (int j = 0; j < 512; ++j)
      PutWord(out,
              int(std::lround(amplitude * 80 * std::sin(2 * M_PI * (n + 1) * j / 512.0))) & 0xFFFF);
  }
}

FarCall LorvinFarel::CallManner(SimBus& bus, int remote) {
  // IDs outside 1 to 254 are not looked up. The null then fails both casts and, like a device of
  // another kind, counts as Silent.
  SimDevice* d = remote >= 1 && remote <= 254 ? bus.Find(remote) : nullptr;
  if (auto* f = dynamic_cast<LorvinFarel*>(d)) return f->farCall;
  if (auto* n = dynamic_cast<NerdaRK14*>(d)) return n->farCall;
  return FarCall::Silent;
}

void MicrophoneTester::OnFrame(SimBus& /*bus*/, const Bytes& f) {
  // [4, ID, src, len + 7, data[0], len, data..., sum]
  if (f.size() >= 7 && f[0] == kArray && f[1] == uint8_t(id) && size_t(f[5]) + 7 == f.size())
    messages.emplace_back(f.begin() + 6, f.end() - 1);
}

void AddLorvinFarelFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == LorvinFarel::kType) {
      auto d = std::make_unique<LorvinFarel>(id);
      d->SelfTestDefaults();
      return d;
    }
    // The tester is known by type 0 together with its own ID; other devices of type 0 go to the
    // earlier factory.
    if (type == 0 && id == MicrophoneTester::kId) return std::make_unique<MicrophoneTester>();
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
