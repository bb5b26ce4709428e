// The I2C EEPROM programmer end to end against a simulated 24Cxx memory on
// the configurator's I2C port, on the virtual clock; and its Intel HEX files.
#include "tools/EEPROM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/tests/support/HexRecords.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "platform/SafeFile.h"

namespace vemo {
namespace {

using sim::Bytes;

// Stands in for the editor the model reads from and writes to. A test assigns text directly to set
// the contents, and sees what the model did through text, shown and sets.
struct FakeEditor : EepromEditor {
  std::string text;
  // No position is -1, so a value of 0 or more proves that the model moved the cursor.
  int32_t shown = -1;
  // Counts the model's own calls only; a direct assignment to text leaves it alone. It therefore
  // reveals even a call that stores the same text again.
  int sets = 0;
  std::string Contents() const override { return text; }
  void SetContents(const std::string& b) override {
    text = b;
    ++sets;
  }
  void ShowByte(int32_t i) override { shown = i; }
};

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // Since 7 is odd, each run of 256 bytes holds every value once, and i / 256 shifts the next run
  // by one: byte 0 is 0, byte 256 is 1. A block read from or written to the wrong 256-byte bank
  // therefore shows up as a difference.
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + i / 256) & 0xFF);
  return s;
}

// The name has to match an entry of kEepromTypes exactly; the result goes straight into
// EepromSize() and TypeIndex in AddMemory().
int TypeIndexOf(const std::string& name) {
  for (size_t i = 0; i < kEepromTypes.size(); ++i)
    if (name == kEepromTypes[i]) return int(i);
  return -1;
}

class EepromTest : public testing::SimFixture {
 protected:
  FakeEditor editor;
  // Holds a reference to the editor, so editor has to be declared before it: members are built in
  // order of declaration.
  EEPROMModel model{editor};

  // A memory of type `name` at `address`, erased, as the model's choice.
  sim::SimBus::I2CDevice& AddMemory(const std::string& name, uint8_t address = 0xA0) {
    const int t = TypeIndexOf(name);
    sim::SimBus::I2CDevice d;
    d.address = address;
    d.memorySize = EepromSize(t);
    // 0xFF in every byte is the erased state, so bytes the model never wrote can be told from
    // Pattern() data.
    d.memory.assign(size_t(d.memorySize), 0xFF);
    bus.i2c.devices.push_back(d);
    model.TypeIndex = t;
    return bus.i2c.devices.back();
  }
  // The memory added last. At least one has to exist, as back() on an empty list is undefined.
  sim::SimBus::I2CDevice& Memory() { return bus.i2c.devices.back(); }
  // The memory sub-commands the PC sent, whole.
  std::vector<Bytes> Memory(uint8_t sub) const {
    std::vector<Bytes> out;
    // Byte 0 is the command, 11 for the memory, and byte 2 the sub-command: 5 writes and 6 reads
    // with a one-byte word address, 7 and 8 do the same with two bytes. The size is tested first
    // so that short frames such as the ping are not indexed past their end.
    for (const Bytes& w : PcWrites())
      if (w.size() > 2 && w[0] == 11 && w[2] == sub) out.push_back(w);
    return out;
  }
  std::string MemoryText(size_t n) {
    // The memory has to be at least n bytes long; the iterators are not checked.
    return std::string(Memory().memory.begin(), Memory().memory.begin() + long(n));
  }
};

TEST(EepromAddress, HexadecimalUpToFF) {
  const std::pair<const char*, int> cases[] = {{"A0", 0xA0}, {"a2", 0xA2}, {"0", 0}, {"FF", 255},
                                               {"100", -1},  {"G1", -1},   {"", -1}, {"-1", -1}};
  for (const auto& [text, want] : cases) {
    // Preset to a value that no accepted case expects, so a parser that returned true without
    // storing its result would fail.
    uint8_t a = 7;
    EXPECT_EQ(ParseEepromAddress(text, a), want >= 0) << text;
    if (want >= 0) {
      EXPECT_EQ(a, want) << text;
    }
  }
}

