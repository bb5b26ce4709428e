// The Gensa Lorvin panel's card routines end to end on a simulated card: the
// access list in \CODES, the file writer and the nameplate file, and the
// presented card through the panel and through the USB RFID reader.
#include "devices/panels/GensaLorvinCard.h"

#include <gtest/gtest.h>

#include "buslink/tests/support/CardFixture.h"
#include "buslink/tests/support/SimRfidReaderLink.h"

namespace vemo {
namespace {

// Builds a grid row in column order. The code is given twice, as the visible code and as sdHwKod
// in the last column, and the parameter is hex without 0x, as the grid keeps it.
SDRow Sd(const std::string& type, const std::string& code, const std::string& param = "10",
         const std::string& name = "", const std::string& sound = "") {
  return {type, code, "0", "50", param, name, sound, code};
}

// A missing file gives "-" and an empty one gives "", so the tests can tell a file that was not
// made from one without content.
std::string Text(const sim::Bytes* b) {
  return b ? std::string(b->begin(), b->end()) : "-";
}
sim::Bytes TextBytes(const std::string& s) {
  return sim::Bytes(s.begin(), s.end());
}

// A panel with a simulated card that already has \CODES, and an open progress window. Tests hide
// the window to act as the user's Stop.
class LorvinCardTest : public testing::CardFixture {
 protected:
  sim::MemoryCard* card = nullptr;
  void SetUp() override {
    CardFixture::SetUp();
    card = &Older();
    // Reading and writing the list begin with a change to this directory. A panel without it gets
    // the error message tested under the read failures.
    card->AddDir("\\CODES");
    // The writes run on the progress window, whose Stop ends them.
    progress.Show("Přenos");
  }
  // Write blocks (command 37) as sent: stamp and length.
  std::vector<std::pair<int, int>> WriteBlocks() const {
    // Works on the bus trace, which grows over the whole test, so blocks of earlier writes are
    // included. The size is tested first because bytes 5 to 7 are read from each frame.
    std::vector<std::pair<int, int>> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() > 8 && f[0] == 1 && f[5] == 37) out.push_back({f[6], f[7]});
    return out;
  }
};

TEST_F(LorvinCardTest, WriteFileSendsNumberedBlocksOf48) {
  // The writer gets a bare file name and puts the file in the panel's current directory, so that
  // has to be set first.
  ASSERT_TRUE(ChangeRemoteDir(kOlder, "\\"));
  // 100 bytes are two full blocks of 48 and a last one of 4.
  const std::string data(100, 'x');
  EXPECT_TRUE(WriteFileToSD(kOlder, "A.TXT", data));
  EXPECT_EQ(WriteBlocks(), (std::vector<std::pair<int, int>>{{1, 48}, {2, 48}, {3, 4}}));
  EXPECT_EQ(Text(card->File("\\A.TXT")), data);
  EXPECT_FALSE(card->FileOpen());

  // After 255 the numbers go on with 1.
  const size_t before = WriteBlocks().size();
  // 256 * 48 + 1 = 12289 bytes need 257 blocks. The block after number 255 gets 1, since 0 is
  // skipped, and the last one has number 2 and a single byte.
  const std::string big(256 * 48 + 1, 'y');
  EXPECT_TRUE(WriteFileToSD(kOlder, "B.TXT", big));
  auto blocks = WriteBlocks();
  // Removes the blocks of A.TXT, which are still in the trace, so that index 254 is the 255th
  // block of this file.
  blocks.erase(blocks.begin(), blocks.begin() + long(before));
  ASSERT_EQ(blocks.size(), 257u);
  EXPECT_EQ(blocks[254].first, 255);
  EXPECT_EQ(blocks[255].first, 1);
  EXPECT_EQ(blocks[256], std::make_pair(2, 1));
  EXPECT_EQ(Text(card->File("\\B.TXT")), big);

  // An empty file is still made.
  EXPECT_TRUE(WriteFileToSD(kOlder, "C.TXT", ""));
  EXPECT_EQ(Text(card->File("\\C.TXT")), "");
}

TEST_F(LorvinCardTest, WriteFileFailuresSayWhy) {
  ASSERT_TRUE(ChangeRemoteDir(kOlder, "\\"));
  progress.visible = true;
  // One write goes wrong and Yes repeats it. The file must then hold "abc" once, with nothing
  // doubled by the second try.
  card->zeroWrites = 1;
  ui.answers = {mbYes};
  EXPECT_TRUE(WriteFileToSD(kOlder, "A.TXT", "abc"));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při zápisu souboru A.TXT. Opakovat"});
  EXPECT_EQ(Text(card->File("\\A.TXT")), "abc");

  ui.messages.clear();
  card->zeroWrites = 1;
  ui.answers = {mbNo};
  // After No the file has to be closed and the window hidden, or the panel would keep an open file
  // that nobody finishes.
  EXPECT_FALSE(WriteFileToSD(kOlder, "A.TXT", "abc"));
  EXPECT_FALSE(progress.visible);
  EXPECT_FALSE(card->FileOpen());

  ui.messages.clear();
  // Room for 10 more bytes against 60 to write. A full card is reported without a question, since
  // repeating could not help.
  card->capacity = card->UsedBytes() + 10;
  EXPECT_FALSE(WriteFileToSD(kOlder, "D.TXT", std::string(60, 'z')));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nedostatek místa při zápisu souboru D.TXT"});

  ui.messages.clear();
  // The failure comes when the file is created, before data are sent, and has its own message.
  EXPECT_FALSE(WriteFileToSD(kOlder, "BAD NAME.TXT", "a"));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při vytváření souboru : BAD NAME.TXT"});
}

TEST_F(LorvinCardTest, OnlyTheTitleRowWritesTheTitleAndErasesEveryCardFile) {
  card->AddFile("\\CODES\\C00.TXT", TextBytes("old"));
  card->AddFile("\\CODES\\CFF.TXT", TextBytes("old"));
  SDAccessGrid grid;
  // The result is a cell that can't be written, or nothing. False therefore means that no cell was
  // at fault and doesn't by itself report a complete write; the messages tell that.
  EXPECT_FALSE(WriteCodesToSD(kOlder, "", grid));
  EXPECT_EQ(Text(card->File("\\CODES\\CODES.TXT")),
            "Typ\tKód\tInfo\tID brány\tParametr\tJméno\tZvuk\r\n");
  // First and last of the 256 names C00 to CFF that a card's last byte can lead to.
  EXPECT_EQ(card->File("\\CODES\\C00.TXT"), nullptr);
  EXPECT_EQ(card->File("\\CODES\\CFF.TXT"), nullptr);
  int erases = 0;
  for (const sim::Bytes& f : bus.SentOnBus()) erases += f.size() > 6 && f[0] == 1 && f[5] == 38;
  // 256 names and one more. Just two card files exist here, so the erase commands are sent without
  // regard to which are present, and old cards can't survive in a file the new list doesn't use.
  EXPECT_EQ(erases, 257);
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(progress.title, "Zapisuji na SD kartu");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LorvinCardTest, CardsGoByTheirLastByteInEitherCase) {
  SDAccessGrid grid;
  // The third card is in lower case: its file name still becomes C0A.TXT while the line keeps the
  // letters as typed. The master card stays in the main file although it has ten digits. The card
  // with the code 123 goes into no file.
  grid.rows = {Sd("Heslo", "471", "1F", "Byt 1"), Sd("Karta", "0A1B2C3D05", "10", "Eva", "Z.WAV"),
               Sd("Karta", "0a1b2c3d0a"), Sd("Master karta", "00000000FF"), Sd("Karta", "123")};
  EXPECT_FALSE(WriteCodesToSD(kOlder, "", grid));
  // Grid parameters get their 0x on the way to the card, and each type becomes one letter, small
  // for the plain kind and capital for the master.
  EXPECT_EQ(Text(card->File("\\CODES\\CODES.TXT")),
            "Typ\tKód\tInfo\tID brány\tParametr\tJméno\tZvuk\r\n"
            "k\t471\t0\t50\t0x1F\tByt 1\t\r\n"
            "C\t00000000FF\t0\t50\t0x10\t\t\r\n");
  EXPECT_EQ(Text(card->File("\\CODES\\C05.TXT")), "c\t0A1B2C3D05\t0\t50\t0x10\tEva\tZ.WAV\r\n");
  EXPECT_EQ(Text(card->File("\\CODES\\C0A.TXT")), "c\t0a1b2c3d0a\t0\t50\t0x10\t\t\r\n");

  // And they read back as they were.
  SDAccessGrid back;
  TFileInfos files;
  ReadCodesFromSD(kOlder, "", back, files);
  EXPECT_TRUE(files.empty());
  EXPECT_FALSE(progress.visible);
  // Four rows, as the short card was not written. The main file comes first and then the card
  // files, so the order is 0, 3, 1, 2 of the original grid.
  ASSERT_EQ(back.rows.size(), 4u);
  EXPECT_EQ(back.rows[0], grid.rows[0]);
  EXPECT_EQ(back.rows[1], grid.rows[3]);
  EXPECT_EQ(back.rows[2], grid.rows[1]);
  EXPECT_EQ(back.rows[3], grid.rows[2]);
}

TEST_F(LorvinCardTest, ACellWithATabStopsBeforeAnythingIsSent) {
  card->AddFile("\\CODES\\CODES.TXT", TextBytes("keep"));
  SDAccessGrid grid;
  grid.rows = {Sd("Heslo", "471"), Sd("Heslo", "472", "10", "Novák\tX")};
  // Clears the traffic of the set-up, so anything found on the bus later comes from this call.
  bus.ClearTrace();
  // The first row is good and still nothing is sent: the whole grid is checked before the old
  // files are touched. The cell's row counts from 0 and the message counts from 1, hence 1 and
  // "2".
  const auto cell = WriteCodesToSD(kOlder, "", grid);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->row, 1);
  EXPECT_EQ(cell->column, sdJmeno);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Buňka na řádku 2 obsahuje tabulátor nebo konec řádku"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  EXPECT_TRUE(bus.SentOnBus().empty());
  EXPECT_EQ(Text(card->File("\\CODES\\CODES.TXT")), "keep");
}

