/*
 * Turns measured values into verdicts and memo lines into help page paths. ResultHelpTopic cuts
 * the topic out of a line, and ServisResultHelp builds a path from it; both JudgeValue overloads
 * share one template, so a list and a vector of rules are judged alike.
 */
#include "devices/common/ServisResults.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Rtl.h"

namespace vemo {

// The character in front of a `stopsBefore` match is dropped too, normally the blank: "<Reset
// [OK]>" gives "Reset".
std::string ResultHelpTopic(const std::string& line, const char* stopsBefore, const char* stopsAt) {
  size_t start = 0;
  while (start < line.size() && line[start] == '<') ++start;
  // Offsets of the characters from `start` on (UTF-8 lead bytes).
  std::vector<size_t> chars;
  // Continuation bytes are skipped, so dropping that character removes a whole UTF-8 sequence,
  // never half of one.
  for (size_t i = start; i < line.size(); ++i)
    if ((uint8_t(line[i]) & 0xC0) != 0x80) chars.push_back(i);
  // The end offset gives the last character a successor to look up.
  chars.push_back(line.size());
  for (size_t c = 0; c + 1 < chars.size(); ++c) {
    const char here = line[chars[c]];
    // strchr also finds the terminating zero, so a zero byte in the line must be excluded first.
    if (here != '\0' && std::strchr(stopsAt, here)) return line.substr(start, chars[c] - start);
    const size_t next = chars[c + 1];
    if (next < line.size() && line[next] != '\0' && std::strchr(stopsBefore, line[next]))
      return line.substr(start, chars[c] - start);
  }
  return line.substr(start);
}

namespace {

template <typename Rules>
Verdict Judge(double value, const Rules& rules, const char* otherwise) {
  // Every comparison with NaN is false, so without this test it would fall through to `otherwise`,
  // which is "[OK]" by default.
  if (!std::isfinite(value)) return {kVerdictSelhalo, false};
  for (const VerdictRule& r : rules)
    if (r.op == '*' || (r.op == 'g' ? value >= r.limit
                        : r.op == '>' ? value > r.limit
                                      : value < r.limit))
      return {r.verdict, std::string(r.verdict) == kVerdictOK};
  return {otherwise, std::string(otherwise) == kVerdictOK};
}

}  // namespace

Verdict JudgeValue(double value, std::initializer_list<VerdictRule> rules, const char* otherwise) {
  return Judge(value, rules, otherwise);
}

Verdict JudgeValue(double value, const std::vector<VerdictRule>& rules, const char* otherwise) {
  return Judge(value, rules, otherwise);
}

std::string VoltsText(double volts) {
  return FloatToStrFixed(volts, 2) + "V ";
}

// Characters are replaced one for one: "A/B?" becomes "A B " in the name.
std::string ServisPageHelp(const std::string& folder, const std::string& caption) {
  std::string c = caption;
  for (char& ch : c)
    if (ch == '!' || ch == '*' || ch == '/' || ch == '?' || ch == '\\') ch = ' ';
  return folder + "\\Servis-" + c + ".html";
}

std::string ServisResultHelp(const std::string& folder, const std::string& line,
                             int32_t hardwareVersion) {
  // With folder "H" and version 3, "<Reset [OK]>" gives "H/V3/Reset.html".
  if (line.find('[') == std::string::npos || line.find(']') == std::string::npos) return "";
  return folder + "/V" + std::to_string(hardwareVersion) + "/" +
         ResultHelpTopic(line, kNerdaTopicStopsBefore, kNerdaTopicStopsAt) + ".html";
}

}  // namespace vemo
