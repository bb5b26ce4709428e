/*
 * Moves GSM gateway data between the device, the files and the forms' values. The memory functions
 * carry an EEPROM image and a FLASH list as byte vectors and return an empty string for success or
 * the message of the failed step. Both list loaders run through one reader that stops at the first
 * ID not above zero, so the savers number entries from 1 without a gap. The default PIN is the one
 * piece of changeable shared state; loading it from the settings file replaces it for later
 * callers.
 */
#include "devices/other/GSMCommon.h"

#include <algorithm>
#include <cctype>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "buslink/IniHex.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr int32_t kFlashReadBlock = 32;
constexpr int32_t kFlashWriteBlock = 16;
constexpr int32_t kFlashDone = 7;

// The array type fixes the size at 32 bytes; a shorter initialiser would still compile and leave
// zeros at the end.
constexpr GsmTune kDefaultTune = {26, 8,  0, 10, 26, 8,  0, 10, 75, 8,  0, 10, 75, 8,  0, 10,
                                  0,  10, 0, 10, 0,  10, 0, 10, 0,  10, 0, 10, 0,  20, 0, 100};

// The string is created on first use, so the order of static initialisation does not matter.
// DefaultPIN hands out a reference to this same object, so a reference kept by a caller sees later
// changes.
std::string& PinSetting() {
  static std::string pin = ShippedDefaultPIN();
  return pin;
}

// The trailing space belongs to the key: entry 3 is stored under "Seznam-ID 3".
constexpr const char* kListID = "Seznam-ID ";
constexpr const char* kListCfg = "Seznam-Cfg ";
constexpr const char* kListNumber = "Seznam-Number ";
constexpr const char* kListAltID = "Seznam-AltID ";
constexpr const char* kListPresmer = "Seznam-Presmer ";

// Lists numbered from 1 while the lead key holds a value above 0, cut to
// what the gateways' list areas hold: a damaged file must not make the next
// write run past the list into the rest of the FLASH.
template <class Element>
TGSMList ReadNumberedList(const IniFile& ini, const std::string& section, const char* lead,
                          const Element& element) {
  TGSMList list;
  ReadProjectList(
      ini, section, lead, 1, 0, [](int32_t id) { return id <= 0; },
      [&](int32_t n, int32_t id) {
        // The callback cannot stop the walk, so entries beyond the limit are dropped one by one
        // while reading goes on.
        if (list.size() >= size_t(kMaxGSMNumbers)) return;
        TGSMNumber g;
        g.ID = id;
        // The ID is already set; the callback adds the other fields, using n to build their keys.
        element(n, g);
        list.push_back(std::move(g));
      });
  return list;
}

}  // namespace

std::string ShippedDefaultPIN() {
  return "8059";
}

const std::string& DefaultPIN() {
  return PinSetting();
}

std::string LoadDefaultPIN(const std::string& iniPath) {
  const IniFile ini(iniPath);
  // Changes the shared PIN before returning a copy, so a further call with another file overrides
  // the first.
  PinSetting() = ini.ReadString("Konfigurace", "VychoziPIN", ShippedDefaultPIN());
  return PinSetting();
}

void ResetDefaultPIN() {
  PinSetting() = ShippedDefaultPIN();
}

const GsmTune& DefaultGsmTune() {
  return kDefaultTune;
}

const TextCoding kGsmCoding = {[](const std::string& text) { return Utf8ToCp1250(text); },
                               " (jeden bajt na znak)"};

void PutGsmText(const std::string& text, uint8_t* p, int32_t length) {
  // Conversion comes first so that length counts gateway bytes and the cut cannot split a UTF-8
  // letter. "Dům" has 4 bytes in UTF-8 but 3 here, so a field of 5 gets two spaces. No zero byte
  // is added, and p must have room for length bytes.
  std::string bytes = Utf8ToCp1250(text);
  bytes.resize(size_t(length), ' ');
  std::copy(bytes.begin(), bytes.end(), p);
}

std::string GetGsmText(const uint8_t* p, int32_t length) {
  std::string bytes;
  // The length check comes before the read, as a full field has no zero byte to stop at. Spaces
  // typed at the end of a text cannot be told from filler and are lost too.
  for (int32_t i = 0; i < length && p[i] != 0; ++i) bytes.push_back(char(p[i]));
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return Cp1250ToUtf8(bytes);
}

std::string GsmPhoneNumber(const std::string& text, const std::string& tooLong,
                           const std::string& bad, std::string& number) {
  // Removing spaces first lets "+420 123 456 789" pass with exactly 13 characters.
  const std::string s = WithoutSpaces(text);
  if (s.size() > size_t(kGsmNumberLength)) return tooLong + "\r\n" + kGsmNumberExample;
  for (char c : s)
    if (c != '+' && !std::isdigit(uint8_t(c))) return bad + "\r\n" + kGsmNumberExample;
  // Set only after all checks, so a refused text leaves the caller's number unchanged. Empty text
  // passes and gives an empty number.
  number = s;
  return {};
}

std::string ReadGsmMemory(int32_t id, int32_t size, int32_t imageSize, const GsmListArea& area,
                          std::vector<uint8_t>& eeprom, std::vector<uint8_t>& flash) {
  // Sized to the larger of the two, so reading size bytes stays inside the buffer and the part
  // beyond them is zero.
  eeprom.assign(size_t(std::max(size, imageSize)), 0);
  if (ReadDeviceEeprom(id, 0, size, kDeviceEepromBlock, eeprom.data()) != size)
    return "Chyba při načítání dat z EEPROM";
  // Cleared only once the EEPROM was read: after an EEPROM failure flash keeps its old content,
  // though eeprom is already overwritten. Use both only when the returned message is empty.
  flash.clear();
  if (!ReadFlashUntilMarker(id, 0, area.flashMax, area.record, 0, area.listEnd, kFlashReadBlock,
                            flash))
    return "Chyba při načítání kódů dat z FLASH";
  return {};
}

