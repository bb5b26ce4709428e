// The "key=value" files the memory-card panels configure themselves from:
// CR LF after every line, no sections, no quoting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "devices/common/PanelClock.h"

namespace vemo {

// CR LF, LF and CR alike become one space: the panel must see one line per key.
std::string CfgOneLine(const std::string& s);

class CfgWriter {
 public:
  void Line(const std::string& key, const std::string& value) {
    out_ += key + "=" + CfgOneLine(value) + "\r\n";
  }
  void Line(const std::string& key, int32_t value) { Line(key, std::to_string(value)); }
  void Bit(const std::string& key, int32_t bits, int bit) { Line(key, (bits >> bit) & 1); }
  // The panel's clock to set, second 0; nothing without one.
  void Clock(const std::optional<PanelDateTime>& t);
  const std::string& Text() const { return out_; }

 private:
  std::string out_;
};

}  // namespace vemo
