/*
 * Builds the registry entry through which the main window handles type 65. The bulk read puts the
 * flash image into a buffer that decode then unpacks; write sends the record, and the project
 * hooks save and load it. Hooks that need the record fetch it by type and leave the entry alone
 * when it holds another.
 */
#include "devices/kxpanel/GensaLorvinKXFamily.h"

#include <algorithm>

#include "devices/kxpanel/GensaLorvinKX.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "devices/kxpanel/GensaLorvinKXFiles.h"
#include "mainwindow/ReadDevices.h"

namespace vemo {

DeviceFamily GensaLorvinKXFamily() {
  DeviceFamily f;
  f.name = "TGensaLorvinKX";
  f.typeCodes = {kGensaLorvinKXType};
  f.newRecord = [](int32_t) {
    TGensaLorvinKX r;
    SetDefaults(r, DeviceList().DefaultPassword);
    return MakeRecord(std::move(r));
  };
  f.emptyRecord = [](int32_t) { return MakeRecord<TGensaLorvinKX>(); };
  f.kontrola = KXFindItemUsingID;
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadFlashStep(id, kKXImageSize, 0, kKXBlock, data.Buffer.data());
  };
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    TGensaLorvinKX* r = e.Record<TGensaLorvinKX>();
    if (!r) return;
    KXImage image;
    // The read buffer is not a KXImage, so its image-sized front part is copied out for
    // DecodeMemory.
    std::copy_n(data.Buffer.begin(), image.size(), image.begin());
    DecodeMemory(*r, image, popis);
  };
  f.write = [](int32_t index) {
    const TZarizeni& e = Devices()[size_t(index)];
    const TGensaLorvinKX* r = e.Record<TGensaLorvinKX>();
    if (!r) return false;
    // The record is copied: the write runs window events.
    const TGensaLorvinKX copy = *r;
    // Passing the same ID twice keeps the panel's address; false and the empty enabler mean that
    // no form is waiting.
    return WriteKXMemory(e.ID, e.ID, false, {}, copy);
  };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    if (const TGensaLorvinKX* r = e.Record<TGensaLorvinKX>()) SaveToProjectIni(e.ID, *r, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    if (TGensaLorvinKX* r = e.Record<TGensaLorvinKX>()) {
      LoadFromProjectIni(e.ID, *r, ini, s);
      // The entry has its own password field, which must follow the one just loaded.
      e.HesloCfg = r->HesloCfg;
    }
  };
  // The in-chip list editor's page; the form adds its own.
  f.helpPages = {"GensaLorvinKX\\Pristup.html"};
  return f;
}

}  // namespace vemo
