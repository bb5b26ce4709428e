// Opens any bytes as a firmware file through the loader that takes its path,
// with the configurator's and the devices' limits: it loads exactly what the
// same text loads when read directly, with the same error.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "buslink/Firmware.h"
#include "platform/tests/fuzz/FuzzSupport.h"

namespace {

using vemo::fuzz::Check;

struct Loaded {
  std::string error;
  vemo::TFirmwareImage image;
};

template <class Load>
Loaded LoadWith(int32_t limit, const Load& load) {
  vemo::ResetFirmwareImage();
  vemo::FirmwareImage().ImageLimit = limit;
  Loaded out;
  load(out.error);
  out.image = vemo::FirmwareImage();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = vemo::fuzz::WriteFuzzFile("firmware.hex", data, size);
  const struct {
    int32_t limit, base;
  } limits[] = {{vemo::kConfiguratorV2ImageLimit, 0},
                {vemo::kDeviceImageLimit, vemo::kDeviceImageBase}};
  for (const auto& l : limits) {
    const Loaded file =
        LoadWith(l.limit, [&](std::string& e) { vemo::LoadHexFile(e, path, l.base); });
    const Loaded direct = LoadWith(l.limit, [&](std::string& e) {
      std::istringstream in(text);
      vemo::LoadHexStream(e, in, l.base);
    });
    Check(file.error == direct.error);
    Check(file.image.Bytes == direct.image.Bytes);
    Check(file.image.Lowest == direct.image.Lowest && file.image.Highest == direct.image.Highest);
    Check(file.image.EndOfFile == direct.image.EndOfFile);
  }
  vemo::ClearFirmwareImage();
  return 0;
}

// The firmware corpus holds the formats; these are what only a file has:
// nothing, a last line without its end, a stray CR, a NUL.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {"", ":0100000001FE\r\n:00000001FF",
                                                 "\r:00000001FF\r\r", std::string(":00\0\n", 5)};
  return seeds;
}
