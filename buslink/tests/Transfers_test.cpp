// Whole-file transfers against simulated panels with memory cards, on the
// virtual clock: blocks and stamps on the wire, the progress window's gauge
// and Stop, the Czech messages and questions, the remote file always closed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "buslink/Hardware.h"
#include "buslink/RemoteNames.h"
#include "buslink/tests/support/CardFixture.h"
#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

using sim::Bytes;
namespace fs = std::filesystem;

const std::string kReadRetry = "Chyba při čtení souboru. Opakovat";

// Each test gets its own temporary folder, with the download target `dir` one level below `root`.
// A name that climbs out of `dir` by one level then lands in `root`, where a test can look for it
// and where TearDown still removes it.
class TransfersTest : public testing::CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    folder = std::make_unique<vemo::testing::TempFolder>("transfers");
    root = folder->Dir();
    dir = root / "out";
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The owner's rights come back first, because remove_all cannot empty a folder its owner may
    // not write to.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
    CardFixture::TearDown();
  }
  // A file that is missing or cannot be opened reads as an empty string, so only a comparison with
  // non-empty text also proves that the file exists.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Replaces what the file held. The temporary stream closes at the end of the statement, so the
  // bytes are written out before the caller goes on.
  static void Write(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
  }
  // Stamps of the block requests sent with command `cmd`.
  Bytes Stamps(uint8_t cmd) const {
    Bytes out;
    // Byte 6 of a block request is its stamp and byte 7 the number of data bytes in it. Repeated
    // requests are in the list too, in the order they were sent.
    for (const Bytes& f : SentWith(cmd)) out.push_back(f[6]);
    return out;
  }
  std::unique_ptr<vemo::testing::TempFolder> folder;
  fs::path root, dir;
};

// 300 blocks are more than a one-byte stamp can count, so each transfer has to pass the wrap. That
// makes 14400 bytes in blocks of 48 on the older panel and 28800 in blocks of 96 on the newer one.
TEST_F(TransfersTest, ThreeHundredBlocksBothWaysOnBothPanels) {
  struct Panel {
    int id;
    uint16_t type;
    bool useEx;
    int block;
    const char* name;
  };
  for (const Panel p : {Panel{kOlder, 41, false, 48, "\\CODES\\LIST.BIN"},
                        Panel{kNewer, 65, true, 96, "/CODES/list.bin"}}) {
    sim::MemoryCard& card = AddPanel(p.id, p.type);
    card.AddDir(p.useEx ? "/CODES" : "\\CODES");
    const DPole data = testing::Pattern(size_t(300 * p.block), uint8_t(p.id));
    // A lost answer each way: the card answers the repeated stamp again.
    card.DropBlockAnswer(7);
    progress.Show("Nahrávám");
    ASSERT_TRUE(UploadRemoteFileFromBytes(p.id, p.block, p.name, p.useEx, data)) << p.id;
    ASSERT_NE(card.File(p.name), nullptr);
    EXPECT_EQ(*card.File(p.name), data);
    EXPECT_FALSE(card.FileOpen());
    card.DropBlockAnswer(200);
    // Starts with bytes in it, so the comparison below also shows that a download replaces the
    // contents and does not append to them.
    DPole back = {1, 2, 3};
    ASSERT_TRUE(
        DownloadRemoteFileToBytes(p.id, int32_t(data.size()), p.block, p.name, p.useEx, back));
    EXPECT_EQ(back, data);
    EXPECT_FALSE(card.FileOpen());
    // Show was called before the upload only. After the download the window has to be hidden, with
    // its gauge left at the full byte count.
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(progress.pos, int(data.size()));
  }
  EXPECT_TRUE(ui.messages.empty());
  // Stamps run on through 255 to 0.
  const Bytes stamps = Stamps(ccWriteFile);
  // The older panel ran first, so this is the first stamp after a plain open. Counting from 1,
  // block 255 carries stamp 255 and block 256 carries 0. The dropped answer comes long before
  // that, so no repeat stands between the two.
  EXPECT_EQ(stamps[0], 1);
  const auto wrap = std::find(stamps.begin(), stamps.end(), 255);
  ASSERT_NE(wrap, stamps.end());
  EXPECT_EQ(wrap[1], 0);
}

