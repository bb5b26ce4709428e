/*
 * Builds and runs the panel's configuration window. Fields and SetFields move texts between the
 * widgets and GensaZRFields, while Tables and SetTables do the same for the actions, the key map
 * and the access list, which live outside the form. ZmenitButtonClick checks the window's values
 * and copies them into the selected entry; opening a settings file only fills the window. Reading
 * and writing the panel hand their callbacks, built on the record conversions, to shared helpers,
 * and Commands does the work around the selected entry.
 */
#include "devices/panels/GensaZRUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "buslink/FieldsUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/PanelData.h"
#include "buslink/Ports.h"
#include "buslink/VyberZvukuUnit.h"
#include "controls/QtScrollBody.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/GensaZRServisUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "devices/panels/QtPanelWidgets.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "platform/Utf8.h"

namespace vemo {

FormRef<TGensaZRForm> GensaZRForm;

// Widget creation is handed to Content as a callback, so the widget members have no widgets behind
// them until BuildContent has run.
TGensaZRForm::TGensaZRForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GensaZRForm");
  setWindowTitle("Gensa Lorvin Lite (ZR)");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

// Each tab is one FormPage, created in the order of kGensaZRPages and closed by End() before the
// next begins. SetFields comes last because it dereferences the edits, spin box and check boxes
// made above it.
void TGensaZRForm::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  FormPage volani(PageControl1, kGensaZRPages[0]);
  IDEdit = volani.Edit("ID/Číslo (1-250)", "IDEdit");
  VyzvaneniEdit = volani.Edit("Doba vyzvánění [s]", "VyzvaneniEdit");
  HovorEdit = volani.Edit("Max. délka hovoru [s]", "HovorEdit");
  VarovaniEdit = volani.Edit("Doba varování [s]", "VarovaniEdit");
  VarovaniEdit->setToolTip(
      "Doba před ukončením hovoru, při které se ozve signalizace konce hovoru");
  GroupEdit = volani.Edit("Skupina", "GroupEdit");
  GroupEdit->setToolTip(
      "Omezení hesla a příjmu globálního volání na skupinu, 0 znamená že funkce je vypnuta");
  MaxPresmerEdit = volani.Edit("Max. počet přesměrování", "MaxPresmerEdit");
  KameraEdit = volani.Edit("Kamera ID", "KameraEdit");
  MinVirtualEdit = volani.Edit("Min. virtuální číslo", "MinVirtualEdit");
  MaxVirtualEdit = volani.Edit("Max. virtuální číslo", "MaxVirtualEdit");
  PrioritaEdit = volani.Edit("Priorita", "PrioritaEdit");
  ZruseniVolaniEdit = volani.Edit("Čas zrušení volání", "ZruseniVolaniEdit");
  MinCallAsEdit = volani.Edit("Min. volání jako", "MinCallAsEdit");
  MaxCallAsEdit = volani.Edit("Max. volání jako", "MaxCallAsEdit");
  CallAsDeviceEdit = volani.Edit("Číslo pro volání jako", "CallAsDeviceEdit");
  PopisEdit = volani.Edit("Popis", "PopisEdit");
  PopisEdit->setMaxLength(24);
  PopisEdit->setToolTip("Popis se zobrazí na displeji telefonu, pokud funkci podporuje");
  HesloCfgEdit = volani.Edit("Konfigurační heslo", "HesloCfgEdit");
  // Counts characters, not bytes, so it cannot stand in for the byte check that ZmenitButtonClick
  // makes against kZRTextBytes.
  HesloCfgEdit->setMaxLength(16);
  HesloCfgEdit->setEchoMode(QLineEdit::Password);
  HesloCfgEdit->setToolTip("Heslo pro konfiguraci konfigurátorem");
  ZrusitHovorCB = volani.Check("Zrušit hovor", "ZrusitHovorCB");
  PresmerujJakoCB = volani.Check("Přesměrování volání jako", "PresmerujJakoCB");
  AkceBtn = volani.Button("Akce", "AkceBtn");
  volani.End();

