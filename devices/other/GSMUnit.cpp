/*
 * Builds the window for editing one GSM gateway record and moves its values between the controls,
 * the stored record, the device's memory and a settings file. ShowRecord fills the controls and
 * ReadFields checks them and builds a record; both also carry Seznam and Melodie, working copies
 * with no control of their own. Reading the device ends in ShowRecord, while writing to it works
 * from a record and is given the Změnit action to run. Settings files bypass the record and deal
 * with the controls directly. The controls exist only after BuildContent has run, so the methods
 * that touch them depend on it.
 */
#include "devices/other/GSMUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "buslink/IniHex.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/common/TuneEditorUnit.h"
#include "devices/other/GSMFieldsUnit.h"
#include "devices/other/SeznamGSMUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"

namespace vemo {

FormRef<TGSMForm> GSMForm;

namespace {

// Kept out of TextKeys because the tune is stored as bytes and has no edit field.
constexpr const char* kTuneKey = "MelodieProvolby";

// The settings file's text keys in the writer's order.
std::vector<std::pair<const char*, QLineEdit*>> TextKeys(const TGSMForm& f) {
  // SaveSettings and LoadSettings both walk this one table, so a key renamed here changes for both
  // and older files no longer match it. IDEdit is absent, so opening a file leaves the ID field
  // alone. The pointers are copied from the form as they are now, so call this only once
  // BuildContent has set them.
  return {{"NeznameHovory", f.NeznameHovoryEdit},
          {"ZnameHovory", f.ZnameHovoryEdit},
          {"Rizeni", f.RizeniEdit},
          {"Sirena", f.SirenaEdit},
          {"SynchronizaceCasu", f.TimeEdit},
          {"Skupina", f.GroupEdit},
          {"VirtualniCislo", f.VirtualNumberEdit},
          {"Provolba", f.ProvolbaEdit},
          {"DobaZvuku", f.DobaZvukuEdit},
          {"CasProvolby", f.CasProvolbyEdit},
          {"DobaVyzvaneni", f.DobaVyzvaneniEdit},
          {"MinimalniCislo", f.MinimalniCisloEdit},
          {"MaximalniCislo", f.MaximalniCisloEdit},
          {"CisloHovoru", f.CisloHovoruEdit},
          {"CisloAlarmu", f.CisloAlarmuEdit},
          {"PIN", f.PINEdit},
          {"TextAlarmu", f.AlarmTextEdit}};
}

}  // namespace

// The controls are made by the callback given to Content, not here, so code added to this
// constructor can't count on the edit pointers being set.
TGSMForm::TGSMForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GSMForm");
  setWindowTitle(U(kGSMCaption));
  Commands.FormCreate();
  Content.Start([this] { BuildContent(); });
}

