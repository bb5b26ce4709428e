// A simulated alarm I/O module (type 61) and the 125 kHz readers (types 60
// and 68): the reader login, the configuration in EEPROM and the code table
// in FLASH. The password is the one its EEPROM holds; at level 2 EEPROM and
// FLASH blocks of 32 bytes travel enciphered with the login's challenge.
#pragma once

#include "sim/devices/ReaderDevice.h"

namespace vemo::sim {

class ModuleDevice : public ReaderDevice {
 public:
  static constexpr uint16_t kType = 61;
  static constexpr size_t kConfigSize = 168;
  static constexpr size_t kPasswordAt = 120;
  static constexpr size_t kEncryptionAt = 8;
  // The readers keep their password at 80.
  static constexpr size_t kReaderPasswordAt = 80;
  // The password command 46 restores.
  static constexpr char kFactoryPassword[] = "trombix";

  ModuleDevice(int id, uint16_t type = kType);

  // Where the password starts in EEPROM (in FLASH with passwordInFlash) and
  // the EEPROM byte of the encryption mode.
  size_t passwordAt = kPasswordAt;
  std::vector<std::pair<uint32_t, uint32_t>> PasswordFields() const override {
    return {{uint32_t(passwordAt), 16}};
  }
  size_t encryptionAt = kEncryptionAt;
  // The MIFARE readers keep their whole configuration in FLASH: the
  // password there, and the ID at idInFlashAt, taken over by a commit.
  bool passwordInFlash = false;
  int idInFlashAt = -1;
  // The level the stored password grants; 0: by the encryption mode.
  uint8_t grantedLevel = 0;

  // The access-recovery jumper: command 46 (built-in table, factory password,
  // encryption off) is obeyed only while it is set.
  bool jumper = false;
  // Logins after the next EEPROM write at address 0 are refused (a test of a
  // failed re-login).
  bool refuseAfterBlock0 = false;
  // The tank-level monitor's way: no commit, the table works as soon as its
  // last block is written.
  bool tableWithoutCommit = false;
  // The Bluetooth reader: a FLASH write ending where the low byte of the
  // address is 0xE0 is not committed, so its end puts the table to work.
  bool tableAtE0 = false;

  // The password its EEPROM holds: bytes up to the first 0, at most 16; an
  // erased first byte (0xFF) is no password.
  std::string StoredPassword() const;
  // The level a login with the stored password gets: grantedLevel when set,
  // else 2 when the EEPROM's encryption mode is not 0, else 1.
  uint8_t StoredLevel() const;

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  // The table the device works with: FLASH bytes 0-255, loaded at the first
  // login and again by every commit (a test may spoil FLASH in between).
  void LoadTable();
  bool tableLoaded_ = false;
  bool refusing_ = false;
};

// A MIFARE/DESFire reader of type 57 or 69 at level 1, its FLASH erased but
// the built-in table and the ID, with the card engine of CardReader.h.
std::unique_ptr<ModuleDevice> MakeMifareReader(int id, uint16_t type);

// A Bluetooth reader (type 58) at level 1: the password at EEPROM 56, an
// empty device list.
std::unique_ptr<ModuleDevice> MakeBTReader(int id);

// Makes the bus file's devices of type 61 modules.
void AddModuleFactory(SimBus& bus);
// Makes the bus file's devices of types 60 and 68 readers (the password at
// EEPROM 80) and of types 57 and 69 (a 480-byte FLASH image: the table, the
// ID at 256, the password at 392 / 393) and of type 58 Bluetooth readers;
// level 1 unless the bus file says otherwise.
void AddRfidReaderFactory(SimBus& bus);

}  // namespace vemo::sim
