// The main block's arithmetic: the DPI option and the rescaling of the forms
// laid out for a design density to the screen's density.
#pragma once

#include <string>
#include <vector>

namespace vemo {

constexpr int kDefaultDesignDpi = 96;
constexpr int kMinDesignDpi = 48;
constexpr int kMaxDesignDpi = 600;
// The option value that switches rescaling off.
constexpr const char* kNoScaleOption = "noset";

// The text of the DPI option in `args` (the arguments after the program name):
// "-d VALUE" (the value must not begin with "-") or "--DPI=VALUE". The last
// occurrence of a form counts and the short form wins over the long one.
// Empty when the option is absent or has no value.
std::string DpiOptionText(const std::vector<std::string>& args);

// The design density the option text names: 96 when empty, not an integer or
// outside 48..600.
int DesignDensity(const std::string& optionText);

// Whether the forms are rescaled at all ("noset" switches it off).
bool ScalingWanted(const std::string& optionText);

// v * density / designDpi, to the nearest integer, halves away from zero.
int ScaleValue(int v, int density, int designDpi);

// The option as read at start-up, kept for the whole run.
struct DpiSetting {
  std::string optionText;
  int designDpi = kDefaultDesignDpi;
};
DpiSetting& StartupDpi();
// Reads the option from the arguments into StartupDpi().
void ReadDpiOption(const std::vector<std::string>& args);

}  // namespace vemo