TEST_F(EepromTest, ReadsEveryBlockOfTheMemory) {
  const struct {
    const char* type;
    size_t blocks;
    uint8_t sub;
  } cases[] = {{"24C02", 4, 6}, {"24C16", 32, 6}, {"24C512", 1024, 8}};
  // The blocks are of 64 bytes: 256 / 64 = 4, 2048 / 64 = 32 and 65536 / 64 = 1024. Only the
  // 24C512 here needs the two-byte address, hence sub-command 8.
  for (const auto& c : cases) {
    // Both the old device and the old trace have to go: all the chips sit at the same address, and
    // Memory(sub) counts everything in the trace.
    bus.i2c.devices.clear();
    bus.ClearTrace();
    AddMemory(c.type);
    const std::string want = Pattern(size_t(EepromSize(model.TypeIndex)));
    std::copy(want.begin(), want.end(), Memory().memory.begin());
    model.ReadBtnClick();
    EXPECT_EQ(Memory(c.sub).size(), c.blocks) << c.type;
    EXPECT_EQ(editor.text, want) << c.type;
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(progress.title, "Čtu EEPROM");
    // The maximum is the index of the last block, not their number.
    EXPECT_EQ(progress.max, int(c.blocks) - 1);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
  }
  // The last 24C512 block: two-byte word address FFC0.
  EXPECT_EQ(Memory(8).back(), (Bytes{11, 7, 8, 0xA0, 0xFF, 0xC0, 64}));
}

TEST_F(EepromTest, A24C16CarriesItsBlockInTheDeviceAddress) {
  AddMemory("24C16");
  model.ReadBtnClick();
  std::vector<int> devices;
  for (const Bytes& f : Memory(6)) {
    // A device address is recorded only when it changes, so the list also proves the order: going
    // back to an earlier block would add an entry.
    if (devices.empty() || devices.back() != f[3]) devices.push_back(f[3]);
    EXPECT_EQ(f[1], 6);
    EXPECT_EQ(f[5], 64);
  }
  // The 2048 bytes are eight blocks of 256, and the block number sits above the lowest bit of the
  // address: block 3 is 0xA0 + 3 * 2 = 0xA6.
  EXPECT_EQ(devices, (std::vector<int>{0xA0, 0xA2, 0xA4, 0xA6, 0xA8, 0xAA, 0xAC, 0xAE}));
  // Read 5 starts at byte 5 * 64 = 320 = 0x140, which is device 0xA2 and word address 0x40.
  EXPECT_EQ(Memory(6)[5][4], 0x40) << "word address of block 5 within its 256 bytes";
  // Each transfer starts with the ping.
  EXPECT_EQ(CountWrites({0, 2}), 1);
}

TEST_F(EepromTest, WritesPagesThenVerifies) {
  const struct {
    const char* type;
    uint8_t sub;
    size_t pages;
    size_t lastBytes;
  } cases[] = {{"24C32", 7, 16, 40}, {"24C16", 5, 63, 8}};
  // Page sizes differ by type. The 24C32 takes 64 bytes a page, so 1000 bytes are 15 full pages
  // and one of 40; the 24C16 takes 16, so 62 full pages and one of 8.
  for (const auto& c : cases) {
    bus.i2c.devices.clear();
    bus.ClearTrace();
    AddMemory(c.type);
    editor.text = Pattern(1000);
    model.WriteBtnClick();
    const std::vector<Bytes> pages = Memory(c.sub);
    // Has to stop the test on a mismatch, since front() and back() below need at least one page.
    ASSERT_EQ(pages.size(), c.pages) << c.type;
    // The bytes before the data: command, length, sub-command, device, one or two address bytes
    // and the data count. The count is thus always at head - 1.
    const size_t head = c.sub == 7 ? 7 : 6;
    EXPECT_EQ(pages.back()[head - 1], c.lastBytes);
    EXPECT_EQ(pages.back().size(), head + c.lastBytes);
    EXPECT_EQ(pages.front().size(), head + (c.sub == 7 ? 64 : 16));
    EXPECT_EQ(MemoryText(1000), editor.text) << c.type;
    // Each read sub-command is its write sub-command plus one, and 1000 bytes take 15 full blocks
    // of 64 and a partial one.
    EXPECT_EQ(Memory(uint8_t(c.sub + 1)).size(), 16u) << "the verify reads 1000 bytes";
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(progress.title, "Zapisuji do EEPROM") << "the verify keeps the title";
  }
  // The last 24C16 page, at 0x3E0, goes to block 3.
  const Bytes p = Memory(5)[62];
  EXPECT_EQ(p[3], 0xA6);
  EXPECT_EQ(p[4], 0xE0);
}

