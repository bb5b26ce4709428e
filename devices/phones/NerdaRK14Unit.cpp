/*
 * Edits the configuration of one Nerda RK14 handset and carries it between the project's device
 * list, the handset's memory and a settings file. ShowRecord fills the controls from a record, and
 * ZmenitButtonClick is the way back: it checks every page on a copy and stores the copy only when
 * all of it passes. Reading from the handset or opening a settings file changes the controls
 * alone, while writing to the handset first goes through ZmenitButtonClick. The registration at
 * the end gives the program the same reading, decoding and project storage without the window. A
 * new field has to be added to BuildContent, ShowRecord, ZmenitButtonClick and Settings alike.
 */
#include "devices/phones/NerdaRK14Unit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <vector>

#include "buslink/FieldsUnit.h"
#include "buslink/Ports.h"
#include "controls/QtScrollBody.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/LiveRequests.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "devices/phones/PhoneFormCommands.h"
#include "devices/phones/PhoneFormCommandsUnit.h"
#include "devices/phones/SeznamGridUnit.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"

namespace vemo {

FormRef<TNerdaRK14Form> NerdaRK14Form;

namespace {

// The limit is written out in this text, so it must change together with kHesloCfgBytes.
constexpr const char* kHesloCfgLongText =
    "Chyba - Konfigurační heslo může být maximálně 16 znaků dlouhé";
constexpr const char* kHesloCfgLettersText =
    "Chyba - Konfigurační heslo nesmí obsahovat interpunkci";
// Compared with the size of the std::string, so it counts bytes and not letters.
constexpr size_t kHesloCfgBytes = 16;
// The fire alarm text's field in the handset.
constexpr size_t kNerdaTextBytes = 16;
// Positions of the tabs in the order BuildContent creates them, used to open the page of a faulty
// field. Inserting a tab shifts them.
constexpr int kBasicPage = 0, kNerdaAlarmPage = 4, kNerdaSeznamPage = 6, kNerdaKameryPage = 7;
// The position in this list is the value kept in the record, so items may only be added at the
// end. SaveSettings stores the item's text, so a reworded item is no longer found when an existing
// settings file is opened.
constexpr const char* kJazykItems[] = {"Česky", "Anglicky"};
constexpr const char* kNerdaModTelefonuItems[] = {"Normální", "Slabý",       "Tichý",
                                                  "Krátký",   "Přesměrovat", "Odmítnout"};
// Unlike the lists above, these positions are not the record's values; StavAlarmuIndex and
// StavAlarmuValue translate between them.
constexpr const char* kStavAlarmuItems[] = {"Vypnuto", "Alarm", "Okamžitý"};

// The items are added in the given order, which fixes their indexes.
QComboBox* List(FormPage& page, const char* caption, const char* name,
                std::initializer_list<const char*> items) {
  auto* cb = page.Add(caption, name, new QComboBox(page.Widget()));
  for (const char* item : items) cb->addItem(QString::fromUtf8(item));
  return cb;
}

// A list index kept in the record; an index the list lacks shows nothing.
void ShowIndex(QComboBox* cb, int32_t index) {
  // With two items, an index of 5 gives -1 and an empty box, and ReadIndex then leaves the 5 in
  // the record.
  cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : -1);
}

// An empty selection keeps the field as it was, so a value the list does not know survives an edit
// of other fields.
void ReadIndex(const QComboBox* cb, int32_t& field) {
  if (cb->currentIndex() >= 0) field = cb->currentIndex();
}

// A value that is neither of the two constants shows as the first item, and the next accepted
// change stores it as 0.
int32_t StavAlarmuIndex(int32_t stav) {
  return stav == kStavAlarmuAlarm ? 1 : stav == kStavAlarmuOkamzity ? 2 : 0;
}

// The inverse of StavAlarmuIndex. No selection, index -1, also gives 0.
int32_t StavAlarmuValue(int index) {
  return index == 1 ? kStavAlarmuAlarm : index == 2 ? kStavAlarmuOkamzity : 0;
}

}  // namespace

// Qt::Window makes it a window of its own even with a parent. The controls are null until
// BuildContent has run, so nothing may use them before that.
TNerdaRK14Form::TNerdaRK14Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("NerdaRK14Form");
  setWindowTitle("Nerda RK14");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

