// The alarm I/O module RU6 (type 61): its parameter record, the 168-byte
// EEPROM image with the code table in FLASH, the defaults, the project-file
// keys and the ID-conflict hook. Its login and enciphered transfers are
// those of ModuleAccess.h.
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

constexpr int32_t kRU6Type = 61;
constexpr int32_t kRU6EepromSize = 168;
constexpr int32_t kRU6TextSize = 16;

// Every field is named by its project key. Times in tenths of a second where
// the form shows one decimal (CasRele1, CasRele2, CasZmeny).
struct TRU6 {
  int32_t Oznamovat = 0, CasZakmitu = 0, NegaceVstupu = 0, Sifrovani = 0, PristupZamku = 0,
          CasRele1 = 0, CasRele2 = 0, CasZmeny = 0, Config = 0, Casovac1 = 0, Casovac2 = 0,
          ReleCode = 0, ReleCodeOK = 0, ReleTelefon = 0, ReleCall = 0, PrideleniKodu = 0, Group = 0,
          PocetOpakovani = 0, DobaOpakovani = 0, ReleAlarm = 0, ReleAlarmDis = 0, PocetAlarmu = 0,
          IDRusiAlarm = 0, AktivaceAlarmu = 0, AlarmInputs = 0, EnterInputs = 0, Sirena = 0,
          ZapomenoutSirenu = 0, Z1Inputs1 = 0, Z1Inputs0 = 0, Z2Inputs1 = 0, Z2Inputs0 = 0,
          AkceByteID = 0, AkceByteValue = 0, Akce1Komu = 0, Akce2Komu = 0, ReleOpen = 0,
          HavarieDevice = 0, ParamCasovace1 = 0, ParamCasovace2 = 0, Akce1 = 0, Akce2 = 0,
          Akce1OFF = 0, Akce2OFF = 0, AkceHavarie1 = 0, AkceHavarie0 = 0, SkupinaHavarie = 0;
  std::array<uint8_t, 4> DIDIDs{};
  std::array<uint8_t, 4> DIDRele{};
  std::array<uint16_t, 4> DIDVirtualCall{};
  std::array<uint8_t, 8> PovolenaIDCall{};
  std::array<uint8_t, 6> Code{};
  std::array<uint8_t, 16> Zprava1{};
  std::array<uint8_t, 16> Zprava2{};
  std::string Heslo, Popis, TextAlarmu;
  TCodeTable CodeTable{};
  bool operator==(const TRU6&) const = default;
};

// A newly added module.
TRU6 RU6Defaults();

// The form's login state; the main window's read and configure-all write
// share it with the form.
ModuleAccess& RU6Access();

// The 168 EEPROM bytes (byte 0 the ID, reserved bytes 0; a text of 16 bytes
// has no terminator) and the 256-byte table.
TDevMemory EncodeRU6(const TRU6& r, int32_t id);
// An EEPROM part shorter than 168 bytes leaves the fields as they were, a
// FLASH part shorter than 256 the table. Sets RU6Access().LoginPassword to
// the decoded password; `popis` gets the description.
void DecodeRU6(TRU6& r, const TDevMemory& image, std::string& popis);

// The conflict hook: "ID" for the entry's own ID, "Doplňkové ID n" for its
// extra ID n (unset extra IDs, 0, match nothing), else empty.
void RU6FindItemUsingID(std::string& text, int32_t id, int32_t index);

void SaveRU6Project(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadRU6Project(TZarizeni& entry, const IniFile& ini, const std::string& section);

}  // namespace vemo
