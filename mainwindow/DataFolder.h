// Where the program's run-time files are: the device type table, images and
// help pages that the working folder must hold.
#pragma once

#include <string>

namespace vemo {

// The file whose presence marks a folder of run-time files.
constexpr const char* kDataMarker = "MessageDecoder/DevTypes.xml";
constexpr const char* kDataFolderMissingText =
    "Nenalezena složka s daty programu (MessageDecoder/DevTypes.xml). Zařízení se zobrazí bez "
    "názvů a obrázků; spusťte program ze složky data.";

// The working folder when it holds the run-time files; else the first
// `data` folder holding them beside the executable's folder or one or two
// levels above it (a build folder inside the source tree); empty when none does.
std::string FindDataFolder(const std::string& workingFolder, const std::string& programFolder);

}  // namespace vemo