// Creates the controls and connects the buttons. The order of the FormPage objects is the order of
// the tabs and must agree with the page constants above and with kNerdaRK14Tabs.
void TNerdaRK14Form::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  FormPage basic(PageControl1, kNerdaRK14Tabs[0]);
  IDEdit = basic.Edit("ID/Číslo (1-250)", "IDEdit");
  JazykCB = List(basic, "Jayzk", "JazykCB", {kJazykItems[0], kJazykItems[1]});
  ModTelefonuCB =
      List(basic, "Mód telefonu", "ModTelefonuCB",
           {kNerdaModTelefonuItems[0], kNerdaModTelefonuItems[1], kNerdaModTelefonuItems[2],
            kNerdaModTelefonuItems[3], kNerdaModTelefonuItems[4], kNerdaModTelefonuItems[5]});
  DobaVyzvaneniEdit = basic.Edit("Doba vyzvánění", "DobaVyzvaneniEdit");
  DobaHovoruEdit = basic.Edit("Doba hovoru [s]", "DobaHovoruEdit");
  InfoOVstupuCB = basic.Check("Informovat o vstupu", "InfoOVstupuCB");
  PovolitGlobalniVolaniCB = basic.Check("Povolit globální volání", "PovolitGlobalniVolaniCB");
  PovolitRedirediCB = basic.Check("Povolit rediredi", "PovolitRedirediCB");
  HesloEdit = basic.Edit("Heslo (6 číslic)", "HesloEdit");
  // Limits only the length. Whether the password is valid is asked in ZmenitButtonClick, where the
  // user may keep an invalid one.
  HesloEdit->setMaxLength(6);
  PopisEdit = basic.Edit("Popis (Jméno)", "PopisEdit");
  MarkDeviceText(PopisEdit);
  // Qt counts characters here, while the record's limit is in bytes, so ZmenitButtonClick checks
  // the text again with CheckTextBytes.
  PopisEdit->setMaxLength(16);
  KonfiguracniHesloEdit = basic.Edit("Konfigurační heslo", "KonfiguracniHesloEdit");
  KonfiguracniHesloEdit->setMaxLength(16);
  KonfiguracniHesloEdit->setEchoMode(QLineEdit::Password);
  ZrusitHovorCB = basic.Check("Zrušit hovor", "ZrusitHovorCB");
  basic.End();

  FormPage groups(PageControl1, kNerdaRK14Tabs[1]);
  SkupinaEdit = groups.Edit("Skupina", "SkupinaEdit");
  PridelenyVchodEdit = groups.Edit("Přidelené gensa", "PridelenyVchodEdit");
  PresmerovaniEdit = groups.Edit("Přesměrování", "PresmerovaniEdit");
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

  FormPage tunes(PageControl1, kNerdaRK14Tabs[2]);
  // A spin box cannot leave its range, so ZmenitButtonClick takes these values without a check. It
  // also means that a record's value of 20 is shown as 15 and stored as 15 by the next accepted
  // change.
  MelodieTelefonuEdit = tunes.Spin("Melodie telefonu", "MelodieTelefonuEdit", 0, 15);
  MelodieGensaEdit = tunes.Spin("Melodie dveří", "MelodieGensaEdit", 0, 15);
  MelodieZvonkuEdit = tunes.Spin("Melodie zvonku", "MelodieZvonkuEdit", 0, 15);
  IDMelodieEdit = tunes.Edit("Melodie ID", "IDMelodieEdit");
  // Its tune, beside the ID it rings for.
  MelodieIDEdit = new QSpinBox(tunes.Widget());
  MelodieIDEdit->setObjectName("MelodieIDEdit");
  MelodieIDEdit->setRange(0, 15);
  tunes.Beside(MelodieIDEdit);
  HlasitostVyzvaneniEdit = tunes.Edit("Hlasitost vyzvánění", "HlasitostVyzvaneniEdit");
  HlasitostInfoEdit = tunes.Edit("Hlasitost info", "HlasitostInfoEdit");
  RealneVyzvaneniCB = tunes.Check("Reálné vyzvánění", "RealneVyzvaneniCB");
  HlasitostSlabehoVyzvaneniEdit =
      tunes.Edit("Hl. slabého vyzvánění", "HlasitostSlabehoVyzvaneniEdit");
  tunes.End();

  FormPage advanced(PageControl1, kNerdaRK14Tabs[3]);
  DobaVarovaniEdit = advanced.Edit("Doba varování", "DobaVarovaniEdit");
  HlasitostHovoruEdit = advanced.Edit("Hlasitost hovoru", "HlasitostHovoruEdit");
  VirtualniCisloEdit = advanced.Edit("Virtuální číslo", "VirtualniCisloEdit");
  CasRizeniHlasitostiEdit = advanced.Edit("Čas řízení hlasitosti", "CasRizeniHlasitostiEdit");
  MinDeviceEdit = advanced.Edit("Minimální číslo", "MinDeviceEdit");
  MaxDeviceEdit = advanced.Edit("Maximální číslo", "MaxDeviceEdit");
  CitlivostMikrofonuEdit = advanced.Edit("Citlivost mikrofonu", "CitlivostMikrofonuEdit");
  UserLevelEdit = advanced.Edit("Uživatelská úroveň", "UserLevelEdit");
  HlasitostAECEdit = advanced.Edit("Hlasitost AEC", "HlasitostAECEdit");
  MaxBlizkyPreslechEdit = advanced.Edit("Max. blízký přeslech", "MaxBlizkyPreslechEdit");
  MaxVzdalenyPreslechEdit = advanced.Edit("Max. vzdál. přeslech", "MaxVzdalenyPreslechEdit");
  RizeniHlasitostiEdit = advanced.Spin("Řízení hlasitosti", "RizeniHlasitostiEdit", 0, 8);
  FirstInstallCB = advanced.Check("První instalace", "FirstInstallCB");
  BlizkeAECCB = advanced.Check("Blízké AEC", "BlizkeAECCB");
  VzdaleneAECCB = advanced.Check("Vzdálené AEC", "VzdaleneAECCB");
  EkvalizerReproCB = advanced.Check("Ekvalizér reproduktoru", "EkvalizerReproCB");
  PodsvetleniTlacitekEdit = advanced.Edit("Podsvětlení tlačítek", "PodsvetleniTlacitekEdit");
  TouchTouchedEdit = advanced.Edit("Vyhodnocení dotyku", "TouchTouchedEdit");
  EkvalizerMikrofonuCB = advanced.Check("Ekvalizér mikrofonu", "EkvalizerMikrofonuCB");
  ZakazatAktualizaceCB = advanced.Check("Zakázat aktualizace", "ZakazatAktualizaceCB");
  advanced.End();

  FormPage alarm(PageControl1, kNerdaRK14Tabs[4]);
  AktivaceAlarmuEdit = alarm.Edit("Aktivace alarmu", "AktivaceAlarmuEdit");
  CasSirenyEdit = alarm.Edit("Čas sirény [s]", "CasSirenyEdit");
  HesloAlarmuEdit = alarm.Edit("Heslo alarmu", "HesloAlarmuEdit");
  PocetAlarmuEdit = alarm.Edit("Počet alarmů", "PocetAlarmuEdit");
  HlasitostESEdit = alarm.Edit("Hlasitost vnějšího", "HlasitostESEdit");
  ZapomenoutSirenuEdit = alarm.Edit("Zapomenout [min]", "ZapomenoutSirenuEdit");
  // The caption stands for all four targets; the three edits below have none. Error messages tell
  // them apart as "Cíl alarmu 1" to "Cíl alarmu 4".
  IDSirenyEdit1 = alarm.Edit("Cíl alarmu", "IDSirenyEdit1");
  IDSirenyEdit2 = alarm.Edit("", "IDSirenyEdit2");
  IDSirenyEdit3 = alarm.Edit("", "IDSirenyEdit3");
  IDSirenyEdit4 = alarm.Edit("", "IDSirenyEdit4");
  TelefonJeSirenaCB = alarm.Check("Použít telefon jako sirénu", "TelefonJeSirenaCB");
  TichyAlarmCB = alarm.Check("Tichá informace o alarmu", "TichyAlarmCB");
  PristupRusiAlarmCB = alarm.Check("Přístup ruší alarm", "PristupRusiAlarmCB");
  PIR_nHVCB = alarm.Check("P je vstup alarmu", "PIR_nHVCB");
  StavAlarmuCB = List(alarm, "Stav alarmu", "StavAlarmuCB",
                      {kStavAlarmuItems[0], kStavAlarmuItems[1], kStavAlarmuItems[2]});
  SkupinaHavarieEdit = alarm.Edit("Skupina havárie", "SkupinaHavarieEdit");
  MaxTeplotaEdit = alarm.Edit("Max. teplota", "MaxTeplotaEdit");
  TextPozaruEdit = alarm.Edit("Text požáru", "TextPozaruEdit");
  alarm.End();

  FormPage video(PageControl1, kNerdaRK14Tabs[5]);
  JasEdit = video.Edit("Jas", "JasEdit");
  KontrastEdit = video.Edit("Kontrast", "KontrastEdit");
  SytostEdit = video.Edit("Sytost", "SytostEdit");
  video.End();

  // The last two tabs hold one grid each, placed across the whole page instead of in captioned
  // rows.
  FormPage seznam(PageControl1, kNerdaRK14Tabs[6]);
  SeznamSG = MakeSeznamGrid(seznam.Widget(), "SeznamSG");
  seznam.Wide(SeznamSG);
  FormPage kamery(PageControl1, kNerdaRK14Tabs[7]);
  KamerySG = MakeSeznamGrid(kamery.Widget(), "KamerySG");
  kamery.Wide(KamerySG);

  // The form is the parent and so owns the buttons; the layouts below only place them.
  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    return b;
  };
  OpenButton = button("Otevřít", "OpenButton");
  SaveButton = button("Uložit", "SaveButton");
  ReadButton = button("Přečíst", "ReadButton");
  WriteButton = button("Zapsat", "WriteButton");
  VolatButton = button("Volat", "VolatButton");
  ZavesitButton = button("Zavěsit", "ZavesitButton");
  ExistButton = button("Existuje", "ExistButton");
  ZmenitButton = button("Změnit", "ZmenitButton");
  BitBtn4 = button("Zvonek", "BitBtn4");
  HWIDButton = button("HW-ID", "HWIDButton");
  ServisBtn = button("Servis", "ServisBtn");
  HelpButton = button("Nápověda", "HelpButton");
  auto* top = new QHBoxLayout;
  for (QPushButton* b :
       {OpenButton, SaveButton, ReadButton, WriteButton, ExistButton, VolatButton, ZavesitButton})
    top->addWidget(b);
  auto* bottom = new QHBoxLayout;
  for (QPushButton* b : {ZmenitButton, HWIDButton, BitBtn4, ServisBtn, HelpButton})
    bottom->addWidget(b);
  auto* all = new QVBoxLayout(this);
  // The stretch of 1 gives the spare height to the tabs, and the button rows keep theirs.
  all->addWidget(Scrolling(PageControl1), 1);
  all->addLayout(top);
  all->addLayout(bottom);

  connect(ZmenitButton, &QPushButton::clicked, this, &TNerdaRK14Form::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TNerdaRK14Form::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TNerdaRK14Form::WriteButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TNerdaRK14Form::OpenButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TNerdaRK14Form::SaveButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TNerdaRK14Form::ExistButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TNerdaRK14Form::HWIDButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &TNerdaRK14Form::HelpButtonClick);
  connect(ServisBtn, &QPushButton::clicked, this, &TNerdaRK14Form::ServisBtnClick);
  connect(VolatButton, &QPushButton::clicked, this, &TNerdaRK14Form::VolatButtonClick);
  connect(ZavesitButton, &QPushButton::clicked, this, &TNerdaRK14Form::ZavesitButtonClick);
  // The bell follows the button: pressing sends 1 and releasing sends 0, so it needs both signals
  // instead of clicked.
  connect(BitBtn4, &QPushButton::pressed, this, &TNerdaRK14Form::BitBtn4MouseDown);
  connect(BitBtn4, &QPushButton::released, this, &TNerdaRK14Form::BitBtn4MouseUp);
}