TEST_F(LorvinCardTest, AWriteStoppedOnTheWaySaysTheListIsIncomplete) {
  SDAccessGrid grid;
  grid.rows = {Sd("Karta", "0A1B2C3D05")};
  // Stop while the main file is being written.
  progress.onUpdate = [](testing::FakeProgress& p) {
    // Hiding the window is what Stop does. At this point the old list is already being replaced,
    // which is why the user is told to write it again.
    if (p.pos >= 1) p.visible = false;
  };
  WriteCodesToSD(kOlder, "", grid);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Seznam na SD kartě není úplný, zapište ho znovu"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
  EXPECT_EQ(card->File("\\CODES\\C05.TXT"), nullptr);
}

TEST_F(LorvinCardTest, ReadAcceptsOneLetterLinesAndConvertsTheParameter) {
  // The title, the # line and the blank line give no rows. The last line has no line end and must
  // still be read.
  card->AddFile("\\CODES\\CODES.TXT",
                TextBytes("Typ\tKód\tInfo\tID brány\tParametr\tJméno\tZvuk\r\n# komentář\r\n\r\n"
                          "k\t471\t0\t0\t0x1F\r\nK\t907381\t1\t2\t31\tSpráva\tA.WAV\r\n"
                          "J\t01234\t0\t0\tabc"));
  card->AddFile("\\CODES\\C05.TXT", TextBytes("c\t0A1B2C3D05\t0\t50\t0X10\tEva\t\n"));
  // This file and CXY.TXT hold lines that would be valid, but their names aren't C with two hex
  // digits, so neither is opened as a list.
  card->AddFile("\\CODES\\NOTES.TXT", TextBytes("k\t999\t0\t0\t0x1\r\n"));
  card->AddFile("\\CODES\\CXY.TXT", TextBytes("k\t998\t0\t0\t0x1\r\n"));
  SDAccessGrid grid;
  grid.rows = {Sd("Heslo", "old")};
  TFileInfos files;
  ReadCodesFromSD(kOlder, "", grid, files);
  ASSERT_EQ(grid.rows.size(), 4u);
  // The line ends after the parameter; the missing name and sound become empty cells.
  EXPECT_EQ(grid.rows[0], (SDRow{"Heslo", "471", "0", "0", "1F", "", "", "471"}));
  // A parameter without 0x is read as decimal and shown in hex: 31 becomes 1F. Text that is no
  // number, such as "abc" in the next row, is kept as it is.
  EXPECT_EQ(grid.rows[1],
            (SDRow{"Master heslo", "907381", "1", "2", "1F", "Správa", "A.WAV", "907381"}));
  EXPECT_EQ(grid.rows[2], (SDRow{"Jmenovka", "01234", "0", "0", "abc", "", "", "01234"}));
  EXPECT_EQ(grid.rows[3][sdHwKod], "0A1B2C3D05");
  EXPECT_EQ(grid.rows[3][sdParam], "10");
  EXPECT_EQ(progress.title, "Čtu z SD karty");
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(ui.messages.empty());
}

