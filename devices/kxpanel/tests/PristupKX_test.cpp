// The KX access-list editor's rules on its rows: the OK checks, display
// modes, adding, generating, sorting, searching and both CSV formats.
#include "devices/kxpanel/PristupKX.h"

#include <gtest/gtest.h>

#include <set>

#include "devices/access/ImportReport.h"
#include "platform/Random.h"

namespace vemo {
namespace {

// Drives the access-list grid, whose rows are eight text cells, through checking, display,
// editing, generating, searching and CSV. The last cell holds the hardware code, and the shown
// code cell is derived from it by the display mode, so Redisplay, EditDone and LoadCsv have to
// keep the two in step. Loading accepts rows that the OK check would refuse; Check is what stands
// between the grid and ToList. The number 16 passed around is the count of rows the panel holds.
KXRow Row(const char* kind, const char* type, const char* code, const char* info = "0",
          const char* gate = "60", const char* param = "0010", const char* group = "0") {
  return {kind, type, code, info, gate, param, group, code};
}

class PristupKXTest : public ::testing::Test {
 protected:
  // The random source is global, so one set by a test would otherwise feed the tests after it.
  void TearDown() override { SetRandomSource({}); }
  KXAccessGrid grid;
};

TEST_F(PristupKXTest, OkChecksEveryRowInOrder) {
  struct Case {
    KXRow row;
    int column;  // -1: passes
    const char* message;
  };
  const Case cases[] = {
      {Row("Uživatel", "Heslo", "12345"), kxKod, "Chybný kód"},
      {Row("Jmenovka", "Heslo", "12345"), -1, ""},
      {Row("Jmenovka", "Heslo", "123456"), kxKod, "Chybný kód"},
      {Row("Master", "Heslo", "123456"), -1, ""},
      {Row("Delete", "Heslo", "12345a"), kxKod, "Chybný kód"},
      {Row("Uživatel", "MiFare 1k", "0A0b0C0D"), -1, ""},
      {Row("Uživatel", "MiFare 1k", "0A0B0C0D0E"), kxKod, "Chybný kód"},
      {Row("Uživatel", "DesFire", "0A0B0C0D"), kxKod, "Chybný kód"},
      {Row("Uživatel", "DesFire", "0102030405060708090A0B0C0D0E"), kxKod, "Chybný kód"},
      {Row("Uživatel", "DesFire", "01020304050607"), -1, ""},
      {Row("Uživatel", "Heslo", "123456", "0", "60", "FFFF"), -1, ""},
      {Row("Uživatel", "Heslo", "123456", "0", "60", "10000"), kxParam, "Chybný parametr (0-FFFF)"},
      {Row("Uživatel", "Heslo", "123456", "256"), kxInfo, "Chybné Info (0-255)"},
      {Row("Uživatel", "Heslo", "123456", "0", "-1"), kxBrana, "Chybné ID brány (0-255)"},
      {Row("Uživatel", "Heslo", "123456", "0", "60", "10", "x"), kxSkupina,
       "Chybná skupina (0-255)"},
      // The code type is checked before the kind, both before the code.
      {Row("Nikdo", "Karta", "1"), kxTyp, "Neznámý typ kódu"},
      {Row("Nikdo", "Heslo", "1"), kxPristup, "Neznámý přístup"},
  };
  for (const Case& c : cases) {
    // A good row comes first, so the reported row must be 1 and not merely the default 0.
    grid.rows = {Row("Uživatel", "Heslo", "111111"), c.row};
    const auto fault = grid.Check(16);
    if (c.column < 0) {
      EXPECT_FALSE(fault) << c.row[kxHwKod] << " " << fault->message;
      continue;
    }
    ASSERT_TRUE(fault) << c.row[kxHwKod];
    EXPECT_EQ(fault->row, 1);
    EXPECT_EQ(fault->column, c.column);
    EXPECT_EQ(fault->message, c.message);
    // Only cells from the code column onward count as faulty one by one; a wrong kind or type is
    // reported by Check alone.
    EXPECT_EQ(grid.CellFaulty(1, c.column), c.column >= kxKod) << c.message;
  }
}

TEST_F(PristupKXTest, OkRefusesMoreRowsThanThePanelHolds) {
  // One row over the limit of 16. The rows are equal to each other, so duplicates are no fault.
  grid.rows.assign(17, Row("Uživatel", "Heslo", "111111"));
  const auto fault = grid.Check(16);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->message, "Překročen maximální počet karet");
  grid.rows.pop_back();
  EXPECT_FALSE(grid.Check(16));
  grid.rows.clear();
  EXPECT_FALSE(grid.Check(16));  // an empty list is fine
}

TEST_F(PristupKXTest, RowsAndEntries) {
  const std::vector<TPristupKX> list = {{32, "0011223344", 3, 7, 60, 0x1A, 2},
                                        {37, "12345", 6, 0, 1, 0xFFFF, 255}};
  grid.Fill(list);
  EXPECT_EQ(grid.rows[0],
            (KXRow{"Master", "RFID 125 kHz", "0011223344", "7", "60", "001A", "2", "0011223344"}));
  EXPECT_EQ(grid.rows[1], (KXRow{"Jmenovka", "Heslo", "12345", "0", "1", "FFFF", "255", "12345"}));
  // ToList is called on rows that have passed the check, so its conversions meet only valid
  // numbers.
  ASSERT_FALSE(grid.Check(16));
  EXPECT_EQ(grid.ToList(), list);
}

TEST_F(PristupKXTest, DisplayModes) {
  grid.rows = {Row("Uživatel", "RFID 125 kHz", "0011223344"), Row("Uživatel", "Heslo", "001122"),
               Row("Master", "Karta", "0011223344")};
  const std::pair<CodeDisplay, const char*> modes[] = {
      {CodeDisplay::TwoNumbers, "34,13124"},
      {CodeDisplay::Decimal4, "0287454020"},
      {CodeDisplay::HardwareId, "0011223344"},
  };
  for (const auto& [mode, shown] : modes) {
    grid.mode = mode;
    // Each mode is computed from the hardware code, not from the previous display. For 00 11 22 33
    // 44, TwoNumbers gives 0x22 = 34 and 0x3344 = 13124; Decimal4 gives 0x11223344 = 287454020,
    // padded to ten digits.
    grid.Redisplay();
    EXPECT_EQ(grid.rows[0][kxKod], shown);
    EXPECT_EQ(grid.rows[1][kxKod], "001122");  // passwords stay
    EXPECT_EQ(grid.rows[2][kxKod], shown);     // an older list's card too
    EXPECT_EQ(grid.rows[0][kxHwKod], "0011223344");
  }
}

TEST_F(PristupKXTest, EditingTheShownCode) {
  grid.rows = {Row("Uživatel", "RFID 125 kHz", "0011223344"), Row("Uživatel", "Heslo", "111111")};
  grid.mode = CodeDisplay::TwoNumbers;
  grid.Redisplay();
  grid.rows[0][kxKod] = "1,1";
  // A card shown in a converted form cannot be edited: that form leaves out part of the code, so
  // the cell is rebuilt from the hardware code.
  grid.EditDone(0);
  EXPECT_EQ(grid.rows[0][kxKod], "34,13124");  // discarded
  grid.rows[1][kxKod] = "222222";
  // A password looks the same in every mode, so its edit is taken over even here.
  grid.EditDone(1);
  EXPECT_EQ(grid.rows[1][kxHwKod], "222222");
  grid.mode = CodeDisplay::HardwareId;
  grid.rows[0][kxKod] = "AABBCCDDEE";
  // In this mode the cell is the hardware code itself, so the edit of a card is accepted.
  grid.EditDone(0);
  EXPECT_EQ(grid.rows[0][kxHwKod], "AABBCCDDEE");
}

TEST_F(PristupKXTest, AddAndPresentedCards) {
  // The first argument is the row limit: three rows go in and the fourth is refused. Equal codes
  // do not stop Add, unlike AddCard below.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(grid.Add(3, 60, "907381"));
  EXPECT_FALSE(grid.Add(3, 60, "907381"));
  EXPECT_EQ(grid.rows[0], (KXRow{"Uživatel", "Heslo", "907381", "0", "60", "10", "0", "907381"}));
  grid.Clear();
  grid.mode = CodeDisplay::Decimal4;
  // -1 means the card was added as a new row; otherwise the result is the row that already holds
  // it.
  EXPECT_EQ(grid.AddCard({32, "0011223344"}, 60), -1);
  EXPECT_EQ(grid.rows[0],
            (KXRow{"Uživatel", "RFID 125 kHz", "0287454020", "0", "60", "10", "0", "0011223344"}));
  EXPECT_EQ(grid.AddCard({32, "0011223344"}, 60), 0);
  // Cards are compared by type and code together, so the same digits with type 1 make a new row.
  EXPECT_EQ(grid.AddCard({1, "0011223344"}, 60), -1);  // another technology
  EXPECT_EQ(grid.Count(), 2);
}

TEST_F(PristupKXTest, GeneratedPasswords) {
  // The first row becomes the Master, the rest are users.
  EXPECT_EQ(grid.GeneratePasswords("5", 16, 60), KXAccessGrid::Generated::Done);
  ASSERT_EQ(grid.Count(), 5);
  EXPECT_EQ(grid.rows[0][kxPristup], "Master");
  EXPECT_EQ(grid.rows[1][kxPristup], "Uživatel");
  for (int i = 0; i < 5; ++i) {
    const KXRow& r = grid.rows[size_t(i)];
    EXPECT_EQ(r[kxTyp], "Heslo");
    EXPECT_EQ(r[kxHwKod], r[kxKod]);
    EXPECT_EQ(r[kxBrana], "60");
    EXPECT_EQ(r[kxParam], "10");
    EXPECT_TRUE(IsDecimalCode(r[kxHwKod], 6)) << r[kxHwKod];
    if (i >= 2) {
      // From the third row on, the code starts with a two-digit running number and Info repeats
      // it: row 2 has 01, row 4 has 03. Such codes cannot collide with each other.
      EXPECT_EQ(r[kxHwKod].substr(0, 2), "0" + std::to_string(i - 1));
      EXPECT_EQ(r[kxInfo], std::to_string(i - 1));
    }
  }
  EXPECT_FALSE(grid.Check(16));
  const std::vector<KXRow> before = grid.rows;
  for (const char* refused : {"18", "0", "x", ""})
    EXPECT_EQ(grid.GeneratePasswords(refused, 16, 60), KXAccessGrid::Generated::Refused);
  // A refused count must leave the existing list alone.
  EXPECT_EQ(grid.rows, before);
  // Two runs from the system's source differ.
  KXAccessGrid other;
  other.GeneratePasswords("5", 16, 60);
  EXPECT_NE(other.rows, before);
  // Bytes above 249 are drawn again.
  SetRandomSource([](uint8_t* out, size_t n) {
    static uint8_t next = 245;
    for (size_t i = 0; i < n; ++i) out[i] = next++;
    return true;
  });
  other.GeneratePasswords("1", 16, 60);
  EXPECT_EQ(other.rows[0][kxHwKod], "567890");
  SetRandomSource([](uint8_t*, size_t) { return false; });
  EXPECT_EQ(other.GeneratePasswords("3", 16, 60), KXAccessGrid::Generated::NoRandom);
  // The single row of the previous run is still there: without random bytes the old list is not
  // cleared.
  EXPECT_EQ(other.Count(), 1);
}

TEST_F(PristupKXTest, SortAndSearch) {
  grid.rows = {Row("Uživatel", "heslo", "222222"), Row("Master", "Heslo", "111111"),
               Row("Delete", "MiFare 1k", "0A0B0C0D")};
  grid.Sort(kxTyp);  // case-insensitive, stable
  // "heslo" and "Heslo" count as equal, so the row that came first stays first.
  EXPECT_EQ(grid.rows[0][kxHwKod], "222222");
  EXPECT_EQ(grid.rows[2][kxHwKod], "0A0B0C0D");
  grid.Sort(kxPristup);
  EXPECT_EQ(grid.rows[0][kxPristup], "Delete");
  // From the current cell itself; from row 0 column 1 with none selected.
  EXPECT_EQ(grid.Find("111111", 1, kxKod), std::make_pair(1, int(kxKod)));
  // Row 0's column 0 comes before the start: never searched then.
  EXPECT_FALSE(grid.Find("Delete", -1, -1));
  // The search runs on to the last cell and wraps to row 0, this time including its column 0.
  EXPECT_EQ(grid.Find("Delete", 1, kxKod), std::make_pair(0, int(kxPristup)));
  EXPECT_EQ(grid.Find("0", 2, kxSkupina), std::make_pair(2, int(kxSkupina)));
  // Part of a cell is enough for a match.
  EXPECT_EQ(grid.Find("0A0B", 2, kxInfo), std::make_pair(0, int(kxKod)));
  // Column headings are not among the cells searched.
  EXPECT_FALSE(grid.Find("HWKod", 0, 1));
}

TEST_F(PristupKXTest, KXCsvSavesAndLoads) {
  grid.rows = {Row("Master", "Heslo", "123456", "1", "60", "0010", "3"),
               Row("Uživatel", "RFID 125 kHz", "0011223344")};
  // The hardware code is written, never the displayed one, so a file does not depend on the mode
  // it was saved in.
  const std::string saved = grid.SaveCsv(KXCsvFormat::KX);
  EXPECT_EQ(saved,
            "[Seznam karet]\r\nPřístup;Typ kódu;HWKod;Info;ID brány;Parametr;Skupina\r\n"
            "Master;Heslo;123456;1;60;0010;3\r\n"
            "Uživatel;RFID 125 kHz;0011223344;0;60;0010;0\r\n");
  KXAccessGrid again;
  again.mode = CodeDisplay::TwoNumbers;
  ImportReport report;
  again.LoadCsv(saved, KXCsvFormat::KX, report);
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.rows[0], grid.rows[0]);
  // The loader fills the shown cell according to the receiving grid's own mode.
  EXPECT_EQ(again.rows[1][kxKod], "34,13124");
  EXPECT_TRUE(report.Empty());

