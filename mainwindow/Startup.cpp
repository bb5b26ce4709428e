/*
 * Turns the command line's DPI option into a design density and scales lengths from that density
 * to the screen's. ReadDpiOption stores text and density in the one object StartupDpi returns;
 * before that call it holds an empty text and the default density.
 */
#include "mainwindow/Startup.h"

#include <cstdint>

#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr const char* kShortOption = "-d";
constexpr const char* kLongOption = "--DPI";

// Index of the last argument that is the short form, or -1.
int LastShort(const std::vector<std::string>& args) {
  for (int i = int(args.size()) - 1; i >= 0; --i)
    if (args[size_t(i)] == kShortOption) return i;
  return -1;
}

// Index of the last argument that is the long form ("--DPI" or "--DPI=..."), or -1.
int LastLong(const std::vector<std::string>& args) {
  const std::string name = kLongOption;
  for (int i = int(args.size()) - 1; i >= 0; --i) {
    const std::string& a = args[size_t(i)];
    if (a.compare(0, name.size(), name) != 0) continue;
    // "--DPIX=120" passes the prefix test but is skipped here, as neither the end nor "=" follows
    // the name.
    if (a.size() == name.size() || a[name.size()] == '=') return i;
  }
  return -1;
}

}  // namespace

std::string DpiOptionText(const std::vector<std::string>& args) {
  if (const int i = LastShort(args); i >= 0) {
    // A trailing "-d" gives an empty text even when a "--DPI=" value is present.
    if (size_t(i) + 1 >= args.size()) return {};
    const std::string& value = args[size_t(i) + 1];
    if (!value.empty() && value[0] == '-') return {};
    return value;
  }
  if (const int i = LastLong(args); i >= 0) {
    const std::string& a = args[size_t(i)];
    const size_t eq = a.find('=');
    return eq == std::string::npos ? std::string() : a.substr(eq + 1);
  }
  return {};
}

int DesignDensity(const std::string& optionText) {
  if (optionText.empty()) return kDefaultDesignDpi;
  // Text that is no integer, "noset" included, becomes 0 and so fails the range check below.
  const int32_t value = StrToIntDef(optionText, 0);
  if (value < kMinDesignDpi || value > kMaxDesignDpi) return kDefaultDesignDpi;
  return value;
}

bool ScalingWanted(const std::string& optionText) {
  return optionText != kNoScaleOption;
}

int ScaleValue(int v, int density, int designDpi) {
  const int64_t num = int64_t(v) * density;
  const int64_t den = designDpi;
  // Rounds the magnitude, then restores the sign: -5 at 144 over 96 gives (1440 + 96) / 192 = 8,
  // so -8.
  const int64_t mag = ((num < 0 ? -num : num) * 2 + den) / (2 * den);
  return int(num < 0 ? -mag : mag);
}

DpiSetting& StartupDpi() {
  static DpiSetting setting;
  return setting;
}

void ReadDpiOption(const std::vector<std::string>& args) {
  DpiSetting& s = StartupDpi();
  s.optionText = DpiOptionText(args);
  s.designDpi = DesignDensity(s.optionText);
}

}  // namespace vemo
