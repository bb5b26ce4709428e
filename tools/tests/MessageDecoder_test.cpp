/*
 * Checks how received bus frames are turned into text with the help of XML message definitions. A
 * typical test writes a small definition file into a temporary folder, builds a frame with
 * Frame(), runs DecodeReceivedFrame and compares the resulting views once Unstyled() or Body() has
 * stripped style marks and header. The decoder's settings, identifier tables and file cache are
 * reached through the shared MessageDecoder() object, so both fixtures reset it before and after a
 * test. SampleFilesTest makes the same call against the delivered definitions, while the last
 * tests look at parsed definitions and code tables without a frame.
 */
#include "tools/MessageDecoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// A frame from its bytes 0, 1, 2, 4 and data; length and checksum filled in.
TFrame Frame(uint8_t type, uint8_t dest, uint8_t source, std::initializer_list<uint8_t> data,
             uint8_t uid = 0) {
  // Zero-filled first, so the bytes behind the checksum are known to be 0 and a test can overwrite
  // single bytes of the result.
  TFrame f{};
  f[0] = type;
  f[1] = dest;
  f[2] = source;
  f[4] = uid;
  size_t i = 5;
  for (uint8_t b : data) f[i++] = b;
  // The length counts the whole frame: five head bytes, the data and the checksum, so no data
  // gives 6 and one data byte gives 7. It has to be stored before FrameChecksum runs, because the
  // length byte is part of the sum.
  f[3] = uint8_t(i + 1);
  f[i] = FrameChecksum(f);
  return f;
}

// The styled text without its style marks.
std::string Unstyled(const std::string& s) {
  // A style mark takes two bytes, kStyleMark and the style number behind it. Both are dropped, the
  // second without being looked at, since a style number may equal a printable character.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == kStyleMark) {
      ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

// The number goes through uint8_t so that it fills exactly the one byte that Unstyled() skips
// after the mark.
std::string Mark(int32_t style) { return std::string(1, kStyleMark) + char(uint8_t(style)); }

// The part after the header, without the checksum.
std::string Body(const std::string& view) {
  // The result keeps the blank in front of the first parameter, which is why expected texts start
  // with one. " UID=" and its two hex digits make the 7 skipped characters, and the final 1 drops
  // the blank before "CRC=". A frame without data gives an empty string.
  std::string s = Unstyled(view);
  const size_t uid = s.find(" UID=");
  // Searched from the end, so that a "CRC=" inside decoded data would not cut the body short.
  const size_t crc = s.rfind("CRC=");
  if (uid == std::string::npos || crc == std::string::npos) return s;
  return s.substr(uid + 7, crc - uid - 7 - 1);
}

// The definitions need a single root element. The tests pass only what goes inside it, and several
// messages may stand side by side.
std::string Wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<M>" + body + "</M>";
}

// Gives a test an empty definition folder and a decoder in its starting state. The decoder state
// outlives a test, so it is reset on the way in and on the way out; otherwise a type code or
// separator set by one test would change the results of the next.
class DecoderTest : public ::testing::Test {
 protected:
  DecoderTest() { ResetMessageDecoderState(); }
  ~DecoderTest() override { ResetMessageDecoderState(); }

  void Write(const std::string& name, const std::string& body) {
    folder_.Write("MessageDecoder/" + name, Wrap(body));
  }
  // One general message of type 3 with these parameters.
  void General(const std::string& params) {
    // Rewrites may share a size and a clock tick.
    MessageDecoder().Cache.Clear();
    // Replaces the whole file, so a second call within a test leaves only the newer parameters.
    // The message type is 3, and frames meant for it must be built with that type.
    Write("Messages.xml", "<Message Type=\"3\">" + params + "</Message>");
  }
  // Hands back the views and keeps the names line in names_ for tests that want it. The local
  // string starts empty, so names_ shows what the latest decode wrote and nothing left over from
  // an earlier one.
  TDecodedStrings Decode(const TFrame& f) {
    TDecodedStrings d;
    std::string names;
    DecodeReceivedFrame(f, d, names);
    names_ = names;
    return d;
  }
  // Builds the location the decoder appends to content errors. It starts from the current
  // directory, so it matches only while the test's own folder is the current one.
  std::string Uri(const std::string& name) const {
    return FileUri((std::filesystem::current_path() / "MessageDecoder" / name).string());
  }

  testing::WorkingFolder folder_;
  std::string names_;
};

TEST_F(DecoderTest, HeaderStylesAndGoodChecksum) {
  // No data and no definition file, so the view consists of header and checksum alone. The length
  // is 06 and the checksum sits at index 5.
  const TFrame f = Frame(3, 0x12, 0xFF, {}, 0x0A);
  const TDecodedStrings d = Decode(f);
  const std::string expected = Mark(dsType) + "Byte" + Mark(dsId) + " Komu=12 Odkud=FF" +
                               Mark(dsLength) + " Delka=06" + Mark(dsUid) + " UID=0A" +
                               Mark(dsChecksum) + " CRC=" + IntToHex(f[5], 2);
  EXPECT_EQ(d.Messages, expected);
  // Without a device file the command view is the same text as the message view, style marks
  // included.
  EXPECT_EQ(d.Commands, expected);
  EXPECT_EQ(d.Plain, Unstyled(expected));
  // A type number without a name is shown in hex behind a question mark. The 12 compared
  // characters end with the blank after the closing bracket.
  EXPECT_EQ(Decode(Frame(0x42, 1, 2, {})).Plain.substr(0, 12), "Typ=?<0x42> ");
}

