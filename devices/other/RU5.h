// The two-relay switch RU5 (type 45): its parameter record, the 128-byte
// EEPROM image, the defaults, the checks of its form's fields, its settings
// file, its project-file keys and its ID-conflict hook (the extra IDs).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/common/GateCode.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kRU5Type = 45;
constexpr int32_t kRU5EepromSize = 128;
constexpr size_t kRU5ExtraIds = 4;
constexpr size_t kRU5TuneBytes = 32;
constexpr size_t kRU5HesloBytes = 8;

using RU5Tune = std::array<uint8_t, kRU5TuneBytes>;

struct TRU5DoplnkoveID {
  int32_t ID = 0;  // 0: unused
  int32_t Virtualni = 0;
  int32_t Rele = 0;
  bool operator==(const TRU5DoplnkoveID&) const = default;
};

struct TRU5 {
  int32_t CasRele = 0;  // 0.1 s
  int32_t Group = 0;
  int32_t PevneDvere = 0;
  int32_t DobaVyzvaneni = 0;
  int32_t IDMelodie = 0;
  int32_t Presmerovani = 0;
  int32_t PocetPresmerovani = 0;
  int32_t SoucasneVolani = 0;
  // Six digits (kNoDigit where none stands), then two zero bytes.
  std::array<uint8_t, kRU5HesloBytes> Heslo{};
  int32_t ReleTelefonu = 0;
  int32_t ReleOpen = 0;
  int32_t ReleOpenCall = 0;
  int32_t ReleHeslo = 0;
  int32_t Konfigurace = 0;  // bit 0: calls from all devices allowed
  RU5Tune MelodieStd{};
  RU5Tune MelodieID{};
  std::array<uint8_t, kAllowedIdPlaces> PovoleneID{};
  std::array<uint8_t, kAllowedIdPlaces> PovoleneIDCall{};
  std::array<TRU5DoplnkoveID, kRU5ExtraIds> DoplnkovaID{};
  bool operator==(const TRU5&) const = default;
};

// The tune a new switch rings with: (30, 2), (35, 2) eight times.
RU5Tune RU5DefaultTune();
// A new switch: a random code.
TRU5 RU5Defaults();

// Every byte but 0, 23 and 120-127, which the caller's image keeps.
void EncodeRU5Into(const TRU5& r, uint8_t* image);
// `image` holds at least kRU5EepromSize bytes; byte 0 is not decoded.
TRU5 DecodeRU5(const uint8_t* image);

// The form's fields as texts; the tunes are the form's own buffers.
struct RU5Fields {
  std::string ID, CasRele, Group, PevneDvere, DobaVyzvaneni, IDMelodie, Presmerovani,
      PocetPresmerovani, SoucasneVolani, Heslo, ReleTelefonu, ReleOpen, ReleOpenCall, ReleHeslo,
      PovolenaID, PovolenaIDCall;
  // Rows 1-4 of the grid: ID, virtual number, relay mask.
  std::array<std::array<std::string, 3>, kRU5ExtraIds> DID;
  bool PovolitVolaniVsem = false;
  RU5Tune MelodieStd{}, MelodieID{};
  bool operator==(const RU5Fields&) const = default;
};

enum class RU5Field {
  None,
  ID,
  CasRele,
  Group,
  PevneDvere,
  DobaVyzvaneni,
  IDMelodie,
  Presmerovani,
  PocetPresmerovani,
  SoucasneVolani,
  ReleTelefonu,
  ReleOpen,
  ReleOpenCall,
  ReleHeslo,
  PovolenaID,
  PovolenaIDCall,
  DID,
  Heslo
};

RU5Fields RU5ToFields(const TRU5& r, int32_t id);
// The checks, conflict checks and the code question of Změnit, in the
// form's order, for the entry at `index`; true with `out` and `newId` set
// when all passed. A refused grid row is named in `failedRow` (0-3).
bool ValidateRU5Fields(const RU5Fields& f, int32_t index, TRU5& out, int32_t& newId,
                       RU5Field* failed = nullptr, int* failedRow = nullptr);

// The ID-conflict hook: "ID" for the entry's own ID, "Doplňkové ID " and the
// row for one of its extra IDs (ID 0 is unused and never matches).
void RU5FindItemUsingID(std::string& text, int32_t id, int32_t index);

// The settings file "*.Spinac5QM": section "Spianc5QM" and the tunes in
// "Melodie". Loading leaves the ID and every field whose key is missing.
void SaveRU5Settings(IniFile& ini, const RU5Fields& f);
void LoadRU5Settings(const IniFile& ini, RU5Fields& f);

// Project keys after "ID". The extra IDs go into the entry's own section and
// into the section "Spianc5QM", where older files kept those of every
// switch; loading takes the entry's own, else the shared ones.
void SaveRU5Project(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadRU5Project(TZarizeni& entry, const IniFile& ini, const std::string& section);

}  // namespace vemo
