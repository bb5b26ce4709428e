// The KX panel's card lists end to end on a simulated panel and card: the
// access list in "/CODES" written and read back, the rows that stop the
// write, the chip presented to the panel or to the USB RFID reader, and the
// nameplate file read block by block.
#include "devices/kxpanel/GensaLorvinKXCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/SimRfidReaderLink.h"
#include "devices/access/ImportReport.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/MemoryCard.h"

namespace vemo {
namespace {

constexpr int kKXCodesId = 60;
constexpr const char* kKXCodesPassword = "trombix";

// Builds a grid row with fixed middle cells. The code stands twice, in the third and the last
// cell, because rows read back with CodeDisplay::HardwareId are compared cell by cell. A line on
// the card has another order: type, code, role, and no second code.
KXSDRow CodesRow(const std::string& type, const std::string& role, const std::string& code,
                 const std::string& name = "", const std::string& sound = "") {
  return {type, role, code, "0", "60", "0010", "1", name, sound, code};
}

// A missing file gives "-", so that it differs from an empty one. LineCount uses -1 for the same
// purpose.
std::string CodesText(const sim::Bytes* b) {
  return b ? std::string(b->begin(), b->end()) : "-";
}

int LineCount(const sim::Bytes* b) {
  return b ? int(std::count(b->begin(), b->end(), '\n')) : -1;
}

class KXCodesTest : public testing::SimFixture {
 protected:
  // The bus owns the panel and the panel holds the card; both pointers only look into them.
  sim::GensaLorvinKX* panel = nullptr;
  sim::MemoryCard* card = nullptr;
  void SetUp() override {
    SimFixture::SetUp();
    panel = &static_cast<sim::GensaLorvinKX&>(
        bus.Add(std::make_unique<sim::GensaLorvinKX>(kKXCodesId)));
    panel->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
    card = panel->card.get();
    card->AddDir("/CODES");
    card->AddDir("/LOGS");
  }
  static sim::Bytes Bytes(const std::string& s) { return sim::Bytes(s.begin(), s.end()); }
  // The result speaks of the rows, not of the card: it is empty when no row was rejected, even if
  // writing to the card then failed. Tests of card errors therefore look at the messages.
  std::optional<KXRowFault> Write(const std::vector<KXSDRow>& rows) {
    return WriteKXCodesToSD(kKXCodesId, kKXCodesPassword, rows);
  }
  std::vector<KXSDRow> Read() {
    std::vector<KXSDRow> rows;
    // The list starts with a stale entry, so the check below proves that reading clears it.
    TFileInfos files{{"stale", 0, 1, 0}};
    ReadKXCodesFromSD(kKXCodesId, kKXCodesPassword, rows, CodeDisplay::HardwareId, files);
    EXPECT_TRUE(files.empty());
    return rows;
  }
  int SentCount(uint8_t cmd) const {
    const std::vector<int> sent = CardCommands();
    return int(std::count(sent.begin(), sent.end(), cmd));
  }
  // The card commands the PC sent, in order.
  std::vector<int> CardCommands() const {
    std::vector<int> out;
    // Byte 0 equal to 1 marks a frame from the PC, and byte 5 is the command; 30 to 62 is the
    // range taken as card commands. The size test comes first because shorter frames have no byte
    // 5.
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() > 5 && f[0] == 1 && f[5] >= 30 && f[5] <= 62) out.push_back(f[5]);
    return out;
  }
};

// Typed codes go to Codes.txt. A chip goes to the file named by the last two digits of its code:
// 112233FF to CFF.txt, 0A1B2C3D0A to C0A.txt. The case of the digits must not matter, or one chip
// file would become two.
TEST_F(KXCodesTest, TypedCodesAndCardsGoToTheirFiles) {
  // C01.txt gets no row from the new list and must vanish; CFF.txt gets one and must lose its old
  // line.
  card->AddFile("/CODES/C01.txt", Bytes("old\n"));
  card->AddFile("/CODES/CFF.txt", Bytes("old\n"));
  const std::vector<KXSDRow> rows = {
      CodesRow("Heslo", "Master", "123456"), CodesRow("Heslo", "Uživatel", "654321"),
      CodesRow("RFID 125 kHz", "Uživatel", "0A1B2C3D0A"),
      CodesRow("MiFare 1k", "Delete", "1122330a"), CodesRow("MiFare 1k", "Uživatel", "112233FF")};
  bus.ClearTrace();
  EXPECT_FALSE(Write(rows));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
  EXPECT_EQ(LineCount(card->File("/CODES/Codes.txt")), 2);
  EXPECT_EQ(
      CodesText(card->File("/CODES/Codes.txt")).rfind("25\t123456\tM\t0\t60\t0010\t1\t\t\n", 0),
      0u);
  // The code ending "0a" lands beside the one ending "0A".
  EXPECT_EQ(LineCount(card->File("/CODES/C0A.txt")), 2);
  EXPECT_EQ(CodesText(card->File("/CODES/CFF.txt")), "01\t112233FF\tU\t0\t60\t0010\t1\t\t\n");
  EXPECT_EQ(card->File("/CODES/C01.txt"), nullptr);
  EXPECT_FALSE(progress.visible);

  // One log line, before the first erase; then 257 erases and 4 files.
  const std::vector<int> sent = CardCommands();
  const auto append = std::find(sent.begin(), sent.end(), ccAppendFile);
  const auto erase = std::find(sent.begin(), sent.end(), ccEraseFile);
  ASSERT_NE(append, sent.end());
  // With the log line ahead of the first erase, a write that breaks off half way is still on
  // record.
  EXPECT_LT(append, erase);
  // 256 possible chip files, C00 to CFF, and Codes.txt. They are erased whether or not the card
  // has them.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ccEraseFile), 257);
  // Files without rows are not opened: here Codes.txt, C0A.txt and CFF.txt are.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ccOpenFileEx), 3);
  const std::string log = CodesText(card->File(kKXAccessLogFile));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
  EXPECT_NE(log.find("\tPC\tZápis čipů na SD\n"), std::string::npos);

  // Without typed codes no Codes.txt remains.
  EXPECT_FALSE(Write({rows[2]}));
  // A list without typed codes must also remove the old ones, otherwise they would stay in the
  // panel's list.
  EXPECT_EQ(card->File("/CODES/Codes.txt"), nullptr);
  EXPECT_EQ(LineCount(card->File("/CODES/C0A.txt")), 1);
  EXPECT_EQ(card->File("/CODES/CFF.txt"), nullptr);
}

// The first gauge runs once over the whole list: every file moves it on,
// none starts it over at its own size.
TEST_F(KXCodesTest, WriteRunsOneGaugeOverEveryFile) {
  const std::vector<KXSDRow> rows = {
      CodesRow("Heslo", "Master", "123456"), CodesRow("RFID 125 kHz", "Uživatel", "0A1B2C3D0A"),
      CodesRow("MiFare 1k", "Uživatel", "112233FF"), CodesRow("MiFare 1k", "Delete", "11223301")};
  // Equal neighbours are kept once, so the list shows the gauge's movement and not the number of
  // updates.
  std::vector<std::pair<int, int>> seen;  // (max, position) of each update
  progress.onUpdate = [&](testing::FakeProgress& p) {
    if (seen.empty() || seen.back() != std::pair{p.max, p.pos}) seen.push_back({p.max, p.pos});
  };
  EXPECT_FALSE(Write(rows));
  ASSERT_GT(seen.size(), 4u);
  int written = 0;
  for (const char* f : {"/CODES/Codes.txt", "/CODES/C0A.txt", "/CODES/CFF.txt", "/CODES/C01.txt"})
    written += card->File(f) ? int(card->File(f)->size()) : 0;
  // The range is fixed before the first file is written: the bytes of the four files and 256 on
  // top.
  const int whole = written + 256;
  // Updates before this point may belong to other steps. From here on the range must not change
  // and the position must not go back.
  const auto start = std::find(seen.begin(), seen.end(), std::pair{whole, 0});
  ASSERT_NE(start, seen.end());
  for (size_t i = size_t(start - seen.begin()) + 1; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, whole) << i;
    EXPECT_GE(seen[i].second, seen[i - 1].second) << i;
  }
  // The gauge has to pass the bytes written, but the end of the range is an upper limit and need
  // not be reached.
  EXPECT_GE(seen.back().second, written);
  EXPECT_LE(seen.back().second, whole);
}

