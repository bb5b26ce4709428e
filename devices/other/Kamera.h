// The camera switch (type 33): its parameter record, the 48-byte EEPROM image
// with its description and configuration password, the defaults, the checks
// of its form's fields and its project-file keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kKameraType = 33;
constexpr int32_t kKameraEepromSize = 48;
constexpr size_t kKameraButtons = 8;
constexpr size_t kKameraTextBytes = 16;
constexpr size_t kKameraPopisAt = 16, kKameraHesloAt = 32;

// Priznaky bits.
constexpr int32_t kKameraNapajeni = 1;  // camera permanently powered
constexpr int32_t kKameraZapnuti = 2;   // camera permanently on
constexpr int32_t kKameraSystem = 4;    // driven by the central unit

struct TKamera {
  int32_t CasKamery = 0;
  int32_t DalsiKamera = 0;
  int32_t DalsiParametr = 0;
  int32_t Priznaky = 0;
  int32_t Group = 0;
  std::array<uint8_t, kKameraButtons> Prepnuti{};
  std::string Popis;
  std::string HesloCfg;
  bool operator==(const TKamera&) const = default;
};

TKamera KameraDefaults();

using KameraImage = std::array<uint8_t, kKameraEepromSize>;
// Byte 0 is the device's ID; the unused bytes 6 and 7 are 0, the texts cut
// at 16 bytes and padded with zero bytes.
KameraImage EncodeKamera(const TKamera& r, int32_t id);
// For the main window's image slots: every byte but 0.
void EncodeKameraInto(const TKamera& r, uint8_t* image);
// `image` holds at least kKameraEepromSize bytes; byte 0 is not decoded. A
// password area starting with 255 is erased memory: no password.
TKamera DecodeKamera(const uint8_t* image);

// The form's fields as texts and the three boxes.
struct KameraFields {
  std::string ID, CasKamery, DalsiKamera, DalsiParametr, Group;
  std::array<std::string, kKameraButtons> Kam;
  bool Napajeni = false, Zapnuti = false, SystemVemo = false;
  std::string Popis, HesloCfg;
  bool operator==(const KameraFields&) const = default;
};

// Which field a failed check stopped at, for the form to focus.
enum class KameraField { None, ID, CasKamery, DalsiKamera, DalsiParametr, Group, Kam };

KameraFields KameraToFields(const TKamera& r, int32_t id);
// The checks of Změnit in the form's order for the entry at `index`; true
// with `out` and `newId` set when every field passed. `failed` names the
// field (and `button` the button 0-7 for Kam) that was refused.
bool ValidateKameraFields(const KameraFields& f, int32_t index, TKamera& out, int32_t& newId,
                          KameraField* failed = nullptr, size_t* button = nullptr);

// Project keys after "ID"; the flags follow the texts as "Priznaky" and load
// as 0 from projects without them.
void SaveKameraProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadKameraProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

}  // namespace vemo
