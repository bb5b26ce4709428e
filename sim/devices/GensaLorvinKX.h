// A simulated Gensa Lorvin KX panel (type 65): a memory device whose FLASH
// starts with the 768-byte parameter image of a new panel (ID in byte 0,
// factory times, description "Gensa Lorvin KX", identity button map, no
// access entries); the rest of the FLASH is erased. FLASH blocks answer 14;
// the commit answers 7 under the ID in image byte 0, which the panel takes
// from then on. The configuration password is the one the image holds. A
// clock runs on the virtual clock: service sub-command 12 sets it, 13 reads it.
// The service window's requests: outputs, inputs, supply rails, SD card,
// light, keys, volumes, beep, backlight, I2C modules, the acoustics
// assistant, the measurements with their result buffers, the signal
// captures, and the audio codec's EEPROM and registers.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/devices/ClockPanel.h"
#include "sim/devices/DspMeter.h"

namespace vemo::sim {

class GensaLorvinKX : public ClockPanel {
 public:
  static constexpr uint16_t kType = 65;
  static constexpr size_t kImageSize = 768;
  static constexpr size_t kPasswordAt = 97, kPasswordBytes = 16;

  GensaLorvinKX(int id, uint16_t type = kType);

  // Sub 1 sets the seven output bytes; sub 2 reports them back with the
  // inputs: proximity and exit button (bits 5, 6 of byte 7), the I2C lines
  // (bits 0, 1, 4, 5 of byte 8), the DIP switch and the volumes.
  std::array<uint8_t, 7> outputs{0x0C, 0x0C, 0, 0, 0, 0, 0};
  uint8_t inputs = 0x20, i2cLines = 0x33, dip = 0x05;
  // Sub 6, in the order of the answer: supply, D, A, LineStab, LineOut,
  // AnalogInt, 5 V, CXAVCC, CX1V8.
  std::array<float, 9> supply{12.3f, 4.98f, 7.1f, 3.3f, 1.2f, 12.0f, 5.01f, 3.3f, 1.8f};
  uint8_t sdState = 4;                // sub 9
  float light = 120.5f;               // sub 42
  uint8_t keyKind = 0, keyValue = 0;  // sub 3
  // Speaker, microphone, line out, line in: sub 23 reports, 27 sets.
  std::array<uint8_t, 4> volumes{100, 128, 90, 110};
  // The last sub 27 carried the microphone sensitivity (its second byte).
  bool sensitivitySet = false;
  struct Beep {
    uint8_t frequency10, length10;
    bool operator==(const Beep&) const = default;
  };
  std::vector<Beep> beeps;  // sub 4
  uint8_t backlight = 0;    // sub 5
  // Sub 14: the chip held to the panel's reader, answered [14, type, length,
  // code]; type 0 and length 0 when none. A 5-byte presentedCard (the bus
  // file's PresentedCard) reads as an RFID 125 kHz chip (type 32).
  uint8_t chipType = 0;
  Bytes chip;
  int chipLengthByte = -1;  // >= 0: sent as the length instead (a faulty panel)
  int chipRequests = 0;
  bool TakesPresentedCard() const override { return false; }
  // Sub 26 answers one unused byte, then these (address, type) pairs.
  std::vector<std::pair<uint8_t, uint8_t>> modules{
      {0x46, 23}, {0x12, 0}, {0x48, 25}, {0x14, 24}, {0xA4, 0}};
  std::vector<uint8_t> assistant;  // sub 46, each value taken

  // The measurements: 32..35 (modes 4..7), 39 (8, answered with 12 and
  // byte 7 = 1) and 41 (9) start one that runs `measureMs` of virtual time;
  // the status (36) answers [progress 0..100, overload bit 0, mode], the
  // polls counted from 0 in `overloadAt` with the overload bit; 40 stops
  // (mode 0). A scripted status answer is taken first. Buffers 1..14 (sub 28)
  // hold the stored spectra, the results and the captures.
  int measureMs = 3000;
  std::vector<int> overloadAt;
  std::vector<int> tones;  // sub 38 [step high, low], answered 12 echoing its sub-index
  std::deque<Bytes> statusScript;
  uint8_t mode = 0;
  int statusPolls = 0, stops = 0;
  std::array<Bytes, 15> buffers;
  // Sub 47 records source 9..14 into the buffer of that number.
  std::vector<uint8_t> captures;

