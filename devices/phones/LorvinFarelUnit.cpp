/*
 * Shows one phone's settings in a tabbed Qt window and connects that phone type to the shared
 * device handling. Values travel between three forms: the widgets, a TLorvinFarel record and a
 * byte image. ShowRecord fills the widgets from a record, ZmenitButtonClick checks them and stores
 * a record in the selected list entry, and DecodeMemory and EncodeMemory convert between record
 * and image. Settings files bypass the record and copy widget contents directly. Buttons that act
 * on the device or on files go through Commands or the phone request functions, while
 * RegisterLorvinFarelFamily offers the same conversions to code that works without the window.
 */
#include "devices/phones/LorvinFarelUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <vector>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/Ports.h"
#include "controls/QtScrollBody.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/PhoneFormCommands.h"
#include "devices/phones/PhoneFormCommandsUnit.h"
#include "devices/phones/SeznamGridUnit.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Project.h"
#include "mainwindow/QtFormText.h"
#include "mainwindow/ReadDevices.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

// RegisterLorvinFarelFamily hands out the address of this variable, not its value, so registration
// does not depend on the window existing at that moment.
FormRef<TLorvinFarelForm> LorvinFarelForm;

namespace {

constexpr const char* kModeError = "Chyba - Mód telefonu";
// Zero-based page positions in PageControl1, fixed by the order in which BuildContent creates the
// pages: the alarm page is created fifth, so it is 4. Inserting or moving a page there means
// changing these numbers too, or a refused field would bring up the wrong tab.
constexpr int kSeznamPage = 6, kKameryPage = 7, kAlarmPage = 4;

// The mode box: the chosen item's index, else the typed text as an integer.
bool ReadMode(const QComboBox* cb, int32_t& mode) {
  // In an editable box the current index stays where it was while the user types, so the index
  // alone is not proof of a choice. With item 2 chosen and "7" typed over it, the index is still 2
  // but the texts differ, and the result is 7. Text that is neither the current item nor an
  // integer gives false.
  const int i = cb->currentIndex();
  if (i >= 0 && cb->itemText(i) == cb->currentText()) {
    mode = i;
    return true;
  }
  return TryStrToInt(cb->currentText().toStdString(), mode);
}

// Counterpart of ReadMode. The list position is the mode number itself, so with three items modes
// 0 to 2 select an item, while 3 or -1 appears as plain digits that ReadMode can parse back
// unchanged.
void ShowMode(QComboBox* cb, int32_t mode) {
  if (mode >= 0 && mode < cb->count()) {
    cb->setCurrentIndex(mode);
    return;
  }
  // A typed mode outside the list stays as its number.
  cb->setCurrentIndex(-1);
  // This has to follow the deselection, because setting index -1 also clears the edit line.
  cb->setEditText(QString::number(mode));
}

// Used when loading a settings file, where the mode is kept as text. A caption that is found
// selects its item; other text is placed in the edit line as it is, and ReadMode later decides
// whether it is a usable number.
void SetModeText(QComboBox* cb, const QString& text) {
  const int i = cb->findText(text);
  cb->setCurrentIndex(i);
  if (i < 0) cb->setEditText(text);
}

}  // namespace

// Commands is set up before the widgets are handed over for building. The building itself is
// passed to Content as a callback, so code placed in this constructor should not count on the
// widget pointers being set.
TLorvinFarelForm::TLorvinFarelForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("LorvinFarelForm");
  setWindowTitle("Lorvin Farel");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