std::string WriteGsmMemory(int32_t oldId, int32_t newId, std::vector<uint8_t> eeprom, int32_t size,
                           const std::vector<uint8_t>& flash, int32_t imageSize) {
  if (eeprom.size() < size_t(size)) eeprom.resize(size_t(size), 0);
  // The image is passed by value, so this patch does not reach the caller's copy. Size has to be
  // at least 1, and only the low 8 bits of the ID are stored.
  eeprom[0] = uint8_t(newId);
  const int32_t written =
      WriteDeviceEeprom(oldId, newId, 0, size, kDeviceEepromBlock, eeprom.data());
  if (written != size) return AtAddressText(kWriteToEepromAtText, written);
  const int32_t len = int32_t(flash.size());
  // The FLASH is addressed by newId because the EEPROM just written carries that ID, so the two
  // steps cannot be swapped. With an image of 256 bytes and a list of 64, the gauge runs from 256
  // to 320. If this step fails, the new EEPROM image is already in the device.
  const int32_t flashWritten = WriteDeviceFlash(newId, len, 0, imageSize, len + imageSize,
                                                kFlashWriteBlock, kFlashDone, flash.data());
  if (flashWritten != len) return AtAddressText(kWriteToFlashAtText, flashWritten);
  return {};
}

void SaveGsmProjectList(IniFile& ini, const std::string& s, const TGSMList& list, bool full) {
  // No count is written and no old key removed, so the section should hold no longer list from
  // before. An entry with ID 0 ends the list on loading: IDs 5, 0, 7 come back as 5 alone.
  for (size_t i = 0; i < list.size(); ++i) {
    const TGSMNumber& n = list[i];
    const int32_t k = int32_t(i + 1);
    ini.WriteInteger(s, NumberedKey(kListID, k), n.ID);
    ini.WriteInteger(s, NumberedKey(kListCfg, k), n.Cfg);
    ini.WriteString(s, NumberedKey(kListNumber, k), n.Number);
    if (!full) continue;
    ini.WriteInteger(s, NumberedKey(kListAltID, k), n.AltID);
    ini.WriteInteger(s, NumberedKey(kListPresmer, k), n.Presmer);
  }
}

TGSMList LoadGsmProjectList(const IniFile& ini, const std::string& s, bool full) {
  return ReadNumberedList(ini, s, kListID, [&](int32_t n, TGSMNumber& g) {
    g.Cfg = ini.ReadInteger(s, NumberedKey(kListCfg, n), 0);
    g.Number = ini.ReadString(s, NumberedKey(kListNumber, n), "");
    if (!full) return;
    g.AltID = ini.ReadInteger(s, NumberedKey(kListAltID, n), 0);
    g.Presmer = ini.ReadInteger(s, NumberedKey(kListPresmer, n), 0);
  });
}

void SaveGsmSettingsList(IniFile& ini, const TGSMList& list,
                         std::initializer_list<GsmListKey> keys) {
  const char* s = kGsmListSection;
  for (size_t i = 0; i < list.size(); ++i) {
    const TGSMNumber& n = list[i];
    const int32_t k = int32_t(i + 1);
    // All chosen keys of one entry are written before the next entry. ID has to be among them,
    // since loading stops at the first entry without it.
    for (GsmListKey key : keys) switch (key) {
        case GsmListKey::ID:
          ini.WriteInteger(s, NumberedKey("ID ", k), n.ID);
          break;
        case GsmListKey::Number:
          ini.WriteString(s, NumberedKey("Number ", k), n.Number);
          break;
        case GsmListKey::Cfg:
          ini.WriteInteger(s, NumberedKey("Cfg ", k), n.Cfg);
          break;
        case GsmListKey::AltID:
          ini.WriteInteger(s, NumberedKey("AltID ", k), n.AltID);
          break;
        case GsmListKey::Presmer:
          ini.WriteInteger(s, NumberedKey("Presmer ", k), n.Presmer);
          break;
      }
  }
}

TGSMList LoadGsmSettingsList(const IniFile& ini) {
  const char* s = kGsmListSection;
  // Asks for all five keys whichever were saved; a missing one gives empty text or 0, so files
  // with fewer keys load too.
  return ReadNumberedList(ini, s, "ID ", [&](int32_t n, TGSMNumber& g) {
    g.Number = ini.ReadString(s, NumberedKey("Number ", n), "");
    g.Cfg = ini.ReadInteger(s, NumberedKey("Cfg ", n), 0);
    g.AltID = ini.ReadInteger(s, NumberedKey("AltID ", n), 0);
    g.Presmer = ini.ReadInteger(s, NumberedKey("Presmer ", n), 0);
  });
}

void LoadGsmSettingsTune(const IniFile& ini, const std::string& section, const std::string& key,
                         GsmTune& tune) {
  // Checking the length first keeps the caller's tune whole: 32 bytes need 64 digits, and a
  // missing or shorter value changes nothing.
  if (ini.ReadString(section, key, "").size() >= 2 * tune.size())
    ReadIniHexBytes(ini, section, key, tune.data(), int32_t(tune.size()), "");
}

}  // namespace vemo
