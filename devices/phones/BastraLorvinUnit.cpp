/*
 * Builds the phone's settings form and moves its values between the widgets, a TTelefon record,
 * the device's memory image and a settings file. Tables of member pointers describe the number
 * boxes, the check boxes and the spin boxes, and the show, accept, save and load methods loop over
 * them. ZmenitButtonClick is the one place here that checks the widgets and stores them in the
 * entry's record; reading a device or opening a file only fills the form. Writing builds the image
 * from the record, so edits have to be accepted first. The four tunes have no widget of their own
 * and live in form members between showing and accepting.
 */
#include "devices/phones/BastraLorvinUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/Ports.h"
#include "controls/EditsUnit.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/phones/BastraLorvinServisUnit.h"
#include "devices/phones/CorselLorvinUnit.h"
#include "devices/phones/LorvinPhoneButtonsUnit.h"
#include "devices/phones/PhoneFormCommands.h"
#include "devices/phones/PhoneFormCommandsUnit.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

FormRef<TBastraLorvinForm> BastraLorvinForm;

namespace {

// One number field: its record field, limits, message and settings key.
struct NumberField {
  // Pointers to members, so the tables stay constant and hold no form; the widget is looked up at
  // each use, which needs BuildContent to have run.
  QLineEdit* TBastraLorvinForm::*edit;
  int32_t TTelefon::*field;
  // Both limits are inclusive and count in the stored unit, not the shown one: 1 to 250 at scale
  // 10 is 0.1 to 25 on screen.
  int32_t min, max;
  const char* message;
  const char* section;
  const char* key;
  int32_t scale = 1;  // CasDoVolby: tenths
};

// Section names in the settings file. Changing one cuts the form off from the values in files
// already saved.
constexpr const char* kT = "Telefon";
constexpr const char* kA = "Alarm";
using F = TBastraLorvinForm;
using R = TTelefon;

// Změnit's checks, in its order, in three runs.
const NumberField kFirst[] = {
    {&F::PresmerovaniEdit, &R::Presmerovani, 0, 255, "Chybně zadané přesměrování (0-255)", kT,
     "Presmerovani"},
    {&F::PocetPresmerovaniEdit, &R::PocetPresmerovani, 0, 255,
     "Chybně zadaný počet přesměrování (0-255)", kT, "PocetPresmerovani"},
    {&F::ZakmitEdit, &R::CasZakmitu, 1, 255, "Chybně zadaný čas zákmitů (1-255)", kT, "CasZakmitu"},
    {&F::DelkaHovoruEdit, &R::DelkaHovoru, 1, 255, "Chybně zadaná maximální délka hovoru (1-255)",
     kT, "DelkaHovoru"},
    {&F::VarovaniEdit, &R::DobaVarovani, 1, 255, "Chybně zadaná doba varování (1-255)", kT,
     "DobaVarovani"},
    {&F::VyzvaneniEdit, &R::DobaVyzvaneni, 1, 255, "Chybně zadaná doba vyzvánění (1-255)", kT,
     "DobaVyzvaneni"},
};
// These are checked after the six button boxes and before the length of the alarm code. A row's
// place decides which message comes first when several boxes are wrong.
const NumberField kSecond[] = {
    {&F::IDMelodieEdit, &R::IDMelodie, 0, 255, "Chybně zadané číslo ID Melodie (0-255)", kT,
     "IDMelodie"},
    {&F::CasDoVolbyEdit, &R::CasDoVolby, 1, 250, "Chybně zadaný čas do volby (0.1-25)", kT,
     "CasDoVolby", 10},
    {&F::CisloVsemEdit, &R::CisloVsem, 0, 999, "Chybně zadané číslo pro volání všem (0-999)", kT,
     "CisloVsem"},
    {&F::PevneGensaEdit, &R::PevneGensa, 0, 255, "Chybně zadané přidělené gensa (0-255)", kT,
     "PevneGensa"},
    {&F::GroupEdit, &R::Group, 0, 255, "Chybně zadaná skupina (0-255)", kT, "Skupina"},
    {&F::NextCallEdit, &R::NextCall, 0, 255, "Chybně zadané současné volání (0-255)", kT,
     "SoucasneVolani"},
    {&F::HlasitostVyzvaneniEdit, &R::HlasitostVyzvaneni, 0, 255,
     "Chybně zadaná hlasitost vyzvánění (0-255)", kT, "HlasitostVyzvaneni"},
    {&F::HlasitostHovoruEdit, &R::HlasitostHovoru, 0, 255, "Chybně zadaná hlasitost hovoru (0-255)",
     kT, "HlasitostHovoru"},
    {&F::VirtualNumberEdit, &R::VirtualniCislo, 0, 65535, "Chybně zadané virtuální číslo (0-65535)",
     kT, "VirtualniCislo"},
    {&F::VirtualMinEdit, &R::MinVirtualniCislo, 0, 65535,
     "Chybně zadané minimální virtuální číslo (0-65535)", kT, "MinVirtualniCislo"},
    {&F::VirtualMaxEdit, &R::MaxVirtualniCislo, 0, 65535,
     "Chybně zadané maximální virtuální číslo (0-65535)", kT, "MaxVirtualniCislo"},
    {&F::AktivaceAlarmuEdit, &R::AktivaceAlarmu, 0, 255,
     "Chybně zadaná doba aktivace alarmu (0-255)", kA, "AktivaceAlarmu"},
    {&F::CasSirenyEdit, &R::CasSireny, 1, 255, "Chybně zadaný čas sirény (1-255)", kA, "CasSireny"},
    {&F::AlarmIDEdit, &R::IDSireny, 0, 255, "Chybně zadané ID sirény (0-255)", kA, "IDSireny"},
    {&F::AlarmID2Edit, &R::IDSireny2, 0, 255, "Chybně zadané ID sirény 2 (0-255)", kA, "IDSireny2"},
    {&F::ZapomenoutSirenuEdit, &R::ZapomenoutSirenu, 0, 255,
     "Chybně zadaný čas zapomenutí sirény (0-255)", kA, "ZapomenoutSirenu"},
    {&F::PocetAlarmuEdit, &R::PocetAlarmu, 0, 255, "Chybně zadaný počet alarmů (0-255)", kA,
     "PocetAlarmu"},
    {&F::HlasitostOdpoctuEdit, &R::HlasitostOdpoctu, 10, 255,
     "Chybně zadaná hlasitost odpočtu alarmu (10-255)", kA, "HlasitostOdpoctu"},
};
// Checked last of the three, once the alarm code is known to have four characters.
const NumberField kThird[] = {
    {&F::PrioritaEdit, &R::Priorita, 0, 255, "Chybně zadaná normální priorita (0-255)", kT,
     "Priorita"},
    {&F::PrioritaAEdit, &R::PrioritaA, 0, 255, "Chybně zadaná priorita A (0-255)", kT, "PrioritaA"},
    {&F::CisloPAEdit, &R::CisloPA, 0, 255, "Chybně zadané číslo priority A (0-255)", kT, "CisloPA"},
    {&F::VirtualPAEdit, &R::VirtualPA, 0, 65535, "Chybně zadané virtuální číslo A (0-65535)", kT,
     "VirtualPA"},
    {&F::PrioritaBEdit, &R::PrioritaB, 0, 255, "Chybně zadaná priorita B (0-255)", kT, "PrioritaB"},
    {&F::MinNumPBEdit, &R::MinNumPB, 0, 255, "Chybně zadané minimální číslo B (0-255)", kT,
     "MinNumPB"},
    {&F::MaxNumPBEdit, &R::MaxNumPB, 0, 255, "Chybně zadané maximální číslo B (0-255)", kT,
     "MaxNumPB"},
};

// For work where every field is visited and none can stop the walk: showing, saving and loading.
// It ignores what fn returns, so ZmenitButtonClick, which must stop at the first bad field and has
// other checks between the runs, goes through the three lists itself.
template <class Fn>
void ForEachNumber(Fn fn) {
  for (const NumberField& n : kFirst) fn(n);
  for (const NumberField& n : kSecond) fn(n);
  for (const NumberField& n : kThird) fn(n);
}

// A check box and the bit it keeps.
struct Bit {
  QCheckBox* TBastraLorvinForm::*box;
  // Chooses the word that holds the bit: Config2 when true, Config when false. The same mask
  // therefore appears in two rows without a clash.
  bool config2;
  int32_t mask;
  const char* section;
  const char* key;  // settings key; null: not in the file
};
// ZmenitButtonClick rebuilds both words from these rows alone, so a bit without a row is stored as
// 0. A new option needs its box, its word and a mask not yet used in that word.
const Bit kBits[] = {
    {&F::InfoOHesle, false, 1, kT, "InfoHeslo"},
    {&F::PovolitGlobalniVolani, false, 2, kT, "PovolitGlobalni"},
    {&F::SpojeniTlacitkem, false, 4, kT, "SpojeniTlacitkem"},
    {&F::SystemVemoCB, false, 8, kT, "SystemVemo"},
    {&F::SnizeniHlasitostiCB, false, 16, kT, "SnizeniHlasitosti"},
    {&F::SystemOrlaCB, false, 32, kT, "SystemOrla"},
    {&F::PouzitSirenuCB, false, 64, kA, "PouzitSirenu"},
    {&F::TichyAlarmCB, false, 128, kA, "TichyAlarm"},
    {&F::RealneVyzvaneniCB, true, 1, "Melodie", "RealneVyzvaneni"},
    {&F::PristupRusiAlarmCB, true, 2, kA, "PristupRusiAlarm"},
    {&F::PovolitRedirediCB, true, 4, kT, "PovolitRediredi"},
    {&F::AutoHangCB, true, 8, kT, "ZrusitHovor"},
    {&F::PovolitPresmerovaniCB, true, 16, kT, "PovolitPresmerovani"},
    {&F::SkupinaAlarmuCB, true, 64, kA, nullptr},
};

// Serves the settings file only. Showing and accepting name each spin box in turn, because two of
// them belong to the button array: VyzvednoutEdit is TL[6] and ZamekEdit is TL[7]. There is no
// message, as a spin box keeps its value within its own range.
struct Spin {
  QSpinBox* TBastraLorvinForm::*spin;
  const char* section;
  const char* key;
};
const Spin kSpins[] = {
    {&F::VyzvednoutEdit, "Tlacitka", "Vyzvednout"},
    {&F::ZamekEdit, "Tlacitka", "Zamek"},
    {&F::PocetCislicEdit, "Tlacitka", "PocetCislic"},
    {&F::SelMTelefonuEdit, "Melodie", "SelMTelefonu"},
    {&F::SelMDveriEdit, "Melodie", "SelMDveri"},
    {&F::SelMZvonkuEdit, "Melodie", "SelMZvonku"},
    {&F::SelMIDEdit, "Melodie", "SelMID"},
};

}  // namespace