// Creates the pages in the order of kLorvinFarelTabs, then the buttons, the layouts and the signal
// connections. Widgets get Qt parents, so the window deletes them and the pointer members must not
// be deleted by hand. A new setting needs a widget here and matching lines in ShowRecord,
// ZmenitButtonClick and ForEachSetting.
void TLorvinFarelForm::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  FormPage basic(PageControl1, kLorvinFarelTabs[0]);
  IDEdit = basic.Edit("ID/Číslo (1-250)", "IDEdit");
  HesloEdit = basic.Edit("Heslo (6 číslic)", "HesloEdit");
  DobaVyzvaneniEdit = basic.Edit("Doba vyzvánění [s]", "DobaVyzvaneniEdit");
  DobaHovoruEdit = basic.Edit("Max. doba hovoru [s]", "DobaHovoruEdit");
  ModTelefonuCB =
      basic.Add("Mód telefonu", "ModTelefonuCB", EditableList(new QComboBox(basic.Widget())));
  // The order of these items carries meaning: ShowMode and ReadMode use the index as the stored
  // mode. Moving an item would change the mode that existing records display.
  for (const char* item : kModTelefonuItems) ModTelefonuCB->addItem(QString::fromUtf8(item));
  PopisEdit = basic.Edit("Popis (Jméno)", "PopisEdit");
  MarkDeviceText(PopisEdit);
  InfoOVstupuCB = basic.Check("Informovat o vstupu", "InfoOVstupuCB");
  PovolitGlobalniVolaniCB = basic.Check("Povolit globální volání", "PovolitGlobalniVolaniCB");
  PovolitRedirediCB = basic.Check("Povolit rediredi", "PovolitRedirediCB");
  ZrusitHovorCB = basic.Check("Zrušit hovor", "ZrusitHovorCB");
  basic.End();

  FormPage groups(PageControl1, kLorvinFarelTabs[1]);
  SkupinaEdit = groups.Edit("Skupina", "SkupinaEdit");
  PridelenyVchodEdit = groups.Edit("Přidělené gensa", "PridelenyVchodEdit");
  CisloPresmerovaniEdit = groups.Edit("Přesměrování", "CisloPresmerovaniEdit");
  PocetPresmerovaniEdit = groups.Edit("Počet přesměrování", "PocetPresmerovaniEdit");
  SoucasneVolaniEdit = groups.Edit("Současné volání", "SoucasneVolaniEdit");
  PrioritaEdit = groups.Edit("Normální priorita", "PrioritaEdit");
  PrioritaAEdit = groups.Edit("Priorita A", "PrioritaAEdit");
  CisloPAEdit = groups.Edit("Číslo priority A", "CisloPAEdit");
  VirtualPAEdit = groups.Edit("Virtuální číslo A", "VirtualPAEdit");
  PrioritaBEdit = groups.Edit("Priorita B", "PrioritaBEdit");
  MinNumPBEdit = groups.Edit("Minimální číslo B", "MinNumPBEdit");
  MaxNumPBEdit = groups.Edit("Maximální číslo B", "MaxNumPBEdit");
  PovolitPresmerovaniCB = groups.Check("Povolit přesměrování", "PovolitPresmerovaniCB");
  groups.End();

  FormPage tunes(PageControl1, kLorvinFarelTabs[2]);
  // The spin box limits double as the validation for these values. ZmenitButtonClick takes them
  // without a range check because the box cannot hold anything outside 0 to 15.
  MelodieTelefonuEdit = tunes.Spin("Melodie telefonu", "MelodieTelefonuEdit", 0, 15);
  MelodieDveriEdit = tunes.Spin("Melodie dveří", "MelodieDveriEdit", 0, 15);
  melodieZvonkuEdit = tunes.Spin("Melodie zvonku", "melodieZvonkuEdit", 0, 15);
  MelodieIDEdit = tunes.Spin("Melodie ID", "MelodieIDEdit", 0, 15);
  IDMelodieEdit = tunes.Edit("ID", "IDMelodieEdit");
  HlasitostVyzvaneniEdit = tunes.Edit("Hlasitost vyzvánění", "HlasitostVyzvaneniEdit");
  HlasitostInfoEdit = tunes.Edit("Hlasitost info", "HlasitostInfoEdit");
  RealneVyzvaneniCB = tunes.Check("Reálné vyzvánění", "RealneVyzvaneniCB");
  tunes.End();

  FormPage advanced(PageControl1, kLorvinFarelTabs[3]);
  CasZakmituEdit = advanced.Edit("Čas zákmitů [ms]", "CasZakmituEdit");
  DobaVarovaniEdit = advanced.Edit("Doba varování [s]", "DobaVarovaniEdit");
  HlasitostHovoruEdit = advanced.Edit("Hlasitost hovoru", "HlasitostHovoruEdit");
  VirtualniCisloEdit = advanced.Edit("Virtuální číslo", "VirtualniCisloEdit");
  MinDeviceEdit = advanced.Edit("Minimální číslo", "MinDeviceEdit");
  MaxDeviceEdit = advanced.Edit("Maximální číslo", "MaxDeviceEdit");
  UserLevelEdit = advanced.Edit("Uživatelská úroveň", "UserLevelEdit");
  CitlivostMikrofonuEdit = advanced.Edit("Citlivost mikrofonu", "CitlivostMikrofonuEdit");
  HlasitostAECEdit = advanced.Edit("Hlasitost AEC", "HlasitostAECEdit");
  MaxBlizkyPreslechEdit = advanced.Edit("Max. blízký přeslech", "MaxBlizkyPreslechEdit");
  MaxVzdalenyPreslechEdit = advanced.Edit("Max vzdál. přeslech", "MaxVzdalenyPreslechEdit");
  RizeniHlasitostiEdit = advanced.Spin("Řízení hlasitosti", "RizeniHlasitostiEdit", 0, 8);
  CasRizeniHlasitostiEdit = advanced.Edit("Čas řízení hlasitosti", "CasRizeniHlasitostiEdit");
  HesloServisEdit = advanced.Edit("Servisní heslo", "HesloServisEdit");
  MarkDeviceText(HesloServisEdit);
  // Masks only what is drawn on screen; text() still returns the real characters, which
  // ZmenitButtonClick and the settings file code rely on.
  HesloServisEdit->setEchoMode(QLineEdit::Password);
  SystemVemoCB = advanced.Check("Systém Vemo", "SystemVemoCB");
  FirstInstallCB = advanced.Check("První instalace", "FirstInstallCB");
  BlizkeAECCB = advanced.Check("Blízké AEC", "BlizkeAECCB");
  VzdaleneAECCB = advanced.Check("Vzdálené AEC", "VzdaleneAECCB");
  EkvalizerReproCB = advanced.Check("Ekvalizér repro", "EkvalizerReproCB");
  advanced.End();

  FormPage alarm(PageControl1, kLorvinFarelTabs[4]);
  AktivaceAlarmuEdit = alarm.Edit("Aktivace alarmu [s]", "AktivaceAlarmuEdit");
  CasSirenyEdit = alarm.Edit("Čas sirény [s]", "CasSirenyEdit");
  HlasitostESEdit = alarm.Edit("Hlasitost vnějšího alarmu", "HlasitostESEdit");
  HesloAlarmuEdit = alarm.Edit("Heslo alarmu", "HesloAlarmuEdit");
  ZapomenoutSirenuEdit = alarm.Edit("Zapomenout sirému [min]", "ZapomenoutSirenuEdit");
  IDSireny1Edit = alarm.Edit("ID sirény", "IDSireny1Edit");
  IDSireny2Edit = alarm.Edit("ID sirény", "IDSireny2Edit");
  PocetAlarmuEdit = alarm.Edit("Počet alarmů", "PocetAlarmuEdit");
  PouzitSirenuCB = alarm.Check("Použít telefon jako sirénu", "PouzitSirenuCB");
  PristupRusiAlarmCB = alarm.Check("Přístup ruší alarm", "PristupRusiAlarmCB");
  TichyAlarmCB = alarm.Check("Tichá informace o alarmu", "TichyAlarmCB");
  alarm.End();

  FormPage video(PageControl1, kLorvinFarelTabs[5]);
  JasEdit = video.Edit("Jas", "JasEdit");
  KontrastEdit = video.Edit("Kontrast", "KontrastEdit");
  SytostEdit = video.Edit("Sytost", "SytostEdit");
  PodsvetleniEdit = video.Edit("Podsvětlení", "PodsvetleniEdit");
  video.End();

  // The last two pages hold a single grid each, placed with Wide instead of being built from
  // labelled rows.
  FormPage seznam(PageControl1, kLorvinFarelTabs[6]);
  SeznamSG = MakeSeznamGrid(seznam.Widget(), "SeznamSG");
  seznam.Wide(SeznamSG);
  FormPage kamery(PageControl1, kLorvinFarelTabs[7]);
  KamerySG = MakeSeznamGrid(kamery.Widget(), "KamerySG");
  kamery.Wide(KamerySG);

  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    return b;
  };
  OtevritButton = button("Otevřít", "OtevritButton");
  UlozitButton = button("Uložit", "UlozitButton");
  PrecistButton = button("Přečíst", "PrecistButton");
  ZapsatButton = button("Zapsat", "ZapsatButton");
  ExistButton = button("Existuje", "ExistButton");
  VolatButton = button("Volat", "VolatButton");
  ZavesitButton = button("Zavěsit", "ZavesitButton");
  ZmenitButton = button("Změnit", "ZmenitButton");
  HWIDButton = button("HW-ID", "HWIDButton");
  HWIDButton->setToolTip(QString::fromUtf8("Změní ID pokud je stisknuto tlačítko 4"));
  ZvonekButton = button("Zvonek", "ZvonekButton");
  ServisBtn = button("Servis", "ServisBtn");
  NapovedaButton = button("Nápověda", "NapovedaButton");
  auto* top = new QHBoxLayout;
  for (QPushButton* b : {OtevritButton, UlozitButton, PrecistButton, ZapsatButton, ExistButton,
                         VolatButton, ZavesitButton})
    top->addWidget(b);
  auto* bottom = new QHBoxLayout;
  for (QPushButton* b : {ZmenitButton, HWIDButton, ZvonekButton, ServisBtn, NapovedaButton})
    bottom->addWidget(b);
  auto* all = new QVBoxLayout(this);
  // The stretch factor of 1 gives spare height to the scrolling tab area, while the two button
  // rows, added without one, keep their natural height.
  all->addWidget(Scrolling(PageControl1), 1);
  all->addLayout(top);
  all->addLayout(bottom);

  connect(ZmenitButton, &QPushButton::clicked, this, &TLorvinFarelForm::ZmenitButtonClick);
  connect(PrecistButton, &QPushButton::clicked, this, &TLorvinFarelForm::PrecistButtonClick);
  connect(ZapsatButton, &QPushButton::clicked, this, &TLorvinFarelForm::ZapsatButtonClick);
  connect(UlozitButton, &QPushButton::clicked, this, &TLorvinFarelForm::UlozitButtonClick);
  connect(OtevritButton, &QPushButton::clicked, this, &TLorvinFarelForm::OtevritButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TLorvinFarelForm::ExistButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TLorvinFarelForm::HWIDButtonClick);
  connect(NapovedaButton, &QPushButton::clicked, this, &TLorvinFarelForm::NapovedaButtonClick);
  connect(ServisBtn, &QPushButton::clicked, this, &TLorvinFarelForm::ServisBtnClick);
  connect(VolatButton, &QPushButton::clicked, this, &TLorvinFarelForm::VolatButtonClick);
  connect(ZavesitButton, &QPushButton::clicked, this, &TLorvinFarelForm::ZavesitButtonClick);
  // The bell follows the button: pressing sends 1 and releasing sends 0. A clicked connection
  // would fire only after release and could not mark the start.
  connect(ZvonekButton, &QPushButton::pressed, this, &TLorvinFarelForm::ZvonekButtonMouseDown);
  connect(ZvonekButton, &QPushButton::released, this, &TLorvinFarelForm::ZvonekButtonMouseUp);
}

