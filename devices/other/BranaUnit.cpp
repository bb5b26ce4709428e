/*
 * Builds the gate's window and connects its buttons to the shared device commands. Data runs from
 * the widgets through Fields into ValidateBranaFields and on to the selected entry's record, and
 * back through BranaToFields and SetFields. Reading from the device fills only the widgets through
 * ShowRecord, while writing encodes the entry's record. The widget pointers are null until
 * BuildContent has run, so Fields and SetFields must not be called earlier. RegisterBranaFamily
 * ties the record, image, project and form functions to the device type.
 */
#include "devices/other/BranaUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/common/FormPageUnit.h"
#include "devices/common/ImageFamilySlots.h"
#include "devices/common/QtRecordFormSlots.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"

namespace vemo {

FormRef<TBranaForm> BranaForm;

namespace {

// Items are added in table order, so the combo's currentIndex is directly the value stored in the
// record.
QComboBox* LEDCombo(FormPage& fields, const char* caption, const char* name) {
  auto* c = fields.Add(caption, name, new QComboBox(fields.Widget()));
  for (const char* item : kBranaLEDItems) c->addItem(QString::fromUtf8(item));
  return c;
}

// An index outside the list clears the selection. A byte of 200 read from a device thus shows an
// empty combo, which ValidateBranaFields refuses until the user picks an item.
void SetItem(QComboBox* c, int item) {
  c->setCurrentIndex(item >= 0 && item < c->count() ? item : -1);
}

// Gives DecodeBrana the signature that SetEepromImageSlots is handed below. The whole record is
// replaced, not merged.
std::string DecodeBranaEntry(const uint8_t* image, TBrana& r) {
  r = DecodeBrana(image);
  return "";
}

}  // namespace

// The content is handed over as a callback to Content, which holds the building step; FormCreate
// is called before that.
TBranaForm::TBranaForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("BranaForm");
  setWindowTitle("Brána");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TBranaForm::BuildContent() {
  FormPage fields(this);
  IDEdit = fields.Edit("ID/Číslo (1-250)", "IDEdit");
  CasZakmituEdit = fields.Edit("Čas zákmitů", "CasZakmituEdit");
  CasZakmituEdit->setToolTip("Doba potlačení zákmitů vstupů");
  CasReleEdit = fields.Edit("Čas relé", "CasReleEdit");
  CasReleEdit->setToolTip("Jak dlouho je relé sepnuté, v sekundách (0-25.5)");
  fields.Beside(new QLabel("s", fields.Widget()));
  CasLEDEdit = fields.Edit("Čas svitu LED", "CasLEDEdit");
  LEDOtevrenoCB = LEDCombo(fields, "LED otevřeno", "LEDOtevrenoCB");
  LEDZavrenoCB = LEDCombo(fields, "LED zavřeno", "LEDZavrenoCB");
  LEDZmenaCB = LEDCombo(fields, "LED změna", "LEDZmenaCB");
  GroupEdit = fields.Edit("Skupina", "GroupEdit");
  PevneDvereEdit = fields.Edit("Pevné dveře", "PevneDvereEdit");
  PevneDvereEdit->setToolTip("Tablo, které bránu otevírá vždy");
  OznameniEdit = fields.Edit("Oznámení", "OznameniEdit");
  OznameniEdit->setToolTip("Zařízení, kterému brána oznamuje události");
  HesloEdit = fields.Edit("Heslo", "HesloEdit");
  HesloEdit->setToolTip("Šest číslic kódu, který bránu otevře");
  PovolenaIDEdit = fields.Edit("Pololená ID pro volání", "PovolenaIDEdit");
  PovolenaIDEdit->setToolTip("Maximálně 8 ID oddělených čárkami");
  fields.End();

  auto* buttons = new QVBoxLayout;
  ZmenitButton = CommandButton(this, buttons, "Změnit", "ZmenitButton");
  ReadButton = CommandButton(this, buttons, "Přečíst", "ReadButton");
  WriteButton = CommandButton(this, buttons, "Zapsat", "WriteButton");
  SaveButton = CommandButton(this, buttons, "Uložit", "SaveButton");
  OpenButton = CommandButton(this, buttons, "Otevřít", "OpenButton");
  ExistButton = CommandButton(this, buttons, "Existuje", "ExistButton");
  buttons->addStretch();

  // Constructed with the form as parent, this becomes the form's own layout, and Qt then makes the
  // form the parent of the widgets placed in it.
  auto* top = new QHBoxLayout(this);
  top->addWidget(fields.Widget());
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TBranaForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TBranaForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TBranaForm::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TBranaForm::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TBranaForm::OpenButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TBranaForm::ExistButtonClick);

  // The first fill repeats the numbers of BranaDefaults but leaves the code at zeros instead of
  // drawing a random one. The ID field starts at 1.
  TBrana shown;
  shown.CasZakmitu = 50;
  shown.CasRele = 5;
  shown.CasLED = 60;
  shown.LEDOtevreno = 2;
  shown.LEDZavreno = 1;
  shown.LEDZmena = 4;
  SetFields(BranaToFields(shown, 1));
}

void TBranaForm::FormCreate() {
  Commands.FormCreate();
}

// Runs on every show event Qt delivers, not just the first, so FormShow has to cope with repeated
// calls.
void TBranaForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Collects the raw input without checking it; a combo with no selection gives -1.
BranaFields TBranaForm::Fields() const {
  BranaFields f;
  f.ID = S(IDEdit);
  f.CasZakmitu = S(CasZakmituEdit);
  f.CasRele = S(CasReleEdit);
  f.CasLED = S(CasLEDEdit);
  f.LEDOtevreno = LEDOtevrenoCB->currentIndex();
  f.LEDZavreno = LEDZavrenoCB->currentIndex();
  f.LEDZmena = LEDZmenaCB->currentIndex();
  f.Group = S(GroupEdit);
  f.PevneDvere = S(PevneDvereEdit);
  f.Oznameni = S(OznameniEdit);
  f.Heslo = S(HesloEdit);
  f.PovolenaID = S(PovolenaIDEdit);
  return f;
}