// The widget pointers are filled by BuildContent, which is handed to Content as a callback after
// Commands has been set up. Code added to the constructor should not count on the widgets.
TBastraLorvinForm::TBastraLorvinForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("BastraLorvinForm");
  setWindowTitle("Bastra Lorvin");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

// Creates the five pages in the order of kBastraLorvinTabs and stores each widget in the member
// the tables point to. A box listed in a table but not created here would leave the loops with a
// pointer to no widget.
void TBastraLorvinForm::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  FormPage basic(PageControl1, kBastraLorvinTabs[0]);
  IDEdit = basic.Edit("ID/Číslo (1-250)", "IDEdit");
  HesloEdit = basic.Edit("Heslo (6 číslic)", "HesloEdit");
  VyzvaneniEdit = basic.Edit("Doba vyzvánění [s]", "VyzvaneniEdit");
  DelkaHovoruEdit = basic.Edit("Doba hovoru [s]", "DelkaHovoruEdit");
  PopisEdit = basic.Edit("Popis", "PopisEdit");
  HesloCfgEdit = basic.Edit("Konfigurační heslo", "HesloCfgEdit");
  // A device password is never shown on screen.
  HesloCfgEdit->setEchoMode(QLineEdit::Password);
  basic.Label("Tlačítka");
  // The captions and object names count from 1 and the array from 0: the box captioned 3 is
  // TLNum[2], named TLNum3.
  for (int i = 0; i < 6; ++i) {
    const std::string caption = std::to_string(i + 1);
    TLNum[i] = basic.Edit(caption.c_str(), ("TLNum" + caption).c_str());
  }
  VyzvednoutEdit = basic.Spin("Vyzvednout", "VyzvednoutEdit", 0, 255);
  ZamekEdit = basic.Spin("Zámek", "ZamekEdit", 0, 255);
  PocetCislicEdit = basic.Spin("Počet číslic", "PocetCislicEdit", kPocetCislicMin, kPocetCislicMax);
  InfoOHesle = basic.Check("Informovat o hesle", "InfoOHesle");
  PovolitGlobalniVolani = basic.Check("Povolit globální volání", "PovolitGlobalniVolani");
  SpojeniTlacitkem = basic.Check("Spojení tlačítkem", "SpojeniTlacitkem");
  PovolitRedirediCB = basic.Check("Povolit rediredi", "PovolitRedirediCB");
  AutoHangCB = basic.Check("Zrušit hovor", "AutoHangCB");
  basic.End();

  FormPage groups(PageControl1, kBastraLorvinTabs[1]);
  GroupEdit = groups.Edit("Skupina", "GroupEdit");
  PevneGensaEdit = groups.Edit("Přidělené gensa", "PevneGensaEdit");
  PresmerovaniEdit = groups.Edit("Přesměrování", "PresmerovaniEdit");
  PocetPresmerovaniEdit = groups.Edit("Počet přesměrování", "PocetPresmerovaniEdit");
  PovolitPresmerovaniCB = groups.Check("Povolit přesměrování", "PovolitPresmerovaniCB");
  NextCallEdit = groups.Edit("Současné volání", "NextCallEdit");
  CisloVsemEdit = groups.Edit("Číslo všem", "CisloVsemEdit");
  PrioritaEdit = groups.Edit("Normální priorita", "PrioritaEdit");
  PrioritaAEdit = groups.Edit("Priorita A", "PrioritaAEdit");
  CisloPAEdit = groups.Edit("Číslo priority A", "CisloPAEdit");
  VirtualPAEdit = groups.Edit("Virtuální číslo A", "VirtualPAEdit");
  PrioritaBEdit = groups.Edit("Priorita B", "PrioritaBEdit");
  MinNumPBEdit = groups.Edit("Minimální číslo B", "MinNumPBEdit");
  MaxNumPBEdit = groups.Edit("Maximální číslo B", "MaxNumPBEdit");
  groups.End();

  FormPage tunes(PageControl1, kBastraLorvinTabs[2]);
  tunes.Label("Melodie telefonu");
  BitBtn1 = tunes.Button("Upravit", "BitBtn1");
  tunes.Label("Melodie dveří");
  // The button numbers do not follow the page: BitBtn3 belongs to the door tune and BitBtn2 to the
  // bell tune. BitBtn4 is no tune button; its handlers are the press and release pair that sends
  // kPhoneBellCode.
  BitBtn3 = tunes.Button("Upravit", "BitBtn3");
  tunes.Label("Melodie zvonku");
  BitBtn2 = tunes.Button("Upravit", "BitBtn2");
  tunes.Label("Melodie ID");
  BitBtn5 = tunes.Button("Upravit", "BitBtn5");
  IDMelodieEdit = tunes.Edit("ID Melodie", "IDMelodieEdit");
  tunes.Label("Typ melodie ROM");
  SelMTelefonuEdit = tunes.Spin("Telefon", "SelMTelefonuEdit", 0, 8);
  SelMDveriEdit = tunes.Spin("Dveře", "SelMDveriEdit", 0, 8);
  SelMZvonkuEdit = tunes.Spin("Zvonek", "SelMZvonkuEdit", 0, 8);
  SelMIDEdit = tunes.Spin("ID", "SelMIDEdit", 0, 8);
  TicheVyzvaneniCB = tunes.Check("Tiché vyzvánění", "TicheVyzvaneniCB");
  RealneVyzvaneniCB = tunes.Check("Reálné vyzvánění", "RealneVyzvaneniCB");
  tunes.End();

  FormPage advanced(PageControl1, kBastraLorvinTabs[3]);
  ZakmitEdit = advanced.Edit("Čas zákmitů [ms]", "ZakmitEdit");
  VarovaniEdit = advanced.Edit("Doba varování [s]", "VarovaniEdit");
  CasDoVolbyEdit = advanced.Edit("Čas do volby [s]", "CasDoVolbyEdit");
  HlasitostVyzvaneniEdit = advanced.Edit("Hlasitost vyzvánění", "HlasitostVyzvaneniEdit");
  HlasitostHovoruEdit = advanced.Edit("Hlasitost hovoru", "HlasitostHovoruEdit");
  VirtualNumberEdit = advanced.Edit("Virtuální číslo", "VirtualNumberEdit");
  VirtualMinEdit = advanced.Edit("Min. virtuální číslo", "VirtualMinEdit");
  VirtualMaxEdit = advanced.Edit("Max. virtuální číslo", "VirtualMaxEdit");
  SystemVemoCB = advanced.Check("Systém Vemo", "SystemVemoCB");
  SnizeniHlasitostiCB = advanced.Check("Snížení hlasitosti při vyzvednutí", "SnizeniHlasitostiCB");
  SystemOrlaCB = advanced.Check("Systém Orla", "SystemOrlaCB");
  advanced.End();

  FormPage alarm(PageControl1, kBastraLorvinTabs[4]);
  AktivaceAlarmuEdit = alarm.Edit("Aktivace alarmu [s]", "AktivaceAlarmuEdit");
  CasSirenyEdit = alarm.Edit("Čas sirény [s]", "CasSirenyEdit");
  KodAlarmuEdit = alarm.Edit("Kód alarmu", "KodAlarmuEdit");
  ZapomenoutSirenuEdit = alarm.Edit("Zapomenout sirému [min]", "ZapomenoutSirenuEdit");
  AlarmIDEdit = alarm.Edit("ID sirény", "AlarmIDEdit");
  AlarmID2Edit = alarm.Edit("ID sirény 2", "AlarmID2Edit");
  PocetAlarmuEdit = alarm.Edit("Počet alarmů", "PocetAlarmuEdit");
  HlasitostOdpoctuEdit = alarm.Edit("Hlasitost odpočtu", "HlasitostOdpoctuEdit");
  // The image keeps one byte: the limits are the byte's, so 300 cannot pass
  // and be written as 44.
  MaxTeplotaEdit = alarm.Add("Max. teplota", "MaxTeplotaEdit", new TRangeEdit);
  MaxTeplotaEdit->SetMinRange(0);
  MaxTeplotaEdit->SetMaxRange(255);
  TextPozaruEdit = alarm.Edit("Text požáru", "TextPozaruEdit");
  PouzitSirenuCB = alarm.Check("Použít telefon jako sirénu", "PouzitSirenuCB");
  TichyAlarmCB = alarm.Check("Tichá informace o alarmu", "TichyAlarmCB");
  PristupRusiAlarmCB = alarm.Check("Přístup ruší alarm", "PristupRusiAlarmCB");
  SkupinaAlarmuCB = alarm.Check("Skupina alarmu/požáru", "SkupinaAlarmuCB");
  alarm.End();

  BuildLorvinPhoneButtons(*this);
  // This function does not assign ServisBtn itself, so the line has to stay after the shared
  // buttons are built.
  ServisBtn->setEnabled(true);
}