// Creates the controls first, then the layouts and connections, and fills in the default record
// last, because ShowRecord writes to nearly all of the controls.
void TGSMForm::BuildContent() {
  auto* fields = new QGridLayout;
  // Next free row of the left and the right column; the lambda below advances them through its
  // reference capture.
  int rows[2] = {0, 0};
  // Each logical column takes two grid columns, label then edit: col 1 uses grid columns 2 and 3.
  // The row counter moves on only after the edit is placed, so that both land in the same row.
  const auto edit = [&](const char* caption, const char* name, int col) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    auto* label = new QLabel(U(caption), this);
    label->setBuddy(e);
    fields->addWidget(label, rows[col], col * 2);
    fields->addWidget(e, rows[col]++, col * 2 + 1);
    return e;
  };
  IDEdit = edit("Číslo/ID", "IDEdit", 0);
  NeznameHovoryEdit = edit("Neznámé číslo GSM", "NeznameHovoryEdit", 0);
  ZnameHovoryEdit = edit("Známé číslo GSM", "ZnameHovoryEdit", 0);
  RizeniEdit = edit("Řídící PC Vemo", "RizeniEdit", 0);
  SirenaEdit = edit("Siréna", "SirenaEdit", 0);
  TimeEdit = edit("Synchronizace času", "TimeEdit", 0);
  GroupEdit = edit("Skupina", "GroupEdit", 0);
  VirtualNumberEdit = edit("Virtuální číslo", "VirtualNumberEdit", 0);
  MinimalniCisloEdit = edit("Minimální číslo", "MinimalniCisloEdit", 0);
  MaximalniCisloEdit = edit("Maximální číslo", "MaximalniCisloEdit", 0);
  ProvolbaEdit = edit("Čas provolby [s]", "ProvolbaEdit", 1);
  DobaZvukuEdit = edit("Doba zvuků [s]", "DobaZvukuEdit", 1);
  CasProvolbyEdit = edit("Volba provolby [s]", "CasProvolbyEdit", 1);
  DobaVyzvaneniEdit = edit("Doba vyzvánění [s]", "DobaVyzvaneniEdit", 1);
  CisloHovoruEdit = edit("GSM číslo hovoru", "CisloHovoruEdit", 1);
  CisloAlarmuEdit = edit("GSM číslo pro alarm", "CisloAlarmuEdit", 1);
  AlarmTextEdit = edit("SMS pro Alarm", "AlarmTextEdit", 1);
  MarkDeviceText(AlarmTextEdit);
  PINEdit = edit("PIN SIM karty", "PINEdit", 1);
  // Grid columns 1 and 3 hold the edits, so spare width goes to them and not to the labels.
  fields->setColumnStretch(1, 1);
  fields->setColumnStretch(3, 1);

  auto* options = new QGroupBox(U("Konfigurace"), this);
  options->setObjectName("KonfiguraceGB");
  auto* optionRows = new QGridLayout(options);
  // The index i is at once the place in kGsmOptionBoxes, the place in kGsmOptionKeys and the bit
  // number in Konfigurace, so these orders must stay the same. Boxes run down four to a column: i
  // = 5 lands in row 1, column 1.
  for (size_t i = 0; i < ConfigCB.size(); ++i) {
    ConfigCB[i] = new QCheckBox(U(kGsmOptionBoxes[i].caption), options);
    ConfigCB[i]->setObjectName(kGsmOptionBoxes[i].name);
    optionRows->addWidget(ConfigCB[i], int(i % 4), int(i / 4));
  }

  OpenButton = GsmButton(this, "Otevřít", "OpenButton");
  SaveButton = GsmButton(this, "Uložit", "SaveButton");
  ZmenitButton = GsmButton(this, "Změnit", "ZmenitButton");
  ReadButton = GsmButton(this, "Přečíst", "ReadButton");
  WriteButton = GsmButton(this, "Zapsat", "WriteButton");
  ExistButton = GsmButton(this, "Existuje", "ExistButton");
  HWIDButton = GsmButton(this, "HW-ID", "HWIDButton");
  HWIDButton->setToolTip(U("Změní ID pokud je sluchátko vyvěšeno"));
  HelpButton = GsmButton(this, "Nápověda", "HelpButton");
  PrirazeniBtn = GsmButton(this, "Přiřazení čísel", "PrirazeniBtn");
  MelodieBtn = GsmButton(this, "Melodie provolby", "MelodieBtn");
  auto* buttons = new QGridLayout;
  int n = 0;
  // The order of this list, not the order of creation, sets the places, five to a row. HelpButton
  // has n = 7 and so goes to row 1, column 2.
  for (QPushButton* b : {ZmenitButton, ReadButton, WriteButton, OpenButton, SaveButton, ExistButton,
                         HWIDButton, HelpButton, PrirazeniBtn, MelodieBtn}) {
    buttons->addWidget(b, n / 5, n % 5);
    ++n;
  }

  auto* top = new QVBoxLayout(this);
  top->addLayout(fields);
  top->addWidget(options);
  top->addStretch(1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TGSMForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TGSMForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TGSMForm::WriteButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TGSMForm::OpenButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TGSMForm::SaveButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TGSMForm::ExistButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TGSMForm::HWIDButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &TGSMForm::HelpButtonClick);
  connect(PrirazeniBtn, &QPushButton::clicked, this, &TGSMForm::PrirazeniBtnClick);
  connect(MelodieBtn, &QPushButton::clicked, this, &TGSMForm::MelodieBtnClick);

  // ShowRecord leaves the ID field alone, so the starting ID is set separately.
  ShowRecord(GSMNewDefaults());
  IDEdit->setText("1");
}

void TGSMForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Replaces the working list and tune as well, so changes to them that Změnit has not yet taken are
// lost here. LoadSettings and ReadFields have to be extended together with this method when the
// record gains a field.
void TGSMForm::ShowRecord(const TGSM& r) {
  NeznameHovoryEdit->setText(QString::number(r.NeznameHovory));
  ZnameHovoryEdit->setText(QString::number(r.ZnameHovory));
  RizeniEdit->setText(QString::number(r.Rizeni));
  SirenaEdit->setText(QString::number(r.Sirena));
  TimeEdit->setText(QString::number(r.SynchronizaceCasu));
  GroupEdit->setText(QString::number(r.Skupina));
  VirtualNumberEdit->setText(QString::number(r.VirtualniCislo));
  ProvolbaEdit->setText(QString::number(r.Provolba));
  DobaZvukuEdit->setText(QString::number(r.DobaZvuku));
  // The record counts this time in tenths of a second, so 255 stands for 25.5 s; GsmTenthsField is
  // the way back in ReadFields.
  CasProvolbyEdit->setText(Q(ScaledText(r.CasProvolby, 10)));
  DobaVyzvaneniEdit->setText(QString::number(r.DobaVyzvaneni));
  MinimalniCisloEdit->setText(QString::number(r.MinimalniCislo));
  MaximalniCisloEdit->setText(QString::number(r.MaximalniCislo));
  CisloHovoruEdit->setText(Q(r.CisloHovoru));
  CisloAlarmuEdit->setText(Q(r.CisloAlarmu));
  PINEdit->setText(Q(r.PIN));
  AlarmTextEdit->setText(Q(r.TextAlarmu));
  // Bit i drives box i: a Konfigurace of 5 (binary 101) checks boxes 0 and 2 and clears the
  // others.
  for (size_t i = 0; i < ConfigCB.size(); ++i) ConfigCB[i]->setChecked((r.Konfigurace >> i) & 1);
  Melodie = r.MelodieProvolby;
  Seznam = r.Seznam;
}