TEST_F(DecoderTest, APasswordTypedForConfigurationModeIsMaskedAndTheChecksumStaysTrue) {
  // ftConfig, InitConfig, the two guard bytes, "heslo", NUL.
  const TFrame f = Frame(1, 0x0A, 0xFF, {1, 0x5A, 0xC3, 'h', 'e', 's', 'l', 'o', 0});
  // The range is half open: data starts at byte 5, the three leading bytes fill 5 to 7, the five
  // letters 8 to 12, and 13 is the NUL.
  EXPECT_EQ(FramePasswordBytes(f), (std::pair<int32_t, int32_t>{8, 13}));
  const std::string crc = "CRC=" + IntToHex(f[14], 2);
  // With no definition the data appear as raw hex. Each hidden byte keeps its two places, so five
  // letters become ten stars, while the NUL is still shown as 00.
  EXPECT_EQ(Body(Decode(f).Messages), " 015AC3**********00");
  // The checksum shown is the one from the received frame, in the style of a good one. It must
  // therefore be checked against the real bytes and not against the masked ones.
  EXPECT_NE(Decode(f).Messages.find(Mark(dsChecksum) + " " + crc), std::string::npos);
  // A message definition that reads the bytes as numbers sees the mask.
  Write("Messages.xml", R"(<Message Type="1"><Param Pos="8" Type="Byte">)"
                        R"(<Value Value="*" Display="Num"/></Param></Message>)");
  EXPECT_EQ(Decode(f).Plain.find(" 104"), std::string::npos) << Decode(f).Plain;  // 'h'
  EXPECT_NE(Decode(f).Plain.find(" 42"), std::string::npos) << Decode(f).Plain;   // '*'
  // No password, another command or another frame type: nothing to hide.
  EXPECT_EQ(FramePasswordBytes(Frame(1, 0x0A, 0xFF, {1, 0x5A, 0xC3})).second, 8);
  EXPECT_EQ(FramePasswordBytes(Frame(1, 0x0A, 0xFF, {2, 0x5A, 0xC3, 'h', 0})).second, 8);
  EXPECT_EQ(FramePasswordBytes(Frame(7, 0x0A, 0xFF, {1, 0x5A, 0xC3, 'h', 0})).second, 8);
  // Without its NUL the password runs to the checksum.
  EXPECT_EQ(FramePasswordBytes(Frame(1, 0x0A, 0xFF, {1, 0x5A, 0xC3, 'h', 'e'})).second, 10);
}

TEST_F(DecoderTest, BadChecksumEndsWithBlankAndReceivedByte) {
  General(R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Num"/></Param>)");
  TFrame f = Frame(3, 1, 2, {7});
  // The length is 7, so byte 6 is the checksum; the sum of the bytes before it would be 14 hex.
  f[6] = 0x99;
  const TDecodedStrings d = Decode(f);
  // A bad checksum differs from a good one in more than style: the blank stands before the style
  // mark instead of after it, and the number is the received byte, not the computed one.
  const std::string tail = Mark(dsParams) + " 7" + " " + Mark(dsBadChecksum) + "CRC=99";
  ASSERT_GE(d.Messages.size(), tail.size());
  EXPECT_EQ(d.Messages.substr(d.Messages.size() - tail.size()), tail);
}

TEST_F(DecoderTest, ShortFrameReportsLengthAndShowsNoRawData) {
  General(R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Num"/></Param>)");
  // Both lengths are below 6, the size of a frame without data. The frame is put together by hand
  // because Frame() cannot produce a length that small.
  for (uint8_t length : {0, 5}) {
    TFrame f{};
    f[0] = 3;
    f[3] = length;
    const TDecodedStrings d = Decode(f);
    EXPECT_EQ(d.Errors, "Chybná délka dat:" + std::to_string(length));
    EXPECT_EQ(Body(d.Messages), "") << int(length);
  }
}

TEST_F(DecoderTest, DeviceAndGeneralViewsShareHeaderAndChecksum) {
  Write("001F.xml", R"(<Message Type="6"><Param Pos="5" Type="Byte">
      <Value Value="1" Name="stav"/></Param></Message>)");
  Write("Messages.xml", R"(<Message Type="6" Name="Answer"><Param Pos="5" Name="Data" Type="Byte">
      <Value Value="*" Display="Hex"/></Param></Message>)");
  // The type code picks the device file by its four hex digits: 31 is 1F, hence 001F.xml. The
  // index 10 is the address used as the frame's source.
  MessageDecoder().Ids.TypeCode[10] = 31;
  MessageDecoder().Ids.TypeName[10] = "Zdroj";
  const TDecodedStrings d = Decode(Frame(6, 0xFF, 10, {1}));
  EXPECT_EQ(Body(d.Commands), " stav");
  EXPECT_EQ(Body(d.Messages), " Data=0x01");
  const std::string c = Unstyled(d.Commands), m = Unstyled(d.Messages);
  // Only the parameters may differ between the two views. The text before them and the checksum
  // after them are compared as plain text, since the definitions differ only in the body.
  EXPECT_EQ(c.substr(0, c.find(" stav")), m.substr(0, m.find(" Data")));
  EXPECT_EQ(c.substr(c.rfind(" CRC=")), m.substr(m.rfind(" CRC=")));
  // The destination 255 has no entry in the tables and becomes a question mark, while one known
  // side is enough to produce a names line.
  EXPECT_EQ(names_, "Zdroj -> ?");
}

