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

  // The production self-test. With followOutputs the measurement (sub 6),
  // the status lines (sub 2) and the configurator's line A follow the
  // outputs of sub 1: the 10 V rail with the speaker (0x40), LineStab,
  // LineOut and AnalogInt with the line (0x08; AnalogInt 1 V under line A
  // at rest, 4 V under with the output 0x02, which also draws line A down to
  // lineOutputVolts), the motion sensor with its enable (0x20) or at
  // pirAllOn with the colour LEDs, the backlight's diagnosis at blDiagOn
  // with the backlight (0x80) or the display, else just under the supply,
  // which the ringer (0x10) draws down by half a volt; SCL2 and SDA2 with
  // the display (0x04, or a text shown since the last reset).
  bool followOutputs = false;
  double lineRestVolts = 14.5, lineOutputVolts = 10.5;
  float pirAllOn = 3.3f, blDiagOn = 18.5f;
  // The chips answering the I2C probe (sub 44), the SPI FLASH (sub 50), the
  // video processor's state and identity (sub 49).
  std::vector<uint8_t> chips{160, 144, 48, 146};
  bool spiFlash = true;
  uint8_t videoState = 3, videoChip = 0x19;
  // Sub 15 starts the line balance; sub 48 then answers balanceCount (no
  // answer when negative) until the next measurement starts.
  int balanceCount = 300;
  // The tone measurement (mode 14): toneLevel at the tone point; beside it
  // 200 + point % 13, or with sideLevel not negative at most sideLevel,
  // reached at point 100; with restLevel not negative and the speaker
  // volume 0 (the microphone at rest) restLevel everywhere.
  int toneLevel = 30000, sideLevel = -1, restLevel = -1;
  // This many of the next measurements (sub 6) get no answer (fault).
  int silentMeasurements = 0;
  // What a healthy handset on the demo bus reads in the self-test.
  void SelfTestDefaults();

  std::string ConfigPassword() const override;

  std::vector<std::pair<uint32_t, uint32_t>> PasswordFields() const override {
    return {{uint32_t(kPasswordAt), uint32_t(kPasswordBytes)}};
  }
  void SetPassword(const std::string& p) override;
  void OnFrame(SimBus& bus, const Bytes& frame) override;
  bool OnSerialByte(SimBus& bus, uint8_t b) override;

 private:
  void OnService(SimBus& bus, const Bytes& frame);
  void StartMeasurement(SimBus& bus, uint8_t mode);
  void Capture(uint8_t code);
  std::array<float, 10> Measured() const;
  // The display: switched on (0x04) or showing a text since the last reset
  // or the end of a measurement.
  bool DisplayOn() const { return (outputs[0] & 0x04) || texts.size() > textsAtReset_; }
  size_t textsAtReset_ = 0;
  uint8_t tonePoint_ = 32, pendingMode_ = 0;
  bool balancing_ = false;
  std::vector<uint8_t> ambient_;
};

// Makes the bus files' type 72 devices simulated Nerda RK14 handsets,
// leaving every other type to the factory `bus` had before.
void AddNerdaRK14Factory(SimBus& bus);

}  // namespace vemo::sim