  FormPage klav(PageControl1, kGensaZRPages[1]);
  CasDoVolbyEdit = klav.Edit("Čas do volby [s]", "CasDoVolbyEdit");
  CasHeslaEdit = klav.Edit("Čas hesla [s]", "CasHeslaEdit");
  ZamekEdit = klav.Edit("Doba otevření zámku [s]", "ZamekEdit");
  auto* sound = new QWidget(klav.Widget());
  auto* soundRow = new QHBoxLayout(sound);
  soundRow->setContentsMargins(0, 0, 0, 0);
  ZvukZamkuEdit = new QSpinBox(sound);
  ZvukZamkuEdit->setObjectName("ZvukZamkuEdit");
  // QSpinBox pulls values into its range, so a record holding 40 is shown as 30, and accepting the
  // form then stores 30.
  ZvukZamkuEdit->setRange(0, 30);
  ZvukZamkuSB = new QToolButton(sound);
  ZvukZamkuSB->setObjectName("ZvukZamkuSB");
  ZvukZamkuSB->setText("...");
  soundRow->addWidget(ZvukZamkuEdit, 1);
  soundRow->addWidget(ZvukZamkuSB);
  klav.Add("Zvuk zámku", "ZvukZamku", sound);
  MinNumberEdit = klav.Edit("Minimální číslo", "MinNumberEdit");
  MaxNumberEdit = klav.Edit("Maximální číslo", "MaxNumberEdit");
  PrepocitatKlavesniciCB = klav.Check("Přepočítat klávesnici", "PrepocitatKlavesniciCB");
  Klavesnice = klav.Button("Tlačítka", "Klavesnice");
  KodyBtn = klav.Button("Přístupy", "KodyBtn");
  klav.End();

  FormPage hw(PageControl1, kGensaZRPages[2]);
  PriblizeniOnEdit = hw.Edit("Čas zapnutí přiblížení", "PriblizeniOnEdit");
  PriblizeniOffEdit = hw.Edit("Čas vypnutí přiblížení", "PriblizeniOffEdit");
  DobaPodsvetleniEdit = hw.Edit("Doba podsvětlení [s]", "DobaPodsvetleniEdit");
  JasPodsvetleniEdit = hw.Edit("Maximální jas podsvětlení", "JasPodsvetleniEdit");
  VemoDeviceEdit = hw.Edit("Zařízení Vemo", "VemoDeviceEdit");
  PocetTlacitekEdit = hw.Edit("Počet I2C DPS", "PocetTlacitekEdit");
  AdresaTlacitekEdit = hw.Edit("Poč. adresa I2C", "AdresaTlacitekEdit");
  hw.End();

  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    return b;
  };
  OpenButton = button("Otevřít", "OpenButton");
  SaveButton = button("Uložit", "SaveButton");
  ReadButton = button("Přečíst", "ReadButton");
  WriteButton = button("Zapsat", "WriteButton");
  ExistButton = button("Existuje", "ExistButton");
  VolatButton = button("Volat", "VolatButton");
  ZavesitButton = button("Zavěsit", "ZavesitButton");
  ZmenitButton = button("Změnit", "ZmenitButton");
  HWIDButton = button("HW-ID", "HWIDButton");
  HWIDButton->setToolTip("Změní ID pokud je stisknuto tlačítko 1");
  ServisBtn = button("Servis", "ServisBtn");
  HelpButton = button("Nápověda", "HelpButton");
  auto* buttons = new QGridLayout;
  QPushButton* order[] = {OpenButton,  SaveButton,  ReadButton,    WriteButton,
                          ExistButton, VolatButton, ZavesitButton, ZmenitButton,
                          HWIDButton,  ServisBtn,   HelpButton};
  // Four buttons to a row: ServisBtn, at index 9, goes to row 9 / 4 = 2, column 9 % 4 = 1.
  // Reordering the array is enough to rearrange the buttons.
  for (int i = 0; i < int(std::size(order)); ++i) buttons->addWidget(order[i], i / 4, i % 4);

  auto* top = new QVBoxLayout(this);
  top->addWidget(Scrolling(PageControl1), 1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TGensaZRForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TGensaZRForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TGensaZRForm::WriteButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TGensaZRForm::ExistButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TGensaZRForm::HWIDButtonClick);
  connect(VolatButton, &QPushButton::clicked, this, &TGensaZRForm::VolatButtonClick);
  connect(ZvukZamkuSB, &QToolButton::clicked, this, &TGensaZRForm::ZvukZamkuSBClick);
  connect(Klavesnice, &QPushButton::clicked, this, &TGensaZRForm::KlavesniceClick);
  connect(AkceBtn, &QPushButton::clicked, this, &TGensaZRForm::AkceBtnClick);
  connect(KodyBtn, &QPushButton::clicked, this, &TGensaZRForm::KodyBtnClick);
  connect(HelpButton, &QPushButton::clicked, this, &TGensaZRForm::HelpButtonClick);
  connect(ServisBtn, &QPushButton::clicked, this, &TGensaZRForm::ServisBtnClick);
  connect(SaveButton, &QPushButton::clicked, this, &TGensaZRForm::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TGensaZRForm::OpenButtonClick);

  SetFields(GensaZRToFields(GensaZRDefaults("")));
}