// The device file is found and holds the right message type, but its only value is 9 and the frame
// carries 1. A pass that matches nothing must leave no trace in the command view, which then
// receives the general text.
TEST_F(DecoderTest, FailedDevicePassLetsTheGeneralOneWriteBothViews) {
  Write("001F.xml", R"(<Message Type="6"><Param Pos="5" Type="Byte">
      <Value Value="9" Name="jiný"/></Param></Message>)");
  Write("Messages.xml", R"(<Message Type="6"><Param Pos="5" Name="Data" Type="Byte">
      <Value Value="*" Display="Num"/></Param></Message>)");
  MessageDecoder().Ids.TypeCode[10] = 31;
  const TDecodedStrings d = Decode(Frame(6, 0xFF, 10, {1}));
  EXPECT_EQ(Body(d.Commands), " Data=1");
  EXPECT_EQ(Body(d.Messages), " Data=1");
}

TEST_F(DecoderTest, WhichDeviceFile) {
  Write("001F.xml", R"(<Message Type="6"><Param Pos="5" Type="Byte">
      <Value Value="*" Name="zdroj"/></Param></Message>)");
  Write("0009.xml", R"(<Message Type="6"><Param Pos="5" Type="Byte">
      <Value Value="*" Name="telefon"/></Param></Message>)");
  // A reference, not a copy, so the codes entered here reach the decoder. Addresses 98 and 99 keep
  // no type and play the unknown devices in the table.
  TesterIdTables& ids = MessageDecoder().Ids;
  ids.TypeCode[10] = 31;
  ids.TypeCode[40] = 9;
  ids.TypeCode[41] = 0x77;  // no file of its own
  struct Case {
    uint8_t dest, source;
    const char* commands;
  } cases[] = {
      {40, 10, " zdroj"},    // the source's file
      {10, 40, " telefon"},  // the source's file, though the destination has one
      {10, 41, " zdroj"},    // the source's type has no file: the destination's
      {10, 99, " zdroj"},    // an unknown source: the destination's
      {99, 98, " 01"},       // neither known: no device pass, the raw data
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Body(Decode(Frame(6, c.dest, c.source, {1})).Commands), c.commands)
        << int(c.dest) << " " << int(c.source);
  }
}

TEST_F(DecoderTest, ForwardingDeviceStandsForTheDestination) {
  // A bus repeater (type 3) forwards: "ID" stands for the addressed device.
  Write("0003.xml", R"(<Message Type="6"><Param Pos="5" Type="Byte">
      <Value Value="ID" Name="vlastní"/><Value Value="*" Name="cizí"/></Param></Message>)");
  MessageDecoder().Ids.TypeCode[7] = 3;
  // Both frames come from address 7 and carry the data byte 1; only the destination differs. The
  // choice between the two values therefore follows from the addresses and not from the byte at
  // position 5.
  EXPECT_EQ(Body(Decode(Frame(6, 7, 7, {1})).Commands), " vlastní");
  EXPECT_EQ(Body(Decode(Frame(6, 8, 7, {1})).Commands), " cizí");
}

TEST_F(DecoderTest, TwoMessagesOfOneTypeAreBothDecoded) {
  General(R"(<Param Pos="5" Name="A" Type="Byte"><Value Value="*" Display="Num"/></Param>)");
  Write("Messages.xml",
        R"(<Message Type="3"><Param Pos="5" Name="A" Type="Byte"><Value Value="*" Display="Num"/></Param></Message>
           <Message Type="4"><Param Pos="5" Name="X" Type="Byte"><Value Value="*" Display="Num"/></Param></Message>
           <Message Type="3"><Param Pos="6" Name="B" Type="Byte"><Value Value="*" Display="Hex"/></Param></Message>)");
  // Decoding does not stop at the first message of the frame's type. Byte 5 is shown by the first
  // definition and byte 6 by the third, in file order, and the type 4 message between them is
  // passed over.
  EXPECT_EQ(Body(Decode(Frame(3, 1, 2, {5, 6})).Messages), " A=5 B=0x06");
}

TEST_F(DecoderTest, ExtendedFirstThenMessages) {
  Write("Extended.xml", R"(<Message Type="15"><Param Pos="5" Type="Byte">
      <Value Value="15" Name="Control"/></Param></Message>)");
  Write("Messages.xml", R"(<Message Type="15"><Param Pos="5" Name="Zpráva" Type="Byte">
      <Value Value="*" Display="Num"/></Param></Message>)");
  // For type 15 the extended file is tried first. Its one value matches 15, so the general file
  // adds nothing; with 3 it matches nothing and Messages.xml supplies the text instead.
  EXPECT_EQ(Body(Decode(Frame(15, 0, 255, {15})).Messages), " Control");
  EXPECT_EQ(Body(Decode(Frame(15, 0, 255, {3})).Messages), " Zpráva=3");
}

