/*
 * Builds the camera switch's form and registers the type-33 family with the main window. Values
 * typed by the user go from the widgets through Fields and ValidateKameraFields into the selected
 * entry's record; values from a device go from the image through DecodeKamera and ShowRecord into
 * the widgets. The password exists twice, in the record and in the entry, and the entry's copy is
 * brought up to date after a read, a successful write or a decode. Talking to the device and to
 * files is left to Commands.
 */
#include "devices/other/KameraUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "buslink/FieldsUnit.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/ImageFamilySlots.h"
#include "devices/common/QtRecordFormSlots.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

namespace vemo {

FormRef<TKameraForm> KameraForm;

namespace {

// The image's description and password reach the entry as well.
std::string DecodeKameraEntry(const uint8_t* image, TKamera& r) {
  // Only the description goes back as the return value. The password travels inside the record and
  // is copied to the entry by the wrapped decode in RegisterKameraFamily.
  r = DecodeKamera(image);
  return r.Popis;
}

}  // namespace

// Qt::Window makes this a window of its own even when it has a parent. BuildContent is handed to
// Content.Start as a callback, and until it has run the widget pointers are null, so Fields and
// SetFields must not be called earlier.
TKameraForm::TKameraForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("KameraForm");
  setWindowTitle("Kamera");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TKameraForm::BuildContent() {
  FormPage fields(this);
  IDEdit = fields.Edit("ID/Číslo (1-250)", "IDEdit");
  // The ID belongs to the entry, not to a settings file.
  IDEdit->setProperty(kTagProperty, kNotStoredTag);
  CasKameryEdit = fields.Edit("Čas zapnutí kamery", "CasKameryEdit");
  CasKameryEdit->setToolTip("Jak dlouho zůstane kamera zapnutá");
  DalsiKameraEdit = fields.Edit("Další kamera", "DalsiKameraEdit");
  DalsiKameraEdit->setToolTip("ID kamery, na kterou se přepne");
  ParametrDalsiEdit = fields.Edit("Parametr pro další", "ParametrDalsiEdit");
  ParametrDalsiEdit->setToolTip("Tlačítko, které přepne na další kameru");
  GroupEdit = fields.Edit("Skupina", "GroupEdit");
  NapajeniCB = fields.Check("Trvalé napájení kamery", "NapajeniCB");
  ZapnutiCB = fields.Check("Trvalé zapnutí kamery", "ZapnutiCB");
  SystemVemoCB = fields.Check("Systém Vemo", "SystemVemoCB");
  SystemVemoCB->setToolTip("Kameru řídí centrální jednotka systému Vemo");

  auto* kamery = new QGroupBox("Kamery pro přepnutí", fields.Widget());
  auto* kamGrid = new QGridLayout(kamery);
  // Two rows of four: index 5 goes to row 1, column 1 and is named Kam6Edit, numbered from 1 like
  // the buttons in the project file.
  for (size_t i = 0; i < kKameraButtons; ++i) {
    auto* edit = new QLineEdit(kamery);
    edit->setObjectName(QString("Kam%1Edit").arg(i + 1));
    edit->setToolTip(QString::fromUtf8("ID kamery pro tlačítko %1").arg(i + 1));
    kamGrid->addWidget(edit, int(i / 4), int(i % 4));
    KamEdits[i] = edit;
  }
  fields.Wide(kamery);
  PopisEdit = fields.Edit("Popis", "PopisEdit");
  PopisEdit->setToolTip("Zařízení uloží nejvýše 16 bajtů (písmeno s diakritikou zabírá dva)");
  HesloCfgEdit = fields.Edit("Konfigurační heslo", "HesloCfgEdit");
  // This limit counts characters, not bytes, so sixteen accented letters would still fit the
  // field. The byte limit itself is checked in ZmenitButtonClick.
  HesloCfgEdit->setMaxLength(int(kKameraTextBytes));
  HesloCfgEdit->setEchoMode(QLineEdit::Password);
  HesloCfgEdit->setToolTip(
      "Heslo pro konfiguraci konfigurátorem, nejvýše 16 bajtů (písmeno s diakritikou zabírá dva)");
  fields.End();

  auto* buttons = new QVBoxLayout;
  ZmenitButton = CommandButton(this, buttons, "Změnit", "ZmenitButton");
  ReadButton = CommandButton(this, buttons, "Přečíst", "ReadButton");
  WriteButton = CommandButton(this, buttons, "Zapsat", "WriteButton");
  UlozitButton = CommandButton(this, buttons, "Uložit", "UlozitButton");
  OtevritButton = CommandButton(this, buttons, "Otevřít", "OtevritButton");
  ExistButton = CommandButton(this, buttons, "Existuje", "ExistButton");
  NapovedaBtn = CommandButton(this, buttons, "Nápověda", "NapovedaBtn");
  buttons->addStretch();

  auto* top = new QHBoxLayout(this);
  top->addWidget(fields.Widget());
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TKameraForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TKameraForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TKameraForm::WriteButtonClick);
  connect(UlozitButton, &QPushButton::clicked, this, &TKameraForm::UlozitButtonClick);
  connect(OtevritButton, &QPushButton::clicked, this, &TKameraForm::OtevritButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TKameraForm::ExistButtonClick);
  connect(NapovedaBtn, &QPushButton::clicked, this, &TKameraForm::NapovedaBtnClick);