void TGensaZRForm::FormCreate() {
  Commands.FormCreate();
}

void TGensaZRForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Returns the texts unchecked and leaves out IDEdit, which ZmenitButtonClick reads separately
// through ReadFormId.
GensaZRFields TGensaZRForm::Fields() const {
  GensaZRFields f;
  f.Vyzvaneni = S(VyzvaneniEdit);
  f.Hovor = S(HovorEdit);
  f.Varovani = S(VarovaniEdit);
  f.Skupina = S(GroupEdit);
  f.MaxPresmer = S(MaxPresmerEdit);
  f.Kamera = S(KameraEdit);
  f.MinVirtual = S(MinVirtualEdit);
  f.MaxVirtual = S(MaxVirtualEdit);
  f.Priorita = S(PrioritaEdit);
  f.ZruseniVolani = S(ZruseniVolaniEdit);
  f.MinCallAs = S(MinCallAsEdit);
  f.MaxCallAs = S(MaxCallAsEdit);
  f.CallAsDevice = S(CallAsDeviceEdit);
  f.Popis = S(PopisEdit);
  f.HesloCfg = S(HesloCfgEdit);
  f.CasDoVolby = S(CasDoVolbyEdit);
  f.CasHesla = S(CasHeslaEdit);
  f.Zamek = S(ZamekEdit);
  f.MinNumber = S(MinNumberEdit);
  f.MaxNumber = S(MaxNumberEdit);
  f.PriblizeniOn = S(PriblizeniOnEdit);
  f.PriblizeniOff = S(PriblizeniOffEdit);
  f.DobaPodsvetleni = S(DobaPodsvetleniEdit);
  f.JasPodsvetleni = S(JasPodsvetleniEdit);
  f.VemoDevice = S(VemoDeviceEdit);
  f.PocetTlacitek = S(PocetTlacitekEdit);
  f.AdresaTlacitek = S(AdresaTlacitekEdit);
  f.ZvukZamku = ZvukZamkuEdit->value();
  f.ZrusitHovor = ZrusitHovorCB->isChecked();
  f.PresmerujJako = PresmerujJakoCB->isChecked();
  f.PrepocitatKlavesnici = PrepocitatKlavesniciCB->isChecked();
  return f;
}

// Mirror of Fields(): a field added to one needs its line in the other, because OpenButtonClick
// sends the window's values through both and would lose it otherwise.
void TGensaZRForm::SetFields(const GensaZRFields& f) {
  VyzvaneniEdit->setText(Q(f.Vyzvaneni));
  HovorEdit->setText(Q(f.Hovor));
  VarovaniEdit->setText(Q(f.Varovani));
  GroupEdit->setText(Q(f.Skupina));
  MaxPresmerEdit->setText(Q(f.MaxPresmer));
  KameraEdit->setText(Q(f.Kamera));
  MinVirtualEdit->setText(Q(f.MinVirtual));
  MaxVirtualEdit->setText(Q(f.MaxVirtual));
  PrioritaEdit->setText(Q(f.Priorita));
  ZruseniVolaniEdit->setText(Q(f.ZruseniVolani));
  MinCallAsEdit->setText(Q(f.MinCallAs));
  MaxCallAsEdit->setText(Q(f.MaxCallAs));
  CallAsDeviceEdit->setText(Q(f.CallAsDevice));
  ShowDeviceText(PopisEdit, f.Popis);
  ShowDeviceText(HesloCfgEdit, f.HesloCfg);
  CasDoVolbyEdit->setText(Q(f.CasDoVolby));
  CasHeslaEdit->setText(Q(f.CasHesla));
  ZamekEdit->setText(Q(f.Zamek));
  MinNumberEdit->setText(Q(f.MinNumber));
  MaxNumberEdit->setText(Q(f.MaxNumber));
  PriblizeniOnEdit->setText(Q(f.PriblizeniOn));
  PriblizeniOffEdit->setText(Q(f.PriblizeniOff));
  DobaPodsvetleniEdit->setText(Q(f.DobaPodsvetleni));
  JasPodsvetleniEdit->setText(Q(f.JasPodsvetleni));
  VemoDeviceEdit->setText(Q(f.VemoDevice));
  PocetTlacitekEdit->setText(Q(f.PocetTlacitek));
  AdresaTlacitekEdit->setText(Q(f.AdresaTlacitek));
  ZvukZamkuEdit->setValue(f.ZvukZamku);
  ZrusitHovorCB->setChecked(f.ZrusitHovor);
  PresmerujJakoCB->setChecked(f.PresmerujJako);
  PrepocitatKlavesniciCB->setChecked(f.PrepocitatKlavesnici);
}

