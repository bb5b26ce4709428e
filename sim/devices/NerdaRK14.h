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
  std::array<float, 10> voltages{3.31f, 15.2f, 5.01f, 10.1f, 4.62f, 2.48f, 12.0f, 5.0f, 1.2f, 15.3f};
  uint8_t keys = 0;           // sub 3, bits 0-4
  uint8_t keyBacklight = 0;   // sub 5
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

  std::string ConfigPassword() const override;
  void SetPassword(const std::string& p) override;
  void OnFrame(SimBus& bus, const Bytes& frame) override;
  bool OnSerialByte(SimBus& bus, uint8_t b) override;

 private:
  void OnService(SimBus& bus, const Bytes& frame);
};

// Makes the bus files' type 72 devices simulated Nerda RK14 handsets,
// leaving every other type to the factory `bus` had before.
void AddNerdaRK14Factory(SimBus& bus);

}  // namespace vemo::sim
