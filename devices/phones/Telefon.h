// The indoor phones' parameter record (types 9, 32 and 56), its defaults and
// project keys, and the type-9 phone: its 200-byte EEPROM image, the checks
// of its form's fields and its settings file "*.telefon".
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Utf8.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kTelefonType = 9;
constexpr int32_t kBastraLorvinType = 32;
constexpr int32_t kCorselLorvinType = 56;
// The whole type-9 image (the main window's read and configure-all write)
// and the part the form moves.
constexpr int32_t kTelefonEepromSize = 200;
constexpr int32_t kTelefonFormSize = 192;
constexpr int32_t kTuneBytes = 32;

using TuneBytes = std::array<uint8_t, kTuneBytes>;

struct TTelefon {
  int32_t DobaVyzvaneni = 0;
  int32_t Presmerovani = 0;
  int32_t CasZakmitu = 0;
  int32_t DelkaHovoru = 0;
  int32_t DobaVarovani = 0;
  int32_t CasDoVolby = 0;  // tenths of a second
  int32_t Config = 0;
  int32_t Config2 = 0;
  int32_t IDMelodie = 0;
  int32_t PocetCislic = 0;
  int32_t CisloVsem = 0;
  int32_t PevneGensa = 0;
  int32_t Group = 0;
  int32_t NextCall = 0;
  int32_t PocetPresmerovani = 0;
  std::array<uint8_t, 6> Heslo{};  // digits 0..9, 255 = no digit
  std::array<uint8_t, 4> KodAlarmu{};
  TuneBytes MelodieDveri{};
  TuneBytes MelodieTelefonu{};
  TuneBytes MelodieZvonku{};
  TuneBytes MelodieID{};
  std::array<uint8_t, 8> TL{};
  int32_t HlasitostVyzvaneni = 0;
  int32_t HlasitostHovoru = 0;
  int32_t SelMTelefonu = 0;
  int32_t SelMDveri = 0;
  int32_t SelMZvonku = 0;
  int32_t SelMID = 0;
  int32_t IDSireny = 0;
  int32_t IDSireny2 = 0;
  int32_t AktivaceAlarmu = 0;
  int32_t CasSireny = 0;
  int32_t ZapomenoutSirenu = 0;
  int32_t PocetAlarmu = 0;
  int32_t TicheVyzvaneni = 0;
  int32_t HlasitostOdpoctu = 0;
  int32_t MaxTeplota = 0;
  int32_t VirtualniCislo = 0;
  int32_t MinVirtualniCislo = 0;
  int32_t MaxVirtualniCislo = 0;
  int32_t Priorita = 0;
  int32_t PrioritaA = 0;
  int32_t CisloPA = 0;
  int32_t VirtualPA = 0;
  int32_t PrioritaB = 0;
  int32_t MinNumPB = 0;
  int32_t MaxNumPB = 0;
  std::string Popis;
  std::string TextPozaru;
  std::string HesloCfg;
  bool operator==(const TTelefon&) const = default;
};

// A new phone of type 9, 32 or 56: random password digits and alarm code,
// the list's default device password as HesloCfg.
TTelefon TelefonDefaults(int32_t typ);

// Project keys of the three types, after "ID".
void SaveTelefonProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadTelefonProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

// --- type 9

using TelefonImage = std::array<uint8_t, kTelefonEepromSize>;
// Byte 0 is `id`; the bytes without a field are zero.
TelefonImage EncodeTelefon(const TTelefon& r, int32_t id);
// `image` holds at least kTelefonFormSize bytes; fills the fields of the
// image (byte 0 not read) and leaves the others.
void DecodeTelefon(const uint8_t* image, TTelefon& r);
// The fields types 9 and 32 keep at the same bytes (1..6, 8..13, 16..159,
// 184..189); the other bytes are left.
void EncodeTelefonHead(const TTelefon& r, uint8_t* image);
void DecodeTelefonHead(const uint8_t* image, TTelefon& r);

// The type-9 form's fields: edits as texts, spin edits as numbers.
struct TelefonFields {
  std::string ID, Heslo, Vyzvaneni, Hovor;
  std::array<std::string, 6> TLNum;
  int32_t Vyzvednout = 0, Zamek = 0, PocetCislic = 1;
  bool InfoOHesle = false, PovolitGlobalni = false, SpojeniTlacitkem = false, SystemVemo = false,
       SystemOrla = false;
  std::string Group, PevneGensa, NextCall, CisloVsem, Presmerovani, IDMelodie;
  std::string Zakmit, Varovani, CasDoVolby, VirtualNumber, VirtualMin, VirtualMax;
  TuneBytes MelodieTelefonu{}, MelodieDveri{}, MelodieZvonku{}, MelodieID{};
  bool operator==(const TelefonFields&) const = default;
};

// The spin edits' limits.
constexpr int32_t kPocetCislicMin = 1, kPocetCislicMax = 3;

// The fields showing `r` with the ID field `id`.
TelefonFields TelefonToFields(const TTelefon& r, int32_t id);

// Which field a check stopped at, for the form to bring into view.
enum class TelefonField {
  None,
  ID,
  Presmerovani,
  Zakmit,
  Hovor,
  Varovani,
  Vyzvaneni,
  Heslo,
  TL,
  IDMelodie,
  CasDoVolby,
  CisloVsem,
  PevneGensa,
  Group,
  NextCall,
  VirtualNumber,
  VirtualMin,
  VirtualMax
};

// Změnit's checks and question in the form's order for the entry at
// `index`; on success the type-9 fields of `r` and `newId` are set (the other
// fields of `r` are kept). False after the message (or a No).
bool ValidateTelefonFields(const TelefonFields& f, int32_t index, TTelefon& r, int32_t& newId,
                           TelefonField* failed = nullptr);

// "*.telefon": sections Telefon, Melodie and Tlacitka. Loading leaves the ID.
void SaveTelefonSettings(IniFile& ini, const TelefonFields& f);
void LoadTelefonSettings(const IniFile& ini, TelefonFields& f);

// --- shared by the phone forms of types 9, 32 and 56

// A tune in section Melodie of a settings file as 64 hexadecimal digits;
// read back only from a value of at least 64 digits (a bad pair gives 0).
void WritePhoneTune(IniFile& ini, const char* key, const TuneBytes& tune);
void ReadPhoneTune(const IniFile& ini, const char* key, TuneBytes& tune);
// The password field: false unless it holds exactly 6 characters; each digit
// becomes its value, any other character 255 (allDigits then false).
bool ReadPhoneHeslo(const std::string& text, std::array<uint8_t, 6>& heslo, bool& allDigits);
// The digits, "-" for a byte that is none.
std::string PhoneHesloText(std::span<const uint8_t> heslo);
// A digit 0..9 from the system's random source.
uint8_t RandomPhoneDigit();
// A password in a project file: two hexadecimal digits per digit byte, "--"
// for a byte that is none; read back in two-character pieces, a piece that is
// no hexadecimal pair (also a missing one) giving 255.
std::string PhoneHesloProjectText(std::span<const uint8_t> heslo);
void ReadPhoneHesloProject(const std::string& text, std::span<uint8_t> heslo);
// A button entry: "V" for 0, "Z" for 255, else the number.
std::string PhoneButtonText(uint8_t v);

}  // namespace vemo