// The actions and the key map are a working copy behind DoorPanels(), not members of this form, so
// the result reflects whoever set them last. Without the access window, the list in the result is
// empty.
GensaZRTables TGensaZRForm::Tables() const {
  GensaZRTables t;
  t.Akce = DoorPanels().Actions;
  t.Klavesnice = DoorPanels().KeyMap;
  if (PristupRDForm) t.Pristupy = PristupRDForm.Raw()->Seznam;
  return t;
}

void TGensaZRForm::SetTables(const GensaZRTables& t) {
  DoorPanels().Actions = t.Akce;
  DoorPanels().KeyMap = t.Klavesnice;
  if (PristupRDForm) PristupRDForm.Raw()->Seznam = t.Pristupy;
}

// Fields and tables are replaced together. If the tables were left out, the shared copy would
// still hold the previous record's actions and map, and the next ZmenitButtonClick would store
// them in this entry.
void TGensaZRForm::ShowRecord(const TGensa7Y& r) {
  SetFields(GensaZRToFields(r));
  SetTables({r.Akce, r.Klavesnice, r.Pristupy});
}

// The new values are gathered in the copy `r`, and this method assigns to the entry only after the
// ID, the fields and the byte lengths have passed. Each failed check returns before that, with the
// window still showing what was typed.
void TGensaZRForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  int32_t newId = 0;
  if (!ReadFormId(S(IDEdit), Commands.SelectedIndex(), newId)) return;
  TGensa7Y r = *e->Record<TGensa7Y>();
  if (!ValidateGensaZRFields(Fields(), r)) return;
  if (!CheckTextBytes(PopisEdit, "Popis", kZRTextBytes) ||
      !CheckTextBytes(HesloCfgEdit, "Konfigurační heslo", kZRTextBytes))
    return;
  // The fields' texts go into settings files; the panel gets its own bytes
  // back where a text is untouched.
  r.Popis = DeviceText(PopisEdit);
  r.HesloCfg = DeviceText(HesloCfgEdit);
  const GensaZRTables t = Tables();
  r.Klavesnice = t.Klavesnice;
  r.Akce = t.Akce;
  // Tables() gives an empty list when the access window does not exist; without this test,
  // accepting the form would then erase the record's codes.
  if (PristupRDForm) r.Pristupy = t.Pristupy;
  // Has to precede the move below, after which the contents of `r` can no longer be relied on.
  e->Popis = DeviceBytesToText(r.Popis);
  *e->Record<TGensa7Y>() = std::move(r);
  Commands.Accept(*e, newId);
}

void TGensaZRForm::ReadButtonClick() {
  // The form's own password field opens the panel.
  ReadRecordIntoForm<TGensa7Y>(
      *this, Commands, kGensaZRType, DeviceText(HesloCfgEdit), "Čtu zařízení",
      [](int32_t id, TGensa7Y& r) {
        TDevMemory image;
        std::string failed = ReadGensaZRMemory(id, image);
        // Decoding waits until all the reads have succeeded, so a failure returns its message with
        // `r` as it was passed in.
        if (failed.empty()) DecodeGensaZR(image, r);
        return failed;
      },
      [this](const TGensa7Y& r) { ShowRecord(r); });
}

void TGensaZRForm::WriteButtonClick() {
  // Both tests come before WriteRecordFromForm receives ZmenitButtonClick as a callback, so with
  // the wrong hardware or no selection the typed values are not accepted either.
  if (!CheckHardwareKind(hkConfigurator) || !Commands.SelectedEntry()) return;
  WriteRecordFromForm<TGensa7Y>(
      *this, Commands, kGensaZRType, "Zapisuji zařízení", [this] { ZmenitButtonClick(); },
      [](int32_t oldId, int32_t newId, const TGensa7Y& r) {
        // Two IDs, because the form can change the ID along with the data; WriteGensaZRDevice
        // passes the same one twice.
        return WritePanelMemory(oldId, newId, EncodeGensaZR(r));
      });
}

