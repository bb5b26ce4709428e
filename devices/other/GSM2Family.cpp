// Type 15 in the main window's registry: new entries with their hook, the
// bulk read and its decode, the configure-all write and the project keys.
// The gateway's form comes with its own unit.
#include "devices/other/GSM2.h"
#include "devices/other/GSMServis.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"

namespace vemo {

namespace {

constexpr GsmListArea kGsm2ListArea{kGSM2FlashSize, kGSM2RecordSize, 0xFF};

}  // namespace

// The size to read depends on the firmware date, but the full image size goes along too, so a
// 498-byte gateway still yields the 536 bytes DecodeMemory needs.
std::string ReadGSM2Memory(int32_t id, std::vector<uint8_t>& eeprom, std::vector<uint8_t>& flash) {
  return ReadGsmMemory(id, GetSizeByVersion(id), kGSM2EepromSize, kGsm2ListArea, eeprom, flash);
}

std::string WriteGSM2Memory(int32_t oldId, int32_t newId, const TGSM2& r) {
  // The date is asked under oldId, because the gateway answers to it until byte 0 of the new image
  // gives it newId.
  const int32_t size = GetSizeByVersion(oldId);
  GSM2Memory m = EncodeMemory(r);
  return WriteGsmMemory(oldId, newId, std::move(m.Eeprom), size, m.Flash, kGSM2EepromSize);
}

namespace {

// False for an index outside the list or an entry without a TGSM2 record; after a failed write the
// answer is WriterFailed's.
bool WriteGSM2Device(int32_t index) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  const TZarizeni& e = Devices()[size_t(index)];
  const TGSM2* r = e.Record<TGSM2>();
  if (!r) return false;
  // Old and new ID are the same here, so the configure-all write does not renumber a gateway.
  const std::string failed = WriteGSM2Memory(e.ID, e.ID, *r);
  return failed.empty() || WriterFailed(failed, true);
}

}  // namespace

DeviceFamily GSM2Family() {
  DeviceFamily f;
  f.name = "TGSM2";
  f.typeCodes = {kGSM2Type};
  f.newRecord = [](int32_t) { return MakeRecord(GSM2NewDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TGSM2>(); };
  f.kontrola = FindItemUsingID;
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadGSM2Memory(id, data.Image.Eeprom, data.Image.Flash).empty();
  };
  // Needs the bytes a successful read left in Image; an entry that holds another record type is
  // left as it is.
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    if (TGSM2* r = e.Record<TGSM2>()) DecodeMemory(*r, data.Image.Eeprom, data.Image.Flash, popis);
  };
  f.write = [](int32_t index) { return WriteGSM2Device(index); };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveGSM2Project(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadGSM2Project(e, ini, s);
  };
  f.helpPages = {kSeznamHelpPage};
  for (const char* page : kGsmServisPages) f.helpPages.push_back(GsmServisHelpPage(page));
  return f;
}

void RegisterGSM2Family() {
  RegisterDeviceFamily(GSM2Family());
}

}  // namespace vemo