void TNerdaRK14Form::FormCreate() {
  Commands.FormCreate();
}

// Qt also sends a show event when a minimised window is restored, so FormShow can run more than
// once in the form's life.
void TNerdaRK14Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Ends an exchange with the handset: the form accepts input again and the shared progress window
// goes away. ReadButtonClick and WriteButtonClick call it once they have entered the handset and
// have nothing more to send.
void TNerdaRK14Form::Finish() {
  setEnabled(true);
  Progress().Hide();
}

// Lends the form's enabling to the shared reader, which lets it block the window during the
// exchange. The family's read callback calls the same reader with no such function.
bool TNerdaRK14Form::ReadMemory(int32_t id, bool showProgress, TDevMemory& image) {
  return ReadNerdaRK14Memory(
      id, showProgress, [this](bool on) { setEnabled(on); }, image);
}

// Takes both numbers because the write may renumber the handset: `id` is the one it answers to
// now, `newId` the one it is to have.
bool TNerdaRK14Form::WriteMemory(int32_t id, int32_t newId, bool showProgress,
                                 const TNerdaRK14& r) {
  return WriteNerdaRK14Memory(
      id, newId, showProgress, [this](bool on) { setEnabled(on); }, r);
}

// Overwrites every control except the ID, including edits not yet accepted. Each mask shown here
// needs its counterpart in ZmenitButtonClick, which builds the bits anew from the check boxes.
void TNerdaRK14Form::ShowRecord(const TNerdaRK14& r) {
  ShowIndex(JazykCB, r.Jazyk);
  ShowIndex(ModTelefonuCB, r.ModTelefonu);
  SetNumber(DobaVyzvaneniEdit, r.DobaVyzvaneni);
  SetNumber(DobaHovoruEdit, r.DobaHovoru);
  HesloEdit->setText(Q(r.Heslo));
  PopisEdit->setText(Q(r.Popis));
  KonfiguracniHesloEdit->setText(Q(r.HesloCfg));
  // The options of several tabs share the one word Konfigurace, one mask for each check box.
  const auto bit = [&r](QCheckBox* cb, int32_t mask) { cb->setChecked(r.Konfigurace & mask); };
  bit(InfoOVstupuCB, rk14::InfoHeslo);
  bit(PovolitGlobalniVolaniCB, rk14::PovolitGlobalni);
  bit(PovolitRedirediCB, rk14::PovolitRediredi);
  bit(ZrusitHovorCB, rk14::ZrusitHovor);
  SetNumber(SkupinaEdit, r.Skupina);
  SetNumber(PridelenyVchodEdit, r.PridelenyVchod);
  SetNumber(PresmerovaniEdit, r.CisloPresmerovani);
  SetNumber(PocetPresmerovaniEdit, r.PocetPresmerovani);
  SetNumber(SoucasneVolaniEdit, r.SoucasneVolani);
  SetNumber(PrioritaEdit, r.Priorita);
  SetNumber(PrioritaAEdit, r.PrioritaA);
  SetNumber(CisloPAEdit, r.CisloPriorityA);
  SetNumber(VirtualPAEdit, r.VirtualniCisloPriorityA);
  SetNumber(PrioritaBEdit, r.PrioritaB);
  SetNumber(MinNumPBEdit, r.MinCisloPriorityB);
  SetNumber(MaxNumPBEdit, r.MaxCisloPriorityB);
  bit(PovolitPresmerovaniCB, rk14::PovolitPresmerovani);
  MelodieTelefonuEdit->setValue(r.MelodieTelefonu);
  MelodieGensaEdit->setValue(r.MelodieGensa);
  MelodieZvonkuEdit->setValue(r.MelodieZvonku);
  MelodieIDEdit->setValue(r.MelodieID);
  SetNumber(IDMelodieEdit, r.IDMelodie);
  SetNumber(HlasitostVyzvaneniEdit, r.HlasitostVyzvaneni);
  SetNumber(HlasitostInfoEdit, r.HlasitostInfo);
  bit(RealneVyzvaneniCB, rk14::RealneVyzvaneni);
  SetNumber(HlasitostSlabehoVyzvaneniEdit, r.HlasitostSlabehoVyzvaneni);
  SetNumber(DobaVarovaniEdit, r.DobaVarovani);
  SetNumber(HlasitostHovoruEdit, r.HlasitostHovoru);
  SetNumber(VirtualniCisloEdit, r.VirtualniCislo);
  SetNumber(CasRizeniHlasitostiEdit, r.CasRizeniHlasitosti);
  SetNumber(MinDeviceEdit, r.MinDevice);
  SetNumber(MaxDeviceEdit, r.MaxDevice);
  SetNumber(CitlivostMikrofonuEdit, r.CitlivostMikrofonu);
  SetNumber(UserLevelEdit, r.UserLevel);
  SetNumber(HlasitostAECEdit, r.HlasitostAEC);
  SetNumber(MaxBlizkyPreslechEdit, r.MaxBlizkyPreslech);
  SetNumber(MaxVzdalenyPreslechEdit, r.MaxVzdalenyPreslech);
  RizeniHlasitostiEdit->setValue(r.RizeniHlasitosti);
  // Only 241 counts as set. ZmenitButtonClick writes 241 or 255, so another value, say 7, shows
  // unchecked and becomes 255 with the next accepted change.
  FirstInstallCB->setChecked(r.FirstInstall == 241);
  bit(BlizkeAECCB, rk14::BlizkeAEC);
  bit(VzdaleneAECCB, rk14::VzdaleneAEC);
  bit(EkvalizerReproCB, rk14::EkvalizerRepro);
  SetNumber(PodsvetleniTlacitekEdit, r.PodsvetleniTlacitek);
  SetNumber(TouchTouchedEdit, r.TouchTouchedValue);
  bit(EkvalizerMikrofonuCB, rk14::EkvalizerMikrofonu);
  bit(ZakazatAktualizaceCB, rk14::BlokovatAktualizace);
  SetNumber(AktivaceAlarmuEdit, r.AktivaceAlarmu);
  SetNumber(CasSirenyEdit, r.CasSireny);
  // The pattern is shown as text; ParseAlarmPattern turns it back when the change is accepted.
  HesloAlarmuEdit->setText(Q(AlarmPatternText(r.HesloAlarmu)));
  SetNumber(PocetAlarmuEdit, r.PocetAlarmu);
  SetNumber(HlasitostESEdit, r.HlasitostES);
  SetNumber(ZapomenoutSirenuEdit, r.ZapomenoutSirenu);
  SetNumber(IDSirenyEdit1, r.AlarmID1);
  SetNumber(IDSirenyEdit2, r.AlarmID2);
  SetNumber(IDSirenyEdit3, r.AlarmID3);
  SetNumber(IDSirenyEdit4, r.AlarmID4);
  bit(TelefonJeSirenaCB, rk14::PouzitSirenu);
  bit(TichyAlarmCB, rk14::TichyAlarm);
  bit(PristupRusiAlarmCB, rk14::PristupRusiAlarm);
  bit(PIR_nHVCB, rk14::HVJeVstupAlarmu);
  StavAlarmuCB->setCurrentIndex(StavAlarmuIndex(r.StavAlarmu));
  SetNumber(SkupinaHavarieEdit, r.SkupinaHavarie);
  SetNumber(MaxTeplotaEdit, r.MaxTeplota);
  ShowDeviceText(TextPozaruEdit, r.TextPozaru);
  SetNumber(JasEdit, r.Jas);
  SetNumber(KontrastEdit, r.Kontrast);
  SetNumber(SytostEdit, r.Sytost);
  ShowSeznam(SeznamSG, r.Seznam);
  ShowSeznam(KamerySG, r.Kamery);
}