// 97 bytes are one full block of 96 and a second of 1. Stamps start at 0 after the extended open
// and at 1 after the plain one.
TEST_F(TransfersTest, StampsAndBlocksOfA97ByteArray) {
  Older();
  Newer();
  const DPole data = testing::Pattern(97, 1);
  progress.Show("Nahrávám");
  ASSERT_TRUE(UploadRemoteFileFromBytes(kNewer, 96, "/a.bin", true, data));
  progress.Show("Nahrávám");
  ASSERT_TRUE(UploadRemoteFileFromBytes(kOlder, 96, "A.BIN", false, data));
  std::vector<Bytes> writes = SentWith(ccWriteFile);
  // Stops the test here if a frame is missing, since the lines below index all four. The first two
  // belong to the newer panel, the last two to the older.
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ((Bytes{writes[0][6], writes[0][7], writes[1][6], writes[1][7]}), (Bytes{0, 96, 1, 1}));
  EXPECT_EQ((Bytes{writes[2][6], writes[2][7], writes[3][6], writes[3][7]}), (Bytes{1, 96, 2, 1}));
  EXPECT_EQ(SentWith(ccOpenFileEx).size(), 1u);
  EXPECT_EQ(SentWith(ccOpenFile).size(), 1u);
  EXPECT_EQ(SentWith(ccCloseFile).size(), 2u);
}

TEST_F(TransfersTest, StopFullCardAndARefusedBlockCloseTheRemoteFile) {
  sim::MemoryCard& card = Newer();
  const DPole data = testing::Pattern(1000, 2);
  progress.Show("Nahrávám");
  // The gauge counts bytes, so 288 is three blocks of 96. Hiding the window is how the transfer
  // learns of Stop: it ends without a message and the card keeps the 288 bytes already written.
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.pos == 288) p.visible = false;  // Stop after the third block
  };
  EXPECT_FALSE(UploadRemoteFileFromBytes(kNewer, 96, "/stop.bin", true, data));
  // Left in place, the callback would also stop any later upload whose gauge reaches 288.
  progress.onUpdate = nullptr;
  EXPECT_EQ(card.File("/stop.bin")->size(), 288u);
  EXPECT_FALSE(card.FileOpen());
  EXPECT_TRUE(ui.messages.empty());

  // Room for the first block of 96 but not for the second, which would bring the file to 192.
  card.capacity = card.UsedBytes() + 150;
  progress.Show("Nahrávám");
  EXPECT_FALSE(UploadRemoteFileFromBytes(kNewer, 96, "/full.bin", true, data));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nedostatek místa při zápisu souboru"});
  EXPECT_FALSE(card.FileOpen());
  EXPECT_FALSE(progress.visible);

  // A stamp error asks whether to repeat; No ends it.
  card.capacity = 1 << 20;
  ui.messages.clear();
  // Yes sends the refused block again and gets the same question, No then gives up, hence two
  // equal messages.
  ui.answers = {mbYes, mbNo};
  progress.Show("Nahrávám");
  progress.onUpdate = [&card](testing::FakeProgress& p) {
    // Stamps start at 0 here, so a card waiting for 9 refuses the first block and its repeat
    // alike.
    if (p.pos == 0) card.ExpectStamp(9);  // once the file is open
  };
  EXPECT_FALSE(UploadRemoteFileFromBytes(kNewer, 96, "/err.bin", true, data));
  progress.onUpdate = nullptr;
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu souboru. Opakovat",
                                                  "Chyba při zápisu souboru. Opakovat"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_FALSE(card.FileOpen());

  ui.messages.clear();
  EXPECT_FALSE(UploadRemoteFileFromDisk(kNewer, 96, "/x", (dir / "none").string(), true));
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Soubor " + (dir / "none").string() + " na disku neexistuje"});
}

