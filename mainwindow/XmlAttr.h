// Attribute readers of the XML files the program reads: the device-type table
// and the generic devices' description files.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>

namespace vemo {

// The attribute's text (UTF-8), empty when the element has no such attribute.
void GetXmlTextAttr(std::string& s, const pugi::xml_node& element, const char* name);

// The attribute as an integer (the run-time library's integer texts) when it
// exists, is an integer and lies in min..max; def in every other case.
int32_t GetXmlIntAttr(const pugi::xml_node& element, const char* name, int32_t def, int32_t min,
                      int32_t max);

}  // namespace vemo