void TLorvinFarelForm::FormCreate() {
  Commands.FormCreate();
}

// Runs for each show event, not just the first, so whatever FormShow does must bear repetition.
void TLorvinFarelForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Shared by PrecistButtonClick and the family's decode step, so both read an image the same way.
// The image arrives as a bare pointer without a length, which leaves it to the caller to supply
// enough bytes. The returned text is used as the description by the family and ignored by the
// form.
std::string TLorvinFarelForm::DecodeMemory(TLorvinFarel& r, const uint8_t* image) {
  return DecodeLorvinFarel(image, r);
}

LorvinFarelImage TLorvinFarelForm::EncodeMemory(const TLorvinFarel& r) {
  return EncodeLorvinFarel(r);
}

// Copies a record into the widgets without checking it. IDEdit is left alone, since the ID belongs
// to the list entry and not to the record. Each field shown here has its reverse in
// ZmenitButtonClick, and the two must agree on which bit or field a widget stands for.
void TLorvinFarelForm::ShowRecord(const TLorvinFarel& r) {
  SetNumber(DobaVyzvaneniEdit, r.DobaVyzvaneni);
  SetNumber(DobaHovoruEdit, r.DobaHovoru);
  HesloEdit->setText(Q(r.Heslo));
  ShowMode(ModTelefonuCB, r.ModTelefonu);
  PopisEdit->setText(Q(r.Popis));
  // The check boxes are spread over three bit fields, Config1, Config2 and Filtry, and the
  // grouping by page does not follow them: ZrusitHovorCB sits beside these boxes but comes from
  // Config2.
  InfoOVstupuCB->setChecked(r.Config1 & kInfoOVstupu);
  PovolitGlobalniVolaniCB->setChecked(r.Config1 & kPovolitGlobalniVolani);
  PovolitRedirediCB->setChecked(r.Config1 & kPovolitRediredi);
  ZrusitHovorCB->setChecked(r.Config2 & kZrusitHovor);
  SetNumber(SkupinaEdit, r.Skupina);
  SetNumber(PridelenyVchodEdit, r.PridelenyVchod);
  SetNumber(CisloPresmerovaniEdit, r.CisloPresmerovani);
  SetNumber(PocetPresmerovaniEdit, r.PocetPresmerovani);
  SetNumber(SoucasneVolaniEdit, r.SoucasneVolani);
  SetNumber(PrioritaEdit, r.Priorita);
  SetNumber(PrioritaAEdit, r.PrioritaA);
  SetNumber(CisloPAEdit, r.CisloPA);
  SetNumber(VirtualPAEdit, r.VirtualPA);
  SetNumber(PrioritaBEdit, r.PrioritaB);
  SetNumber(MinNumPBEdit, r.MinNumPB);
  SetNumber(MaxNumPBEdit, r.MaxNumPB);
  PovolitPresmerovaniCB->setChecked(r.Config2 & kPovolitPresmerovani);
  // QSpinBox clamps on setValue, so a record holding 20 displays 15, and 15 is what a following
  // ZmenitButtonClick would store.
  MelodieTelefonuEdit->setValue(r.MelodieTelefonu);
  MelodieDveriEdit->setValue(r.MelodieDveri);
  melodieZvonkuEdit->setValue(r.MelodieZvonku);
  MelodieIDEdit->setValue(r.MelodieID);
  SetNumber(IDMelodieEdit, r.IDMelodie);
  SetNumber(HlasitostVyzvaneniEdit, r.HlasitostVyzvaneni);
  SetNumber(HlasitostInfoEdit, r.HlasitostInfo);
  RealneVyzvaneniCB->setChecked(r.Config1 & kRealneVyzvaneni);
  SetNumber(CasZakmituEdit, r.CasZakmitu);
  SetNumber(DobaVarovaniEdit, r.DobaVarovani);
  SetNumber(HlasitostHovoruEdit, r.HlasitostHovoru);
  SetNumber(VirtualniCisloEdit, r.VirtualniCislo);
  SetNumber(MinDeviceEdit, r.MinDevice);
  SetNumber(MaxDeviceEdit, r.MaxDevice);
  SetNumber(UserLevelEdit, r.UserLevel);
  SetNumber(CitlivostMikrofonuEdit, r.CitlivostMikrofonu);
  SetNumber(HlasitostAECEdit, r.HlasitostAEC);
  SetNumber(MaxBlizkyPreslechEdit, r.MaxBlizkyPreslech);
  SetNumber(MaxVzdalenyPreslechEdit, r.MaxVzdalenyPreslech);
  RizeniHlasitostiEdit->setValue(r.RizeniHlasitosti);
  SetNumber(CasRizeniHlasitostiEdit, r.CasRizeniHlasitosti);
  HesloServisEdit->setText(Q(r.HesloServis));
  SystemVemoCB->setChecked(r.Config1 & kSystemVemo);
  // This is a comparison with one value, not a bit test. Anything other than kFirstInstallOn shows
  // as unticked and becomes kFirstInstallOff when the form is next applied.
  FirstInstallCB->setChecked(r.FirstInstall == kFirstInstallOn);
  BlizkeAECCB->setChecked(r.Filtry & kBlizkeAEC);
  VzdaleneAECCB->setChecked(r.Filtry & kVzdaleneAEC);
  EkvalizerReproCB->setChecked(r.Filtry & kEkvalizerRepro);
  SetNumber(AktivaceAlarmuEdit, r.AktivaceAlarmu);
  SetNumber(CasSirenyEdit, r.CasSireny);
  SetNumber(HlasitostESEdit, r.HlasitostES);
  HesloAlarmuEdit->setText(Q(AlarmPatternText(r.HesloAlarmu)));
  SetNumber(ZapomenoutSirenuEdit, r.ZapomenoutSirenu);
  SetNumber(IDSireny1Edit, r.IDSireny1);
  SetNumber(IDSireny2Edit, r.IDSireny2);
  SetNumber(PocetAlarmuEdit, r.PocetAlarmu);
  PouzitSirenuCB->setChecked(r.Config1 & kPouzitSirenu);
  PristupRusiAlarmCB->setChecked(r.Config1 & kPristupRusiAlarm);
  TichyAlarmCB->setChecked(r.Config1 & kTichyAlarm);
  SetNumber(JasEdit, r.Jas);
  SetNumber(KontrastEdit, r.Kontrast);
  SetNumber(SytostEdit, r.Sytost);
  SetNumber(PodsvetleniEdit, r.Podsvetleni);
  ShowSeznam(SeznamSG, r.Seznam);
  ShowSeznam(KamerySG, r.Kamery);
}

