/*
 * Runs the settings window of three panel types from one class, with Typ() choosing the fields,
 * boxes and buttons. Values travel from a record through PanelFields into the widgets, and come
 * back through ValidatePanelFields when a change is accepted. Reading a device fills the widgets
 * and the shared tables in DoorPanels(); writing first accepts the form into the project entry and
 * then sends EEPROM and flash images built from that entry. The key map, actions and codes have no
 * widgets here: they are staged in DoorPanels() when a form is opened and edited or shown by
 * separate dialogs.
 */
#include "devices/panels/DoorPanelFormUnit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "buslink/Fields.h"
#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/SpojeniUnit.h"
#include "devices/common/LiveRequests.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/DvereUnit.h"
#include "devices/panels/Gensa6PServisUnit.h"
#include "devices/panels/Gensa6PUnit.h"
#include "devices/panels/Gensa7YServisUnit.h"
#include "devices/panels/Gensa7YUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "devices/panels/PanelCommon.h"
#include "devices/panels/QtPanelWidgets.h"
#include "devices/panels/iButtonUnit.h"
#include "mainwindow/Calls.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// Block size in bytes for the reads and the EEPROM writes; flash writes choose their own.
constexpr int32_t kBlock = 8;
constexpr int kColumns = 4;

// Tooltips the panel forms give their fields.
const char* TooltipOf(const std::string& edit) {
  static const std::map<std::string, const char*> tips = {
      {"IDEdit", "Jednoznačné identifikační číslo, musí být jen jedno v celém systému"},
      {"ZamekEdit", "Při zadání hesla nebo telefonu se sepne zámek na danou dobu"},
      {"SvetloEdit", "Při otevření dveří se sepne světlo (pokud je použito) na danou dobu"},
      {"VolbaEdit",
       "Čas od stisku posledního tlačítka, za který se uskuteční voba (vytáčení) čísla"},
      {"PocetTlacitekEdit",
       "Počet modulů I2C tlačítek, které se prohledávají při požadavku od I2C"},
      {"ZakmitEdit",
       "Mechanická tlačítka zakmitávají, malá hodnota propustí zákmity,\nvelká ztratí krátké "
       "stisky; doporučeno 50 ms"},
      {"HovorEdit",
       "Hovor lze prodloužit stiskem tlačítka;\nze dvou zařízení v hovoru platí menší mez"},
      {"VarovaniEdit", "Před koncem hovoru zazní varovný tón,\naby jej uživatel mohl prodloužit"},
      {"KonecHeslaEdit", "Čas od posledního stisku klávesy,\npo kterém se zadávání hesla zruší"},
      {"PresmerovaniEdit",
       "Mez, aby se telefony přesměrované na sebe\nnemohly vyzvánět donekonečna"},
      {"AdresaTlacitekEdit", "První modul začíná na této adrese,\nkaždý další o 2 výše"},
      {"GlobalniEdit",
       "Panely se softwarem po roce 2009 jej nepoužívají,\npoužívají rekonfiguraci tlačítek"},
      {"KameraEdit", "Kamera přiřazená panelu, zapne se s hovorem,\npro videotelefony"},
  };
  const auto it = tips.find(edit);
  return it == tips.end() ? "" : it->second;
}

// Only shows the message. It does not unwind anything, so each caller has to return by itself.
void Abort(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
}

}  // namespace

TDoorPanelForm::TDoorPanelForm(const DeviceFormKind& kind, const char* name, const char* caption)
    : QWidget(nullptr, Qt::Window), Commands(*this, kind) {
  setObjectName(name);
  setWindowTitle(QString::fromUtf8(caption));
  Commands.FormCreate();
  Content.Start([this] { BuildContent(); });
}