void TBastraLorvinForm::FormCreate() {
  Commands.FormCreate();
}

// Qt also sends this event when a minimised window is restored, so FormShow can run many times in
// the life of one form.
void TBastraLorvinForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Fills the widgets from a record without checking anything. IDEdit is left alone, since the ID
// belongs to the entry and not to the record.
void TBastraLorvinForm::ShowRecord(const TTelefon& r) {
  HesloEdit->setText(Q(PhoneHesloText(r.Heslo)));
  ShowDeviceText(PopisEdit, r.Popis);
  ShowDeviceText(HesloCfgEdit, r.HesloCfg);
  for (size_t i = 0; i < 6; ++i) TLNum[i]->setText(Q(PhoneButtonText(r.TL[i])));
  // TL holds eight values: the first six are shown as text above, the last two as spin boxes.
  VyzvednoutEdit->setValue(r.TL[6]);
  ZamekEdit->setValue(r.TL[7]);
  PocetCislicEdit->setValue(r.PocetCislic);
  ForEachNumber([&](const NumberField& n) {
    // A scaled field is kept as a whole number: CasDoVolby 25 means 2.5 s and goes through
    // ScaledText, while a field of scale 1 is printed as it is.
    const int32_t v = r.*n.field;
    (this->*n.edit)->setText(Q(n.scale == 1 ? std::to_string(v) : ScaledText(v, n.scale)));
  });
  for (const Bit& b : kBits)
    (this->*b.box)->setChecked(((b.config2 ? r.Config2 : r.Config) & b.mask) != 0);
  // Only bit 0 counts: a stored 2 shows as unchecked, and accepting the form then stores 0.
  TicheVyzvaneniCB->setChecked(r.TicheVyzvaneni & 1);
  SelMTelefonuEdit->setValue(r.SelMTelefonu);
  SelMDveriEdit->setValue(r.SelMDveri);
  SelMZvonkuEdit->setValue(r.SelMZvonku);
  SelMIDEdit->setValue(r.SelMID);
  // A control byte is shown as a dash so that it still takes up one place; dropping it would leave
  // the box short of the four characters ZmenitButtonClick asks for.
  std::string kod;
  // One byte a character: bytes from 0x80 on as their Windows-1250 letters.
  for (uint8_t c : r.KodAlarmu) kod += c < 32 ? std::string("-") : Cp1250ToUtf8(c);
  KodAlarmuEdit->setText(Q(kod));
  MaxTeplotaEdit->SetValue(r.MaxTeplota);
  ShowDeviceText(TextPozaruEdit, r.TextPozaru);
  // The tunes are copied into the form so that the edit buttons change these copies and not the
  // record.
  MelodieTelefonu = r.MelodieTelefonu;
  MelodieDveri = r.MelodieDveri;
  MelodieZvonku = r.MelodieZvonku;
  MelodieID = r.MelodieID;
}