TEST_F(KXCodesTest, WrittenListReadsBackWhole) {
  // The rows stand in the order of their files, since reading returns them file by file and not in
  // the order they were written.
  const std::vector<KXSDRow> rows = {
      CodesRow("Heslo", "Jmenovka", "12345", "Jan Novák"),
      CodesRow("RFID 125 kHz", "Uživatel", "0A1B2C3D0A", "", "ZVONEK.WAV"),
      CodesRow("iButton", "Master", "0102030405FF", "Eva", "a.wav")};
  EXPECT_FALSE(Write(rows));
  // The files come in listing order: Codes.txt, C0A.txt, CFF.txt.
  EXPECT_EQ(Read(), rows);
  EXPECT_EQ(card->CurrentDir(), "/CODES");
  EXPECT_FALSE(progress.visible);
}

TEST_F(KXCodesTest, TheEditorsCardFolderAndTheCardsFilesAreOneLayout) {
  KXSDAccessGrid editor;
  editor.rows = {CodesRow("Heslo", "Master", "123456", "Jiří Šťastný"),
                 CodesRow("MiFare 1k", "Delete", "112233FF", "", "ZVON.WAV")};
  // What the editor exports for the card, copied onto it, reads back whole.
  for (const CardFile& f : editor.ExportFolder())
    card->AddFile("/CODES/" + f.first, Bytes(f.second));
  EXPECT_EQ(Read(), editor.rows);
  // And what the panel keeps on its card opens in the editor.
  EXPECT_FALSE(Write(editor.rows));
  KXSDAccessGrid back;
  ImportReport report;
  // The import gets only the contents, without file names: the lines carry the type, so the names
  // are not needed.
  back.ImportFolder(
      {CodesText(card->File("/CODES/Codes.txt")), CodesText(card->File("/CODES/CFF.txt"))}, report);
  EXPECT_EQ(back.rows, editor.rows);
  EXPECT_TRUE(report.Empty());
}

