// The first-generation GSM gateway (type 8): its parameter record with the
// number list, the 120-byte EEPROM image, the defaults of a new entry and of
// a project load, and the project-file keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/other/GSMCommon.h"

namespace vemo {

class IniFile;
struct DeviceFamily;
struct TZarizeni;

constexpr int32_t kGSMType = 8;
constexpr int32_t kGSMEepromSize = 120;
constexpr int32_t kGSMFlashSize = 2048;
constexpr const char* kGSMCaption = "GSM modul";

struct TGSM {
  int32_t NeznameHovory = 0;
  int32_t ZnameHovory = 0;
  int32_t Rizeni = 0;
  int32_t Konfigurace = 0;  // 7 option bits
  int32_t Sirena = 0;
  int32_t SynchronizaceCasu = 0;
  int32_t Skupina = 0;
  int32_t VirtualniCislo = 0;  // two bytes
  int32_t Provolba = 0;
  int32_t DobaZvuku = 0;
  int32_t CasProvolby = 0;  // tenths of a second
  int32_t DobaVyzvaneni = 0;
  int32_t MinimalniCislo = 0;
  int32_t MaximalniCislo = 0;
  std::string CisloHovoru;
  std::string CisloAlarmu;
  std::string TextAlarmu;
  std::string PIN;
  GsmTune MelodieProvolby{};
  TGSMList Seznam;
  bool operator==(const TGSM&) const = default;
};

// A newly added gateway.
TGSM GSMNewDefaults();

struct GSMMemory {
  std::vector<uint8_t> Eeprom;  // kGSMEepromSize bytes, byte 0 left 0
  std::vector<uint8_t> Flash;   // the number list with its end record
};
GSMMemory EncodeMemory(const TGSM& r);
// `eeprom` holds the image (zero beyond what it has); texts lose their
// trailing filler spaces.
void DecodeMemory(TGSM& r, const std::vector<uint8_t>& eeprom, const std::vector<uint8_t>& flash);

// The device's memory under configuration mode: the EEPROM and the number
// list. Empty, or the message of the step that failed.
std::string ReadGSMMemory(int32_t id, std::vector<uint8_t>& eeprom, std::vector<uint8_t>& flash);
// The record to the device known as `oldId`: the EEPROM from byte 0 (the new
// ID) on, then the list under `newId`. Empty, or the message with the count.
std::string WriteGSMMemory(int32_t oldId, int32_t newId, const TGSM& r);

// Project keys after "ID", and the reader.
void SaveGSMProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadGSMProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

// The type-8 family: new entries, the bulk read and decode, the
// configure-all write and the project keys; the form's unit adds its slots.
DeviceFamily GSMFamily();
// Registers it without a form.
void RegisterGSMFamily();

// The PIN of the form: exactly 4 digits. Empty, or the message.
std::string CheckGsm1PIN(const std::string& pin);

}  // namespace vemo
