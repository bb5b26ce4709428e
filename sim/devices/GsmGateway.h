// A simulated second-generation GSM gateway (type 15): an EEPROM of 536
// bytes, or 498 with firmware dated up to 13.8.2019, a FLASH number-list
// area of 4096 bytes erased to 0xFF, and the extended memory of the call
// overview (0..2047) and the event log (from 2048), erased to 0xFF.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class GsmGateway : public MemoryDevice {
 public:
  static constexpr uint16_t kType = 15;
  static constexpr size_t kEepromSize = 536;
  static constexpr size_t kOldEepromSize = 498;
  static constexpr size_t kListAreaSize = 4096;
  static constexpr size_t kExtendedSize = 0x10800;
  // The erase of the extended memory answers its progress (command 29 with
  // the remainder 255..0) every eraseStepMs, falling by eraseStep.
  bool eraseAnswers = true;
  int eraseStepMs = 250;
  int eraseStep = 15;

  explicit GsmGateway(int id);

  // The EEPROM size the firmware date gives.
  size_t EepromSizeForDate() const;

  void OnFrame(SimBus& bus, const Bytes& frame) override;

  // --- what the service window shows and drives (CONTRACT.md). Texts are
  // single-byte as the modem gives them.
  std::vector<std::string> infoTexts{"Vemo GSM brana", "SIM800C R14.18"};  // item 3
  std::string imei = "861234567890123";                                    // item 4
  std::string operatorText = "0,0,\"T-Mobile CZ\"";                        // item 5
  std::string registration = "0,1";                                        // item 6
  std::string signal = "21,0";                                             // item 7
  uint8_t inputs = 0x21;    // bits 0, 1 inputs, 4-5 DIP, 6 alarm; 2-3 follow the relays
  uint8_t selfTest = 0x02;  // bit 0 I2C fault, bit 1 EEPROM good
  uint8_t gsmState = 0x59;  // on, SIM, PIN, power
  uint8_t outputs = 0, relays = 0;
  // Service requests are taken only in configuration mode.
  bool serviceNeedsConfigMode = true;
  int statusRequests = 0;
  std::vector<std::pair<uint8_t, uint8_t>> beeps;         // pitch, length
  std::vector<std::pair<uint8_t, uint8_t>> byteMessages;  // code, value
  std::vector<std::string> modemLines;                    // data 0x80, whole
  std::vector<std::string> smsTexts;                      // data 0x86, whole
  std::vector<Bytes> alarms;                              // the alarm frames
  // Started by byte message 132 with 255: modem lines go to the PC.
  bool terminalStarted = false;
  // A line from the modem: a type-4 frame with byte 6 = 0x84, sent only
  // while the terminal is started.
  void ModemSay(SimBus& bus, const std::string& line, int64_t delayUs);

 private:
  bool OnServiceFrame(SimBus& bus, const Bytes& frame);
  // Bus files set the date after the device is made: the EEPROM takes its
  // size from the date when the first frame comes.
  void FitEeprom();
};

// A simulated first-generation GSM gateway (type 8): an EEPROM of 120
// bytes and a FLASH number-list area of 2048 bytes whose 8-byte records end
// at one with byte 0 = 0; new, the area is all zero (an empty list).
class GsmGateway1 : public MemoryDevice {
 public:
  static constexpr uint16_t kType = 8;
  static constexpr size_t kEepromSize = 120;
  static constexpr size_t kListAreaSize = 2048;

  explicit GsmGateway1(int id);
};

// Makes the bus files' type-15 and type-8 devices simulated gateways,
// leaving every other type to the factory `bus` had before.
void AddGsmGatewayFactory(SimBus& bus);

}  // namespace vemo::sim