void TBranaForm::SetFields(const BranaFields& f) {
  IDEdit->setText(Q(f.ID));
  CasZakmituEdit->setText(Q(f.CasZakmitu));
  CasReleEdit->setText(Q(f.CasRele));
  CasLEDEdit->setText(Q(f.CasLED));
  SetItem(LEDOtevrenoCB, f.LEDOtevreno);
  SetItem(LEDZavrenoCB, f.LEDZavreno);
  SetItem(LEDZmenaCB, f.LEDZmena);
  GroupEdit->setText(Q(f.Group));
  PevneDvereEdit->setText(Q(f.PevneDvere));
  OznameniEdit->setText(Q(f.Oznameni));
  HesloEdit->setText(Q(f.Heslo));
  PovolenaIDEdit->setText(Q(f.PovolenaID));
}

// BranaToFields needs some ID, so 0 is passed and then replaced by the text already in the ID
// field before anything is shown.
void TBranaForm::ShowRecord(const TBrana& r) {
  BranaFields f = BranaToFields(r, 0);
  f.ID = S(IDEdit);
  SetFields(f);
}

// Stores the form in the selected entry. Without an entry from BeginZmenit nothing happens, and on
// a failed check the entry keeps its old record because validation works on the local `r`.
void TBranaForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  TBrana r;
  int32_t newId = 0;
  BranaField failed = BranaField::None;
  if (!ValidateBranaFields(Fields(), Commands.SelectedIndex(), r, newId, &failed)) {
    // Maps the reported field to its widget so the cursor lands where the correction is needed. A
    // new BranaField value needs a row here, otherwise the focus simply stays where it was.
    const std::pair<BranaField, QWidget*> fields[] = {
        {BranaField::ID, IDEdit},
        {BranaField::CasZakmitu, CasZakmituEdit},
        {BranaField::CasRele, CasReleEdit},
        {BranaField::CasLED, CasLEDEdit},
        {BranaField::LEDOtevreno, LEDOtevrenoCB},
        {BranaField::LEDZavreno, LEDZavrenoCB},
        {BranaField::LEDZmena, LEDZmenaCB},
        {BranaField::Group, GroupEdit},
        {BranaField::PevneDvere, PevneDvereEdit},
        {BranaField::Oznameni, OznameniEdit},
        {BranaField::PovolenaID, PovolenaIDEdit},
        {BranaField::Heslo, HesloEdit}};
    QWidget* field = nullptr;
    for (const auto& [which, w] : fields)
      if (which == failed) field = w;
    if (field) field->setFocus();
    return;
  }
  *e->Record<TBrana>() = r;
  // The new ID travels separately because TBrana has no ID field. The record is already stored by
  // this point.
  Commands.Accept(*e, newId);
}

void TBranaForm::ReadButtonClick() {
  std::vector<uint8_t> image;
  if (!Commands.Read(image)) return;
  // The ID comes from the selected entry, since DecodeBrana ignores byte 0. It must be set before
  // ShowRecord, which keeps whatever the ID field contains.
  if (const TZarizeni* e = Commands.SelectedEntry()) IDEdit->setText(QString::number(e->ID));
  ShowRecord(DecodeBrana(image.data()));
}

void TBranaForm::WriteButtonClick() {
  // The first callback stores the form's fields through the same path as the Změnit button. The
  // second encodes the entry's record, not the widgets, so an edit can reach the device only once
  // it has been stored.
  Commands.Write([this] { ZmenitButtonClick(); },
                 [](const TZarizeni& e) {
                   const BranaImage img = EncodeBrana(*e.Record<TBrana>(), e.ID);
                   return std::vector<uint8_t>(img.begin(), img.end());
                 });
}

void TBranaForm::SaveButtonClick() {
  // The file holds the gate's code.
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveBranaSettings(ini, Fields()); }, true);
}

void TBranaForm::OpenButtonClick() {
  // Loading starts from the fields now shown, so the ID and any value whose key is missing stay as
  // they are. The second callback writes the current fields in the same format as SaveButtonClick.
  Commands.OpenSettingsFile(
      [this](const IniFile& ini) {
        BranaFields f = Fields();
        LoadBranaSettings(ini, f);
        SetFields(f);
      },
      [this](IniFile& ini) { SaveBranaSettings(ini, Fields()); });
}

void TBranaForm::ExistButtonClick() {
  Commands.Existuje();
}

// --- the family

void RegisterBranaFamily() {
  // Gathers all callbacks in one local description and registers it at the end.
  DeviceFamily f;
  f.name = "TBrana";
  f.typeCodes = {kBranaType};
  // A new entry gets the defaults with a freshly drawn code, while the empty record below has all
  // fields zero.
  f.newRecord = [](int32_t) { return MakeRecord(BranaDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TBrana>(); };
  // EncodeBranaInto leaves byte 0 of the image unwritten, so the ID has to be put there by whoever
  // owns the slot.
  SetEepromImageSlots<TBrana>(f, kBranaFormKind, &DecodeBranaEntry, &EncodeBranaInto);
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveBranaProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadBranaProject(e, ini, s);
  };
  SetRecordFormSlots<TBrana>(f, "TBranaForm", &BranaForm, kBranaFormKind,
                             std::array<const char*, 0>{});
  // The description is moved away here, so every slot must be filled before this call.
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
