// The 125 kHz RFID readers (type 60 and its newer twin, type 68): one
// parameter record for both, the EEPROM image (115 / 116 bytes) with the code
// table in FLASH, the defaults and the project-file keys. Their login and
// enciphered transfers are those of devices/common/ModuleAccess.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "devices/common/ModuleAccess.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kCteckaRFIDType = 60;
constexpr int32_t kCteckaRFIDKXType = 68;
constexpr int32_t kCteckaTextSize = 16;

// Field names are the project keys. Times in tenths of a second, the period
// in units of 10 ms. ZmenaLED has 3 values on type 60, 4 on type 68.
struct TCteckaRFID {
  int32_t Oznamovat = 0, ZpravaZJednotky = 0, CasRele = 0, AutoOpen = 0, Config = 0,
          DefaultLED = 0, Sifrovani = 0, PristupZamku = 0, ZmenaDelky = 0, Nahrada = 0,
          sndAutoOpen = 0, sndOpen = 0, sndDenied = 0, PeriodaCtecky = 0, ZapomenutiKarty = 0,
          SifrovaneOtev = 0, OpenByteID = 0, OpenByteValue = 0, JasLED = 0, HavarieDevice = 0;
  std::array<uint8_t, 8> Usporadani{};
  std::array<uint8_t, 16> ZpravaOtevreni{};
  std::array<uint8_t, 16> ZpravaZavreni{};
  std::array<uint8_t, 8> OteviraniZarizeni{};
  std::array<uint8_t, 8> OteviraniPrikazy{};
  std::array<uint8_t, 4> ZmenaLED{};
  std::string Heslo, Popis;
  TCodeTable CodeTable{};
  bool operator==(const TCteckaRFID&) const = default;
};
// The newer reader keeps the same fields in the same order.
using TCteckaRFIDKX = TCteckaRFID;

const ModuleMemoryKind& CteckaMemory(int32_t type);
// 3 on type 60, 4 on type 68.
int32_t CteckaZmenaLEDCount(int32_t type);

// A newly added reader; the password is the program's default device password.
TCteckaRFID CteckaRFIDDefaults(int32_t type);

// Each form's login state; the main window's read and configure-all write
// share it with the form of that type.
ModuleAccess& CteckaAccess(int32_t type);

// The EEPROM of the type's plain size (byte 0 the ID, texts cut at 16 bytes)
// and the 256-byte table.
TDevMemory EncodeCteckaRFID(int32_t type, const TCteckaRFID& r, int32_t id);
// An EEPROM part shorter than the plain size leaves the fields as they were;
// bytes past it are ignored. A FLASH part of 256 bytes or more replaces the
// table. Sets the type's LoginPassword to the decoded password; `popis` is
// cleared, then gets the description.
void DecodeCteckaRFID(int32_t type, TCteckaRFID& r, const TDevMemory& image, std::string& popis);

void SaveCteckaRFIDProject(int32_t type, const TZarizeni& entry, IniFile& ini,
                           const std::string& section);
void LoadCteckaRFIDProject(int32_t type, TZarizeni& entry, const IniFile& ini,
                           const std::string& section);

}  // namespace vemo
