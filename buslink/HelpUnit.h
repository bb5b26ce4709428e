// Help pages: shown in the system's default viewer, or a note that the page
// is missing.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace vemo {

// The path the help opener looks for: at most the first 255 characters of
// `fileName`, with every "\" turned into "/".
std::string HelpFilePath(const std::string& fileName);

// Hands a URL (a local page, a web or mail address) to the system's default
// handler. Tests put their own opener in; an empty one restores the system's.
using UrlOpener = std::function<void(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);
void OpenUrl(const std::string& url);

// Opens the help page `fileName` (relative paths count from the working
// folder) when it exists; otherwise shows "Není soubor s nápovědou:" and the
// path looked for. `window` is the window asking.
void OpenHelpFile(QWidget* window, const std::string& fileName);

}  // namespace vemo
