/*
 * Turns spectra into text and back, and supplies the names, filters and messages that go with each
 * kind. The kind selects a table row and decides how wide a parsed value may be. A caller sizes
 * `values` from SpectrumInfo, asks SpectrumFileRefusal first and only then parses, because the
 * parser accepts an empty text as all zeros.
 */
#include "devices/common/SpektrumFile.h"

#include <limits>

#include "platform/SafeFile.h"

namespace vemo {
namespace {

// Rows are picked by the enum's number, so this table and the two caption tables below must keep
// the order of SpectrumKind.
constexpr SpectrumKindInfo kKinds[kSpectrumKinds] = {
    {kNearValues, ".BlizkeSpektrum", "Blízké spektrum", "*.BlizkeSpektrum"},
    {kSpectrumPointCount, ".VzdaleneSpektrum", "Vzdálené spektrum", "*.VzdaleneSpektrum"},
    {kSpectrumPointCount, ".MikrofonSpektrum", "Spektrum mikrofonu", "*.MikrofonSpektrum"},
    {kSpectrumPointCount, ".ReproduktorSpektrum", "Spektrum reproduktoru", "*.ReproduktorSpektrum"},
};

constexpr const char* kReadCaptions[kSpectrumKinds] = {
    "Čtu blízké spektrum", "Čtu vzdálené spektrum", "Čtu spektrum mikrofonu",
    "Čtu spektrum reproduktoru"};
constexpr const char* kWriteCaptions[kSpectrumKinds] = {
    "Zapisuji blízké spektrum", "Zapisuji vzdálené spektrum", "Zapisuji spektrum mikrofonu",
    "Zapisuji spektrum reproduktoru"};

}  // namespace

const char* SpectrumReadCaption(SpectrumKind kind) {
  return kReadCaptions[int(kind)];
}

const char* SpectrumWriteCaption(SpectrumKind kind) {
  return kWriteCaptions[int(kind)];
}

// The index is not checked; `kind` must be one of the four enumerators. The reference is to static
// data and stays valid.
const SpectrumKindInfo& SpectrumInfo(SpectrumKind kind) {
  return kKinds[int(kind)];
}

std::string SpectrumFilter(SpectrumKind kind) {
  const SpectrumKindInfo& k = SpectrumInfo(kind);
  return std::string(k.filterText) + " (" + k.pattern + ")";
}

std::string SpectrumFilters() {
  std::string s;
  for (int k = 0; k < kSpectrumKinds; ++k) {
    if (k) s += ";;";
    s += SpectrumFilter(SpectrumKind(k));
  }
  return s;
}

std::string SpectrumFileText(const int32_t* values, size_t count) {
  std::string s;
  // Only an estimate to save reallocations; longer numbers still fit because the string grows.
  s.reserve(count * 8);
  for (size_t i = 0; i < count; ++i) {
    s += std::to_string(values[i]);
    s += "\r\n";
  }
  return s;
}

bool ParseSpectrumFile(std::string_view text, SpectrumKind kind, std::vector<int32_t>& values,
                       size_t& badLine) {
  size_t at = 0, line = 1;
  for (size_t v = 0; v < values.size(); ++v) {
    // The loop that drops the rest of a line stops at its line feed without taking it, so the feed
    // is counted here and `line` stays right.
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
      if (text[at] == '\n') ++line;
      ++at;
    }
    if (at >= text.size()) {
      // Moves the outer index on, so just the values not yet read are zeroed.
      for (; v < values.size(); ++v) values[v] = 0;
      return true;
    }
    bool negative = false;
    // A sign alone is consumed here and then refused for having no digits.
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    int64_t n = 0;
    size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
      n = n * 10 + (text[at] - '0');
      // Stops long before int64_t could overflow. The bound is one above the int32_t maximum so
      // that -2147483648 still passes; 2147483648 without the minus is refused below.
      if (n > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;
    }
    if (negative) n = -n;
    if (digits == 0 || n > std::numeric_limits<int32_t>::max() ||
        n < std::numeric_limits<int32_t>::min()) {
      badLine = line;
      return false;
    }
    // For Blizke 40000 wraps to -25536 and -40000 to 25536; the other kinds keep both as read.
    // Text after the digits is dropped, so "12.7" reads as 12.
    values[v] = kind == SpectrumKind::Blizke ? int32_t(int16_t(uint16_t(n & 0xFFFF))) : int32_t(n);
    while (at < text.size() && text[at] != '\n') ++at;
  }
  return true;
}

std::string SpectrumFileRefusal(const std::string& path, std::string_view text) {
  // A save writes every value, so a file without one (empty, or blanks only)
  // is no spectrum: read, it would set every value to 0.
  if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) return {};
  return "Soubor " + path + " neobsahuje žádnou hodnotu spektra.\r\nSpektrum zůstalo beze změny.";
}

std::string SpectrumOpenFailedText(const std::string& path) {
  return "Soubor " + path + " se nepodařilo otevřít";
}

std::string SpectrumSaveFailedText(const std::string& path) {
  return SaveFailedText(path);
}

std::string SpectrumBadValueText(const std::string& path, size_t line) {
  return "Soubor " + path + " má na řádku " + std::to_string(line) +
         " hodnotu, která není celé číslo";
}

}  // namespace vemo
