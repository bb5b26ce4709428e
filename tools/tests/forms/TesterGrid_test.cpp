// The tester's input grid on the simulated configurator with the delivered
// definitions: lists, both grid layouts, the command choice dialog, the value
// menu and the copy-back. With VEMO_SCREENSHOT_DIR set, the window with a
// power supply command composed is saved there as tester-grid.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "tools/TesterSelectCommandUnit.h"
#include "tools/tests/forms/TesterFixture.h"

namespace vemo {
namespace {

// Drives the tester form as a user would and reads back what its grid and its sent-text box show.
// A test chooses an input mode and a line of the command list, the form rebuilds the grid from the
// definitions, and a typed value travels from the grid into the composed text, which the good and
// bad marks then judge. The command layout has three rows (heading, type, value), the message
// layout two (heading, value). The list must be filled and a line selected before cells are typed
// into, since typing goes straight to a cell of the current grid.
class TesterGridTest : public testing::TesterFixture {
 protected:
  void SetUp() override {
    TesterFixture::SetUp();
    form->FillDeviceTypeList();
  }

  // A cell without an item reads as an empty text, so the result has one entry per column and can
  // be compared with a whole expected row.
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> out;
    for (int c = 0; c < form->VstupSG->columnCount(); ++c) {
      const QTableWidgetItem* it = form->VstupSG->item(r, c);
      out.push_back(it ? it->text().toStdString() : "");
    }
    return out;
  }
  // Looks in row 0, the headings, and returns the first match or -1. Check the result before using
  // it as an index.
  int Column(const std::string& heading) const {
    const std::vector<std::string> h = Row(0);
    const auto it = std::find(h.begin(), h.end(), heading);
    return it == h.end() ? -1 : int(it - h.begin());
  }
  // Types into a value cell as the user's edit ends.
  void Type(int column, const std::string& text) {
    // The last row holds the values in both layouts: row 2 under commands, row 1 under messages.
    // setText makes the table signal a changed item, just as a finished edit does. The cell must
    // already have an item.
    form->VstupSG->item(form->VstupSG->rowCount() - 1, column)->setText(QString::fromStdString(text));
  }
  std::string Sent() const { return form->PoslanoComboBox->currentText().toStdString(); }
  // isVisibleTo asks whether the mark would show if the form did, so this also works in the tests
  // that never call show().
  bool Good() const { return form->GoodImage->isVisibleTo(form.get()) && !form->BadImage->isVisibleTo(form.get()); }
  // Setting a combo box from code closes no drop-down, so the close-up handler is called by hand
  // after the type is set.
  void Commands(const std::string& type) {
    form->TypVstupuCB->setCurrentIndex(1);
    form->TypZarizeniCB->setCurrentText(QString::fromStdString(type));
    form->TypZarizeniCBCloseUp();
  }
  // Demands exactly one match, because a name listed twice would leave it open which grid is being
  // tested.
  void Select(const std::string& line) {
    const auto items = form->PrikazLB->findItems(QString::fromStdString(line), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << line;
    form->PrikazLB->setCurrentItem(items[0]);
  }
};

TEST_F(TesterGridTest, PowerSupplyCommandComposedAndMarkedGood) {
  form->show();
  ASSERT_GT(form->TypZarizeniCB->count(), 10);
  EXPECT_LT(form->TypZarizeniCB->itemText(0), form->TypZarizeniCB->itemText(1));
  Commands("Zdroj");
  EXPECT_EQ(form->PrikazLB->item(0)->text(), "Čtení nastavení");
  Select("Čtení nastavení");
  ASSERT_EQ(form->VstupSG->rowCount(), 3);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Příkaz", "Komu", "Odkud", "Adresa", "Počet"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"", "Hex", "Hex", "Hex", "Num"}));
  EXPECT_EQ(Row(2)[2], "FF");
  EXPECT_FALSE(Good());  // no destination yet
  Type(1, "0A");
  // The typed 0A lands in the second byte. The fourth byte is the length: 0A is ten, the number of
  // bytes here.
  EXPECT_EQ(Sent(), "01 0A FF 0A 00 04 00 00 11 29");
  EXPECT_TRUE(Good());
  for (int c = 0; c < form->VstupSG->columnCount(); ++c) EXPECT_GE(form->VstupSG->columnWidth(c), 60);
  EXPECT_GE(form->VstupSG->height(), 3 * form->VstupSG->verticalHeader()->defaultSectionSize());
  Type(1, "1FF");
  EXPECT_EQ(Sent().substr(0, 9), "01 ?? FF ");
  EXPECT_FALSE(Good());
  // The bad value was reported by the mark alone; no message box has appeared since the test
  // began.
  Type(1, "0A");
  EXPECT_TRUE(ui.messages.empty());

  // A command the file no longer holds: the error, the text stays.
  form->AktivniPrikaz.Nazev = "x";
  // The edit makes the form look the command up by name again. The lookup fails, so the text
  // compared below still lacks the typed 10.
  Type(3, "10");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Chyba XML. Příkaz \"x\" nenalezen.");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(Sent(), "01 0A FF 0A 00 04 00 00 11 29");
  // The name goes back before the next edit, which would otherwise raise the error again. The
  // picture then shows a valid command.
  form->AktivniPrikaz.Nazev = "Čtení nastavení";
  Type(3, "0");

