#include "sim/devices/GensaLorvinKX.h"

#include <algorithm>
#include <cstring>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr size_t kBufferBytes[15] = {0,   2048, 512, 256, 256, 2048, 512, 256,
                                     256, 512,  512, 512, 512, 512,  512};
}  // namespace

GensaLorvinKX::GensaLorvinKX(int id, uint16_t type) : ClockPanel(id, type, 256, 65536) {
  // The panel keeps its ID in the parameter image, not in the EEPROM.
  idInEeprom = false;
  hwVersion = 2;  // the version whose help pages ship with the program
  flashDoneCode = 14;
  flashCommitCode = kDone;
  std::fill(flash.begin(), flash.end(), 0xFF);
  std::fill(flash.begin(), flash.begin() + kImageSize, 0);
  // Bytes 0-58 as a new panel holds them: ID, language, lock 5 s and gate
  // 2 s (little-endian tenths), then the one-byte settings.
  const uint8_t head[] = {
      uint8_t(id), 0, 50, 0,   20, 0, 50, 0, 120, 3,  34,  33,  10, 0, 255, 255,  10,   0, 0,  0,
      96,          0, 10, 120, 50, 0, 0,  0, 50,  30, 44,  1,   32, 3, 0,   0,    35,   5, 1,  2,
      16,          1, 2,  3,   1,  0, 0,  1, 0,   0,  230, 235, 60, 0, 0,   0xA0, 0x41, 0, 180};
  static_assert(sizeof head == 59);
  std::copy(std::begin(head), std::end(head), flash.begin());
  // Option word 0x5B9C0, little-endian.
  const uint8_t options[] = {0xC0, 0xB9, 0x05, 0x00};
  std::copy(std::begin(options), std::end(options), flash.begin() + 89);
  const char password[] = "trombix";
  std::memcpy(&flash[97], password, sizeof password - 1);
  const char popis[] = "Gensa Lorvin KX";
  std::memcpy(&flash[113], popis, sizeof popis - 1);
  const char havarie[] = "Hav\xC3\xA1rie";
  std::memcpy(&flash[145], havarie, sizeof havarie - 1);
  // Defined gates: each selected by its own button 0-3.
  for (size_t g = 0; g < 4; ++g) flash[169 + 5 * g + 3] = uint8_t(g);
  for (size_t n = 0; n < 256; ++n) flash[253 + n] = uint8_t(n);
  // Stored spectra and captures: a slow ramp, so every block differs.
  for (size_t b = 1; b < buffers.size(); ++b) {
    buffers[b].resize(kBufferBytes[b]);
    for (size_t i = 0; i < buffers[b].size(); ++i) buffers[b][i] = uint8_t(b * 16 + i / 32);
  }
  // A configured codec: bands of colour in the picture, first byte 0x5A.
  codecEeprom.resize(kCodecBytes);
  for (size_t i = 0; i < kCodecBytes; ++i)
    codecEeprom[i] = uint8_t(((i % 128) / 16 * 8 + (i / 128) / 16) ^ 0x5A);
}

std::string GensaLorvinKX::ConfigPassword() const {
  if (flash[kPasswordAt] == 0xFF) return "";
  std::string p;
  for (size_t i = kPasswordAt; i < kPasswordAt + kPasswordBytes && flash[i] != 0; ++i)
    p += char(flash[i]);
  return p;
}

void GensaLorvinKX::SetPassword(const std::string& p) {
  std::fill(flash.begin() + kPasswordAt, flash.begin() + kPasswordAt + kPasswordBytes, 0);
  std::copy_n(p.begin(), std::min(p.size(), kPasswordBytes), flash.begin() + kPasswordAt);
}

void GensaLorvinKX::OnFrame(SimBus& bus, const Bytes& f) {
  if (OnClockFrame(bus, f)) return;
  OnFarCall(f);
  if (f.size() >= 8 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == kService) {
    OnService(bus, f);
    return;
  }
  // The commit [1, id, src, 10, try, 14, A lo, A hi, 0, sum] makes the
  // written image the settings: the answer already comes from its ID.
  if (f.size() == 10 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == kWriteFlash &&
      f[8] == 0 && flash[0] >= 1 && flash[0] <= 254)
    id = flash[0];
  MemoryDevice::OnFrame(bus, f);
}