// Moves the form into the selected entry. All values are gathered in a local copy, and the entry's
// record is replaced only after the last check and question, so any early return leaves it as it
// was. Checks that refuse the input come first and the two yes/no questions after them, so nobody
// confirms an odd password only to be stopped by a wrong number.
void TBastraLorvinForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  // The new ID is kept aside and handed to Accept at the end; the entry keeps its old one until
  // then.
  int32_t newId = 0;
  if (!ReadFormId(S(IDEdit), Commands.SelectedIndex(), newId)) {
    FocusOnPage(PageControl1, IDEdit);
    return;
  }
  // Starting from the stored record keeps the values that no widget shows. The entry must already
  // hold a TTelefon, as the pointer is used without a test.
  TTelefon r = *e->Record<TTelefon>();
  if (!ReadLorvinPhoneTexts(PopisEdit, HesloCfgEdit, TextPozaruEdit, r)) return;
  // Generic because the three lists differ in length and so in type. It stops at the first bad
  // field, brings up that field's page and returns false, on which the caller gives up.
  auto numbers = [&](const auto& list) {
    for (const NumberField& n : list) {
      QLineEdit* edit = this->*n.edit;
      // The limits go to both readers in stored units: with scale 10, an entry of 2.5 has to land
      // as 25, within 1 to 250.
      const bool ok = n.scale == 1
                          ? ReadFormInteger(S(edit), n.min, n.max, n.message, r.*n.field)
                          : ReadFormScaled(S(edit), n.scale, n.min, n.max, n.message, r.*n.field);
      if (!ok) {
        FocusOnPage(PageControl1, edit);
        return false;
      }
    }
    return true;
  };
  if (!numbers(kFirst)) return;
  // A password of the wrong length is refused at once, while one with other characters than digits
  // only lowers this flag and is asked about further down.
  bool hesloDigits = true;
  if (!ReadPhoneHeslo(S(HesloEdit), r.Heslo, hesloDigits)) {
    FocusOnPage(PageControl1, HesloEdit);
    ErrorOk("Heslo musí mít přesně 6 znaků");
    return;
  }
  for (size_t i = 0; i < 6; ++i) {
    const std::string t = S(TLNum[i]);
    int32_t v = 0;
    // The capitals Z and V are other spellings of 255 and 0, so typing Z or 255 stores the same
    // byte. Any other text must be a whole number from 0 to 255; the range test is what makes the
    // cast to one byte below lossless.
    if (t == "Z")
      v = 255;
    else if (t == "V")
      v = 0;
    else if (!TryStrToInt(t, v) || v < 0 || v > 255) {
      FocusOnPage(PageControl1, TLNum[i]);
      ErrorOk("Neplatné číslo tlačítka (0-255,V,Z)");
      return;
    }
    r.TL[i] = uint8_t(v);
  }
  if (!numbers(kSecond)) return;
  // Counted in characters, not bytes: a letter such as ř takes two bytes in UTF-8 but is one of
  // the four.
  const std::vector<std::string> kod = Utf8Chars(S(KodAlarmuEdit));
  if (kod.size() != 4) {
    FocusOnPage(PageControl1, KodAlarmuEdit);
    ErrorOk("Kód alarmu musí mít přesně 4 znaky");
    return;
  }
  if (!numbers(kThird)) return;
  // No check is needed before the casts, as both spin boxes are created with the range 0 to 255.
  r.TL[6] = uint8_t(VyzvednoutEdit->value());
  r.TL[7] = uint8_t(ZamekEdit->value());
  r.PocetCislic = PocetCislicEdit->value();
  r.SelMTelefonu = SelMTelefonuEdit->value();
  r.SelMDveri = SelMDveriEdit->value();
  r.SelMZvonku = SelMZvonkuEdit->value();
  r.SelMID = SelMIDEdit->value();
  if (!CheckRangeEdit(MaxTeplotaEdit, "Max. teplota", r.MaxTeplota)) return;
  if (!hesloDigits && !AskYesNo(MsgKind::Confirmation, "Chcete povolit neplatné heslo?")) return;
  bool kodOk = true;
  for (size_t i = 0; i < 4; ++i) {
    const std::string& c = kod[i];
    // Back to the byte it was shown from; a letter without one becomes "?".
    r.KodAlarmu[i] = uint8_t(Utf8ToCp1250(c)[0]);
    // Only the digits 0 to 6 pass without a question: 0126 does, 0127 does not. The size test
    // rules out letters of several bytes before the single byte is compared.
    kodOk = kodOk && c.size() == 1 && c[0] >= '0' && c[0] <= '6';
  }
  if (!kodOk && !AskYesNo(MsgKind::Confirmation, "Chcete povolit neplatný kód alarmu?")) return;
  r.MelodieTelefonu = MelodieTelefonu;
  r.MelodieDveri = MelodieDveri;
  r.MelodieZvonku = MelodieZvonku;
  r.MelodieID = MelodieID;
  // Both words are cleared first because the loop only sets bits; without this an unchecked box
  // would keep its old bit.
  r.Config = r.Config2 = 0;
  for (const Bit& b : kBits)
    if ((this->*b.box)->isChecked()) (b.config2 ? r.Config2 : r.Config) |= b.mask;
  r.TicheVyzvaneni = TicheVyzvaneniCB->isChecked() ? 1 : 0;
  *e->Record<TTelefon>() = r;
  // The entry has a description of its own beside the record's bytes, and it must be renewed with
  // them. Accept comes last because it is given the finished entry.
  e->Popis = DeviceBytesToText(r.Popis);
  Commands.Accept(*e, newId);
}