// Takes the controls over into the selected record, all or nothing. Each failed check returns
// before the record is touched, and WriteButtonClick learns the outcome from
// Commands.ChangeAccepted.
void TNerdaRK14Form::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  int32_t newId = 0;
  // The number is checked first and kept apart from the record; it takes effect only in
  // Commands.Accept at the end.
  if (!ReadFormId(S(IDEdit), Commands.SelectedIndex(), newId)) {
    FocusOnPage(PageControl1, IDEdit);
    return;
  }
  // Working on a copy lets any later check give up without undoing anything. Fields that have no
  // control keep their values this way.
  TNerdaRK14 r = *e->Record<TNerdaRK14>();
  // Ties an edit to its limits, the name used in the error message and the member that gets the
  // number. The minimum is 0 unless a row says otherwise, as the two durations do with 1.
  struct Range {
    QLineEdit* edit;
    int32_t max;
    const char* label;
    int32_t TNerdaRK14::*field;
    int32_t min = 0;
  };
  // Stops at the first bad edit, so the user gets one message at a time. Earlier fields of the
  // copy may have changed by then, which does no harm as the copy is dropped.
  auto check = [&](std::initializer_list<Range> ranges) {
    for (const Range& c : ranges)
      if (!ReadEditInRange(PageControl1, c.edit, c.min, c.max, c.label, r.*c.field)) return false;
    return true;
  };
  // Starts from zero and not from the record's bits: an option whose check box is not read below
  // is cleared by every accepted change.
  int32_t bits = 0;
  auto bit = [&bits](const QCheckBox* cb, int32_t mask) {
    if (cb->isChecked()) bits |= mask;
  };
  using N = TNerdaRK14;
  ReadIndex(JazykCB, r.Jazyk);
  ReadIndex(ModTelefonuCB, r.ModTelefonu);
  if (!check({{DobaVyzvaneniEdit, 255, "Doba vyzvánění", &N::DobaVyzvaneni, 1},
              {DobaHovoruEdit, 255, "Doba hovoru [s]", &N::DobaHovoru, 1}}))
    return;
  // Length is tested first, so a password that is both too long and has unsuitable letters gets
  // the message about length. The letters pass when the conversion to display bytes leaves the
  // text unchanged.
  r.HesloCfg = S(KonfiguracniHesloEdit);
  const char* cfgError = r.HesloCfg.size() > kHesloCfgBytes             ? kHesloCfgLongText
                         : TextToDisplayBytes(r.HesloCfg) != r.HesloCfg ? kHesloCfgLettersText
                                                                        : nullptr;
  if (cfgError) {
    PageControl1->setCurrentIndex(kBasicPage);
    KonfiguracniHesloEdit->setFocus();
    ErrorOk(cfgError);
    return;
  }
  // Popis is measured in the display's coding, while the fire alarm text further down is measured
  // in the default one; both may take 16 bytes.
  if (!CheckTextBytes(PopisEdit, "Popis", kNerdaTextBytes, kDisplayCoding)) return;
  r.Popis = S(PopisEdit);
  bit(InfoOVstupuCB, rk14::InfoHeslo);
  bit(PovolitGlobalniVolaniCB, rk14::PovolitGlobalni);
  bit(PovolitRedirediCB, rk14::PovolitRediredi);
  bit(ZrusitHovorCB, rk14::ZrusitHovor);
  // The virtual numbers, here and on the advanced tab, go up to 999; the other numbers of the form
  // end at 255.
  if (!check({{SkupinaEdit, 255, "Skupina", &N::Skupina},
              {PridelenyVchodEdit, 255, "Přidelené gensa", &N::PridelenyVchod},
              {PresmerovaniEdit, 255, "Přesměrování", &N::CisloPresmerovani},
              {PocetPresmerovaniEdit, 255, "Počet přesměrování", &N::PocetPresmerovani},
              {SoucasneVolaniEdit, 255, "Současné volání", &N::SoucasneVolani},
              {PrioritaEdit, 255, "Normální priorita", &N::Priorita},
              {PrioritaAEdit, 255, "Priorita A", &N::PrioritaA},
              {CisloPAEdit, 255, "Číslo priority A", &N::CisloPriorityA},
              {VirtualPAEdit, 999, "Virtuální číslo A", &N::VirtualniCisloPriorityA},
              {PrioritaBEdit, 255, "Priorita B", &N::PrioritaB},
              {MinNumPBEdit, 255, "Minimální číslo B", &N::MinCisloPriorityB},
              {MaxNumPBEdit, 255, "Maximální číslo B", &N::MaxCisloPriorityB}}))
    return;
  bit(PovolitPresmerovaniCB, rk14::PovolitPresmerovani);
  r.MelodieTelefonu = MelodieTelefonuEdit->value();
  r.MelodieGensa = MelodieGensaEdit->value();
  r.MelodieZvonku = MelodieZvonkuEdit->value();
  r.MelodieID = MelodieIDEdit->value();
  if (!check({{IDMelodieEdit, 255, "Melodie ID", &N::IDMelodie},
              {HlasitostVyzvaneniEdit, 255, "Hlasitost vyzvánění", &N::HlasitostVyzvaneni},
              {HlasitostInfoEdit, 255, "Hlasitost info", &N::HlasitostInfo},
              {HlasitostSlabehoVyzvaneniEdit, 255, "Hl. slabého vyzvánění",
               &N::HlasitostSlabehoVyzvaneni}}))
    return;
  bit(RealneVyzvaneniCB, rk14::RealneVyzvaneni);
  if (!check({{HlasitostHovoruEdit, 255, "Hlasitost hovoru", &N::HlasitostHovoru},
              {CasRizeniHlasitostiEdit, 255, "Čas řízení hlasitosti", &N::CasRizeniHlasitosti}}))
    return;
  r.RizeniHlasitosti = RizeniHlasitostiEdit->value();
  if (!check({{CitlivostMikrofonuEdit, 255, "Citlivost mikrofonu", &N::CitlivostMikrofonu},
              {HlasitostAECEdit, 255, "Hlasitost AEC", &N::HlasitostAEC},
              {VirtualniCisloEdit, 999, "Virtuální číslo", &N::VirtualniCislo},
              {MaxBlizkyPreslechEdit, 255, "Max. blízký přeslech", &N::MaxBlizkyPreslech},
              {MaxVzdalenyPreslechEdit, 255, "Max. vzdál. přeslech", &N::MaxVzdalenyPreslech},
              {DobaVarovaniEdit, 255, "Doba varování", &N::DobaVarovani},
              {MinDeviceEdit, 255, "Minimální číslo", &N::MinDevice},
              {MaxDeviceEdit, 255, "Maximální číslo", &N::MaxDevice},
              {UserLevelEdit, 255, "Uživatelská úroveň", &N::UserLevel},
              {PodsvetleniTlacitekEdit, 255, "Podsvětlení tlačítek", &N::PodsvetleniTlacitek},
              {TouchTouchedEdit, 255, "Vyhodnocení dotyku", &N::TouchTouchedValue}}))
    return;
  // The counterpart of the test for 241 in ShowRecord; an unchecked box stores 255 and not 0.
  r.FirstInstall = FirstInstallCB->isChecked() ? 241 : 255;
  bit(BlizkeAECCB, rk14::BlizkeAEC);
  bit(VzdaleneAECCB, rk14::VzdaleneAEC);
  bit(EkvalizerReproCB, rk14::EkvalizerRepro);
  bit(EkvalizerMikrofonuCB, rk14::EkvalizerMikrofonu);
  bit(ZakazatAktualizaceCB, rk14::BlokovatAktualizace);
  if (!check({{AktivaceAlarmuEdit, 255, "Aktivace alarmu", &N::AktivaceAlarmu}})) return;
  // The parser fills the copy directly. On a failure the alarm tab is opened before the focus is
  // set, since a control on a hidden tab could not show it.
  if (!ParseAlarmPattern(S(HesloAlarmuEdit), r.HesloAlarmu)) {
    PageControl1->setCurrentIndex(kNerdaAlarmPage);
    HesloAlarmuEdit->setFocus();
    ErrorOk(kAlarmPatternText);
    return;
  }
  if (!check({{CasSirenyEdit, 255, "Čas sirény [s]", &N::CasSireny},
              {PocetAlarmuEdit, 255, "Počet alarmů", &N::PocetAlarmu},
              {HlasitostESEdit, 255, "Hlasitost vnějšího", &N::HlasitostES},
              {ZapomenoutSirenuEdit, 255, "Zapomenout [min]", &N::ZapomenoutSirenu}}))
    return;
  // Translated from the list position to the record's value, so the index must not be stored
  // directly.
  r.StavAlarmu = StavAlarmuValue(StavAlarmuCB->currentIndex());
  if (!check({{SkupinaHavarieEdit, 255, "Skupina havárie", &N::SkupinaHavarie},
              {MaxTeplotaEdit, 255, "Max. teplota", &N::MaxTeplota}}))
    return;
  if (!CheckTextBytes(TextPozaruEdit, "Text požáru", kNerdaTextBytes)) return;
  r.TextPozaru = DeviceText(TextPozaruEdit);
  if (!check({{IDSirenyEdit1, 255, "Cíl alarmu 1", &N::AlarmID1},
              {IDSirenyEdit2, 255, "Cíl alarmu 2", &N::AlarmID2},
              {IDSirenyEdit3, 255, "Cíl alarmu 3", &N::AlarmID3},
              {IDSirenyEdit4, 255, "Cíl alarmu 4", &N::AlarmID4}}))
    return;
  bit(TelefonJeSirenaCB, rk14::PouzitSirenu);
  bit(TichyAlarmCB, rk14::TichyAlarm);
  bit(PristupRusiAlarmCB, rk14::PristupRusiAlarm);
  bit(PIR_nHVCB, rk14::HVJeVstupAlarmu);
  if (!check({{JasEdit, 255, "Jas", &N::Jas},
              {KontrastEdit, 255, "Kontrast", &N::Kontrast},
              {SytostEdit, 255, "Sytost", &N::Sytost}}))
    return;
  // Has to stay below the last bit() call, or the options read after it would be lost.
  r.Konfigurace = bits;
  // The page number lets the grid's reader open the right tab for a faulty row; each grid has its
  // own error text.
  if (!ReadSeznamGrid(PageControl1, SeznamSG, kNerdaSeznamPage, kSeznamNumberText, r.Seznam))
    return;
  if (!ReadSeznamGrid(PageControl1, KamerySG, kNerdaKameryPage, kKameryNumberText, r.Kamery))
    return;
  // The questions come after the checks that refuse outright, so the user is asked only about data
  // that can be stored. Answering no abandons the whole change, not just the password.
  if (r.HesloCfg.empty() && !AskYesNo(MsgKind::Warning, kEmptyServisPasswordText)) return;
  r.Heslo = S(HesloEdit);
  // Only a warning: with a yes the password is stored as typed.
  if (!ValidPhonePassword(r.Heslo) && !AskYesNo(MsgKind::Confirmation, kInvalidPhonePasswordText))
    return;
  // Must precede the move below, after which the contents of r are no longer defined.
  e->Popis = r.Popis;
  *e->Record<TNerdaRK14>() = std::move(r);
  // Passes the new number along with the entry. Being the last step, it is reached only when the
  // record already holds the new values.
  Commands.Accept(*e, newId);
}

