// The device-type table: names and short names of the type codes, read once
// at start-up from "MessageDecoder/DevTypes.xml", and the extra message codes
// of "Extended.txt" for the generic devices' message dissector.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

// The table itself is Hw().DevTypes (buslink/Hardware.h); this is the rest.
struct DevTypesState {
  int32_t DevTypeHigh = -1;  // highest index of Hw().DevTypes, -1 when empty
  std::vector<uint8_t> ExtCodes;
  std::vector<std::string> ExtNames;  // index for index with ExtCodes
};

DevTypesState& DevTypeTable();
void ResetDevTypeTable();

// Fills Hw().DevTypes and DevTypeTable() from baseDir/MessageDecoder/DevTypes.xml
// and baseDir/Extended.txt. A missing XML file leaves the table empty without
// an error. Returns the error text to show when the XML file cannot be read or
// is not well-formed (the table is then empty and Extended.txt is not read);
// an empty text otherwise.
std::string LoadDevTypes(const std::string& baseDir);
// The type tables take a few kB; larger files are not read.
constexpr size_t kDevTypesFileLimit = 4 * 1024 * 1024;

}  // namespace vemo