// The configurator pulled while the codes are read: the link's box is the
// one message, no question to repeat what cannot reach the card.
TEST_F(LorvinCardTest, APulledConfiguratorEndsTheReadWithoutAskingToRepeat) {
  // The long first field spreads the file over many blocks, so the cable can be pulled in the
  // middle of it.
  card->AddFile("\\CODES\\CODES.TXT", TextBytes(std::string(3000, 'k') + "\t471\t0\t0\t0x1F\r\n"));
  SDAccessGrid grid;
  TFileInfos files;
  // Answers lie ready for a question that must not come. If it did, the message count below would
  // show it and the test would not hang on a missing answer.
  ui.answers = {mbYes, mbYes, mbNo};
  // Pulled once the first blocks of the file have come.
  progress.onUpdate = [&](testing::FakeProgress& p) {
    // Progress is reported again and again, so the second condition keeps the unplugging to one
    // time.
    if (p.pos > 300 && !bus.Unplugged()) bus.Unplug();
  };
  ReadCodesFromSD(kOlder, "", grid, files);
  ASSERT_EQ(ui.messages.size(), 1u) << ui.Texts().back();
  EXPECT_NE(ui.Texts()[0].find(" - General IO error..."), std::string::npos);
  EXPECT_FALSE(progress.visible);
}