// The widgets must exist before the connects, and edits_ and checks_ must be filled before
// ShowRecord puts the defaults in. The type is read once and decides the whole layout.
void TDoorPanelForm::BuildContent() {
  const int32_t typ = Typ();
  auto* grid = new QGridLayout;
  int i = 0;
  for (const PanelField& p : PanelFieldsOf(typ)) {
    // A copy, because two types replace the caption that the shared field table gives.
    std::string label = p.label;
    if (typ == kGensa7YType && std::string(p.edit) == "HovorEdit")
      label = "Maximální délka hovoru [s]";
    if (typ == kDvereType && std::string(p.edit) == "VyzvaneniEdit") label = "Doba vyzvánění";
    auto* l = new QLabel(Q(label), this);
    l->setObjectName(QString(p.edit).replace("Edit", "Label"));
    auto* e = new QLineEdit(this);
    e->setObjectName(p.edit);
    e->setToolTip(QString::fromUtf8(TooltipOf(p.edit)));
    e->setMaximumWidth(64);
    l->setBuddy(e);
    // Fields run down a column before starting the next, and each column takes two grid columns,
    // label and edit. With 7 rows, field 9 lands in row 2, with its label in grid column 2 and its
    // edit in column 3.
    const int rows = typ == kDvereType ? 11 : 7;
    grid->addWidget(l, i % rows, 2 * (i / rows));
    grid->addWidget(e, i % rows, 2 * (i / rows) + 1);
    // The field name is the key by which Edit, Fields and SetFields find the widget later.
    edits_[p.edit] = e;
    ++i;
  }
  auto* checks = new QHBoxLayout;
  for (size_t b = 0; b < checks_.size(); ++b) {
    const PanelCheck& c = PanelChecks()[b];
    // A box that this type does not use leaves a null at its index, so the index stays equal to
    // the bit number for the boxes that follow.
    if (!(c.forms & PanelFormBit(typ))) continue;
    checks_[b] = new QCheckBox(QString::fromUtf8(c.caption), this);
    checks_[b]->setObjectName(c.box);
    checks->addWidget(checks_[b]);
  }
  checks->addStretch();

  auto button = [this](const char* caption, const char* objectName, const char* tip = "") {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(objectName);
    b->setToolTip(QString::fromUtf8(tip));
    return b;
  };
  OtevritButton = button("Otevřít", "OtevritButton", "Načte nastavení ze souboru");
  UlozitButton = button("Uložit", "UlozitButton", "Uloží nastavení do souboru");
  PrecistButton = button("Přečíst", "PrecistButton", "Přečte nastavení ze zařízení");
  ZapsatButton = button("Zapsat", "ZapsatButton", "Zapíše nastavení do zařízení");
  ExistujeButton = button("Existuje", "ExistujeButton");
  VolatButton = button("Volat", "VolatButton");
  ZavesitButton = button("Zavěsit", "ZavesitButton");
  ZmenitButton =
      button("Změnit", "ZmenitButton",
             "Uloží změny do projektu, ale projekt se neukládá, ten se musí uložit zvlášť");
  std::vector<QPushButton*> all = {OtevritButton,  UlozitButton, PrecistButton, ZapsatButton,
                                   ExistujeButton, VolatButton,  ZavesitButton, ZmenitButton};
  if (typ == kDvereType) {
    iButton = button("iButton", "iButton");
    all.push_back(iButton);
  } else {
    Klavesnice = button(typ == kGensa7YType ? "Klavesnice" : "Tlačítka", "Klavesnice",
                        "Rekonfigurace klávesnice (předefinování kláves)");
    AkceBtn = button("Akce", "AkceBtn");
    HWIDButton =
        button("HW-ID", "HWIDButton", "Změní ID pokud je stisknuto tlačítko na klávesnici");
    NapovedaBtn = button("Help", "NapovedaBtn");
    ServisBtn = button("Servis", "ServisBtn");
    all.insert(all.end(), {Klavesnice, AkceBtn, HWIDButton, ServisBtn, NapovedaBtn});
    if (typ == kGensa6PType) {
      // The 6P's code button takes the same pointer as the door unit's iButton, so it is connected
      // to the same slot below, and iButtonClick tells the types apart.
      iButton = button("Kódy", "KodyBtn");
      all.push_back(iButton);
    }
  }
  auto* buttons = new QGridLayout;
  // Seven buttons to a row: button 7 opens the second row at column 0. The door unit has 9 buttons
  // and the 6P has 14, which is two full rows.
  for (size_t k = 0; k < all.size(); ++k) buttons->addWidget(all[k], int(k / 7), int(k % 7));

  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(checks);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TDoorPanelForm::ZmenitButtonClick);
  connect(UlozitButton, &QPushButton::clicked, this, &TDoorPanelForm::UlozitButtonClick);
  connect(OtevritButton, &QPushButton::clicked, this, &TDoorPanelForm::OtevritButtonClick);
  connect(PrecistButton, &QPushButton::clicked, this, &TDoorPanelForm::PrecistButtonClick);
  connect(ZapsatButton, &QPushButton::clicked, this, &TDoorPanelForm::ZapsatButtonClick);
  connect(ExistujeButton, &QPushButton::clicked, this, &TDoorPanelForm::ExistujeButtonClick);
  connect(VolatButton, &QPushButton::clicked, this, &TDoorPanelForm::VolatButtonClick);
  connect(ZavesitButton, &QPushButton::clicked, this, &TDoorPanelForm::ZavesitButtonClick);
  if (iButton) connect(iButton, &QPushButton::clicked, this, &TDoorPanelForm::iButtonClick);
  // Klavesnice stands for all five buttons created in the same branch, so this one test covers the
  // other four pointers too.
  if (Klavesnice) {
    connect(Klavesnice, &QPushButton::clicked, this, &TDoorPanelForm::KlavesniceClick);
    connect(AkceBtn, &QPushButton::clicked, this, &TDoorPanelForm::AkceBtnClick);
    connect(HWIDButton, &QPushButton::clicked, this, &TDoorPanelForm::HWIDButtonClick);
    connect(NapovedaBtn, &QPushButton::clicked, this, &TDoorPanelForm::NapovedaBtnClick);
    connect(ServisBtn, &QPushButton::clicked, this, &TDoorPanelForm::ServisBtnClick);
  }
  // Until an entry is shown, the form holds the type's defaults with ID 1.
  ShowRecord(DvereDefaults(typ), 1);
  if (typ == kDvereType) return;
  // Every column of labels as wide as the widest of the two long labels.
  const QFontMetrics fm(font());
  int step = std::max(fm.horizontalAdvance(QString::fromUtf8("Čas měření přiblížení [ms]")),
                      fm.horizontalAdvance(QString::fromUtf8("Maximální délka hovoru [s]"))) +
             4;
  // A step under 188 is raised to 192, and the labels get 4 less than the step. A widest caption
  // of 170 gives 174, then 192, so labels are at least 188 wide; one of 190 gives 194 and labels
  // of 190.
  if (step < 188) step = 192;
  for (QLabel* l : findChildren<QLabel*>()) l->setMinimumWidth(step - 4);
}