  // An empty code field moves the later fields forward.
  again.LoadCsv("[Seznam karet]\nUživatel;Heslo;;7;60;1F;2\n", KXCsvFormat::KX, report);
  ASSERT_EQ(again.Count(), 1);
  // The gate's word "1F" is no decimal number.
  EXPECT_EQ(again.rows[0], (KXRow{"Uživatel", "Heslo", "7", "60", "0", "2", "0", "7"}));

  again.LoadCsv(
      "\xEF\xBB\xBF[Seznam karet]\r\nNikdo;Heslo;1\r\nMaster;Karta;1\r\n"
      "Delete;MiFare 1k;0A1B2C3D4E5F6A7B8C9D;x;y;zz;q\r\n[Zaznamy]\r\nMaster;Heslo;1;1;1;1;1\r\n",
      KXCsvFormat::KX, report);
  // The byte order mark is skipped, rows with an unknown kind or type are left out, and reading
  // stops at the next section. Words that are no numbers turn into 0 instead of dropping the row.
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.rows[0][kxHwKod], "ABCDEFABCD");  // 20 characters: every second one
  EXPECT_EQ(again.rows[0][kxInfo], "0");
  EXPECT_EQ(again.rows[0][kxBrana], "0");
  EXPECT_EQ(again.rows[0][kxParam], "0");
  EXPECT_EQ(again.rows[0][kxSkupina], "0");
}

