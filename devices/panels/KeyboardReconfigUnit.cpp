/*
 * Shows the button map as a grid of texts and lets the user refill, load, save or accept it. Each
 * fill button copies the grid into a KeyMapTexts, applies one rule from KeyMap and writes the
 * result back. The shared map in DoorPanels() is read when the dialog is opened through
 * OpenKeyMapDialog and written only by OK. The grid has no other link to that map, so Storno needs
 * no undo of its fills.
 */
#include "devices/panels/KeyboardReconfigUnit.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "buslink/ModalResult.h"
#include "buslink/QtFormControls.h"

namespace vemo {

FormRef<TKeyboardReconfigForm> KeyboardReconfigForm;

namespace {

// The caption row plus 255 buttons, so a grid row number is also the index into the texts and the
// map. It has to stay one more than kKeyMapRows.
constexpr int kKeyGridRows = 256;

QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int value, QRect r) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  // The range comes before the value, because QSpinBox clamps a value to the range in force when
  // it is set.
  s->setRange(min, max);
  s->setValue(value);
  s->setGeometry(r);
  return s;
}

}  // namespace

TKeyboardReconfigForm::TKeyboardReconfigForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("KeyboardReconfigForm");
  setWindowTitle(QString::fromUtf8("Konfigurace tlačítek"));
  setFixedSize(330, 460);
  OpenDialog1.title = "Otevřít";
  OpenDialog1.filter = kKeyMapFileFilter;
  OpenDialog1.defaultExt = kKeyMapFileExt;
  // Copies the filter and the extension, so it must follow their assignment; only the title
  // differs afterwards.
  SaveDialog1 = OpenDialog1;
  // The save dialog asks before it overwrites a file.
  SaveDialog1.title = "Uložit";
  // The qualifier is needed: a plain FormCreate() would call this class's own method, which writes
  // to StringGrid1 while it is still null.
  PlacedDialog::FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TKeyboardReconfigForm::BuildContent() {
  StringGrid1 = StringGrid(this, "StringGrid1", kKeyGridRows, 2, 1, 1, {8, 8, 186, 444});
  StringGrid1->verticalHeader()->setDefaultSectionSize(22);
  StringGrid1->setColumnWidth(0, 80);
  StringGrid1->setColumnWidth(1, 80);
  StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);

  OpenBtn = PlacedButton(this, "OpenBtn", "Otevřít", {204, 8, 118, 28});
  SaveBtn = PlacedButton(this, "SaveBtn", "Uložit", {204, 42, 118, 28});
  RedirediBtn = PlacedButton(this, "RedirediBtn", "Rediredi", {204, 90, 118, 28});
  // The defaults 8 and 1 make Rediredi fill 8, 9, 10, 11, 111, 211 and onwards. The lower limit of
  // 1 for the division keeps 0 out of the rule.
  PocatekEdit = Spin(this, "PocatekEdit", 0, 255, 8, {264, 124, 58, 24});
  PocatekEdit->setToolTip(QString::fromUtf8("Počáteční číslo"));
  DeleniEdit = Spin(this, "DeleniEdit", 1, 10, 1, {264, 154, 58, 24});
  for (auto [text, y] : {std::pair{"Počátek", 126}, std::pair{"Dělení", 156}}) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setGeometry(204, y, 58, 20);
  }
  NepouziteBtn = PlacedButton(this, "NepouziteBtn", "Nepoužité", {204, 200, 118, 28});
  NepouziteBtn->setToolTip(
      QString::fromUtf8("Od vybraného řádku dál dostanou všechny řádky\n"
                        "neexistující číslo zadané v tomto řádku"));
  StandardBtn = PlacedButton(this, "StandardBtn", "Standard", {204, 234, 118, 28});
  StandardBtn->setToolTip(QString::fromUtf8("Tlačítka číslovaná po pořadě: 1 na 1, 2 na 2 atd."));
  OKBtn = PlacedButton(this, "OKBtn", "OK", {204, 384, 118, 28});
  OKBtn->setDefault(true);
  StornoBtn = PlacedButton(this, "StornoBtn", "Storno", {204, 420, 118, 28});

  connect(OpenBtn, &QPushButton::clicked, this, &TKeyboardReconfigForm::OpenBtnClick);
  connect(SaveBtn, &QPushButton::clicked, this, &TKeyboardReconfigForm::SaveBtnClick);
  connect(RedirediBtn, &QPushButton::clicked, this, &TKeyboardReconfigForm::RedirediBtnClick);
  connect(NepouziteBtn, &QPushButton::clicked, this, &TKeyboardReconfigForm::NepouziteBtnClick);
  connect(StandardBtn, &QPushButton::clicked, this, &TKeyboardReconfigForm::StandardBtnClick);
  connect(OKBtn, &QPushButton::clicked, this, &TKeyboardReconfigForm::OKBtnClick);
  // Closes without touching DoorPanels().KeyMap, so edits in the grid are dropped; the next
  // opening fills the grid anew.
  connect(StornoBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

  // Runs last because it writes captions and row numbers into the grid built above.
  FormCreate();
}

