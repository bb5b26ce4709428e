// Windows whose pages scroll: they open at what they ask for within the
// screen, not at Qt's default of two thirds of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "controls/QtScrollBody.h"

namespace vemo {
namespace {

// A window of pages asking for `pages` beside a button column.
struct PagedWindow {
  explicit PagedWindow(QSize pages) {
    auto* content = new QWidget(&window);
    content->setObjectName("Pages");
    auto* inner = new QVBoxLayout(content);
    inner->addItem(new QSpacerItem(pages.width(), pages.height(), QSizePolicy::Fixed,
                                   QSizePolicy::Fixed));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(new QPushButton("Zavřít", &window));
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(Scrolling(content), 1);
    layout->addLayout(buttons);
  }
  QWidget window;
};

TEST(ScrollBodyTest, AWindowOpensAtWhatItsPagesAskForWithinTheScreen) {
  const QSize room = ScreenRoom(nullptr);
  // Larger than two thirds of the screen, smaller than the screen.
  PagedWindow fits(room * 0.75 - QSize(200, 0));
  const QSize asked = fits.window.sizeHint();
  ASSERT_GT(asked.width(), room.width() * 2 / 3);
  ASSERT_GT(asked.height(), room.height() * 2 / 3);
  fits.window.show();
  QApplication::processEvents();
  EXPECT_EQ(fits.window.size(), asked);

  // Pages wider and taller than the screen: the window takes the screen, the
  // pages scroll, and the button column stays in view.
  PagedWindow large(room * 2);
  large.window.show();
  QApplication::processEvents();
  EXPECT_LE(large.window.width(), room.width());
  EXPECT_LE(large.window.height(), room.height());
  EXPECT_GT(large.window.width(), room.width() * 2 / 3);

  // A size the form gives itself stays.
  PagedWindow sized(room * 0.75);
  sized.window.resize(300, 200);
  sized.window.show();
  QApplication::processEvents();
  EXPECT_EQ(sized.window.size(), QSize(300, 200));
}

}  // namespace
}  // namespace vemo
