// The gate controller (type 19): its parameter record, the 24-byte EEPROM
// image, the defaults, the checks of its form's fields, its settings file and
// its project-file keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/common/GateCode.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kBranaType = 19;
constexpr int32_t kBranaEepromSize = 24;
// The LED patterns the three combos offer, item index = stored value.
constexpr int32_t kBranaLEDPatterns = 11;

struct TBrana {
  int32_t CasZakmitu = 0;
  int32_t CasRele = 0;  // 0.1 s
  int32_t CasLED = 0;
  int32_t LEDOtevreno = 0;
  int32_t LEDZavreno = 0;
  int32_t LEDZmena = 0;
  int32_t Group = 0;
  int32_t PevneDvere = 0;
  int32_t Oznameni = 0;
  std::array<uint8_t, kGateCodeDigits> Heslo{};
  std::array<uint8_t, kAllowedIdPlaces> PovoleneID{};
  bool operator==(const TBrana&) const = default;
};

// A new gate: the code is six random digits.
TBrana BranaDefaults();

using BranaImage = std::array<uint8_t, kBranaEepromSize>;
BranaImage EncodeBrana(const TBrana& r, int32_t id);
// For the main window's image slots: every byte but 0.
void EncodeBranaInto(const TBrana& r, uint8_t* image);
// `image` holds at least kBranaEepromSize bytes; byte 0 is not decoded.
TBrana DecodeBrana(const uint8_t* image);

// The combos' items, in order.
extern const std::array<const char*, kBranaLEDPatterns> kBranaLEDItems;

// The form's fields as texts, the combos as item indexes (-1: none).
struct BranaFields {
  std::string ID, CasZakmitu, CasRele, CasLED, Group, PevneDvere, Oznameni, PovolenaID, Heslo;
  int LEDOtevreno = -1, LEDZavreno = -1, LEDZmena = -1;
  bool operator==(const BranaFields&) const = default;
};

enum class BranaField {
  None,
  ID,
  CasZakmitu,
  CasRele,
  CasLED,
  LEDOtevreno,
  LEDZavreno,
  LEDZmena,
  Group,
  PevneDvere,
  Oznameni,
  PovolenaID,
  Heslo
};

BranaFields BranaToFields(const TBrana& r, int32_t id);
// The checks and the code question of Změnit, in the form's order, for the
// entry at `index`; true with `out` and `newId` set when all passed.
bool ValidateBranaFields(const BranaFields& f, int32_t index, TBrana& out, int32_t& newId,
                         BranaField* failed = nullptr);

// The settings file "*.brana", section "Brana". Loading never takes the ID
// and leaves a field whose key is missing as it is.
void SaveBranaSettings(IniFile& ini, const BranaFields& f);
void LoadBranaSettings(const IniFile& ini, BranaFields& f);

// Project keys after "ID".
void SaveBranaProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadBranaProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

}  // namespace vemo
