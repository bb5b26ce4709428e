/*
 * Reads pugixml attributes so that callers need no check of their own for a missing one.
 */
#include "mainwindow/XmlAttr.h"

#include "platform/Rtl.h"

namespace vemo {

void GetXmlTextAttr(std::string& s, const pugi::xml_node& element, const char* name) {
  const pugi::xml_attribute attr = element.attribute(name);
  s = attr ? attr.value() : "";
}

int32_t GetXmlIntAttr(const pugi::xml_node& element, const char* name, int32_t def, int32_t min,
                      int32_t max) {
  const pugi::xml_attribute attr = element.attribute(name);
  // def is not checked against min..max, so it may lie outside them.
  if (!attr) return def;
  int32_t v = 0;
  if (!TryStrToInt(attr.value(), v) || v < min || v > max) return def;
  return v;
}

}  // namespace vemo
