// An older panel's in-chip access list as numbered INI keys: five keys per
// entry (type, code, info, gate, parameter), each a word followed by the
// entry's number; the first entry whose type is missing or below the
// list's lowest type ends it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/access/PristupRD.h"

namespace vemo {

class IniFile;

struct PristupRDKeys {
  const char* typ;
  const char* code;
  const char* info;
  const char* brana;
  const char* param;
  int32_t first;    // number of the first entry
  int32_t minType;  // a lower type ends the list
};
// Project files: "PristupTyp0" ... from 0; any type from 0 on is an entry.
inline constexpr PristupRDKeys kPristupRDProjectKeys{
    "PristupTyp", "PristupCode", "PristupInfo", "PristupBrana", "PristupParam", 0, 0};

void SavePristupRDList(IniFile& ini, const std::string& section, const PristupRDKeys& keys,
                       const std::vector<TPristupRD>& list);
// Codes longer than 255 characters are cut.
std::vector<TPristupRD> LoadPristupRDList(const IniFile& ini, const std::string& section,
                                          const PristupRDKeys& keys);

}  // namespace vemo
