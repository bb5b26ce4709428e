// The second-generation GSM gateway (type 15): its parameter record with the
// number list, the 536-byte EEPROM image (498 bytes with firmware up to
// 13.8.2019), the defaults of a new entry and of a project load, the
// ID-conflict hook and the project-file keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/other/GSMCommon.h"

namespace vemo {

class IniFile;
struct DeviceFamily;
struct TZarizeni;

constexpr int32_t kGSM2Type = 15;
constexpr int32_t kGSM2EepromSize = 536;
constexpr int32_t kGSM2OldEepromSize = 498;
constexpr int32_t kGSM2FlashSize = 4096;

struct TGSM2 {
  int32_t TargetID = 0;
  int32_t Config = 0;
  int32_t HovorZGSM = 0;
  int32_t Rizeni = 0;
  int32_t Sirena = 0;
  int32_t TimeTarget = 0;
  int32_t Group = 0;
  int32_t VirtualNum = 0;  // two bytes
  int32_t Provolba = 0;
  int32_t DobaZvuku = 0;
  int32_t CasProvolby = 0;
  int32_t DobaVyzvaneni = 0;
  int32_t MinimalniCislo = 0;
  int32_t MaximalniCislo = 0;
  int32_t DTMF1 = 0;
  int32_t DTMF2 = 0;
  int32_t VstupA = 0;
  int32_t VstupB = 0;
  int32_t CasRele = 0;
  int32_t Hlidam = 0;
  int32_t Priorita = 0;
  int32_t PouzitCA = 0;
  int32_t AltID1 = 0;
  int32_t AltID2 = 0;
  int32_t VystupA = 0;
  int32_t VystupB = 0;
  int32_t PocetPresmerovani = 0;
  int32_t PINAttempts = 0;
  int32_t ProvolbaPV = 0;
  int32_t UkladatRele = 0;
  int32_t TypAkce = 0;
  int32_t ParamAkce = 0;
  int32_t DTMFAkce = 0;
  int32_t DTMFOpen = 0;
  int32_t VypnutiVystupu = 0;  // not in a 498-byte gateway
  std::string VirtualniCislo;
  std::string CisloAlarmu;
  std::string CisloTronvik;
  std::string AlarmText;
  std::string PIN;
  std::array<uint8_t, 32> MelodieProvolby{};
  std::string ReleAOnMsg;
  std::string ReleBOnMsg;
  std::string ReleAOffMsg;
  std::string ReleBOffMsg;
  std::string ReleAPulsMsg;
  std::string ReleBPulsMsg;
  std::string InputA0Text;
  std::string InputB0Text;
  std::string InputA1Text;
  std::string InputB1Text;
  std::string StavMsg;
  std::string HlidejMsg;
  std::string NazevVstupuA;
  std::string NazevVstupuB;
  std::string ZabezpTel;
  std::string OdbezpTel;
  std::string AlarmTel;
  std::string Popis;
  std::string PowerNormText;
  std::string PowerAkuText;
  std::string ZapnoutPresmerovani;
  std::string VypnoutPresmerovani;
  std::string VypnutiModulu;  // not in a 498-byte gateway
  std::array<uint8_t, 22> DataAkce{};
  TGSMList Seznam;
  std::string HesloCfg;  // not in a 498-byte gateway
  bool operator==(const TGSM2&) const = default;
};

// A newly added gateway; HesloCfg is the default device password.
TGSM2 GSM2NewDefaults();

// 536 for a date after 13.8.2019 (year in full), else 498.
int32_t GSM2SizeByDate(int32_t day, int32_t month, int32_t year);
// Asks the device's firmware date: 536 when the question fails.
int32_t GetSizeByVersion(int32_t id);

struct GSM2Memory {
  std::vector<uint8_t> Eeprom;  // kGSM2EepromSize bytes, byte 0 left 0
  std::vector<uint8_t> Flash;   // the number list with its end record
};
GSM2Memory EncodeMemory(const TGSM2& r);
// `eeprom` holds at least kGSM2EepromSize bytes (zero beyond what was read);
// texts lose their trailing filler spaces. Returns the Popis text in `popis`.
void DecodeMemory(TGSM2& r, const std::vector<uint8_t>& eeprom, const std::vector<uint8_t>& flash,
                  std::string& popis);

// The device's memory under configuration mode: the EEPROM (size by the
// firmware date) and the number list. Empty, or the message of the step that
// failed.
std::string ReadGSM2Memory(int32_t id, std::vector<uint8_t>& eeprom, std::vector<uint8_t>& flash);
// The record to the device known as `oldId`: the EEPROM from byte 0 (the new
// ID) on, then the list under `newId`. Empty, or the message with the count.
std::string WriteGSM2Memory(int32_t oldId, int32_t newId, const TGSM2& r);

// The ID-conflict hook of type-15 entries.
void FindItemUsingID(std::string& text, int32_t id, int32_t index);

// Project keys after "ID", and the reader.
void SaveGSM2Project(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadGSM2Project(TZarizeni& entry, const IniFile& ini, const std::string& section);

// The type-15 family: new entries, the hook, the bulk read and decode, the
// configure-all write and the project keys; the form's unit adds its slots.
DeviceFamily GSM2Family();
// Registers it without a form.
void RegisterGSM2Family();

// --- the rules of the gateway's form

constexpr const char* kGSM2Caption = "GSM modul verze 2";
constexpr int32_t kTypAkceItems = 23;  // "Zpráva - B0".."B21", "nenahrazovat"
constexpr int32_t kParamAkceItems = 7;

// A bus message whose byte TypAkce is replaced: empty, or bytes whose length
// byte (byte 3) is 6..22 and their count. `data` is 0xFF beyond them.
bool ParseActionMessage(const std::string& text, std::array<uint8_t, 22>& data);
// The parameters of an action: up to 22 hex bytes, 0xFF after them.
bool ParseActionParams(const std::string& text, std::array<uint8_t, 22>& data);
// The text DataAkceEdit shows for the record.
std::string DataAkceText(const TGSM2& r);
// A typed hex byte 00..FF.
bool ReadHexByte(const std::string& text, int32_t& value);
// One character 0-9, #, A-D: its code.
bool ReadDTMFOpen(const std::string& text, int32_t& value);
// Empty, or the PIN's message.
std::string CheckGsmPIN(const std::string& pin);
// Two upper-case hex digits.
std::string HexByteText(int32_t value);

}  // namespace vemo
