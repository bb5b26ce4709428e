// A simulated generic device, set up the way its description file describes
// it: memory sizes, the answer codes of its writes, FLASH reached with the
// 16-bit (15/14) or the 32-bit-address commands (27/26), the ID in EEPROM
// byte 0 or in a FLASH byte taken at the commit, and the reader login whose
// level 2 makes it keep its memory enciphered in blocks.
#pragma once

#include "sim/devices/ReaderDevice.h"

namespace vemo::sim {

class DescribedDevice : public ReaderDevice {
 public:
  DescribedDevice(int id, uint16_t type, size_t eepromSize, size_t flashSize);

  // FLASH through commands 27 and 26; the other pair is not answered.
  bool addressing32 = false;
  // The FLASH byte that holds the ID (-1: EEPROM byte 0). A commit takes a
  // new ID from it and is answered under that ID.
  int idInFlashAt = -1;
  // Blocks of the enciphered transfers at level 2, each enciphered on its
  // own with the login's challenge and 3 × block rounds.
  size_t eepromBlock = 8;
  size_t flashBlock = 16;

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  void Read(SimBus& bus, const Bytes& f, const Bytes& mem, size_t addressBytes, size_t block);
  // The commit: a device with its ID in FLASH answers under the new one.
  void TakeFlashId();
  void CipherBlocks(uint8_t* data, size_t n, size_t block, bool encipher) const;
};

}  // namespace vemo::sim