void TDoorPanelForm::ServisBtnClick() {
  TGensaServisForm* servis = Typ() == kGensa6PType
                                 ? static_cast<TGensaServisForm*>(Gensa6PServisForm)
                                 : static_cast<TGensaServisForm*>(Gensa7YServisForm);
  if (!servis) return;
  // The service form works on the selected entry's ID. Without a valid selection it takes the
  // number typed in the ID field, or 0 if that is not a number.
  const int32_t index = Commands.SelectedIndex();
  const std::vector<TZarizeni>& list = Devices();
  servis->ID = index >= 0 && index < int32_t(list.size()) ? list[size_t(index)].ID
                                                          : StrToIntDef(Fields().Get("IDEdit"), 0);
  servis->exec();
}

void TDoorPanelForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Gives null when this type's form has no field of that name.
QLineEdit* TDoorPanelForm::Edit(const std::string& name) const {
  const auto it = edits_.find(name);
  return it == edits_.end() ? nullptr : it->second;
}

PanelFields TDoorPanelForm::Fields() const {
  PanelFields f;
  for (const auto& [name, e] : edits_) f[name] = e->text().toStdString();
  // A box missing from this form counts as unchecked, so its bit comes out false.
  for (size_t b = 0; b < checks_.size(); ++b) f.bits[b] = checks_[b] && checks_[b]->isChecked();
  return f;
}

