// Help pages: shown in the system's default viewer, or a note that the page
// is missing.
#pragma once

#include <string>

class QWidget;

namespace vemo {

// The path the help opener looks for: at most the first 255 characters of
// `fileName`, with every "\" turned into "/".
std::string HelpFilePath(const std::string& fileName);

// Opens the help page `fileName` (relative paths count from the working
// folder) when it exists; otherwise shows "Není soubor s nápovědou:" and the
// path looked for. `window` is the window asking.
void OpenHelpFile(QWidget* window, const std::string& fileName);

}  // namespace vemo
