// The nameplate permission list as the card and the PC hold it, the texts the
// nameplate server takes and gives, the list's counter, and the read of all
// names from a simulated server on the virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "buslink/tests/support/CardFixture.h"
#include "devices/panels/NastaveniJmenovky.h"
#include "devices/phones/LorvinFarel.h"
#include "devices/phones/Telefon.h"
#include "sim/devices/NameplateServer.h"

namespace vemo {
namespace {

// The arguments stand in column order, so the njID, njJmenovka, njPozice and njJmeno indexes used
// below pick the matching cells.
NameplateRow Row(std::string id, std::string shown, std::string plate, std::string pos,
                 std::string name) {
  return {id, shown, plate, pos, name};
}

TEST(NamesTxt, WritesFourTabFieldsWithLfAndReadsThemBack) {
  const NameplateRows rows = {Row("1", "1", "1", "1", ""), Row("12", "7", "2", "16", "Jan Novák")};
  const std::string text = NamesTxt(rows);
  // Nameplate and position share the third field, joined by "-". A row with an empty name still
  // ends with its tab, so the field count stays the same.
  EXPECT_EQ(text, "1\t1\t1-1\t\n12\t7\t2-16\tJan Novák\n");
  EXPECT_EQ(ParseNamesTxt(text), rows);
  EXPECT_EQ(NamesTxt({}), "");
  EXPECT_EQ(NamesExport(rows),
            "ID/Číslo\tZobrazené číslo\tJmenovka-Pozice\tJméno\r\n1\t1\t1-1\t\r\n"
            "12\t7\t2-16\tJan Novák\r\n");
  // The export starts with a heading line, which the parser has to skip for the rows to come back
  // equal.
  EXPECT_EQ(ParseNamesExport(NamesExport(rows)), rows);
}

TEST(NamesTxt, EmptyFieldsKeepTheirPlace) {
  // An empty displayed number or name reads back where it was written.
  const NameplateRows rows = {Row("5", "", "1", "3", "Eva"), Row("6", "6", "", "", "")};
  // Row 6 has neither nameplate nor position, and both must come back as empty cells rather than
  // shift the name.
  EXPECT_EQ(ParseNamesTxt(NamesTxt(rows)), rows);
  EXPECT_EQ(ParseNamesExport(NamesExport(rows)), rows);
  // Fields past the fourth are left out, the third splits at its first "-".
  EXPECT_EQ(NameplateRowOf("1\t2\t3-4-5\tA\tB"), Row("1", "2", "3", "4-5", "A"));
  // A line without tabs fills the ID alone.
  EXPECT_EQ(NameplateRowOf("9"), Row("9", "", "", "", ""));
}

TEST(NamesTxt, CardAndPcFilesSplitTheirLinesTheirOwnWay) {
  struct Case {
    const char* data;
    NameplateRows card, pc;
  };
  // Both parsers read the same data, so each entry pins down where they agree and where they
  // differ.
  const Case cases[] = {
      // The card's list ends at an empty line; the PC file goes on.
      {"1\t1\t1-1\tA\n\n2\t2\t1-2\tB\n",
       {Row("1", "1", "1", "1", "A")},
       {Row("1", "1", "1", "1", "A"), Row("2", "2", "1", "2", "B")}},
      // "ID/" lines are never rows.
      {"ID/Číslo\tZobrazené číslo\tJmenovka-Pozice\tJméno\n3\t3\t1-3\tC",
       {Row("3", "3", "1", "3", "C")},
       {Row("3", "3", "1", "3", "C")}},
      // On the card a CR stays in its line; the PC file ends lines at it.
      {"4\t4\t1-4\tD\r\n", {Row("4", "4", "1", "4", "D\r")}, {Row("4", "4", "1", "4", "D")}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseNamesTxt(c.data), c.card) << c.data;
    EXPECT_EQ(ParseNamesExport(c.data), c.pc) << c.data;
  }
}

TEST(NamesTxt, ACellWithATabOrLineEndIsFound) {
  NameplateRows rows = {Row("1", "1", "1", "1", "Novák"), Row("2", "2", "1", "2", "Novák\tX")};
  const auto cell = FindLineBreakCell(rows);
  ASSERT_TRUE(cell);
  // Rows are counted from 0 here but from 1 in the message, hence the + 1 below: row 1 is reported
  // as "řádku 2".
  EXPECT_EQ(cell->row, 1);
  EXPECT_EQ(cell->column, njJmeno);
  EXPECT_EQ(LineBreakCellText(cell->row + 1),
            "Buňka na řádku 2 obsahuje tabulátor nebo konec řádku");
  rows[1][njJmeno] = "Novák";
  // A lone CR counts as a line end too, and a cell in the first column is searched like the name.
  rows[0][njID] = "1\r";
  EXPECT_EQ(FindLineBreakCell(rows)->column, njID);
  rows[0][njID] = "1";
  EXPECT_FALSE(FindLineBreakCell(rows));
}

TEST(NameplateText, PadsTheNumberToThreeBytesAndCutsAt32) {
  struct Case {
    const char* shown;
    const char* name;
    std::string text;
  };
  // No-break spaces of two bytes each are added until the number takes at least three bytes: "7"
  // grows to 3 bytes, "12" to 4, and an empty number needs two of them and also reaches 4. In the
  // cut case, number and space take 4 bytes and the 27 letters bring it to 31, so just the first
  // byte of "č" fits.
  const Case cases[] = {
      {"7", "Eva", "7\xC2\xA0 Eva"},
      {"12", "Eva", "12\xC2\xA0 Eva"},
      {"123", "Eva", "123 Eva"},
      {"", "", "\xC2\xA0\xC2\xA0 "},
      // Cut at 32 bytes, even inside "č" (C4 8D).
      {"1", "abcdefghijklmnopqrstuvwxyzAč",
       std::string("1\xC2\xA0 abcdefghijklmnopqrstuvwxyzA\xC4")},
  };
  for (const Case& c : cases) EXPECT_EQ(NameplateText(c.shown, c.name), c.text) << c.name;
  // The nameplate goes out as given, but position 16 is sent as 15, since positions count from 0
  // on the wire. The text ends with a NUL.
  EXPECT_EQ(NameplateTextFrame(3, 2, 16, "ab"), (std::vector<uint8_t>{18, 3, 2, 15, 'a', 'b', 0}));
}

TEST(NameplateText, NameplateAndPositionMustBeWholeNumbersInRange) {
  struct Case {
    const char* plate;
    const char* pos;
    const char* message;  // empty: accepted
    int column;
  };
  // The nameplate is checked before the position: with both cells empty, the nameplate's message
  // and column are reported.
  const Case cases[] = {
      {"1", "1", "", 0},
      {"15", "16", "", 0},
      {"16", "1", "Špatné číslo jmenovky (1-15)", njJmenovka},
      {"0", "1", "Špatné číslo jmenovky (1-15)", njJmenovka},
      {"1", "0", "Špatná pozice jmenovky (1-16)", njPozice},
      {"1", "17", "Špatná pozice jmenovky (1-16)", njPozice},
      {"1", "x", "Špatná pozice jmenovky (1-16)", njPozice},
      {"", "", "Špatné číslo jmenovky (1-15)", njJmenovka},
  };
  for (const Case& c : cases) {
    // Starts outside the valid columns, so a match below proves that the check itself set it.
    int column = -1;
    const auto e = NameplateCellError(Row("1", "1", c.plate, c.pos, ""), column);
    EXPECT_EQ(e.value_or(""), c.message) << c.plate << "/" << c.pos;
    if (e) {
      EXPECT_EQ(column, c.column);
    }
  }
}

TEST(NameplateText, NameAnswersGiveNumberAndName) {
  struct Case {
    std::string text;
    uint8_t status;
    int32_t number;
    const char* name;
  };
  // Leading spaces are skipped and the padding between number and name is dropped. Text that does
  // not start with a number is all name, with number 0. 99999999999 does not fit an int32_t, so it
  // also gives 0 and its digits stay in the name.
  const Case cases[] = {
      {"7\xC2\xA0 Eva Malá", 1, 7, "Eva Malá"},
      {"123 Petr", 1, 123, "Petr"},
      {"  42 Jan", 1, 42, "Jan"},
      {"42", 1, 42, ""},
      {"Vrátnice", 1, 0, "Vrátnice"},
      {"99999999999 X", 0, 0, "99999999999 X"},
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    // The answer is one status byte and 31 bytes of text. The zero fill ends shorter texts with a
    // NUL.
    std::vector<uint8_t> a(32, 0);
    a[0] = c.status;
    std::copy(c.text.begin(), c.text.end(), a.begin() + 1);
    const NameAnswer n = ParseNameAnswer(a.data(), a.size());
    EXPECT_EQ(n.number, c.number) << c.text;
    EXPECT_EQ(n.name, c.name) << c.text;
    EXPECT_EQ(n.fault, c.status == 0) << c.text;
  }
  // 31 text bytes without a NUL stay within the answer.
  std::vector<uint8_t> full(32, 'A');
  full[0] = 1;
  EXPECT_EQ(ParseNameAnswer(full.data(), full.size()).name, std::string(31, 'A'));
}

// Byte 0 says how many nameplates follow, and each further byte holds the number of names on one
// of them. A count of 200 is cut to 15, which is also all that the 16 bytes can hold.
TEST(NameplateText, SummaryWalksAtMostFifteenNameplates) {
  std::vector<uint8_t> a(16, 2);
  a[0] = 3;
  EXPECT_EQ(NameplateCounts(a.data(), a.size()), (std::vector<int>{2, 2, 2}));
  a[0] = 200;
  EXPECT_EQ(NameplateCounts(a.data(), a.size()).size(), 15u);
  a[0] = 0;
  EXPECT_TRUE(NameplateCounts(a.data(), a.size()).empty());
}

TEST(NameplateList, DisplayedNumberFollowsTheButtonMapOnlyWhenAsked) {
  TKeyMap map{};
  // Each button starts out mapped to itself, so after the two changes 40 is held by entries 3, 9
  // and 40. The reverse search must return the lowest, 3.
  for (int i = 0; i < 256; ++i) map[size_t(i)] = uint8_t(i);
  map[3] = 40;
  map[9] = 40;
  EXPECT_EQ(DisplayedNumber(40, true, map), 3);
  EXPECT_EQ(DisplayedNumber(40, false, map), 40);
  // Map entries are single bytes, so none can hold 300, and the number is returned unchanged.
  EXPECT_EQ(DisplayedNumber(300, true, map), 300);
}

// The places are 14 on the first nameplate, 11 on the second and 5 on the third, 30 in all. The
// first two are left before their 16th position is reached.
TEST(NameplateList, ThirtyRowsFillThreeNameplates) {
  const NameplateRows rows = NumberedNameplateRows(30, [](int32_t n) { return n + 100; });
  ASSERT_EQ(rows.size(), 30u);
  std::vector<std::pair<int, int>> places;
  for (const NameplateRow& r : rows)
    places.push_back({std::stoi(r[njJmenovka]), std::stoi(r[njPozice])});
  for (int p = 1; p <= 14; ++p) EXPECT_EQ(places[size_t(p - 1)], std::make_pair(1, p));
  // The second nameplate begins at index 14, behind the 14 rows of the first, and the third at
  // index 25.
  for (int p = 1; p <= 11; ++p) EXPECT_EQ(places[size_t(13 + p)], std::make_pair(2, p));
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(places[size_t(24 + p)], std::make_pair(3, p));
  // The ID stays 5, while the displayed number comes from the callback: 5 + 100.
  EXPECT_EQ(rows[4], Row("5", "105", "1", "5", ""));
}

TEST(NameplateList, DeviceListGivesVideoPhonesTheirPlacesAndOtherPhonesShareThem) {
  std::vector<TZarizeni> devices(5);
  // The record is moved into the list, which owns it from then on.
  auto entry = [&](size_t i, int32_t typ, int32_t id, std::unique_ptr<DeviceRecord> r) {
    devices[i].Typ = typ;
    devices[i].ID = id;
    devices[i].Parametry = std::move(r);
  };
  TLorvinFarel farel;
  TTelefon telefon;
  farel.Popis = "Byt 1";
  entry(0, kLorvinFarelType, 41, MakeRecord(farel));
  // This phone is stored while its Popis is still empty, so its row takes the name "Telefon" from
  // DevTypes.
  entry(1, 9, 45, MakeRecord(telefon));
  telefon.Popis = "Byt 2";
  entry(2, kCorselLorvinType, 46, MakeRecord(telefon));
  farel.Popis = "Byt 3";
  entry(3, kLorvinFarelType, 42, MakeRecord(farel));
  // An entry without a record must get no row in either list.
  entry(4, 18, 52, nullptr);
  Hw().DevTypes = {{9, "Telefon", "Tel"}};
  auto same = [](int32_t n) { return n; };
  EXPECT_EQ(
      DeviceNameplateRows(devices, false, same),
      (NameplateRows{Row("41", "41", "1", "1", "Byt 1"), Row("42", "42", "1", "2", "Byt 3")}));
  // Phones 45 and 46 both get position 2, the place that video phone 42 takes after them. Only a
  // video phone moves the position on.
  EXPECT_EQ(
      DeviceNameplateRows(devices, true, same),
      (NameplateRows{Row("41", "41", "1", "1", "Byt 1"), Row("45", "45", "1", "2", "Telefon"),
                     Row("46", "46", "1", "2", "Byt 2"), Row("42", "42", "1", "2", "Byt 3")}));
  EXPECT_EQ(ProposedNameplateRows(devices), 2);
  // An empty device list proposes 12 rows instead of none.
  EXPECT_EQ(ProposedNameplateRows({}), 12);
  // Hw() outlives this test, so the type is taken out again for the tests that follow.
  Hw().DevTypes.clear();
}

// Attaches a simulated nameplate server to the older card. The test and the card share one server
// object, so what a test sets on it takes effect in the next read.
class NameplateServerTest : public testing::CardFixture {
 protected:
  std::shared_ptr<sim::NameplateServer> server = std::make_shared<sim::NameplateServer>();
  void SetUp() override {
    CardFixture::SetUp();
    Older().nameplates = server;
    // Three names on the first nameplate and one on the second. "Vrátnice" has no number, to cover
    // the row with ID 0.
    server->plates = {{"1\xC2\xA0\xC2\xA0 Jan", "2 Eva", "30 Petr"}, {"Vrátnice"}};
  }
  static int32_t Plus(int32_t n) { return n + 100; }
};

TEST_F(NameplateServerTest, ReadsEveryNameAfterTheSearch) {
  const NameplateReadResult r = ReadNameplates(kOlder, Plus);
  EXPECT_EQ(r.end, NameplateRead::Done);
  EXPECT_FALSE(r.fault);
  // The callback adds 100 to the number of each numbered name, but the name without a number shows
  // 0 and not 100.
  EXPECT_EQ(r.rows, (NameplateRows{
                        Row("1", "101", "1", "1", "Jan"), Row("2", "102", "1", "2", "Eva"),
                        Row("30", "130", "1", "3", "Petr"), Row("0", "0", "2", "1", "Vrátnice")}));
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(progress.title, "Čtu ze jmenovky");
  // The maximum is the sum of the names on both nameplates, 3 + 1.
  EXPECT_EQ(progress.max, 4);
  EXPECT_EQ(server->searches, 1);
  // The name requests as sent: nameplates from 1, positions from 0.
  std::vector<std::vector<uint8_t>> requests;
  for (const sim::Bytes& f : bus.SentOnBus())
    if (f.size() > 8 && f[5] == 5 && f[7] == 8) requests.push_back({f[8], f[9]});
  // There is one request per name and none beyond the counts in the summary: three for nameplate
  // 1, then one for nameplate 2.
  EXPECT_EQ(requests, (std::vector<std::vector<uint8_t>>{{1, 0}, {1, 1}, {1, 2}, {2, 0}}));
}

TEST_F(NameplateServerTest, EndsAsTheServerLetsIt) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    NameplateRead end;
    size_t rows;
  };
  // Rows read before a failure are kept: losing the third request leaves 2 rows, losing the second
  // name leaves 1. A search that takes too long ends like one that finds no nameplates.
  const Case cases[] = {
      {"old server", [this] { server->takesSearch = false; }, NameplateRead::NoSearch, 0},
      {"no nameplates", [this] { server->plates.clear(); }, NameplateRead::None, 0},
      {"slow search", [this] { server->searchMs = 400; }, NameplateRead::None, 0},
      {"request lost", [this] { server->silentRequest = 3; }, NameplateRead::NoRequest, 2},
      {"name lost", [this] { server->silentRead = 2; }, NameplateRead::NoName, 1},
      {"stop",
       [this] {
         // Hiding the progress window is what stops the read. Done at position 2, it leaves two
         // rows.
         progress.onUpdate = [](testing::FakeProgress& p) {
           if (p.pos == 2) p.visible = false;
         };
       },
       NameplateRead::Stopped, 2},
      {"sixteen",
       [this] {
         // The summary claims 40 nameplates with one name each, but the read ends normally after
         // 15.
         server->summaryOverride = sim::Bytes{40, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
       },
       NameplateRead::Done, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *server = sim::NameplateServer{};
    // The server was reset in place, because the card holds the same object and would not see a
    // new pointer. The names go in before the fault, since one case clears them.
    server->plates = {{"1 A", "2 B", "3 C"}, {"4 D"}};
    // The "stop" case leaves its handler behind, which would also end the next case early.
    progress.onUpdate = nullptr;
    c.fault();
    const NameplateReadResult r = ReadNameplates(kOlder, Plus);
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.rows.size(), c.rows);
    EXPECT_FALSE(progress.visible);
  }
  std::string title;
  EXPECT_EQ(NameplateReadText(NameplateRead::NoName, &title), "Server nepředal jméno");
  EXPECT_EQ(title, "Chyba čtení");
}

TEST_F(NameplateServerTest, AStatusZeroMarksTheReadFaulty) {
  server->faulty = {{1, 2}};
  // One faulty answer does not end the read. All four rows are still delivered, and only the fault
  // flag tells the caller.
  const NameplateReadResult r = ReadNameplates(kOlder, Plus);
  EXPECT_EQ(r.end, NameplateRead::Done);
  EXPECT_TRUE(r.fault);
  EXPECT_EQ(r.rows.size(), 4u);
}

}  // namespace
}  // namespace vemo
