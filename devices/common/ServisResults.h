// What the service windows share about their results memo: the
// help topic a result line names.
#pragma once

#include <cstdint>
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

}  // namespace vemo
