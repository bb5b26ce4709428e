// The two-wire door panels Gensa Bix (type 6) and Gensa Bix Diru (type 51):
// one parameter record, its 304-byte EEPROM image and its FLASH image (the
// button table, then the access list in 16-byte code records), the form's
// fields and their checks, and the reads and writes of the panel's memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/PanelData.h"
#include "devices/access/PristupRD.h"
#include "devices/panels/VyzvaneniGensa.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kGensaBixType = 6;
constexpr int32_t kGensaBixDiruType = 51;

constexpr int32_t kBixEepromSize = 304;
constexpr int32_t kBixRingAt = 48;        // EEPROM 48-303: the ringing table
constexpr int32_t kBixButtonsSize = 256;  // FLASH 0-255: the button table
constexpr int32_t kBixCodeRecord = 16;
constexpr int32_t kBixCodeTypeAt = 10;  // 0xFF ends the list
constexpr int32_t kBixMaxCodes = 1024;
constexpr int32_t kBixCodesMaxBytes = kBixMaxCodes * kBixCodeRecord;

// Volby bits.
constexpr int32_t kBixZrusitHovor = 1;
constexpr int32_t kBixZvoneniTlacitkem = 2;
constexpr int32_t kBixPrepocitatKlavesnici = 4;  // type 51

struct TGensaBix {
  int32_t Zamek = 0;
  int32_t CasDoVolby = 0;
  int32_t DelkaHovoru = 0;
  int32_t DobaVarovani = 0;
  int32_t DobaVyzvaneni = 0;
  int32_t CasHesla = 0;
  int32_t HlasitostReproduktoru = 0;
  int32_t HlasitostInfo = 0;
  int32_t ZruseniVolani = 0;
  int32_t ZvukZamku = 0;
  int32_t PriblizeniOn = 0;
  int32_t PriblizeniOff = 0;
  int32_t DobaPodsvetleni = 0;
  int32_t JasPodsvetleni = 0;
  int32_t PocetI2CTlacitek = 0;
  int32_t AdresaI2CTlacitek = 0;
  int32_t Volby = 0;
  int32_t Oznamovat = 0;               // type 51
  std::array<uint8_t, 5> HesloEINK{};  // type 51
  std::vector<TPristupRD> Pristupy;
  std::array<uint8_t, 256> Tlacitka{};
  TRingTable VyzvaneniBytu{};
  bool operator==(const TGensaBix&) const = default;
};

bool IsGensaBixType(int32_t typ);
// A new entry's values for type 6 or 51.
TGensaBix GensaBixDefaults(int32_t typ);

// Fills `r` from the image (EEPROM 304 bytes; FLASH the button table and the
// code records as read, the end record included). Type 6 leaves Oznamovat
// and HesloEINK as they are.
void DecodeGensaBix(int32_t typ, const TDevMemory& image, TGensaBix& r);
// EEPROM 304 bytes (byte 0 left 0 for the writer's ID), FLASH 256 + 16 per
// access entry; no end record: the writer erases the FLASH first.
TDevMemory EncodeGensaBix(int32_t typ, const TGensaBix& r);

// --- the form's fields as texts; the last three only in the type-51 form
struct GensaBixFields {
  std::string Hovor, Varovani, CasDoVolby, ZruseniVolani, Vyzvaneni;
  std::string Zamek, CasHesla;
  std::string PocetTlacitek, AdresaTlacitek, PriblizeniOn, PriblizeniOff;
  std::string DobaPodsvetleni, JasPodsvetleni;
  int32_t ZvukZamku = 0, HlasitostReproduktoru = 0, HlasitostInfo = 0;
  bool ZrusitHovor = false, ZvoneniTlacitkem = false;
  bool PrepocitatKlavesnici = false;
  std::string HesloEINK, Oznamovat;
  bool operator==(const GensaBixFields&) const = default;
};
GensaBixFields GensaBixToFields(const TGensaBix& r);
// The highest volume each type's spin fields offer.
int32_t GensaBixMaxVolume(int32_t typ);

// The nameplate password as shown: a digit byte as itself, any other as "-".
std::string HesloEINKText(const std::array<uint8_t, 5>& heslo);
// Characters 1-5 of the text: a digit stays, anything else (or a missing
// character) becomes 0xFF.
std::array<uint8_t, 5> HesloEINKBytes(const std::string& text);
constexpr const char* kBixInvalidHesloQuestion = "Chcete povolit neplatné heslo?";

constexpr const char* kBixCancelBelowRingText =
    "Čas zrušení volání musí být menší než doba vyzvánění";
// Změnit's checks in order; the first failure shows its message (error, OK)
// and leaves `r` untouched. On success the settings fields of `r` hold the
// form's values and Volby the two boxes (other bits 0); the tables and the
// list are the caller's.
bool ValidateGensaBixFields(const GensaBixFields& f, TGensaBix& r);
// The same for the form of `typ`: type 51 also checks Oznamovat after the
// password time, asks before storing a nameplate password that is not five
// digits (No: false, `r` untouched), and stores Volby bit 2.
bool ValidateGensaBixFields(int32_t typ, const GensaBixFields& f, TGensaBix& r);
// The editor's list as Změnit stores it: code, type and info; gate and
// parameter 0.
std::vector<TPristupRD> BixAccessList(const std::vector<TPristupRD>& list);

// --- the panel's memory over the bus (configuration mode open)
enum class BixReadStep { Done, Eeprom, Buttons, Codes };
// EEPROM 304 bytes in blocks of 8, FLASH 256 bytes in blocks of 16, then the
// code records up to the end record; the step that failed.
BixReadStep ReadGensaBixMemory(int32_t id, TDevMemory& image);
constexpr const char* kBixReadEepromText = "Chyba při načítání dat z EEPROM";
constexpr const char* kBixReadButtonsText = "Chyba při načítání tlačítek dat z FLASH";
constexpr const char* kBixReadCodesText = "Chyba při načítání kódů dat z FLASH";
const char* BixReadFailedText(BixReadStep step);
// EEPROM with `id` in byte 0, the whole FLASH erased, then the FLASH image in
// blocks of 16 answered 7. Empty on success, else the message to show.
std::string WriteGensaBixMemory(int32_t id, const TDevMemory& image);

// --- the settings file "*.gensa" of both forms: the fields and what the
// three dialogs hold.
struct GensaBixSettings {
  GensaBixFields Fields;
  TKeyMap Tlacitka{};
  TRingTable VyzvaneniBytu{};
  std::vector<TPristupRD> Pristupy;
  bool operator==(const GensaBixSettings&) const = default;
};
// Sections Volani, Vstup, Hardware, Klavesnice, Pristupy; type 51 writes its
// three keys more. The lock sound has a key of its own, "ZvukZamku"; the
// access entries replace the file's section "Pristupy".
void SaveGensaBixSettings(int32_t typ, IniFile& ini, const GensaBixSettings& s);
// A missing key leaves its value. A table ends at its first pair that is not
// hexadecimal; the access list is replaced only when the file has entries.
// Files without "ZvukZamku" take the lock sound from "CasHesla".
void LoadGensaBixSettings(int32_t typ, const IniFile& ini, GensaBixSettings& s);

// --- project keys of types 6 and 51 (after the frame's "ID")
void SaveGensaBixProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
// Into the entry's record; the type chooses the volume defaults. A nameplate
// password character that is not a digit reads as 0xFF.
void LoadGensaBixProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

// Registers type 6 or 51 with the main window, without a form.
struct DeviceFamily;
DeviceFamily MakeGensaBixFamily(int32_t typ = kGensaBixType);

}  // namespace vemo