void TGensaZRForm::ExistButtonClick() {
  Commands.Existuje();
}

void TGensaZRForm::HWIDButtonClick() {
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TGensaZRForm::VolatButtonClick() {
  if (MainForm) MainForm->CallDevice();
}

void TGensaZRForm::ZvukZamkuSBClick() {
  if (!VyberZvukuForm) return;
  // mapTo gives the spin box's corner inside the form, and x() and y() add the form's own
  // position: a form at (100, 50) with the box at (20, 200) puts the picker at (120, 250), over
  // the box.
  const QPoint at = ZvukZamkuEdit->mapTo(this, QPoint(0, 0));
  VyberZvukuForm->move(x() + at.x(), y() + at.y());
  VyberZvukuForm->SetSound(QString::number(ZvukZamkuEdit->value()));
  if (VyberZvukuForm->ShowModal() == mrOk) ZvukZamkuEdit->setValue(VyberZvukuForm->GetSound());
}

void TGensaZRForm::KlavesniceClick() {
  OpenKeyMapDialog();
}

void TGensaZRForm::AkceBtnClick() {
  OpenActionsDialog("Help/Akce.html");
}

// The access window edits its own Seznam, the list that Tables() reads back, so changed codes
// reach the entry through ZmenitButtonClick and not when the window closes.
void TGensaZRForm::KodyBtnClick() {
  if (!PristupRDForm) return;
  const TZarizeni* e = Commands.SelectedEntry();
  // Without a selected entry the ID comes from the typed text, and toInt gives 0 for anything that
  // is not a number.
  const int32_t id = e ? e->ID : IDEdit->text().toInt();
  PristupRDForm->MaxPocet = kPanelMaxCodes;
  PristupRDForm->IDZarizeni = uint8_t(id);
  PristupRDForm->IDBrany = id;
  PristupRDForm->ShowAccessList();
  PristupRDForm->ShowModal();
}

void TGensaZRForm::ServisBtnClick() {
  if (!GensaZRServisForm) return;
  const int32_t index = Commands.SelectedIndex();
  if (index < 0 || index >= int32_t(Devices().size())) return;
  // The ID is the entry's stored one, so a number typed into IDEdit but not accepted has no
  // effect, whereas the password is taken from the window's field.
  GensaZRServisForm->ID = Devices()[size_t(index)].ID;
  GensaZRServisForm->Heslo = DeviceText(HesloCfgEdit).substr(0, 255);
  GensaZRServisForm->PageControl1Change();
  GensaZRServisForm->SerialMemo->clear();
  GensaZRServisForm->exec();
}

void TGensaZRForm::HelpButtonClick() {
  // The tab's caption is itself the argument, so renaming a page in kGensaZRPages also changes
  // what the help call receives.
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

void TGensaZRForm::SaveButtonClick() {
  // The values come from the window, not the entry, so edits not yet accepted with
  // ZmenitButtonClick are saved too.
  const GensaZRFields f = Fields();
  const GensaZRTables t = Tables();
  // The file holds the configuration password and the access codes.
  Commands.SaveSettingsFile([&](IniFile& ini) { SaveGensaZRSettings(ini, f, t); }, true);
}

void TGensaZRForm::OpenButtonClick() {
  Commands.OpenSettingsFile(
      [this](IniFile& ini) {
        // Starting from the window's present contents lets keys missing from the file keep what is
        // shown. The entry itself stays as it was until ZmenitButtonClick.
        GensaZRFields f = Fields();
        GensaZRTables t = Tables();
        LoadGensaZRSettings(ini, f, t);
        SetFields(f);
        SetTables(t);
      },
      [this](IniFile& ini) { SaveGensaZRSettings(ini, Fields(), Tables()); });
}

// The form slots are added to the family that MakeGensaZRFamily builds without a form, and this
// has to happen before the move hands the object to the registry.
void RegisterGensaZRFamily() {
  DeviceFamily f = MakeGensaZRFamily();
  SetRecordFormSlots<TGensa7Y>(f, "TGensaZRForm", &GensaZRForm, kGensaZRFormKind, kGensaZRPages);
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
