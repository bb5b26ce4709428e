// A simulated hands-free video phone Lorvin Farel (type 26): its 344-byte
// EEPROM, the call frame of its form (bus frame type 15, command 6), the byte
// messages of the phones, the set-ID relay, and button 4, which lets it take
// a new ID while held (bus file key Button4=1), and the service requests of
// its service window: inputs, voltages, speaker volume, its signal processor
// (power-up, parameters, commands, memory pages, measurement poll), the I2C
// bus behind it and the display memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "sim/devices/HandsetDevice.h"

namespace vemo::sim {

class LorvinFarel : public IdRelayDevice {
 public:
  static constexpr uint16_t kType = 26;
  static constexpr size_t kEepromSize = 344;
  explicit LorvinFarel(int id);
  void OnFrame(SimBus& bus, const Bytes& frame) override;

  // Inputs answered to sub-code 2 (bytes 7, 8, 9) and the outputs set by 1.
  std::array<uint8_t, 3> inputs{};
  std::array<uint8_t, 2> outputs{};
  // Voltage per channel (sub-codes 3 and 13); sub-code 13 answers channels
  // listed in shortChannels without a value.
  std::map<uint8_t, float> voltages;
  std::vector<uint8_t> shortChannels;
  uint8_t speakerVolume = 0;
  std::vector<uint8_t> volumesSet;  // sub-code 14
  // The DSP: the mode byte message 41 switched it on with (0: off); how many
  // status requests (sub-code 17) it reports not powered after the power-up,
  // and byte 8 of its status answer.
  uint8_t dspMode = 0;
  int powerUpDelay = 1;
  uint8_t powerByte8 = 0;
  std::map<uint8_t, uint8_t> parameters;  // sub-code 16
  std::vector<uint8_t> dspCommands;       // sub-code 20
  // Memory buffers read in pages by sub-code 12 (buffer 33: the live
  // spectrum; 18, 19, 23, 29: the near, far, microphone and speaker spectra
  // in the DSP FLASH, words high byte first).
  std::map<uint8_t, Bytes> buffers;
  // Spectrum pages written by sub-code 10 by page-write code (14 the near
  // spectrum, 16 the others), moved into a FLASH buffer by a store (sub-code
  // 11: 15, 17, 24, 30); the factory commands (11 with 20 or 21) taken.
  std::map<uint8_t, Bytes> staged;
  std::vector<uint8_t> factoryStores;
  // Bytes 7..12 of the answer to sub-code 22 (measurement poll, live microphone).
  std::array<uint8_t, 6> poll22{};
  // I2C: writes (sub-code 7, whole), reads answer i2cData (or NAK).
  std::vector<Bytes> i2cWrites;
  Bytes i2cData;
  bool i2cNak = false;
  std::vector<Bytes> lcdWrites;  // sub-code 23: address low, high, data

 private:
  void OnService(SimBus& bus, const Bytes& frame);
  int statusAsked_ = 0;
};

// Makes the bus files' type 26 simulated Lorvin Farel phones, leaving every
// other type to the factory `bus` had before.
void AddLorvinFarelFactory(SimBus& bus);

}  // namespace vemo::sim
