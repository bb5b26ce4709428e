// Reads any bytes as "Messages.xml" (first byte even) or, after an odd
// first byte, the rest as a value list named by a fixed description, and
// decodes a fixed set of frames with it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/tests/fuzz/DecoderFuzzSupport.h"

namespace {

using namespace vemo;

// Turns the input into description files on disk, points a freshly reset decoder at their folder
// and decodes the same frames with them, checking the style marks of each result. The input serves
// either as the message descriptions themselves or as the value list L.xml. In the second case
// this fixed description leads to it: type 3 messages look up a Byte at position 5, then an Int,
// in that list.
const char kListUser[] = R"(<M><Message Type="3">
  <Param Pos="5" Name="A" Type="Byte"><Value Value="*" Display="File" File="L.xml" FileParam="N" Count="2"/></Param>
  <Param Name="B" Type="Int"><Value Value="*" Display="File" File="L.xml" FileParam="N"/></Param>
</Message></M>)";

// Short hand-made frames come first, then one long frame for each type from 0 to 17, 25 in all.
// The fourth byte is the length; the last short frame claims 255 bytes though only the first few
// are set.
std::vector<TFrame> Frames() {
  std::vector<TFrame> frames;
  const std::vector<std::vector<uint8_t>> bytes = {
      {},
      {3, 1, 2, 5, 0},
      {3, 1, 2, 8, 0, 1, 2, 0},
      {1, 10, 255, 12, 0, 3, 16, 0, 2, 0xAA, 0xBB, 0},
      {6, 255, 10, 12, 1, 1, 4, 0x83, 3, 12, 132, 0},
      {15, 0, 255, 10, 0, 15, 0, 3, 'a', 0},
      {16, 0, 255, 255, 0, 'x', 0x01, 0x80},
  };
  for (const auto& b : bytes) {
    // Starts from zeros, so bytes a short frame does not list are 0, not leftovers.
    TFrame f{};
    std::copy(b.begin(), b.end(), f.begin());
    frames.push_back(f);
  }
  // Every type with a long frame of rising bytes.
  for (uint8_t type = 0; type <= 17; ++type) {
    TFrame f{};
    f[0] = type;
    f[1] = 10;
    f[2] = 11;
    f[3] = 40;
    // The product is cut to a byte: index 36 gives 252, index 37 gives 259, stored as 3.
    for (size_t i = 4; i < 40; ++i) f[i] = uint8_t(i * 7);
    frames.push_back(f);
  }
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<TFrame> frames = Frames();
  // The files keep their names from one input to the next, so definitions loaded earlier must be
  // dropped first. The type codes are set after this.
  ResetMessageDecoderState();
  MessageDecoderState& st = MessageDecoder();
  // 10 and 11 are the addresses in the long frames. Code 31 is 1F in hex, as in 001F.xml below.
  st.Ids.TypeCode[10] = 31;
  st.Ids.TypeCode[11] = 31;
  // An empty input has no first byte to test and goes to the other branch as empty files. A text
  // starting with "<" (60, even) goes there too, first byte included.
  const bool asList = size > 0 && (data[0] & 1);
  if (asList) {
    // The size leaves out the literal's closing zero, which is not part of the XML. The two modes
    // write to separate folders, so neither finds the other's files.
    fuzz::WriteFuzzFile("list/MessageDecoder/Messages.xml",
                        reinterpret_cast<const uint8_t*>(kListUser), sizeof kListUser - 1);
    fuzz::WriteFuzzFile("list/MessageDecoder/L.xml", data + 1, size - 1);
    st.Settings.Folder = (fuzz::FuzzFolder() / "list/MessageDecoder/").string();
  } else {
    fuzz::WriteFuzzFile("messages/MessageDecoder/Messages.xml", data, size);
    fuzz::WriteFuzzFile("messages/MessageDecoder/001F.xml", data, size);
    fuzz::WriteFuzzFile("messages/MessageDecoder/Extended.xml", data, size);
    st.Settings.Folder = (fuzz::FuzzFolder() / "messages/MessageDecoder/").string();
  }
  for (const TFrame& f : frames) {
    TDecodedStrings d;
    std::string names;
    DecodeReceivedFrame(f, d, names);
    fuzz::CheckDecoded(d);
  }
  ResetMessageDecoderState();
  return 0;
}

// Seeds starting with \x01 go in as value lists, the rest as whole descriptions. They include a
// File display naming no file, a division by zero, an unclosed expression and counts of 0 and 300.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "\x01<L><Value Value=\"1\" N=\"jedna\"/><Value Value=\"*\" Display=\"(Hex)\"/></L>",
      "\x01<L><Value Value=\"*\" Display=\"File\"/></L>",
      "\x01<L><Value Value=\"$FFFF\" N=\"x\"/><Value Value=\"*\" Display=\"Text\"/></L>",
      R"(<M><Message Type="3"><Param Pos="5" Type="Byte"><Value Value="*" Display="Num" Count="0"/></Param></Message></M>)",
      R"(<M><Message Type="1"><Param Pos="5" Name="P" Type="Byte"><Value Mask="1" Name="a"/><Value Name="b" Continue="1"/>)"
      R"(<Value Value="*" Display="Text" Count="R1"><Param Type="Int"><Value Value="ID" Display="[Bin]" Count="A3"/></Param></Value></Param></Message></M>)",
      R"(<M><Message Type="$F"><Param Type="Float"><Oper Expr="Value*Msg[300]" Display="Float"/><Value Value="*" Display="F100" Count="Res"/></Param>)"
      R"(<Oper Expr="Res+1"/><Param Pos="Res" Type="Long_swap"><Oper Expr="1/0" Display="Char"/></Param></Message></M>)",
      R"(<M><Message Type="16"><Param Pos="5" Type="Byte"><Value Value="*" Display="Char" Count="300"/></Param><Oper Expr="(("/></Message></M>)",
  };
  return seeds;
}
