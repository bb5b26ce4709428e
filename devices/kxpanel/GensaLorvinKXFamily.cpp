#include "devices/kxpanel/GensaLorvinKXFamily.h"

#include <algorithm>

#include "devices/kxpanel/GensaLorvinKX.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/ReadDevices.h"

namespace vemo {

namespace {
constexpr int32_t kFlashBlockRead = 64;
}

void RegisterGensaLorvinKXFamily() {
  DeviceFamily f;
  f.name = "TGensaLorvinKX";
  f.typeCodes = {kGensaLorvinKXType};
  f.newRecord = [](int32_t) {
    TGensaLorvinKX r;
    SetDefaults(r, DeviceList().DefaultPassword);
    return MakeRecord(std::move(r));
  };
  f.emptyRecord = [](int32_t) { return MakeRecord<TGensaLorvinKX>(); };
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadFlashStep(id, kKXImageSize, 0, kFlashBlockRead, data.Buffer.data());
  };
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    TGensaLorvinKX* r = e.Record<TGensaLorvinKX>();
    if (!r) return;
    KXImage image;
    std::copy_n(data.Buffer.begin(), image.size(), image.begin());
    DecodeMemory(*r, image, popis);
  };
  // The in-chip list editor's page; the configuration form adds its own.
  f.helpPages = {"GensaLorvinKX\\Pristup.html"};
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
