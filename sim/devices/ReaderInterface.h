// A simulated reader interface (type 55): the reader login with the password
// its EEPROM holds, a plain EEPROM of 96 bytes and the code table in a FLASH
// of 256, both written answered 7, the self-tests of its service window and
// the relay message.
#pragma once

#include <cstdint>

#include "sim/devices/ReaderDevice.h"

namespace vemo::sim {

class ReaderInterface : public ReaderDevice {
 public:
  static constexpr uint16_t kType = 55;
  static constexpr size_t kEepromSize = 96, kFlashSize = 256, kPasswordAt = 64;

  explicit ReaderInterface(int id);

  // The password its EEPROM holds: bytes 64-79 up to the first 0; an erased
  // byte 64 (0xFF) is the empty password. Without one any login is granted.
  std::string StoredPassword() const;

  // The access-recovery jumper: command 46 is obeyed only while it is set.
  bool jumper = false;

  // Self-test answers. The hardware test (sub-code 3) answers byte 7 the
  // first pin, byte 8 the result code, byte 9 the second pin; the serial
  // tests (4 at 5 V, 5 at RS232 levels) byte 7 the result, 0 for passed.
  uint8_t hwResult = 0, hwPin1 = 0, hwPin2 = 0;
  uint8_t serial5VResult = 0, serialRS232Result = 0;
  // Sub-codes 3-6 that go unanswered.
  bool silentService = false;
  // What happened, for tests.
  int piezoTests = 0;
  int relayPulses = 0;
  std::vector<Bytes> serviceRequests;

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  void LoadTable();
  bool tableLoaded_ = false;
};

// Makes the bus file's devices of type 55 reader interfaces.
void AddReaderInterfaceFactory(SimBus& bus);

}  // namespace vemo::sim
