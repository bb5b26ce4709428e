// The I2C EEPROM programmer: a 24Cxx memory on the configurator's I2C port
// read, written, verified and kept in binary or Intel HEX files. The memory
// sub-commands of the port command 11 travel through the link; the contents
// live in the window's hex editor, reached through EepromEditor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "buslink/Ports.h"
#include "tools/EepromHex.h"

namespace vemo {

// The memory types, 256 << index bytes each.
constexpr std::array<const char*, 9> kEepromTypes = {"24C02", "24C04",  "24C08",  "24C16", "24C32",
                                                     "24C64", "24C128", "24C256", "24C512"};
constexpr int kDefaultEepromType = 2;  // "24C08"
// Up to this size the word address is one byte, its bits 8 to 10 in the
// device address.
constexpr int32_t kShortAddressLimit = 2048;
constexpr int32_t kEepromBlock = 64;
constexpr int kEepromReplyMs = 50;
constexpr int kEepromPageWriteMs = 30;
inline int32_t EepromSize(int typeIndex) {
  return 256 << typeIndex;
}
// The largest memory (64 KiB) as Intel HEX takes under 200 kB.
constexpr size_t kEepromFileLimit = 1024 * 1024;

constexpr const char* kBadEepromAddressText = "Chybně zadaná adresa (typicky má být A0";
constexpr const char* kEepromSilentText = "USB konfigurátor neodpovídá, zkuste to znovu";
constexpr const char* kEepromReadTimeText = "Chyba při čtení dat (čas)";
constexpr const char* kEepromReadCountText = "Chyba při čtení dat (počet)";
constexpr const char* kEepromVerifyReadText = "Chyba při čtení dat";
constexpr const char* kEepromPageWriteText = "Chyba při zápisu dat";
// Stop between pages: the pages before it are in the memory, the rest not.
constexpr const char* kEepromWriteStoppedText = "Zápis byl přerušen, EEPROM není celá zapsaná";
constexpr const char* kEepromTooLongText = "Velikost překračuje velikost paměti";
constexpr const char* kEepromVerifyText = "Chyba při ověření dat - pozice ";
constexpr const char* kEepromReadTitle = "Čtu EEPROM";
constexpr const char* kEepromWriteTitle = "Zapisuji do EEPROM";

// The device address field: a hexadecimal number 0..255.
bool ParseEepromAddress(const std::string& text, uint8_t& address);

// The window's hex editor.
class EepromEditor {
 public:
  virtual ~EepromEditor() = default;
  virtual std::string Contents() const = 0;
  virtual void SetContents(const std::string& bytes) = 0;
  // Puts the cursor on byte `index` and gives the editor the focus.
  virtual void ShowByte(int32_t index) = 0;
};

class EEPROMModel {
 public:
  explicit EEPROMModel(EepromEditor& editor);

  int TypeIndex = kDefaultEepromType;
  std::string AddressText = "A0";
  bool AddressValid() const;

  void ReadBtnClick();
  void WriteBtnClick();
  void VerifyBtnClick();
  void OpenButtonClick();
  void SaveButtonClick();

  FileDialogRequest OpenDialog1, SaveDialog1;

 private:
  // The common start: the configurator open and connected, the address and
  // the size; false after its box.
  bool Begin(uint8_t& address, int32_t& size);
  // The progress window and the ping; false after hiding it and the box.
  bool StartTransfer(const std::string* title, int32_t max);
  void Verify(uint8_t address, int32_t size);
  // After each block: false when Stop hid the progress window.
  bool Continue(int32_t pos);

  EepromEditor& editor_;
  std::string title_ = kEepromReadTitle;
  int32_t max_ = 0;
};

}  // namespace vemo