// A read stopped on the way is no list: the grid keeps its rows, and one
// word says the read was stopped.
TEST_F(LorvinCardTest, AReadStoppedOnTheWayKeepsTheGridAndSaysSo) {
  card->AddFile("\\CODES\\CODES.TXT", TextBytes(std::string(300, 'k') + "\t471\t0\t0\t0x1F\r\n"));
  card->AddFile("\\CODES\\C05.TXT", TextBytes("c\t0A1B2C3D05\t0\t50\t0x10\t\t\r\n"));
  // The first file has 300 + 15 = 315 bytes. 100 stops it halfway, while 314 is reached with its
  // last bytes, when its content is in but the second file is not.
  for (const int stopAt : {100, 314}) {  // inside the first file, right after it
    SCOPED_TRACE(stopAt);
    ui.messages.clear();
    SDAccessGrid grid;
    grid.rows = {Sd("Heslo", "old")};
    TFileInfos files;
    progress.onUpdate = [stopAt](testing::FakeProgress& p) {
      if (p.pos >= stopAt) p.visible = false;
    };
    ReadCodesFromSD(kOlder, "", grid, files);
    progress.onUpdate = nullptr;
    // Checked with a stop, because the next line reads row 0.
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0][sdHwKod], "old");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});
    EXPECT_FALSE(card->FileOpen());
  }
}

TEST_F(LorvinCardTest, ReadFailuresKeepTheGridOrWhatWasRead) {
  card->AddFile("\\CODES\\CODES.TXT", TextBytes("k\t471\t0\t0\t0x1F\r\n"));
  card->AddFile("\\CODES\\C05.TXT", TextBytes("c\t0A1B2C3D05\t0\t50\t0x10\t\t\r\n"));
  SDAccessGrid grid;
  TFileInfos files;
  // The second file's block goes unanswered: Ignore goes on without it.
  for (int n = 2; n <= 11; ++n) card->DropBlockAnswer(n);
  // The first answer brings CODES.TXT and the ten after it are lost. The ten lost answers lead to
  // one question, so repeats go on unseen before the user is asked.
  ui.answers = {mbIgnore};
  ReadCodesFromSD(kOlder, "", grid, files);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při čtení souboru. Opakovat"});
  ASSERT_EQ(grid.rows.size(), 1u);
  EXPECT_EQ(grid.rows[0][sdHwKod], "471");

  // No gives everything up and keeps the grid.
  ui.messages.clear();
  grid.rows = {Sd("Heslo", "old")};
  for (int n = 1; n <= 10; ++n) card->DropBlockAnswer(n);
  // The row from CODES.TXT could not be read either, so the old grid has to stay and the open file
  // has to be closed.
  ui.answers = {mbNo};
  ReadCodesFromSD(kOlder, "", grid, files);
  EXPECT_EQ(grid.rows.size(), 1u);
  EXPECT_EQ(grid.rows[0][sdHwKod], "old");
  EXPECT_FALSE(progress.visible);
  EXPECT_FALSE(card->FileOpen());

  // Without \CODES, or with another password, nothing is read.
  struct Case {
    // A std::function, since these lambdas capture the fixture and would not fit a plain function
    // pointer.
    std::function<void()> fault;
    const char* text;
  };
  const Case cases[] = {
      {[this] { bus.SetSilent(true); }, "USB konfigurátor neodpovídá, zkuste to znovu"},
      {[this] {
         bus.Find(kOlder)->password = "tajne";
         bus.Find(kOlder)->configMode = false;
       },
       "Chyba konfigurace, zkuste to znovu"},
      {[this] { AddPanel(kOlder + 1, 41); }, "Chyba při změně adresáře /CODES"},
  };
  int id = kOlder;
  for (const Case& c : cases) {
    ui.messages.clear();
    // Must run before the read: in the last case it creates the panel that id then points to. The
    // earlier panel keeps its changed password, so the missing directory needs a panel of its own.
    c.fault();
    if (std::string(c.text).find("CODES") != std::string::npos) id = kOlder + 1;
    ReadCodesFromSD(id, "", grid, files);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(grid.rows[0][sdHwKod], "old");
    // Ends the silence of the first case; otherwise the following ones would report an unanswering
    // configurator too.
    bus.SetSilent(false);
  }
}