TEST_F(DecoderTest, ValueDisplays) {
  // Multi-byte numbers are low byte first unless the type ends in _swap: E1 10 is 10E1 hex, 4321,
  // and F100 prints 43.2. For a Float, F10 only sets one decimal and does not divide, so 7.7 stays
  // 7.7. Char prints the highest byte first and leaves out zero bytes, which turns 43 42 41 00
  // into ABC. Text ends at the first NUL, whereas Text0 shows it and goes on. Bytes above 7F are
  // read as Windows-1250 letters.
  struct Case {
    const char* type;
    const char* display;
    std::initializer_list<uint8_t> data;
    // Kept as text because it is pasted into the Count attribute. It counts values of the given
    // type, not bytes: an Int row with "1" uses two data bytes.
    const char* count;
    char separator;
    const char* expected;
  } cases[] = {
      {"Int", "F100", {0xE1, 0x10}, "1", '.', " 43.2"},  // 4321
      {"Int", "F100", {0xE1, 0x10}, "1", ',', " 43,2"},
      {"Byte", "F10", {0x84}, "1", '.', " 13.2"},
      {"Long", "Char", {0x43, 0x42, 0x41, 0x00}, "1", '.', " ABC"},
      {"Int_swap", "Char", {0x00, 0x41}, "1", '.', " A"},
      {"Byte", "Char", {0x9A, 0x05}, "2", '.', " š,\\x05"},
      {"Byte", "Num", {1, 2, 3}, "3", '.', " 1,2,3"},
      {"Int", "Num", {0x34, 0x12}, "1", '.', " 4660"},
      {"Int_swap", "Hex", {0x12, 0x34}, "1", '.', " 0x1234"},
      {"Long_swap", "Hex", {1, 2, 3, 4}, "1", '.', " 0x01020304"},
      {"Byte", "Raw", {0xAB, 0x0C}, "2", '.', " AB0C"},
      {"Int", "Bin", {0x02, 0x81}, "1", '.', " 0b10000001.00000010"},
      {"Byte", "Signed", {0xFE}, "1", '.', " -2"},
      {"Int", "Signed", {0xFE, 0xFF}, "1", '.', " -2"},
      {"Long", "Signed", {0xFE, 0xFF, 0xFF, 0xFF}, "1", '.', " -2"},
      {"Float", "Float", {0x00, 0x00, 0xC0, 0x3F}, "1", ',', " 1,5"},
      {"Float", "F10", {0x66, 0x66, 0xF6, 0x40}, "1", '.', " 7.7"},
      {"Byte", "Text", {'A', 0x01, 0xE8, 0, 'Z'}, "5", '.', " \"A\\x01č\""},
      {"Byte", "Text0", {'A', 0, 'Z'}, "3", '.', " \"A\\x00Z\""},
      {"Byte", "(Hex)", {0x0F}, "1", '.', " (0x0F)"},
      {"Byte", "[Num]", {1, 2}, "2", '.', " [1,2]"},
  };
  for (const Case& c : cases) {
    // The reset comes before the separator is set, so that it cannot undo it, and it keeps one
    // row's separator from reaching the next.
    ResetMessageDecoderState();
    MessageDecoder().Settings.DecimalSeparator = c.separator;
    General(std::string(R"(<Param Pos="5" Type=")") + c.type + R"("><Value Value="*" Display=")" +
            c.display + R"(" Count=")" + c.count + R"("/></Param>)");
    const TDecodedStrings d = Decode(Frame(3, 1, 2, c.data));
    EXPECT_EQ(Body(d.Messages), c.expected) << c.type << " " << c.display;
    EXPECT_EQ(d.Errors, "") << c.type << " " << c.display;
  }
}

TEST_F(DecoderTest, NameAndEndTextAroundValues) {
  General(R"(<Param Pos="5" Name="U" Type="Byte" EndText=" V" Color="3">
      <Value Value="*" Display="F10" Count="2"/></Param>)");
  const TDecodedStrings d = Decode(Frame(3, 1, 2, {120, 5}));
  // F10 divides a byte by ten: 120 gives 12.0 and 5 gives 0.5. The end text follows once after the
  // whole list, not after each value.
  EXPECT_EQ(Body(d.Messages), " U=12.0,0.5 V");
  // The colour attribute styles only the heading, as an offset from dsPalette. The values and the
  // end text then switch to the data style.
  EXPECT_NE(d.Messages.find(Mark(dsPalette + 3) + " U=" + Mark(dsData) + "12.0,0.5 V"),
            std::string::npos);
}

TEST_F(DecoderTest, TwoSetFlagsShareOneHeading) {
  General(R"(<Param Pos="5" Name="Stav" Type="Byte">
      <Value Mask="1" Name="A"/><Value Mask="2" Name="B"/><Value Mask="4" Name="C"/>
      <Value Mask="8" Name="D"/></Param>
    <Param Pos="6" Type="Byte"><Value Value="*" Display="Num"/></Param>)");
  // 0A hex is binary 1010, so the masks 2 and 8 match and 1 and 4 do not. The matching names are
  // joined without a separator behind a single heading, and the next parameter brings its own
  // blank.
  EXPECT_EQ(Body(Decode(Frame(3, 1, 2, {0x0A, 7})).Messages), " Stav=BD 7");
}