TEST_F(KXCodesTest, ReadSkipsMarkedAndUnknownLines) {
  // Rows A and F are to survive. The others fall out by the role "#", by the types ZZ and 63, and
  // by a role of two letters. The CR at the end of the first line must not spoil it.
  card->AddFile("/CODES/Codes.txt", Bytes("25\t111111\tU\t0\t1\t10\t0\tA\t\r\n"
                                          "25\t222222\t#\t0\t1\t10\t0\tB\t\n"
                                          "ZZ\t333333\tU\t0\t1\t10\t0\tC\t\n"
                                          "63\t444444\tU\t0\t1\t10\t0\tD\t\n"
                                          "25\t555555\tUU\t0\t1\t10\t0\tE\t\n"
                                          "25\t666666\tX\t0\t1\t10\t0\tF"));
  card->AddFile("/CODES/C0A.txt", Bytes("20\t0A0B0C0D0A\tD\t0\t1\t10\t0\tG\t\n"));
  const std::vector<KXSDRow> rows = Read();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][ksJmeno], "A");
  // An unknown letter keeps its row, its role "?"; the file's last line
  // without LF stays apart from the next file's first.
  EXPECT_EQ(rows[1][ksPristup], "?");
  EXPECT_EQ(rows[1][ksJmeno], "F");
  EXPECT_EQ(rows[2][ksTyp], "RFID 125 kHz");
  EXPECT_EQ(rows[2][ksPristup], "Delete");
}