void TKeyboardReconfigForm::FormCreate() {
  StringGrid1->item(0, 0)->setText(QString::fromUtf8("Tlačítko"));
  StringGrid1->item(0, 1)->setText(QString::fromUtf8("Číslo"));
  for (int r = 1; r < kKeyGridRows; ++r) StringGrid1->item(r, 0)->setText(QString::number(r));
}

// Qt's item() returns null for a cell without an item, and the result is used unchecked here and
// in SetTexts, so the grid must be created with an item in every cell. Index 0 stays empty.
KeyMapTexts TKeyboardReconfigForm::Texts() const {
  KeyMapTexts t;
  for (int r = 1; r < kKeyGridRows; ++r)
    t[size_t(r)] = StringGrid1->item(r, 1)->text().toStdString();
  return t;
}

void TKeyboardReconfigForm::SetTexts(const KeyMapTexts& texts) {
  for (int r = 1; r < kKeyGridRows; ++r)
    StringGrid1->item(r, 1)->setText(QString::fromStdString(texts[size_t(r)]));
}

void TKeyboardReconfigForm::ShowKeyMap() {
  SetTexts(KeyMapToTexts(DoorPanels().KeyMap));
}

void TKeyboardReconfigForm::StandardBtnClick() {
  KeyMapTexts t = Texts();
  StandardKeyMapTexts(t);
  SetTexts(t);
}

void TKeyboardReconfigForm::NepouziteBtnClick() {
  KeyMapTexts t = Texts();
  // The row comes from the current cell, so the user first types the number, then leaves the
  // cursor on that row; everything below is overwritten with the same text.
  UnusedKeyMapTexts(t, StringGrid1->currentRow());
  SetTexts(t);
}

void TKeyboardReconfigForm::RedirediBtnClick() {
  KeyMapTexts t = Texts();
  RedirediKeyMapTexts(t, PocatekEdit->value(), DeleniEdit->value());
  SetTexts(t);
}

void TKeyboardReconfigForm::SaveBtnClick() {
  std::string path;
  if (!Ui().SaveFileDialog(SaveDialog1, path)) return;
  SaveKeyMapFile(path, Texts());
}

void TKeyboardReconfigForm::OpenBtnClick() {
  std::string path;
  if (!Ui().OpenFileDialog(OpenDialog1, path)) return;
  // Starting from the grid's texts keeps the rows beyond the end of a short file: a file of 10
  // lines replaces rows 1 to 10 only. On failure the copy is dropped and the grid stays as it was.
  KeyMapTexts t = Texts();
  if (OpenKeyMapFile(path, t)) SetTexts(t);
}

void TKeyboardReconfigForm::OKBtnClick() {
  const int bad = ApplyKeyMapTexts(Texts(), DoorPanels().KeyMap);
  // A refused row keeps the dialog open with the cursor on the faulty cell. The returned row
  // number serves directly as the grid row.
  if (bad != 0) {
    StringGrid1->setCurrentCell(bad, 1);
    Ui().MessageBox(MsgKind::Error, kKeyMapRowErrorText + std::to_string(bad), mbAbort);
    return;
  }
  done(mrOk);
}

void OpenKeyMapDialog() {
  if (!KeyboardReconfigForm) return;
  // Must come before the modal call, since the form object is reused and would otherwise show the
  // texts of its previous use.
  KeyboardReconfigForm->ShowKeyMap();
  KeyboardReconfigForm->ShowModal();
}

}  // namespace vemo