TEST_F(DecoderTest, ValueWithoutNumberIsAMaskOfBitsZeroAndThirtyOne) {
  General(R"(<Param Pos="5" Type="Long"><Value Name="ano"/></Param>)");
  // The three rows set only bit 0, only bit 31, and everything except these two, which is
  // 7FFFFFFE. The Long is stored low byte first, so bit 31 is the 80 in the last byte.
  struct Case {
    std::initializer_list<uint8_t> data;
    const char* expected;
  } cases[] = {{{1, 0, 0, 0}, " ano"}, {{0, 0, 0, 0x80}, " ano"}, {{0xFE, 0xFF, 0xFF, 0x7F}, ""}};
  for (const Case& c : cases) {
    // Compares two yes-or-no answers instead of texts. In the third row the body is raw hex and
    // not the empty string from the table, so a direct comparison would fail.
    const std::string body = Body(Decode(Frame(3, 1, 2, c.data)).Messages);
    // Nothing matched: the raw data stand in.
    EXPECT_EQ(body == " ano", std::string(c.expected) == " ano") << body;
  }
}

TEST_F(DecoderTest, ContinueLetsTheNextValueBeExamined) {
  General(R"(<Param Pos="5" Type="Byte">
      <Value Value="1" Name="jedna" Continue="1"/><Value Value="2" Name="dva"/>
      <Value Value="*" Name="cokoli"/><Value Value="*" Name="nikdy"/></Param>)");
  // Normally the first match ends the search. The first value matches and asks to go on, the
  // second does not match, the third matches and stops, so the last one is never reached although
  // it would accept the byte.
  EXPECT_EQ(Body(Decode(Frame(3, 1, 2, {1})).Messages), " jedna cokoli");
}

TEST_F(DecoderTest, CountsFromTheFrame) {
  // R counts from the parameter's own position: R1 at position 5 reads byte 6, which holds 2, so
  // two values are shown.
  General(R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Num" Count="R1"/></Param>)");
  EXPECT_EQ(Body(Decode(Frame(3, 1, 2, {9, 2, 8})).Messages), " 9,2");
  // A is an index into the whole frame: byte 6 holds 3, so three values are shown, the count byte
  // itself among them.
  General(R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Num" Count="A6"/></Param>)");
  EXPECT_EQ(Body(Decode(Frame(3, 1, 2, {7, 3, 1})).Messages), " 7,3,1");
  // A3 is the frame's length: every byte up to the checksum and beyond.
  General(R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Num" Count="A3"/></Param>)");
  const TDecodedStrings d = Decode(Frame(3, 1, 2, {7, 3}));
  EXPECT_EQ(d.Errors, "Chybná délka dat:8");
}

// The frame has two data bytes at 5 and 6 and its checksum at 7, length 8, which is the number in
// the errors. Reading up to 7 is already refused: an Int at position 6 needs bytes 6 and 7 and
// fails even though it only compares a value. A negative count from the file gives the length
// error too, while a negative computed count has a message of its own.
TEST_F(DecoderTest, NothingIsReadAtOrAfterTheChecksum) {
  struct Case {
    const char* param;
    const char* errors;
  } cases[] = {
      {R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Num" Count="3"/></Param>)",
       "Chybná délka dat:8"},
      {R"(<Param Pos="5" Type="Int"><Value Value="*" Display="Num" Count="0"/></Param>)",
       "Chybná délka dat:8"},
      {R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Text" Count="9"/></Param>)",
       "Chybná délka dat:8"},
      {R"(<Param Pos="6" Type="Int"><Value Value="5" Name="x"/></Param>)", "Chybná délka dat:8"},
      {R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Num" Count="R9"/></Param>)",
       "Chybná délka dat:8"},
      {R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Num" Count="-1"/></Param>)",
       "Chybná délka dat:8"},
      {R"(<Param Pos="5" Type="Byte"/><Oper Expr="0-1"/><Param Pos="5" Type="Byte"><Value Value="*" Display="Num" Count="Res"/></Param>)",
       "Chybný vypočtený Count:-1"},
  };
  for (const Case& c : cases) {
    General(c.param);
    const TDecodedStrings d = Decode(Frame(3, 1, 2, {1, 2}));
    // Only the beginning is compared, so whatever follows the listed text is left open here.
    EXPECT_EQ(d.Errors.substr(0, std::string(c.errors).size()), c.errors) << c.param;
  }
  // Within the data the same counts are fine.
  General(R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Num" Count="0"/></Param>)");
  // A count of 0 shows the bytes from the position up to the checksum.
  EXPECT_EQ(Body(Decode(Frame(3, 1, 2, {1, 2})).Messages), " 1,2");
}

// The frame has one data byte at 5 and its checksum at 6. A parameter starting past the end or at
// a negative position is left out without an error, heading included, whereas a parameter that
// starts inside and runs over is reported.
TEST_F(DecoderTest, ParametersBeyondTheFrameAreSkipped) {
  General(R"(<Param Pos="5" Name="A" Type="Byte"><Value Value="*" Display="Num"/></Param>
    <Param Pos="9" Name="B" Type="Byte"><Value Value="*" Display="Num"/></Param>
    <Param Pos="-3" Name="C" Type="Byte"><Value Value="*" Display="Num"/></Param>)");
  const TDecodedStrings d = Decode(Frame(3, 1, 2, {4}));
  EXPECT_EQ(Body(d.Messages), " A=4");
  EXPECT_EQ(d.Errors, "");
}