// A tab would shift the fields of a line and a line break would split it, so such cells are
// refused instead of being cleaned. A type name without a code on the card is refused too.
TEST_F(KXCodesTest, RowsThePanelWouldMisreadStopTheWrite) {
  card->AddFile("/CODES/Codes.txt", Bytes("keep\n"));
  struct Case {
    std::vector<KXSDRow> rows;
    int row, column;
    const char* text;
  };
  const Case cases[] = {
      {{CodesRow("Heslo", "Uživatel", "111111"), CodesRow("Heslo", "Master", "222222", "Jan\nM")},
       1,
       ksJmeno,
       "Buňka na řádku 2 obsahuje tabulátor nebo konec řádku"},
      {{CodesRow("Heslo", "Uživatel", "11\t1111")},
       0,
       ksKod,
       "Buňka na řádku 1 obsahuje tabulátor nebo konec řádku"},
      {{CodesRow("Heslo", "Uživatel", "111111"), CodesRow("Karta", "Uživatel", "0A0B0C0D0E")},
       1,
       ksTyp,
       "Řádek 2 nemá platný typ kódu"},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    bus.ClearTrace();
    const auto fault = Write(c.rows);
    ASSERT_TRUE(fault) << c.text;
    // The fault counts rows from 0 so that the caller can find the cell, while the text counts
    // from 1: row 1 is "řádku 2".
    EXPECT_EQ(fault->row, c.row);
    EXPECT_EQ(fault->column, c.column);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    // The rows are checked before anything is sent. A bad row therefore costs nothing: the old
    // list stays on the card.
    EXPECT_TRUE(bus.SentOnBus().empty());
    EXPECT_EQ(CodesText(card->File("/CODES/Codes.txt")), "keep\n");
  }
}

TEST_F(KXCodesTest, WriteEndingEarlyWarns) {
  // One write is answered with zero bytes taken. The answer No refuses the repeat, and the user
  // must then hear that the list is incomplete, because the old files are already gone.
  card->zeroWrites = 1;
  ui.answers = {mbNo};
  EXPECT_FALSE(Write({CodesRow("Heslo", "Uživatel", "111111")}));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                            "Chyba při zápisu souboru Codes.txt (zapsáno 0 bytů). Opakovat",
                            "Seznam na SD kartě není úplný, zapište ho znovu"}));
  EXPECT_FALSE(progress.visible);

  // Also when the failed file is the last one, CFF.txt.
  ui.messages.clear();
  // After the last file no later step could notice the failure, so this case needs its own check.
  card->zeroWrites = 1;
  ui.answers = {mbNo};
  EXPECT_FALSE(Write({CodesRow("MiFare 1k", "Uživatel", "112233FF")}));
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Chyba při zápisu souboru CFF.txt (zapsáno 0 bytů). Opakovat",
                                      "Seznam na SD kartě není úplný, zapište ho znovu"}));
}

TEST_F(KXCodesTest, PresentedChipOfThePanel) {
  struct Case {
    uint8_t type;
    sim::Bytes chip;
    int lengthByte;
    int32_t typKodu;
    const char* code;
    const char* text;
  };
  // Types 0 and 4 both count as no chip and leave TypKodu at -1. A length byte of 7 with two chip
  // bytes claims more than the frame has, and just AB CD may be taken.
  const Case cases[] = {
      {1, {0x11, 0x22, 0x33, 0x44}, -1, 1, "11223344", ""},
      {0, {}, -1, -1, "", "Přiložte nejdříve čip ke čtečce"},
      {4, {}, -1, -1, "", "Přiložte nejdříve čip ke čtečce"},
      // Longer than the panel's 8 bytes, or past the frame: cut.
      {6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, -1, 6, "0102030405060708", ""},
      {6, {0xAB, 0xCD}, 7, 6, "ABCD", ""},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    panel->chipType = c.type;
    panel->chip = c.chip;
    panel->chipLengthByte = c.lengthByte;
    TPristupKX entry;
    ReadKXPresentedCard(entry, kKXCodesId, kKXCodesPassword);
    EXPECT_EQ(entry.TypKodu, c.typKodu) << c.code;
    EXPECT_EQ(entry.Kod, c.code);
    EXPECT_EQ(entry.TypPristupu, 1);
    EXPECT_EQ(ui.Texts(),
              c.text[0] ? std::vector<std::string>{c.text} : std::vector<std::string>{});
  }
  // A panel that does not answer.
  ui.messages.clear();
  // Silence must not look like an empty reader: it has its own text.
  panel->mute = [](const sim::Bytes& f) { return f[6] == kKXChipSub; };
  TPristupKX none;
  ReadKXPresentedCard(none, kKXCodesId, kKXCodesPassword);
  EXPECT_EQ(none.TypKodu, -1);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se zjistit čip"});
}