TEST_F(PristupKXTest, LorvinCsv) {
  ImportReport report;
  grid.LoadCsv(
      "[Seznam karet]\r\nTyp;Kód;Info;ID brány;Parametr\r\nmaster HESLO;471;0;0;10\r\n"
      "karta;0011223344;1;2;3FF\r\nDelete karta;01;0;0;0\r\nJMENOVKA;12345;0;0;0\r\n"
      "Heslo;111111\r\n",
      KXCsvFormat::Lorvin, report);
  ASSERT_EQ(grid.Count(), 5);
  // Kind and type share one field here and letter case is ignored. The three-digit password loads
  // as it stands; its length matters only to Check.
  EXPECT_EQ(grid.rows[0], (KXRow{"Master", "Heslo", "471", "0", "0", "10", "0", "471"}));
  // With no kind given the row becomes a user, while a lone "Jmenovka" below implies a password.
  EXPECT_EQ(grid.rows[1],
            (KXRow{"Uživatel", "Karta", "0011223344", "1", "2", "3FF", "0", "0011223344"}));
  EXPECT_EQ(grid.rows[2][kxPristup], "Delete");
  EXPECT_EQ(grid.rows[3][kxPristup], "Jmenovka");
  EXPECT_EQ(grid.rows[3][kxTyp], "Heslo");
  // Missing fields at the end of a line read as 0.
  EXPECT_EQ(grid.rows[4][kxInfo], "0");
  // Cards of the older list need a technology before OK takes them.
  grid.rows.erase(grid.rows.begin());
  EXPECT_EQ(grid.Check(16)->message, "Neznámý typ kódu");

  grid.rows = {Row("Master", "Heslo", "123456"), Row("Jmenovka", "Heslo", "12345"),
               Row("Delete", "MiFare 1k", "0A0B0C0D"), Row("Uživatel", "Heslo", "111111"),
               Row("Jmenovka", "DesFire", "01020304050607")};
  // This format has no group column. A user's kind is left out, a Jmenovka with a password is
  // written as that one word, and after Master or Delete the type is in lower case.
  EXPECT_EQ(grid.SaveCsv(KXCsvFormat::Lorvin),
            "[Seznam karet]\r\nTyp kódu;HWKod;Info;ID brány;Parametr\r\n"
            "Master heslo;123456;0;60;0010\r\nJmenovka;12345;0;60;0010\r\n"
            "Delete mifare 1k;0A0B0C0D;0;60;0010\r\nHeslo;111111;0;60;0010\r\n"
            "DesFire;01020304050607;0;60;0010\r\n");
}

}  // namespace
}  // namespace vemo