  // Lets pending layout and paint events run before the window is grabbed. The grab happens on
  // every run; only saving depends on the variable.
  QApplication::processEvents();
  const QImage img = form->grab().toImage();
  const QByteArray dirName = qgetenv("VEMO_SCREENSHOT_DIR");
  if (!dirName.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(dirName));
    EXPECT_TRUE(img.save(QString::fromLocal8Bit(dirName) + "/tester-grid.png"));
  }
}

TEST_F(TesterGridTest, ValueMenuOfAFileColumn) {
  Commands("Zdroj");
  Select("Dotaz na stav");
  const int c = Column("Položka");
  ASSERT_GE(c, 0);
  EXPECT_EQ(Row(1)[size_t(c)], "Výběr");
  Type(1, "0A");
  FoundCommand found;
  ASSERT_TRUE(LocateCommand(*MessageDecoder().Cache.Messages(MessageDecoder().Settings.Folder + "001F.xml"),
                            5, "Dotaz na stav", found));
  // The menu needs the definition the grid was built from, hence the lookup by name above. The
  // call returns with the menu still open, so an entry can be triggered here and the menu hidden
  // afterwards.
  form->ShowChoiceMenu(found, c, QPoint(10, 10));
  const QList<QAction*> items = form->VyberPrikazuMenu->actions();
  ASSERT_GE(items.size(), 2);
  items[1]->trigger();
  form->VyberPrikazuMenu->hide();
  EXPECT_EQ(Row(2)[size_t(c)], items[1]->text().toStdString());
  EXPECT_TRUE(Good()) << Sent();
}

TEST_F(TesterGridTest, MessagesModeListsPlainNamesAndExtendedBuildsItsOwnGrid) {
  form->TypVstupuCB->setCurrentIndex(0);
  form->TypVstupuCBCloseUp();
  std::vector<std::string> items;
  for (int i = 0; i < form->PrikazLB->count(); ++i)
    items.push_back(form->PrikazLB->item(i)->text().toStdString());
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items.front(), "Config");
  EXPECT_EQ(items.back(), "Extended");
  EXPECT_EQ(std::count(items.begin(), items.end(), "Extended"), 2);  // Messages.xml has one too
  for (const std::string& item : items) EXPECT_EQ(item.find(':'), std::string::npos) << item;
  // Tries both entries of that name: the last line, then the first match from the top.
  for (int row : {form->PrikazLB->count() - 1,
                  int(std::find(items.begin(), items.end(), "Extended") - items.begin())}) {
    SCOPED_TRACE(row);
    // Clearing the row first makes the next call a real change of selection, even if that row was
    // already current.
    form->PrikazLB->setCurrentRow(-1);
    form->PrikazLB->setCurrentRow(row);
    EXPECT_EQ(Row(0)[0], "Typ");
    EXPECT_EQ(Row(1)[0], "Extended");
    // The sub-message choice of the extended definitions, without the plain
    // data column of the message of that name.
    EXPECT_EQ(Row(0),
              (std::vector<std::string>{"Typ", "Komu", "Odkud", "Délka", "UID", "Zpráva", "CRC"}));
  }
}

TEST_F(TesterGridTest, MessageGridCommandChoiceAndCopyBack) {
  form->TypVstupuCB->setCurrentIndex(0);
  form->TypVstupuCBCloseUp();
  Select("Config");
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Typ", "Komu", "Odkud", "Délka", "UID", "Příkaz", "CRC"}));
  EXPECT_EQ(Row(1)[4], "0");
  // The dialog offers the commands; OK takes the selected one.
  QTimer::singleShot(0, [] {
    // Runs inside the dialog's own event loop. The timer has to be set before the click, because
    // VstupSGClick returns only once the dialog is closed.
    auto* dlg = qobject_cast<TTesterCommandSelectForm*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle(), "Vybrat příkaz");
    const auto items = dlg->CommadLB->findItems("ReadEE", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    dlg->CommadLB->setCurrentItem(items[0]);
    dlg->OKBtn->click();
  });
  form->VstupSGClick(1, 5);
  // The chosen command puts its two parameters between itself and CRC, so CRC moves from column 6
  // to 8.
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Typ", "Komu", "Odkud", "Délka", "UID", "Příkaz", "Adresa", "Počet", "CRC"}));
  EXPECT_EQ(Row(1)[5], "ReadEE");
  // Cancel changes nothing.
  QTimer::singleShot(0, [] {
    if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
  });
  form->VstupSGClick(1, 5);
  EXPECT_EQ(Row(1)[5], "ReadEE");

  // The words before the bytes do not spoil the check. The length byte 08 matches the eight bytes
  // given.
  form->PoslanoComboBox->setEditText("Uloženo: 03 0A FF 08 00 07 09 1E");
  EXPECT_TRUE(Good());
  form->CopyBackBtn->click();
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Typ", "Komu", "Odkud", "Délka", "UID", "Kód", "Data", "CRC"}));
  EXPECT_EQ(Row(1)[0], "Byte");
  // Each column holds one byte of this frame, so column 5 shows the sixth byte, 07, and column 7
  // the eighth, 1E.
  EXPECT_EQ(Row(1)[5], "07");
  EXPECT_EQ(Row(1)[7], "1E");
}

}  // namespace
}  // namespace vemo
