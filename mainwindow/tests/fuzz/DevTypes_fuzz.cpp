// Reads any bytes as the device-type table: the input up to its first zero
// byte is MessageDecoder/DevTypes.xml, the rest Extended.txt. Checks what a
// load promises: an error leaves the tables empty, otherwise every type has
// a name and a code in 1..255, and the extra codes pair with their names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "mainwindow/DevTypes.h"
#include "platform/tests/fuzz/FuzzSupport.h"

using vemo::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* split = std::find(data, data + size, uint8_t(0));
  vemo::fuzz::WriteFuzzFile("MessageDecoder/DevTypes.xml", data, size_t(split - data));
  const size_t rest = split == data + size ? 0 : size_t(data + size - split - 1);
  vemo::fuzz::WriteFuzzFile("Extended.txt", rest ? split + 1 : data, rest);

  const std::string error = vemo::LoadDevTypes(vemo::fuzz::FuzzFolder().string());
  const std::vector<vemo::TDevType>& table = vemo::Hw().DevTypes;
  const vemo::DevTypesState& st = vemo::DevTypeTable();
  Check(st.DevTypeHigh == int32_t(table.size()) - 1);
  Check(st.ExtCodes.size() == st.ExtNames.size());
  if (!error.empty()) Check(table.empty() && st.ExtCodes.empty());
  for (const vemo::TDevType& t : table) {
    Check(!t.Name.empty());
    Check(t.Value >= 1 && t.Value <= 255);
    // Every code the table names is found by its name lookup.
    Check(!vemo::DeviceTypeName(t.Value, false).empty());
  }
  vemo::ResetDevTypeTable();
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  using namespace std::string_literals;
  static const std::vector<std::string> seeds = {
      "",
      "<DevTypes/>",
      "<?xml version=\"1.0\"?><DevTypes><Value Name=\"Zdroj\" Value=\"31\" ShortName=\"Zdr\"/>"
      "<Value Name=\"X\" Value=\"x5\"/><Value Name=\"Y\" Value=\"$FF\"/></DevTypes>\0"
      "1A=Stav\r\nG1=x\r\n==\r\n1FF=Y\n"s,
      "<DevTypes><Value Name=\"a\" Value=\"1\"></DevTypes>\0001=z"s,
      "<a><Value Name=\"&#x10FFFF;&amp;\" Value=\" 0x7F \"/><Value Name=\"b\" Value=\"-1\"/></a>",
      "\xEF\xBB\xBF<D><Value Name=\"c\" Value=\"2147483648\"/></D>\0\xEF\xBB\xBF\x31\x30"s,
  };
  return seeds;
}
