/*
 * Writes an in-chip access list to numbered INI keys and reads it back, taking the key words, the
 * first number and the lowest type from a PristupRDKeys, so saving and loading must be given the
 * same one.
 */
#include "devices/access/PristupRDProject.h"

#include "mainwindow/Project.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

void SavePristupRDList(IniFile& ini, const std::string& s, const PristupRDKeys& k,
                       const std::vector<TPristupRD>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const TPristupRD& e = list[i];
    // Numbers run on from k.first: with first = 1 the entry at index 0 gets number 1.
    const int32_t n = k.first + int32_t(i);
    ini.WriteInteger(s, NumberedKey(k.typ, n), e.Typ);
    ini.WriteString(s, NumberedKey(k.code, n), e.Kod);
    ini.WriteInteger(s, NumberedKey(k.info, n), e.Info);
    ini.WriteInteger(s, NumberedKey(k.brana, n), e.Brana);
    ini.WriteInteger(s, NumberedKey(k.param, n), e.Param);
  }
}

std::vector<TPristupRD> LoadPristupRDList(const IniFile& ini, const std::string& s,
                                          const PristupRDKeys& k) {
  std::vector<TPristupRD> list;
  // The value one below minType stands for a missing type key, so a gap ends the list just as a
  // low type does: with minType 0 it is -1.
  ReadProjectList(
      ini, s, k.typ, k.first, k.minType - 1, [&](int32_t typ) { return typ < k.minType; },
      [&](int32_t n, int32_t typ) {
        TPristupRD e;
        e.Typ = uint8_t(typ);
        e.Kod = Copy(ini.ReadString(s, NumberedKey(k.code, n), ""), 1, 255);
        e.Info = uint8_t(ini.ReadInteger(s, NumberedKey(k.info, n), 0));
        e.Brana = uint8_t(ini.ReadInteger(s, NumberedKey(k.brana, n), 0));
        e.Param = uint16_t(ini.ReadInteger(s, NumberedKey(k.param, n), 0));
        list.push_back(std::move(e));
      });
  return list;
}

}  // namespace vemo
