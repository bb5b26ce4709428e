/*
 * Checks the opposite direction: texts typed into a grid become the hex text of a frame, and a hex
 * text can be spread over a grid again. There are two kinds of grid, one for the general messages
 * and one for a device's named commands, and both take their columns from XML definitions. A test
 * builds a grid, fills cells, names the edited column and calls the encoder, which returns the
 * text and may also rewrite cells such as length and checksum. The context carries folder, cache
 * and active command, so it has to be set before any of these calls.
 */
#include "tools/MessageEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

// Definitions written into a temporary folder, read through a fresh cache.
class EncoderTest : public ::testing::Test {
 protected:
  testing::WorkingFolder wf;
  // The context holds a pointer to this cache, so both live in the fixture and end together with
  // the test.
  MessageDefsCache cache;
  EncoderContext ctx;

  void SetUp() override {
    // The trailing slash is needed wherever file names are appended directly to the folder.
    ctx.Folder = wf.Path().string() + "/MessageDecoder/";
    ctx.Cache = &cache;
    ctx.GridFile = "Messages.xml";
  }
  void Messages(const std::string& body) {
    wf.Write("MessageDecoder/Messages.xml", "<M>" + body + "</M>");
  }
  void Device(const std::string& file, const std::string& body) {
    wf.Write("MessageDecoder/" + file, "<D>" + body + "</D>");
  }
  // Kinds gets the same size as Headings because the three lists are read by one column index. An
  // edited column of -1 means that no cell was edited.
  static EncoderGrid MessageGrid(std::vector<std::string> headings,
                                 std::vector<std::string> values, int edited = -1) {
    EncoderGrid g;
    g.Headings = std::move(headings);
    g.Values = std::move(values);
    g.Kinds.resize(g.Headings.size());
    g.Edited = edited;
    return g;
  }
  // The command grid of a listed command, values typed by heading.
  EncodeResult Command(const std::string& file, int32_t type, const std::string& name,
                       std::vector<std::pair<std::string, std::string>> typed,
                       EncoderGrid* out = nullptr) {
    // The encoder looks the command up again through Active, so it must name the same type, file
    // and command as the grid being built.
    ctx.Active = {type, file, name};
    FoundCommand found;
    EXPECT_TRUE(LocateCommand(*ctx.Read(file), type, name, found));
    EncoderGrid g;
    BuildCommandGrid(g, name, found);
    // Column 0 is the command's name, 1 the destination and 2 the source; the command's own fields
    // start at 3.
    g.Values[1] = "0A";
    g.Values[2] = "FF";
    for (auto& [h, v] : typed) {
      const int c = g.Find(h);
      EXPECT_GE(c, 0) << h;
      // EXPECT_GE lets the test run on, so an unknown heading must be kept from indexing with a
      // negative column.
      if (c >= 0) g.Values[size_t(c)] = v;
    }
    const EncodeResult r = EncodeCommandGrid(g, ctx);
    // Copied after encoding, so the caller sees the cells the encoder filled in as well.
    if (out) *out = g;
    return r;
  }
};

TEST_F(EncoderTest, MessageGridLengthAndChecksum) {
  Messages(R"(<Message Type="1" Name="T"><Param Pos="5" Name="P" Type="Byte">
                <Value Value="*" Display="Hex"/></Param></Message>)");
  EncoderGrid g = MessageGrid({"Typ", "Komu", "Odkud", "Délka", "UID", "P", "CRC"},
                              {"T", "0A", "FF", "", "00", "2A", ""}, 5);
  // A command shown before does not make the message grid read its file.
  ctx.Active = {5, "001F.xml", "Dotaz na stav"};
  EncodeResult r = EncodeMessageGrid(g, ctx);
  // The type name T is looked up as 1, the empty length cell becomes 07 for seven bytes, and the
  // six bytes before the checksum add up to 13B hex, of which 3B is kept.
  EXPECT_EQ(r.Text, "01 0A FF 07 00 2A 3B");
  EXPECT_EQ(g.Values[3], "07");
  EXPECT_EQ(g.Values[6], "3B");
  EXPECT_TRUE(CheckSendText(r.Text));
  // A checksum typed into "CRC" replaces the sum.
  g.Values[6] = "11";
  // The typed checksum counts only while its column is the edited one. The next step edits column
  // 1 and the sum is computed again, overriding the 11.
  g.Edited = 6;
  EXPECT_EQ(EncodeMessageGrid(g, ctx).Text, "01 0A FF 07 00 2A 11");
  // Messages mode keeps the low byte of a head cell.
  g.Values[1] = "1FF";
  g.Edited = 1;
  // 1FF is cut to FF, and the new sum 230 hex leaves 30.
  EXPECT_EQ(EncodeMessageGrid(g, ctx).Text, "01 FF FF 07 00 2A 30");
  // A missing file changes nothing.
  g.Values[0] = "Extended";
  EXPECT_FALSE(EncodeMessageGrid(g, ctx).Changed);
}