  // The codec EEPROM: sub 21 writes a 64-byte block, answering byte 7 = 1
  // after `codecWriteMs` (0 for an address in `refusedBlocks`); sub 22 reads
  // one, echoing address and count (the address plus 1 for one in
  // `wrongEcho`). `changeAt` >= 0: the first read after a write finds that
  // byte changed. Registers: sub 7 writes, sub 8 reads; $1005 = codec type 7.
  static constexpr size_t kCodecBytes = 16384;
  Bytes codecEeprom;
  int codecWriteMs = 10;
  std::set<uint32_t> refusedBlocks, wrongEcho;
  int changeAt = -1;
  int codecWrites = 0, codecReads = 0;
  std::map<uint16_t, uint8_t> codecRegisters{{0x1005, 7}};

  // The stored spectra: sub 29 [kind 1..4, offset high, low, 32 bytes]
  // writes a block into that kind's staging copy (answered 12; near blocks
  // with the offset's low byte as sub-index), sub 30 [kind] commits the copy
  // into buffer `kind` (answered 12); sub 31 (sub-index 100) takes the
  // stored spectra as the factory parameters.
  std::array<Bytes, 5> staged;
  std::vector<uint8_t> commits;
  int factoryStores = 0;
  // The far measurement's call: byte message 55 [remote ID] dials, sub 37
  // (sub-index 2) answers [calling, 0, connected ID, 0, 0, 0, busy] as the
  // DSP phone at that ID takes it (none: it rings for ever); an accepting
  // phone connects on the `connectAfterPolls`-th poll. Stop (40) hangs up.
  int connectAfterPolls = 3;
  uint8_t callRemote = 0;
  int callPolls = 0;
  // The self-test (GensaLorvinKXSelfTest.cpp). Sub 1 with line switches
  // (its byte 7) that `railsAt` holds makes sub 6 report those voltages;
  // the defaults pass every check. `intLineLow` clears the INT bit of sub 2's
  // byte 8. Sub 20 answers `i2cTest` (system faults, status, codec faults,
  // status), sub 43 `balancePins`. Sub 15 starts the balance signal, 17
  // reads its feedback (the lowest balance bit set picks `feedbackBits`,
  // none `feedbackBase`; 0 without a signal), 18 ends it. A mode-8
  // measurement with a microphone sensitivity set (sub 27's second byte) is
  // acoustic: it runs the time sub 39 names and buffer 5 holds `micNoise`
  // with, for a speaker volume v, a tone of v × `tonePerVolume` on the last
  // tone step and a harmonic of a thirtieth of it on twice the step. The
  // board at I2C address `boardAddress`: sub 44 (board, register, value)
  // answers `boardStates` for registers 10 and 11, sub 45 (board, item)
  // status 0 and `boardVideo` (item 2) or `boardAudio` (item 18); another
  // address answers state 0 and status 1.
  static std::map<uint8_t, std::array<float, 9>> SelfTestRails();
  std::map<uint8_t, std::array<float, 9>> railsAt = SelfTestRails();
  bool intLineLow = false;
  std::array<uint8_t, 4> i2cTest{};
  std::array<uint8_t, 3> balancePins{};
  uint16_t feedbackBase = 1000;
  std::array<uint16_t, 5> feedbackBits{1100, 1210, 1331, 1464, 1610};
  bool balancing = false;
  int micNoise = 40, tonePerVolume = 20;
  uint8_t boardAddress = 20;
  std::array<uint8_t, 2> boardStates{3, 2};
  std::array<uint8_t, 2> boardVideo{153, 153};
  std::array<uint8_t, 18> boardAudio{2,   135, 119, 96,  139, 156, 166, 59, 43,
                                     204, 128, 112, 128, 240, 71,  13,  90, 90};

  std::string ConfigPassword() const override;

  std::vector<std::pair<uint32_t, uint32_t>> PasswordFields() const override {
    return {{uint32_t(kPasswordAt), uint32_t(kPasswordBytes)}};
  }
  void SetPassword(const std::string& p) override;
  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  void OnService(SimBus& bus, const Bytes& frame);
  void StartMeasurement(SimBus& bus, uint8_t m);
  bool OnCodec(SimBus& bus, const Bytes& frame);
  bool OnSpectrum(SimBus& bus, const Bytes& frame);
  void OnFarCall(const Bytes& frame);
  bool OnSelfTest(SimBus& bus, const Bytes& frame);
  void AcousticSpectrum();
  int runMs_ = 1;  // the running measurement's length
  int64_t startUs_ = 0;
  int first_ = 1, last_ = 1;  // the ambient measurement's steps
  bool written_ = false;
};

// Makes the bus files' type-65 devices simulated KX panels, leaving every
// other type to the factory `bus` had before.
void AddGensaLorvinKXFactory(SimBus& bus);

}  // namespace vemo::sim