// With a USB reader attached the chip is taken from it and not from the panel. The reader sends a
// code but no type, so TypKodu stays at -1.
TEST_F(KXCodesTest, PresentedCardOfTheUsbReader) {
  std::unique_ptr<UsbDriver> reader;
  const auto state = testing::AttachSimRfidReader(reader);
  struct Case {
    std::string stream;
    const char* code;
    const char* text;
  };
  // The frame is two leading characters, ten digits of code and two of check, the XOR of the five
  // code bytes: 0A ^ 1B ^ 2C ^ 3D ^ 4E = 4E. The second stream ends in 4F and is refused; the
  // third has 11 of the 14 characters.
  const Case cases[] = {
      {"xy0a1B2C3D4E4E", "0A1B2C3D4E", ""},
      {"xy0A1B2C3D4E4F", "", "Chybná data ze čtečky karet"},
      {"0A1B2C3D4E4", "", "Chyba při čtení dat - málo dat"},
      {"", "", "Přiložte nejdřív kartu k USB čtečce"},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    state->pending.assign(c.stream.begin(), c.stream.end());
    TPristupKX entry;
    ReadKXPresentedCard(entry, kKXCodesId, kKXCodesPassword);
    EXPECT_EQ(entry.Kod, c.code) << c.stream;
    EXPECT_EQ(entry.TypKodu, -1);
    EXPECT_EQ(ui.Texts(),
              c.text[0] ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    // What came is used up after an error as well, so the next reading does not begin with old
    // characters.
    EXPECT_TRUE(state->pending.empty());
  }
}

TEST_F(KXCodesTest, NamesTxtFirstThenNamesVyp) {
  // Reading the names takes no password, so the session has to be open beforehand.
  ASSERT_EQ(OpenConfigSessionPassword(kKXCodesId, kKXCodesPassword), stOk);
  std::string name, text;
  EXPECT_FALSE(ReadKXNamesFromSD(kKXCodesId, name, text));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor nenalezen"});
  EXPECT_EQ(name, "");

  card->AddFile("/Names.vyp", Bytes("1\t1\t1-1\tVyp\n"));
  ui.messages.clear();
  ASSERT_TRUE(ReadKXNamesFromSD(kKXCodesId, name, text));
  EXPECT_EQ(name, "Names.vyp");
  EXPECT_EQ(text, "1\t1\t1-1\tVyp\n");
  // After a successful read the progress window is left open for the caller, unlike after a failed
  // one.
  EXPECT_TRUE(progress.visible);
  EXPECT_EQ(card->CurrentDir(), "/");

  // Longer than 255 blocks: the numbers go on with 1 after 255.
  std::string big;
  // Blocks are 96 bytes long. The text is just over 256 of them, so it needs a 257th, partly
  // filled block.
  for (int i = 0; big.size() < 256 * 96 + 50; ++i) big += std::to_string(i) + "\t1\t1-1\tJméno\n";
  // Names.vyp is still on the card, so this also shows that Names.txt goes first.
  card->AddFile("/Names.txt", Bytes(big));
  ASSERT_TRUE(ReadKXNamesFromSD(kKXCodesId, name, text));
  EXPECT_EQ(name, "Names.txt");
  EXPECT_EQ(text, big);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
  EXPECT_FALSE(card->FileOpen());
}

// A Stop on the way is no list: the code list keeps its rows and the names
// read nothing; each says once that it was stopped.
TEST_F(KXCodesTest, ReadsStoppedOnTheWayKeepTheRowsAndSaySo) {
  ASSERT_EQ(OpenConfigSessionPassword(kKXCodesId, kKXCodesPassword), stOk);
  std::string list;
  for (int i = 0; list.size() < 20000; ++i)
    list += "25\t" + std::to_string(100000 + i) + "\tU\t0\t1\t10\t0\tA\t\n";
  card->AddFile("/CODES/Codes.txt", Bytes(list));
  card->AddFile("/Names.txt", Bytes(list));
  // Stop comes with the window events, a few blocks into the file.
  int events = 0;
  ui.onProcessMessages = [&] {
    // The counter hits 10 once, so the window is hidden a single time for each reading. 20000
    // bytes are more than 200 blocks, which leaves the file far from its end.
    if (progress.visible && progress.title == "Čtu z SD karty" && ++events == 10) progress.Hide();
  };
  // One empty row stands for the list the caller had before; a stopped read must not clear or
  // extend it.
  std::vector<KXSDRow> rows = {{}};
  TFileInfos files;
  ReadKXCodesFromSD(kKXCodesId, kKXCodesPassword, rows, CodeDisplay::HardwareId, files);
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});

  ui.messages.clear();
  // The counter starts again so that Stop also comes during the names.
  events = 0;
  ASSERT_EQ(OpenConfigSessionPassword(kKXCodesId, kKXCodesPassword), stOk);
  std::string name, text;
  EXPECT_FALSE(ReadKXNamesFromSD(kKXCodesId, name, text));
  // The hook refers to the local counter, so it is removed before the test ends.
  ui.onProcessMessages = nullptr;
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});
  EXPECT_FALSE(card->FileOpen());
}