  // Must stay after the creation of the widgets, because SetFields writes to each of them. The ID
  // 1 is only a starting text for the field.
  SetFields(KameraToFields(KameraDefaults(), 1));
}

void TKameraForm::FormCreate() {
  Commands.FormCreate();
}

// Qt sends this event on each showing, not just the first, so FormShow has to bear being repeated.
void TKameraForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Takes the texts as typed, without any check; ValidateKameraFields judges them. The description
// and password go through DeviceText here and ShowDeviceText in SetFields, and the two must stay
// paired.
KameraFields TKameraForm::Fields() const {
  KameraFields f;
  f.ID = S(IDEdit);
  f.CasKamery = S(CasKameryEdit);
  f.DalsiKamera = S(DalsiKameraEdit);
  f.DalsiParametr = S(ParametrDalsiEdit);
  f.Group = S(GroupEdit);
  for (size_t i = 0; i < kKameraButtons; ++i) f.Kam[i] = S(KamEdits[i]);
  f.Napajeni = NapajeniCB->isChecked();
  f.Zapnuti = ZapnutiCB->isChecked();
  f.SystemVemo = SystemVemoCB->isChecked();
  f.Popis = DeviceText(PopisEdit);
  f.HesloCfg = DeviceText(HesloCfgEdit);
  return f;
}

void TKameraForm::SetFields(const KameraFields& f) {
  IDEdit->setText(Q(f.ID));
  CasKameryEdit->setText(Q(f.CasKamery));
  DalsiKameraEdit->setText(Q(f.DalsiKamera));
  ParametrDalsiEdit->setText(Q(f.DalsiParametr));
  GroupEdit->setText(Q(f.Group));
  for (size_t i = 0; i < kKameraButtons; ++i) KamEdits[i]->setText(Q(f.Kam[i]));
  NapajeniCB->setChecked(f.Napajeni);
  ZapnutiCB->setChecked(f.Zapnuti);
  SystemVemoCB->setChecked(f.SystemVemo);
  ShowDeviceText(PopisEdit, f.Popis);
  ShowDeviceText(HesloCfgEdit, f.HesloCfg);
}

// The record has no ID, so the 0 given to KameraToFields is a filler that the next line replaces
// with the text already in the field. An ID the user has typed survives.
void TKameraForm::ShowRecord(const TKamera& r) {
  KameraFields f = KameraToFields(r, 0);
  f.ID = S(IDEdit);
  SetFields(f);
}

// Stores the form in the selected entry, or changes nothing in its record when a check fails. The
// entry's own password copy is not set here; WriteButtonClick does that after a successful write.
void TKameraForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  TKamera r;
  int32_t newId = 0;
  KameraField failed = KameraField::None;
  size_t button = 0;
  // Has to come before the copy into the record, since ValidateKameraFields takes both texts over
  // at any length.
  if (!CheckTextBytes(PopisEdit, "Popis", kKameraTextBytes) ||
      !CheckTextBytes(HesloCfgEdit, "Konfigurační heslo", kKameraTextBytes))
    return;
  if (!ValidateKameraFields(Fields(), Commands.SelectedIndex(), r, newId, &failed, &button)) {
    // Turns the refused field into the widget to focus. For Kam the button index picks the edit: 2
    // means Kam3Edit.
    QLineEdit* field = failed == KameraField::ID              ? IDEdit
                       : failed == KameraField::CasKamery     ? CasKameryEdit
                       : failed == KameraField::DalsiKamera   ? DalsiKameraEdit
                       : failed == KameraField::DalsiParametr ? ParametrDalsiEdit
                       : failed == KameraField::Group         ? GroupEdit
                       : failed == KameraField::Kam           ? KamEdits[button]
                                                              : nullptr;
    if (field) field->setFocus();
    return;
  }
  // The entry is filled before Accept, which receives it together with the new ID.
  e->Popis = DeviceBytesToText(r.Popis);
  *e->Record<TKamera>() = r;
  Commands.Accept(*e, newId);
}

