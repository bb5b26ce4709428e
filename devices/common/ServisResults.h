// What the service windows of the phones and panels share about their
// results memo: the help topic a result line names.
#pragma once

#include <string>

namespace vemo {

// The topic of a result line: after its leading "<", up to the character
// before which one of `stopsBefore` follows, or up to one of `stopsAt`, or
// the end. The Lorvin Farel's lines stop before a line break, "[", "=" or
// "." and at ">"; the Nerda's also at ":" but not before ".".
constexpr const char* kFarelTopicStopsBefore = "\r\n[=.";
constexpr const char* kFarelTopicStopsAt = ">";
constexpr const char* kNerdaTopicStopsBefore = "\r\n[=";
constexpr const char* kNerdaTopicStopsAt = ">:";
// The older door panels: before a line break, "[" or "=", and at ">".
constexpr const char* kPanelTopicStopsBefore = "\r\n[=";
constexpr const char* kPanelTopicStopsAt = ">";
std::string ResultHelpTopic(const std::string& line,
                            const char* stopsBefore = kFarelTopicStopsBefore,
                            const char* stopsAt = kFarelTopicStopsAt);

}  // namespace vemo