TEST_F(DecoderTest, OpersComputeAndShow) {
  // An Oper leaves its result in Res for what follows. The first sets 6, so the next parameter
  // reads byte 6 and shows 7. Then 20 * 0.5 gives 10.0, which F10 prints without dividing again,
  // and 20 + 10 gives 30, shown as 0x1E. The raw string needs its own delimiter because the
  // bracketed display ends in a parenthesis and a quote.
  General(R"x(<Param Pos="5" Type="Byte"/><Oper Expr="6"/>
    <Param Pos="Res" Name="P" Type="Byte"><Value Value="*" Display="Num"/></Param>
    <Param Pos="5" Name="U" Type="Byte" EndText=" V">
      <Oper Expr="Value*0.5" Display="F10"/></Param>
    <Param Pos="5" Type="Byte"><Value Value="*" Name="x" Continue="1"/>
      <Oper Expr="Value+Res" Display="(Hex)"/></Param>
    <Param Pos="5" Type="Byte"><Oper Expr="5" Name=" b=" Display="Bin"/></Param>)x");
  const TDecodedStrings d = Decode(Frame(3, 1, 2, {20, 7}));
  EXPECT_EQ(Body(d.Messages), " P=7U=10.0 V x (0x1E) b=0b101");
  EXPECT_EQ(d.Errors, "");
}

TEST_F(DecoderTest, ContentErrorsCarryTheDocumentsLocation) {
  struct Case {
    const char* param;
    std::string error;
  } cases[] = {
      {R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="Oct"/></Param>)",
       "Neznámé zobrazení Oct"},
      {R"(<Param Pos="5" Type="Float"><Value Value="*" Display="Hex"/></Param>)",
       "Nedovolená kombinace"},
      {R"(<Param Pos="5" Type="Int"><Value Value="*" Display="Text"/></Param>)",
       "Nedovolená kombinace"},
      {R"(<Param Pos="5" Type="Word"><Value Value="1"/></Param>)", "Neznámý typ"},
      {R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="File" FileParam="N"/></Param>)",
       "Nenalezeno hledaný parametr (File)"},
      {R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="File" File="L.xml"/></Param>)",
       "Nenalezen hledaný parametr (FileParam)"},
      {R"(<Param Pos="5" Type="Byte"><Oper Expr="1" Display="Text"/></Param>)",
       "Neznámé zobrazení:Text"},
      {R"(<Oper Expr="1"/>)", "Neznámý typ"},
  };
  for (const Case& c : cases) {
    General(c.param);
    // Four data bytes are enough for the Float and Int rows, so the length check cannot fail first
    // and hide the content error under test.
    const TDecodedStrings d = Decode(Frame(3, 1, 2, {0, 0, 0, 0}));
    EXPECT_EQ(d.Errors, c.error + " " + Uri("Messages.xml")) << c.param;
  }
  General(R"(<Param Pos="5" Type="Byte"><Oper Expr="1+"/></Param>)");
  // An expression error starts with the expression and a colon. The wording between that and the
  // location is left open, so only the two ends are checked.
  const std::string errors = Decode(Frame(3, 1, 2, {0})).Errors;
  EXPECT_EQ(errors.substr(0, 3), "1+:");
  EXPECT_NE(errors.find(" " + Uri("Messages.xml")), std::string::npos);
}

TEST_F(DecoderTest, ValueListFile) {
  // FileParam names the attribute that holds the text, here N, and $10 is hex for 16. The star
  // entry stands before value 3, so 3 is shown by the star's display and its own text is never
  // used.
  Write("Seznam.xml", R"x(<Value Value="1" N="jedna"/><Value Value="$10" N="šestnáct"/>
      <Value Value="*" Display="(Hex)"/><Value Value="3" N="nikdy"/>)x");
  Write("Kratky.xml", R"(<Value Value="1" N="jedna"/>)");
  General(R"(<Param Pos="5" Name="A" Type="Byte"><Value Value="*" Display="File" File="Seznam.xml" FileParam="N"/></Param>
    <Param Name="B" Type="Byte"><Value Value="*" Display="Num"/></Param>)");
  // The second parameter has no position and continues behind the first, at byte 6, which holds 4.
  EXPECT_EQ(Body(Decode(Frame(3, 1, 2, {16, 4})).Messages), " A=šestnáct B=4");
  EXPECT_EQ(Body(Decode(Frame(3, 1, 2, {3, 4})).Messages), " A=(0x03) B=4");
  // Not in the list: the level ends without a word, the raw data stand in.
  General(R"(<Param Pos="5" Name="A" Type="Byte"><Value Value="*" Display="File" File="Kratky.xml" FileParam="N"/></Param>)");
  TDecodedStrings d = Decode(Frame(3, 1, 2, {2, 4}));
  // The heading was already written when the list came up empty, so the raw data with their own
  // leading blank follow it.
  EXPECT_EQ(Body(d.Messages), " A= 0204");
  EXPECT_EQ(d.Errors, "");
  // A list outside the folder is never read.
  folder_.Write("Venku.xml", Wrap(R"(<Value Value="2" N="venku"/>)"));
  General(R"(<Param Pos="5" Type="Byte"><Value Value="*" Display="File" File="../Venku.xml" FileParam="N"/></Param>)");
  // The file exists and lists the value 2, so its text would appear if the path were followed. The
  // first of the two blanks belongs to the nameless parameter, the second to the raw data.
  EXPECT_EQ(Body(Decode(Frame(3, 1, 2, {2})).Messages), "  02");
}

