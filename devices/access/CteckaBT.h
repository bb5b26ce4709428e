// The Bluetooth reader (type 58): the record, the 136-byte EEPROM image, the
// FLASH image (code table, then the list of authorised devices in 16-byte
// records up to a 0xFF end record), the defaults and the project-file keys.
// Login and enciphered transfers are those of devices/common/ModuleAccess.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "devices/common/ModuleAccess.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kCteckaBTType = 58;
constexpr int32_t kCteckaBTEepromSize = 136;
constexpr int32_t kCteckaBTListAt = 256;
constexpr int32_t kCteckaBTRecord = 16;
constexpr int32_t kCteckaBTMaxDevices = 256;
constexpr int32_t kCteckaBTListMax = kCteckaBTRecord * kCteckaBTMaxDevices;
constexpr int32_t kCteckaBTProjectMax = 1000;
// The card type code of a Bluetooth credential.
constexpr uint8_t kCteckaBTCardType = 33;
// "Vstup" 255 ends the device's list.
constexpr uint8_t kCteckaBTListEnd = 255;

// Konfigurace1 bits.
enum : uint8_t {
  btPotvrzeni = 1, btZmenaRele = 2, btKonfiguraceBT = 4, btChybyBT = 8, btChybyVemo = 16,
  btPreposilatVemo = 32
};

struct TKartaCteckyBT {
  uint8_t EnterDevice = 0, IDDevices = 0, OpenDevices = 0, Typ = kCteckaBTCardType, Config = 0;
  // 12 hexadecimal digits.
  std::string ID;
  bool operator==(const TKartaCteckyBT&) const = default;
};

// Field names are the project keys. Times in tenths of a second but CasBT
// (seconds).
struct TCteckaBT {
  int32_t TargetID = 0, AutoOpen = 0, ZpravaZJednotky = 0, CasRele = 0, PristupZamku = 0,
          Nahrada = 0, Sifrovani = 0, SifrovaneOtevreni = 0, DefaultLED = 0, Preposilat = 0,
          SifrovaniSeznamu = 0, OpenCommand = 0, OpenParam = 0, ZmenaDelky = 0, CasBT = 0;
  uint8_t Konfigurace1 = 0, Konfigurace2 = 0;
  std::array<uint8_t, 16> ZpravaOtevreni{}, ZpravaZavreni{}, DefinovanaZprava{};
  std::string Heslo, Popis, PIN;
  std::array<uint8_t, 8> IDDevice{}, OpenDevice{};
  std::array<std::string, 8> IDDeviceName{}, OpenDeviceName{};
  int32_t BTAuthentication = 0, BTFeatures = 0, BTServices = 0, BTPower = 0;
  TCodeTable CodeTable{};
  std::vector<TKartaCteckyBT> Karty;
  bool operator==(const TCteckaBT&) const = default;
};

// A new entry: the default device password and access code, the built-in table.
TCteckaBT CteckaBTDefaults();
// A project entry before its keys are read.
TCteckaBT CteckaBTFileDefaults();

// The reader's login state, shared by its form and the main window.
ModuleAccess& CteckaBTAccess();
// EEPROM of 136 bytes, the table, then the list read up to its end record.
extern const ModuleMemoryKind kCteckaBTMemory;

// The FLASH length of a list of n devices: the table, the records and 0xFF
// up to the next 32 bytes after the end record; 4352 with 256 devices.
int32_t CteckaBTFlashSize(int32_t devices);
// The image with byte 0 = 0; lists longer than 256 devices are cut.
TDevMemory EncodeCteckaBT(const TCteckaBT& r);
// Never fails: a short EEPROM keeps the fields, a short FLASH the table.
void DecodeCteckaBT(TCteckaBT& r, const TDevMemory& image, std::string& popis);

void SaveCteckaBTProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadCteckaBTProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

// The reader's memory: three steps with their titles; writing two phases
// with the re-login at newId and the FLASH committed at its last byte unless
// the length's low byte is 0xE0.
bool ReadCteckaBTMemory(int32_t id, bool fromForm, const WindowEnabler& window, TDevMemory& image);
bool WriteCteckaBTMemory(int32_t id, int32_t newId, bool fromForm, const WindowEnabler& window,
                         const TCteckaBT& record);

// The registry entry of type 58: new entries, the main window's read (login,
// memory, the table into the entry and CodeTable), configure-all and the
// project keys.
void RegisterCteckaBTFamily();

}  // namespace vemo
