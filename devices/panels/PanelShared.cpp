#include "devices/panels/PanelShared.h"

#include "buslink/Codecs.h"
#include "buslink/Ports.h"
#include "devices/access/PristupRDProject.h"
#include "devices/panels/PanelForms.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {
constexpr int32_t kSource = 255;
constexpr int32_t kEepromBlock = 8;
constexpr int32_t kFlashBlock = 16;
constexpr int32_t kFlashDone = 7;
constexpr int32_t kEraseEnd = 0x10000;
constexpr int32_t kEraseTimeoutMs = 3000;
constexpr int32_t kCodesEnd = 0x4000;
constexpr size_t kActionDigits = 128;
}  // namespace

void AppendCodeRecords(std::vector<uint8_t>& flash, const std::vector<TPristupRD>& list) {
  for (const TPristupRD& p : list) {
    uint8_t rec[kPanelCodeRecord] = {};
    TextToCode(p.Typ, p.Kod, rec);
    rec[10] = p.Typ;
    rec[11] = p.Info;
    rec[12] = p.Brana;
    rec[13] = uint8_t(p.Param);
    flash.insert(flash.end(), std::begin(rec), std::end(rec));
  }
}

std::vector<TPristupRD> DecodeCodeRecords(const std::vector<uint8_t>& flash, size_t from) {
  std::vector<TPristupRD> out;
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
  DPole codes;
  if (!ReadFlashUntilMarker(id, flashHead, kCodesEnd, kPanelCodeRecord, kPanelCodeTypeAt, 255,
                            kFlashBlock, codes))
    return PanelReadStep::Codes;
  image.Flash.insert(image.Flash.end(), codes.begin(), codes.end());
  return PanelReadStep::Done;
}

std::string WritePanelMemory(int32_t oldId, int32_t id, const TDevMemory& image) {
  std::vector<uint8_t> eeprom = image.Eeprom;
  if (!eeprom.empty()) eeprom[0] = uint8_t(id);
  const int32_t eLen = int32_t(eeprom.size()), fLen = int32_t(image.Flash.size());
  const int32_t written = WriteDeviceEeprom(oldId, id, 0, eLen, kEepromBlock, eeprom.data());
  if (written != eLen) return AtAddressText(kWriteToEepromAtText, written);
  if (!EraseDeviceFlash(kSource, id, 0, kEraseEnd, kEraseTimeoutMs)) return kFlashEraseFailedText;
  const int32_t flashed =
      WriteFlashRegion(id, fLen, image.Flash.data(), kFlashBlock, kFlashDone, 0, fLen);
  if (flashed != fLen) return AtAddressText(kWriteToFlashAtText, flashed);
  return {};
}

bool CheckProximityOrder(int32_t on, int32_t off) {
  if (off < on) return true;
  Ui().MessageBox(MsgKind::Error, kProximityOffText, mbOK);
  return false;
}

bool ReadI2CBoards(const std::string& addressText, const std::string& countText, int32_t& address,
                   int32_t& count) {
  int32_t a = 0, n = 0;
  if (addressText.empty() || !TryStrToInt("$" + addressText, a) || a < 2 || a > 254 || a % 2 != 0) {
    Ui().MessageBox(MsgKind::Error, kI2CAddressText, mbOK);
    return false;
  }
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
  if (text.size() < kActionDigits) text.append(kActionDigits - text.size(), '0');
  TActionTable table{};
  for (size_t a = 0; a < table.size(); ++a)
    for (size_t v = 0; v < table[a].size(); ++v) {
      const size_t at = 16 * a + 2 * v;
      const int32_t hi = HexDigitValue(text[at]), lo = HexDigitValue(text[at + 1]);
      table[a][v] = hi < 0 || lo < 0 ? 0 : hi * 16 + lo;
    }
  return table;
}

void IdentityKeyMap(TKeyMap& map) {
  for (size_t n = 0; n < map.size(); ++n) map[n] = uint8_t(n);
}

}  // namespace vemo