TEST_F(EepromTest, PagesWaitOutTheWriteCycle) {
  AddMemory("24C08");
  editor.text = Pattern(64);
  std::vector<int64_t> sent;
  model.WriteBtnClick();
  // Goes through the trace itself because Memory(5) drops the send times, which are needed here.
  for (const auto& e : bus.Trace())
    if (e.fromPc && e.bytes.size() > 2 && e.bytes[0] == 11 && e.bytes[2] == 5) sent.push_back(e.us);
  ASSERT_EQ(sent.size(), 4u);
  // Times are in microseconds of the virtual clock, so consecutive pages are at least 30 ms apart.
  // 64 bytes make four pages and three gaps to check.
  for (size_t i = 1; i < sent.size(); ++i) EXPECT_GE(sent[i] - sent[i - 1], 30'000);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EepromTest, EmptyContentsWriteOnePageOfNothingAndVerifyOneBlock) {
  AddMemory("24C08");
  model.WriteBtnClick();
  // The frame is complete with a data count of 0 and no data after it, so the write and the verify
  // each make one pass even when there is nothing to store.
  EXPECT_EQ(Memory(5), (std::vector<Bytes>{{11, 6, 5, 0xA0, 0, 0}}));
  EXPECT_EQ(Memory(6).size(), 1u);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(editor.text, "");
}

TEST_F(EepromTest, ContentsLongerThanTheMemoryAreRefused) {
  AddMemory("24C02");
  // One byte more than the 256 of a 24C02, the smallest excess. The refusal has to come before the
  // first page, or the chip would be partly overwritten.
  editor.text = Pattern(257);
  model.WriteBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Velikost překračuje velikost paměti"}));
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_TRUE(Memory(5).empty());
}

TEST_F(EepromTest, VerifyDifferencePutsTheCursorOnIt) {
  AddMemory("24C08");
  editor.text = Pattern(1024);
  std::copy(editor.text.begin(), editor.text.end(), Memory().memory.begin());
  Memory().memory[0x123] ^= 1;
  // A second difference further on, to prove that only the first one is reported.
  Memory().memory[0x200] ^= 1;
  model.VerifyBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při ověření dat - pozice 0123"}));
  EXPECT_EQ(editor.shown, 0x123);
  EXPECT_FALSE(progress.visible);
  // 0x123 is 291, and 291 / 64 = 4, so the difference lies in the fifth block read.
  EXPECT_EQ(Memory(6).size(), 5u) << "stops at the block of the difference";
}

TEST_F(EepromTest, ReadFailuresLeaveTheEditorAlone) {
  const struct {
    bool mute, shortRead;
    const char* text;
  } cases[] = {{true, false, "Chyba při čtení dat (čas)"},
               {false, true, "Chyba při čtení dat (počet)"}};
  for (const auto& c : cases) {
    bus.i2c.devices.clear();
    ui.messages.clear();
    AddMemory("24C08");
    // Muting sub-command 6 leaves the reads unanswered and ends in the timeout text; -1 mutes
    // nothing, so the second case fails on the byte count alone.
    bus.i2c.muteSub = c.mute ? 6 : -1;
    bus.i2c.shortMemoryReads = c.shortRead;
    editor.text = "keep";
    model.ReadBtnClick();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{c.text}));
    EXPECT_EQ(editor.text, "keep");
    EXPECT_FALSE(progress.visible);
  }
  // In the verify the two are one text.
  ui.messages.clear();
  // Short reads are still switched on from the last case, so this fails while reading, before
  // "keep" could be compared with the erased memory.
  model.VerifyBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při čtení dat"}));
}

