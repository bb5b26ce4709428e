/*
 * Simulates a handset whose service requests change state that later requests read back. OnFrame
 * offers a frame to the bootloader first, then handles resets, service requests and the commit of
 * a new ID, and leaves the rest to CallableDevice. OnService sets outputs, volumes and spectra
 * directly, while measurements go through StartMeasurement, which starts the meter and at once
 * fills a result buffer with a synthetic curve, to be polled with sub 36 and read page by page
 * with sub 28. Measured derives the voltages from the outputs, so a self-test sees its switching
 * take effect.
 */
#include "sim/devices/NerdaRK14.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "sim/BusCodes.h"
#include "sim/devices/LorvinFarel.h"

namespace vemo::sim {

namespace {
// Indexed by the spectrum's kind code, 1 to 4; entry 0 only fills the place.
constexpr size_t kSpectrumBytes[] = {0, 2048, 512, 256, 256};

}  // namespace

NerdaRK14::NerdaRK14(int id) : CallableDevice(id, kType, kEepromSize, kFlashSize) {
  idInEeprom = false;
  flashDoneCode = 14;
  callValues = {41, 10};
  eeprom.assign(kEepromSize, 0);
  flash.assign(kFlashSize, 0);
  flash[0] = uint8_t(id);
  // Factory settings of bytes 1..59, then the phone password and the texts.
  const uint8_t head[] = {0,   30,  60,  5,   0,  5,   0,   0,   0,   0,  0,    1,    0,  15, 14,
                          0,   100, 160, 110, 90, 128, 128, 128, 128, 30, 150,  146,  20, 0,  0,
                          0,   0,   5,   10,  9,  200, 0,   0,   0,   0,  255,  0,    10, 1,  255,
                          255, 4,   30,  100, 75, 75,  50,  25,  60,  1,  0xDD, 0x1F, 0,  0};
  std::copy(std::begin(head), std::end(head), flash.begin() + 1);
  const char heslo[] = "------";
  std::copy(heslo, heslo + 6, flash.begin() + 316);
  const char name[] = "Nerda RK14";
  std::copy(name, name + std::strlen(name), flash.begin() + 340);
  const char fire[] = "Požár";
  std::copy(fire, fire + std::strlen(fire), flash.begin() + 356);
  // Spectra as a handset leaves the factory: a hump around 1 kHz in the
  // near and far spectra, flat microphone and speaker curves.
  for (size_t kind = 1; kind <= 4; ++kind) {
    Bytes& b = spectra[kind];
    b.assign(kSpectrumBytes[kind], 0);
    if (kind <= 2) {
      for (size_t w = 0; w < b.size() / 2; ++w) {
        // Two words share a point, and the near spectrum's 1024 words run through the 256 points
        // twice.
        const int point = int(w % 512) / 2;
        // The peak is 9000 at point 32 and drops 40 a point, never under 200; the far spectrum
        // (kind 2) has half of that, so 4500 at its peak.
        const int v = std::max(200, 9000 - 40 * std::abs(point - 32)) / int(kind);
        b[2 * w] = uint8_t(v);
        b[2 * w + 1] = uint8_t(v >> 8);
      }
    } else {
      // The microphone curve climbs from 60 to 75, the speaker curve falls from 90 to 59.
      for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(kind == 3 ? 60 + i / 16 : 90 - i / 8);
    }
    // The staged copy starts equal to the stored one, so a store after only a few written pages
    // keeps the remaining bytes.
    staged[kind] = b;
  }
}

std::string NerdaRK14::ConfigPassword() const {
  // A first byte of 0xFF is erased FLASH and counts as no password; otherwise the text ends at a
  // zero or after 16 bytes.
  if (flash[kPasswordAt] == 0xFF) return "";
  std::string p;
  for (size_t i = kPasswordAt; i < kPasswordAt + kPasswordBytes && flash[i] != 0; ++i)
    p += char(flash[i]);
  return p;
}

void NerdaRK14::SetPassword(const std::string& p) {
  // The whole field is zeroed first, or a shorter password would keep the tail of the old one.
  std::fill(flash.begin() + kPasswordAt, flash.begin() + kPasswordAt + kPasswordBytes, 0);
  std::copy_n(p.begin(), std::min(p.size(), kPasswordBytes), flash.begin() + kPasswordAt);
}

void NerdaRK14::SelfTestDefaults() {
  followOutputs = true;
  toneLevel = 1000;
  sideLevel = 32;
  restLevel = 12;
}

std::array<float, 10> NerdaRK14::Measured() const {
  std::array<float, 10> v = voltages;
  if (!followOutputs) return v;
  const uint8_t s = outputs[0];
  const auto a = float(lineRestVolts);
  if (!(s & 0x40)) v[3] = 0.2f;
  if (s & 0x08) {
    // With line A at 14.5 V at rest, AnalogInt reads 10.5 V with output 0x02 and 13.5 V without
    // it.
    v[6] = (s & 0x02) ? a - 4 : a - 1;
  } else {
    v[4] = v[5] = v[6] = 0.1f;
  }
  if (!(s & 0x20)) v[8] = (outputs[1] & 0xF0) ? pirAllOn : 0.1f;
  // This must come before the ringer's drop below, as it is taken from the undisturbed supply:
  // 15.2 V gives 14.9 V here, and only then does the supply fall to 14.7 V.
  v[9] = (s & 0x80) || DisplayOn() ? blDiagOn : v[1] - 0.3f;
  if (s & 0x10) v[1] -= 0.5f;
  return v;
}

void NerdaRK14::OnFrame(SimBus& bus, const Bytes& f) {
  if (boot.OnFrame(*this, bus, f)) return;
  // A reset [1, ID, src, 7, 0, 11, sum] switches every output off.
  if (f.size() == 7 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == 11) {
    outputs = {};
    leds = {};
    // The texts themselves stay; remembering their count makes DisplayOn false until another one
    // arrives. The reset frame still goes on to CallableDevice at the end.
    textsAtReset_ = texts.size();
    // A line byte counts 60/512 V a step, so 14.5 V becomes 124 (123.7 rounded).
    if (followOutputs) bus.lineBytes[1] = uint8_t(std::lround(lineRestVolts * 512 / 60));
  }
  if (f.size() >= 8 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == kService) {
    OnService(bus, f);
    return;
  }
  // The commit [1, id, src, 10, try, 14, A lo, A hi, 0, sum] makes the
  // written FLASH the settings: the answer already comes from its ID.
  if (f.size() == 10 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == kWriteFlash &&
      f[8] == 0 && flash[0] >= 1 && flash[0] <= 254)
    id = flash[0];
  CallableDevice::OnFrame(bus, f);
}

// A case that breaks out of the switch is answered at the end with the command and data it set; a
// case that returns leaves the request without an answer.
void NerdaRK14::OnService(SimBus& bus, const Bytes& f) {
  // [1, ID, src, L, index, 12, sub, params..., sum]; settings are answered
  // with command 7, readings and the spectrum requests with 12 and the sub.
  if (!TakeServiceRequest(bus, f)) return;
  const uint8_t sub = f[6];
  const Bytes params(f.begin() + 7, f.end() - 1);
  // Parameters missing from a short request read as 0.
  auto p = [&](size_t i) -> uint8_t { return i < params.size() ? params[i] : 0; };
  uint8_t command = kService;
  Bytes data;
  const uint8_t kind = p(0);
  const bool spectrum = kind >= 1 && kind <= 4;
  // The page offset comes high byte first, unlike the words inside the spectra.
  const size_t at = size_t(p(1)) << 8 | p(2);
  switch (sub) {
    case 1:
      outputs = {p(0), p(1)};
      for (size_t i = 0; i < leds.size(); ++i) leds[i] = p(2 + i);
      if (followOutputs) {
        const double a = (outputs[0] & 0x02) ? lineOutputVolts : lineRestVolts;
        bus.lineBytes[1] = uint8_t(std::lround(a * 512 / 60));
      }
      command = kConfigAnswer;
      break;
    case 2:
      data = {outputs[0], outputs[1]};
      data.insert(data.end(), leds.begin(), leds.end());
      // Bits 2 and 3 are the display's lines and read low while it is off: inputs 0x0F is reported
      // as 0x03.
      data.push_back(followOutputs && !DisplayOn() ? uint8_t(inputs & ~0x0C) : inputs);
      PutSingle(data, temperature);
      break;
    case 3:
      data = {keys};
      // A key held by the presser is added to those set in keys: key 3 sets bit 2, 0x04.
      if (const uint8_t held = presser.Held(bus.NowUs()); held >= 1 && held <= 5)
        data[0] |= uint8_t(1 << (held - 1));
      break;
    case 4:
      beeps.push_back({p(0), p(1)});
      command = kConfigAnswer;
      break;
    case 5:
      keyBacklight = p(0);
      command = kConfigAnswer;
      break;
    case 6:
      if (silentMeasurements > 0) {
        --silentMeasurements;
        return;
      }
      for (float v : Measured()) PutSingle(data, v);
      break;
    case 15:
      balancing_ = true;
      command = kConfigAnswer;
      break;
    case 44:
      data = {uint8_t(std::find(chips.begin(), chips.end(), p(0)) != chips.end() ? 1 : 0)};
      break;
    case 49:
      data = {videoState, videoChip};
      break;
    case 50:
      data = {uint8_t(spiFlash ? 1 : 0)};
      break;
    case 23:
      data = {speakerVolume};
      break;
    case 27:
      // A request with the volume alone keeps the sensitivity.
      if (!params.empty()) speakerVolume = params[0];
      if (params.size() > 1) sensitivity = params[1];
      command = kConfigAnswer;
      break;
    case 28: {
      // Kinds 1 to 4 come from the stored spectra, 5 to 20 from the result buffers. Bytes past the
      // end of the source are sent as 0, so an empty buffer still gives a full page.
      if (kind < 1 || kind > 20) return;
      const Bytes& from = spectrum ? spectra[kind] : buffers[kind];
      data = {p(0), p(1), p(2)};
      for (size_t i = 0; i < 32; ++i) data.push_back(at + i < from.size() ? from[at + i] : 0);
      break;
    }
    case 32:
    case 34:
    case 35:
      // Sub 32 starts mode 9, sub 34 mode 11 and sub 35 mode 12.
      StartMeasurement(bus, uint8_t(sub == 32 ? 9 : sub - 23));
      command = kConfigAnswer;
      break;
    case 33:
      call.Dial(bus, p(0));
      // The far measurement can't start until the call is connected, so its mode waits here for
      // the poll of sub 37.
      pendingMode_ = 10;
      command = kConfigAnswer;
      break;
    case 37:
      data = call.Query(bus, LorvinFarel::CallManner(bus, call.remote));
      // Clearing the pending mode makes the measurement start once per call; later polls would
      // otherwise restart it.
      if (data[2] != 0 && pendingMode_ != 0) {
        StartMeasurement(bus, pendingMode_);
        pendingMode_ = 0;
      }
      break;
    case 38:
      // Limited to 255, the last of the 256 points that mode 14 fills.
      tonePoint_ = uint8_t(std::min(255, p(0) << 8 | p(1)));
      break;
    case 39:
      StartMeasurement(bus, 14);
      data = {1};
      break;
    case 41:
      ambient_ = params;
      StartMeasurement(bus, 15);
      command = kConfigAnswer;
      break;
    case 36: {
      bool over = false;
      const uint8_t progress = meter.Poll(bus, over);
      data = {progress, uint8_t(over ? 1 : 0), meter.mode};
      // At its end the measurement's text leaves the display.
      if (progress == 255) textsAtReset_ = texts.size();
      break;
    }
    case 40:
      meter.Stop();
      textsAtReset_ = texts.size();
      call.HangUp();
      pendingMode_ = 0;
      command = kConfigAnswer;
      break;
    case 47:
      captures.push_back(p(0));
      Capture(p(0));
      command = kConfigAnswer;
      break;
    case 48: {
      const int n = balancing_ ? balanceCount : crosstalkMax;
      if (n < 0) return;
      // High byte first: a balance of 300 goes out as 1, 44.
      data = {uint8_t(n >> 8), uint8_t(n)};
      break;
    }
    case 29:
      if (!spectrum) return;
      // Only the staged copy changes, and bytes past its end are dropped; sub 28 goes on reading
      // the old spectrum until sub 30 stores the new one.
      for (size_t i = 0; i < 32 && at + i < staged[kind].size(); ++i)
        staged[kind][at + i] = p(3 + i);
      break;
    case 30:
      if (!spectrum) return;
      spectra[kind] = staged[kind];
      break;
    case 31:
      ++factoryStores;
      break;
    default:
      return;
  }
  ServiceAnswer(bus, f[4], command, sub, data);
}

void NerdaRK14::StartMeasurement(SimBus& bus, uint8_t mode) {
  meter.Start(bus, mode);
  balancing_ = false;
  // Modes 9, 14 and 15 share buffer 5, so each of them replaces the result of the one before.
  Bytes& b = buffers[mode == 10 ? 6 : mode == 11 ? 7 : mode == 12 ? 8 : 5];
  b.clear();
  switch (mode) {
    case 9:
      for (int w = 0; w < 1024; ++w) PutLeWord(b, SyntheticResponse(w % 512 / 2, 32, 11000, 250));
      break;
    case 10:
      for (int k = 0; k < 256; ++k) PutLeWord(b, SyntheticResponse(k, 32, 18000, 350));
      break;
    case 11:
    case 12:
      // The microphone and speaker curves hold one byte a point, not a word.
      for (int k = 0; k < 256; ++k) b.push_back(uint8_t(SyntheticResponse(k, 40, 200, 30)));
      break;
    case 14:
      // R and H (point 0: the scale word 1000 × 65536, which divides out),
      // then the signal: a sine of the tone.
      for (int k = 0; k < 256; ++k) {
        int r = k == tonePoint_ ? toneLevel : 200 + k % 13;
        // Beside the tone the base level less 180 gives 20 to 32, cut at sideLevel. With sideLevel
        // 32, point 5 gets 205 - 180 = 25 and point 100 exactly 32.
        if (k != tonePoint_ && sideLevel >= 0) r = k == 100 ? sideLevel : std::min(sideLevel, r - 180);
        // This comes last because a silent speaker must flatten the tone point too.
        if (restLevel >= 0 && speakerVolume == 0) r = restLevel;
        PutLeWord(b, k == 0 ? 0 : r);
        PutLeWord(b, k == 0 ? 1000 : (k * 37) & 0xFFFF);
      }
      for (int j = 0; j < 512; ++j)
        PutLeWord(b, int(std::lround(12000 * std::sin(2 * M_PI * tonePoint_ * j / 512.0))) & 0xFFFF);
      break;
    case 15: {
      // S with H the generating tone of each point (k1..k2), then B.
      const int k1 = ambient_.size() >= 4 ? ambient_[2] << 8 | ambient_[3] : 1;
      const int k2 = ambient_.size() >= 6 ? ambient_[4] << 8 | ambient_[5] : 255;
      for (int k = 0; k < 256; ++k) {
        PutLeWord(b, k == 0 ? 0 : SyntheticResponse(k, 32, 9000, 150));
        PutLeWord(b, k == 0 ? 1000 : std::clamp(k, k1, k2));
      }
      for (int k = 0; k < 256; ++k) {
        PutLeWord(b, SyntheticResponse(k, 32, 6000, 100));
        PutLeWord(b, 0);
      }
      break;
    }
    default:
      break;
  }
}

void NerdaRK14::Capture(uint8_t code) {
  if (code < 9 || code > 20) return;
  Bytes& b = buffers[code];
  b.clear();
  for (int i = 0; i < 512; ++i) {
    double v = 0;
    if (code <= 14) {  // time signals: a tone per input, louder after the volume
      // Input 9 gets 8 periods at amplitude 9000, input 10 gets 12 periods at 6000, and so on,
      // four more periods for each code.
      v = (code % 2 ? 9000 : 6000) * std::sin(2 * M_PI * (8 + 4 * (code - 9)) * i / 512.0);
    } else if (i % 2 == 0) {  // spectra: real parts peaking at point 32
      v = SyntheticResponse(i / 2, 32, 20000, 50);
    } else {
      // The odd words are the imaginary parts, negative and smaller than the real ones.
      v = -SyntheticResponse(i / 2, 32, 8000, 20);
    }
    PutLeWord(b, int(std::lround(v)) & 0xFFFF);
  }
}

bool NerdaRK14::OnSerialByte(SimBus& bus, uint8_t b) {
  serial.OnByte(*this, bus, b, boot.newFwDay, boot.newFwMonth, boot.newFwYear);
  return true;
}

void AddNerdaRK14Factory(SimBus& bus) {
  // The earlier factory is copied before makeDevice is replaced, so several of these functions can
  // be chained in one another; a type that none of them knows ends as null.
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == NerdaRK14::kType) {
      auto d = std::make_unique<NerdaRK14>(id);
      d->SelfTestDefaults();
      return d;
    }
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
