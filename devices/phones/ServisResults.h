// What the service windows of the phones share about their results memo: the
// help topic a result line names.
#pragma once

#include <string>

namespace vemo {

// The topic of a result line: after its leading "<", up to the character
// before a line break, "[", "=" or "." follows, or up to a ">", or the end.
std::string ResultHelpTopic(const std::string& line);

}  // namespace vemo