// Stops at the first field that fails. By then r may already hold some of the new values, so a
// caller may use it only when the result is true.
bool TGSMForm::ReadFields(int32_t index, TGSM& r, int32_t& newId) {
  if (!ReadFormId(S(IDEdit), index, newId)) {
    FocusControlOnPage(IDEdit);
    return false;
  }
  // The member pointer lets one loop check and store fields that differ only in range, message and
  // target.
  struct IntRule {
    QLineEdit* edit;
    int32_t min, max;
    const char* message;
    int32_t TGSM::*field;
  };
  const IntRule ints[] = {
      {NeznameHovoryEdit, 0, 255, "Chybně zadané neznámé hovory (0-255)", &TGSM::NeznameHovory},
      {ZnameHovoryEdit, 0, 255, "Chybně zadané známé hovory (0-255)", &TGSM::ZnameHovory},
      {RizeniEdit, 0, 255, "Chybně zadané řídící PC Vemo (0-255)", &TGSM::Rizeni},
      {SirenaEdit, 0, 255, "Chybně zadaná siréna (0-255)", &TGSM::Sirena},
      {TimeEdit, 0, 255, "Chybně zadaná synchronizace času (0-255)", &TGSM::SynchronizaceCasu},
      {GroupEdit, 0, 255, "Chybně zadaná skupina (0-255)", &TGSM::Skupina},
      {VirtualNumberEdit, 0, 65535, "Chybně zadané virtuální číslo (0-65535)",
       &TGSM::VirtualniCislo},
      {ProvolbaEdit, 1, 255, "Chybně zadaný čas provolby (1-255)", &TGSM::Provolba},
      {DobaZvukuEdit, 1, 255, "Chybně zadaná doba zvuků (1-255)", &TGSM::DobaZvuku},
  };
  // Table order is check order, and so decides which message comes first when several fields are
  // wrong.
  for (const IntRule& i : ints)
    if (!GsmIntField(i.edit, i.min, i.max, i.message, r.*i.field)) return false;
  // This field is in tenths and doesn't fit the whole-number table, so it and the checks that
  // follow it are written out to keep their order.
  if (!GsmTenthsField(CasProvolbyEdit, "Chybně zadaný čas volby při provolbě (0.1-25.5)",
                      r.CasProvolby) ||
      !GsmIntField(DobaVyzvaneniEdit, 1, 255,
                   "Chybně zadaný čas doby vyzvánění při provolbě (1-255)", r.DobaVyzvaneni) ||
      !GsmIntField(MinimalniCisloEdit, 0, 255, "Chybně zadané minimální číslo (0-255)",
                   r.MinimalniCislo) ||
      !GsmIntField(MaximalniCisloEdit, 0, 255, "Chybně zadané maximální číslo (0-255)",
                   r.MaximalniCislo))
    return false;
  if (!GsmPhoneField(CisloHovoruEdit, "Příliš dlouhé číslo hovoru, maximálné 13 znaků",
                     "Neplatné číslo hovoru, smí obsahovat pouze + a číslice", r.CisloHovoru) ||
      !GsmPhoneField(CisloAlarmuEdit, "Příliš dlouhé číslo alarmu, maximálné 13 znaků",
                     "Neplatné číslo alarmu, smí obsahovat pouze + a číslice", r.CisloAlarmu))
    return false;
  // CheckGsm1PIN answers with the message to show; an empty answer means the PIN is accepted.
  if (const std::string pin = CheckGsm1PIN(S(PINEdit)); !pin.empty())
    return GsmRefuse(PINEdit, pin);
  r.PIN = S(PINEdit);
  if (!GsmTextField(AlarmTextEdit, 32, "Překročena maximální délka SMS zprávy pro alarm - 32 znaků",
                    r.TextAlarmu))
    return false;
  // The loop only sets bits, so the old value has to be cleared first or an unchecked option would
  // stay on. Boxes 0 and 2 give 1 | 4 = 5.
  r.Konfigurace = 0;
  for (size_t i = 0; i < ConfigCB.size(); ++i)
    if (ConfigCB[i]->isChecked()) r.Konfigurace |= 1 << i;
  // The only place where the working tune and list enter a record.
  r.MelodieProvolby = Melodie;
  r.Seznam = Seznam;
  return true;
}

void TGSMForm::ZmenitButtonClick() {
  ZmenitRecord<TGSM>(
      Commands,
      [this](int32_t index, TGSM& r, int32_t& newId) { return ReadFields(index, r, newId); },
      false);
}

void TGSMForm::ReadButtonClick() {
  // The selection may be empty; an empty string then takes the place of the entry's HesloCfg.
  const TZarizeni* e = Commands.SelectedEntry();
  ReadRecordIntoForm<TGSM>(
      *this, Commands, kGSMType, e ? e->HesloCfg : std::string(), kGSMFormKind.readCaption,
      [](int32_t id, TGSM& r) {
        // Decoding runs only when ReadGSMMemory returned no error text, so r is not filled from a
        // failed read. The form changes only through the second callback.
        std::vector<uint8_t> eeprom, flash;
        std::string failed = ReadGSMMemory(id, eeprom, flash);
        if (failed.empty()) DecodeMemory(r, eeprom, flash);
        return failed;
      },
      [this](const TGSM& r) { ShowRecord(r); });
}