// Supplies this window's tab control to the shared range reader. The number is delivered through
// value, and callers act on it only when the result is true.
bool TLorvinFarelForm::CheckEditRange(QLineEdit* edit, int32_t min, int32_t max, const char* label,
                                      int32_t& value) {
  return ReadEditInRange(PageControl1, edit, min, max, label, value);
}

// Applies the form to the selected list entry. Each check that fails returns at once, and the
// entry is replaced only after the last one passes, so a refused form leaves the stored record as
// it was. Other buttons pass this method on as the step that applies pending edits.
void TLorvinFarelForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  int32_t newId = 0;
  // The new ID stays in a separate variable until Accept, because it is a property of the list
  // entry. The selected index goes along with the text so that the check knows which entry is
  // being edited.
  if (!ReadFormId(S(IDEdit), Commands.SelectedIndex(), newId)) {
    FocusOnPage(PageControl1, IDEdit);
    return;
  }
  // Work on a copy, so that fields already read can be dropped if a later one is refused. The
  // dereference needs the entry from BeginZmenit to hold a TLorvinFarel. Starting from the stored
  // record also keeps the value of any field the form does not set.
  TLorvinFarel r = *e->Record<TLorvinFarel>();
  // One row of a range table: the field to read, its upper limit, the name used for it and the
  // record member that receives the number. The lower limit comes last so that rows starting at 0
  // can omit it.
  struct Range {
    QLineEdit* edit;
    int32_t max;
    const char* label;
    int32_t TLorvinFarel::*field;
    int32_t min = 0;
  };
  // Stops at the first row that fails, so the user deals with one field at a time. The row
  // {DobaVyzvaneniEdit, 255, ..., 1} accepts 1 to 255 and refuses 0, while a row without the last
  // value also accepts 0.
  auto check = [&](std::initializer_list<Range> ranges) {
    for (const Range& c : ranges)
      if (!CheckEditRange(c.edit, c.min, c.max, c.label, r.*c.field)) return false;
    return true;
  };
  using L = TLorvinFarel;
  if (!check({{DobaVyzvaneniEdit, 255, "Doba vyzvánění", &L::DobaVyzvaneni, 1},
              {DobaHovoruEdit, 255, "Doba hovoru", &L::DobaHovoru, 1}}))
    return;
  // The mode has no range check: a typed number outside the list is accepted, and only text that
  // is not an integer is refused.
  if (!ReadMode(ModTelefonuCB, r.ModTelefonu)) {
    FocusOnPage(PageControl1, ModTelefonuCB);
    ErrorOk(kModeError);
    return;
  }
  if (!CheckTextBytes(PopisEdit, "Popis", kLorvinFarelPopisBytes, kDisplayCoding)) return;
  r.Popis = S(PopisEdit);
  // Built from zero, not merged with the old value, so a bit that has no check box here ends up
  // cleared. With only InfoOVstupuCB and SystemVemoCB ticked, the result is exactly kInfoOVstupu |
  // kSystemVemo.
  r.Config1 = (InfoOVstupuCB->isChecked() ? kInfoOVstupu : 0) |
              (PovolitGlobalniVolaniCB->isChecked() ? kPovolitGlobalniVolani : 0) |
              (PovolitRedirediCB->isChecked() ? kPovolitRediredi : 0) |
              (RealneVyzvaneniCB->isChecked() ? kRealneVyzvaneni : 0) |
              (SystemVemoCB->isChecked() ? kSystemVemo : 0) |
              (PouzitSirenuCB->isChecked() ? kPouzitSirenu : 0) |
              (PristupRusiAlarmCB->isChecked() ? kPristupRusiAlarm : 0) |
              (TichyAlarmCB->isChecked() ? kTichyAlarm : 0);
  r.Config2 = (ZrusitHovorCB->isChecked() ? kZrusitHovor : 0) |
              (PovolitPresmerovaniCB->isChecked() ? kPovolitPresmerovani : 0);
  if (!check({{SkupinaEdit, 255, "Skupina", &L::Skupina},
              {PridelenyVchodEdit, 255, "Přidělené gensa", &L::PridelenyVchod},
              {CisloPresmerovaniEdit, 255, "Přesměrování", &L::CisloPresmerovani},
              {PocetPresmerovaniEdit, 255, "Počet přesměrování", &L::PocetPresmerovani},
              {SoucasneVolaniEdit, 255, "Současné volání", &L::SoucasneVolani},
              {PrioritaEdit, 255, "Normální priorita", &L::Priorita},
              {PrioritaAEdit, 255, "Priorita A", &L::PrioritaA},
              {CisloPAEdit, 255, "Číslo priority A", &L::CisloPA},
              {VirtualPAEdit, 255, "Virtuální číslo A", &L::VirtualPA},
              {PrioritaBEdit, 255, "Priorita V", &L::PrioritaB},
              {MinNumPBEdit, 255, "Minimální číslo B", &L::MinNumPB},
              {MaxNumPBEdit, 255, "Maximální číslo B", &L::MaxNumPB}}))
    return;
  r.MelodieTelefonu = MelodieTelefonuEdit->value();
  r.MelodieDveri = MelodieDveriEdit->value();
  r.MelodieZvonku = melodieZvonkuEdit->value();
  r.MelodieID = MelodieIDEdit->value();
  if (!check({{IDMelodieEdit, 255, "Melodie ID", &L::IDMelodie},
              {HlasitostVyzvaneniEdit, 255, "Hlasitost vyzvánění", &L::HlasitostVyzvaneni},
              {HlasitostInfoEdit, 255, "Hlasitost info", &L::HlasitostInfo},
              {CasZakmituEdit, 255, "Čas zákmitů", &L::CasZakmitu, 1},
              {DobaVarovaniEdit, 255, "Doba varování", &L::DobaVarovani},
              {HlasitostHovoruEdit, 255, "Hlasitost hovoru", &L::HlasitostHovoru},
              {VirtualniCisloEdit, 65535, "Virtuální číslo", &L::VirtualniCislo},
              {MinDeviceEdit, 255, "Minimální číslo", &L::MinDevice},
              {MaxDeviceEdit, 255, "Maximální číslo", &L::MaxDevice},
              {UserLevelEdit, 255, "Uživatelská úroveň", &L::UserLevel},
              {CitlivostMikrofonuEdit, 255, "Citlivost mikrofonu", &L::CitlivostMikrofonu},
              {HlasitostAECEdit, 255, "Hlasitost AEC", &L::HlasitostAEC},
              {MaxBlizkyPreslechEdit, 255, "Max. blízký přeslech", &L::MaxBlizkyPreslech},
              {MaxVzdalenyPreslechEdit, 255, "Max. vzdál. přeslech", &L::MaxVzdalenyPreslech}}))
    return;
  r.RizeniHlasitosti = RizeniHlasitostiEdit->value();
  if (!check({{CasRizeniHlasitostiEdit, 255, "Čas řízení hlasitosti", &L::CasRizeniHlasitosti}}))
    return;
  r.FirstInstall = FirstInstallCB->isChecked() ? kFirstInstallOn : kFirstInstallOff;
  r.Filtry = (VzdaleneAECCB->isChecked() ? kVzdaleneAEC : 0) |
             (BlizkeAECCB->isChecked() ? kBlizkeAEC : 0) |
             (EkvalizerReproCB->isChecked() ? kEkvalizerRepro : 0);
  if (!check({{AktivaceAlarmuEdit, 255, "Aktivace alarmu", &L::AktivaceAlarmu, 1},
              {CasSirenyEdit, 255, "Čas sirény", &L::CasSireny},
              {HlasitostESEdit, 255, "Hlasitost vnějšího alarmu", &L::HlasitostES}}))
    return;
  // The alarm code is a pattern and not a number, so it cannot go through the range table. Its
  // page is brought to the front before the focus is set, because the field may be on a hidden tab
  // when the message appears.
  if (!ParseAlarmPattern(S(HesloAlarmuEdit), r.HesloAlarmu)) {
    PageControl1->setCurrentIndex(kAlarmPage);
    HesloAlarmuEdit->setFocus();
    ErrorOk(kAlarmPatternText);
    return;
  }
  if (!check({{ZapomenoutSirenuEdit, 255, "Zapomenout sirénu", &L::ZapomenoutSirenu},
              {IDSireny1Edit, 255, "ID sirény 1", &L::IDSireny1},
              {IDSireny2Edit, 255, "ID sirény 2", &L::IDSireny2},
              {PocetAlarmuEdit, 255, "Počet alarmů", &L::PocetAlarmu},
              {JasEdit, 255, "Jas", &L::Jas},
              {KontrastEdit, 255, "Kontrast", &L::Kontrast},
              {SytostEdit, 255, "Sytost", &L::Sytost},
              {PodsvetleniEdit, 255, "Podsvětlení", &L::Podsvetleni}}))
    return;
  // The page constants let a refused cell be brought into view. Both grids use the same reader and
  // differ in their page, message text and target list.
  if (!ReadSeznamGrid(PageControl1, SeznamSG, kSeznamPage, kSeznamNumberText, r.Seznam)) return;
  if (!ReadSeznamGrid(PageControl1, KamerySG, kKameryPage, kKameryNumberText, r.Kamery)) return;
  if (!CheckTextBytes(HesloServisEdit, "Servisní heslo", kLorvinFarelHesloServisBytes,
                      kDisplayCoding))
    return;
  r.HesloServis = S(HesloServisEdit);
  // An empty service password is allowed, but only after a yes; a no returns with nothing stored.
  // The same holds below for a phone password that fails ValidPhonePassword. Both questions come
  // after the hard checks, so the user is not asked to confirm a form that would be refused
  // anyway.
  if (r.HesloServis.empty() && !AskYesNo(MsgKind::Warning, kEmptyServisPasswordText)) return;
  r.Heslo = S(HesloEdit);
  if (!ValidPhonePassword(r.Heslo) && !AskYesNo(MsgKind::Confirmation, kInvalidPhonePasswordText))
    return;
  // The list entry keeps its own copy of the description. It must be taken before the move below,
  // which may leave r.Popis empty. Accept comes last, when the entry already holds the new record.
  e->Popis = r.Popis;
  *e->Record<TLorvinFarel>() = std::move(r);
  Commands.Accept(*e, newId);
}