void TDoorPanelForm::SetFields(const PanelFields& f) {
  // Only the fields present in f are set and the others keep their text, whereas each existing box
  // is always overwritten from f.bits.
  for (const auto& [name, e] : edits_)
    if (f.text.count(name)) e->setText(Q(f.Get(name)));
  for (size_t b = 0; b < checks_.size(); ++b)
    if (checks_[b]) checks_[b]->setChecked(f.bits[b]);
}

void TDoorPanelForm::ShowRecord(const TDvere& r, int32_t id) {
  SetFields(PanelToFields(Typ(), r, id));
}

void TDoorPanelForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  TDvere* r = e->Record<TDvere>();
  int32_t newId = 0;
  std::string failed;
  // Validation works on a copy, so a rejected form leaves the project's record as it was. The copy
  // starts from the current record and thereby carries along whatever the validator does not set.
  TDvere edited = *r;
  if (!ValidatePanelFields(Typ(), Fields(), Commands.SelectedIndex(), edited, newId, &failed)) {
    // The validator names the field it refused; the cursor goes there if this form has it.
    if (QLineEdit* bad = Edit(failed)) bad->setFocus();
    return;
  }
  *r = edited;
  Commands.Accept(*e, newId);
}

// Makes the form usable again and hides the progress display. Each way out after a successful
// Commands.Enter in the read and write handlers passes through here, and a new early return there
// has to do so too.
void TDoorPanelForm::Finish() {
  setEnabled(true);
  Progress().Hide();
}

// Reads the flash tables into DoorPanels(). On failure it has already called Finish and shown the
// error, so the caller must only stop; on success Finish is left to the caller.
bool TDoorPanelForm::ReadTables(int32_t id) {
  const int32_t typ = Typ();
  DoorPanelState& tables = DoorPanels();
  if (typ == kDvereType) {
    if (!ReadCodeList(kSource, id, 0, kCodeRecordDoorUnit)) {
      Finish();
      Abort("Chyba při načítání flash iButton");
      return false;
    }
    // ReadCodeList delivers into CodeList, while the code dialog shows iButtonList, hence the
    // copy.
    tables.iButtonList = tables.CodeList;
    return true;
  }
  const bool six = typ == kGensa6PType;
  // The flash is read in parts: the key map from address 0, the actions from kPanelActionsAt and,
  // for the 6P alone, the codes from kPanelCodesAt. A failure in a later part leaves the earlier
  // tables already replaced.
  if (!ReadDeviceFlash(kSource, id, kPanelMapSize, 0, kBlock, tables.KeyMap.data())) {
    Finish();
    Abort(six ? "Chyba při načítání flash - Keyboard reconfig"
              : "Chyba při načítání flash Keyboard reconfig");
    return false;
  }
  if (!ReadActions(kSource, id, kPanelActionsSize, kPanelActionsAt)) {
    Finish();
    Abort("Chyba při načítání flash - Akce");
    return false;
  }
  if (six) {
    if (!ReadCodeList(kSource, id, kPanelCodesAt)) {
      Finish();
      Abort("Chyba při načítání flash - Kódy");
      return false;
    }
    tables.iButtonList = tables.CodeList;
  }
  return true;
}