// Reads the handset into the controls only; the project keeps its record until the user accepts
// the change with ZmenitButtonClick.
void TNerdaRK14Form::ReadButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e || !e->Record<TNerdaRK14>()) return;
  // The number, the record and the password are copied before the exchange and the entry is not
  // used after it, so a device list that changes meanwhile cannot leave a dangling pointer in use.
  const int32_t id = e->ID;
  TNerdaRK14 shown = *e->Record<TNerdaRK14>();
  std::string password = e->HesloCfg;
  if (!Commands.Enter(id, kNerdaRK14Type, password)) return;
  TDevMemory image;
  if (!ReadMemory(id, true, image)) return;
  // Decoding goes over a copy of the project's record, so whatever the decoder does not set shows
  // the project's value.
  DecodeMemory(shown, image);
  ShowRecord(shown);
  Finish();
}

// Accepts the controls, then sends the stored record to the handset. Nothing is sent when the
// change was refused.
void TNerdaRK14Form::WriteButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  // With no device selected there is nothing to write; ZmenitButtonClick alone handles that case.
  if (!Commands.SelectedEntry()) {
    ZmenitButtonClick();
    return;
  }
  // Both are taken before the change, which may renumber the entry. If device 12 becomes 15, the
  // handset still answers to 12: the session and the write address 12, and 15 is sent as the new
  // number.
  const int32_t index = Commands.SelectedIndex();
  const int32_t oldId = Commands.SelectedEntry()->ID;
  ZmenitButtonClick();
  if (!Commands.ChangeAccepted() || index >= int32_t(Devices().size())) return;
  // The entry's password, not the one in the edit, opens the handset: until the write succeeds the
  // handset knows only the former one.
  std::string password = Devices()[size_t(index)].HesloCfg;
  if (!Commands.Enter(oldId, kNerdaRK14Type, password)) return;
  // The list may have become shorter during the exchange, so the index is tested again before use.
  // Finish is needed here because the handset has already been entered.
  if (index >= int32_t(Devices().size())) {
    Finish();
    return;
  }
  TZarizeni& e = Devices()[size_t(index)];
  // A copy, so the data being sent stays the same for the whole write.
  const TNerdaRK14 r = *e.Record<TNerdaRK14>();
  if (!WriteMemory(oldId, e.ID, true, r)) return;
  // The handset now asks for the password it was given.
  e.HesloCfg = r.HesloCfg;
  // Like the password above, reset only after a successful write; a failed one has returned
  // already and leaves both as they were.
  e.Zmena = 0;
  if (MainForm) MainForm->RefreshDeviceList();
  Finish();
}

