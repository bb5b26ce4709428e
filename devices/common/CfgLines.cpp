/*
 * Supplies the parts of the "key=value" writer that flatten a value to one line and write the
 * clock.
 */
#include "devices/common/CfgLines.h"

namespace vemo {

std::string CfgOneLine(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    // Steps over the CR of a pair, so "a\r\nb" gives "a b".
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    r += s[i] == '\r' || s[i] == '\n' ? ' ' : s[i];
  }
  return r;
}

void CfgWriter::Clock(const std::optional<PanelDateTime>& t) {
  if (!t) return;
  Line("Rok", t->year);
  Line("Mesic", t->month);
  Line("Den", t->day);
  Line("Hodina", t->hour);
  Line("Minuta", t->minute);
  Line("Sekunda", 0);
}

}  // namespace vemo