void TKameraForm::ReadButtonClick() {
  // The device is opened with the password the form shows, not the entry's.
  const std::string password = DeviceText(HesloCfgEdit);
  std::vector<uint8_t> image;
  // A failed read leaves the form as it was.
  if (!Commands.Read(image, &password)) return;
  // The entry may be null, and the values are then still shown. Its ID goes into the field before
  // ShowRecord, which keeps whatever ID it finds there. The entry's record is not changed by this
  // method; Změnit stores what is shown.
  TZarizeni* e = Commands.SelectedEntry();
  if (e) IDEdit->setText(QString::number(e->ID));
  // DecodeKamera reads up to byte 47, so a successful read has to deliver the full image.
  const TKamera r = DecodeKamera(image.data());
  ShowRecord(r);
  // What the device holds opens it next time.
  if (e) e->HesloCfg = r.HesloCfg;
}

// The index is taken before Write and the entry looked up again afterwards, so no reference into
// the device list is held while ZmenitButtonClick and the write run. The range check covers a
// missing selection and a list that has become shorter.
void TKameraForm::WriteButtonClick() {
  const int32_t index = Commands.SelectedIndex();
  const bool written = Commands.Write([this] { ZmenitButtonClick(); },
                                      [](const TZarizeni& e) {
                                        // Built from the entry's record rather than from the
                                        // widgets, so the form must already be stored by Změnit.
                                        // The entry has to hold a TKamera record, as the pointer
                                        // is not tested.
                                        const KameraImage img =
                                            EncodeKamera(*e.Record<TKamera>(), e.ID);
                                        return std::vector<uint8_t>(img.begin(), img.end());
                                      },
                                      [this] { return DeviceText(HesloCfgEdit); });
  if (!written || index < 0 || index >= int32_t(Devices().size())) return;
  TZarizeni& e = Devices()[size_t(index)];
  // Done only after a successful write, when the device holds the new password.
  if (const TKamera* r = e.Record<TKamera>()) e.HesloCfg = r->HesloCfg;
}

void TKameraForm::UlozitButtonClick() {
  // The file holds the configuration password.
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveFormToIni(this, ini); }, true);
}

void TKameraForm::OtevritButtonClick() {
  Commands.OpenNewer();
}

void TKameraForm::ExistButtonClick() {
  Commands.Existuje();
}

void TKameraForm::NapovedaBtnClick() {
  Commands.Napoveda();
}

// --- the family

void RegisterKameraFamily() {
  DeviceFamily f;
  f.name = "TKamera";
  f.typeCodes = {kKameraType};
  // A new device starts with KameraDefaults, so CasKamery is 120; the empty record has 0 there and
  // in its other numbers.
  f.newRecord = [](int32_t) { return MakeRecord(KameraDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TKamera>(); };
  SetEepromImageSlots<TKamera>(f, kKameraFormKind, &DecodeKameraEntry, &EncodeKameraInto);
  // Must follow SetEepromImageSlots, which provides the decode being wrapped. It is captured by
  // value because `f` is moved away at the end.
  const auto decodeImage = f.decode;
  f.decode = [decodeImage](TZarizeni& e, int32_t typ, const DeviceReadData& data,
                           std::string& popis) {
    // The inner decode goes first, as it fills the record from which the password is then copied.
    decodeImage(e, typ, data, popis);
    if (const TKamera* r = e.Record<TKamera>()) e.HesloCfg = r->HesloCfg;
  };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveKameraProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadKameraProject(e, ini, s);
  };
  SetRecordFormSlots<TKamera>(f, "TKameraForm", &KameraForm, kKameraFormKind,
                              std::array<const char*, 0>{});
  f.helpPages = {kKameraFormKind.helpPage};
  // The family is moved out here, so slots have to be set above this line.
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