// 4660 is 1234 hex and is written low byte first unless the type is swapped. F10 and F100
// multiply: 1.5 becomes 150, 96 hex, and 2.25 becomes 22.5, stored as 22. Text adds a NUL beyond
// its count, and a bar in Text0 stands for a NUL inside. A bad item gives question marks for each
// byte of its type, an unclosed quote spoils the whole Raw text, and a count of 0 takes every
// item.
TEST_F(EncoderTest, ConversionByDisplayKind) {
  struct Case {
    const char* text;
    const char* kind;
    int32_t type;
    int32_t count;
    std::vector<std::string> bytes;
  } cases[] = {
      {"4660", "Num", ptInt, 1, {"34", "12"}},
      {"4660", "Num", ptIntSwap, 1, {"12", "34"}},
      {"2.25", "F10", ptByte, 1, {"16"}},
      {"1.5", "F100", ptByte, 1, {"96"}},
      {"AB", "Text", ptByte, 1, {"41", "42", "00"}},
      {"A|B", "Text0", ptByte, 1, {"41", "00", "42", "00"}},
      {"12 3\"AB\"", "Raw", ptByte, 4, {"12", "03", "41", "42"}},
      {"12 3\"AB\"", "Raw", ptByte, 1, {"12"}},
      {"12 \"AB", "Raw", ptByte, 4, {"??"}},
      {"1,2,x", "(Num)", ptByte, 0, {"01", "02", "??"}},
      {"1,2,3", "Hex", ptByte, 2, {"01", "02"}},
      {"101", "Bin", ptByte, 1, {"05"}},
      {"7", "Num", ptFloat, 1, {"??", "??", "??", "??"}},
      {"1", "Float", ptFloat, 1, {"00", "00", "80", "3F"}},
      {"AB", "Char", ptByte, 1, {"??"}},
      {"A", "Char", ptByte, 1, {"41"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertByKind(c.text, c.kind, c.type, c.count, 0xFFFFFFFFu), c.bytes)
        << c.text << " " << c.kind;
  // The last argument is a mask laid over the number: FF with 0F leaves 0F.
  EXPECT_EQ(ConvertByKind("255", "Num", ptByte, 1, 0x0F), std::vector<std::string>{"0F"});
}

TEST_F(EncoderTest, SendCheck) {
  // The first five bytes add up to 114 hex, yet 15 is accepted as the last one. What has to fit is
  // the length byte against the number of bytes, which also leaves room for a checksum typed by
  // hand.
  EXPECT_TRUE(CheckSendText("05 0A FF 06 00 15"));
  EXPECT_TRUE(CheckSendText("Dotaz: 05 0A FF 06 00 15"));
  std::string eighteen = "01 0A FF 12";
  // The length byte 12 is hex for 18. Four bytes are there already and fourteen follow; cutting
  // the last three characters removes one byte and the check fails.
  for (int i = 4; i < 18; ++i) eighteen += " 00";
  EXPECT_TRUE(CheckSendText(eighteen));
  EXPECT_FALSE(CheckSendText(eighteen.substr(0, eighteen.size() - 3)));
  EXPECT_FALSE(CheckSendText(""));
  EXPECT_FALSE(CheckSendText("05 0A FF 06 ?? 15"));
  // The send check takes one-digit bytes, but the counting function below counts only full pairs,
  // so "0A F" is one byte. The sum skips unreadable pairs and does not accept lowercase digits.
  EXPECT_TRUE(CheckSendText("5 A FF 6 0 15"));
  EXPECT_EQ(HexTextByteCount("0A F"), 1);
  EXPECT_EQ(HexTextSum("0A FF x1"), 0x0A + 0xFF);
  EXPECT_EQ(HexTextSum("0a"), 0);
}

TEST_F(EncoderTest, CommandsModeHeadRangeAndSharedBits) {
  Messages(R"(<Message Type="5" Name="Question"><Param Pos="5" Name="Q" Type="Byte"/></Message>)");
  Device("001F.xml", R"(<Message Type="5" Name="Q" SendName="Bity">
      <Param Pos="5" Name="A" Type="Byte"><Value Value="1" Name="jedna"/><Value Value="2" Name="dva"/></Param>
      <Param Pos="5" Name="B" Type="Byte" InputMask="$0E"><Value Mask="$0E" Display="Hex"/></Param>
    </Message>)");
  EncoderGrid g;
  // Both parameters sit at byte 5 and are combined: the named value 1 and the masked 06 give 07.
  // The sum is 11C hex, hence 1C.
  EncodeResult r = Command("001F.xml", 5, "Bity", {{"A", "jedna"}, {"B", "06"}}, &g);
  EXPECT_EQ(g.Kinds[3], "Výběr");
  EXPECT_EQ(r.Text, "05 0A FF 07 00 07 1C");
  EXPECT_TRUE(CheckSendText(r.Text));
  // In a command grid a head value above one byte is a fault and gives question marks, unlike the
  // message grid, which keeps the low byte.
  g.Values[1] = "1FF";
  r = EncodeCommandGrid(g, ctx);
  EXPECT_EQ(r.Text.substr(0, 9), "05 ?? FF ");
  EXPECT_TRUE(r.Faulty);
  EXPECT_FALSE(CheckSendText(r.Text));
  // A command missing from its file: the error, no new text.
  ctx.Active.Nazev = "x";
  r = EncodeCommandGrid(g, ctx);
  EXPECT_FALSE(r.Changed);
  EXPECT_EQ(r.Error, "Chyba XML. Příkaz \"x\" nenalezen.");
}

TEST_F(EncoderTest, CommandOfTheDeliveredPowerSupplyFile) {
  ctx.Folder = testing::SourceDir() + "/data/MessageDecoder/";
  CommandList list;
  ASSERT_TRUE(FillCommandList(ctx, 31, list));
  ASSERT_GE(list.Lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(list.Lines.begin(), list.Lines.begin() + 4),
            (std::vector<std::string>{"Čtení nastavení", "Zápis nastavení", "Nastavení režimu", "Dotaz na stav"}));
  EncoderGrid g;
  const EncodeResult r = Command("001F.xml", 1, "Čtení nastavení", {}, &g);
  EXPECT_EQ(g.Headings, (std::vector<std::string>{"Příkaz", "Komu", "Odkud", "Adresa", "Počet"}));
  // No value was typed, so the 17 is the definition's default. It appears as 11 hex in the encoded
  // text.
  EXPECT_EQ(g.Values[4], "17");
  EXPECT_EQ(r.Text, "01 0A FF 0A 00 04 00 00 11 29");
  EXPECT_TRUE(CheckSendText(r.Text));
  // The value list's texts are the menu of a "Výběr" column.
  FoundCommand found;
  ASSERT_TRUE(LocateCommand(*ctx.Read("001F.xml"), 5, "Dotaz na stav", found));
  BuildCommandGrid(g, "Dotaz na stav", found);
  ASSERT_EQ(g.Kinds[3], "Výběr");
  // Entries come back for one column of the built grid; clicking one writes its text, not its
  // number, into that cell.
  const std::vector<TVyberPrikaz> menu = ChoiceMenuEntries(g, ctx, found, 3);
  ASSERT_FALSE(menu.empty());
  ASSERT_TRUE(ChoiceMenuClick(g, menu[0]));
  EXPECT_EQ(g.Values[3], menu[0].Text);
  EXPECT_EQ(FindDeviceTypeCode(ctx, "Zdroj"), 31);
}

TEST_F(EncoderTest, CommandListNamesTwiceAndTypeNames) {
  Messages(R"(<Message Type="1" Name="Config"/><Message Type="3" Name="Byte"/>)");
  Device("0020.xml", R"(<Message Type="1"><Param Pos="5" Name="P" Type="Byte">
        <Value Value="1" Name="Reset"/><Value Value="2"><Param Pos="6" Type="Byte"><Value Value="3" SendName="Hluboko"/></Param></Value></Param></Message>
      <Message Type="3" Name="Jiná"><Param Pos="5" Type="Byte"><Value Value="1" Name="Reset"/></Param></Message>
      <Message Type="0" Name="Nic"><Param Pos="5" Type="Byte"><Value Value="1" Name="Skrytý"/></Param></Message>)");
  CommandList list;
  ASSERT_TRUE(FillCommandList(ctx, 0x20, list));
  // A name found in two messages gets the message's name in front. The first message has none and
  // borrows "Config" from the general file by its type 1. A name used once stays bare even when
  // nested deeper, and the type 0 message is not listed.
  EXPECT_EQ(list.Lines, (std::vector<std::string>{"Config:Reset", "Hluboko", "Jiná:Reset"}));
  EXPECT_EQ(list.Entries[0].Zprava, "Config");
  EXPECT_FALSE(FillCommandList(ctx, 0x21, list));
  // A device without a file returns false and leaves the caller's list as it was.
  EXPECT_EQ(list.Lines.size(), 3u);
}

TEST_F(EncoderTest, ChoiceMenuBitItemsAndSingleValue) {
  Messages("");
  Device("0020.xml", R"(<Message Type="3" Name="B" SendName="Nastav">
      <Param Pos="5" Name="Bity" Type="Byte"><Input Mask="1" Name="první"/><Input Mask="4" Name="třetí"/></Param>
      <Param Pos="6" Name="Jen" Type="Byte"><Value Value="1" Name="jeden"/></Param></Message>)");
  FoundCommand found;
  ASSERT_TRUE(LocateCommand(*ctx.Read("0020.xml"), 3, "Nastav", found));
  EncoderGrid g;
  BuildCommandGrid(g, "Nastav", found);
  // 04 holds only the second bit, so only that entry is ticked. Clicking the first adds its bit,
  // 04 + 01 = 05, and keeps the other.
  g.Values[3] = "04";
  std::vector<TVyberPrikaz> menu = ChoiceMenuEntries(g, ctx, found, 3);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_FALSE(menu[0].Checked);
  EXPECT_TRUE(menu[1].Checked);
  ChoiceMenuClick(g, menu[0]);
  EXPECT_EQ(g.Values[3], "05");
  // A single possible value offers nothing to choose, so the column has no menu.
  EXPECT_TRUE(ChoiceMenuEntries(g, ctx, found, 4).empty());
}

TEST_F(EncoderTest, CopyBackAndLengths) {
  Messages(R"(<Message Type="3" Name="Byte"><Param Pos="5" Name="Kód" Type="Byte"><Value Value="*" Display="Num"/></Param>
      <Param Pos="6" Name="Slovo" Type="Int"><Value Value="*" Display="Hex"/></Param></Message>
    <Message Type="1" Name="Config" SearchLen="Příkaz">
      <Param Pos="5" Name="Příkaz" InputName="Příkaz" Type="Byte">
        <Value Value="3" Name="WriteEE">
          <Param Pos="6" Name="Adresa" Type="Int"><Value Value="*" Display="Hex"/></Param>
          <Param Pos="8" Name="Délka" Type="Byte" Refer="8"><Value Value="*" Display="Num"/></Param>
          <Param Pos="9" Name="Data" Type="Byte"><Value Value="*" Display="Hex" Count="0"/></Param>
        </Value>
        <Value Value="4" Name="Jiný"><Param Pos="6" Name="Délka" Type="Byte" Refer="10"/></Value>
      </Param></Message>)");
  EncoderGrid g;
  // The two bytes 34 12 are read low byte first and appear as 1234. The last byte goes into the
  // checksum cell as it stands: the bytes before it add up to 162 hex, not to something ending in
  // 5E.
  CopyBackToGrid(g, ctx, "03 0A FF 09 00 07 34 12 5E");
  EXPECT_EQ(g.Headings, (std::vector<std::string>{"Typ", "Komu", "Odkud", "Délka", "UID", "Kód", "Slovo", "CRC"}));
  EXPECT_EQ(g.Values[0], "Byte");
  EXPECT_EQ(g.Values[3], "09");  // from the description: 1 + 6 + 2
  EXPECT_EQ(g.Values[5], "07");
  EXPECT_EQ(g.Values[6], "1234");
  EXPECT_EQ(g.Values[7], "5E");
  // A type that names no message: the fixed columns and "CRC".
  CopyBackToGrid(g, ctx, "0B 0A FF 06 00 1A");
  EXPECT_EQ(g.Headings.size(), 6u);
  EXPECT_EQ(g.Headings.back(), "CRC");

  // The command choice and a length typed inside the message.
  g = EncoderGrid{};
  // Starts over with the message name and source. The choice column has to be built before its
  // names can be asked for, and applying a choice then adds the columns nested under that value.
  StartMessageGrid(g, "Config", "FF");
  BuildMessageGrid(g, ctx, 4, nullptr);
  EXPECT_EQ(MessageChoiceNames(g, ctx, 5), (std::vector<std::string>{"WriteEE", "Jiný"}));
  EXPECT_TRUE(MessageChoiceNames(g, ctx, 1).empty());
  ApplyMessageChoice(g, ctx, 5, "WriteEE");
  EXPECT_EQ(g.Headings, (std::vector<std::string>{"Typ", "Komu", "Odkud", "Délka", "UID", "Příkaz", "Adresa", "Délka", "Data", "CRC"}));
  // Cells are set by index because two columns now share one heading: 3 is the frame length, 7 the
  // length of the data.
  g.Values[1] = "0A";
  g.Values[6] = "10";
  g.Values[7] = "3";
  g.Values[8] = "01 02 03";
  // With column 7 edited, the typed data length decides the frame length.
  g.Edited = 7;
  EncodeResult r = EncodeMessageGrid(g, ctx);
  // Refer 8 is the length field's own position, so the data fill 9 to 11, the checksum is byte 12
  // and the frame has 13 bytes.
  EXPECT_EQ(DataLengthToFrameLength(g, ctx, 3), 8 + 3 + 2);
  EXPECT_EQ(g.Values[3], "0D");
  EXPECT_EQ(r.Text, "01 0A FF 0D 00 03 10 00 03 01 02 03 33");
  EXPECT_TRUE(CheckSendText(r.Text));
  g.Values[5] = "Jiný";
  // Refer 10 points to where the counted bytes start: 10 to 12, then the checksum at 13, 14 bytes
  // in all.
  EXPECT_EQ(DataLengthToFrameLength(g, ctx, 3), 10 + 3 + 1);
  // An edit elsewhere fills the length field from the bytes behind it.
  g.Values[5] = "WriteEE";
  // A wrong length left in the cell is overwritten, because another column was edited and three
  // data bytes stand behind the field.
  g.Values[7] = "9";
  g.Edited = 6;
  r = EncodeMessageGrid(g, ctx);
  EXPECT_EQ(g.Values[7], "3");
  EXPECT_EQ(r.Text, "01 0A FF 0D 00 03 10 00 03 01 02 03 33");
}

// The delivered definitions reach the selector, a length with `Refer` and
// `SearchLen`, bit items and two parameters sharing one byte.
TEST_F(EncoderTest, DeliveredSamplesReachEveryGridForm) {
  ctx.Folder = testing::SourceDir() + "/data/MessageDecoder/";
  EncoderGrid g;
  StartMessageGrid(g, "Config", "FF");
  BuildMessageGrid(g, ctx, 4, nullptr);
  ApplyMessageChoice(g, ctx, 5, "WriteEE");
  // Without the delivered files the grid stays short: fail, do not write past it.
  ASSERT_GE(g.Values.size(), 9u);
  g.Values[1] = "0A";
  g.Values[6] = "0";
  g.Values[7] = "2";
  g.Values[8] = "AA BB";
  g.Edited = 7;
  // The frame has twelve bytes, 0C, and the sum 280 hex leaves 80.
  EXPECT_EQ(EncodeMessageGrid(g, ctx).Text, "01 0A FF 0C 00 03 00 00 02 AA BB 80");

  EncoderGrid c;
  const EncodeResult r =
      Command("001F.xml", 3, "Nastavení režimu", {{"Režim", "21"}, {"Příznaky", "C0"}}, &c);
  ASSERT_GE(c.Find("Příznaky"), 0);
  EXPECT_EQ(c.Kinds[size_t(c.Find("Příznaky"))], "Výběr");
  // 21 is 15 hex; the mask keeps 5, and the flags C0 in the same byte make C5.
  EXPECT_EQ(r.Text.substr(0, 20), "03 0A FF 08 00 07 C5");  // 21 & 0F, then the flags
  FoundCommand found;
  ASSERT_TRUE(LocateCommand(*ctx.Read("001F.xml"), 3, "Nastavení režimu", found));
  const std::vector<TVyberPrikaz> bits = ChoiceMenuEntries(c, ctx, found, c.Find("Příznaky"));
  // Stops here if an entry is missing, since the next lines index both.
  ASSERT_EQ(bits.size(), 2u);
  EXPECT_TRUE(bits[0].Checked && bits[1].Checked);
  ChoiceMenuClick(c, bits[0]);
  // Clicking a ticked entry takes its bit away: C0 without 40 leaves 80.
  EXPECT_EQ(c.Values[size_t(c.Find("Příznaky"))], "80");
  EXPECT_TRUE(ChoiceMenuEntries(c, ctx, found, c.Find("Kód")).empty());
}

}  // namespace
}  // namespace vemo