// Reads the device and shows the result without storing it: the entry's record stays as it was
// until ZmenitButtonClick accepts the form.
void TBastraLorvinForm::ReadButtonClick() {
  std::vector<uint8_t> image;
  if (!Commands.Read(image)) return;
  TZarizeni* e = Commands.SelectedEntry();
  // The image is decoded over a copy of the selected record, or over a default one when there is
  // no entry or record, so the form can show a device that is not in the list.
  TTelefon shown;
  if (e && e->Record<TTelefon>()) shown = *e->Record<TTelefon>();
  DecodeMemory(shown, image.data());
  ShowRecord(shown);
  // The configuration password is the one value taken into the entry at once; the others wait to
  // be accepted.
  if (e) e->HesloCfg = shown.HesloCfg;
}

// Hands over two steps: one accepts the form into the record, the other turns an entry into the
// image to send. The image is made from the record alone, so text that was refused does not get
// into it.
void TBastraLorvinForm::WriteButtonClick() {
  if (!Commands.Write([this] { ZmenitButtonClick(); },
                      [](const TZarizeni& e) {
                        // The buffer starts as zeros at the full memory size, so a byte that
                        // EncodeMemory leaves alone is sent as 0.
                        std::vector<uint8_t> img(size_t(kBastraLorvinEepromSize), 0);
                        // Byte 0 is the ID. It is filled here because EncodeMemory receives the
                        // record, and the ID is kept in the entry.
                        img[0] = uint8_t(e.ID);
                        EncodeMemory(*e.Record<TTelefon>(), img.data());
                        return img;
                      }))
    return;
  // Reached only after a successful write. A failed one leaves the entry's password as it was.
  if (TZarizeni* e = Commands.SelectedEntry()) e->HesloCfg = e->Record<TTelefon>()->HesloCfg;
}