TEST_F(EepromTest, AnAbsentMemoryFailsTheWrite) {
  // A 24C08 has four blocks, addressed 0xA0 to 0xA6 from the model's address, so a device at 0xA8
  // answers none of them.
  AddMemory("24C08", 0xA8);
  editor.text = Pattern(40);
  model.WriteBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu dat"}));
  // 40 bytes would take three pages; the write gives up after the first one fails.
  EXPECT_EQ(Memory(5).size(), 1u);
  EXPECT_TRUE(Memory(6).empty()) << "no verify";
  EXPECT_FALSE(progress.visible);
}

TEST_F(EepromTest, BadAddressSilentAndLostConfigurator) {
  AddMemory("24C08");
  model.AddressText = "G1";
  for (auto op :
       {&EEPROMModel::ReadBtnClick, &EEPROMModel::WriteBtnClick, &EEPROMModel::VerifyBtnClick})
    (model.*op)();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>(3, "Chybně zadaná adresa (typicky má být A0"));
  EXPECT_FALSE(model.AddressValid());
  // The address is checked before anything is sent, even the ping.
  EXPECT_TRUE(PcWrites().empty());

  ui.messages.clear();
  model.AddressText = "A0";
  bus.SetSilent(true);
  editor.text = "abc";
  model.ReadBtnClick();
  model.WriteBtnClick();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>(2, "USB konfigurátor neodpovídá, zkuste to znovu"));
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(editor.text, "abc");

  ui.messages.clear();
  // The silence is lifted first so that the unplugged link is the only failure left, and its text
  // replaces the one for a configurator that does not answer.
  bus.SetSilent(false);
  bus.Unplug();
  PurgeUsb();  // the failing call records the link's error
  ui.messages.clear();
  model.VerifyBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kLinkLostText}));
}

TEST_F(EepromTest, StopEndsAReadUnchangedAndAWriteUnverified) {
  AddMemory("24C08");
  int updates = 0;
  progress.onUpdate = [&](testing::FakeProgress& p) {
    // Hiding the progress window is how Stop reaches the model. It happens at the fourth update,
    // when the transfer is already under way.
    if (++updates == 4) p.visible = false;
  };
  editor.text = "keep";
  model.ReadBtnClick();
  EXPECT_EQ(editor.text, "keep");
  EXPECT_LT(Memory(6).size(), 16u);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});

  ui.messages.clear();
  // Without the reset the counter would already be past 4 and the write would never be stopped.
  updates = 0;
  // Clears the blocks of the stopped read; otherwise Memory(6) could not be empty below.
  bus.ClearTrace();
  editor.text = Pattern(1024);
  model.WriteBtnClick();
  EXPECT_LT(Memory(5).size(), 64u);
  EXPECT_TRUE(Memory(6).empty()) << "no verify after Stop";
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kEepromWriteStoppedText});
}

// --- Intel HEX

TEST(EepromHex, SavedRecordsOfEightBytesAndTheEndRecord) {
  // The checksum makes all bytes of the record add up to 0 modulo 256: 02 + 00 + 00 + 00 + 01 + 02
  // = 05, and 0x100 - 0x05 = 0xFB.
  EXPECT_EQ(IntelHexText("\x01\x02"), ":020000000102FB\r\n:00000001FF\r\n");
  EXPECT_EQ(IntelHexText(""), ":00000001FF\r\n");
  const std::string big = IntelHexText(Pattern(20000));
  size_t lines = 0;
  for (char c : big) lines += c == '\n';
  EXPECT_EQ(lines, 2501u) << "every byte kept: 2500 records and the end";
  // Record 2499 starts at 2499 * 8 = 19992 = 0x4E18. The line break in front ties the match to the
  // start of a record.
  EXPECT_NE(big.find("\r\n:084E1800"), std::string::npos) << "the last record's address";
}