// Displays what the device returned without touching the list entry; the values reach the record
// only through ZmenitButtonClick.
void TLorvinFarelForm::PrecistButtonClick() {
  std::vector<uint8_t> image;
  // The size test has to come before decoding, because DecodeMemory receives only a pointer. A
  // failed or short read leaves the form unchanged.
  if (!Commands.Read(image) || image.size() < size_t(kLorvinFarelEepromSize)) return;
  TLorvinFarel shown;
  DecodeMemory(shown, image.data());
  ShowRecord(shown);
}

void TLorvinFarelForm::ZapsatButtonClick() {
  // The first callback applies the form to the list entry, and the second builds the bytes from
  // that entry's record, not from the widgets.
  Commands.Write([this] { ZmenitButtonClick(); },
                 [](const TZarizeni& e) {
                   LorvinFarelImage img = EncodeMemory(*e.Record<TLorvinFarel>());
                   // Byte 0 is overwritten with the list entry's ID, whatever the encoder placed
                   // there. Only the low byte fits: 250 becomes 0xFA. The family's write step does
                   // the same, and the two must stay alike.
                   img[0] = uint8_t(e.ID);
                   return std::vector<uint8_t>(img.begin(), img.end());
                 });
}

namespace {

// The settings file's keys in file order, once for saving and for loading.
template <class Text, class Flag, class Spin, class Mode>
void ForEachSetting(const TLorvinFarelForm& f, Text text, Flag flag, Spin spin, Mode mode) {
  // The callbacks decide the direction, so a key added here is both saved and loaded. The keys are
  // a file format of their own and often differ from the widget names, as with DelkaHovoru for
  // DobaHovoruEdit; renaming one would stop existing files from supplying that value. The form is
  // const, yet loading works, because only the pointers are const and not the widgets they point
  // to.
  const char* t = "Telefon";
  text(t, "DobaVyzvaneni", f.DobaVyzvaneniEdit);
  text(t, "DelkaHovoru", f.DobaHovoruEdit);
  text(t, "Heslo", f.HesloEdit);
  // The mode needs its own callback because a combo box fits none of the other three. Both callers
  // use the key ModTelefonu in the same section.
  mode();
  text(t, "Popis", f.PopisEdit);
  flag(t, "InfoHeslo", f.InfoOVstupuCB);
  flag(t, "PovolitGlobalni", f.PovolitGlobalniVolaniCB);
  flag(t, "PovolitRediredi", f.PovolitRedirediCB);
  flag(t, "ZrusitHovor", f.ZrusitHovorCB);
  text(t, "Skupina", f.SkupinaEdit);
  text(t, "PevneGensa", f.PridelenyVchodEdit);
  text(t, "Presmerovani", f.CisloPresmerovaniEdit);
  text(t, "PocetPresmerovani", f.PocetPresmerovaniEdit);
  text(t, "SoucasneVolani", f.SoucasneVolaniEdit);
  text(t, "Priorita", f.PrioritaEdit);
  text(t, "PrioritaA", f.PrioritaAEdit);
  text(t, "CisloPA", f.CisloPAEdit);
  text(t, "VirtualPA", f.VirtualPAEdit);
  text(t, "PrioritaB", f.PrioritaBEdit);
  text(t, "MinNumPB", f.MinNumPBEdit);
  text(t, "MaxNumPB", f.MaxNumPBEdit);
  flag(t, "PovolitPresmerovani", f.PovolitPresmerovaniCB);
  // Spin values take no section argument; both callers place them under Telefon.
  spin("MelodieTelefonu", f.MelodieTelefonuEdit);
  spin("MelodieDveri", f.MelodieDveriEdit);
  spin("MelodieZvonku", f.melodieZvonkuEdit);
  spin("MelodieID", f.MelodieIDEdit);
  text(t, "IDMelodie", f.IDMelodieEdit);
  text(t, "HlasitostVyzvaneni", f.HlasitostVyzvaneniEdit);
  text(t, "HlasitostInfo", f.HlasitostInfoEdit);
  flag(t, "RealneVyzvaneni", f.RealneVyzvaneniCB);
  text(t, "CasZakmitu", f.CasZakmituEdit);
  text(t, "DobaVarovani", f.DobaVarovaniEdit);
  text(t, "HlasitostHovoru", f.HlasitostHovoruEdit);
  text(t, "VirtualniCislo", f.VirtualniCisloEdit);
  text(t, "MinimalniCislo", f.MinDeviceEdit);
  text(t, "MaximalniCislo", f.MaxDeviceEdit);
  text(t, "UzivatelskaUroven", f.UserLevelEdit);
  text(t, "HesloServis", f.HesloServisEdit);
  spin("RizeniHlasitosti", f.RizeniHlasitostiEdit);
  text(t, "CasRizeniHlasitosti", f.CasRizeniHlasitostiEdit);
  text(t, "CitlivostMikrofonu", f.CitlivostMikrofonuEdit);
  text(t, "HlasitostAEC", f.HlasitostAECEdit);
  text(t, "MaxBlizkyPreslech", f.MaxBlizkyPreslechEdit);
  text(t, "MaxVzdalenyPreslech", f.MaxVzdalenyPreslechEdit);
  flag(t, "SystemVemo", f.SystemVemoCB);
  flag(t, "FirstInstall", f.FirstInstallCB);
  flag(t, "BlizkeAEC", f.BlizkeAECCB);
  flag(t, "VzdaleneAEC", f.VzdaleneAECCB);
  flag(t, "EkvalizerRepro", f.EkvalizerReproCB);
  const char* a = "Alarm";
  text(a, "AktivaceAlarmu", f.AktivaceAlarmuEdit);
  text(a, "CasSireny", f.CasSirenyEdit);
  text(a, "HlasitostES", f.HlasitostESEdit);
  text(a, "KodAlarmu", f.HesloAlarmuEdit);
  text(a, "IDSireny1", f.IDSireny1Edit);
  text(a, "IDSireny2", f.IDSireny2Edit);
  text(a, "ZapomenoutSirenu", f.ZapomenoutSirenuEdit);
  text(a, "PocetAlarmu", f.PocetAlarmuEdit);
  flag(a, "PouzitSirenu", f.PouzitSirenuCB);
  flag(a, "TichyAlarm", f.TichyAlarmCB);
  flag(a, "PristupRusiAlarm", f.PristupRusiAlarmCB);
  // The picture settings return to the Telefon section, although they have a page of their own.
  text(t, "Jas", f.JasEdit);
  text(t, "Kontrast", f.KontrastEdit);
  text(t, "Sytost", f.SytostEdit);
  text(t, "Podsvetleni", f.PodsvetleniEdit);
}

}  // namespace

