/*
 * Exercises the about box and the main window's help commands on real forms, with the outside
 * world replaced. Addresses to open land in a recording vector, and messages go to a fake UI
 * installed through the ports. Main state and the reference date are shared globals, so the base
 * fixture resets them around each test and the forms are built only after the date is set. The
 * help menu fixture builds on it and undoes its own changes before calling the base teardown.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <string>
#include <vector>

#include "buslink/HelpUnit.h"
#include "buslink/tests/forms/FormInput.h"
#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/AboutUnit.h"
#include "buslink/AudioLibrary.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/MainUnit.h"

namespace vemo {
namespace {

class AboutFormTest : public ::testing::Test {
 protected:
  std::vector<std::string> opened;
  void SetUp() override {
    ResetMainState();
    MainState().ReferenceDate = ParseReferenceDate(kBuiltInReferenceDate);
    // The lambda captures this fixture, so TearDown has to replace the opener before the fixture
    // is destroyed.
    SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  void TearDown() override {
    SetUrlOpener({});
    ResetMainState();
  }
};

TEST_F(AboutFormTest, VersionTextCarriesTheReferenceDate) {
  // The date goes in as year, month, day and comes out as day.month.year without leading zeros.
  EXPECT_EQ(AboutVersionText("3.12.10.2", {2024, 7, 16}), "Verze 3.12.10.2, vytvořeno 16.7.2024");
  TAboutForm form;
  EXPECT_EQ(form.VersionText->text().toStdString(),
            "Verze " + ProgramFileVersion() + ", vytvořeno 16.7.2024");
}

TEST_F(AboutFormTest, ALaterDateFromDorevozodivoIsShown) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("Dorevozodivo.ini").toStdString();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is read back.
  std::ofstream(path) << "[Datum]\r\nRok=2025\r\nMesic=2\r\nDen=1\r\n";
  bool varovani = true;
  // Updates the shared date that the form shows, so it has to run before the form is built.
  ReadDorevozodivo(path, MainState().ReferenceDate, varovani);
  TAboutForm form;
  EXPECT_EQ(form.VersionText->text().toStdString(),
            "Verze " + ProgramFileVersion() + ", vytvořeno 1.2.2025");
}

TEST_F(AboutFormTest, Design) {
  TAboutForm form;
  EXPECT_EQ(form.windowTitle(), "O programu");
  EXPECT_EQ(form.size(), QSize(444, 402));
  EXPECT_EQ(form.Label1->text(), "Konfigurátor prvků sběrnice Vemo");
  EXPECT_TRUE(form.Label1->font().bold());
  EXPECT_EQ(form.Label2->text(), "Vemo developers");
  EXPECT_TRUE(form.Label2->font().bold());
  EXPECT_EQ(form.Label3->text(), "Novou verzi můžete stáhnout na");
  EXPECT_EQ(form.Label4->text(), "Informace o chybách a návrzích na zlepšení");
  EXPECT_TRUE(form.MailLabel->text().startsWith("posílejte vývojáři ("));
  EXPECT_FALSE(form.Image1->pixmap().isNull());
  EXPECT_FALSE(form.Image2->pixmap().isNull());
  EXPECT_EQ(form.URLLabel->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(form.MailLabel->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(AboutFormTest, LinksLightUpUnderTheMouse) {
  TAboutForm form;
  // The resting colour is taken before any event and serves as the baseline for both links.
  const QColor normal = form.URLLabel->palette().color(QPalette::WindowText);
  for (QLabel* link : {form.URLLabel, form.MailLabel}) {
    // Events sent straight to the label need neither a visible window nor a real pointer.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->font().underline());
    EXPECT_FALSE(link->font().bold());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), normal);
  }
}

TEST_F(AboutFormTest, LinksOpenTheirAddressesAndNothingWithoutOne) {
  TAboutForm form;
  testing::MouseClick(form.URLLabel);
  testing::MouseClick(form.MailLabel);
  std::vector<std::string> expected;
  // Comparing whole vectors checks the order too, and that an empty address opens nothing.
  if (*kMakerWebAddress) expected.push_back(kMakerWebAddress);
  // The mail link opens the fixed address, not the label's text.
  if (*kDeveloperMailAddress) expected.push_back(std::string("mailto:") + kDeveloperMailAddress);
  EXPECT_EQ(opened, expected);
}

TEST_F(AboutFormTest, CloseButtonEndsTheModalBox) {
  TAboutForm form;
  // ShowModal blocks, so the click is queued first and runs inside its event loop. If the click
  // does not close the box, done(-1) does, which turns a hang into a failed comparison.
  QTimer::singleShot(0, &form, [&] {
    testing::MouseClick(form.BitBtn1);
    if (form.isVisible()) form.done(-1);
  });
  EXPECT_EQ(form.ShowModal(), kAboutCloseResult);
}

// The main window's help menu and button, in an empty working folder.
class MainHelpMenuTest : public AboutFormTest {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  Ports saved_;
  QTemporaryDir dir;
  // Read while the fixture is constructed, before SetUp changes the folder.
  QString oldCwd = QDir::currentPath();

  void SetUp() override {
    AboutFormTest::SetUp();
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
    // The help pages are looked up by relative path, so here they are missing until a test creates
    // them.
    QDir::setCurrent(dir.path());
    // Names that should not exist on the machine, so the result does not depend on an installed
    // audio library.
    AudioSearch() = {"/nonexistent/lib/libportaudio.so.2", "libportaudio-missing.so.2"};
  }
  void TearDown() override {
    AudioSearch() = {};
    // Leaves the temporary folder before the member that removes it is destroyed.
    QDir::setCurrent(oldCwd);
    SetPorts(saved_);
    AboutFormTest::TearDown();
  }
};

TEST_F(MainHelpMenuTest, HelpAndChangesOpenTheirPages) {
  TMainForm form;
  // Drops anything reported while the form was built, so the counts below cover the help commands
  // alone.
  ui.messages.clear();
  ASSERT_TRUE(form.HelpMI->isEnabled());
  ASSERT_TRUE(form.ZmenyMI->isEnabled());
  ASSERT_TRUE(form.HelpButton->isEnabled());
  form.HelpMI->trigger();
  form.ZmenyMI->trigger();
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Není soubor s nápovědou:Help/RedirediZezorirudivi.html",
                                      "Není soubor s nápovědou:Help/Changelog.html"}));

  ASSERT_TRUE(QDir().mkpath("Help"));
  std::ofstream("Help/RedirediZezorirudivi.html") << "<html></html>";
  testing::MouseClick(form.HelpButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(QString::fromStdString(opened[0]).endsWith("/Help/RedirediZezorirudivi.html"));
  // Still the two messages from before: opening an existing page reports nothing.
  EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(MainHelpMenuTest, AboutShowsTheAboutBoxModally) {
  TMainForm form;
  TAboutForm about;
  // The menu command reaches the box through this global, which is set back to null before the
  // local form goes out of scope.
  AboutForm = &about;
  bool shown = false;
  // Visibility and modality have to be sampled inside the modal loop, because the box is closed
  // again by the time trigger() returns.
  QTimer::singleShot(0, &about, [&] {
    shown = about.isVisible() && about.isModal();
    about.done(kAboutCloseResult);
  });
  ASSERT_TRUE(form.AboutMI->isEnabled());
  form.AboutMI->trigger();
  AboutForm = nullptr;
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace vemo