void TGSMForm::WriteButtonClick() {
  // Without the configurator hardware or a selected entry nothing is started, not even the Změnit
  // step.
  if (!CheckHardwareKind(hkConfigurator) || !Commands.SelectedEntry()) return;
  // The write callback sees only the record and the two IDs, so what was typed reaches the device
  // by way of ZmenitButtonClick. It gets both the old and the new ID because Změnit may change the
  // ID.
  WriteRecordFromForm<TGSM>(
      *this, Commands, kGSMType, kGSMFormKind.writeCaption, [this] { ZmenitButtonClick(); },
      [](int32_t oldId, int32_t newId, const TGSM& r) { return WriteGSMMemory(oldId, newId, r); });
}

// Writes what the controls show now, without the checks of ReadFields, so a file can hold values
// that Změnit would refuse.
void TGSMForm::SaveSettings(IniFile& ini) const {
  const char* s = kGSMFormKind.settingsSection;
  for (const auto& [key, e] : TextKeys(*this)) ini.WriteString(s, key, S(e));
  for (size_t i = 0; i < ConfigCB.size(); ++i)
    ini.WriteBool(s, kGsmOptionKeys[i], ConfigCB[i]->isChecked());
  WriteIniHexBytes(ini, s, kTuneKey, Melodie.data(), int32_t(Melodie.size()));
  SaveGsmSettingsList(ini, Seznam,
                      {GsmListKey::ID, GsmListKey::Cfg, GsmListKey::Number, GsmListKey::AltID});
}

void TGSMForm::LoadSettings(IniFile& ini) {
  const char* s = kGSMFormKind.settingsSection;
  // The current text is passed as the default, so a key absent from the file leaves its field as
  // it was. The check boxes below work the same way.
  for (const auto& [key, e] : TextKeys(*this)) e->setText(Q(ini.ReadString(s, key, S(e))));
  for (size_t i = 0; i < ConfigCB.size(); ++i)
    ConfigCB[i]->setChecked(ini.ReadBool(s, kGsmOptionKeys[i], ConfigCB[i]->isChecked()));
  LoadGsmSettingsTune(ini, s, kTuneKey, Melodie);
  // A file that yields no list entries keeps the present list instead of clearing it.
  TGSMList list = LoadGsmSettingsList(ini);
  if (!list.empty()) Seznam = std::move(list);
}

void TGSMForm::SaveButtonClick() {
  // The file holds the PIN.
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveSettings(ini); }, true);
}

void TGSMForm::OpenButtonClick() {
  // Loading changes the controls and working copies only; the record follows when Změnit is
  // pressed.
  Commands.OpenSettingsFile([this](IniFile& ini) { LoadSettings(ini); },
                            [this](IniFile& ini) { SaveSettings(ini); });
}

void TGSMForm::ExistButtonClick() {
  Commands.Existuje();
}

void TGSMForm::HWIDButtonClick() {
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TGSMForm::HelpButtonClick() {
  Commands.Napoveda();
}

void TGSMForm::PrirazeniBtnClick() {
  // Works on the form's list, not the record's; the record takes it over in ReadFields.
  PrirazeniCisel(Seznam);
}

void TGSMForm::MelodieBtnClick() {
  // The pointer carries no length, so the tune editor and GsmTune must agree on the size.
  EditTune(Melodie.data());
}

void RegisterGSMFormFamily() {
  DeviceFamily f = GSMFamily();
  // This form has no tabs, hence the empty array; its single help page is added by hand below. The
  // family is moved away on registration, so every slot must be set before that.
  SetRecordFormSlots<TGSM>(f, "TGSMForm", &GSMForm, kGSMFormKind, std::array<const char*, 0>{});
  f.helpPages.push_back(kGSMFormKind.helpPage);
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