TEST_F(KXCodesTest, NamesReadRecoversFromDriftAndTakesIgnore) {
  ASSERT_EQ(OpenConfigSessionPassword(kKXCodesId, kKXCodesPassword), stOk);
  std::string big;
  for (int i = 0; big.size() < 1000; ++i) big += std::to_string(i) + "\t1\t1-1\tJméno\n";
  card->AddFile("/Names.txt", Bytes(big));
  std::string name, text;

  // A block the card lost is asked again; a card one ahead is sought back.
  int blocks = 0;
  progress.onUpdate = [&](testing::FakeProgress&) {
    // The card is now one block behind, so the block is simply asked for again. Three updates
    // later it is one ahead, and the reader has to seek back. Neither case may ask the user or
    // leave a gap or a repeated block in the text.
    if (++blocks == 3) card->ForgetLastBlock();
    if (blocks == 6) card->ExpectStamp(uint8_t(card->ExpectedStamp() + 1));
  };
  ASSERT_TRUE(ReadKXNamesFromSD(kKXCodesId, name, text));
  EXPECT_EQ(text.size(), big.size());
  EXPECT_EQ(text, big);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
  EXPECT_GT(SentCount(ccSeekFile), 0);

  // Another block number: Ignore keeps what came.
  const auto strayAfter = [&](int n) {
    blocks = 0;
    // n is copied because this hook is called after strayAfter has returned. A stamp off by 5 is
    // neither the same block nor a neighbour, so reading cannot put it right and asks the user.
    progress.onUpdate = [&, n](testing::FakeProgress&) {
      if (++blocks == n) card->ExpectStamp(uint8_t(card->ExpectedStamp() + 5));
    };
  };
  // (Show and the first gauge count too.)
  strayAfter(4);
  ui.answers = {mbIgnore};
  // Ignore counts as success although the text is short, so the caller gets true with part of a
  // file. Updates 1 and 2 are the window and the first gauge, 3 and 4 are blocks, which gives 2 *
  // 96 = 192 bytes.
  ASSERT_TRUE(ReadKXNamesFromSD(kKXCodesId, name, text));
  EXPECT_EQ(text, big.substr(0, 2 * 96));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při čtení souboru. Opakovat"});
  EXPECT_FALSE(card->FileOpen());

  // No gives it up.
  ui.messages.clear();
  strayAfter(3);
  ui.answers = {mbNo};
  // No makes the read fail even though one block has arrived, and the window is closed.
  EXPECT_FALSE(ReadKXNamesFromSD(kKXCodesId, name, text));
  EXPECT_FALSE(progress.visible);
}

}  // namespace
}  // namespace vemo
