/*
 * Edits the configurator's comparator reference and input divider, and gives mrOk only after
 * SetConfiguratorComparator has returned true. The preset list, AutoPreset and the Autoset button
 * fill the same two controls, so OK reads RefEdit and DelickaCB whatever filled them. FormCreate
 * keeps the left position the form had at construction, and FormShow passes it to PlaceForm.
 */
#include "buslink/Nastavenikonf2Unit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/Nastavenikonf2Model.h"
#include "buslink/QtPlacement.h"

namespace vemo {

FormRef<TVemoZezorirudivi2SetForm> VemoZezorirudivi2SetForm;

namespace {

constexpr int kMargin = 8;
constexpr int kLabelWidth = 150;
constexpr int kFieldLeft = kMargin + kLabelWidth;
constexpr int kFieldWidth = 120;
constexpr int kRowHeight = 26;
constexpr int kRowStep = 34;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int row) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  l->setGeometry(kMargin, kMargin + row * kRowStep, kLabelWidth, kRowHeight);
  return l;
}

}  // namespace

TVemoZezorirudivi2SetForm::TVemoZezorirudivi2SetForm(QWidget* parent) : QDialog(parent) {
  setObjectName("VemoZezorirudivi2SetForm");
  setWindowTitle(QString::fromUtf8("Nastavení konfigurátoru"));
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TVemoZezorirudivi2SetForm::BuildContent() {
  Label1 = MakeLabel(this, "Label1", "Komparační napětí [V]", 0);
  RefEdit = new QDoubleSpinBox(this);
  RefEdit->setObjectName("RefEdit");
  // The spin box rounds to its decimals; five are needed to hold multiples of 0.15625 exactly,
  // such as 3.90625.
  RefEdit->setDecimals(5);
  RefEdit->setSingleStep(0.15625);
  RefEdit->setRange(0, 5.0);
  RefEdit->setValue(2.5);
  RefEdit->setGeometry(kFieldLeft, kMargin, kFieldWidth, kRowHeight);

  Label2 = MakeLabel(this, "Label2", "Vstupní dělička", 1);
  // A typed text stays a text; it names an item only when it matches one.
  DelickaCB = EditableList(new QComboBox(this));
  DelickaCB->setObjectName("DelickaCB");
  DelickaCB->addItems({"100%", "50%", "33%", "25%"});
  DelickaCB->setCurrentIndex(0);
  DelickaCB->setGeometry(kFieldLeft, kMargin + kRowStep, kFieldWidth, kRowHeight);

  Label3 = MakeLabel(this, "Label3", "Rychlé nastavení", 2);
  RychleCB = new QComboBox(this);
  RychleCB->setObjectName("RychleCB");
  RychleCB->addItems({QString::fromUtf8("Digitál - Vemo"), "Bix plus"});
  RychleCB->setCurrentIndex(-1);
  RychleCB->setGeometry(kFieldLeft, kMargin + 2 * kRowStep, kFieldWidth, kRowHeight);

  AutoSetBtn = new QPushButton("Autoset", this);
  AutoSetBtn->setObjectName("AutoSetBtn");
  AutoSetBtn->setGeometry(kFieldLeft + kFieldWidth + kMargin, kMargin + 2 * kRowStep, kButtonWidth,
                          kRowHeight);

  const int buttonsTop = kMargin + 3 * kRowStep + 4;
  BitBtn1 = new QPushButton("&OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(kMargin, buttonsTop, kButtonWidth, kButtonHeight);
  BitBtn2 = new QPushButton(QString::fromUtf8("Zrušit"), this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setGeometry(kFieldLeft + kFieldWidth + kMargin, buttonsTop, kButtonWidth, kButtonHeight);
  // Push buttons in a dialog are auto-default at first; turning that off keeps Enter in a field
  // from pressing one, above all from sending the setting.
  for (QPushButton* b : {BitBtn1, BitBtn2, AutoSetBtn}) b->setAutoDefault(false);

  // This signal comes only from a user's choice, so the setCurrentIndex in ApplyPreset does not
  // run RychleCBChange.
  connect(RychleCB, &QComboBox::activated, this, &TVemoZezorirudivi2SetForm::RychleCBChange);
  connect(BitBtn1, &QPushButton::clicked, this, &TVemoZezorirudivi2SetForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(AutoSetBtn, &QPushButton::clicked, this, &TVemoZezorirudivi2SetForm::AutoSetBtnClick);
  // The form sizes itself to its controls.
  const QRect used = childrenRect();
  // QRect's right and bottom edges are inclusive, hence the + 1: the rightmost controls end at 158
  // + 120 + 8 + 80 = 366, reported as 365, and the width becomes 374.
  setFixedSize(used.right() + 1 + kMargin, used.bottom() + 1 + kMargin);
}

void TVemoZezorirudivi2SetForm::FormCreate() {
  designedLeft_ = x();
}

void TVemoZezorirudivi2SetForm::FormShow() {
  PlaceForm(*this, designedLeft_);
}

void TVemoZezorirudivi2SetForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

int TVemoZezorirudivi2SetForm::ShowModal() {
  return exec();
}

int TVemoZezorirudivi2SetForm::DelickaIndex() const {
  // Looks up the text instead of using currentIndex, because a typed text need not be the item
  // last chosen: "33%" gives 2, "33 %" gives -1.
  return DelickaCB->findText(DelickaCB->currentText(), Qt::MatchExactly);
}

bool TVemoZezorirudivi2SetForm::NeedsSetup() {
  return ConfiguratorNeedsSetup();
}

// `preset` indexes the table unchecked and must be 0 or 1, the two values PresetForLine returns.
void TVemoZezorirudivi2SetForm::ApplyPreset(int preset) {
  RefEdit->setValue(kComparatorPresets[preset].Ref);
  DelickaCB->setCurrentIndex(kComparatorPresets[preset].Divider);
  RychleCB->setCurrentIndex(preset);
}

void TVemoZezorirudivi2SetForm::AutoPreset() {
  double lineD = 0;
  // With the line down this takes six reads and five pauses of 50 ms before it returns.
  if (WaitForLine(lineD)) ApplyPreset(PresetForLine(lineD));
}

void TVemoZezorirudivi2SetForm::RychleCBChange() {
  const int preset = RychleCB->currentIndex();
  if (preset < 0 || preset > 1) return;
  RefEdit->setValue(kComparatorPresets[preset].Ref);
  DelickaCB->setCurrentIndex(kComparatorPresets[preset].Divider);
}

void TVemoZezorirudivi2SetForm::BitBtn1Click() {
  // A failed send leaves the dialog open with the values in place, so OK can be pressed again. A
  // divider text that matches no item is passed on as -1.
  if (SetConfiguratorComparator(RefEdit->value(), DelickaIndex())) done(mrOk);
}

void TVemoZezorirudivi2SetForm::AutoSetBtnClick() {
  double lineD = 0, lineA = 0, supply = 0;
  // Takes a single reading and, unlike AutoPreset, does not wait for 3 V: 9.2 V picks preset 1,
  // 8.0 V or less preset 0.
  if (ReadLineVoltages(lineD, lineA, supply)) ApplyPreset(PresetForLine(lineD));
}

}  // namespace vemo
