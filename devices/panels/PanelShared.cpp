/*
 * Moves a panel's tables between its memory, an in-memory image and INI files. A read puts the
 * access records directly behind the FLASH head, so DecodeCodeRecords has to start at that same
 * offset, and an image for WritePanelMemory needs its records appended there too. Actions and the
 * key map travel as hex text, which the loaders pad or cut to a fixed length before they index it.
 * The save and load functions of a pair share key names and number bases, so they have to change
 * together.
 */
#include "devices/panels/PanelShared.h"

#include <algorithm>

#include "buslink/Codecs.h"
#include "buslink/IniHex.h"
#include "buslink/Ports.h"
#include "devices/access/PristupRDProject.h"
#include "devices/panels/PanelCommon.h"
#include "devices/panels/PanelForms.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {
constexpr int32_t kEepromBlock = 8;
constexpr int32_t kEraseEnd = 0x10000;
constexpr int32_t kEraseTimeoutMs = 3000;
// Room for kPanelMaxCodes records: 1024 * 16 = 0x4000.
constexpr int32_t kCodesEnd = 0x4000;
// Eight actions of eight values, two digits each: 8 * 8 * 2 = 128.
constexpr size_t kActionDigits = 128;

constexpr const char* kTlacitka = "Tlacitka";
constexpr size_t kParamsDigits = 12;
// Map entries 1-255 at two digits each; entry 0 has no place in the text.
constexpr size_t kTlacitkaDigits = 510;

std::string ActionSection(size_t k) {
  return "Akce" + std::to_string(k);
}

