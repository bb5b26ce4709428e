/*
 * Exercises the routines that validate form fields and those that carry a whole form to and from
 * an ini file. The validation tests set a field's text, call a check and compare the result, the
 * message caught by the fake user interface, and the tab page and focus afterwards. The ini tests
 * save one form, often load the text into another and compare field by field. Both work on
 * TestForm, which GroupForm extends with radio and check groups. Messages pile up in the fixture's
 * ui, so a test has to clear them before it counts the next one.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <vector>

#include "buslink/FieldsUnit.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TypeIntoCombo.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// A settings form: two tab pages, a group box on the first, a field on the
// form itself and one that is never stored.
struct TestForm {
  // Declared first because the initialisers below use it, or widgets under it, as parents. The
  // children are freed with it through Qt's parent chain, so the raw pointers are valid only as
  // long as this dialog lives.
  QDialog form;
  QTabWidget* tabs = new QTabWidget(&form);
  // Both pages start without a parent; addTab in the constructor hands them to the tab widget.
  QWidget* page1 = new QWidget;
  QWidget* page2 = new QWidget;
  QGroupBox* group = new QGroupBox("Skupina", page1);
  TRangeEdit* IDEdit = new TRangeEdit(page2);
  TFloatRangeEdit* NapetiEdit = new TFloatRangeEdit(page2);
  TRangeInput* AdresaInput = new TRangeInput(page2);
  TFloatRangeInput* CasInput = new TFloatRangeInput(page2);
  QLineEdit* JmenoEdit = new QLineEdit(group);
  QCheckBox* ZapnutoCB = new QCheckBox("Zapnuto", group);
  QLineEdit* PopisEdit = new QLineEdit(page1);
  QComboBox* RezimCombo = new QComboBox(page1);
  QPlainTextEdit* PoznamkaMemo = new QPlainTextEdit(page1);
  QSpinBox* PocetSpin = new QSpinBox(page1);
  QDoubleSpinBox* ZisksSpin = new QDoubleSpinBox(page1);
  QDateEdit* DatumEdit = new QDateEdit(page1);
  QLineEdit* HlavniEdit = new QLineEdit(&form);
  QLineEdit* SkrytyEdit = new QLineEdit(page1);
  QPushButton* OKButton = new QPushButton("OK", page1);
  QLabel* Label1 = new QLabel("Popis", page1);
  QTableWidget* Mrizka = new QTableWidget(2, 2, page1);

  TestForm() {
    form.setWindowTitle("Nastavení");
    tabs->addTab(page1, "Základní");
    tabs->addTab(page2, "Další");
    IDEdit->setObjectName("IDEdit");
    NapetiEdit->setObjectName("NapetiEdit");
    AdresaInput->setObjectName("AdresaInput");
    CasInput->setObjectName("CasInput");
    JmenoEdit->setObjectName("JmenoEdit");
    ZapnutoCB->setObjectName("ZapnutoCB");
    PopisEdit->setObjectName("PopisEdit");
    RezimCombo->setObjectName("RezimCombo");
    PoznamkaMemo->setObjectName("PoznamkaMemo");
    PocetSpin->setObjectName("PocetSpin");
    ZisksSpin->setObjectName("ZisksSpin");
    DatumEdit->setObjectName("DatumEdit");
    HlavniEdit->setObjectName("HlavniEdit");
    SkrytyEdit->setObjectName("SkrytyEdit");
    // The mark that keeps a field out of the ini file in both directions: it is not written on
    // saving and keeps its text on loading.
    SkrytyEdit->setProperty(kTagProperty, kNotStoredTag);
    OKButton->setObjectName("OKButton");
    Label1->setObjectName("Label1");
    Mrizka->setObjectName("Mrizka");
    // The limits set from here on come back in the expected messages, such as "ID (1-254)", so
    // changing one means changing those texts too.
    IDEdit->SetMinRange(1);
    IDEdit->SetMaxRange(254);
    // The number of decimals sets both the scale of the integer result and the way the limits are
    // printed: with one decimal 25.5 is returned as 255 and the range reads 0.0-25.5.
    NapetiEdit->SetDecimals(1);
    NapetiEdit->SetMinRange(0);
    NapetiEdit->SetMaxRange(25.5);
    AdresaInput->SetCaption("Adresa");
    AdresaInput->SetMinRange(0);
    AdresaInput->SetMaxRange(99);
    CasInput->SetCaption("Čas");
    CasInput->SetDecimals(2);
    CasInput->SetMinRange(0.5);
    CasInput->SetMaxRange(2);
    RezimCombo->addItems({"Vypnuto", "Den", "Noc"});
    PocetSpin->setRange(0, 100);
    ZisksSpin->setRange(-10, 10);
    ZisksSpin->setDecimals(3);
    DatumEdit->setDisplayFormat("d.M.yyyy");
    form.resize(400, 300);
    tabs->resize(380, 250);
  }

  // Tests that compare QApplication::focusWidget() call this first, because keyboard focus is
  // given only inside an active window. A failed ASSERT here returns from this helper alone; the
  // calling test goes on.
  void ShowActive() {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
};

// Swaps the process-wide ports for fakes, so that an error message lands in ui.messages instead of
// opening a modal box that would wait for an answer. The previous ports are put back after the
// test.
class FieldRoutinesTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  Ports saved_;
  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
  }
  void TearDown() override { SetPorts(saved_); }

  // Expects exactly one message since the last clear and then empties the list, so calls can
  // follow one another in a test. With a wrong count the ASSERT leaves before the clear, and the
  // next ExpectError will then probably fail as well.
  void ExpectError(const std::string& text) {
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, text);
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
    ui.messages.clear();
  }
};

TEST_F(FieldRoutinesTest, RangeEditOutsideItsRangeIsReportedAndFocusedOnItsPage) {
  TestForm f;
  f.ShowActive();
  // Makes sure the first page is in front, so that finding page2 there later proves the check
  // switched the page.
  ASSERT_EQ(f.tabs->currentIndex(), 0);
  f.IDEdit->setText("300");
  int32_t id = 7;
  EXPECT_FALSE(CheckRangeEdit(f.IDEdit, "ID", id));
  ExpectError("Chyba - ID (1-254)");
  // An integer check that refuses leaves the caller's value alone: 300 is above 254 and id is
  // still 7. The scaled float checks below behave differently.
  EXPECT_EQ(id, 7);
  EXPECT_EQ(f.tabs->currentWidget(), f.page2);
  EXPECT_EQ(QApplication::focusWidget(), f.IDEdit);

  f.IDEdit->setText("254");
  EXPECT_TRUE(CheckRangeEdit(f.IDEdit, "ID", id));
  EXPECT_EQ(id, 254);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FieldRoutinesTest, FloatRangesAreNamedWithTheEditsDecimals) {
  TestForm f;
  f.NapetiEdit->setText("30");
  int32_t scaled = 0;
  EXPECT_FALSE(CheckFloatRangeEdit(f.NapetiEdit, "Napětí", scaled));
  ExpectError("Chyba - Napětí (0.0-25.5)");
  EXPECT_EQ(scaled, 300);  // set also when refused
  // The variant for doubles refuses with the same message but hands over the unscaled value, 30.0
  // instead of 300.
  double real = 0;
  EXPECT_FALSE(CheckFloatRangeEditReal(f.NapetiEdit, "Napětí", real));
  ExpectError("Chyba - Napětí (0.0-25.5)");
  EXPECT_DOUBLE_EQ(real, 30.0);

  f.NapetiEdit->setText("25.5");
  EXPECT_TRUE(CheckFloatRangeEdit(f.NapetiEdit, "Napětí", scaled));
  EXPECT_EQ(scaled, 255);

  // Two decimals here, so 3 is scaled by 100 to 300 and the limits 0.5 and 2 are printed as 0.50
  // and 2.00. No name is passed; it comes from the caption.
  f.CasInput->SetText("3");
  EXPECT_FALSE(CheckFloatRangeInput(f.CasInput, scaled));
  ExpectError("Chyba - Čas (0.50-2.00)");
  EXPECT_EQ(scaled, 300);
}

TEST_F(FieldRoutinesTest, RangeInputIsNamedByItsCaptionAndFocusesItsEdit) {
  TestForm f;
  f.ShowActive();
  // Text that is no number gets the same range message as a number outside the limits, and the 5
  // in v survives.
  f.AdresaInput->SetText("abc");
  int32_t v = 5;
  EXPECT_FALSE(CheckRangeInput(f.AdresaInput, v));
  ExpectError("Chyba - Adresa (0-99)");
  EXPECT_EQ(v, 5);
  EXPECT_EQ(f.tabs->currentWidget(), f.page2);
  // The focus goes to the line edit inside the compound control, not to the control itself.
  EXPECT_EQ(QApplication::focusWidget(), f.AdresaInput->EmbeddedEdit());
  f.AdresaInput->SetText("42");
  EXPECT_TRUE(CheckRangeInput(f.AdresaInput, v));
  EXPECT_EQ(v, 42);
}

TEST_F(FieldRoutinesTest, FocusStaysWhenTheFieldSitsInAGroupBox) {
  TestForm f;
  f.ShowActive();
  f.tabs->setCurrentIndex(1);
  f.IDEdit->setFocus();
  // The direct parent of JmenoEdit is the group box, not a tab page. The routine then changes
  // neither the page nor the focus, although the group sits on page1.
  FocusControlOnPage(f.JmenoEdit);
  EXPECT_EQ(f.tabs->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), f.IDEdit);

  FocusControlOnPage(f.HlavniEdit);  // directly on the form
  EXPECT_EQ(QApplication::focusWidget(), f.HlavniEdit);

  // A field without a parent and a null pointer are both accepted and leave the focus where it
  // was.
  QLineEdit lone;
  FocusControlOnPage(&lone);
  FocusControlOnPage(nullptr);
  EXPECT_EQ(QApplication::focusWidget(), f.HlavniEdit);
}

TEST_F(FieldRoutinesTest, ComboOrInt) {
  QComboBox combo;
  combo.setEditable(true);
  combo.addItems({"A", "B", "C"});
  int32_t v = -1;
  // With an item selected the result is its index, not its text: item "C" gives 2.
  combo.setCurrentIndex(2);
  EXPECT_TRUE(CheckComboOrInt(&combo, 0, 20, "Pásmo", v));
  EXPECT_EQ(v, 2);

  // Typed over the item: the text decides.
  combo.setEditText("12");
  EXPECT_EQ(ComboItemIndex(&combo), -1);
  EXPECT_TRUE(CheckComboOrInt(&combo, 0, 20, "Pásmo", v));
  EXPECT_EQ(v, 12);

  // Refused because 25 is above the limit of 20 passed in the call; the limits in the message are
  // those arguments.
  combo.setEditText("25");
  EXPECT_FALSE(CheckComboOrInt(&combo, 0, 20, "Pásmo", v));
  ExpectError("Chyba - Pásmo (0-20)");
  combo.setEditText("x");
  EXPECT_FALSE(CheckComboOrInt(&combo, 0, 20, "Pásmo", v));
  ExpectError("Chyba - Pásmo (0-20)");
  // A refusal can overwrite the result here: 12 was accepted before, and 0 is left after the
  // unreadable text. A caller has to look at the return value before using v.
  EXPECT_EQ(v, 0);
}

TEST_F(FieldRoutinesTest, CardAndMessageTypeCombos) {
  QComboBox card;
  card.setEditable(true);
  for (int i = 0; i < 17; ++i) card.addItem(QString::number(i));
  int32_t v = -1;
  // The result is a code looked up by position, not the index: item 9 gives 10 and item 15 gives
  // 65.
  card.setCurrentIndex(9);
  EXPECT_TRUE(CheckCardTypeCombo(&card, "Typ karty", v));
  EXPECT_EQ(v, 10);
  card.setCurrentIndex(15);
  EXPECT_TRUE(CheckCardTypeCombo(&card, "Typ karty", v));
  EXPECT_EQ(v, 65);
  // A value that neither the index nor a code in this test would produce, so that finding it
  // afterwards shows it was left alone.
  v = 77;
  card.setCurrentIndex(16);  // an item without a code keeps the value
  EXPECT_TRUE(CheckCardTypeCombo(&card, "Typ karty", v));
  EXPECT_EQ(v, 77);
  card.setEditText("300");
  EXPECT_FALSE(CheckCardTypeCombo(&card, "Typ karty", v));
  ExpectError("Chyba - Typ karty (0-255)");
  // Typed codes may be hexadecimal with a leading dollar sign; $FF is 255, the highest value
  // accepted.
  card.setEditText("$FF");
  EXPECT_TRUE(CheckCardTypeCombo(&card, "Typ karty", v));
  EXPECT_EQ(v, 255);

  QComboBox message;
  message.addItems({"Volání", "Zpráva", "Alarm"});
  // This list maps positions to codes as well: item 1 gives 150.
  message.setCurrentIndex(1);
  EXPECT_TRUE(CheckMessageTypeCombo(&message, "Typ zprávy", v));
  EXPECT_EQ(v, 150);
  // Nothing is selected and the list is not editable, so there is neither an item nor a typed
  // number, and the check refuses with the range message.
  message.setCurrentIndex(-1);
  EXPECT_FALSE(CheckMessageTypeCombo(&message, "Typ zprávy", v));
  ExpectError("Chyba - Typ zprávy (0-255)");
}

TEST_F(FieldRoutinesTest, EnterInAnEditableListNeverAddsAnItem) {
  QComboBox combo;
  EditableList(&combo);
  combo.addItems({"Žádné", "Jednoduché QWT", "Dvojité QWT"});
  combo.show();
  combo.setCurrentIndex(1);
  int32_t v = -1;
  struct Row {
    const char* typed;
    int item;   // what ComboItemIndex reports after Enter
    int32_t v;  // what CheckComboOrInt stores
  };
  // The rows share one combo box, so their order matters. "2" matches no item text and counts as
  // the number 2, while "Dvojité QWT" matches the third item and gives its index, also 2. The
  // second "5" would report an item if Enter had added the first one.
  for (const Row& r : {Row{"2", -1, 2}, Row{"Dvojité QWT", 2, 2}, Row{"5", -1, 5},
                       Row{"Žádné", 0, 0}, Row{"5", -1, 5}}) {
    testing::TypeIntoCombo(&combo, r.typed);
    EXPECT_EQ(combo.count(), 3) << r.typed;
    EXPECT_EQ(combo.currentText(), QString::fromUtf8(r.typed));
    EXPECT_EQ(ComboItemIndex(&combo), r.item) << r.typed;
    EXPECT_TRUE(CheckComboOrInt(&combo, 0, 20, "Šifrování", v)) << r.typed;
    EXPECT_EQ(v, r.v) << r.typed;
  }
  QComboBox fixed;
  // The function returns the box it was given, and false as second argument leaves it a plain list
  // that cannot be typed into.
  EXPECT_EQ(EditableList(&fixed, false), &fixed);
  EXPECT_FALSE(fixed.isEditable());
}

TEST_F(FieldRoutinesTest, AnEditableListPicksFromItsPopupAndCompletesNothing) {
  QComboBox combo;
  EditableList(&combo);
  combo.addItems({"Žádné", "Jednoduché QWT", "Dvojité QWT"});
  combo.show();
  EXPECT_TRUE(combo.isEditable());
  // Without a completer a typed "D" is not extended to "Dvojité QWT"; the end of this test relies
  // on it.
  EXPECT_EQ(combo.completer(), nullptr);
  // Its list is made on the first opening, with the items added before.
  combo.showPopup();
  QAbstractItemView* list = combo.view();
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->model()->rowCount(), 3);
  // Return on the third row has to close the list and select that item, just as a choice made by
  // the user would.
  list->setCurrentIndex(list->model()->index(2, 0));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(ComboItemIndex(&combo), 2);
  EXPECT_EQ(combo.currentText(), QString::fromUtf8("Dvojité QWT"));
  // A typed start of an item stays what was typed.
  testing::TypeIntoCombo(&combo, "D");
  EXPECT_EQ(combo.currentText(), "D");
  EXPECT_EQ(ComboItemIndex(&combo), -1);
  EXPECT_EQ(combo.count(), 3);
}

TEST_F(FieldRoutinesTest, ComboShowsAStoredNumber) {
  QComboBox combo;
  combo.setEditable(true);
  combo.addItems({"0 dB", "3 dB", "6 dB"});
  // 2 is a valid index among three items, so the item "6 dB" is selected. 3 has no item and is
  // shown as the text "3", which CheckComboOrInt below reads back as 3, so a stored number
  // survives the round trip either way.
  SetComboIndexOrText(&combo, 2);
  EXPECT_EQ(ComboItemIndex(&combo), 2);
  SetComboIndexOrText(&combo, 3);
  EXPECT_EQ(ComboItemIndex(&combo), -1);
  EXPECT_EQ(combo.currentText(), "3");
  int32_t v = 0;
  EXPECT_TRUE(CheckComboOrInt(&combo, 0, 10, "Zisk", v));
  EXPECT_EQ(v, 3);
}

TEST_F(FieldRoutinesTest, ParsersReportTheirMessages) {
  TestForm f;
  f.ShowActive();
  std::array<uint8_t, 4> four{};
  // An empty entry gives 0, and a list may be shorter than the array: "1,,3" ends as 1, 0, 3, 0.
  f.PopisEdit->setText("1,,3");
  EXPECT_TRUE(ParseUnsignedList(f.PopisEdit, "Hlasitosti", four));
  EXPECT_EQ(four, (std::array<uint8_t, 4>{1, 0, 3, 0}));
  // Moves away from the field's page, so that the return to page 0 after the refusal can be seen.
  f.tabs->setCurrentIndex(1);
  f.PopisEdit->setText("300");
  EXPECT_FALSE(ParseUnsignedList(f.PopisEdit, "Hlasitosti", four));
  ExpectError("Chyba Hlasitosti (max 4 hodnot 0 až 255 oddělených čárkami)");
  EXPECT_EQ(f.tabs->currentIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), f.PopisEdit);
  // The signed range is symmetric, from -127 to 127, so -128 is refused although it would fit into
  // a signed byte.
  f.PopisEdit->setText("-128");
  EXPECT_FALSE(ParseSignedList(f.PopisEdit, "Zisky", four));
  ExpectError("Chyba Zisky (max 4 hodnot -127 až 127 oddělených čárkami)");

  std::array<uint8_t, 16> msg{};
  // Six bytes with 06 in the fourth place pass. The next case changes just that byte to 07 and is
  // refused for its length, while characters that are not hex digits get a message of their own.
  f.PopisEdit->setText("01 05 FF 06 00 0A");
  EXPECT_TRUE(ParseHexMessage(f.PopisEdit, "Zpráva", msg));
  f.PopisEdit->setText("01 05 FF 07 00 0A");
  EXPECT_FALSE(ParseHexMessage(f.PopisEdit, "Zpráva", msg));
  ExpectError("Chyba Zpráva (délka)");
  f.PopisEdit->setText("01 05 XX 06 00 0A");
  EXPECT_FALSE(ParseHexMessage(f.PopisEdit, "Zpráva", msg));
  ExpectError("Chyba Zpráva (hex)");
  // Two six-byte messages follow each other without a separator, 12 bytes in an array of 16. In
  // the refused case below the first message is unchanged and the second has 02 as its fourth
  // byte, so the check has to walk past the first to find it.
  f.PopisEdit->setText("01 05 FF 06 00 0A 01 05 FF 06 00 0A");
  EXPECT_TRUE(ParseHexMessageList(f.PopisEdit, "Zprávy", msg));
  f.PopisEdit->setText("01 05 FF 06 00 0A 01 05 FF 02 00 0A");
  EXPECT_FALSE(ParseHexMessageList(f.PopisEdit, "Zprávy", msg));
  ExpectError("Chyba Zprávy (délka 2)");
}

TEST_F(FieldRoutinesTest, TextLengthReportsOnlyAWrongLength) {
  TestForm f;
  f.ShowActive();
  // Puts the focus on a field other than the one checked, to show at the end that a wrong length
  // does not move it.
  f.HlavniEdit->setFocus();
  std::array<uint8_t, 4> code{};
  f.PopisEdit->setText("12a4");
  // The results are numbers, not a bool: 2 for the right length and 1 for a wrong one. The "a" is
  // not reported; it is stored as 255 among the digits 1, 2 and 4.
  EXPECT_EQ(CheckTextLength(f.PopisEdit, "Kód", code), 2);
  EXPECT_EQ(code, (std::array<uint8_t, 4>{1, 2, 255, 4}));
  EXPECT_TRUE(ui.messages.empty());
  f.tabs->setCurrentIndex(1);
  f.PopisEdit->setText("123");
  EXPECT_EQ(CheckTextLength(f.PopisEdit, "Kód", code), 1);
  ExpectError("Kód musí mít 4 znaků");
  // Unlike the parsers above, this check shows its message without bringing up the field's page or
  // focusing the field.
  EXPECT_EQ(f.tabs->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), f.HlavniEdit);
}

// --- settings files

class FormIniTest : public FieldRoutinesTest {};

TEST_F(FormIniTest, SectionsFollowTheDirectParent) {
  TestForm f;
  f.IDEdit->setText("12");
  f.JmenoEdit->setText("Vchod A");
  f.ZapnutoCB->setChecked(true);
  f.PopisEdit->setText("přízemí");
  f.HlavniEdit->setText("hlavní");
  f.SkrytyEdit->setText("tajné");
  IniFile ini = IniFile::FromString("");
  SaveFormToIni(&f.form, ini);
  EXPECT_TRUE(ui.messages.empty());

  // The section is the caption of the tab page when that page is the field's direct parent, and
  // the key is the object name. Renaming a page or a widget therefore loses the values stored
  // before.
  EXPECT_EQ(ini.ReadString("Další", "IDEdit", "-"), "12");
  EXPECT_EQ(ini.ReadString("Základní", "PopisEdit", "-"), "přízemí");
  // A group box on a tab page: the form's caption.
  EXPECT_EQ(ini.ReadString("Nastavení", "JmenoEdit", "-"), "Vchod A");
  EXPECT_EQ(ini.ReadString("Nastavení", "ZapnutoCB", "-"), "1");
  EXPECT_FALSE(ini.ValueExists("Základní", "JmenoEdit"));
  EXPECT_EQ(ini.ReadString("Nastavení", "HlavniEdit", "-"), "hlavní");
  // Never stored: the marked field, buttons, labels, grids, pages.
  for (const char* key : {"SkrytyEdit", "OKButton", "Label1", "Mrizka"}) {
    EXPECT_FALSE(ini.ValueExists("Základní", key)) << key;
    EXPECT_FALSE(ini.ValueExists("Nastavení", key)) << key;
  }
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Nastavení", "Základní", "Další"}));
}

TEST_F(FormIniTest, SavedFormLoadsBackTheSameFields) {
  TestForm f;
  f.IDEdit->setText("12");
  f.NapetiEdit->setText("12.5");
  f.AdresaInput->SetText("33");
  f.CasInput->SetText("1.25");
  f.JmenoEdit->setText("Vchod A");
  f.ZapnutoCB->setChecked(true);
  // The spaces at both ends have to survive the ini text as well, not just the words between them.
  f.PopisEdit->setText("  s mezerami  ");
  f.RezimCombo->setCurrentIndex(2);
  f.PoznamkaMemo->setPlainText("jedna řádka");
  f.PocetSpin->setValue(42);
  // Uses all three decimals of the spin box and is exact in binary, so neither rounding nor the
  // text form may change it.
  f.ZisksSpin->setValue(-1.375);
  f.DatumEdit->setDate(QDate(2025, 2, 1));
  f.HlavniEdit->setText("hlavní");
  f.SkrytyEdit->setText("tajné");
  IniFile ini = IniFile::FromString("");
  SaveFormToIni(&f.form, ini);
  // Goes through the text of the file instead of reusing the ini object, so that writing and
  // parsing are covered too.
  const std::string file = ini.ToString();

  TestForm g;
  // The marked field gets a text of its own in the second form; if loading touched it, this text
  // would be gone.
  g.SkrytyEdit->setText("zůstane");
  IniFile back = IniFile::FromString(file);
  LoadFormFromIni(&g.form, back);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(g.IDEdit->text(), "12");
  EXPECT_EQ(g.NapetiEdit->text(), "12.5");
  EXPECT_EQ(g.AdresaInput->Text(), "33");
  EXPECT_EQ(g.CasInput->Text(), "1.25");
  EXPECT_EQ(g.JmenoEdit->text(), "Vchod A");
  EXPECT_TRUE(g.ZapnutoCB->isChecked());
  EXPECT_EQ(g.PopisEdit->text(), "  s mezerami  ");
  EXPECT_EQ(g.RezimCombo->currentIndex(), 2);
  EXPECT_EQ(g.PoznamkaMemo->toPlainText(), "jedna řádka");
  EXPECT_EQ(g.PocetSpin->value(), 42);
  EXPECT_DOUBLE_EQ(g.ZisksSpin->value(), -1.375);
  EXPECT_EQ(g.DatumEdit->date(), QDate(2025, 2, 1));
  EXPECT_EQ(g.HlavniEdit->text(), "hlavní");
  EXPECT_EQ(g.SkrytyEdit->text(), "zůstane");
}

TEST_F(FormIniTest, MissingKeysLeaveTheFieldsAsTheyAre) {
  TestForm f;
  f.JmenoEdit->setText("beze změny");
  f.ZapnutoCB->setChecked(true);
  f.RezimCombo->setCurrentIndex(1);
  f.PocetSpin->setValue(9);
  // One key in one section. JmenoEdit lacks its key in a section that exists, RezimCombo and
  // PocetSpin lack their whole section, and both cases must leave the field as it is rather than
  // reset it.
  IniFile ini = IniFile::FromString("[Nastavení]\r\nHlavniEdit=nový\r\n");
  LoadFormFromIni(&f.form, ini);
  EXPECT_EQ(f.HlavniEdit->text(), "nový");
  EXPECT_EQ(f.JmenoEdit->text(), "beze změny");
  EXPECT_TRUE(f.ZapnutoCB->isChecked());
  EXPECT_EQ(f.RezimCombo->currentIndex(), 1);
  EXPECT_EQ(f.PocetSpin->value(), 9);
}

TEST_F(FormIniTest, AComboIsStoredByItsText) {
  TestForm f;
  f.RezimCombo->setEditable(true);
  // A text that is none of the items, so it could not be stored as an index.
  f.RezimCombo->setEditText("Víkend");
  IniFile ini = IniFile::FromString("");
  SaveFormToIni(&f.form, ini);
  EXPECT_EQ(ini.ReadString("Základní", "RezimCombo", "-"), "Víkend");
  ini.WriteString("Základní", "RezimCombo", "noc");
  LoadFormFromIni(&f.form, ini);
  EXPECT_EQ(f.RezimCombo->currentIndex(), 2);  // the item of that text, case ignored
}

// Radio and check groups: one key per group, never per item button.
struct GroupForm {
  // Has to come before the groups, whose initialisers take its pages and its group box as parents.
  TestForm f;
  TRadioGroup* RezimRG = new TRadioGroup(f.page2);
  TCheckGroup* VstupyCG = new TCheckGroup(f.page2);
  TCheckGroup* VelkaCG = new TCheckGroup(f.group);
  TRadioGroup* SkrytaRG = new TRadioGroup(f.page2);
  int clicks = 0;

  GroupForm() {
    RezimRG->setObjectName("RezimRG");
    VstupyCG->setObjectName("VstupyCG");
    VelkaCG->setObjectName("VelkaCG");
    SkrytaRG->setObjectName("SkrytaRG");
    SkrytaRG->setProperty(kTagProperty, kNotStoredTag);
    RezimRG->SetItems({"Vypnuto", "Den", "Noc"});
    SkrytaRG->SetItems({"A", "B"});
    VstupyCG->SetItems({"Vstup 1", "Vstup 2", "Vstup 3"});
    std::vector<std::string> many;
    // 34 items are two more than a 32-bit mask can hold, which brings out what happens to items 32
    // and 33.
    for (int i = 0; i < 34; ++i) many.push_back("Bit " + std::to_string(i));
    VelkaCG->SetItems(many);
    // Also runs when SetItemIndex changes the selection in code, so a test can tell whether
    // loading holds the handler back.
    RezimRG->OnClick = [this] { ++clicks; };
  }
};

TEST_F(FormIniTest, GroupsStoreTheirIndexAndMask) {
  GroupForm g;
  g.RezimRG->SetItemIndex(2);
  g.VstupyCG->SetChecked(0, true);
  g.VstupyCG->SetChecked(2, true);
  g.VelkaCG->SetChecked(31, true);
  g.SkrytaRG->SetItemIndex(1);
  IniFile ini = IniFile::FromString("");
  SaveFormToIni(&g.f.form, ini);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ini.ReadString("Další", "RezimRG", "-"), "2");
  // Items 0 and 2 are checked: 1 + 4 = 5.
  EXPECT_EQ(ini.ReadString("Další", "VstupyCG", "-"), "5");
  // Item 31 makes the sign-widened mask negative; the group box on the tab
  // page stores into the form's section.
  EXPECT_EQ(ini.ReadString("Nastavení", "VelkaCG", "-"), "-2147483648");
  EXPECT_FALSE(ini.ValueExists("Další", "SkrytaRG"));
  // The item buttons are no controls of the form.
  for (const auto& section : ini.ReadSections())
    for (const auto& key : ini.ReadSection(section)) EXPECT_NE(key, "") << section;

  GroupForm back;
  // The second form starts with other choices than the saved one, so loading has to clear items as
  // well as set them: items 1 and 3 checked here must be off afterwards.
  back.RezimRG->SetItemIndex(0);
  // Drops the click counted for the SetItemIndex above, so that the count after loading covers the
  // loading alone.
  back.clicks = 0;
  back.VstupyCG->SetChecked(1, true);
  back.VelkaCG->SetChecked(3, true);
  IniFile in = IniFile::FromString(ini.ToString());
  LoadFormFromIni(&back.f.form, in);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(back.RezimRG->ItemIndex(), 2);
  EXPECT_EQ(back.clicks, 0);  // loading is no click
  back.RezimRG->SetItemIndex(1);
  EXPECT_EQ(back.clicks, 1);  // and the handler is attached again
  EXPECT_EQ(back.VstupyCG->CheckedItems(), (std::vector<bool>{true, false, true}));
  // Item 31's bit, widened, also covers items 32 and 33 (bits 0 and 1 of the
  // mask are clear, so they stay off; item 3 is cleared).
  std::vector<bool> want(34, false);
  want[31] = true;
  EXPECT_EQ(back.VelkaCG->CheckedItems(), want);
  // The saved form had item 1 selected here; the marked group was not stored and so remains
  // without a selection.
  EXPECT_EQ(back.SkrytaRG->ItemIndex(), -1);
}

TEST_F(FormIniTest, GroupsLoadTheEdgesOfTheirValues) {
  GroupForm g;
  g.RezimRG->SetItemIndex(1);
  g.VstupyCG->SetChecked(1, true);
  // No item, an index the group lacks, a mask that wraps at 32 items, and
  // values that are no numbers.
  struct Case {
    const char* radio;
    const char* big;
    int wantIndex;
    // Items expected to be checked. Item i follows bit i modulo 32, so mask 1 gives items 0 and
    // 32, and mask 3 gives 0, 1, 32 and 33. Not used in the rows with "-1" and "x".
    std::vector<int> wantBig;
  } const cases[] = {
      {"-1", "1", -1, {0, 32}},
      {"7", "-1", -1, {}},  // -1: every item; 7: kept (still -1 from the row above)
      {"0", "x", 0, {}},    // unreadable mask: unchanged (all from the row above)
      {"ab", "3", 0, {0, 1, 32, 33}},
  };
  // The form is not rebuilt between the rows: a value that is kept comes from the row before, so
  // reordering the rows changes what they expect. In the last one "ab" keeps the index 0 set by
  // the third.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    IniFile ini = IniFile::FromString(std::string("[Další]\r\nRezimRG=") + c.radio +
                                      "\r\n[Nastavení]\r\nVelkaCG=" + c.big + "\r\n");
    LoadFormFromIni(&g.f.form, ini);
    EXPECT_EQ(g.RezimRG->ItemIndex(), c.wantIndex);
    // -1 has every bit set and checks all 34 items; "x" is unreadable and leaves them checked, so
    // both rows expect the same.
    if (std::string(c.big) == "-1" || std::string(c.big) == "x") {
      for (int i = 0; i < 34; ++i) EXPECT_TRUE(g.VelkaCG->Checked(i)) << i;
    } else {
      std::vector<bool> want(34, false);
      for (int i : c.wantBig) want[size_t(i)] = true;
      EXPECT_EQ(g.VelkaCG->CheckedItems(), want);
    }
  }
  EXPECT_EQ(g.VstupyCG->CheckedItems(), (std::vector<bool>{false, true, false}));  // no key
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FormIniTest, AnUnknownClassIsReportedAlsoWithTheSkipMark) {
  TestForm f;
  auto* list = new QListWidget(f.page1);
  list->setObjectName("Seznam");
  // The mark silences fields of known classes, but a class the routines cannot store is reported
  // all the same.
  list->setProperty(kTagProperty, kNotStoredTag);
  f.PopisEdit->setText("dál");
  IniFile ini = IniFile::FromString("");
  SaveFormToIni(&f.form, ini);
  // One message for one unknown widget; the other fields of the form, buttons, labels and the grid
  // among them, pass without any.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
  EXPECT_EQ(ui.messages[0].text, "Neuložena položka:QListWidget");
  EXPECT_EQ(ui.messages[0].title, "Chyba programátora");
  EXPECT_EQ(ini.ReadString("Základní", "PopisEdit", "-"), "dál");  // saving went on
  ui.messages.clear();
  // Loading goes through the form's widgets too, so the list is reported again, with a different
  // text, although the file holds nothing for it.
  LoadFormFromIni(&f.form, ini);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Nenačtena položka:QListWidget");
}

}  // namespace
}  // namespace vemo