namespace {

// The control's actual class decides how the value is stored, so the table needs no type column.
struct Setting {
  const char* section;
  const char* key;
  QWidget* control;
};

// The settings file's keys in file order.
std::vector<Setting> Settings(const TNerdaRK14Form& f) {
  // The two sections of the file. Some keys differ from the names of their controls, as
  // "DelkaHovoru" and "VyhodnoceniDotyku" do, and a renamed key is no longer found in existing
  // files. The device's ID is left out, so one file can serve several handsets.
  const char *t = "Telefon", *a = "Alarm";
  return {{t, "Jazyk", f.JazykCB},
          {t, "ModTelefonu", f.ModTelefonuCB},
          {t, "DobaVyzvaneni", f.DobaVyzvaneniEdit},
          {t, "DelkaHovoru", f.DobaHovoruEdit},
          {t, "InfoHeslo", f.InfoOVstupuCB},
          {t, "PovolitGlobalni", f.PovolitGlobalniVolaniCB},
          {t, "PovolitRediredi", f.PovolitRedirediCB},
          {t, "Heslo", f.HesloEdit},
          {t, "Popis", f.PopisEdit},
          {t, "HesloServis", f.KonfiguracniHesloEdit},
          {t, "ZrusitHovor", f.ZrusitHovorCB},
          {t, "Skupina", f.SkupinaEdit},
          {t, "PevneGensa", f.PridelenyVchodEdit},
          {t, "Presmerovani", f.PresmerovaniEdit},
          {t, "PocetPresmerovani", f.PocetPresmerovaniEdit},
          {t, "SoucasneVolani", f.SoucasneVolaniEdit},
          {t, "Priorita", f.PrioritaEdit},
          {t, "PrioritaA", f.PrioritaAEdit},
          {t, "CisloPA", f.CisloPAEdit},
          {t, "VirtualPA", f.VirtualPAEdit},
          {t, "PrioritaB", f.PrioritaBEdit},
          {t, "MinNumPB", f.MinNumPBEdit},
          {t, "MaxNumPB", f.MaxNumPBEdit},
          {t, "PovolitPresmerovani", f.PovolitPresmerovaniCB},
          {t, "MelodieTelefonu", f.MelodieTelefonuEdit},
          {t, "MelodieDveri", f.MelodieGensaEdit},
          {t, "MelodieZvonku", f.MelodieZvonkuEdit},
          {t, "IDMelodie", f.IDMelodieEdit},
          {t, "MelodieID", f.MelodieIDEdit},
          {t, "HlasitostVyzvaneni", f.HlasitostVyzvaneniEdit},
          {t, "HlasitostInfo", f.HlasitostInfoEdit},
          {t, "RealneVyzvaneni", f.RealneVyzvaneniCB},
          {t, "HlasitostSlabehoVyzvaneni", f.HlasitostSlabehoVyzvaneniEdit},
          {t, "DobaVarovani", f.DobaVarovaniEdit},
          {t, "HlasitostHovoru", f.HlasitostHovoruEdit},
          {t, "VirtualniCislo", f.VirtualniCisloEdit},
          {t, "CasRizeniHlasitosti", f.CasRizeniHlasitostiEdit},
          {t, "MinimalniCislo", f.MinDeviceEdit},
          {t, "MaximalniCislo", f.MaxDeviceEdit},
          {t, "CitlivostMikrofonu", f.CitlivostMikrofonuEdit},
          {t, "UzivatelskaUroven", f.UserLevelEdit},
          {t, "HlasitostAEC", f.HlasitostAECEdit},
          {t, "MaxBlizkyPreslech", f.MaxBlizkyPreslechEdit},
          {t, "MaxVzdalenyPreslech", f.MaxVzdalenyPreslechEdit},
          {t, "RizeniHlasitosti", f.RizeniHlasitostiEdit},
          {t, "FirstInstall", f.FirstInstallCB},
          {t, "BlizkeAEC", f.BlizkeAECCB},
          {t, "VzdaleneAEC", f.VzdaleneAECCB},
          {t, "EkvalizerRepro", f.EkvalizerReproCB},
          {t, "PodsvetleniTlacitek", f.PodsvetleniTlacitekEdit},
          {t, "VyhodnoceniDotyku", f.TouchTouchedEdit},
          {t, "EkvalizerMikrofonu", f.EkvalizerMikrofonuCB},
          {t, "BlokovatAktualizace", f.ZakazatAktualizaceCB},
          {a, "AktivaceAlarmu", f.AktivaceAlarmuEdit},
          {a, "CasSireny", f.CasSirenyEdit},
          {a, "KodAlarmu", f.HesloAlarmuEdit},
          {a, "PocetAlarmu", f.PocetAlarmuEdit},
          {a, "HlasitostES", f.HlasitostESEdit},
          {a, "ZapomenoutSirenu", f.ZapomenoutSirenuEdit},
          {a, "IDSireny1", f.IDSirenyEdit1},
          {a, "IDSireny2", f.IDSirenyEdit2},
          {a, "IDSireny3", f.IDSirenyEdit3},
          {a, "IDSireny4", f.IDSirenyEdit4},
          {a, "PouzitSirenu", f.TelefonJeSirenaCB},
          {a, "TichyAlarm", f.TichyAlarmCB},
          {a, "PristupRusiAlarm", f.PristupRusiAlarmCB},
          {a, "HVJeVstupAlarmu", f.PIR_nHVCB},
          {a, "StavAlarmu", f.StavAlarmuCB},
          {a, "SkupinaHavarie", f.SkupinaHavarieEdit},
          {a, "MaxTeplota", f.MaxTeplotaEdit},
          {a, "TextPozaru", f.TextPozaruEdit},
          {t, "Jas", f.JasEdit},
          {t, "Kontrast", f.KontrastEdit},
          {t, "Sytost", f.SytostEdit}};
}

}  // namespace