TEST_F(DecoderTest, BroadcastNames) {
  const TesterIdTables& ids = MessageDecoder().Ids;
  (void)ids;
  Decode(Frame(3, 0, 5, {}));
  // Address 0 has a name of its own and needs no table entry, which is enough for a names line
  // even with an unknown source.
  EXPECT_EQ(names_, "? -> Všem");
  Decode(Frame(3, 6, 5, {}));
  // With neither side known the line stays empty instead of showing two question marks.
  EXPECT_EQ(names_, "");
  MessageDecoder().Ids.TypeName[5] = "Zdroj";
  MessageDecoder().Ids.Description[5] = "Sklep";
  // The setting chooses what stands for a device: 0 the type name, 3 the description, 4 both
  // joined by a comma.
  const std::pair<int32_t, const char*> settings[] = {
      {0, "Zdroj -> ?"}, {3, "Sklep -> ?"}, {4, "Zdroj,Sklep -> ?"}};
  for (const auto& [setting, expected] : settings) {
    MessageDecoder().Settings.NamesSetting = setting;
    Decode(Frame(3, 6, 5, {}));
    EXPECT_EQ(names_, expected);
  }
}

TEST_F(DecoderTest, EditedFileTakesEffectAtTheNextDecode) {
  MessageDecoder().Ids.TypeCode[10] = 31;
  Write("001F.xml", R"(<Message Type="6"><Param Pos="5" Type="Byte"><Value Value="1" Name="stav"/></Param></Message>)");
  const TFrame f = Frame(6, 255, 10, {1});
  EXPECT_EQ(Body(Decode(f).Commands), " stav");
  EXPECT_EQ(Body(Decode(f).Commands), " stav");
  // Taken after the file has been read, so the later comparison counts only what the edit causes.
  const size_t parses = MessageDecoder().Cache.ParseCount();
  // The same size, only the time differs.
  const std::filesystem::path p = folder_.Path() / "MessageDecoder" / "001F.xml";
  const auto before = std::filesystem::last_write_time(p);
  Write("001F.xml", R"(<Message Type="6"><Param Pos="5" Type="Byte"><Value Value="1" Name="STAV"/></Param></Message>)");
  // The old and new text have the same length, so the time is the only sign of a change. It is set
  // explicitly because two quick writes could end up with equal times.
  std::filesystem::last_write_time(p, before + std::chrono::nanoseconds(1));
  EXPECT_EQ(Body(Decode(f).Commands), " STAV");
  EXPECT_EQ(MessageDecoder().Cache.ParseCount(), parses + 1);
  std::filesystem::remove(p);
  // With the device file gone its cached definitions must not be used any more, and the command
  // view falls back to the general text.
  EXPECT_EQ(Decode(f).Commands, Decode(f).Messages);
}

// The delivered files decode what the demo bus says.
class SampleFilesTest : public ::testing::Test {
 protected:
  // Reads the files from the source tree instead of a temporary folder. The reset comes first
  // because the folder and the tables belong to the state it clears.
  SampleFilesTest() {
    ResetMessageDecoderState();
    MessageDecoder().Settings.Folder = testing::SourceDir() + "/data/MessageDecoder/";
    MessageDecoder().Ids.TypeCode[10] = 31;
    MessageDecoder().Ids.TypeName[10] = "Zdroj";
  }
  ~SampleFilesTest() override { ResetMessageDecoderState(); }
  TDecodedStrings Decode(const TFrame& f) {
    TDecodedStrings d;
    std::string names;
    DecodeReceivedFrame(f, d, names);
    return d;
  }
};

TEST_F(SampleFilesTest, PowerSupplyStatus) {
  TFrame f = Frame(6, 255, 10, {1, 4, 0x83, 3, 12, 132}, 1);
  TDecodedStrings d = Decode(f);
  // The last two bytes are tenths: 12 is shown as 1.2 A and 132 as 13.2 V. The general view knows
  // no such meaning and lists the bytes in hex.
  EXPECT_EQ(Body(d.Commands), " Položka=stav režim=3 nabíjí Výstup=3 Proud=1.2 A Baterie=13.2 V");
  EXPECT_EQ(Body(d.Messages), " Položka=1 Data=0x01,0x04,0x83,0x03,0x0C,0x84");
  EXPECT_EQ(d.Errors, "");
  // 00 00 F0 40 is the 32-bit float 7.5 with its low byte first.
  f = Frame(6, 255, 10, {0, 0x00, 0x00, 0xF0, 0x40}, 7);
  EXPECT_EQ(Body(Decode(f).Commands), " Položka=kapacita 7.5 Ah");
  // This time the device is the destination. The source 255 has no type, so the file of address 10
  // is used.
  f = Frame(5, 10, 255, {3}, 3);
  EXPECT_EQ(Body(Decode(f).Commands), " Položka=doba napájení");
  // An item number the file has no name for is shown as a number.
  f = Frame(5, 10, 255, {77}, 77);
  EXPECT_EQ(Body(Decode(f).Commands), " Položka=77");
}