// Writes what the widgets hold, accepted or not and without checks. Numbers go out as their text,
// so CasDoVolby is saved as 2.5 and not as 25.
void TBastraLorvinForm::SaveSettings(IniFile& ini) const {
  ini.WriteString(kT, "ID", S(IDEdit));
  ini.WriteString(kT, "Heslo", S(HesloEdit));
  ini.WriteString(kT, "Popis", S(PopisEdit));
  ini.WriteString(kT, "HesloCfg", S(HesloCfgEdit));
  ForEachNumber([&](const NumberField& n) { ini.WriteString(n.section, n.key, S(this->*n.edit)); });
  for (const Bit& b : kBits)
    if (b.key) ini.WriteBool(b.section, b.key, (this->*b.box)->isChecked());
  ini.WriteBool("Melodie", "TicheVyzvaneni", TicheVyzvaneniCB->isChecked());
  // Tunes come from the form's copies, so an edited tune is saved even before it is accepted.
  WritePhoneTune(ini, "Dvere", MelodieDveri);
  WritePhoneTune(ini, "Telefon", MelodieTelefonu);
  WritePhoneTune(ini, "Zvonek", MelodieZvonku);
  WritePhoneTune(ini, "ID", MelodieID);
  for (const Spin& s : kSpins) ini.WriteInteger(s.section, s.key, (this->*s.spin)->value());
  for (int i = 0; i < 6; ++i)
    ini.WriteString("Tlacitka", "TL" + std::to_string(i + 1), S(TLNum[i]));
  ini.WriteString(kA, "KodAlarmu", S(KodAlarmuEdit));
  ini.WriteString(kA, "MaxTeplota", MaxTeplotaEdit->Text());
}