// Writes what the controls show. Lists are stored by their text and an empty selection as empty
// text; a control of a class not tested here would be skipped silently.
void TNerdaRK14Form::SaveSettings(IniFile& ini) const {
  for (const Setting& s : Settings(*this)) {
    if (auto* e = qobject_cast<QLineEdit*>(s.control))
      ini.WriteString(s.section, s.key, S(e));
    else if (auto* cb = qobject_cast<QComboBox*>(s.control))
      ini.WriteString(s.section, s.key, cb->currentText().toStdString());
    else if (auto* sp = qobject_cast<QSpinBox*>(s.control))
      ini.WriteInteger(s.section, s.key, sp->value());
    else if (auto* c = qobject_cast<QCheckBox*>(s.control))
      ini.WriteBool(s.section, s.key, c->isChecked());
  }
  // The grids have sections of their own and are not part of the table.
  SaveSeznamGrid(ini, "Seznam", SeznamSG);
  SaveSeznamGrid(ini, "Kamery", KamerySG);
}

// Fills the controls only. The present value is the default for each key, so a key absent from the
// file leaves its control alone. Number edits take any text here; the ranges are checked when the
// change is accepted.
void TNerdaRK14Form::LoadSettings(const IniFile& ini) {
  for (const Setting& s : Settings(*this)) {
    if (auto* e = qobject_cast<QLineEdit*>(s.control)) {
      e->setText(Q(ini.ReadString(s.section, s.key, S(e))));
    } else if (auto* cb = qobject_cast<QComboBox*>(s.control)) {
      // The file holds the item's text. A text the list does not have gives -1 and the selection
      // stays as it was.
      const int i =
          cb->findText(Q(ini.ReadString(s.section, s.key, cb->currentText().toStdString())));
      if (i >= 0) cb->setCurrentIndex(i);
    } else if (auto* sp = qobject_cast<QSpinBox*>(s.control)) {
      // The spin box limits the number to its range: 40 in a melody key is shown as 15.
      sp->setValue(ini.ReadInteger(s.section, s.key, sp->value()));
    } else if (auto* c = qobject_cast<QCheckBox*>(s.control)) {
      c->setChecked(ini.ReadBool(s.section, s.key, c->isChecked()));
    }
  }
  LoadSeznamGrid(ini, "Seznam", SeznamSG);
  LoadSeznamGrid(ini, "Kamery", KamerySG);
}

