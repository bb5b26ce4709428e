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
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "sim/devices/DspMeter.h"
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
  // Bytes 7..12 of the answer to sub-code 22 (measurement poll, live
  // microphone) while neither the live microphone nor the calibration runs.
  std::array<uint8_t, 6> poll22{};
  // The live microphone (DSP command 25 starts it, 7 stops every
  // measurement): each poll [0x80, 6] answers the next bin from 1 to 255
  // with its level, [n, level high, low, bin, gauge, n]; answers queued in
  // micAnswers go first (bytes 7..12 as given).
  bool micLive = false;
  std::deque<std::array<uint8_t, 6>> micAnswers;
  // The sensitivity calibration (DSP command 37): each poll [0, 3] answers
  // the next progress byte in byte 9 (the last one stays), byte 7 bit 3 while
  // overloadAt lists that poll (counted from 0); [128, 1] answers the
  // sensitivity found in byte 7.
  bool calibrating = false;
  std::vector<uint8_t> calibrationProgress{0, 1, 2, 3, 4, 5, 6, 7, 255};
  std::vector<int> overloadAt;
  uint8_t calibrationResult = 181;
  int calibrationPolls = 0;
  // I2C: writes (sub-code 7, whole), reads answer i2cData (or NAK).
  std::vector<Bytes> i2cWrites;
  Bytes i2cData;
  bool i2cNak = false;
  std::vector<Bytes> lcdWrites;  // sub-code 23: address low, high, data
  // The measurements: activation (sub-code 26), DSP commands 31 near
  // spectrum, 27 microphone or speaker response, 28 crosstalk, each leaving
  // its result in buffer 26 (the far spectrum in buffer 33) and followed by
  // the poll [0, 3]; the byte message (0, 0) or command 7 ends them. The far
  // spectrum calls the phone sub-code 27 names (0 hangs up), sub-code 28 asks
  // how the call stands; `farCall` is how this phone takes such a call.
  DspMeter meter;
  DspCall call;
  FarCall farCall = FarCall::Accept;
  int activations = 0;

  // The production self-test. With followOutputs the readings of sub 3
  // follow the outputs of sub 1 (byte A): the DSP rail (channel 10) with bit
  // 0, the amplifier (19) with bit 2, LineStab (9) and AnalogInt (7) with
  // the line (bit 3), AnalogInt at analogIntOutput with the line output
  // (bit 4), which also draws the configurator's line A from lineRestVolts
  // down to lineOutputVolts; switched off they read 0.1 V. A reset switches
  // every output off.
  bool followOutputs = false;
  float analogIntOutput = 10.2f;
  double lineRestVolts = 14.5, lineOutputVolts = 10.5;
  // Sub 19 answers the I2C status byte, sub 18 the DSP firmware's year,
  // month and day, sub 21 the acoustic loop's four numbers (at rest, with
  // the tone), sub 5 (answered with command 5) sets the backlight, sub 7
  // [138] is answered while the video chip is there.
  uint8_t i2cStatus = 0;
  std::array<uint8_t, 3> dspVersion{23, 6, 15};
  std::array<int16_t, 4> acoustics{2, -1, 900, -700};
  uint8_t backlight = 255;
  bool videoChip = true;
  // Byte 9 of the next key polls (sub 2), before inputs[2] answers again.
  std::deque<uint8_t> keyScript;
  // A text message restarts the phone: it hears nothing for restartMs.
  bool restartOnText = false;
  int restartMs = 1500;
  // What a healthy phone on the demo bus reads in the self-test.
  void SelfTestDefaults();

  // Answers the far-spectrum query for a call to `remote` (found on `bus`).
  static FarCall CallManner(SimBus& bus, int remote);

 private:
  void OnService(SimBus& bus, const Bytes& frame);
  Bytes Poll22(SimBus& bus, uint8_t a, uint8_t b);
  void StartMeasurement(SimBus& bus, uint8_t command);
  float Reading(uint8_t channel);
  void FollowLine(SimBus& bus);
  int statusAsked_ = 0;
  bool metered_ = false;
  uint8_t micBin_ = 0, micCount_ = 0;
};

// The microphone tester the calibration plays its tone with (always ID 253;
// a bus file gives it type 0): a bench instrument that takes data messages
// and keeps them, and answers nothing else, so no scan lists it.
class MicrophoneTester : public SimDevice {
 public:
  static constexpr int kId = 253;
  MicrophoneTester() : SimDevice(kId, 0) { instrument = true; }
  void OnFrame(SimBus& bus, const Bytes& frame) override;
  // The data bytes of every data message received.
  std::vector<Bytes> messages;
};

// Makes the bus files' type 26 simulated Lorvin Farel phones and the
// microphone tester (ID 253, type 0), leaving every other device to the
// factory `bus` had before.
void AddLorvinFarelFactory(SimBus& bus);

}  // namespace vemo::sim