// Two hex digits as a byte; -1 when they are not hex.
int32_t HexPair(const std::string& s, size_t at) {
  // There is no length check here, so callers pad the text or loop over whole pairs only. "1F"
  // gives 1 * 16 + 15 = 31.
  const int32_t hi = HexDigitValue(s[at]), lo = HexDigitValue(s[at + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}
}  // namespace

void AppendCodeRecords(std::vector<uint8_t>& flash, const std::vector<TPristupRD>& list) {
  for (const TPristupRD& p : list) {
    // Zeroed first, so bytes 14 and 15 and whatever TextToCode leaves alone are 0. No end record
    // is added after the last entry.
    uint8_t rec[kPanelCodeRecord] = {};
    TextToCode(p.Typ, p.Kod, rec);
    rec[10] = p.Typ;
    rec[11] = p.Info;
    rec[12] = p.Brana;
    // The record has one byte for the parameter: 300 is stored as 44. The settings file keeps all
    // 16 bits.
    rec[13] = uint8_t(p.Param);
    flash.insert(flash.end(), std::begin(rec), std::end(rec));
  }
}

std::vector<TPristupRD> DecodeCodeRecords(const std::vector<uint8_t>& flash, size_t from) {
  std::vector<TPristupRD> out;
  // A cut-off record at the end is ignored: 40 bytes from `from` give two records and leave 8
  // bytes unread.
  for (size_t at = from;
       at + kPanelCodeRecord <= flash.size() && out.size() < size_t(kPanelMaxCodes);
       at += kPanelCodeRecord) {
    const uint8_t* rec = flash.data() + at;
    if (rec[kPanelCodeTypeAt] == 0xFF) break;
    TPristupRD p;
    CodeToText(p.Kod, rec[kPanelCodeTypeAt], rec);
    p.Typ = rec[10];
    p.Info = rec[11];
    p.Brana = rec[12];
    p.Param = rec[13];
    out.push_back(std::move(p));
  }
  return out;
}

PanelReadStep ReadPanelMemory(int32_t id, int32_t eepromSize, int32_t flashHead,
                              TDevMemory& image) {
  image.Eeprom.assign(size_t(eepromSize), 0);
  if (ReadDeviceEeprom(id, 0, eepromSize, kEepromBlock, image.Eeprom.data()) != eepromSize)
    return PanelReadStep::Eeprom;
  image.Flash.assign(size_t(flashHead), 0);
  if (!ReadDeviceFlash(kSource, id, flashHead, 0, kFlashBlock, image.Flash.data()))
    return PanelReadStep::Flash;
  // The codes are collected apart from the image, so when this read fails image.Flash holds the
  // head alone. The steps before it have already replaced the EEPROM and FLASH head in `image`, so
  // the caller can't count on its old contents after a failure.
  DPole codes;
  if (!ReadFlashUntilMarker(id, flashHead, kCodesEnd, kPanelCodeRecord, kPanelCodeTypeAt, 255,
                            kFlashBlock, codes))
    return PanelReadStep::Codes;
  image.Flash.insert(image.Flash.end(), codes.begin(), codes.end());
  return PanelReadStep::Done;
}

std::string WritePanelMemory(int32_t oldId, int32_t id, const TDevMemory& image) {
  // A copy, because the new address goes into byte 0 while the caller's image has to stay
  // unchanged.
  std::vector<uint8_t> eeprom = image.Eeprom;
  if (!eeprom.empty()) eeprom[0] = uint8_t(id);
  const int32_t eLen = int32_t(eeprom.size()), fLen = int32_t(image.Flash.size());
  // The EEPROM goes first: its byte 0 moves the panel from `oldId` to `id`, and the FLASH steps
  // below already speak to `id`. With the order reversed they would address a panel that still
  // answers at `oldId`.
  const int32_t written = WriteDeviceEeprom(oldId, id, 0, eLen, kEepromBlock, eeprom.data());
  if (written != eLen) return AtAddressText(kWriteToEepromAtText, written);
  // Erasing up to 0x10000, not just the image's length, clears old records behind a shorter new
  // list. The erased 0xFF there also serves as the end record. If the write below fails, the
  // panel's previous FLASH contents are already gone.
  if (!EraseDeviceFlash(kSource, id, 0, kEraseEnd, kEraseTimeoutMs)) return kFlashEraseFailedText;
  const int32_t flashed =
      WriteFlashRegion(id, fLen, image.Flash.data(), kFlashBlock, kFlashDone, 0, fLen);
  if (flashed != fLen) return AtAddressText(kWriteToFlashAtText, flashed);
  return {};
}

bool CheckProximityOrder(int32_t on, int32_t off) {
  // Equal values are refused too: on 50 accepts off 49 but not off 50.
  if (off < on) return true;
  Ui().MessageBox(MsgKind::Error, kProximityOffText, mbOK);
  return false;
}

bool ReadI2CBoards(const std::string& addressText, const std::string& countText, int32_t& address,
                   int32_t& count) {
  int32_t a = 0, n = 0;
  // The "$" makes TryStrToInt read the text as hexadecimal, so "10" is address 16.
  if (addressText.empty() || !TryStrToInt("$" + addressText, a) || a < 2 || a > 254 || a % 2 != 0) {
    Ui().MessageBox(MsgKind::Error, kI2CAddressText, mbOK);
    return false;
  }
  // Each board takes two addresses above `a`: from F0h (240) there is room for (254 - 240) / 2 =
  // 7. No boards is valid at any address. The test against 128 comes before the doubling, so a
  // huge count can't overflow 2 * n.
  if (!TryStrToInt(countText, n) || n < 0 || n > 128 || (n >= 1 && 2 * n > 254 - a)) {
    Ui().MessageBox(MsgKind::Error, kI2CCountText, mbOK);
    return false;
  }
  address = a;
  count = n;
  return true;
}

void SaveProjectAccessList(IniFile& ini, const std::string& s,
                           const std::vector<TPristupRD>& list) {
  SavePristupRDList(ini, s, kPristupRDProjectKeys, list);
}

std::vector<TPristupRD> LoadProjectAccessList(const IniFile& ini, const std::string& s) {
  return LoadPristupRDList(ini, s, kPristupRDProjectKeys);
}

std::string ActionsToHex(const TActionTable& table) {
  std::string out;
  for (const TActionRow& row : table)
    for (int32_t v : row) out += IntToHex(v & 0xFF, 2);
  return out;
}

TActionTable ActionsFromHex(std::string text) {
  // Padding makes the unchecked indexing below valid; digits beyond 128 are ignored.
  if (text.size() < kActionDigits) text.append(kActionDigits - text.size(), '0');
  TActionTable table{};
  for (size_t a = 0; a < table.size(); ++a)
    for (size_t v = 0; v < table[a].size(); ++v) {
      // Sixteen digits per action, two per value: a = 1, v = 3 starts at digit 22.
      const size_t at = 16 * a + 2 * v;
      const int32_t hi = HexDigitValue(text[at]), lo = HexDigitValue(text[at + 1]);
      table[a][v] = hi < 0 || lo < 0 ? 0 : hi * 16 + lo;
    }
  return table;
}

void IdentityKeyMap(TKeyMap& map) {
  for (size_t n = 0; n < map.size(); ++n) map[n] = uint8_t(n);
}

void SavePanelActionsAndMap(IniFile& ini, const TActionTable& akce, const TKeyMap& map) {
  for (size_t k = 1; k <= akce.size(); ++k) {
    const TActionRow& a = akce[k - 1];
    ini.WriteInteger(ActionSection(k), "ID", a[kActionButton]);
    ini.WriteInteger(ActionSection(k), "Action", a[kActionCommand]);
    std::string params;
    // Only the low byte of a parameter is kept, whereas ID and Action are written above as full
    // integers.
    for (int j = 0; j < 6; ++j) params += IntToHex(a[size_t(kActionParam1 + j)] & 0xFF, 2);
    ini.WriteString(ActionSection(k), "Params", params);
  }
  WriteIniHexBytes(ini, kKlavesnice, kTlacitka, &map[1], int32_t(map.size()) - 1);
}

void LoadPanelActionsAndMap(const IniFile& ini, TActionTable& akce, TKeyMap& map,
                            bool badPairEndsMap) {
  for (size_t k = 1; k <= akce.size(); ++k) {
    TActionRow& a = akce[k - 1];
    a[kActionButton] = ini.ReadInteger(ActionSection(k), "ID", 0);
    a[kActionCommand] = ini.ReadInteger(ActionSection(k), "Action", 0);
    std::string params = ini.ReadString(ActionSection(k), "Params", "");
    if (params.size() < kParamsDigits) params.append(kParamsDigits - params.size(), '0');
    // HexPair's -1 becomes 0, so a bad pair spoils just its own parameter.
    for (size_t j = 0; j < 6; ++j)
      a[size_t(kActionParam1) + j] = std::max(0, HexPair(params, 2 * j));
  }
  std::string keys = ini.ReadString(kKlavesnice, kTlacitka, "");
  // Without this cut, a longer text would write past map entry 255.
  if (keys.size() > kTlacitkaDigits) keys.resize(kTlacitkaDigits);
  // Pair n fills entry n, and an odd last digit is dropped: "0102A" sets entries 1 and 2 and
  // leaves the others as they were.
  for (size_t n = 1; n <= keys.size() / 2; ++n) {
    const int32_t v = HexPair(keys, 2 * (n - 1));
    if (v >= 0)
      map[n] = uint8_t(v);
    else if (badPairEndsMap)
      break;
  }
}

void SavePanelSettingsTables(IniFile& ini, const PanelSettingsTables& t) {
  SavePanelActionsAndMap(ini, t.Akce, t.Klavesnice);
  // Entries of an older, longer list would come back on opening.
  ini.EraseSection(kPristupy);
  for (size_t i = 0; i < t.Pristupy.size(); ++i) {
    const TPristupRD& p = t.Pristupy[i];
    const int32_t n = int32_t(i) + 1;
    ini.WriteInteger(kPristupy, NumberedKey("Typ ", n), p.Typ);
    ini.WriteString(kPristupy, NumberedKey("Code ", n), p.Kod);
    ini.WriteInteger(kPristupy, NumberedKey("Info ", n), p.Info);
    ini.WriteInteger(kPristupy, NumberedKey("Brana ", n), p.Brana);
    ini.WriteInteger(kPristupy, NumberedKey("Param ", n), p.Param);
  }
}

void LoadPanelSettingsTables(const IniFile& ini, PanelSettingsTables& t, bool badPairEndsMap) {
  LoadPanelActionsAndMap(ini, t.Akce, t.Klavesnice, badPairEndsMap);
  std::vector<TPristupRD> list;
  for (int32_t n = 1;; ++n) {
    const int32_t typ = ini.ReadInteger(kPristupy, NumberedKey("Typ ", n), 0);
    // A missing key reads as 0, which is how the end is found. A stored type of 0 therefore also
    // ends the list, and the entries after it are not read.
    if (typ <= 0) break;
    TPristupRD p;
    p.Typ = uint8_t(typ);
    // Copy counts from 1, so this keeps at most the first 255 characters.
    p.Kod = Copy(ini.ReadString(kPristupy, NumberedKey("Code ", n), ""), 1, 255);
    p.Info = uint8_t(ini.ReadInteger(kPristupy, NumberedKey("Info ", n), 0));
    p.Brana = uint8_t(ini.ReadInteger(kPristupy, NumberedKey("Brana ", n), 0));
    p.Param = uint16_t(ini.ReadInteger(kPristupy, NumberedKey("Param ", n), 0));
    list.push_back(std::move(p));
  }
  if (!list.empty()) t.Pristupy = std::move(list);
}

}  // namespace vemo
