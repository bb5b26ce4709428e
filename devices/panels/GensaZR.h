// The lite door panel Gensa ZR (type 29): its parameter record TGensa7Y, the
// 64-byte EEPROM and the FLASH image (button map, eight actions, access
// records), the form's fields and their checks, the settings file "*.gensa"
// and the project keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/PanelData.h"
#include "devices/access/PristupRD.h"
#include "devices/panels/PanelShared.h"

namespace vemo {

class IniFile;
struct DeviceFamily;
struct TZarizeni;

constexpr int32_t kGensaZRType = 29;
constexpr int32_t kZREepromSize = 64;
constexpr int32_t kZRActionsAt = 256;
constexpr int32_t kZRCodesAt = 320;  // FLASH: map 0-255, actions 256-319
constexpr int32_t kZRPopisAt = 32, kZRHesloAt = 48, kZRTextBytes = 16;

// Volby bits.
constexpr int32_t kZRZrusitHovor = 1;
constexpr int32_t kZRPresmerovaniJako = 2;
constexpr int32_t kZRPrepocitatKlavesnici = 4;

// Times in tenths of a second where the form shows one decimal.
struct TGensa7Y {
  int32_t Zamek = 0;
  int32_t DelkaHovoru = 0;
  int32_t DobaVarovani = 0;
  int32_t CasDoVolby = 0;
  int32_t ZvukZamku = 0;
  int32_t CasHesla = 0;
  int32_t DobaVyzvaneni = 0;
  int32_t MaxPresmer = 0;
  int32_t PriblizeniOn = 0;
  int32_t PriblizeniOff = 0;
  int32_t DobaPodsvetleni = 0;
  int32_t JasPodsvetleni = 0;
  int32_t Kamera = 0;
  int32_t PocetI2CTlacitek = 0;
  int32_t AdresaI2CTlacitek = 0;
  int32_t Skupina = 0;
  int32_t VemoDevice = 0;
  int32_t MinNumber = 0;
  int32_t MaxNumber = 0;
  int32_t Volby = 0;
  int32_t MinVirtualniCislo = 0;
  int32_t MaxVirtualniCislo = 0;
  int32_t ZruseniVolani = 0;
  int32_t Priorita = 0;
  int32_t MinVolaniJako = 0;
  int32_t MaxVolaniJako = 0;
  int32_t CisloVolaniJako = 0;
  TKeyMap Klavesnice{};
  TActionTable Akce{};
  std::vector<TPristupRD> Pristupy;
  std::string Popis;
  std::string HesloCfg;
  bool operator==(const TGensa7Y&) const = default;
};

// A new entry's record; `password` is the configuration password.
TGensa7Y GensaZRDefaults(const std::string& password);

// Image -> record (EEPROM 64 bytes, FLASH 320 bytes and the access records
// as read); returns the description.
std::string DecodeGensaZR(const TDevMemory& image, TGensa7Y& r);
// EEPROM 64 bytes (byte 0 left 0 for the writer's ID), FLASH 320 + 16 per
// access entry.
TDevMemory EncodeGensaZR(const TGensa7Y& r);

// --- the form's fields as texts
struct GensaZRFields {
  std::string Vyzvaneni, Hovor, Varovani, Skupina, MaxPresmer, Kamera;
  std::string MinVirtual, MaxVirtual, Priorita, ZruseniVolani;
  std::string MinCallAs, MaxCallAs, CallAsDevice, Popis, HesloCfg;
  std::string CasDoVolby, CasHesla, Zamek, MinNumber, MaxNumber;
  std::string PriblizeniOn, PriblizeniOff, DobaPodsvetleni, JasPodsvetleni;
  std::string VemoDevice, PocetTlacitek, AdresaTlacitek;
  int32_t ZvukZamku = 0;
  bool ZrusitHovor = false, PresmerujJako = false, PrepocitatKlavesnici = false;
  bool operator==(const GensaZRFields&) const = default;
};
GensaZRFields GensaZRToFields(const TGensa7Y& r);
// Změnit's checks after the ID, in order; the first failure shows its
// message (error, OK) and leaves `r` untouched. On success the fields and
// texts of `r` hold the form's values; the tables and the list are the
// caller's.
bool ValidateGensaZRFields(const GensaZRFields& f, TGensa7Y& r);

// --- the panel's memory over the bus (configuration mode open)
constexpr const char* kZRReadEepromText = "Chyba při načítání dat z EEPROM";
constexpr const char* kZRReadFlashText = "Chyba při načítání dat z FLASH";
constexpr const char* kZRReadCodesText = "Chyba při načítání kódů dat z FLASH";
// The three reads; empty on success, else the message to show.
std::string ReadGensaZRMemory(int32_t id, TDevMemory& image);

// --- the settings file "*.gensa": the fields (not the ID nor the call
// cancelling time), the actions, the button map and the access list.
using GensaZRTables = PanelSettingsTables;
// Replaces the file's access entries.
void SaveGensaZRSettings(IniFile& ini, const GensaZRFields& f, const GensaZRTables& t);
// Missing keys leave fields and tables as they are; access entries in the
// file replace the whole list.
void LoadGensaZRSettings(const IniFile& ini, GensaZRFields& f, GensaZRTables& t);

// --- project keys, after the frame's keys
void SaveGensaZRProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadGensaZRProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

// The type's family without its form.
DeviceFamily MakeGensaZRFamily();
// The configure-all writer of the entry at `index`.
bool WriteGensaZRDevice(int32_t index);

}  // namespace vemo
