/*
 * Tests the authorisation dialog, which takes an access password and, if wanted, a code table
 * file. Each modal test fills in both fields and leaves by a button or a key, then compares the
 * modal result with the shared state behind Cipher(). OK changes that state, while a refused file,
 * Cancel and Escape must leave it as it was. The last test covers choosing the file through a fake
 * file dialog.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "buslink/CodeTable.h"
#include "buslink/ModalResult.h"
#include "buslink/OpravneniUnit.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/support/CipherFileFixture.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Keeps the file-dialog request so a test can check what was offered.
class RecordingUi : public testing::FakeUi {
 public:
  bool OpenFileDialog(const FileDialogRequest& req, std::string& path) override {
    // Recorded before the answer is fetched, so a request that ends in a cancel is kept too.
    requests.push_back(req);
    return FakeUi::OpenFileDialog(req, path);
  }
  std::vector<FileDialogRequest> requests;
};

// The form is a member of this class, so it is built after the base fixture has set up its parts
// and destroyed before them.
class OpravneniFormTest : public testing::CipherFileFixture<RecordingUi> {
 protected:
  OpravneniFormTest() : CipherFileFixture("vemo_opravneni") {}

  template <typename Act>
  int RunModal(Act act) {
    return testing::RunModal(form, act);
  }

  void Fill(const QString& password, const QString& path) {
    // keyClicks types at the cursor, so text left from an earlier run would stay in front of the
    // new password. The path is set as a whole and needs no clearing.
    form.HesloEdit->clear();
    QTest::keyClicks(form.HesloEdit, password);
    form.CodeTableEdit->setText(path);
  }

  TOpravneniForm form;
};

TEST_F(OpravneniFormTest, ShowsItsControlsWithAMaskedPassword) {
  EXPECT_EQ(form.windowTitle(), "Ověření oprávnění");
  EXPECT_EQ(form.size(), QSize(446, 193));
  EXPECT_EQ(form.Label3->text(), "Přiložte kartu nebo zadejte přihlašovací údaje");
  EXPECT_TRUE(form.Label3->font().bold());
  EXPECT_EQ(form.Label2->text(), "Heslo");
  EXPECT_EQ(form.STLabel->text(), "Šifrovací tabulka");
  EXPECT_EQ(form.SelectBtn->text(), "Vybrat");
  EXPECT_EQ(form.OKBtn->text(), "&OK");
  EXPECT_TRUE(form.OKBtn->isDefault());
  EXPECT_EQ(form.CancelBtn->text(), "Zrušit");
  EXPECT_EQ(form.HesloEdit->echoMode(), QLineEdit::Password);
}

TEST_F(OpravneniFormTest, OkWithoutATableFileReplacesOnlyTheAccessPassword) {
  // A copy, since Cipher() gives access to the live table that OK could change.
  const TCodeTable before = Cipher().CodeTable;
  EXPECT_EQ(RunModal([&] {
              Fill("novy123", "");
              QTest::mouseClick(form.OKBtn, Qt::LeftButton);
            }),
            mrOk);
  EXPECT_EQ(Cipher().AccessPassword, "novy123");
  EXPECT_EQ(Cipher().DefaultPassword, "trombix");
  EXPECT_EQ(Cipher().CodeTable, before);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpravneniFormTest, EnterAcceptsAndAPathToNoFileKeepsTheTable) {
  EXPECT_EQ(RunModal([&] {
              // A path where no file exists counts like an empty field: the password is taken, the
              // table stays, and there is no message.
              Fill("abc", QString::fromStdString((dir / "neni.CodeTable").string()));
              // Return in the password field reaches the default button, OK.
              QTest::keyClick(form.HesloEdit, Qt::Key_Return);
            }),
            mrOk);
  EXPECT_EQ(Cipher().AccessPassword, "abc");
  EXPECT_EQ(Cipher().CodeTable, kDefaultCodeTable);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpravneniFormTest, OkWithATableFileLoadsIt) {
  Bytes table(256);
  // The XOR gives each of the 256 values once, starting with 90 for index 0, so a shifted or
  // partly loaded table would not compare equal.
  for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(i ^ 0x5A);
  const std::string path = WriteFile("instalace.CodeTable", table);
  EXPECT_EQ(RunModal([&] {
              Fill("xyz", QString::fromStdString(path));
              QTest::mouseClick(form.OKBtn, Qt::LeftButton);
            }),
            mrOk);
  EXPECT_EQ(Bytes(Cipher().CodeTable.begin(), Cipher().CodeTable.end()), table);
  EXPECT_EQ(Cipher().AccessPassword, "xyz");
}

TEST_F(OpravneniFormTest, ShortTableFileIsRefusedAndTheDialogStaysOpen) {
  // 200 bytes are fewer than the 256 that a table needs.
  const std::string path = WriteFile("kratka.CodeTable", Bytes(200, 7));
  bool openAfterOk = false;
  EXPECT_EQ(RunModal([&] {
              Fill("xyz", QString::fromStdString(path));
              QTest::mouseClick(form.OKBtn, Qt::LeftButton);
              // Read between the two clicks, since the Cancel that follows would hide the form
              // anyway.
              openAfterOk = form.isVisible();
              QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
            }),
            mrCancel);
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(Cipher().CodeTable, kDefaultCodeTable);
  // The refusal holds for the whole input: the new password is not taken over when the table is
  // rejected.
  EXPECT_EQ(Cipher().AccessPassword, "trombix");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].text,
            "Soubor " + path + " není šifrovací tabulka: musí mít nejméně 256 bajtů.");
}

TEST_F(OpravneniFormTest, CancelAndEscapeChangeNothing) {
  // A table of valid size, which OK would load, so the unchanged table is due to the cancelling
  // and not to a bad file.
  const std::string path = WriteFile("t.CodeTable", Bytes(256, 1));
  // Both ways out run on the same form, and Fill writes the fields anew each time.
  for (bool escape : {false, true}) {
    EXPECT_EQ(RunModal([&] {
                Fill("jine", QString::fromStdString(path));
                if (escape)
                  QTest::keyClick(form.HesloEdit, Qt::Key_Escape);
                else
                  QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
              }),
              mrCancel);
    EXPECT_EQ(Cipher().AccessPassword, "trombix");
    EXPECT_EQ(Cipher().CodeTable, kDefaultCodeTable);
  }
  EXPECT_EQ(form.HesloEdit->text(), "jine") << "the fields keep their texts";
}

TEST_F(OpravneniFormTest, SelectPutsTheChosenFileIntoTheField) {
  ui.fileAnswers.push_back({true, "/data/a.CodeTable"});
  QTest::mouseClick(form.SelectBtn, Qt::LeftButton);
  EXPECT_EQ(form.CodeTableEdit->text(), "/data/a.CodeTable");
  ASSERT_EQ(ui.requests.size(), 1u);
  EXPECT_EQ(ui.requests[0].filter, "Kódové tabulky (*.CodeTable)");
  EXPECT_EQ(ui.requests[0].defaultExt, "CodeTable");

  // A cancelled file dialog returns no path, and the field must keep the earlier choice and not
  // become empty.
  ui.fileAnswers.push_back({false, ""});
  QTest::mouseClick(form.SelectBtn, Qt::LeftButton);
  EXPECT_EQ(form.CodeTableEdit->text(), "/data/a.CodeTable");
}

}  // namespace
}  // namespace vemo
