// A simulated hands-free handset Nerda RK14 (type 72): 8 bytes of EEPROM and
// 372 of FLASH, the FLASH written in blocks answered with 14 and committed,
// after which it answers under the ID in FLASH byte 0; the configuration
// password is the one its FLASH holds. It takes the phones' byte messages
// and carries the bus and serial bootloaders for firmware updates. Its
// service window's requests: outputs, LEDs, inputs, keys, voltages and
// temperature, volume, sensitivity, beep, key backlight, and the four
// spectra of its signal processor (pages read and written, stored in its
// DSP FLASH, taken as factory spectrum).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/devices/Bootloader.h"
#include "sim/devices/CallDevice.h"
#include "sim/devices/DspMeter.h"

namespace vemo::sim {

class NerdaRK14 : public CallableDevice {
 public:
  static constexpr uint16_t kType = 72;
  static constexpr size_t kEepromSize = 8, kFlashSize = 372;
  static constexpr size_t kPasswordAt = 324, kPasswordBytes = 16;
  explicit NerdaRK14(int id);

  Bootloader boot;
  SerialBootloader serial;

  // Sub 1 sets the outputs (bytes 7, 8) and the five LEDs the poll (sub 2)
  // reports back with the inputs and the temperature.
  std::array<uint8_t, 2> outputs{};
  std::array<uint8_t, 5> leds{};
  uint8_t inputs = 0x0F;
  float temperature = 24.5f;
  // Sub 6, in the order of the answer: 3.3 V, supply, 5 V, 10 V, LineStab,
  // LineOut, AnalogInt, D, PIR, BLDiag.
  std::array<float, 10> voltages{3.31f, 15.2f, 5.01f, 10.1f, 4.62f,
                                 2.48f, 12.0f, 5.0f,  1.2f,  15.3f};
  uint8_t keys = 0;                                // sub 3, bits 0-4
  uint8_t keyBacklight = 0;                        // sub 5
  uint8_t speakerVolume = 100, sensitivity = 128;  // sub 23 reports, sub 27 sets
  struct Beep {
    uint8_t sound, volume;
    bool operator==(const Beep&) const = default;
  };
  std::vector<Beep> beeps;  // sub 4
  // The spectra in the DSP FLASH by kind code 1..4 (near 2048 bytes, far 512,
  // microphone and speaker 256; words low byte first), the pages written
  // since (sub 29), which a store (sub 30) moves into the FLASH, and the
  // factory commands (sub 31) taken.
  std::array<Bytes, 5> spectra, staged;
  int factoryStores = 0;
  // The measurements: starts 32 near (mode 9), 33 far over a call (10, once
  // connected; 37 asks how the call stands), 34 microphone (11), 35 speaker
  // (12), 39 one frequency (14, the tone of 38), 41 ambient spectra (15),
  // each answered with command 7 (38 and 39 with 12); the poll 36 answers
  // [progress, overload bit 0, mode], mode 0 once done; 40 stops; 48 gives
  // the largest crosstalk `crosstalkMax` (no answer when it is negative).
  // Results in buffers 5..8, captures of 47 in 9..20, read by sub 28.
  DspMeter meter;
  DspCall call;
  FarCall farCall = FarCall::Accept;
  int crosstalkMax = 9830;
  std::array<Bytes, 21> buffers;
  std::vector<uint8_t> captures;  // codes asked by 47

  std::string ConfigPassword() const override;
  void SetPassword(const std::string& p) override;
  void OnFrame(SimBus& bus, const Bytes& frame) override;
  bool OnSerialByte(SimBus& bus, uint8_t b) override;

 private:
  void OnService(SimBus& bus, const Bytes& frame);
  void StartMeasurement(SimBus& bus, uint8_t mode);
  void Capture(uint8_t code);
  uint8_t tonePoint_ = 32, pendingMode_ = 0;
  std::vector<uint8_t> ambient_;
};

// Makes the bus files' type 72 devices simulated Nerda RK14 handsets,
// leaving every other type to the factory `bus` had before.
void AddNerdaRK14Factory(SimBus& bus);

}  // namespace vemo::sim
