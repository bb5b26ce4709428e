// Text files the user picks in a file dialog: the dialog, the whole file and
// the Czech message when it cannot be read or saved.
#pragma once

#include <string>

#include "buslink/Ports.h"

namespace vemo {

// False when the dialog was cancelled or the file could not be read
// ("Soubor … se nepodařilo otevřít").
bool OpenTextFile(const FileDialogRequest& dialog, std::string& text);
// Scripts and sent-message lists are typed by hand: far below this.
constexpr size_t kTextFileLimit = 4 * 1024 * 1024;
// False when the dialog was cancelled or the save failed ("Soubor … se
// nepodařilo uložit"); a failed save keeps the old file. Owner-only.
bool SaveTextFile(const FileDialogRequest& dialog, const std::string& text);

}  // namespace vemo
