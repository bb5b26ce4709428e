// What the service windows of the phones share about their results memo: the
// help topic a result line names.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace vemo {

// The topic of a result line: after its leading "<", up to the character
// before which one of `stopsBefore` follows, or up to one of `stopsAt`, or
// the end. The Lorvin Farel's lines stop before a line break, "[", "=" or
// "." and at ">"; the Nerda's also at ":" but not before ".".
constexpr const char* kFarelTopicStopsBefore = "\r\n[=.";
constexpr const char* kFarelTopicStopsAt = ">";
constexpr const char* kNerdaTopicStopsBefore = "\r\n[=";
constexpr const char* kNerdaTopicStopsAt = ">:";
// The Bastra Lorvin's stop at ">" alone.
constexpr const char* kBastraTopicStopsAt = ">";
std::string ResultHelpTopic(const std::string& line, const char* stopsBefore = kFarelTopicStopsBefore,
                            const char* stopsAt = kFarelTopicStopsAt);

// A self-test's verdict on a measured value: the rules are tried in order,
// the first that holds gives the verdict, else `otherwise`. A value that is
// not a finite number (a broken reading) holds no comparison and fails.
struct VerdictRule {
  char op;  // '>' or '<', strictly
  double limit;
  const char* verdict;
};
struct Verdict {
  std::string text;
  bool ok;
};
constexpr const char* kVerdictOK = "[OK]";
constexpr const char* kVerdictSelhalo = "[Selhalo]";
Verdict JudgeValue(double value, std::initializer_list<VerdictRule> rules,
                   const char* otherwise = kVerdictOK);
Verdict JudgeValue(double value, const std::vector<VerdictRule>& rules,
                   const char* otherwise = kVerdictOK);

}  // namespace vemo