TEST(EepromHex, WholeContentsComeBackAndGapsAreFF) {
  // A lone byte, one full record plus one byte, addresses above 0x7FFF, and the full 64 KiB whose
  // last record starts at 0xFFF8. The callback answers No, so a false checksum alarm would cut the
  // data short.
  for (size_t n : {size_t(1), size_t(9), size_t(40000), size_t(65536)}) {
    const std::string data = Pattern(n);
    std::string back;
    EXPECT_EQ(ReadIntelHex(
                  IntelHexText(data), [] { return false; }, back),
              "");
    EXPECT_EQ(back, data) << n;
  }
  using testing::HexRecord;
  std::string back;
  // Bytes 0, 1, 3 and 4 have no record and are filled with 0xFF; the result ends at the last byte
  // given, here 7 bytes long.
  EXPECT_EQ(ReadIntelHex(HexRecord(0, 2, {1}) + "\n" + HexRecord(0, 5, {2, 3}) + "\n", {}, back),
            "");
  EXPECT_EQ(back, std::string("\xFF\xFF\x01\xFF\xFF\x02\x03", 7));
}

TEST(EepromHex, RecordTypesAndTheLimitOfTheLargestMemory) {
  using testing::HexRecord;
  std::string back;
  // 02: segment base, value × 16; 03 and 05 carry no data.
  EXPECT_EQ(ReadIntelHex(HexRecord(2, 0, {0x01, 0x00}) + "\n" + HexRecord(3, 0, {1, 2, 3, 4}) +
                             "\n" + HexRecord(5, 0, {1, 2, 3, 4}) + "\n" + HexRecord(0, 0, {7}),
                         {}, back),
            "");
  // The base 0x0100 * 16 = 0x1000 applies to the data record after it, so its one byte lands at
  // 0x1000 and the size is one more.
  EXPECT_EQ(back.size(), 0x1001u);
  EXPECT_EQ(back.back(), 7);
  // Beyond 64 KiB: refused, what came before kept.
  EXPECT_EQ(ReadIntelHex(HexRecord(0, 0, {9}) + "\n" + HexRecord(4, 0, {0x7F, 0xFF}) + "\n" +
                             HexRecord(0, 0, {1}),
                         {}, back),
            "Adresa mimo velikost paměti");
  EXPECT_EQ(back, "\x09");
  // The limit is checked per byte, not per record: the first byte fits at 0xFFFF and is kept, the
  // second would be at 0x10000.
  EXPECT_EQ(ReadIntelHex(HexRecord(0, 0xFFFF, {1, 2}), {}, back), "Adresa mimo velikost paměti");
  EXPECT_EQ(back.size(), 65536u);
  // Text after the end record is not read.
  EXPECT_EQ(ReadIntelHex(":00000001FF\r\n" + HexRecord(0, 0, {1}), {}, back), "");
  // The 65536 bytes of the previous call are gone, so each call starts from an empty result.
  EXPECT_EQ(back, "");
  EXPECT_EQ(ReadIntelHex(":0100zz0001\r\n", {}, back), "Chyba formátu HEX souboru");
}

TEST(EepromHex, WrongChecksumAsksOncePerLine) {
  using testing::HexRecord;
  std::string bad1 = HexRecord(0, 0, {1, 2}), bad2 = HexRecord(0, 2, {3});
  // Changes the last checksum digit whatever it was, so the record is certain to be wrong.
  bad1.back() = bad1.back() == '0' ? '1' : '0';
  bad2.replace(bad2.size() - 2, 2, "");  // the checksum missing
  const std::string text = bad1 + "\r\n" + bad2 + "\r\n" + HexRecord(0, 3, {4}) + "\r\n";
  int asked = 0;
  std::string back;
  EXPECT_EQ(ReadIntelHex(
                text, [&] { return ++asked, true; }, back),
            "");
  EXPECT_EQ(asked, 2);
  // Yes keeps the data of the doubtful line as well and reading goes on with the next one.
  EXPECT_EQ(back, "\x01\x02\x03\x04");
  asked = 0;
  // No is not an error: the returned text is empty. The refused line's bytes 1 and 2, meant for
  // addresses 0 and 1, must not replace the 9.
  EXPECT_EQ(ReadIntelHex(
                HexRecord(0, 0, {9}) + "\n" + text, [&] { return ++asked, false; }, back),
            "");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(back, "\x09") << "No stops with what was read";
}

