// The GXL serial/MODBUS bridge (type 52): its parameter record, the 43-byte
// FLASH image, the defaults, the checks of its form's fields, its settings
// file and its project-file keys.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kGXLType = 52;
constexpr int32_t kGXLFlashSize = 43;
constexpr size_t kGXLInterfaces = 3;  // A, B, C
constexpr size_t kGXLPopisBytes = 16;
constexpr int32_t kGXLModbus = 1;  // the kind "MODBUS"

struct TGXL {
  int32_t Oznamovat = 0;
  int32_t CasZakmitu = 0;                          // ms
  std::array<int32_t, kGXLInterfaces> Rychlost{};  // bit/s
  std::array<int32_t, kGXLInterfaces> Typ{};       // 0 serial, 1 MODBUS
  std::array<int32_t, kGXLInterfaces> Mod{};       // the UART's mode register
  std::array<int32_t, kGXLInterfaces> Timeout{};
  // Bit 0 verify sent data, bit 1 automatic line deactivation.
  std::array<int32_t, kGXLInterfaces> UARTParams{};
  int32_t Reserved = 0;
  std::string Popis;
  bool operator==(const TGXL&) const = default;
};

TGXL GXLDefaults();

// Bytes 1-42; byte 0 is the caller's. The description goes in Windows-1250,
// cut at 16 bytes.
void EncodeGXLInto(const TGXL& r, uint8_t* image);
// `image` holds at least kGXLFlashSize bytes; byte 0 is not decoded.
TGXL DecodeGXL(const uint8_t* image);

// The interface's letter and the caption of its timer label for a kind.
char GXLInterfaceLetter(size_t iface);
std::string GXLTimerCaption(int32_t typ);

struct GXLInterfaceFields {
  std::string Rychlost, Mod, Timeout;
  int Typ = 0;                             // item index, -1: none
  bool LoopCheck = false, AutoDE = false;  // A and B only
  bool operator==(const GXLInterfaceFields&) const = default;
};

struct GXLFields {
  std::string ID, Oznamovat, CasZakmitu, Popis;
  std::array<GXLInterfaceFields, kGXLInterfaces> Rozhrani;
  bool operator==(const GXLFields&) const = default;
};

enum class GXLField { None, ID, Oznamovat, CasZakmitu, Rychlost, Mod, Timeout };

GXLFields GXLToFields(const TGXL& r, int32_t id);
// The checks of Změnit in the form's order for the entry at `index`, into a
// copy of its record `r` (interface C's UARTParams stays). `showInterface`
// brings an interface's page to front before its field's message. True with
// `r` and `newId` set when all passed; else `failed` and `failedInterface`
// name the field.
bool ValidateGXLFields(const GXLFields& f, int32_t index, TGXL& r, int32_t& newId,
                       const std::function<void(size_t iface)>& showInterface = {},
                       GXLField* failed = nullptr, size_t* failedInterface = nullptr);

// The settings file "*.GXL": section "GXL", keys with spaces. Loading reads
// the ID too and leaves a field whose key is missing as it is.
void SaveGXLSettings(IniFile& ini, const GXLFields& f);
void LoadGXLSettings(const IniFile& ini, GXLFields& f);

// Project keys after "ID".
void SaveGXLProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadGXLProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

}  // namespace vemo
