// The remote file system against simulated panels with memory cards, on the
// virtual clock: request bytes, answer layouts, stamps, tries and waits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "buslink/Crc32.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/CardFixture.h"

namespace vemo {
namespace {

using sim::Bytes;
using testing::Carried;
using testing::WithSum;

// 1 May 2024 20:01:28 as days since 30 Dec 1899.
const double kMay2024 = 45413 + (20 * 3600 + 60 + 28) / 86400.0;

class FilesTest : public testing::CardFixture {};

// The short form sends only the first 12 characters of the mask: 8 bytes of header, 12 of text,
// the zero and the check byte make 22. The Ex form sends all 15, which makes 25. Of the value
// 0x121 just the low byte 0x21 travels in either frame.
TEST_F(FilesTest, FindFirstCutsTheMaskOnlyInTheShortForm) {
  Older();
  Newer();
  const std::string mask = "ABCDEFGHIJKL.MN";  // 15 characters
  TFileInfo info;
  FindFirstRemoteFile(info, kOlder, 3, 0x121, mask);
  FindFirstRemoteFileEx(info, kNewer, 3, 0x121, mask);
  // The frames as they should be: the mask, its zero and the check byte.
  auto request = [](uint8_t id, uint8_t len, const std::string& text) {
    Bytes b = {1, id, 255, len, 0, 30, 3, 0x21};
    for (char c : text) b.push_back(uint8_t(c));
    // The sum is taken before the closing zero is added. A zero changes no sum, so the check byte
    // still covers the whole frame, modulo 256.
    uint8_t sum = 0;
    for (uint8_t v : b) sum = uint8_t(sum + v);
    b.push_back(0);
    b.push_back(sum);
    return b;
  };
  EXPECT_EQ(CarriedWrites(),
            (std::vector<Bytes>{Carried(5, 0, request(kOlder, 22, mask.substr(0, 12))),
                                Carried(5, 2, request(kNewer, 25, mask))}));
}

// The size 258 is 0x0102, two different bytes, so a decoder that swaps them would give 513 and
// fail. The same size and time on both cards let one loop check both answer layouts.
TEST_F(FilesTest, ShortAndCountedAnswersDecodeTheSameEntry) {
  Older().AddFile("\\LOGS\\A.TXT", Bytes(258, 1));
  Newer().AddFile("/LOGS/Access.log", Bytes(258, 1));
  ASSERT_TRUE(ChangeRemoteDir(kOlder, "\\LOGS"));
  ASSERT_TRUE(ChangeRemoteDir(kNewer, "/LOGS"));
  TFileInfo a, b;
  FindFirstRemoteFile(a, kOlder, 3, 0xEF, "*.*");
  FindFirstRemoteFileEx(b, kNewer, 3, 0xEF, "*.log");
  EXPECT_EQ(a.Name, "A.TXT");
  EXPECT_EQ(b.Name, "Access.log");
  for (const TFileInfo* i : {&a, &b}) {
    EXPECT_EQ(i->Attr, 32);
    EXPECT_EQ(i->Size, 258u);
    EXPECT_NEAR(i->Time, kMay2024, 1e-9);
  }
  // The search ends with an empty name, on the short answer of both kinds.
  FindNextRemoteFile(a, kOlder);
  EXPECT_EQ(a.Name, "");
  std::string dir;
  ASSERT_TRUE(ReadRemoteCurrentDir(kNewer, dir));
  EXPECT_EQ(dir, "/LOGS");
  // A folder that the card does not have is refused, so the caller can tell a failed change from a
  // done one.
  EXPECT_FALSE(ChangeRemoteDir(kOlder, "\\NONE"));
}

TEST_F(FilesTest, AnUnpackableTimeAndAbsentFieldsKeepOrClearAsTheLayoutSays) {
  // The 7 is a marker: a refused value must leave the caller's time untouched. A packed 0 has
  // month 0 and day 0 and so is no date.
  TDateTime t = 7;
  EXPECT_FALSE(PackedToDateTime(0, t));
  EXPECT_EQ(t, 7);
  // The year is counted from 1980 in the top 7 bits, so 44 is 2024. Month 13 is refused here, and
  // 31 April on the next check, so the day is tested against its own month and not just against
  // 31.
  EXPECT_FALSE(PackedToDateTime(uint32_t(44) << 25 | 13u << 21 | 1u << 16, t));
  EXPECT_FALSE(PackedToDateTime(uint32_t(44) << 25 | 4u << 21 | 31u << 16, t));
  // 0x58A1 splits into 44, 5 and 1, which is 1 May 2024. 0xA02E splits into 20, 1 and 14, and
  // seconds are kept in steps of two, so 14 stands for 28: 20:01:28.
  EXPECT_TRUE(PackedToDateTime(0x58A1A02E, t));
  EXPECT_NEAR(t, kMay2024, 1e-9);
  // 29 Feb only in leap years; 24:00 never.
  EXPECT_TRUE(PackedToDateTime(uint32_t(44) << 25 | 2u << 21 | 29u << 16, t));
  EXPECT_FALSE(PackedToDateTime(uint32_t(43) << 25 | 2u << 21 | 29u << 16, t));
  EXPECT_FALSE(PackedToDateTime(uint32_t(44) << 25 | 1u << 21 | 1u << 16 | 24u << 11, t));

  // The last argument stores a packed time of 0. The file's name is in capitals and the mask below
  // in small letters, so the lookup has to ignore case.
  Older().AddFile("\\OLD.TXT", Bytes(5), 0);
  TFileInfo info;
  info.Time = 3;
  FindFirstRemoteFile(info, kOlder, 0, 0xFF, "old.txt");  // mode 0: this name only
  EXPECT_EQ(info.Name, "OLD.TXT");
  EXPECT_EQ(info.Time, 3) << "a packed 0 leaves Time as it was";

  // Counted layout: fields the flags leave out, or that the frame cannot
  // hold, become 0; the name stops at the frame's end.
  struct Case {
    Bytes frame;
    std::string name;
    uint8_t attr;
    uint32_t size;
  };
  // Bit 0 of the seventh byte announces the attribute and bit 1 the size, which comes high byte
  // first: 0, 0, 1, 2 is 258. Without bit 0 the size moves up one place. The third frame ends
  // after one size byte, so the size is 0. The last claims a name of 200 characters but holds one.
  const Case cases[] = {
      {WithSum({7, 255, 60, 19, 0, 53, 3, 2, 'a', 'b', 0, 0x10, 0, 0, 1, 2, 0, 0, 0}), "ab", 16,
       258},
      {WithSum({7, 255, 60, 19, 0, 53, 2, 2, 'a', 'b', 0, 0, 0, 1, 2, 9, 9, 9, 0}), "ab", 0, 258},
      {WithSum({7, 255, 60, 14, 0, 53, 3, 2, 'a', 'b', 0, 0x10, 0, 0}), "ab", 16, 0},
      {WithSum({7, 255, 60, 10, 0, 53, 7, 200, 'x', 0}), "x", 0, 0},
  };
  for (const Case& c : cases) {
    TFileInfo d;
    // Size and Time start out non-zero so that clearing them can be seen. Here an absent time
    // becomes 0, unlike the packed 0 above, which leaves the old value in place.
    d.Size = 99;
    d.Time = 5;
    DecodeFileInfo(d, c.frame.data());
    EXPECT_EQ(d.Name, c.name);
    EXPECT_EQ(d.Attr, c.attr);
    EXPECT_EQ(d.Size, c.size);
    EXPECT_EQ(d.Time, 0);
  }
}

TEST_F(FilesTest, StampErrorsAndStrayBlocks) {
  sim::MemoryCard& card = Newer();
  card.AddFile("/DATA.BIN", testing::Pattern(100, 3));
  ASSERT_TRUE(OpenRemoteFileEx(kNewer, "/DATA.BIN", 0));
  // The card is set to stamp 5 and asked for stamp 6. The refusal comes back as a negative number,
  // distinct both from a byte count and from the -1 of a silent panel.
  card.ExpectStamp(5);
  uint8_t buf[48];
  EXPECT_EQ(ReadRemoteFileBlock(kNewer, 48, 6, buf), -1005);

  // No panel at 70: a block of another stamp with data is passed over, the
  // one with the asked stamp taken; one announcing more than asked is not.
  AlignToMs();
  const int64_t t = clock.NowUs();
  // A block frame is 8 bytes of header, the data and a check byte, so 48 data bytes give 57. The
  // next one has the right stamp but announces 49 bytes, one more than buf can hold, so taking it
  // would write past the buffer.
  Bytes stray = {7, 255, 70, 57, 0, 36, 5, 48};
  stray.resize(57, 0xEE);
  Bytes tooLong = {7, 255, 70, 58, 0, 36, 6, 49};
  tooLong.resize(58, 0xDD);
  Bytes good = {7, 255, 70, 13, 0, 36, 6, 4, 1, 2, 3, 4, 0};
  // The three frames arrive 30, 60 and 120 ms after the request, all inside the first wait of 500
  // ms. Passing over the first two must therefore neither end that wait nor cause another send.
  bus.InjectBusFrame(stray, t + 30'000);
  bus.InjectBusFrame(tooLong, t + 60'000);
  bus.InjectBusFrame(good, t + 120'000);
  EXPECT_EQ(ReadRemoteFileBlock(70, 48, 6, buf), 4);
  EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{1, 2, 3, 4}));
  // The trace was not cleared in this test: the open and the refused read account for two of the
  // three sends.
  EXPECT_EQ(CarriedTimesMs().size(), 3u) << "one send";
}

TEST_F(FilesTest, ASilentPanelGetsTenSendsOf500MsWithPauses) {
  AlignToMs();
  bus.ClearTrace();
  uint8_t buf[48];
  EXPECT_EQ(ReadRemoteFileBlock(70, 48, 1, buf), -1);
  const std::vector<int64_t> sends = CarriedTimesMs();
  ASSERT_EQ(sends.size(), 10u);
  for (size_t i = 1; i < sends.size(); ++i) {
    // sends[5] follows the fifth try and sends[9] the ninth, and these two gaps hold the longer
    // pause of 110 ms. They are expected between 610 and 625 ms, the others between 510 and 525
    // ms.
    const int64_t pause = (i == 5 || i == 9) ? 110 : 10;
    EXPECT_GE(sends[i] - sends[i - 1], 500 + pause) << i;
    EXPECT_LT(sends[i] - sends[i - 1], 500 + pause + 15) << i;
  }
  // Writing a block shares the count of ten tries and the result -1. The gaps are checked for
  // reading only.
  const Bytes block(10, 1);
  bus.ClearTrace();
  EXPECT_EQ(WriteRemoteFileBlock(70, 10, 1, block.data()), -1);
  EXPECT_EQ(CarriedTimesMs().size(), 10u);
}

// A panel that keeps sending listing entries and never the end frame.
TEST_F(FilesTest, AListingThatNeverEndsGivesUpWithinAMinute) {
  constexpr int kEndless = 77;
  AlignToMs();
  const int64_t t = clock.NowMs() * 1000;
  // 4000 entries at 100 ms apart last 400 seconds, far beyond the minute allowed, so only a limit
  // on the whole listing can end it. The index is one byte and wraps to 0 after 255.
  for (int i = 0; i < 4000; ++i) {
    Bytes entry = {1, 255, kEndless, 20, uint8_t(i), 59, 0, 1, 'x', 0,
                   0, 0,   0,        0,  0,          0,  0, 0, 0,   0};
    bus.InjectBusFrame(entry, t + 1'000 + int64_t(i) * 100'000);
  }
  const int64_t t0 = clock.NowMs();
  TFileInfos infos;
  EXPECT_FALSE(ListRemoteDir(kEndless, 3, 0xFF, "*", infos));
  // Entries did arrive, but a listing that failed must not hand over a part of them.
  EXPECT_TRUE(infos.empty());
  // The 300 ms on top leave room for the wait that is running when the minute is over.
  EXPECT_LE(clock.NowMs() - t0, 60'000 + 300);
}

TEST_F(FilesTest, ListingsWithAGapAreRepeated) {
  sim::MemoryCard& card = Newer();
  // Three of the four files match *.txt, so the first listing also proves that the mask is
  // applied.
  for (const char* n : {"/a.txt", "/b.txt", "/c.txt", "/d.bin"}) card.AddFile(n, Bytes(3));
  card.AddDir("/LOGS");
  card.listingGaps = 1;  // indices 0, 1, 3, end
  TFileInfos infos;
  ASSERT_TRUE(ListRemoteDir(kNewer, 3, 0x21, "*.txt", infos));
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_EQ(infos[2].Name, "c.txt");
  // The first listing lacks index 2 and is thrown away as a whole. The second request brings the
  // complete one, so the three names come out once each.
  EXPECT_EQ(SentWith(ccListDir).size(), 2u);
  // 0x35 contains the folder bit 0x10, which 0x21 lacks, so the four files are joined by LOGS.
  ASSERT_TRUE(ListRemoteDir(kNewer, 3, 0x35, "*", infos));
  EXPECT_EQ(infos.size(), 5u) << "the folder too";

  // Every one of the five tries now has a gap. The count is taken as a difference because the
  // trace still holds the requests from above.
  card.listingGaps = 5;
  const size_t before = SentWith(ccListDir).size();
  // Two old entries are left in the list on purpose: a failed listing has to empty it, not leave
  // the caller with earlier results.
  infos.resize(2);
  EXPECT_FALSE(ListRemoteDir(kNewer, 3, 0xFF, "*.*", infos));
  EXPECT_TRUE(infos.empty());
  EXPECT_EQ(SentWith(ccListDir).size() - before, 5u);
}

TEST_F(FilesTest, AppendSendsANameFrameAndNumberedChunks) {
  sim::MemoryCard& card = Newer();
  card.AddFile("/LOGS/Access.log", {'o', 'l', 'd', '\n'});
  const std::string text(100, 'x');
  ASSERT_TRUE(AppendRemoteFile(kNewer, 64, "/LOGS/Access.log", text));
  const std::vector<Bytes> frames = SentWith(ccAppendFile);
  ASSERT_EQ(frames.size(), 3u);
  // The name has 16 characters and the frame adds 9 bytes around them. Byte 3 is the length, and
  // bytes 4 and 6 carry the frame's number, 0 for the name.
  EXPECT_EQ(frames[0][3], 16 + 9);
  EXPECT_EQ(frames[0][4], 0);
  EXPECT_EQ(frames[0][6], 0);
  // A line end is added to the 100 characters, which gives 101 bytes to send: a full chunk of 64,
  // so 64 + 9 = 73, and then 37, so 37 + 9 = 46.
  EXPECT_EQ((Bytes{frames[1][3], frames[1][4], frames[1][6]}), (Bytes{73, 1, 1}));
  EXPECT_EQ((Bytes{frames[2][3], frames[2][4], frames[2][6]}), (Bytes{46, 2, 2}));
  const std::string expected = "old\n" + text + "\n";
  EXPECT_EQ(*card.File("/LOGS/Access.log"), Bytes(expected.begin(), expected.end()));

  // Too long a chunk or name: nothing sent.
  bus.ClearTrace();
  // With the 9 bytes around it, a chunk of 243 would make a frame of 252 bytes. The request is
  // refused before the name frame goes out, so the file is not touched by half an append.
  EXPECT_FALSE(AppendRemoteFile(kNewer, 243, "/x", "y"));
  EXPECT_FALSE(AppendRemoteFile(kNewer, 64, std::string(243, 'n'), "y"));
  EXPECT_TRUE(CarriedWrites().empty());
}

TEST_F(FilesTest, CrcComesFromThePanelOrTimesOut) {
  sim::MemoryCard& card = Newer();
  const Bytes data = testing::Pattern(5000, 9);
  card.AddFile("/CODES/list.bin", data);
  card.crcExtraMs = 700;  // slow: several waits before it comes
  // The window is already open under another title. The wait for the CRC takes it over, sets its
  // own title and hides it at the end.
  progress.Show("Nahrávám");
  uint32_t crc = 0;
  ASSERT_TRUE(ReadRemoteFileCrc(kNewer, 3000, "/CODES/list.bin", crc));
  EXPECT_EQ(crc, Crc32Bytes(kFileCrc32Start, data.data(), data.size()));
  EXPECT_EQ(progress.title, "Počítám CRC");
  EXPECT_FALSE(progress.visible);

  // A missing file is not answered: 6 silent waits of 200 ms for 1000 ms.
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_FALSE(ReadRemoteFileCrc(kNewer, 1000, "/none", crc));
  const int64_t elapsed = clock.NowMs() - t0;
  EXPECT_GE(elapsed, 1200);
  EXPECT_LT(elapsed, 1300);
  // The bar's end is 1000 / 200 = 5, but a sixth wait is made before giving up, so the position
  // ends one past the maximum. That also explains the lower bound of 1200 ms above.
  EXPECT_EQ(progress.pos, 6);
  EXPECT_EQ(progress.max, 5);
  EXPECT_FALSE(progress.visible);
}

TEST_F(FilesTest, EraseRenameSeekAndRequestsThatDoNotFit) {
  sim::MemoryCard& card = Newer();
  card.AddFile("/a.txt", testing::Pattern(300, 1));
  EXPECT_TRUE(RenameRemoteFile(kNewer, "/a.txt", "b.txt"));
  // The second rename fails because the first one has already taken /a.txt away.
  EXPECT_FALSE(RenameRemoteFile(kNewer, "/a.txt", "c.txt"));
  ASSERT_TRUE(OpenRemoteFileEx(kNewer, "b.txt", 0));
  EXPECT_FALSE(EraseRemoteFile(kNewer, "b.txt")) << "open";
  // Of the 300 bytes 50 remain after position 250, so a request for 96 gets 50. The next read,
  // with stamp 1, returns 0: the end of the file is a success without data, not an error.
  ASSERT_TRUE(SeekRemoteFile(kNewer, 250));
  uint8_t buf[96];
  EXPECT_EQ(ReadRemoteFileBlock(kNewer, 96, 0, buf), 50) << "stamps start again at 0";
  EXPECT_EQ(ReadRemoteFileBlock(kNewer, 96, 1, buf), 0);
  // The order matters: the erase that failed while the file was open succeeds only after this
  // close.
  EXPECT_TRUE(CloseRemoteFile(kNewer));
  EXPECT_TRUE(EraseRemoteFile(kNewer, "b.txt"));
  EXPECT_EQ(card.File("/b.txt"), nullptr);

  // This panel is present and answers, so the failures below cannot come from silence. The empty
  // trace at the end shows that the length is checked before anything is sent.
  bus.ClearTrace();
  const Bytes block(243, 0);
  EXPECT_EQ(WriteRemoteFileBlock(kNewer, 243, 0, block.data()), stTooLong);
  EXPECT_FALSE(OpenRemoteFileEx(kNewer, std::string(243, 'n'), 1));
  EXPECT_FALSE(OpenRemoteFile(kNewer, std::string(240, 'n'), 'w'));
  EXPECT_FALSE(ChangeRemoteDir(kNewer, std::string(244, 'n')));
  TFileInfos infos;
  EXPECT_FALSE(ListRemoteDir(kNewer, 3, 0xFF, std::string(242, '*'), infos));
  EXPECT_TRUE(CarriedWrites().empty());
}

TEST_F(FilesTest, ModulesAnswerCommandsFiveAndSix) {
  sim::MemoryCard& card = Newer();
  card.modules[18].data = {17, 4, 5};
  // The first byte is the module's address and the rest is its data. The address is sent as part
  // of the payload, and the simulated module records it too.
  const uint8_t write[] = {18, 0xA5, 0x5A};
  EXPECT_TRUE(WriteModuleI2C(kNewer, write, 3));
  EXPECT_EQ(card.modules[18].writes, (std::vector<Bytes>{{18, 0xA5, 0x5A}}));
  EXPECT_EQ(SentWith(ccModuleWrite).front(),
            WithSum({1, kNewer, 255, 10, 0, 5, 18, 0xA5, 0x5A, 0}));
  uint8_t buf[3] = {};
  ASSERT_TRUE(ReadModuleI2C(kNewer, 18, buf, 3));
  EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{17, 4, 5}));
  EXPECT_FALSE(ReadModuleI2C(kNewer, 19, buf, 3)) << "nobody at 19";

  struct Name {
    int address, type;
    const char* text;
  };
  // The name depends on address and type together: type 16 is a temperature sensor at 0x90 but
  // buttons at 0x20. A pair without a name shows a question mark and the type in two hex digits,
  // so 15 gives 0x0F.
  const Name names[] = {{18, 17, "[0x12] Server EINK"},     {0xA0, 0x30, "[0xA0] ? 0x30"},
                        {82, 0, "[0x52] Senzor osvětlení"}, {164, 0, "[0xA4] Senzor osvětlení"},
                        {144, 16, "[0x90] Senzor teploty"}, {0x20, 16, "[0x20] Tlačítka 10"},
                        {0x21, 25, "[0x21] Tlačítka KX"},   {0x22, 15, "[0x22] ? 0x0F"}};
  for (const Name& n : names) {
    std::string s;
    FormatModuleName(s, n.address, n.type);
    EXPECT_EQ(s, n.text);
  }
}

TEST_F(FilesTest, SilentPanelTriesAndWaitsPerOperation) {
  struct Op {
    const char* name;
    std::function<void()> run;
    size_t sends;
    int64_t waitMs;
    uint8_t usbFlag;
  };
  TFileInfo info;
  std::string path;
  // Each row gives the number of sends, the wait after each and the flag byte of the carried
  // frame. Append shows five sends because only its name frame is tried: without an answer to it
  // no chunk follows.
  const Op ops[] = {
      {"FindFirst", [&] { FindFirstRemoteFile(info, 70, 3, 0x21, "*.*"); }, 5, 200, 0},
      {"FindFirstEx", [&] { FindFirstRemoteFileEx(info, 70, 3, 0x21, "*.*"); }, 5, 200, 2},
      {"FindNext", [&] { FindNextRemoteFile(info, 70); }, 1, 200, 0},
      {"ChangeDir", [] { ChangeRemoteDir(70, "/LOGS"); }, 5, 200, 0},
      {"Open", [] { OpenRemoteFile(70, "A.TXT", 'r'); }, 5, 2000, 0},
      {"OpenEx", [] { OpenRemoteFileEx(70, "a.txt", 0); }, 5, 2000, 2},
      {"Close", [] { CloseRemoteFile(70); }, 1, 200, 0},
      {"Erase", [] { EraseRemoteFile(70, "a.txt"); }, 5, 800, 0},
      {"Rename", [] { RenameRemoteFile(70, "a.txt", "b.txt"); }, 5, 800, 0},
      {"Seek", [] { SeekRemoteFile(70, 5); }, 5, 200, 7},
      {"CurrentDir", [&] { ReadRemoteCurrentDir(70, path); }, 5, 200, 7},
      {"Append", [] { AppendRemoteFile(70, 64, "/x", "y"); }, 5, 200, 7},
      {"I2C write",
       [] {
         const uint8_t d[] = {18, 1};
         WriteModuleI2C(70, d, 2);
       },
       1, 200, 0},
      {"I2C read",
       [] {
         uint8_t b[2];
         ReadModuleI2C(70, 18, b, 2);
       },
       1, 100, 0},
  };
  for (const Op& op : ops) {
    AlignToMs();
    bus.ClearTrace();
    const int64_t t0 = clock.NowMs();
    op.run();
    const int64_t elapsed = clock.NowMs() - t0;
    const std::vector<Bytes> sent = CarriedWrites();
    ASSERT_EQ(sent.size(), op.sends) << op.name;
    EXPECT_EQ(sent[0][3], op.usbFlag) << op.name;
    // For Open this is 5 * 2000 = 10000 ms, with at most 10 ms more for each send and 10 ms over
    // all. A missing or an extra try would fall outside these bounds.
    const int64_t expected = int64_t(op.sends) * op.waitMs;
    EXPECT_GE(elapsed, expected) << op.name;
    EXPECT_LT(elapsed, expected + 10 * int64_t(op.sends) + 10) << op.name;
  }
}

// Stop pressed while a request waits for its first answer: no further try
// goes out, and the request has failed.
TEST_F(FilesTest, StopDuringATryEndsTheRequest) {
  const std::pair<const char*, std::function<bool()>> ops[] = {
      {"Open", [] { return OpenRemoteFile(70, "A.TXT", 'w'); }},
      {"OpenEx", [] { return OpenRemoteFileEx(70, "a.txt", 1); }},
      {"ChangeDir", [] { return ChangeRemoteDir(70, "/LOGS"); }},
      {"Erase", [] { return EraseRemoteFile(70, "a.txt"); }},
  };
  for (const auto& [name, run] : ops) {
    bus.ClearTrace();
    progress.Show("Zapisuji na SD kartu");
    const int64_t t0 = clock.NowMs();
    // The hook replaces the fixture's own, so it has to run the due timers itself or the
    // simulation would stand still. Hiding the window after 50 ms acts as Stop, well inside the
    // shortest wait here, 200 ms.
    ui.onProcessMessages = [&] {
      clock.RunDueTimers();
      if (clock.NowMs() - t0 >= 50) progress.Hide();
    };
    EXPECT_FALSE(run()) << name;
    // The hook above refers to t0, which ends with this pass of the loop, so the plain one is put
    // back before that.
    ui.onProcessMessages = [this] { clock.RunDueTimers(); };
    EXPECT_EQ(CarriedWrites().size(), 1u) << name;
  }
}

TEST_F(FilesTest, FaultsOnTheFirstAnswerAreOutlastedAndUnplugEndsAtOnce) {
  struct Fault {
    const char* name;
    std::function<void(sim::SimBus&)> set;
  };
  const Fault faults[] = {
      {"no answer", [](sim::SimBus& b) { b.DropAnswer(1); }},
      {"wrong code", [](sim::SimBus& b) { b.WrongAnswerCode(1, 99); }},
      {"short payload", [](sim::SimBus& b) { b.ShortPayload(1); }},
      {"wait frame",
       [](sim::SimBus& b) { b.InjectWaitFrame(kNewer, 150, b.Clock().NowUs() + 500); }},
  };
  sim::MemoryCard& card = Newer();
  card.AddFile("/f.bin", testing::Pattern(300, 5));
  for (const Fault& f : faults) {
    // A fault is armed for the next answer only, so it is set again before each of the three
    // requests. Opening the file anew for each fault lets the read begin at stamp 0.
    f.set(bus);
    ASSERT_TRUE(OpenRemoteFileEx(kNewer, "/f.bin", 0)) << f.name;
    f.set(bus);
    uint8_t buf[96];
    EXPECT_EQ(ReadRemoteFileBlock(kNewer, 96, 0, buf), 96) << f.name;
    EXPECT_EQ(Bytes(buf, buf + 96),
              Bytes(card.File("/f.bin")->begin(), card.File("/f.bin")->begin() + 96))
        << f.name;
    f.set(bus);
    TFileInfos infos;
    EXPECT_TRUE(ListRemoteDir(kNewer, 3, 0xFF, "*", infos)) << f.name;
    // The repeated request must not add the entry a second time.
    EXPECT_EQ(infos.size(), 1u) << f.name;
  }
  bus.Unplug();
  AlignToMs();
  // One start time serves all three calls, so together they must take less than 50 ms. Against a
  // silent panel the read alone would wait ten times 500 ms.
  const int64_t t0 = clock.NowMs();
  uint8_t buf[96];
  EXPECT_EQ(ReadRemoteFileBlock(kNewer, 96, 1, buf), -1);
  EXPECT_LT(clock.NowMs() - t0, 50);
  TFileInfos infos;
  EXPECT_FALSE(ListRemoteDir(kNewer, 3, 0xFF, "*", infos));
  EXPECT_LT(clock.NowMs() - t0, 50);
  uint32_t crc = 0;
  progress.Show("x");
  EXPECT_FALSE(ReadRemoteFileCrc(kNewer, 0, "/f.bin", crc));
  EXPECT_LT(clock.NowMs() - t0, 50);
}

}  // namespace
}  // namespace vemo
