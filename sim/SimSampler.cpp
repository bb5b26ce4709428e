// The configurator's line sampler: command 12 arms it and takes a capture of
// 768 samples, command 13 hands the capture out in blocks of 32.
#include <algorithm>
#include <cmath>

#include "sim/SimBus.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kArm = 12, kBlock = 13;
constexpr uint8_t kReplySent = 2, kReplyBlock = 13;
constexpr int kBlockSize = 32;
constexpr int kSamples = 768;
}  // namespace

namespace {
// A sine between `low` and `high` whose period in samples is 6400 / period
// (4 to 768), rising through its middle at the trigger position.
uint8_t Wave(int k, const SimBus::SamplerSetting& s, int low, int high) {
  const int period = std::max<int>(1, s.period);
  const int cycle = std::clamp(6400 / period, 4, kSamples);
  const double phase = 2 * M_PI * double(k - int(s.position)) / cycle;
  return uint8_t(std::lround((low + high) / 2.0 + (high - low) / 2.0 * std::sin(phase)));
}
}  // namespace

uint8_t SimBus::SyntheticSample(int k, const SamplerSetting& s) {
  return Wave(k, s, 32, 224);
}

std::function<uint8_t(int, const SimBus::SamplerSetting&)> SimBus::LineAWave(SamplerWave wave,
                                                                           int mean, int swing,
                                                                           int cycleUs) {
  return [=](int k, const SamplerSetting& s) {
    const double tUs = double(k - int(s.position)) * s.period * 1000 / 9216;
    const double phase = cycleUs > 0 ? tUs / cycleUs - std::floor(tUs / cycleUs) : 0;
    double v = mean;
    if (wave == SamplerWave::Sine) v += swing / 2.0 * std::sin(2 * M_PI * phase);
    if (wave == SamplerWave::Square) v += phase < 0.5 ? swing / 2.0 : -swing / 2.0;
    return uint8_t(std::clamp<long>(std::lround(v), 0, 255));
  };
}

bool SimBus::ExecuteSampler(const Bytes& c) {
  switch (c[0]) {
    case kArm: {
      // [12, 9, period hi, period lo, mode, level, position hi, position lo, 0]
      if (c.size() < 9) return false;
      sampler.period = uint16_t(c[2] << 8 | c[3]);
      sampler.mode = c[4];
      sampler.level = c[5];
      sampler.position = uint16_t(c[6] << 8 | c[7]);
      ++samplerArmings;
      samplerCompleteUs = NowUs() + int64_t(sampler.period) * kSamples * 1000 / 9216;
      for (int k = 0; k < kSamples; ++k)
        samplerCapture[size_t(k)] = samplerSignal ? samplerSignal(k, sampler)
                                    : lineASignal ? lineASignal(k)
                                    : busLineA    ? busLineA(k, sampler)
                                    : samplerRange.set
                                        ? Wave(k, sampler, samplerRange.low, samplerRange.high)
                                        : SyntheticSample(k, sampler);
      ConfiguratorReply({kReplySent});
      return true;
    }
    case kBlock: {
      // [13, 4, offset hi, offset lo] -> [13, block number, 32 samples]
      if (c.size() < 4) return false;
      const int offset = c[2] << 8 | c[3];
      if (samplerNeverCompletes || NowUs() < samplerCompleteUs) return true;
      if (offset % kBlockSize != 0 || offset + kBlockSize > kSamples) return true;
      const int block = offset / kBlockSize;
      if (block == samplerSilentBlock) return true;
      Bytes r{kReplyBlock, uint8_t(block)};
      r.insert(r.end(), samplerCapture.begin() + offset,
               samplerCapture.begin() + offset + kBlockSize);
      ConfiguratorReply(std::move(r));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vemo::sim