// Brings the device's settings into the widgets and shared tables. The project's record is not
// assigned here; the values on the form reach it through ZmenitButtonClick.
void TDoorPanelForm::PrecistButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  // ID, type and password are copied before Enter, so nothing after that call depends on the
  // pointer into the device list.
  const int32_t id = e->ID, typ = Typ();
  std::string password = e->HesloCfg;
  if (!Commands.Enter(id, typ, password)) return;
  Progress().SetTitle("Čtu zařízení");
  const int32_t size = FormTransferSize(Commands.Kind());
  // The buffer has the full panel size and starts as zeros, so a type with a shorter transfer
  // leaves zeros in the bytes it does not read.
  std::vector<uint8_t> eeprom(kPanelEepromSize, 0);
  if (ReadDeviceEeprom(id, 0, size, kBlock, eeprom.data()) < size) {
    Finish();
    Abort(kShortReadText);
    return;
  }
  // The fields are shown before the tables are read. If a table read then fails, the new field
  // values stay on the form.
  SetFields(PanelImageToFields(typ, eeprom.data(), id));
  if (ReadTables(id)) Finish();
}

void TDoorPanelForm::ZapsatButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* sel = Commands.SelectedEntry();
  // With no entry selected there is no device to address, so the press acts like Změnit alone.
  if (!sel) {
    ZmenitButtonClick();
    return;
  }
  const int32_t index = Commands.SelectedIndex(), typ = Typ();
  // The old ID has to be saved before the change is accepted, because the device still answers to
  // it. If the ID goes from 5 to 9, the EEPROM write is given both numbers, and the flash write
  // that follows addresses 9.
  const int32_t oldId = sel->ID;
  ZmenitButtonClick();
  // A refused change ends the write here, so the device is not sent values that failed validation.
  if (!Commands.ChangeAccepted() || index >= int32_t(Devices().size())) return;
  std::string password = Devices()[size_t(index)].HesloCfg;
  if (!Commands.Enter(oldId, typ, password)) return;
  Progress().SetTitle("Zapisuji zařízení");
  // The index is checked again after Enter, and the references into the list are taken only now,
  // so they cannot be left over from before that call.
  if (index >= int32_t(Devices().size())) {
    Finish();
    return;
  }
  TZarizeni& e = Devices()[size_t(index)];
  TDvere& r = *e.Record<TDvere>();
  const int32_t newId = e.ID;
  std::vector<uint8_t> eeprom = DvereEepromImage(typ, r, newId);
  // The image starts as the ID and 25 fields, 26 bytes, for both panel types. The 6P takes 24 of
  // them, which drops VolaniDoSkupinyMin and VolaniDoSkupinyMax from the end.
  eeprom.resize(size_t(typ == kGensa7YType   ? kPanelEepromSize
                       : typ == kGensa6PType ? 24
                                             : kDvereEepromSize));
  const int32_t eLen = int32_t(eeprom.size());
  if (WriteDeviceEeprom(oldId, newId, 0, eLen, kBlock, eeprom.data()) != eLen) {
    Finish();
    Abort(typ == kDvereType ? "Chyba při zápisu dat" : "Chyba při zápisu EEPROM");
    return;
  }
  const std::vector<uint8_t> flash = DvereFlashImage(typ, r);
  const int32_t fLen = int32_t(flash.size());
  // The types that write in blocks of 16 get a flash image that DvereFlashImage has padded to a
  // multiple of 16.
  const int32_t block = typ == kGensa7YType ? kBlock : 16;
  if (WriteDeviceFlash(newId, fLen, 0, 0, fLen, block, kFlashDone, flash.data()) != fLen) {
    Finish();
    Abort(typ == kDvereType ? "Chyba při zápisu iButton" : "Chyba při zápisu FLASH");
    return;
  }
  // Cleared only once both writes have returned their full length, so a failed write leaves Zmena
  // as it was.
  e.Zmena = 0;
  if (MainForm) MainForm->RefreshDeviceList();
  Finish();
}

void TDoorPanelForm::UlozitButtonClick() {
  // The file holds door codes.
  Commands.SaveSettingsFile([&](IniFile& ini) { SavePanelSettings(Typ(), ini, Fields()); }, true);
}