// A download asks for whole blocks until it has at least the wanted size, and does not trim the
// surplus. For 200 bytes it reads 96, 192, then 288 and stops. For 800 the 500-byte file runs out
// first, which raises the question.
TEST_F(TransfersTest, DownloadsBySizeEndOfFileAndAnswers) {
  sim::MemoryCard& card = Newer();
  card.AddFile("/f.bin", testing::Pattern(500, 4));
  struct Case {
    int32_t size;
    std::deque<MsgButton> answers;
    bool ok;
    size_t bytes;
    int questions;
  };
  const Case cases[] = {
      {200, {}, true, 288, 0},        // stops once Size bytes are in
      {800, {mbYes}, false, 500, 1},  // shorter: the question, Yes still fails
      {800, {mbNo}, false, 500, 1},   //   and No
      {0, {mbYes}, true, 96, 0},      // Size 0 reads one block
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    // Set afresh for each case, because an answer may go unused, as in the Size 0 case.
    ui.answers = c.answers;
    DPole got;
    EXPECT_EQ(DownloadRemoteFileToBytes(kNewer, c.size, 96, "/f.bin", true, got), c.ok) << c.size;
    EXPECT_EQ(got.size(), c.bytes) << c.size;
    EXPECT_EQ(int(ui.messages.size()), c.questions) << c.size;
    if (c.questions) {
      EXPECT_EQ(ui.messages[0].text, kReadRetry);
    }
    EXPECT_FALSE(card.FileOpen());
  }
  card.AddFile("/empty.bin", {});
  for (MsgButton answer : {mbYes, mbNo}) {
    ui.answers = {answer};
    bool failed = false;
    EXPECT_EQ(DownloadRemoteFileToString(kNewer, 0, 96, "/empty.bin", true, failed), "");
    // The text is empty whichever answer is given, so `failed` alone tells the two apart.
    EXPECT_EQ(failed, answer == mbNo);
  }
  ui.messages.clear();
  DPole got = {9};
  EXPECT_FALSE(DownloadRemoteFileToBytes(kNewer, 10, 96, "/none.bin", true, got));
  // A failed open leaves the caller's buffer as it was.
  EXPECT_EQ(got, DPole{9});
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při otevírání souboru :/none.bin"});
  // Four sized downloads and two of the empty file make six closes.
  EXPECT_TRUE(SentWith(ccCloseFile).size() == 6u) << "nothing to close after a failed open";
}

TEST_F(TransfersTest, DiskDownloadsStayInTheFolderAndKeepTheOldFile) {
  sim::MemoryCard& card = Older();
  card.AddRawFile("..\\x", {'e', 'v', 'i', 'l'});
  card.AddRawFile("/etc/y", {'r', 'o', 'o', 't'});
  // The card is asked for the full name as it stands; only the last component names the local
  // file.
  EXPECT_TRUE(DownloadRemoteFileToDisk(kOlder, 4, 48, "..\\x", dir.string(), false));
  EXPECT_TRUE(DownloadRemoteFileToDisk(kOlder, 4, 48, "/etc/y", dir.string(), false));
  EXPECT_EQ(Read(dir / "x"), "evil");
  EXPECT_EQ(Read(dir / "y"), "root");
  EXPECT_FALSE(fs::exists(root / "x"));

  // None of these ends in a usable file name, so each is refused before anything is sent to the
  // panel.
  for (const char* bad : {"", ".", "..", "\\LOGS\\", "a/.."}) {
    ui.messages.clear();
    bus.ClearTrace();
    EXPECT_FALSE(DownloadRemoteFileToDisk(kOlder, 4, 48, bad, dir.string(), false));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při zápisu na disk"}) << bad;
    EXPECT_TRUE(CarriedWrites().empty()) << bad;
  }

  // A failed download and a read-only file keep what was there.
  card.AddFile("\\LOG.TXT", {'n', 'e', 'w'});
  Write(dir / "LOG.TXT", "old");
  ui.messages.clear();
  ui.answers = {mbNo};
  EXPECT_FALSE(DownloadRemoteFileToDisk(kOlder, 10, 48, "LOG.TXT", dir.string(), false));
  EXPECT_EQ(Read(dir / "LOG.TXT"), "old");
  fs::permissions(dir / "LOG.TXT", fs::perms::owner_read | fs::perms::group_read);
  ui.messages.clear();
  // Size 3 matches the remote file, so the transfer itself completes and only the write to disk
  // fails.
  EXPECT_FALSE(DownloadRemoteFileToDisk(kOlder, 3, 48, "LOG.TXT", dir.string(), false));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při zápisu na disk"});
  EXPECT_EQ(Read(dir / "LOG.TXT"), "old");
  EXPECT_FALSE(card.FileOpen());
  // The three entries are x, y and LOG.TXT.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3)
      << "no temporary file left";
}

