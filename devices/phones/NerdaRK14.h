// The hands-free handset Nerda RK14 (type 72): its record, the values of a
// new entry, its two memory images (8 bytes of EEPROM, 372 of FLASH) and its
// project keys.
#pragma once

#include <cstdint>
#include <string>

#include "buslink/Hardware.h"
#include "devices/phones/SeznamVolani.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

class IniFile;

constexpr int32_t kNerdaRK14Type = 72;
constexpr int32_t kNerdaRK14EepromSize = 8;
constexpr int32_t kNerdaRK14FlashSize = 372;
// EEPROM bytes a write sends (the rest is the device's own).
constexpr int32_t kNerdaRK14EepromWritten = 2;

struct TNerdaRK14 {
  int32_t Jazyk = 0;
  int32_t DobaVyzvaneni = 0;
  int32_t DobaHovoru = 0;
  int32_t DobaVarovani = 0;
  int32_t CisloPresmerovani = 0;
  int32_t PocetPresmerovani = 0;
  int32_t SoucasneVolani = 0;
  int32_t Skupina = 0;
  int32_t PridelenyVchod = 0;
  int32_t VirtualniCislo = 0;
  int32_t MelodieGensa = 0;
  int32_t MelodieTelefonu = 0;
  int32_t MelodieZvonku = 0;
  int32_t MelodieID = 0;
  int32_t IDMelodie = 0;
  int32_t HlasitostHovoru = 0;
  int32_t HlasitostVyzvaneni = 0;
  int32_t HlasitostInfo = 0;
  int32_t HlasitostSlabehoVyzvaneni = 0;
  int32_t CitlivostMikrofonu = 0;
  int32_t Jas = 0;
  int32_t Kontrast = 0;
  int32_t Sytost = 0;
  int32_t AktivaceAlarmu = 0;
  int32_t HlasitostES = 0;
  int32_t HesloAlarmu = 0;
  int32_t CasSireny = 0;
  int32_t AlarmID1 = 0;
  int32_t AlarmID2 = 0;
  int32_t AlarmID3 = 0;
  int32_t AlarmID4 = 0;
  int32_t PocetAlarmu = 0;
  int32_t ZapomenoutSirenu = 0;
  int32_t Priorita = 0;
  int32_t PrioritaA = 0;
  int32_t CisloPriorityA = 0;
  int32_t VirtualniCisloPriorityA = 0;
  int32_t PrioritaB = 0;
  int32_t MinCisloPriorityB = 0;
  int32_t MaxCisloPriorityB = 0;
  int32_t UserLevel = 0;
  int32_t MinDevice = 0;
  int32_t MaxDevice = 0;
  int32_t FirstInstall = 0;
  int32_t RizeniHlasitosti = 0;
  int32_t CasRizeniHlasitosti = 0;
  int32_t HlasitostAEC = 0;
  int32_t MaxBlizkyPreslech = 0;
  int32_t MaxVzdalenyPreslech = 0;
  int32_t TouchTouchedValue = 0;
  int32_t PodsvetleniTlacitek = 0;
  int32_t MaxTeplota = 0;
  int32_t SkupinaHavarie = 0;
  int32_t Konfigurace = 0;
  int32_t ModTelefonu = 0;
  int32_t StavAlarmu = 0;
  TSeznam Seznam{};
  TSeznam Kamery{};
  std::string Heslo;
  std::string HesloCfg;
  std::string Popis;
  std::string TextPozaru;
  bool operator==(const TNerdaRK14&) const = default;
};

// Konfigurace bits, named after the form's settings-file keys.
namespace rk14 {
enum : int32_t {
  InfoHeslo = 1 << 0,
  RealneVyzvaneni = 1 << 1,
  PristupRusiAlarm = 1 << 2,
  PovolitRediredi = 1 << 3,
  PovolitGlobalni = 1 << 4,
  TichyAlarm = 1 << 5,
  PouzitSirenu = 1 << 6,
  PovolitPresmerovani = 1 << 7,
  ZrusitHovor = 1 << 8,
  BlizkeAEC = 1 << 9,
  VzdaleneAEC = 1 << 10,
  EkvalizerRepro = 1 << 11,
  EkvalizerMikrofonu = 1 << 12,
  HVJeVstupAlarmu = 1 << 13,
  BlokovatAktualizace = 1 << 14,
};
}  // namespace rk14

// StavAlarmu values the form names; any other byte shows as off.
constexpr int32_t kStavAlarmuAlarm = 161, kStavAlarmuOkamzity = 162;

// Every default of a new entry (HesloAlarmu the default alarm password).
void NerdaRK14SetDefaults(TNerdaRK14& r);
// Fills `r` from the images; a memory shorter than its size leaves that
// memory's fields. Returns Popis, the entry's description.
std::string DecodeNerdaRK14(TNerdaRK14& r, const TDevMemory& image);
// EEPROM 8 bytes (2..7 zero), FLASH 372 bytes (byte 0, the ID, zero).
TDevMemory EncodeNerdaRK14(const TNerdaRK14& r);

// Project keys, after the caller's "ID". Loading starts from the defaults.
void SaveNerdaRK14Project(const TNerdaRK14& r, IniFile& ini, const std::string& section);
void LoadNerdaRK14Project(TNerdaRK14& r, const IniFile& ini, const std::string& section);

// The device transfers; configuration mode is open. `showProgress` sets the
// progress caption and, on failure, re-enables the form through `window` and
// hides the progress window before the error box (shown either way).
constexpr const char* kRK14EepromReadText = "Chyba při načítání dat z EEPROM";
constexpr const char* kRK14FlashReadText = "Chyba při načítání dat z FLASH";
constexpr const char* kRK14EepromWriteText = "Chyba při zápisu dat do EEPROM na adrese ";
constexpr const char* kRK14FlashWriteText = "Chyba při zápisu dat do FLASH na adrese ";
constexpr const char* kRK14CommitText = "Chyba při dokončení zápisu dat na adrese 768";
// Both images whole, or false with both empty.
bool ReadNerdaRK14Memory(int32_t id, bool showProgress, const WindowEnabler& window,
                         TDevMemory& image);
// EEPROM bytes 0..1 and the FLASH (byte 0 = newId) to `id`, then the commit
// answered by `newId`.
bool WriteNerdaRK14Memory(int32_t id, int32_t newId, bool showProgress, const WindowEnabler& window,
                          const TNerdaRK14& r);

}  // namespace vemo