class EepromFileTest : public EepromTest {
 protected:
  testing::WorkingFolder folder;
  std::string Path(const char* name) const { return (folder.Path() / name).string(); }
};

TEST_F(EepromFileTest, HexAndBinaryFilesThroughTheDialogs) {
  editor.text = Pattern(40000);
  ui.fileAnswers.push_back({true, Path("a.hex")});
  // Filters count from 1, so 2 picks Intel HEX. The extension offered stays "hex", and the same
  // choice is needed again on opening.
  ui.fileFilters.push_back(2);
  model.SaveButtonClick();
  EXPECT_EQ(ui.fileRequests.back().title, "Uložit soubor");
  EXPECT_EQ(ui.fileRequests.back().filter, "Binární formát (*.bin);;Intel HEX 8 (*.hex)");
  EXPECT_EQ(ui.fileRequests.back().defaultExt, "hex");
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(Path("a.hex"), saved, 1 << 20));
  // The end record is 11 characters and its line break two, hence 13.
  EXPECT_EQ(saved.substr(saved.size() - 13), ":00000001FF\r\n");

  const std::string want = editor.text;
  editor.text.clear();
  ui.fileAnswers.push_back({true, Path("a.hex")});
  ui.fileFilters.push_back(2);
  model.OpenButtonClick();
  EXPECT_EQ(ui.fileRequests.back().title, "Otevřít soubor");
  EXPECT_EQ(ui.fileRequests.back().filter, "Binární formát (*.bin);;Intel HEX 8, 32 (*.hex)");
  EXPECT_EQ(editor.text, want);

  // The explicit length keeps the leading zero byte, which would otherwise end the string. The
  // colon, which starts a HEX record, has to come back as plain data.
  editor.text = std::string("\x00\x01:", 3);
  ui.fileAnswers.push_back({true, Path("b.bin")});
  model.SaveButtonClick();
  editor.text.clear();
  ui.fileAnswers.push_back({true, Path("b.bin")});
  model.OpenButtonClick();
  EXPECT_EQ(editor.text, std::string("\x00\x01:", 3));

  // Cancelled dialogs change nothing.
  const int sets = editor.sets;
  model.OpenButtonClick();
  model.SaveButtonClick();
  EXPECT_EQ(editor.sets, sets);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EepromFileTest, HexChecksumQuestionAndOverlongHexSave) {
  std::string bad = testing::HexRecord(0, 0, {1});
  bad.back() = bad.back() == '0' ? '1' : '0';
  folder.Write("c.hex", bad + "\r\n:00000001FF\r\n");
  ui.fileAnswers.push_back({true, Path("c.hex")});
  ui.fileFilters.push_back(2);
  ui.answers.push_back(mbYes);
  model.OpenButtonClick();
  // Has to stop the test if no question came, since messages[0] is read next.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Checksum error, continue ?");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(editor.text, "\x01");

  ui.messages.clear();
  // One byte above 64 KiB, the most the HEX reader accepts. The check comes before the file is
  // created, so nothing is left on disk.
  editor.text = Pattern(65537);
  ui.fileAnswers.push_back({true, Path("d.hex")});
  ui.fileFilters.push_back(2);
  model.SaveButtonClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Velikost překračuje velikost paměti"}));
  EXPECT_FALSE(std::filesystem::exists(Path("d.hex")));
}

}  // namespace
}  // namespace vemo
