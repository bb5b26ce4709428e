// The bus power supply (type 31): its parameter record, the 17-byte EEPROM
// image, the defaults, the checks of its form's fields, its settings file and
// its project-file keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kZdrojType = 31;
constexpr int32_t kZdrojEepromSize = 17;

// Values in the device's units: currents in 0.1 A (NabijeciProud 0.01 A),
// voltages in 0.1 V, CasZkratu and PovolenePretizeni in ms, CasovacVypnuti
// in s. CasZapinani, the length of the switch-on test cycle, is in ms as
// well: the device needs CasZkratu to be at least nine such cycles.
struct TZdroj {
  int32_t Info = 0;
  int32_t MaxProud = 0;
  int32_t ZapinaciProud = 0;
  int32_t CasZkratu = 0;
  int32_t CasZapinani = 0;
  int32_t PovolenePretizeni = 0;
  int32_t MinAku = 0;
  int32_t PocatekNabijeni = 0;
  int32_t KonecNabijeni = 0;
  int32_t Obnoveni = 0;
  int32_t NabijeciProud = 0;
  int32_t GlobalInfo = 0;
  int32_t CasovacVypnuti = 0;
  int32_t HlaseniAku = 0;
  int32_t ReakceNaZkrat = 0;
  bool operator==(const TZdroj&) const = default;
};

// A newly added power supply.
TZdroj ZdrojDefaults();

using ZdrojImage = std::array<uint8_t, kZdrojEepromSize>;
// Byte 0 is the device's ID; every field goes in as its low byte.
ZdrojImage EncodeZdroj(const TZdroj& r, int32_t id);
// `image` holds at least kZdrojEepromSize bytes; byte 0 is not decoded.
TZdroj DecodeZdroj(const uint8_t* image);

// The form's fields as texts, the check box and the combo's item index.
struct ZdrojFields {
  std::string ID, Info, MaxProud, ZapinaciProud, CasZkratu, CasZapinani, PovolenePretizeni, MinAku,
      PocatekNabijeni, KonecNabijeni, Obnoveni, NabijeciProud, CasovacVypnuti, HlaseniAku;
  bool GlobalInfo = false;
  int ReakceNaZkrat = 3;  // item index, -1 when none is selected
  bool operator==(const ZdrojFields&) const = default;
};

// Which field a failed check stopped at, for the form to bring into view.
enum class ZdrojField {
  None,
  ID,
  Info,
  MaxProud,
  ZapinaciProud,
  CasZkratu,
  CasZapinani,
  PovolenePretizeni,
  MinAku,
  PocatekNabijeni,
  KonecNabijeni,
  Obnoveni,
  NabijeciProud,
  CasovacVypnuti,
  HlaseniAku
};

// The fields showing `r`, the ID field `id`.
ZdrojFields ZdrojToFields(const TZdroj& r, int32_t id);

// The checks and questions of Změnit, in the form's order, for the entry at
// `index`. True with `out` and `newId` set when every field passed; false
// after the field's message (or a No) with `failed` naming the field.
bool ValidateZdrojFields(const ZdrojFields& f, int32_t index, TZdroj& out, int32_t& newId,
                         ZdrojField* failed = nullptr);

// The settings file "*.zdroj": section "Zdroj", one key per field but the
// ID. Loading leaves the ID and fills missing keys with their defaults.
void SaveZdrojSettings(IniFile& ini, const ZdrojFields& f);
void LoadZdrojSettings(const IniFile& ini, ZdrojFields& f);

// Project keys after "ID"; GlobalInfo is not stored and loads as 0.
void SaveZdrojProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadZdrojProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

}  // namespace vemo
