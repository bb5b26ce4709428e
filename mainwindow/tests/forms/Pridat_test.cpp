/*
 * Checks the dialog that adds a device to the list by hand: the types it offers, the ID it accepts
 * and the entry it stores. The dialog is reached through the global PridatForm, while the main
 * form, the device list and the recorded messages come from the base fixture. Most tests show the
 * dialog without a modal loop and click its buttons directly; only the proposed ID is read through
 * the main window's own button.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "buslink/ModalResult.h"
#include "mainwindow/PridatUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"

namespace vemo {
namespace {

class PridatTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TPridatForm> dialog;

  void SetUp() override {
    DeviceListFixture::SetUp();
    // Deliberately out of order, with a first entry that must not be offered and one name that
    // itself contains a colon.
    Hw().DevTypes = {{0, "Neznámé", "?"},
                     {31, "Zdroj", "Zdr"},
                     {9, "Telefon", "Tel"},
                     {70, "Bastra: Bix+", "BB+"},
                     {8, "GSM", "GSM"}};
    // Only now, since the dialog fills its list from the types when it is built.
    MakeDialog();
  }
  void TearDown() override {
    // The global is cleared before the dialog dies, so that it never points at a destroyed window.
    PridatForm = nullptr;
    dialog.reset();
    DeviceListFixture::TearDown();
  }

  void MakeDialog() {
    PridatForm = nullptr;
    dialog = std::make_unique<TPridatForm>();
    PridatForm = dialog.get();
  }

  std::vector<std::string> Items() const {
    std::vector<std::string> v;
    for (int i = 0; i < dialog->ListBox1->count(); ++i)
      v.push_back(dialog->ListBox1->item(i)->text().toStdString());
    return v;
  }

  void Choose(const std::string& text) {
    const auto found = dialog->ListBox1->findItems(QString::fromStdString(text), Qt::MatchExactly);
    // A wrong text ends only this helper, leaving the earlier selection; the test is marked as
    // failed.
    ASSERT_EQ(found.size(), 1);
    dialog->ListBox1->setCurrentItem(found[0]);
  }

  // Runs "Přidat" with the dialog open; true when it closed.
  bool Add(const std::string& idText) {
    dialog->show();
    // Wipes the result of an earlier run. As show() is not modal, the click returns at once and
    // visibility tells whether the dialog closed.
    dialog->setResult(mrNone);
    dialog->Edit1->setText(QString::fromStdString(idText));
    dialog->BitBtn1->click();
    return !dialog->isVisible();
  }

  // The ID "Přidat" proposes: read while the modal dialog is open.
  std::string Proposed() {
    std::string text;
    // The click below blocks until the dialog closes, so the text is read from a timer that fires
    // in the modal loop. Rejecting ends that loop and adds nothing.
    QTimer::singleShot(0, dialog.get(), [&] {
      text = dialog->Edit1->text().toStdString();
      dialog->reject();
    });
    form->PridatButton->click();
    return text;
  }
};

TEST_F(PridatTest, ListsTheTypesAfterTheFirstSortedByText) {
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Přidat");
  EXPECT_EQ(dialog->BitBtn1->text().toStdString(), "Přidat");
  EXPECT_EQ(dialog->BitBtn2->text().toStdString(), "Storno");
  // Sorted by the text and not by the code, which would put GSM:8 first.
  EXPECT_EQ(Items(),
            (std::vector<std::string>{"Bastra: Bix+:70", "GSM:8", "Telefon:9", "Zdroj:31"}));
}

TEST_F(PridatTest, AddsTheChosenTypeInIdOrderAndCloses) {
  form->AddDevice(10, 9);
  form->AddDevice(20, 9);
  // The code is the item's, also when the name holds ":".
  Choose("Bastra: Bix+:70");
  EXPECT_TRUE(Add("12"));
  EXPECT_EQ(dialog->result(), mrOk);
  ASSERT_EQ(Devices().size(), 3u);
  // ID 12 belongs between 10 and 20, hence index 1.
  EXPECT_EQ(Devices()[1].ID, 12);
  EXPECT_EQ(Devices()[1].Typ, 70);
  EXPECT_EQ(Devices()[1].Zmena, 1);
  EXPECT_EQ(form->VypisModel->rowCount(), 3);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PridatTest, ABadIdKeepsTheDialogOpen) {
  Choose("Zdroj:31");
  // The nearest values outside 1 to 254, a negative one, letters and an empty field.
  for (const char* text : {"0", "255", "-3", "abc", ""}) {
    SCOPED_TRACE(text);
    ui.messages.clear();
    EXPECT_FALSE(Add(text));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbRetry));
    EXPECT_EQ(ui.messages[0].text, "Špatně zadané číslo ID (1-254)");
  }
  EXPECT_TRUE(Devices().empty());
  // The upper limit itself is valid, and the dialog still works after five refusals.
  EXPECT_TRUE(Add("254"));
}

TEST_F(PridatTest, AConflictAddsNothing) {
  form->AddDevice(7, 9);
  Choose("Zdroj:31");
  // The ID alone decides: 7 is taken by type 9, and choosing type 31 does not help.
  EXPECT_FALSE(Add("7"));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Zařízení s tímto číslem již existuje"}));
  EXPECT_EQ(Devices().size(), 1u);
}

TEST_F(PridatTest, WithoutAChosenTypeNothingHappens) {
  // The ID 5 would be valid, so only the missing selection holds it back, without a message and
  // with the dialog left open.
  EXPECT_FALSE(Add("5"));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(Devices().empty());

  // A table with one entry offers nothing.
  Hw().DevTypes = {{0, "Neznámé", "?"}};
  MakeDialog();
  EXPECT_EQ(dialog->ListBox1->count(), 0);
  EXPECT_FALSE(Add("5"));
  EXPECT_TRUE(Devices().empty());
}

TEST_F(PridatTest, ADoubleClickActsAsPridat) {
  Choose("GSM:8");
  dialog->show();
  dialog->Edit1->setText("3");
  emit dialog->ListBox1->itemDoubleClicked(dialog->ListBox1->currentItem());
  ASSERT_EQ(Devices().size(), 1u);
  EXPECT_EQ(Devices()[0].Typ, 8);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PridatTest, PridatProposesTheLowestFreeId) {
  EXPECT_EQ(Proposed(), "1");
  for (int id : {1, 2, 4}) form->AddDevice(id, 9);
  // The first gap in 1, 2, 4 is 3, not the number after the highest.
  EXPECT_EQ(Proposed(), "3");

  form->ClearDevices();
  for (int id = 1; id <= 254; ++id) form->AddDevice(id, 9);
  // With no ID free the proposal stays at the upper limit, although it is taken.
  EXPECT_EQ(Proposed(), "254");
  // All are used: Přidat reports the conflict.
  Choose("Zdroj:31");
  EXPECT_FALSE(Add("254"));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Zařízení s tímto číslem již existuje"}));
}

}  // namespace
}  // namespace vemo