TEST_F(SampleFilesTest, WriteWithLengthAndTypeFifteen) {
  const TFrame w = Frame(1, 10, 255, {3, 0x10, 0x00, 2, 0xAA, 0xBB});
  // The address is stored low byte first, 10 00 for 0x0010, and the byte 2 after it says how many
  // data bytes are listed.
  EXPECT_EQ(Body(Decode(w).Commands), " Příkaz=WriteEE Adresa=0x0010 Délka=2 Data=0xAA,0xBB");
  EXPECT_EQ(Body(Decode(w).Messages), " Příkaz=WriteEE Adresa=0x0010 Délka=2 Data=0xAA,0xBB");
  const TFrame control =
      Frame(15, 0, 255, {15, 0, 11, 'C', 'o', 'n', 't', 'r', 'o', 'l', 255, 0, 0, 0});
  EXPECT_EQ(Body(Decode(control).Messages),
            " Zpráva=Control Délka=11 \"Control\" Tlačítka=povolit Typ=všechny");
  EXPECT_EQ(Body(Decode(Frame(15, 0, 255, {99, 1})).Messages), " Zpráva=99 Data=0x01");
  EXPECT_EQ(Body(Decode(Frame(16, 0, 255, {'A', 'h', 'o', 'j'})).Messages), " Text=\"Ahoj\"");
}

TEST(MessageDefs, AttributesAndDefaults) {
  const auto file = MessageFile::FromString(Wrap(R"(
      <!-- skipped --> text
      <Other Type="3"/>
      <Message Type="$1F" SendName="Cmd"><Unknown/>
        <Param Type="Int" Color="16"><Value Count="A2" Continue="$1"/><Input Name="i"/>
          <Value Value="x" Res="4" Count="R"/><Oper Expr="Value" Display="[Hex]"/></Param>
        <Param Pos="x" Name="a"/><Param Pos="Res"/></Message>)"),
                                            "file:///x");
  // Only Message elements are collected; the comment, the loose text and the other element leave
  // no entry.
  ASSERT_EQ(file->Messages.size(), 1u);
  const DefMessage& m = file->Messages[0];
  EXPECT_EQ(m.Type.Value, 31);
  EXPECT_EQ(m.Text("SendName"), "Cmd");
  // The unknown child is dropped, so the three parameters are numbered without a gap.
  ASSERT_EQ(m.Children.size(), 3u);
  const DefNode& p = m.Children[0];
  // A missing position and an unreadable one both mean the parameter continues from the current
  // place. A colour of 16 is not accepted and becomes -1.
  EXPECT_EQ(p.PosFrom, DefNode::PosKind::Same);
  EXPECT_EQ(p.TypeCode, ptInt);
  EXPECT_EQ(p.Color, -1);
  ASSERT_EQ(p.Children.size(), 4u);
  EXPECT_EQ(p.Children[0].Match, DefNode::MatchKind::Mask);
  // A value element without a number gets the mask of the lowest and highest bit. The field is
  // compared as unsigned because the top bit makes it negative.
  EXPECT_EQ(uint32_t(p.Children[0].MatchNumber), 0x80000001u);
  EXPECT_EQ(p.Children[0].CountFrom, CountKind::Absolute);
  EXPECT_TRUE(p.Children[0].Continue);
  EXPECT_EQ(p.Children[1].Kind, DefKind::Input);
  // The Res attribute decides the kind of match even though an unreadable Value stands next to it.
  EXPECT_EQ(p.Children[2].Match, DefNode::MatchKind::Res);
  // R without a number after it is marked as bad, not taken as zero.
  EXPECT_EQ(p.Children[2].CountFrom, CountKind::Bad);
  EXPECT_EQ(p.Children[3].Brackets, "[]");
  EXPECT_EQ(p.Children[3].DisplayCodeValue, dcHex);
  EXPECT_EQ(m.Children[1].PosFrom, DefNode::PosKind::Same);
  EXPECT_EQ(m.Children[2].PosFrom, DefNode::PosKind::Res);
  // Broken XML still yields an object, so callers have to look at ParsedOk and not at the pointer.
  EXPECT_FALSE(MessageFile::FromString("<a><Message", "u")->ParsedOk);
}

TEST(MessageDefs, Codes) {
  std::string b;
  // An empty display gives 0, which differs from the -1 for an unknown one. Names are case
  // sensitive, and brackets are refused around Float but accepted around Signed, where they are
  // handed back in the second argument.
  EXPECT_EQ(DisplayCode("", b), 0);
  EXPECT_EQ(DisplayCode("(Float)", b), -1);
  EXPECT_EQ(DisplayCode("num", b), -1);
  EXPECT_EQ(DisplayCode("(Signed)", b), dcSigned);
  EXPECT_EQ(b, "()");
  EXPECT_EQ(ParamTypeSize(ParamTypeCode("Long_swap")), 4);
  // A type name in the wrong case is unknown, and an unknown type has size 0.
  EXPECT_EQ(ParamTypeSize(ParamTypeCode("long")), 0);
  EXPECT_EQ(DeviceFileName(31), "001F.xml");
  EXPECT_EQ(GeneralStepFiles(15).size(), 2u);
  EXPECT_EQ(FrameTypeName(255), "Internal");
  EXPECT_EQ(FrameTypeName(17), "");
  std::string path;
  // Backslashes become slashes, so one definition file works with either form. Absolute paths and
  // paths that climb out of the folder are refused.
  EXPECT_TRUE(ValueListPath("M/", "Sub\\L.xml", path));
  EXPECT_EQ(path, "M/Sub/L.xml");
  EXPECT_FALSE(ValueListPath("M/", "/etc/passwd", path));
  EXPECT_FALSE(ValueListPath("M/", "a/../../x.xml", path));
}

}  // namespace
}  // namespace vemo
