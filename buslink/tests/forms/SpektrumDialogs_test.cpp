/*
 * Checks the spectrum inversion dialog and the expression dialog: layout, closing, validation,
 * help and placement. The fixture replaces the UI ports with fakes and the system viewer with a
 * recorder, so message boxes and opened pages end up in lists the tests can read. Actions run
 * inside RunModal while a dialog is open, and the tests then compare its result with those lists.
 * Ports, expression state, URL opener, placement routine and current directory are shared by the
 * whole process, so each test starts from a known state and TearDown puts back what could leak
 * into the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "buslink/HelpUnit.h"
#include "buslink/InvertovatSpektrumUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/QtPlacement.h"
#include "buslink/Vyraz.h"
#include "buslink/ZadatVyrazSpektrumUnit.h"
#include "buslink/tests/forms/FormInput.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TestPaths.h"

namespace vemo {
namespace {

using testing::KeyClick;
using testing::KeyClicks;
using testing::kStillOpen;
using testing::MouseClick;
using testing::RunModal;

// Surroundings for both dialogs. The fakes are members, so they live as long as the ports point at
// them; the message list and the opened list start empty for each test because gtest builds a new
// fixture every time.
class SpektrumDialogsTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  Ports saved_;
  std::vector<std::string> opened;  // what the system viewer was given
  // Taken when the fixture is built, before a test body can change the directory.
  QString oldCwd = QDir::currentPath();

  void SetUp() override {
    // The current ports must be saved before they are replaced, or TearDown would put the fakes
    // back after they are gone.
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
    ResetExpressionState();
    // The lambda holds this fixture's address, so TearDown has to unset it before the fixture is
    // destroyed.
    SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  // Runs also after a failed ASSERT has left the test body early, so restoring here and not at the
  // end of a test keeps one failure from spreading to others.
  void TearDown() override {
    QDir::setCurrent(oldCwd);
    SetUrlOpener({});
    SetPlacementRoutine({});
    SetPorts(saved_);
  }
};

TEST_F(SpektrumDialogsTest, InversionDialogDesign) {
  TInvertovatSpektrumForm form;
  EXPECT_EQ(form.windowTitle(), "Invertovat spektrum");
  EXPECT_EQ(form.Label1->text(), "Hodnota, pod kterou bude spektrum bráno jako maximální");
  EXPECT_EQ(form.MaxEdit->text(), "0");
  EXPECT_EQ(form.Label2->text(), "Vynásobení hodnot (po posunu)");
  EXPECT_EQ(form.NasobeniEdit->text(), "1.0");
  EXPECT_EQ(form.BitBtn1->text(), "OK");
  EXPECT_TRUE(form.BitBtn1->isDefault());
  EXPECT_EQ(form.BitBtn2->text(), "Zrušit");
  form.show();
  // Sized to its contents with an 8-pixel border; the panel spaces the buttons.
  EXPECT_EQ(form.Label1->x(), 8);
  EXPECT_EQ(form.Label1->y(), 8);
  // The first label sets the form's width, with 8 pixels on each side.
  EXPECT_EQ(form.width(), form.Label1->width() + 16);
  // QRect::bottom() and right() give the last pixel inside the rectangle, hence the + 1 before the
  // 8-pixel border is added.
  EXPECT_EQ(form.height(), form.BitBtn1->geometry().bottom() + 1 + 8);
  EXPECT_LT(form.BitBtn1->x(), form.Panel1->x());
  EXPECT_LT(form.Panel1->x(), form.BitBtn2->x());
  EXPECT_EQ(form.BitBtn2->geometry().right() + 1 + 8, form.width());
  form.hide();
}

// The dialog does not check its edits: "abc" comes back unchanged with mrOk and no message box, so
// a caller must expect text that is not a number.
TEST_F(SpektrumDialogsTest, InversionDialogClosesWithOkWhateverItsTexts) {
  TInvertovatSpektrumForm form;
  EXPECT_EQ(RunModal(form,
                     [&] {
                       form.MaxEdit->setText("abc");
                       form.NasobeniEdit->setText("");
                       MouseClick(form.BitBtn1);
                     }),
            mrOk);
  EXPECT_EQ(form.MaxEdit->text(), "abc");
  EXPECT_EQ(RunModal(form, [&] { KeyClick(form.NasobeniEdit, Qt::Key_Return); }), mrOk);
  EXPECT_EQ(RunModal(form, [&] { MouseClick(form.BitBtn2); }), mrCancel);
  EXPECT_EQ(RunModal(form, [&] { KeyClick(form.MaxEdit, Qt::Key_Escape); }), mrCancel);
  EXPECT_EQ(RunModal(form, [&] { form.close(); }), mrCancel);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SpektrumDialogsTest, ExpressionDialogDesign) {
  TZadatVyrazSpektrumForm form;
  EXPECT_EQ(form.windowTitle(), "ZadatVyrazSpektrumForm");
  EXPECT_EQ(form.Label1->text(), "Zadejte matematický výraz");
  EXPECT_EQ(form.VyrazEdit->text(), "");
  EXPECT_EQ(form.OKBtn->text(), "OK");
  EXPECT_TRUE(form.OKBtn->isDefault());
  EXPECT_EQ(form.HelpBtn->text(), "Nápověda");
  EXPECT_EQ(form.BitBtn3->text(), "Zrušit");
  form.show();
  EXPECT_EQ(form.Label1->pos(), QPoint(8, 8));
  // Here the edit, not the label, sets the form's width.
  EXPECT_EQ(form.width(), form.VyrazEdit->width() + 16);
  EXPECT_EQ(form.height(), form.OKBtn->geometry().bottom() + 1 + 8);
  form.hide();
}

// OK and Return both parse the text first. An error raises a message box and keeps the dialog
// open, which RunModal reports as kStillOpen; only a text that parses closes it with mrOk.
TEST_F(SpektrumDialogsTest, ExpressionDialogAcceptsOnlyAValidExpression) {
  TZadatVyrazSpektrumForm form;
  // Empty: the error box, and the dialog stays open.
  EXPECT_EQ(RunModal(form, [&] { MouseClick(form.OKBtn); }), kStillOpen);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].text, ":Prázdný operand");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));

  bool stayedOpen = false;
  // Both attempts are made in one modal run, as a user would correct a typo. Visibility is read
  // between them, since the final mrOk alone would not show that the first attempt was refused.
  EXPECT_EQ(RunModal(form,
                     [&] {
                       KeyClicks(form.VyrazEdit, "(Y+1");
                       KeyClick(form.VyrazEdit, Qt::Key_Return);
                       stayedOpen = form.isVisible();
                       form.VyrazEdit->clear();
                       KeyClicks(form.VyrazEdit, "PI");
                       MouseClick(form.OKBtn);
                     }),
            mrOk);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(ui.messages.size(), 2u);
  // The message is the typed text, a colon and the parser's error: "(Y+1" lacks its closing
  // bracket, so the box reads "(Y+1:Chybí závorka )".
  EXPECT_EQ(ui.messages[1].text, "(Y+1:Chybí závorka )");
  // The caller finds the text in the edit and parses it again.
  EXPECT_EQ(form.VyrazEdit->text(), "PI");
  // The parser state is shared, and the good parse of "PI" has cleared the error that "(Y+1" left.
  EXPECT_EQ(Expression().ExprError, "");

  // "PI" is still in the edit from the run before, so Return accepts it without new typing.
  EXPECT_EQ(RunModal(form, [&] { KeyClick(form.VyrazEdit, Qt::Key_Return); }), mrOk);
  EXPECT_EQ(RunModal(form, [&] { MouseClick(form.BitBtn3); }), mrCancel);
  EXPECT_EQ(RunModal(form, [&] { KeyClick(form.VyrazEdit, Qt::Key_Escape); }), mrCancel);
  EXPECT_EQ(ui.messages.size(), 2u);
}

// The page is looked up relative to the current directory. From an empty folder the button reports
// the missing file and opens nothing; from data/ it passes the page to the opener and adds no
// message.
TEST_F(SpektrumDialogsTest, HelpOpensTheShippedPage) {
  TZadatVyrazSpektrumForm form;
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  QDir::setCurrent(empty.path());
  MouseClick(form.HelpBtn);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(ui.Texts(),
            std::vector<std::string>{"Není soubor s nápovědou:GensaLorvinKX/VyrazSpektra.html"});

  // The program runs in data/, where the page ships.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(testing::SourceDir() + "/data")));
  MouseClick(form.HelpBtn);
  ASSERT_EQ(opened.size(), 1u);
  // Only the end of the address is compared, because its beginning depends on where the sources
  // lie.
  EXPECT_TRUE(QString::fromStdString(opened[0]).endsWith("/data/GensaLorvinKX/VyrazSpektra.html"))
      << opened[0];
  EXPECT_EQ(ui.messages.size(), 1u);
}

// Ties the help page to the parser's tables: an operator, function or variable added to a table
// fails here until the page lists it in a code element.
TEST_F(SpektrumDialogsTest, TheHelpPageNamesTheOperatorsFunctionsAndNames) {
  QFile page(
      QString::fromStdString(testing::SourceDir() + "/data/GensaLorvinKX/VyrazSpektra.html"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const std::string html = page.readAll().toStdString();
  // Writes a table text the way HTML source spells it, so an operator containing < is searched for
  // as &lt;. Each character is replaced on its own, so the & of an inserted entity is not escaped
  // again.
  auto escaped = [](std::string s) {
    std::string out;
    for (char c : s)
      out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
  };
  for (const TOperator& op : kOperators)
    EXPECT_NE(html.find("<code>" + escaped(op.Text) + "</code>"), std::string::npos) << op.Text;
  for (const TFunkce& f : kFunctions) {
    std::string name = f.Name;
    // The last character of the table's name is dropped, and the search below leaves out the
    // closing tag, so the page may continue after the name inside the same element. The names must
    // not be empty, as pop_back() needs a character to remove.
    name.pop_back();
    EXPECT_NE(html.find("<code>" + name), std::string::npos) << f.Name;
  }
  for (const TVariable& v : kVariables)
    EXPECT_NE(html.find(std::string("<code>") + v.Name + "</code>"), std::string::npos) << v.Name;
}

TEST_F(SpektrumDialogsTest, BothDialogsAreShownAtTheBoundPlacement) {
  // The routine receives a form's designed left edge and returns the one to use. Both forms end at
  // 120, that is 0 + 120.
  SetPlacementRoutine([](int designedLeft) { return designedLeft + 120; });
  TInvertovatSpektrumForm inversion;
  TZadatVyrazSpektrumForm expression;
  // -1 is no position the routine yields here, so it would show that an action never ran.
  int inversionLeft = -1, expressionLeft = -1;
  RunModal(inversion, [&] {
    // The position is read while the dialog is open, as placement takes effect when it is shown;
    // done() then ends the modal run.
    inversionLeft = inversion.x();
    inversion.done(mrCancel);
  });
  RunModal(expression, [&] {
    expressionLeft = expression.x();
    expression.done(mrCancel);
  });
  EXPECT_EQ(inversionLeft, 120);
  EXPECT_EQ(expressionLeft, 120);
}

// Pictures of both dialogs (kept in VEMO_SCREENSHOT_DIR when it is set).
TEST_F(SpektrumDialogsTest, Screenshot) {
  // Has to outlive both saves: when the variable is not set, it owns a temporary folder that is
  // removed with it.
  const testing::ScreenshotFolder shots;
  TInvertovatSpektrumForm inversion;
  inversion.show();
  QApplication::processEvents();
  const QImage first = inversion.grab().toImage();
  EXPECT_TRUE(testing::ShowsSomething(first));
  EXPECT_TRUE(testing::SavedAndReadBack(first, shots.Path("invertovat_spektrum.png")));
  TZadatVyrazSpektrumForm expression;
  // Set directly and never confirmed with OK, so the expression is only drawn, not parsed.
  expression.VyrazEdit->setText("(Y-MinData)/(MaxData-MinData)*100");
  expression.show();
  QApplication::processEvents();
  const QImage second = expression.grab().toImage();
  EXPECT_TRUE(testing::ShowsSomething(second));
  // Two different dialogs must give different pictures; equal ones would mean that the grab does
  // not show the form it was taken from.
  EXPECT_NE(second, first);
  EXPECT_TRUE(testing::SavedAndReadBack(second, shots.Path("zadat_vyraz_spektrum.png")));
}

}  // namespace
}  // namespace vemo
