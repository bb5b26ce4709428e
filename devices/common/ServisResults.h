// What the service windows share about their results memo: the
// help topic a result line names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/LogViewModel.h"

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
// The older door panels: before a line break, "[" or "=", and at ">".
constexpr const char* kPanelTopicStopsBefore = "\r\n[=";
constexpr const char* kPanelTopicStopsAt = ">";
std::string ResultHelpTopic(const std::string& line,
                            const char* stopsBefore = kFarelTopicStopsBefore,
                            const char* stopsAt = kFarelTopicStopsAt);

// The help page of a service window's page: folder + "\\Servis-" + the
// caption with "!", "*", "/", "?" and "\\" as blanks + ".html".
std::string ServisPageHelp(const std::string& folder, const std::string& caption);
// The help page of a result line, by the hardware version, with the stops of
// kNerdaTopicStops...; empty for a line without "[" and "]".
std::string ServisResultHelp(const std::string& folder, const std::string& line,
                             int32_t hardwareVersion);

// A self-test's verdict on a measured value: the rules are tried in order,
// the first that holds gives the verdict, else `otherwise`. A value that is
// not a finite number (a broken reading) holds no comparison and fails.
struct VerdictRule {
  char op;  // '>' or '<', strictly; 'g': not below; '*': holds for every number
  double limit;
  const char* verdict;
};
struct Verdict {
  std::string text;
  bool ok;
  bool operator==(const Verdict&) const = default;
};
// The five formats of a results memo.
struct ResultFormats {
  LogKind fmtNazev = kPlainKind, fmtChyba = kPlainKind, fmtInfo = kPlainKind,
          fmtSelhalo = kPlainKind, fmtOK = kPlainKind;
};

// "12.50V ": a voltage as the check lines write it.
std::string VoltsText(double volts);

// The warning of a supply that can damage the installation.
constexpr const char* kSupplyDangerText =
    "Napájením nad 24V můžete systém poškodit!!!\r\nOkamžitě vypnout zdroj!!!";

// Texts the tests write into the memo.
constexpr const char* kResultRequestFailedText = "<Nepodařilo se odeslat požadavek>";
constexpr const char* kResultSilentText = "Zařízení neodpovídá";
constexpr const char* kResultNoResetText = "Zařízení se neresetovalo";

constexpr const char* kVerdictOK = "[OK]";
constexpr const char* kVerdictSelhalo = "[Selhalo]";
Verdict JudgeValue(double value, std::initializer_list<VerdictRule> rules,
                   const char* otherwise = kVerdictOK);
Verdict JudgeValue(double value, const std::vector<VerdictRule>& rules,
                   const char* otherwise = kVerdictOK);

}  // namespace vemo
