// The hands-free video phone Lorvin Farel (type 26): its record, the values
// of a new entry, its 344-byte EEPROM image and its project keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/phones/SeznamVolani.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kLorvinFarelType = 26;
constexpr int32_t kLorvinFarelEepromSize = 344;
// The description and the service password, in the display's letters.
constexpr size_t kLorvinFarelPopisBytes = 16, kLorvinFarelHesloServisBytes = 8;
// The image byte the service window writes alone (set in production).
constexpr int32_t kCitlivostMikrofonuByte = 50;

struct TLorvinFarel {
  int32_t CasZakmitu = 0;
  int32_t DobaVyzvaneni = 0;
  int32_t DobaHovoru = 0;
  int32_t DobaVarovani = 0;
  int32_t CisloPresmerovani = 0;
  int32_t PocetPresmerovani = 0;
  int32_t SoucasneVolani = 0;
  int32_t Skupina = 0;
  int32_t PridelenyVchod = 0;
  int32_t VirtualniCislo = 0;
  int32_t MelodieDveri = 0;
  int32_t MelodieTelefonu = 0;
  int32_t MelodieZvonku = 0;
  int32_t MelodieID = 0;
  int32_t IDMelodie = 0;
  int32_t HlasitostHovoru = 0;
  int32_t HlasitostVyzvaneni = 0;
  int32_t HlasitostInfo = 0;
  int32_t Jas = 0;
  int32_t Kontrast = 0;
  int32_t Sytost = 0;
  int32_t Podsvetleni = 0;
  int32_t AktivaceAlarmu = 0;
  int32_t HlasitostES = 0;
  int32_t HesloAlarmu = 0;
  int32_t CasSireny = 0;
  int32_t IDSireny1 = 0;
  int32_t IDSireny2 = 0;
  int32_t PocetAlarmu = 0;
  int32_t ZapomenoutSirenu = 0;
  int32_t Priorita = 0;
  int32_t PrioritaA = 0;
  int32_t CisloPA = 0;
  int32_t VirtualPA = 0;
  int32_t PrioritaB = 0;
  int32_t MinNumPB = 0;
  int32_t MaxNumPB = 0;
  int32_t ModTelefonu = 0;
  int32_t Config1 = 0;
  int32_t Config2 = 0;
  int32_t UserLevel = 0;
  int32_t MinDevice = 0;
  int32_t MaxDevice = 0;
  int32_t FirstInstall = 0;
  int32_t RizeniHlasitosti = 0;
  int32_t CasRizeniHlasitosti = 0;
  int32_t Filtry = 0;
  int32_t CitlivostMikrofonu = 0;
  int32_t HlasitostAEC = 0;
  int32_t MaxBlizkyPreslech = 0;
  int32_t MaxVzdalenyPreslech = 0;
  std::string Heslo;
  std::string Popis;
  std::string HesloServis;
  TSeznam Seznam{};
  TSeznam Kamery{};
  bool operator==(const TLorvinFarel&) const = default;
};

// Config1, Config2 and Filtry bits.
enum : int32_t {
  kInfoOVstupu = 1 << 0,
  kSystemVemo = 1 << 1,
  kRealneVyzvaneni = 1 << 2,
  kPristupRusiAlarm = 1 << 3,
  kPovolitRediredi = 1 << 4,
  kPovolitGlobalniVolani = 1 << 5,
  kTichyAlarm = 1 << 6,
  kPouzitSirenu = 1 << 7,
};
enum : int32_t { kPovolitPresmerovani = 1 << 0, kZrusitHovor = 1 << 1 };
enum : int32_t { kVzdaleneAEC = 1 << 0, kBlizkeAEC = 1 << 1, kEkvalizerRepro = 1 << 2 };
// FirstInstall: the phone starts with the first-installation guide, or not.
constexpr int32_t kFirstInstallOn = 241, kFirstInstallOff = 255;

// A new entry; HesloAlarmu is the default alarm password.
TLorvinFarel LorvinFarelDefaults();

using LorvinFarelImage = std::array<uint8_t, kLorvinFarelEepromSize>;
// Bytes 1..53 and 56..343 from the record; byte 0 (the ID) and the unused
// bytes 54 and 55 are 0.
LorvinFarelImage EncodeLorvinFarel(const TLorvinFarel& r);
// The image (kLorvinFarelEepromSize bytes) into `r`; returns Popis, the
// entry's description. Bytes 0, 54 and 55 are not read.
std::string DecodeLorvinFarel(const uint8_t* image, TLorvinFarel& r);

// Project keys, after "ID".
void SaveLorvinFarelProject(const TLorvinFarel& r, IniFile& ini, const std::string& section);
void LoadLorvinFarelProject(TLorvinFarel& r, const IniFile& ini, const std::string& section);

}  // namespace vemo