// Names a device sends are written visible and harmless; others unchanged.
TEST_F(TransfersTest, DeviceNamesBecomeVisibleHarmlessFiles) {
  sim::MemoryCard& card = Older();
  // A leading dot or space, a trailing space and control characters each become an underscore.
  // Inner spaces, later dots and accented letters stay.
  const struct {
    std::string sent, written;
  } cases[] = {
      {" ", "_"},
      {"...", "_.."},
      {".bashrc", "_bashrc"},
      {"a\nb", "a_b"},
      {"tab\there\x7F", "tab_here_"},
      {" mezera ", "_mezera_"},
      {"Zvonek 1.WAV", "Zvonek 1.WAV"},
      {"Číselník.txt", "Číselník.txt"},
  };
  for (const auto& c : cases) {
    card.AddRawFile(c.sent, {'d'});
    EXPECT_TRUE(DownloadRemoteFileToDisk(kOlder, 1, 48, c.sent, dir.string(), false)) << c.sent;
    EXPECT_EQ(Read(dir / c.written), "d") << c.sent;
    // Compares all nine permission bits, so any right for group or others fails the test.
    EXPECT_EQ(fs::status(dir / c.written).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "card files hold codes";
    EXPECT_EQ(LastComponent("\\SD\\" + c.sent), c.written);
  }
  // One file per case: no two names fell together and nothing else was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
            std::ptrdiff_t(std::size(cases)));
}

TEST_F(TransfersTest, UploadFromDiskAndAnEmptyFile) {
  sim::MemoryCard& card = Newer();
  // 250 bytes go out as blocks of 96, 96 and 58.
  const std::string text(250, 'k');
  Write(dir / "codes.txt", text);
  Write(dir / "empty.txt", "");
  progress.Show("Nahrávám");
  ASSERT_TRUE(
      UploadRemoteFileFromDisk(kNewer, 96, "/codes.txt", (dir / "codes.txt").string(), true));
  EXPECT_EQ(*card.File("/codes.txt"), Bytes(text.begin(), text.end()));
  ASSERT_TRUE(
      UploadRemoteFileFromDisk(kNewer, 96, "/empty.txt", (dir / "empty.txt").string(), true));
  EXPECT_TRUE(card.File("/empty.txt")->empty());
  EXPECT_EQ(SentWith(ccWriteFile).back()[7], 0) << "one block of 0 bytes";
  // Not a readable file once the remote one is open.
  ui.messages.clear();
  // A folder exists on disk, so it passes the check that reports a missing file and fails only
  // when read. By then the remote file is open and has to be closed again.
  EXPECT_FALSE(UploadRemoteFileFromDisk(kNewer, 96, "/d", dir.string(), true));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při čtení z disku"});
  EXPECT_FALSE(card.FileOpen());
}

}  // namespace
}  // namespace vemo