// Saves what the widgets show at this moment, including edits that have not been applied or
// checked. The mode is written as its visible text and not as an index, so reordering the list
// does not change what a saved file means.
void TLorvinFarelForm::SaveSettings(IniFile& ini) const {
  const char* t = "Telefon";
  auto text = [&](const char* section, const char* key, const QLineEdit* e) {
    ini.WriteString(section, key, S(e));
  };
  auto flag = [&](const char* section, const char* key, const QCheckBox* c) {
    ini.WriteBool(section, key, c->isChecked());
  };
  auto spin = [&](const char* key, const QSpinBox* s) { ini.WriteInteger(t, key, s->value()); };
  ForEachSetting(*this, text, flag, spin, [&] {
    ini.WriteString(t, "ModTelefonu", ModTelefonuCB->currentText().toStdString());
  });
  SaveSeznamGrid(ini, "Seznam", SeznamSG);
  SaveSeznamGrid(ini, "Kamery", KamerySG);
}

// Changes only the widgets; range checks happen when ZmenitButtonClick runs. Each read passes the
// widget's present value as the fallback, which keeps a field as it is when the file has no such
// key.
void TLorvinFarelForm::LoadSettings(const IniFile& ini) {
  const char* t = "Telefon";
  auto text = [&](const char* section, const char* key, QLineEdit* e) {
    e->setText(Q(ini.ReadString(section, key, S(e))));
  };
  auto flag = [&](const char* section, const char* key, QCheckBox* c) {
    c->setChecked(ini.ReadBool(section, key, c->isChecked()));
  };
  auto spin = [&](const char* key, QSpinBox* s) {
    s->setValue(ini.ReadInteger(t, key, s->value()));
  };
  ForEachSetting(*this, text, flag, spin, [&] {
    // A caption that is no longer in the list ends up as typed text. Since it is not an integer
    // either, ReadMode refuses it when the form is applied.
    SetModeText(ModTelefonuCB,
                Q(ini.ReadString(t, "ModTelefonu", ModTelefonuCB->currentText().toStdString())));
  });
  LoadSeznamGrid(ini, "Seznam", SeznamSG);
  LoadSeznamGrid(ini, "Kamery", KamerySG);
}