// Fills the widgets from a file. The current content is nearly always the fallback, so a file with
// few keys changes only what it names. The ID is saved but not read back, which lets one file be
// opened for several phones without giving them the same number. Nothing is checked here;
// ZmenitButtonClick does that later.
void TBastraLorvinForm::LoadSettings(const IniFile& ini) {
  auto text = [&](const char* section, const char* key, QLineEdit* e) {
    e->setText(Q(ini.ReadString(section, key, S(e))));
  };
  text(kT, "Heslo", HesloEdit);
  text(kT, "Popis", PopisEdit);
  text(kT, "HesloCfg", HesloCfgEdit);
  ForEachNumber([&](const NumberField& n) { text(n.section, n.key, this->*n.edit); });
  for (const Bit& b : kBits)
    if (b.key)
      (this->*b.box)->setChecked(ini.ReadBool(b.section, b.key, (this->*b.box)->isChecked()));
  TicheVyzvaneniCB->setChecked(
      ini.ReadBool("Melodie", "TicheVyzvaneni", TicheVyzvaneniCB->isChecked()));
  ReadPhoneTune(ini, "Dvere", MelodieDveri);
  ReadPhoneTune(ini, "Telefon", MelodieTelefonu);
  ReadPhoneTune(ini, "Zvonek", MelodieZvonku);
  ReadPhoneTune(ini, "ID", MelodieID);
  for (const Spin& s : kSpins)
    (this->*s.spin)->setValue(ini.ReadInteger(s.section, s.key, (this->*s.spin)->value()));
  // The exception to the fallback: a missing key resets the box to the button's own number, so
  // without TL3 the third box becomes 3 whatever it held.
  for (int i = 0; i < 6; ++i)
    TLNum[i]->setText(
        Q(ini.ReadString("Tlacitka", "TL" + std::to_string(i + 1), std::to_string(i + 1))));
  text(kA, "KodAlarmu", KodAlarmuEdit);
  MaxTeplotaEdit->SetText(ini.ReadString(kA, "MaxTeplota", MaxTeplotaEdit->Text()));
}

