// Reads any bytes as an Intel HEX file into the firmware image, with the
// limits of the configurator and of the bus devices, and checks what a load
// promises: the image keeps its size, bytes outside the stored records stay
// 0xFF, and a load without error stored data below its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "buslink/Firmware.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void LoadWith(const std::string& text, int32_t limit, int32_t base) {
  vemo::ResetFirmwareImage();
  vemo::TFirmwareImage& img = vemo::FirmwareImage();
  img.ImageLimit = limit;
  std::istringstream in(text);
  std::string error;
  vemo::LoadHexStream(error, in, base);
  Check(img.Bytes.size() == size_t(limit));
  Check(error.empty() || error.starts_with(vemo::kHexFormatErrorText) ||
        error.starts_with(vemo::kHexNoRecordText));
  if (!error.empty()) return;
  Check(img.EndOfFile);
  // The last byte of the image is never written.
  Check(img.Highest - base <= limit - 1);
  Check(img.Lowest <= img.Highest);
  for (int64_t k = int64_t(img.Highest) - base; k < limit; ++k) Check(img.Bytes[size_t(k)] == 0xFF);
  // Every page the updates would send lies inside the image.
  const int32_t last = vemo::LastFirmwarePage(img, base);
  Check(int64_t(last) * vemo::kFirmwarePageSize < limit);
  vemo::FirmwarePage(img, last);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LoadWith(text, vemo::kConfiguratorV1ImageLimit, 0);
  LoadWith(text, vemo::kDeviceImageLimit, vemo::kDeviceImageBase);
  vemo::ClearFirmwareImage();
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      ":00000001FF\r\n",
      ":020000041D00DD\r\n:0460000001020304F6\r\n:00000001FF\r\n",
      ":10000000000102030405060708090A0B0C0D0E0F78\n\n:00000001FF\n",
      ":02000002100ED0\r:0300000041424378\r:00000001FF\r",
      ":FF0000\n:04\n:0400000001020304\n",
      "x0100000055AA\n:0100000056A9\n:0400000501020304EE\n",
  };
  return seeds;
}