void GensaLorvinKX::OnService(SimBus& bus, const Bytes& f) {
  // [1, ID, src, L, index, 12, sub, params..., sum]; settings are answered
  // with command 7, readings with 12 and the sub.
  if (!TakeServiceRequest(bus, f)) return;
  if (OnCodec(bus, f)) return;
  if (OnSpectrum(bus, f)) return;
  if (OnSelfTest(bus, f)) return;
  const uint8_t sub = f[6];
  const Bytes params(f.begin() + 7, f.end() - 1);
  auto p = [&](size_t i) -> uint8_t { return i < params.size() ? params[i] : 0; };
  uint8_t command = kService;
  Bytes data;
  switch (sub) {
    case 14: {
      ++chipRequests;
      const bool own = !chip.empty() || chipType != 0;
      const Bytes& code = own ? chip : presentedCard;
      const uint8_t type = own ? chipType : presentedCard.size() == 5 ? 32 : 0;
      data = {type, uint8_t(chipLengthByte >= 0 ? chipLengthByte : type == 0 ? 0 : code.size())};
      if (type != 0) data.insert(data.end(), code.begin(), code.end());
      break;
    }
    case 1:
      for (size_t i = 0; i < outputs.size(); ++i) outputs[i] = p(i);
      command = kDone;
      break;
    case 2:
      data = {uint8_t((outputs[0] & 0x1F) | (inputs & 0x60)),
              uint8_t((i2cLines & 0x33) | (outputs[1] & (intLineLow ? 0x08 : 0x0C))),
              uint8_t(outputs[2] & 0x1F),
              0,
              dip,
              volumes[0],
              volumes[1],
              uint8_t(outputs[3] & 7),
              uint8_t(outputs[4] & 7),
              uint8_t(outputs[5] & 3),
              uint8_t(outputs[6] & 7)};
      break;
    case 3:
      data = {keyKind, keyValue};
      // A button the presser holds reads as the buttons' kind 4.
      if (const uint8_t held = presser.Held(bus.NowUs());
          keyValue == 0 && held != 0 && held != KeyPresser::kBell)
        data = {4, held};
      break;
    case 4:
      beeps.push_back({p(0), p(1)});
      command = kDone;
      break;
    case 5:
      backlight = p(0);
      command = kDone;
      break;
    case 6:
      for (float v : supply) PutSingle(data, v);
      break;
    case 9:
      data = {sdState};
      break;
    case 23:
      data.assign(volumes.begin(), volumes.end());
      break;
    case 26:
      data = {0};
      for (const auto& [address, type] : modules) {
        data.push_back(address);
        data.push_back(type);
      }
      break;
    case 27:
      // A shorter request sets the first volumes and keeps the rest.
      for (size_t i = 0; i < volumes.size() && i < params.size(); ++i) volumes[i] = params[i];
      sensitivitySet = params.size() >= 2;
      command = kDone;
      break;
    case 28: {
      // [selector, offset hi, offset lo] -> the same, then 32 bytes.
      const uint8_t selector = p(0);
      if (selector < 1 || selector >= buffers.size()) return;
      const size_t at = size_t(p(1)) << 8 | p(2);
      const Bytes& from = buffers[selector];
      data = {p(0), p(1), p(2)};
      for (size_t i = 0; i < 32; ++i) data.push_back(at + i < from.size() ? from[at + i] : 0);
      break;
    }
    case 32:
    case 33:
    case 34:
    case 35:
      StartMeasurement(bus, uint8_t(sub - 28));
      command = kDone;
      break;
    case 38:
      tones.push_back(p(0) << 8 | p(1));
      data = {1};
      break;
    case 39:
      StartMeasurement(bus, 8);
      data = {1};
      break;
    case 41:
      first_ = p(2) << 8 | p(3);
      last_ = p(4) << 8 | p(5);
      StartMeasurement(bus, 9);
      command = kDone;
      break;
    case 47: {
      // A tone of the source's own level, eight periods over 256 samples.
      const uint8_t source = p(0);
      if (source < 9 || source > 14) return;
      captures.push_back(source);
      Bytes& out = buffers[source];
      out.clear();
      const int amplitude = (source - 8) * 5000;
      static constexpr int kWave[8] = {0, 707, 1000, 707, 0, -707, -1000, -707};
      for (int k = 0; k < 256; ++k) PutLeWord(out, uint16_t(amplitude * kWave[(k / 4) % 8] / 1000));
      command = kDone;
      break;
    }
    case 36: {
      const int poll = statusPolls++;
      if (!statusScript.empty()) {
        data = statusScript.front();
        statusScript.pop_front();
        break;
      }
      bool over = false;
      for (int n : overloadAt) over |= n == poll;
      int progress = 100;
      if (mode != 0)
        progress =
            int(std::min<int64_t>(100, (bus.NowUs() - startUs_) / (int64_t(runMs_) * 10)));
      data = {uint8_t(progress), uint8_t(over ? 1 : 0), mode};
      break;
    }
    case 40:
      mode = 0;
      ++stops;
      command = kDone;
      break;
    case 42:
      PutSingle(data, light);
      break;
    case 46:
      assistant.push_back(p(0));
      command = kDone;
      break;
    default:
      return;
  }
  ServiceAnswer(bus, f[4], command, sub, data);
}