void TBastraLorvinForm::SaveButtonClick() {
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveSettings(ini); }, true);
}

void TBastraLorvinForm::OpenButtonClick() {
  // The Corsel Lorvin's files are of one layout with these.
  Commands.OpenSettingsFile([this](const IniFile& ini) { LoadSettings(ini); },
                            [this](IniFile& ini) {
                              SaveSettings(ini);
                              // The other form may not exist, hence the test. It writes into the
                              // same settings object, after this form.
                              if (CorselLorvinForm) CorselLorvinForm->SaveSettings(ini);
                            });
}

void TBastraLorvinForm::ExistButtonClick() {
  Commands.Existuje();
}

// Passes the ID as typed, together with the accept step, so the command can store the form when it
// needs to.
void TBastraLorvinForm::HWIDButtonClick() {
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TBastraLorvinForm::HelpButtonClick() {
  // The help topic is chosen by the visible caption of the current tab, so renaming a tab also
  // changes which topic is asked for.
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

void TBastraLorvinForm::ServisBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e || !BastraLorvinServisForm) return;
  // The device must be set before exec, which does not return until the window is closed. The ID
  // comes from the entry but the password from the edit box, so a password just typed or read is
  // used without being accepted first.
  BastraLorvinServisForm->SetDevice(e->ID, DeviceText(HesloCfgEdit));
  BastraLorvinServisForm->exec();
}

void TBastraLorvinForm::VolatButtonClick() {
  PhoneCall(Commands.SelectedIndex(), PhoneFrame(2, kPhoneCallCode, kPhoneCallValue));
}

void TBastraLorvinForm::ZavesitButtonClick() {
  PhoneRequest(Commands.SelectedIndex(), PhoneFrame(0, kPhoneHangUpCode, 0));
}

// Pressing sends 1 and releasing sends 0 under the same code, so the two handlers have to change
// together.
void TBastraLorvinForm::BitBtn4MouseDown() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneBellCode, 1));
}

void TBastraLorvinForm::BitBtn4MouseUp() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneBellCode, 0));
}

// The tune editors get a pointer into the form's own copy. The record sees the change when
// ZmenitButtonClick copies the tunes back.
void TBastraLorvinForm::BitBtn1Click() {
  EditTune(MelodieTelefonu.data());
}

void TBastraLorvinForm::BitBtn3Click() {
  EditTune(MelodieDveri.data());
}

void TBastraLorvinForm::BitBtn2Click() {
  EditTune(MelodieZvonku.data());
}

void TBastraLorvinForm::BitBtn5Click() {
  EditTune(MelodieID.data());
}

// Ties the form to its family. It passes the address of the global reference rather than a form,
// and the record type given here must be the one the form's methods ask of an entry, TTelefon.
void RegisterBastraLorvinForm(DeviceFamily& f) {
  SetRecordFormSlots<TTelefon>(f, "TBastraLorvinForm", &BastraLorvinForm, kBastraLorvinFormKind,
                               kBastraLorvinTabs);
}

}  // namespace vemo