// Saves the controls as they stand, whether or not the change was accepted.
void TNerdaRK14Form::SaveButtonClick() {
  // The file holds the configuration and phone passwords.
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveSettings(ini); }, true);
}

void TNerdaRK14Form::OpenButtonClick() {
  Commands.OpenSettingsFile([this](const IniFile& ini) { LoadSettings(ini); },
                            [this](IniFile& ini) { SaveSettings(ini); });
}

void TNerdaRK14Form::ExistButtonClick() {
  Commands.Existuje();
}

// Passes the ID as typed, not the one in the list, together with the step that accepts the change.
void TNerdaRK14Form::HWIDButtonClick() {
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TNerdaRK14Form::HelpButtonClick() {
  // The help topic is chosen by the visible caption of the tab, so renaming a tab also changes
  // what is looked up.
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

// The number comes from the device list but the password from the edit, so a password just typed
// works before it is accepted. exec keeps the service window modal, and this call returns when it
// is closed.
void TNerdaRK14Form::ServisBtnClick() {
  const int32_t index = Commands.SelectedIndex();
  const std::vector<TZarizeni>& list = Devices();
  // Covers no service window, no selection (a negative index) and an index beyond the end of the
  // list.
  if (!NerdaRK14ServisForm || index < 0 || index >= int32_t(list.size())) return;
  NerdaRK14ServisForm->SetDevice(list[size_t(index)].ID, S(KonfiguracniHesloEdit));
  NerdaRK14ServisForm->exec();
}

// Calls through PhoneCall, while hanging up and the bell use the plain PhoneRequest.
void TNerdaRK14Form::VolatButtonClick() {
  PhoneCall(Commands.SelectedIndex(), PhoneByteMessage(kPhoneCallCode, kPhoneCallValue));
}

void TNerdaRK14Form::ZavesitButtonClick() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneHangUpCode, 0));
}

// Starts the bell; BitBtn4MouseUp sends the same code with 0 to end it.
void TNerdaRK14Form::BitBtn4MouseDown() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneBellCode, 1));
}

void TNerdaRK14Form::BitBtn4MouseUp() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneBellCode, 0));
}

// --- the family

void RegisterNerdaRK14Family() {
  // All callbacks have to be set before the registration at the end, which moves the structure
  // away.
  DeviceFamily f;
  f.name = "TNerdaRK14";
  f.typeCodes = {kNerdaRK14Type};
  // A device added by the user starts with the defaults; emptyRecord below leaves them out.
  f.newRecord = [](int32_t) {
    TNerdaRK14 r;
    TNerdaRK14Form::SetDefaults(r);
    return MakeRecord(std::move(r));
  };
  f.emptyRecord = [](int32_t) { return MakeRecord<TNerdaRK14>(); };
  // Reads without progress and with an empty function in place of the form's enabling, so it needs
  // no open window.
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadNerdaRK14Memory(id, false, {}, data.Image);
  };
  // An entry holding another kind of record is skipped and `popis` stays as the caller gave it.
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    if (TNerdaRK14* r = e.Record<TNerdaRK14>())
      popis = TNerdaRK14Form::DecodeMemory(*r, data.Image);
  };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    if (const TNerdaRK14* r = e.Record<TNerdaRK14>()) SaveNerdaRK14Project(*r, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    if (TNerdaRK14* r = e.Record<TNerdaRK14>()) {
      LoadNerdaRK14Project(*r, ini, s);
      // The entry keeps its own copy of the password, which ReadButtonClick and WriteButtonClick
      // use to enter the handset; without this line it would not match the loaded record.
      e.HesloCfg = r->HesloCfg;
    }
  };
  // Adds the callbacks that need the form. It gets the address of the form reference, so the form
  // may be created later than this registration.
  SetRecordFormSlots<TNerdaRK14>(f, "TNerdaRK14Form", &NerdaRK14Form, kNerdaRK14FormKind,
                                 kNerdaRK14Tabs);
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