void GensaLorvinKX::StartMeasurement(SimBus& bus, uint8_t m) {
  mode = m;
  statusPolls = 0;
  startUs_ = bus.NowUs();
  runMs_ = std::max(1, measureMs);
  // The result buffer of the mode: 5 for the near spectrum and crosstalk,
  // 6..8 for the far, microphone and speaker spectra.
  const size_t b = m >= 5 && m <= 7 ? size_t(m + 1) : 5;
  Bytes& out = buffers[b];
  out.clear();
  if (b != 5) {
    for (size_t i = 0; i < kBufferBytes[b]; ++i) out.push_back(uint8_t(40 + (i * 7) % 160));
    return;
  }
  if (m == 4) {
    for (int w = 0; w < 1024; ++w) PutLeWord(out, 200 + (w * 37) % 9000);
    return;
  }
  // Pair 0 holds the scale 1000 × 65536 (low half 0, high half 1000).
  if (m == 9) {
    // Ambient: pairs (spectrum, nearest generated step), then pairs (basic
    // spectrum, 0).
    for (int k = 0; k < 256; ++k) {
      PutLeWord(out, k == 0 ? 0 : 100 + (k * 29) % 3000);
      PutLeWord(out, k == 0 ? 1000 : std::clamp(k, first_, last_));
    }
    for (int k = 0; k < 256; ++k) {
      PutLeWord(out, k == 0 ? 0 : 50 + (k * 13) % 1500);
      PutLeWord(out, 0);
    }
    return;
  }
  // Crosstalk: pairs (spectrum, source), then 512 signal samples.
  for (int k = 0; k < 256; ++k) {
    PutLeWord(out, k == 0 ? 0 : 300 + (k * 53) % 4000);
    PutLeWord(out, k == 0 ? 1000 : k);
  }
  for (int j = 0; j < 512; ++j) PutLeWord(out, (j * 97) % 20000 - 10000);
}

bool GensaLorvinKX::OnCodec(SimBus& bus, const Bytes& f) {
  const uint8_t sub = f[6];
  const Bytes params(f.begin() + 7, f.end() - 1);
  auto p = [&](size_t i) -> uint8_t { return i < params.size() ? params[i] : 0; };
  const uint32_t address =
      uint32_t(p(0)) | uint32_t(p(1)) << 8 | uint32_t(p(2)) << 16 | uint32_t(p(3)) << 24;
  switch (sub) {
    case 7: {
      // [address lo, hi, value bytes little-endian]
      const uint16_t reg = uint16_t(p(0) | p(1) << 8);
      for (size_t i = 2; i < params.size(); ++i) codecRegisters[uint16_t(reg + i - 2)] = params[i];
      ServiceAnswer(bus, f[4], kDone, sub, {});
      return true;
    }
    case 8: {
      // [address lo, hi, count] -> the address, then count bytes.
      const uint16_t reg = uint16_t(p(0) | p(1) << 8);
      Bytes data{p(0), p(1)};
      for (uint16_t i = 0; i < p(2); ++i) {
        const auto it = codecRegisters.find(uint16_t(reg + i));
        data.push_back(it == codecRegisters.end() ? 0 : it->second);
      }
      ServiceAnswer(bus, f[4], kService, sub, data);
      return true;
    }
    case 21: {
      // [address (4), 64, 64 bytes] -> [1] once the codec has written them.
      ++codecWrites;
      bool ok = p(4) == 64 && params.size() >= 69 && address + 64 <= kCodecBytes &&
                refusedBlocks.count(address) == 0;
      if (ok) std::copy_n(params.begin() + 5, 64, codecEeprom.begin() + address);
      written_ = true;
      ServiceAnswer(bus, f[4], kService, sub, {uint8_t(ok ? 1 : 0)}, int64_t(codecWriteMs) * 1000);
      return true;
    }
    case 22: {
      // [address (4), 64] -> [address (4), 64, 64 bytes].
      ++codecReads;
      if (written_ && changeAt >= 0) codecEeprom[size_t(changeAt)] ^= 0x55;
      written_ = false;
      const uint32_t echo = wrongEcho.count(address) ? address + 1 : address;
      Bytes data{uint8_t(echo), uint8_t(echo >> 8), uint8_t(echo >> 16), uint8_t(echo >> 24), 64};
      for (uint32_t i = 0; i < 64; ++i)
        data.push_back(address + i < kCodecBytes ? codecEeprom[address + i] : 0xFF);
      ServiceAnswer(bus, f[4], kService, sub, data);
      return true;
    }
    default:
      return false;
  }
}

void AddGensaLorvinKXFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == GensaLorvinKX::kType) return std::make_unique<GensaLorvinKX>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
