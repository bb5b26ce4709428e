/*
 * Converts access codes and ID lists between text and bytes and draws random codes. A missing
 * digit has two forms: ParseGateCode stores kNoDigit, while GateCodeFromProject keeps the raw
 * difference from "0"; GateCodeText shows either as "-".
 */
#include "devices/common/GateCode.h"

#include <algorithm>
#include <vector>

#include "platform/Random.h"
#include "platform/Rtl.h"

namespace vemo {

bool ParseAllowedIds(const std::string& text, std::span<uint8_t> ids) {
  // Filled first and copied at the end, so a bad word leaves `ids` untouched. "5;300" into three
  // places gives 5, 44, 0.
  std::vector<uint8_t> out(ids.size(), 0);
  size_t place = 0, pos = 0;
  const auto separator = [](char c) { return c == ' ' || c == ',' || c == ';'; };
  // Words beyond the last place are not looked at, not even for validity.
  while (pos < text.size() && place < out.size()) {
    while (pos < text.size() && separator(text[pos])) ++pos;
    if (pos == text.size()) break;
    size_t end = pos;
    while (end < text.size() && !separator(text[end])) ++end;
    int32_t v = 0;
    if (!TryStrToInt(text.substr(pos, end - pos), v)) return false;
    out[place++] = uint8_t(v & 0xFF);
    pos = end;
  }
  std::copy(out.begin(), out.end(), ids.begin());
  return true;
}

std::string AllowedIdsText(std::span<const uint8_t> ids) {
  std::string s;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(ids[i]);
  }
  return s;
}

bool ParseGateCode(const std::string& text, std::span<uint8_t> code) {
  bool valid = true;
  // Goes on after a bad character: "12a4" into six places gives 1, 2, 255, 4, 255, 255 and false.
  for (size_t i = 0; i < code.size(); ++i) {
    const bool digit = i < text.size() && text[i] >= '0' && text[i] <= '9';
    code[i] = digit ? uint8_t(text[i] - '0') : kNoDigit;
    valid = valid && digit;
  }
  return valid;
}

std::string GateCodeText(std::span<const uint8_t> code) {
  std::string s;
  for (uint8_t b : code) s += b <= 9 ? char('0' + b) : '-';
  return s;
}

void GateCodeFromProject(const std::string& text, std::span<uint8_t> code) {
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = i < text.size() ? text[i] : '-';
    code[i] = uint8_t((uint8_t(c) - '0') & 0xFF);
  }
}

void RandomGateCode(std::span<uint8_t> code) {
  for (uint8_t& d : code) d = RandomBelow(10);
}

}  // namespace vemo