void TDoorPanelForm::OtevritButtonClick() {
  Commands.OpenSettingsFile(
      [&](const IniFile& ini) {
        // Loading starts from what the form shows, so a field that the loader leaves alone keeps
        // its present value.
        PanelFields f = Fields();
        LoadPanelSettings(Typ(), ini, f);
        SetFields(f);
      },
      [this](IniFile& ini) { SavePanelSettings(Typ(), ini, Fields()); });
}

void TDoorPanelForm::ExistujeButtonClick() {
  // The door unit has its own query, which needs a selected entry; the panels use the common
  // command.
  if (Typ() != kDvereType) {
    Commands.Existuje();
    return;
  }
  if (const TZarizeni* e = Commands.SelectedEntry()) DoorUnitExistuje(e->ID);
}

void TDoorPanelForm::VolatButtonClick() {
  CallDeviceReporting(Commands.SelectedIndex(), PhoneFrame(2, kCallCode, uint8_t(Typ())),
                      [](int32_t id, int32_t state) {
                        if (!SpojeniForm) return int(mrNone);
                        // State 2 opens the window as an established connection, any other state
                        // as a call being made. The window's modal result goes back to
                        // CallDeviceReporting.
                        if (state == 2)
                          SpojeniForm->SetUpConnected(id);
                        else
                          SpojeniForm->SetUpCall(id);
                        return SpojeniForm->ShowModal();
                      });
}

void TDoorPanelForm::ZavesitButtonClick() {
  SendLiveRequest(Commands.SelectedIndex(),
                  [](int32_t id) { return SendCallHangUp(id, kHangUpCall); });
}

void TDoorPanelForm::iButtonClick() {
  // The list is the one staged when the form was opened or replaced by the last successful read,
  // so it can differ from the codes in the project's record.
  const std::vector<TID>& list = DoorPanels().iButtonList;
  ShowIButtonDialog(Typ() == kDvereType ? DoorUnitMemoLines(list) : PanelMemoLines(list));
}

void TDoorPanelForm::KlavesniceClick() {
  OpenKeyMapDialog();
}

void TDoorPanelForm::AkceBtnClick() {
  OpenActionsDialog("Help/Akce.html");
}

void TDoorPanelForm::HWIDButtonClick() {
  // The ID is passed on as typed. The callback runs the same validation and acceptance as the
  // Změnit button.
  Commands.HWID(Edit("IDEdit")->text().toStdString(), [this] { ZmenitButtonClick(); });
}

void TDoorPanelForm::NapovedaBtnClick() {
  Commands.Napoveda();
}

namespace {

// The callbacks keep the address of the form's global and look at it on each call, so the form
// need not exist at registration, but the global must stay alive as long as the family is
// registered.
template <class F>
void RegisterPanelForm(int32_t typ, const char* form, FormRef<F>* var) {
  DeviceFamily f = MakeDvereFamily({typ});
  f.form = form;
  f.showForm = [var](TZarizeni& e, int32_t) {
    const TDvere* r = e.Record<TDvere>();
    if (!r) return;
    if (*var) (*var)->ShowRecord(*r, e.ID);
    // The tables are shared by all the panel forms, so opening an entry has to replace them with
    // its own. This happens before the form is shown, and also when there is no form to show.
    StageDvereTables(e.Typ, *r);
    if (*var) (*var)->show();
  };
  f.hideForm = [var] {
    if (*var) var->Raw()->hide();
  };
  f.formVisible = [var] { return *var && var->Raw()->isVisible(); };
  // Only the two panel types add a help page; the door unit's kind has none.
  if (typ == kGensa6PType) f.helpPages.push_back(kGensa6PFormKind.helpPage);
  if (typ == kGensa7YType) f.helpPages.push_back(kGensa7YFormKind.helpPage);
  RegisterDeviceFamily(std::move(f));
}

}  // namespace

void RegisterDvereForms() {
  RegisterPanelForm(kDvereType, "TDvereForm", &DvereForm);
  RegisterPanelForm(kGensa6PType, "TGensa6PForm", &Gensa6PForm);
  RegisterPanelForm(kGensa7YType, "TGensa7YForm", &Gensa7YForm);
}

}  // namespace vemo
