// Readings of the configurator's line sampler as volts on the audio line.
#pragma once

namespace vemo {

// Volts of a reading (or of a mean of readings): 255 is 30 V.
constexpr double SampleVolts(double r) {
  return r * 12 * 5 * 0.5 / 255;
}

}  // namespace vemo
