// A new user's walk through the access list editor; with VEMO_SCREENSHOT_DIR
// set it leaves its pictures, the saved list and the printed PDF there, for
// looking at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/SimFixture.h"
#include "devices/access/PristupRDUnit.h"

namespace vemo {
namespace {

// Adds nothing to the base fixture; the tour builds its form itself, as it needs one form for the
// whole walk.
class PristupRDTour : public testing::SimFixture {};

TEST_F(PristupRDTour, TwentyRowsSearchSortCardSaveReopenPrint) {
  const testing::ScreenshotFolder shots;
  const std::string dir = shots.Dir();
  // Lets pending events run first so that the picture shows the latest state, then checks that it
  // is not blank and that the saved file can be read back.
  auto shot = [&](QWidget& w, const char* name) {
    QApplication::processEvents();
    const QImage img = w.grab().toImage();
    EXPECT_TRUE(testing::ShowsSomething(img)) << name;
    EXPECT_TRUE(testing::SavedAndReadBack(img, shots.Path(name))) << name;
  };
  sim::SimDevice& panel = bus.AddGeneric(51, 18);
  // The leading zero bytes are kept in the code, 00000A1B2C.
  panel.presentedCard = {0x00, 0x00, 0x0A, 0x1B, 0x2C};

  TPristupRDForm form;
  form.MaxPocet = 1024;
  form.IDBrany = 51;
  form.IDZarizeni = 51;
  form.ShowAccessList();
  form.show();
  ui.promptAnswers = {{true, "20"}};
  form.HeslaBtn->click();
  ASSERT_EQ(form.Model->rowCount(), 20);
  form.NajitBtn->click();
  form.SearchEdit->setText("07");
  shot(form, "1-twenty-rows-search.png");

  form.SortClick(acKod);
  form.PrilozBtn->click();
  ASSERT_EQ(form.Model->rowCount(), 21);
  form.ZobrazitItems[1]->trigger();
  // Info allows 0 to 255, so the picture gets a faulty cell. Saving and opening still carry the
  // 300 through unchanged and without a message.
  form.Model->setData(form.Model->index(3, acInfo), "300", Qt::EditRole);
  shot(form, "2-sorted-card-two-numbers.png");

  const std::string csv = dir + "/kody.csv";
  // One answer for the save and one for the open.
  ui.fileAnswers = {{true, csv}, {true, csv}};
  form.SaveBtn->click();
  const auto saved = form.Grid().rows;
  form.VymazatClick();
  form.OpenBtn->click();
  EXPECT_EQ(form.Grid().rows, saved);
  shot(form, "3-reopened.png");

  {
    // The block ends the writer, so the PDF is complete when its size is checked.
    QPdfWriter pdf(QString::fromStdString(dir + "/kody.pdf"));
    form.PrintList(pdf);
  }
  QImage page(827, 1169, QImage::Format_RGB32);  // A4 at 100 dpi
  // 100 dots per inch is 100 / 0.0254, or 3937 dots per metre.
  page.setDotsPerMeterX(3937);
  page.setDotsPerMeterY(3937);
  page.fill(Qt::white);
  {
    // The list is painted on an image as well, so the page can be looked at as a PNG. The painter
    // ends with the block, before the image is saved.
    QPainter p(&page);
    form.PaintPages(p, page, page.width(), page.height(), [] {});
  }
  EXPECT_TRUE(page.save(QString::fromStdString(dir + "/4-print-page1.png")));
  EXPECT_TRUE(std::filesystem::file_size(dir + "/kody.pdf") > 0);
  EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
}

}  // namespace
}  // namespace vemo
