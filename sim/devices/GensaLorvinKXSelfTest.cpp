// What the simulated KX panel does for the service window's self-test.
#include <algorithm>

#include "sim/BusCodes.h"
#include "sim/devices/GensaLorvinKX.h"

namespace vemo::sim {

// The keys are exact values of sub 1's first parameter, not masks; OnSelfTest keeps the present
// supply for a value without an entry.
std::map<uint8_t, std::array<float, 9>> GensaLorvinKX::SelfTestRails() {
  // Supply, D, A, LineStab, LineOut, AnalogInt, 5 V, CX AVCC, CX 1.8 V of a
  // sound panel on a 15 V supply, by its line switches.
  const std::array<float, 9> rest{15.0f, 5.0f, 14.8f, 0.1f, 0.1f, 0.2f, 5.0f, 3.3f, 1.8f};
  const std::array<float, 9> lineOn{15.0f, 5.0f, 10.5f, 4.7f, 2.5f, 10.4f, 5.0f, 3.3f, 1.8f};
  // Works on a copy, so `rest` stays intact. Note the argument order: A (index 2) comes before D
  // (index 1). Key 0 thus gets A 0.3 V and D 0.2 V.
  auto withLine = [](std::array<float, 9> r, float a, float d) {
    r[2] = a;
    r[1] = d;
    return r;
  };
  return {{12, rest},
          {15, lineOn},
          {13, withLine(rest, 14.5f, 5.0f)},
          {29, withLine(rest, 14.0f, 5.0f)},
          {0, withLine(rest, 0.3f, 0.2f)},
          {31, lineOn}};
}

void GensaLorvinKX::AcousticSpectrum() {
  // Pairs (spectrum, source) with the scale 1000 × 65536 in pair 0, then
  // 512 signal samples of silence.
  Bytes& out = buffers[5];
  out.clear();
  // The lower limit keeps the tone out of pair 0, which holds the scale.
  const int step = tones.empty() ? 32 : std::clamp(tones.back(), 1, 255);
  const int tone = volumes[0] * tonePerVolume;
  for (int k = 0; k < 256; ++k) {
    int v = k == 0 ? 0 : micNoise + (k * 7) % 20;
    // With volume 100, 20 per volume and step 32, pair 32 holds 2000, pairs 31 and 33 hold 500,
    // and pair 64 holds 66 instead of its noise of 48. From step 128 up the harmonic lies past the
    // last pair and is left out.
    if (tone > 0 && k == step) v = tone;
    if (tone > 0 && (k == step - 1 || k == step + 1)) v = std::max(v, tone / 4);
    if (tone > 0 && k == 2 * step) v = std::max(v, tone / 30);
    PutLeWord(out, std::min(v, 0xFFFF));
    PutLeWord(out, k == 0 ? 1000 : k);
  }
  for (int j = 0; j < 512; ++j) PutLeWord(out, 0);
}

// True means the request has been answered here; false lets OnService go on to its own switch,
// even where this method has already changed something, as for sub 1.
bool GensaLorvinKX::OnSelfTest(SimBus& bus, const Bytes& f) {
  const uint8_t sub = f[6];
  const Bytes params(f.begin() + 7, f.end() - 1);
  auto p = [&](size_t i) -> uint8_t { return i < params.size() ? params[i] : 0; };
  Bytes data;
  uint8_t command = kService;
  switch (sub) {
    case 1: {
      const auto it = railsAt.find(p(0));
      if (it != railsAt.end()) supply = it->second;
      return false;  // the outputs themselves as usual
    }
    case 15:
      balancing = true;
      command = kDone;
      break;
    case 17: {
      uint16_t v = 0;
      if (balancing) {
        v = feedbackBase;
        // The lowest set bit wins: outputs[2] = 6 has bits 1 and 2 set and gives 1210.
        for (size_t n = 0; n < feedbackBits.size(); ++n)
          if ((outputs[2] >> n) & 1) {
            v = feedbackBits[n];
            break;
          }
      }
      PutLeWord(data, v);
      break;
    }
    case 18:
      balancing = false;
      command = kDone;
      break;
    case 20:
      data.assign(i2cTest.begin(), i2cTest.end());
      break;
    case 39:
      if (!sensitivitySet) return false;  // a crosstalk measurement
      // Has to come first: it sets the run time from `measureMs` and fills buffer 5 with crosstalk
      // data, and the next two lines replace both. The time is high byte first, so 0Bh B8h is 3000
      // ms; at least 1 keeps the progress division in the status answer from dividing by zero.
      StartMeasurement(bus, 8);
      runMs_ = std::max(1, p(0) << 8 | p(1));
      AcousticSpectrum();
      data = {1};
      break;
    case 43:
      data.assign(balancePins.begin(), balancePins.end());
      break;
    case 44: {
      const uint8_t reg = p(1);
      uint8_t state = 0;
      if (p(0) == boardAddress && (reg == 10 || reg == 11)) state = boardStates[reg - 10];
      data = {state};
      break;
    }
    case 45:
      if (p(0) != boardAddress) {
        data = {1};
      } else if (p(1) == 2) {
        data = {0, boardVideo[0], boardVideo[1]};
      } else if (p(1) == 18) {
        data = {0};
        data.insert(data.end(), boardAudio.begin(), boardAudio.end());
      } else {
        // An item the board does not know gets the same status as a wrong address.
        data = {1};
      }
      break;
    default:
      return false;
  }
  ServiceAnswer(bus, f[4], command, sub, data);
  return true;
}

}  // namespace vemo::sim