TEST_F(LorvinCardTest, NamesComeFromNamesTxtElseNamesVyp) {
  card->AddFile("\\NAMES.VYP", TextBytes("1\t1\t1-1\tEva\n"));
  std::string name, data;
  ASSERT_TRUE(ReadNamesFromSD(kOlder, name, data));
  EXPECT_EQ(name, "Names.vyp");
  EXPECT_EQ(data, "1\t1\t1-1\tEva\n");
  EXPECT_TRUE(progress.visible) << "left shown for the editor";
  EXPECT_EQ(progress.title, "Čtu z SD karty");
  EXPECT_EQ(card->CurrentDir(), "\\");

  // Both files now exist and NAMES.TXT wins. Its 130 bytes also show that the progress range is
  // the file's length in bytes.
  card->AddFile("\\NAMES.TXT", TextBytes(std::string(130, 'n')));
  ASSERT_TRUE(ReadNamesFromSD(kOlder, name, data));
  EXPECT_EQ(name, "Names.txt");
  EXPECT_EQ(data, std::string(130, 'n'));
  EXPECT_EQ(progress.max, 130);
  EXPECT_EQ(progress.pos, 130);

  sim::MemoryCard& bare = AddPanel(kOlder + 1, 41);
  (void)bare;
  ui.messages.clear();
  EXPECT_FALSE(ReadNamesFromSD(kOlder + 1, name, data));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor nenalezen"});
  // The name of the earlier read is cleared, so a caller can't take the old file for the new
  // result.
  EXPECT_EQ(name, "");
}

TEST_F(LorvinCardTest, PresentedCardComesFromThePanelOrTheReader) {
  sim::SimDevice* panel = bus.Find(kOlder);
  panel->presentedCard = {0x0A, 0x1B, 0x2C, 0x3D, 0x05};
  EXPECT_EQ(ReadPresentedCard(kOlder, ""), "0A1B2C3D05");
  // With no card at the panel the code is empty and a message says so. The read before gave a code
  // and no message, as the single text shows.
  panel->presentedCard.clear();
  EXPECT_EQ(ReadPresentedCard(kOlder, ""), "");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se zjistit kartu"});

  // The USB RFID reader's stream: its last 12 bytes.
  std::unique_ptr<UsbDriver> reader;
  // From here on the same call takes the card from the USB reader and no longer from the panel,
  // without a change in its arguments.
  const auto state = testing::AttachSimRfidReader(reader);
  struct Case {
    std::string stream;
    const char* code;
    const char* text;
  };
  // Ten hex digits and two of checksum, the XOR of the five bytes: 0A ^ 1B ^ 2C ^ 3D ^ 4E = 4E.
  // The leading "xy" is skipped because the end of the stream counts, 4F fails the sum, and eleven
  // characters are too few.
  const Case cases[] = {
      {"xy0A1B2C3D4E4E", "0A1B2C3D4E", ""},
      {"0A1B2C3D4E4F", "", "Chybná data ze čtečky karet"},
      {"0A1B2C3D4E4", "", "Chyba při čtení dat - málo dat"},
      {"", "", "Přiložte nejdřív kartu k USB čtečce"},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    state->pending.assign(c.stream.begin(), c.stream.end());
    EXPECT_EQ(ReadPresentedCard(kOlder, ""), c.code) << c.stream;
    EXPECT_EQ(ui.Texts(),
              c.text[0] ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    // The stream is emptied after errors as well, so leftovers of one card can't be joined to the
    // next.
    EXPECT_TRUE(state->pending.empty());
  }
}

}  // namespace
}  // namespace vemo