void TLorvinFarelForm::UlozitButtonClick() {
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveSettings(ini); }, true);
}

void TLorvinFarelForm::OtevritButtonClick() {
  Commands.OpenSettingsFile([this](const IniFile& ini) { LoadSettings(ini); },
                            [this](IniFile& ini) { SaveSettings(ini); });
}

void TLorvinFarelForm::ExistButtonClick() {
  Commands.Existuje();
}

// Passes the ID as typed, together with the step that applies the form, so the command can store
// the new ID through the usual checks.
void TLorvinFarelForm::HWIDButtonClick() {
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TLorvinFarelForm::NapovedaButtonClick() {
  // Help is looked up by the visible tab caption, so changing a text in kLorvinFarelTabs also
  // changes the help topic requested.
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

void TLorvinFarelForm::ServisBtnClick() {
  if (!LorvinFarelServisForm) return;
  const int32_t index = Commands.SelectedIndex();
  const std::vector<TZarizeni>& list = Devices();
  // A valid selection wins over the ID field, so an edited but unapplied ID is ignored. Without a
  // selection the typed number is used, and text that is not a number gives 0.
  LorvinFarelServisForm->ID = index >= 0 && index < int32_t(list.size())
                                  ? list[size_t(index)].ID
                                  : StrToIntDef(S(IDEdit), 0);
  // Must precede exec, which does not return until the dialog closes. The text is copied as typed,
  // without a range check.
  LorvinFarelServisForm->HlasitostAECEdit->setText(HlasitostAECEdit->text());
  LorvinFarelServisForm->exec();
}

void TLorvinFarelForm::VolatButtonClick() {
  PhoneCall(Commands.SelectedIndex(), HandsFreeCallFrame());
}

void TLorvinFarelForm::ZavesitButtonClick() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneHangUpCode, 0));
}

