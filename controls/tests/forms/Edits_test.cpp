/*
 * Checks number edits and their labelled versions as live Qt widgets. Text gets in through
 * simulated key presses or the setters, and the edit then reports its value, whether it is
 * acceptable, and a colour: normal, error for text that is no number, or range for a number
 * outside the limits. The labelled inputs combine a label with such an edit, pass properties on to
 * them and arrange both by label position, spacing and edit width. Qt needs a QApplication to
 * exist before the first widget is made.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <memory>

#include "controls/EditsUnit.h"

namespace vemo {
namespace {

// Reads the palette the widget paints with, so a test can tell a colour that arrived there from
// one that Color() merely reports.
QColor Background(const QLineEdit& edit) {
  return edit.palette().color(QPalette::Base);
}
QColor DefaultBackground() {
  return QApplication::palette().color(QPalette::Base);
}

// Types `text` into an emptied edit, key by key.
void Type(QLineEdit& edit, const QString& text) {
  // Key presses add to the text already there, so it is emptied first. Each key is a change of its
  // own, so the edit also passes through the partial texts.
  edit.clear();
  QTest::keyClicks(&edit, text);
}

TEST(RangeEditTest, ConstructedStateAndNoColouring) {
  TRangeEdit edit;
  // One above the smallest int32. That smallest number therefore parses but lies outside the
  // range, which the table of typed texts makes use of.
  EXPECT_EQ(edit.MinRange(), -2147483647);
  EXPECT_EQ(edit.MaxRange(), 2147483647);
  EXPECT_EQ(edit.NormalColor(), clDefault);
  // The bytes run blue, green, red from the highest down, so 0xB9B9FF is a light red and 0x88FFFF
  // a light yellow.
  EXPECT_EQ(edit.ErrColor(), 0xB9B9FFu);
  EXPECT_EQ(edit.RangeColor(), 0x88FFFFu);
  EXPECT_FALSE(edit.IsHex());
  EXPECT_EQ(edit.HexDigits(), 2);
  // Empty text is not a number, but nothing has recoloured the edit yet.
  EXPECT_FALSE(edit.IsOK());
  EXPECT_EQ(edit.Value(), 0);
  EXPECT_EQ(edit.Color(), clDefault);
  EXPECT_EQ(Background(edit), DefaultBackground());
}

TEST(RangeEditTest, TypedTextsAndColours) {
  // Spaces are dropped, and a $ or 0x prefix makes a decimal edit read hex, while a hex edit
  // refuses both prefixes. 4294967297 is 2^32 + 1 and must fail instead of wrapping to 1. FFFFFFFF
  // in a hex edit is taken as 32 bits, which gives -1.
  struct Case {
    const char* typed;
    bool isHex;
    int32_t value;
    bool ok;
    TColor color;
  } const cases[] = {
      {"1 5", false, 15, true, clDefault},       {" -7 ", false, -7, true, clDefault},
      {"$FF", false, 255, true, clDefault},      {"0x10", false, 16, true, clDefault},
      {"4294967297", false, 0, false, 0xB9B9FF}, {"-2147483648", false, INT32_MIN, false, 0x88FFFF},
      {"abc", false, 0, false, 0xB9B9FF},        {"ff", true, 255, true, clDefault},
      {"$FF", true, 0, false, 0xB9B9FF},         {"0xFF", true, 0, false, 0xB9B9FF},
      {"FFFFFFFF", true, -1, true, clDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TRangeEdit edit;
    edit.SetIsHex(c.isHex);
    Type(edit, c.typed);
    EXPECT_EQ(edit.Value(), c.value);
    EXPECT_EQ(edit.IsOK(), c.ok);
    EXPECT_EQ(edit.Color(), c.color);
    // clDefault stands for the application's own background, so it can't be split into red, green
    // and blue like the others.
    const QColor expected = c.color == clDefault
                                ? DefaultBackground()
                                : QColor(Red(c.color), Green(c.color), Blue(c.color));
    EXPECT_EQ(Background(edit), expected);
  }
}

TEST(RangeEditTest, RangeAndBaseChangesRecolourWithoutRewriting) {
  TRangeEdit edit;
  Type(edit, "FFFFFFFF");
  EXPECT_EQ(edit.Color(), 0xB9B9FFu);
  edit.SetIsHex(true);
  EXPECT_EQ(edit.Text(), "FFFFFFFF");
  EXPECT_EQ(edit.Value(), -1);
  EXPECT_EQ(edit.Color(), clDefault);
  edit.SetMinRange(0);
  edit.SetMaxRange(255);
  // Outside the range: the value is still read, only IsOK says no.
  EXPECT_EQ(edit.Value(), -1);
  EXPECT_FALSE(edit.IsOK());
  EXPECT_EQ(edit.Color(), 0x88FFFFu);
  edit.SetRangeColor(0x010203);
  EXPECT_EQ(edit.Color(), 0x010203u);

  Type(edit, "10");
  // Just the reading of the text changes with the base: 16 as typed in hex, 10 as decimal, then 16
  // again.
  edit.SetIsHex(false);
  EXPECT_EQ(edit.Value(), 10);
  edit.SetIsHex(true);
  EXPECT_EQ(edit.Value(), 16);
  EXPECT_EQ(edit.Text(), "10");
}

TEST(RangeEditTest, WrittenValues) {
  TRangeEdit edit;
  edit.SetIsHex(true);
  // HexDigits is a minimum: with 4 the value 5 is padded to 0005, yet -1 takes all eight digits
  // even when it is 2.
  edit.SetHexDigits(4);
  edit.SetValue(5);
  EXPECT_EQ(edit.Text(), "0005");
  edit.SetHexDigits(2);
  EXPECT_EQ(edit.Text(), "0005");  // stored only
  edit.SetValue(-1);
  EXPECT_EQ(edit.Text(), "FFFFFFFF");
  edit.SetIsHex(false);
  edit.SetValue(-42);
  EXPECT_EQ(edit.Text(), "-42");
  EXPECT_EQ(edit.Color(), clDefault);
}

TEST(RangeEditTest, ColourIsUpdatedBeforeOnChange) {
  TRangeEdit edit;
  std::vector<TColor> seen;
  edit.OnChange = [&] { seen.push_back(edit.Color()); };
  // The handler sees the colour of the text just typed: normal after "1", error after "1x".
  // TFloatRangeEdit has the opposite order, so a handler can't be moved between the two without
  // thought.
  QTest::keyClicks(&edit, "1x");
  EXPECT_EQ(seen, (std::vector<TColor>{clDefault, 0xB9B9FF}));
}

TEST(FloatRangeEditTest, TextsValuesAndDecimals) {
  TFloatRangeEdit edit;
  EXPECT_EQ(edit.Decimals(), 1);
  EXPECT_EQ(edit.MinRange(), -1000.0);
  EXPECT_EQ(edit.MaxRange(), 1000.0);
  EXPECT_EQ(edit.Color(), clDefault);

  // A comma is not taken as the decimal separator; such text counts as no number and reads as 0.
  Type(edit, "25,5");
  EXPECT_FALSE(edit.IsOK());
  EXPECT_EQ(edit.Value(), 0.0);
  EXPECT_EQ(edit.Color(), 0xB9B9FFu);

  Type(edit, "25.5");
  EXPECT_EQ(edit.IntValue(), 255);
  EXPECT_TRUE(edit.IsOK());
  // With one decimal, 2.25 is 22.5 tenths and 2.35 is 23.5. Ties go to the even neighbour, 22 and
  // 24.
  Type(edit, "2.25");
  EXPECT_EQ(edit.IntValue(), 22);
  Type(edit, "2.35");
  EXPECT_EQ(edit.IntValue(), 24);
  Type(edit, "1000.5");
  EXPECT_EQ(edit.Color(), 0x88FFFFu);

  edit.SetIntValue(255);
  EXPECT_EQ(edit.Text(), "25.5");
  edit.SetValue(-3.14159);
  EXPECT_EQ(edit.Text(), "-3.1");

  Type(edit, "3.5");
  // A change of decimals rewrites text that is a number; text that is none, like "abc" at the end,
  // stays as typed.
  edit.SetDecimals(2);
  EXPECT_EQ(edit.Text(), "3.50");
  EXPECT_EQ(edit.IntValue(), 350);
  // Ties of the typed digits, where the nearest doubles lie above or below.
  Type(edit, "0.545");
  // 0.545 is 54.5 hundredths and goes to the even 54; 2.555 is 255.5 and goes to 256.
  EXPECT_EQ(edit.IntValue(), 54);
  Type(edit, "2.555");
  EXPECT_EQ(edit.IntValue(), 256);

  Type(edit, "abc");
  EXPECT_EQ(edit.IntValue(), 0);
  // The text is still no number, so the new error colour shows at once.
  edit.SetErrColor(0x0000FF);
  EXPECT_EQ(edit.Color(), 0x0000FFu);
  edit.SetDecimals(3);
  EXPECT_EQ(edit.Text(), "abc");
  EXPECT_EQ(edit.Color(), 0x0000FFu);
}

TEST(FloatRangeEditTest, OnChangeRunsBeforeTheColourUpdate) {
  TFloatRangeEdit edit;
  std::vector<TColor> seen;
  edit.OnChange = [&] { seen.push_back(edit.Color()); };
  QTest::keyClicks(&edit, "1,");
  // Each handler still sees the colour of the previous text.
  EXPECT_EQ(seen, (std::vector<TColor>{clDefault, clDefault}));
  // Once the key press is done, the colour has caught up with "1,".
  EXPECT_EQ(edit.Color(), 0xB9B9FFu);
}

TEST(RangeInputTest, LabelAboveLayoutAndForwarding) {
  QWidget form;
  form.resize(400, 300);
  // The form, as parent, owns the input and deletes it, so the plain new needs no delete.
  auto* input = new TRangeInput(&form);
  input->setGeometry(10, 10, 200, input->height());
  input->SetCaption("Číslo zařízení");
  input->UpdateLayout();
  QLabel* label = input->EmbeddedLabel();
  TRangeEdit* edit = input->EmbeddedEdit();
  EXPECT_EQ(input->LabelPosition(), lpAbove);
  EXPECT_EQ(input->LabelSpacing(), 2);
  EXPECT_EQ(input->EditWidth(), 100);
  EXPECT_EQ(label->pos(), QPoint(0, 0));
  EXPECT_EQ(edit->geometry(), QRect(0, label->height() + 2, 200, edit->height()));
  // QRect::bottom() is top + height - 1, hence the + 1 to get a height; right() works the same way
  // further down.
  EXPECT_EQ(input->height(), edit->geometry().bottom() + 1);

  // The edit follows the input's right edge (resize events reach shown widgets).
  form.show();
  input->resize(300, input->height());
  EXPECT_EQ(edit->width(), 300);

  input->SetMinRange(1);
  input->SetMaxRange(254);
  // A value outside the range is written as it is, not clamped; IsOK and the colour report it.
  input->SetValue(300);
  EXPECT_EQ(input->Text(), "300");
  EXPECT_FALSE(input->IsOK());
  EXPECT_EQ(edit->Color(), 0x88FFFFu);
  input->SetText("12");
  EXPECT_TRUE(input->IsOK());
  EXPECT_EQ(input->Value(), 12);
  input->SetHexDigits(4);
  EXPECT_EQ(edit->HexDigits(), 4);

  // The hint goes to the label alone.
  input->SetHint("1 až 254");
  EXPECT_EQ(label->toolTip(), QString("1 až 254"));
  EXPECT_TRUE(edit->toolTip().isEmpty());
  EXPECT_EQ(input->Caption(), "Číslo zařízení");
}

TEST(RangeInputTest, OtherLabelPositions) {
  QWidget form;
  auto* input = new TRangeInput(&form);
  input->resize(250, input->height());
  input->SetCaption("Adresa");
  QLabel* label = input->EmbeddedLabel();
  TRangeEdit* edit = input->EmbeddedEdit();

  // Beside the label the edit takes its width from EditWidth, 100, instead of filling the input,
  // and the label starts at 100 + 2.
  input->SetLabelPosition(lpRight);
  EXPECT_EQ(edit->geometry(), QRect(0, 0, 100, edit->height()));
  EXPECT_EQ(label->x(), 102);
  EXPECT_EQ(label->y(), (edit->height() - label->height()) / 2);

  input->SetEditWidth(120);
  EXPECT_EQ(edit->width(), 120);
  EXPECT_EQ(label->x(), 122);

  input->SetLabelPosition(lpLeft);
  // The label moves to the left edge and the edit ends at the right one, so it covers 130 to 249
  // of the 250 pixels.
  EXPECT_EQ(label->x(), 0);
  EXPECT_EQ(edit->geometry().right() + 1, 250);
  EXPECT_EQ(edit->width(), 120);

  input->SetLabelPosition(lpBelow);
  EXPECT_EQ(edit->pos(), QPoint(0, 0));
  EXPECT_EQ(label->geometry(), QRect(0, edit->height() + 2, 250, label->height()));
  EXPECT_EQ(input->height(), label->geometry().bottom() + 1);

  // The same value does not re-arrange: a hand-set height stays.
  input->resize(250, 99);
  input->SetLabelPosition(lpBelow);
  input->SetLabelSpacing(2);
  EXPECT_EQ(input->height(), 99);
  // A spacing that differs arranges both parts again and replaces the hand-set height.
  input->SetLabelSpacing(5);
  EXPECT_EQ(input->height(), edit->height() + 5 + label->height());
}

TEST(RangeInputTest, ParentChangeLaysOut) {
  auto input = std::make_unique<TFloatRangeInput>();
  input->SetCaption("Napětí");
  input->resize(200, 10);
  QWidget form;
  // Getting a parent starts a layout, which replaces the height of 10 set above.
  input->setParent(&form);
  EXPECT_EQ(input->height(), input->EmbeddedEdit()->geometry().bottom() + 1);
  // form is declared after input and so is destroyed first, deleting its child. Without the
  // release the unique_ptr would then delete the widget a second time.
  input.release();  // owned by the form now
}

TEST(FloatRangeInputTest, Forwarding) {
  TFloatRangeInput input;
  TFloatRangeEdit* edit = input.EmbeddedEdit();
  input.SetDecimals(2);
  input.SetMinRange(0.0);
  input.SetMaxRange(5.0);
  // With two decimals the integer counts hundredths, so 255 becomes 2.55.
  input.SetIntValue(255);
  EXPECT_EQ(input.Text(), "2.55");
  EXPECT_EQ(edit->Decimals(), 2);
  EXPECT_DOUBLE_EQ(input.Value(), 2.55);
  EXPECT_TRUE(input.IsOK());
  // 7 is above the maximum of 5 but is written all the same.
  input.SetValue(7.0);
  EXPECT_EQ(input.Text(), "7.00");
  EXPECT_FALSE(input.IsOK());
  input.SetNormalColor(0x00FF00);
  // A value back in the range makes the edit show the new normal colour.
  input.SetValue(1.0);
  EXPECT_EQ(edit->Color(), 0x00FF00u);
  EXPECT_EQ(input.IntValue(), 100);
}

}  // namespace
}  // namespace vemo
