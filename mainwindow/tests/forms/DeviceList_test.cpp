/*
 * Drives the main window's device list through its buttons, menu items and mouse clicks, and
 * checks the lines shown, the entries behind them and the device form that opens. The entries live
 * in the shared list returned by Devices(), and the view's model follows it when the window adds,
 * removes or refreshes. Device forms are plain widgets registered as families; their titles tell
 * which entry filled them. A click first hides the open forms and then shows the one for the
 * selected entry's type. Messages gather in `ui` over a test, and answers have to be queued before
 * the click that asks.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/QtDeviceList.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"

namespace vemo {
namespace {

// Carries the type code it was created for, so a form's title also proves that the record belongs
// to the clicked entry.
struct Record {
  std::string name;
};

// Device forms that show which entry they were filled from.
class DeviceListTest : public testing::DeviceListFixture {
 protected:
  // Owns the widgets. The registered families hold raw pointers to them, which stay valid because
  // the registry is reset in TearDown, before this map is destroyed.
  std::map<std::string, std::unique_ptr<QWidget>> forms;

  // Creates the widget on first use and returns the same one afterwards, even when the map grows,
  // since the map holds pointers.
  QWidget* Form(const std::string& name) {
    auto& w = forms[name];
    if (!w) w = std::make_unique<QWidget>();
    return w.get();
  }

  // Here `form` is the widget's name and hides the fixture's main window of the same name.
  DeviceFamily Family(const std::string& form, std::vector<int32_t> codes) {
    DeviceFamily f;
    f.name = form;
    f.typeCodes = std::move(codes);
    f.newRecord = [](int32_t typ) { return MakeRecord(Record{"typ " + std::to_string(typ)}); };
    f.form = form;
    QWidget* w = Form(form);
    // Entry 5 of type 31 at index 0 gives the title "5 typ 31 @0".
    f.showForm = [w](TZarizeni& e, int32_t index) {
      w->setWindowTitle(QString::fromStdString(
          std::to_string(e.ID) + " " + e.Record<Record>()->name + " @" + std::to_string(index)));
      w->show();
    };
    f.hideForm = [w] { w->hide(); };
    return f;
  }

  void RegisterFamilies() {
    RegisterDeviceFamily(Family("TZdrojForm", {31}));
    RegisterDeviceFamily(Family("TTelefonBixForm23", {70, 71}));
    // Without type codes this family serves the types that no other family claims, such as 100.
    RegisterGenericFamily(Family("TAnyDeviceForm", {}));
  }

  // Lists the shown forms in name order. Comparing the whole list proves both that the right form
  // is open and that the others are hidden.
  std::vector<std::string> Visible() {
    std::vector<std::string> v;
    for (auto& [name, w] : forms)
      if (w->isVisible()) v.push_back(name + ": " + w->windowTitle().toStdString());
    return v;
  }

  std::string Line(int row) {
    return form->VypisModel->data(form->VypisModel->index(row)).toString().toStdString();
  }

  // The colour at the centre of the change mark of `row`.
  QColor MarkColour(int row) {
    // The window must be shown and its events processed first, or the row has no settled place.
    // QRect's bottom is the last row of pixels, so rows 0 to 19 give (0 + 19 + 1) / 2 = 10.
    const QRect r = form->Vypis->visualRect(form->VypisModel->index(row));
    const QImage img = form->Vypis->viewport()->grab().toImage();
    return img.pixelColor(r.left() + 27, (r.top() + r.bottom() + 1) / 2);
  }
};

TEST_F(DeviceListTest, TheListCommandsAreEnabled) {
  for (QPushButton* b :
       {form->PridatButton, form->OdebratButton, form->SmazatButton, form->BitBtn2})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(DeviceListTest, LinesFollowTheListAndTheViewChoice) {
  form->AddDevice(26, 31);
  form->AddDevice(3, 100);
  ASSERT_EQ(form->VypisModel->rowCount(), 2);
  // Device 3 was added second but stands first, as the list is ordered by ID. Type 100 has no name
  // in the table and appears as four hex digits, 0064.
  EXPECT_EQ(Line(0), "3 0064");
  EXPECT_EQ(Line(1), "26 Zdroj");

  QSignalSpy changed(form->VypisModel, &QAbstractItemModel::dataChanged);
  form->HexadecimalniMI->trigger();
  // One signal covers both rows; switching the view changes the texts but not the rows.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(Line(1), "0x1A Zdroj");
  EXPECT_EQ(Line(0), "0x03 0064");
  form->DekadickeMI->trigger();
  EXPECT_EQ(Line(1), "26 Zdroj");
}

TEST_F(DeviceListTest, AddingOneByOneInsertsRowsWithoutRebuilding) {
  QSignalSpy resets(form->VypisModel, &QAbstractItemModel::modelReset);
  QSignalSpy inserts(form->VypisModel, &QAbstractItemModel::rowsInserted);
  // The IDs run 40, 37 and so on down to 1, which makes 14, each going in at the top. The refresh
  // after each one must find the model already up to date.
  for (int id = 40; id >= 1; id -= 3) {
    form->AddDevice(id, 31);
    form->RefreshDeviceList();
  }
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(inserts.count(), 14);
  EXPECT_EQ(form->VypisModel->Rebuilds(), 0);
  EXPECT_EQ(form->VypisModel->rowCount(), 14);
  EXPECT_EQ(Line(0), "1 Zdroj");

  // A list replaced behind the view's back is rebuilt once.
  Devices().emplace_back();
  form->RefreshDeviceList();
  // The entry was added straight to the list, so the model had no insert to follow and can only
  // catch up by a rebuild.
  EXPECT_EQ(form->VypisModel->Rebuilds(), 1);
  EXPECT_EQ(form->VypisModel->rowCount(), 15);
}

TEST_F(DeviceListTest, TheMarkIsRedUntilTheDeviceIsWritten) {
  // The colours are read from painted pixels, so the window has to be visible.
  form->show();
  form->AddDevice(1, 31);
  form->AddDevice(2, 31);
  // A new entry starts out marked changed; clearing the mark on the second gives one row of each
  // colour.
  Devices()[1].Zmena = 0;
  form->RefreshDeviceList();
  QApplication::processEvents();
  EXPECT_EQ(MarkColour(0), QColor(255, 0, 0));
  EXPECT_EQ(MarkColour(1), QColor(0, 255, 0));
}

TEST_F(DeviceListTest, ADescriptionKeepsSixtyPixelsAfterTheText) {
  // The description ends 8 pixels before the right edge: 400 - 50 - 8 = 342, well clear of the
  // text, which ends at 100.
  EXPECT_EQ(DescriptionLeft(0, 400, 100, 50), 400 - 50 - 8);
  // Right alignment would give 200 - 150 - 8 = 42, inside the text, so the position becomes 100 +
  // 60 = 160. A left edge of 10 moves that to 170.
  EXPECT_EQ(DescriptionLeft(0, 200, 100, 150), 160);  // narrow list: after the text
  EXPECT_EQ(DescriptionLeft(10, 200, 100, 150), 170);
}

TEST_F(DeviceListTest, AClickOpensTheFormOfTheTypeAfterHidingTheOthers) {
  RegisterFamilies();
  form->AddDevice(5, 31);
  form->AddDevice(6, 70);
  form->AddDevice(7, 71);
  form->AddDevice(8, 100);

  form->SetVypisItemIndex(0);
  form->VypisClick();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"TZdrojForm: 5 typ 31 @0"}));

  // 70 and 71 share one form, filled from the entry clicked last.
  form->SetVypisItemIndex(1);
  form->VypisClick();
  form->SetVypisItemIndex(2);
  form->VypisClick();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"TTelefonBixForm23: 7 typ 71 @2"}));

  // A type without a form of its own takes the generic path.
  form->SetVypisItemIndex(3);
  form->VypisClick();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"TAnyDeviceForm: 8 typ 100 @3"}));

  // With no selection the click just hides the open form.
  form->SetVypisItemIndex(-1);
  form->VypisClick();
  EXPECT_TRUE(Visible().empty());
}

// The first click opens a form, so the empty result at the end shows that clicking an entry
// without a record still hides it.
TEST_F(DeviceListTest, AnEntryWithoutARecordShowsNothing) {
  RegisterDeviceFamily(Family("TZdrojForm", {31}));
  form->AddDevice(5, 31);
  form->AddDevice(8, 36);  // no generic family yet: no record
  form->SetVypisItemIndex(0);
  form->VypisClick();
  form->SetVypisItemIndex(1);
  form->VypisClick();
  EXPECT_TRUE(Visible().empty());
}

TEST_F(DeviceListTest, MouseClicksDispatchAndTheEmptyPartHidesAll) {
  RegisterFamilies();
  form->AddDevice(5, 31);
  form->show();
  QApplication::processEvents();
  QWidget* vp = form->Vypis->viewport();
  const QRect first = form->Vypis->visualRect(form->VypisModel->index(0));
  QTest::mouseClick(vp, Qt::LeftButton, {}, first.center());
  EXPECT_EQ(form->VypisItemIndex(), 0);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"TZdrojForm: 5 typ 31 @0"}));

  // The point lies 40 pixels below the only row, in the empty part of the list, which clears the
  // selection as well.
  QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(first.center().x(), first.bottom() + 40));
  EXPECT_EQ(form->VypisItemIndex(), -1);
  EXPECT_TRUE(Visible().empty());
}

TEST_F(DeviceListTest, OdebratAsksThenRemovesTheSelectedEntry) {
  RegisterFamilies();
  form->AddDevice(5, 31);
  form->AddDevice(9, 70);
  // With nothing selected the button must return before asking.
  form->OdebratButton->click();  // nothing selected
  EXPECT_TRUE(ui.messages.empty());

  form->SetVypisItemIndex(1);
  form->VypisClick();
  ui.answers = {mbNo};
  form->OdebratButton->click();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(ui.messages[0].text, "Opravdu chcete odebrat zařízení 9 ?");
  EXPECT_EQ(Devices().size(), 2u);
  // Answering No leaves both the entry and its open form alone.
  EXPECT_EQ(Visible().size(), 1u);

  ui.answers = {mbYes};
  form->OdebratButton->click();
  ASSERT_EQ(Devices().size(), 1u);
  EXPECT_EQ(Devices()[0].ID, 5);
  EXPECT_EQ(form->VypisModel->rowCount(), 1);
  EXPECT_EQ(Line(0), "5 Zdroj");
  EXPECT_TRUE(Visible().empty());

  // Removing the last remaining entry must work too; it is selected anew before the click.
  form->SetVypisItemIndex(0);
  ui.answers = {mbYes};
  form->OdebratButton->click();
  EXPECT_TRUE(Devices().empty());
  EXPECT_EQ(form->VypisModel->rowCount(), 0);
}

TEST_F(DeviceListTest, SmazatAsksThenClearsEverything) {
  RegisterFamilies();
  form->AddDevice(5, 31);
  form->AddDevice(9, 70);
  form->SetVypisItemIndex(0);
  form->VypisClick();

  ui.answers = {mbNo};
  form->SmazatButton->click();
  EXPECT_EQ(Devices().size(), 2u);
  EXPECT_EQ(Visible().size(), 1u);

  ui.answers = {mbYes};
  form->SmazatButton->click();
  EXPECT_TRUE(Devices().empty());
  EXPECT_EQ(form->VypisModel->rowCount(), 0);
  EXPECT_TRUE(Visible().empty());
  ASSERT_EQ(ui.messages.size(), 2u);
  // The first message is the one answered No; the list is cleared after the second.
  EXPECT_EQ(ui.messages[1].kind, MsgKind::Warning);
  EXPECT_EQ(ui.messages[1].buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(ui.messages[1].text, "Opravdu vymazat celý seznam ?");
}

TEST_F(DeviceListTest, KonfliktyReportsTheFirstConflictOrNone) {
  form->AddDevice(5, 31);
  form->AddDevice(9, 70);
  form->BitBtn2->click();
  // AddDevice accepts an ID already in use; the conflict comes to light when the button is
  // pressed.
  form->AddDevice(9, 31);
  form->BitBtn2->click();
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Konflikty nenalezeny",
                                      "Zařízení 9: Zařízení s tímto číslem již existuje"}));
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
}

TEST_F(DeviceListTest, ClosingTheWindowClearsTheList) {
  form->AddDevice(5, 31);
  // The list is not empty, so closing asks about saving, and the answer is queued beforehand.
  ui.answers = {mbDontSave};  // not kept in a project
  form->close();
  EXPECT_TRUE(Devices().empty());
  EXPECT_EQ(form->VypisModel->rowCount(), 0);
}

}  // namespace
}  // namespace vemo