void TLorvinFarelForm::ZvonekButtonMouseDown() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneBellCode, 1));
}

void TLorvinFarelForm::ZvonekButtonMouseUp() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneBellCode, 0));
}

// --- the family

void RegisterLorvinFarelFamily() {
  DeviceFamily f;
  f.name = "TLorvinFarel";
  f.typeCodes = {kLorvinFarelType};
  // A new device starts from the type's defaults, while emptyRecord below gives a plainly
  // constructed record.
  f.newRecord = [](int32_t) { return MakeRecord(LorvinFarelDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TLorvinFarel>(); };
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadEepromStep(id, kLorvinFarelEepromSize, data.Buffer.data());
  };
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    // An entry holding another record type is skipped, and popis then keeps the value the caller
    // gave it.
    if (TLorvinFarel* r = e.Record<TLorvinFarel>())
      popis = TLorvinFarelForm::DecodeMemory(*r, data.Buffer.data());
  };
  f.write = [](int32_t index) {
    // The index must already be valid, as it is used without a bounds check. A record of another
    // type is reported as false before anything is sent.
    const TZarizeni& e = Devices()[size_t(index)];
    const TLorvinFarel* r = e.Record<TLorvinFarel>();
    if (!r) return false;
    LorvinFarelImage img = TLorvinFarelForm::EncodeMemory(*r);
    img[0] = uint8_t(e.ID);
    return WriteConfigureAllEntry(kLorvinFarelFormKind, index,
                                  std::vector<uint8_t>(img.begin(), img.end()));
  };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    if (const TLorvinFarel* r = e.Record<TLorvinFarel>()) SaveLorvinFarelProject(*r, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    if (TLorvinFarel* r = e.Record<TLorvinFarel>()) LoadLorvinFarelProject(*r, ini, s);
  };
  SetRecordFormSlots<TLorvinFarel>(f, "TLorvinFarelForm", &LorvinFarelForm, kLorvinFarelFormKind,
                                   kLorvinFarelTabs);
  f.phonePassword = [](DeviceRecord& record) {
    PhonePassword p;
    // Hands out a pointer into the record, not a copy, so changes made through it reach the record
    // and it is valid only as long as the record exists.
    if (TLorvinFarel* r = RecordAs<TLorvinFarel>(&record)) p.text = &r->Heslo;
    return p;
  };
  f.templateTargets = {kLorvinFarelType};
  f.copyTemplate =
      CopyRecordKeeping<TLorvinFarel>([](const TLorvinFarel& target, TLorvinFarel& copy) {
        // The copy starts with the template's values, and these two are put back from the target.
        // Copying phone A onto phone B therefore gives B the settings of A but leaves B its own
        // password and description.
        copy.Heslo = target.Heslo;
        copy.Popis = target.Popis;
      });
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
