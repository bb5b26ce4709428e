// Types 10, 18 and 34 in the main window's registry: the bulk read and its
// decode, the configure-all write, the project keys and the staging of a
// shown entry's tables.
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/panels/Dvere.h"
#include "devices/panels/PanelCommon.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/ReadDevices.h"

namespace vemo {

namespace {

constexpr int32_t kFlashBlockRead = 8;

// The read slot hands whether a door unit's codes came in to the decode
// slot through the buffer's last byte.
constexpr size_t kCodesReadFlag = sizeof(DeviceReadData::Buffer) - 1;

struct WriteTexts {
  const char* eeprom;
  const char* flash;
};

WriteTexts TextsFor(int32_t typ) {
  if (typ == kDvereType) return {kWriteToEepromFailedText, kWriteToFlashFailedText};
  if (typ == kGensa6PType) return {kWriteEepromFailedText, kWriteFlashFailedText};
  return {kWriteDataFailedText, kWriteFlashFailedText};
}

}  // namespace

bool ReadDvereDevice(int32_t typ, int32_t id, uint8_t* eeprom, bool& codesRead) {
  codesRead = false;
  if (typ == kDvereType) {
    const bool ok = ReadEepromStep(id, kDvereEepromSize, eeprom);
    codesRead = ReadCodeList(kSource, id, 0, kCodeRecordDoorUnit);
    // A unit without a list keeps its other values; a Stop reads nothing.
    return ok && (codesRead || Progress().Visible());
  }
  bool ok = ReadEepromStep(id, kPanelEepromSize, eeprom);
  ok = ReadFlashStep(id, kPanelMapSize, 0, kFlashBlockRead, DoorPanels().KeyMap.data()) && ok;
  ok = ReadActions(kSource, id, kPanelActionsSize, kPanelActionsAt) && ok;
  if (typ == kGensa6PType) {
    codesRead = ReadCodeList(kSource, id, kPanelCodesAt, kCodeRecordPanel);
    ok = codesRead && ok;
  }
  return ok;
}

bool WriteDvereDevice(int32_t index) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  const TZarizeni& e = Devices()[size_t(index)];
  const TDvere* r = e.Record<TDvere>();
  if (!r) return false;
  const int32_t typ = e.Typ, id = e.ID;
  const WriteTexts texts = TextsFor(typ);
  if (typ == kGensa6PType) CheckFirmwareDate(id, typ);
  const std::vector<uint8_t> eeprom = DvereEepromImage(typ, *r, id);
  const std::vector<uint8_t> flash = DvereFlashImage(typ, *r);
  const int32_t eLen = int32_t(eeprom.size()), fLen = int32_t(flash.size());
  if (WriteEepromRegion(id, eLen, eeprom.data()) != eLen) return WriterFailed(texts.eeprom, false);
  if (WriteFlashRegion(id, fLen, flash.data(), kFlashBlock, kFlashDone, 0, fLen) != fLen)
    return WriterFailed(texts.flash, false);
  return true;
}

void RegisterDvereFamily() {
  RegisterDeviceFamily(MakeDvereFamily({kDvereType, kGensa6PType, kGensa7YType}));
}

DeviceFamily MakeDvereFamily(std::vector<int32_t> codes) {
  DeviceFamily f;
  f.name = "TDvere";
  f.typeCodes = std::move(codes);
  f.newRecord = [](int32_t typ) { return MakeRecord(DvereDefaults(typ)); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TDvere>(); };
  f.read = [](int32_t, int32_t id, int32_t typ, DeviceReadData& data) {
    bool codesRead = false;
    const bool ok = ReadDvereDevice(typ, id, data.Buffer.data(), codesRead);
    data.Buffer[kCodesReadFlag] = codesRead ? 1 : 0;
    return ok;
  };
  f.decode = [](TZarizeni& e, int32_t typ, const DeviceReadData& data, std::string&) {
    if (TDvere* r = e.Record<TDvere>())
      DecodeDvere(typ, data.Buffer.data(), *r, data.Buffer[kCodesReadFlag] != 0);
  };
  f.write = [](int32_t index) { return WriteDvereDevice(index); };
  // Vzor: a door unit, 6P or 7Y panel sets the door units, code list and all.
  f.templateTargets = {kDvereType};
  f.copyTemplate = CopyRecordKeeping<TDvere>([](const TDvere&, TDvere&) {});
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    WriteDvereKeys(ini, s, e);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    ReadDvereKeys(ini, s, e);
  };
  // The panel forms come later; a shown entry stages its tables in the
  // dialogs already.
  f.showForm = [](TZarizeni& e, int32_t) {
    if (const TDvere* r = e.Record<TDvere>()) StageDvereTables(e.Typ, *r);
  };
  f.helpPages = {"Help\\Akce.html"};
  return f;
}

}  // namespace vemo
