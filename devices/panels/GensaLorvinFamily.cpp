// Type 41 in the main window's registry: new entries with their hook, the
// bulk read of the 1024-byte image and its decode, the configure-all write
// and the project keys. The form's slots come with its unit.
#include <algorithm>

#include "buslink/Hardware.h"
#include "devices/panels/GensaLorvin.h"
#include "devices/panels/PanelCommon.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"

namespace vemo {

// Writes the stored record of one list entry to its panel under the ID it already has. A bad index
// or an entry with another kind of record returns false before anything is sent.
bool WriteGensaLorvinDevice(int32_t index) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  const TZarizeni& e = Devices()[size_t(index)];
  const TGensaLorvin* r = e.Record<TGensaLorvin>();
  if (!r) return false;
  const int32_t id = e.ID;
  const GensaLorvinImage image = GensaLorvinWriteImage(*r, id);
  const int32_t written = WriteFlashRegion(id, kGensaLorvinImageSize, image.data(), kFlashBlock,
                                           kFlashDone, 0, kGensaLorvinImageSize);
  // The number of bytes written serves as the address in the message. The finishing step is
  // skipped after a short write, so an incomplete image is not committed.
  if (written != kGensaLorvinImageSize)
    return WriterFailed(AtAddressText(kWriteDataAtText, written), false);
  if (!FinishDeviceFlashWrite(kSource, id, id, kFlashDone, 0))
    return WriterFailed(kFinishAt1023FailedText, false);
  return true;
}

bool ReadGensaLorvinImage(int32_t id, GensaLorvinImage& image) {
  // Read into a local image first, so the caller's stays unchanged when the read fails.
  GensaLorvinImage read{};
  if (!ReadDeviceFlash(kSource, id, kGensaLorvinImageSize, 0, kFlashBlock, read.data()))
    return false;
  image = read;
  return true;
}

std::string WriteGensaLorvinImage(int32_t oldId, int32_t newId, const TGensaLorvin& r) {
  // The image already carries the new ID, but its blocks are sent to the old one, which the panel
  // still answers to. An empty string returned at the end means success.
  const GensaLorvinImage image = GensaLorvinWriteImage(r, newId);
  const int32_t written =
      WriteDeviceFlash(oldId, kGensaLorvinImageSize, 0, 0, kGensaLorvinImageSize, kFlashBlock,
                       kFlashDone, image.data());
  if (written < kGensaLorvinImageSize) return AtAddressText(kWriteDataAtText, written);
  // The panel takes the ID in byte 0 with the commit and answers under it.
  if (!FinishDeviceFlashWrite(kSource, oldId, newId, kFlashDone, 0)) return kFinishAt1023FailedText;
  return {};
}

DeviceFamily MakeGensaLorvinFamily() {
  DeviceFamily f;
  f.name = "TGensaLorvin";
  f.typeCodes = {kGensaLorvinType};
  // The default password is looked up at each call, so a later change of it reaches new entries.
  // emptyRecord sets no such defaults.
  f.newRecord = [](int32_t) {
    return MakeRecord(GensaLorvinDefaults(DeviceList().DefaultPassword));
  };
  f.emptyRecord = [](int32_t) { return MakeRecord<TGensaLorvin>(); };
  f.kontrola = GensaLorvinFindItemUsingID;
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadDeviceFlash(kSource, id, kGensaLorvinImageSize, 0, kFlashBlock, data.Buffer.data());
  };
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    TGensaLorvin* r = e.Record<TGensaLorvin>();
    if (!r) return;
    GensaLorvinImage image;
    // Only the image's length is taken from the shared buffer, which has to hold at least that
    // many bytes.
    std::copy_n(data.Buffer.begin(), image.size(), image.begin());
    popis = DecodeMemory(*r, image);
  };
  f.write = [](int32_t index) { return WriteGensaLorvinDevice(index); };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveGensaLorvinProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadGensaLorvinProject(e, ini, s);
  };
  return f;
}

}  // namespace vemo
