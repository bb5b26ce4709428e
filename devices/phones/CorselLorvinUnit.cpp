/*
 * Edits the settings of one phone, held in a TTelefon record that belongs to the selected
 * TZarizeni entry. ShowRecord fills the controls from a record, and ZmenitButtonClick checks the
 * controls and stores them back; until then edits live in the form alone. Reading from the phone
 * decodes its memory image into the controls, while writing encodes the stored record, not the
 * controls. Settings files go through VisitSettings, one list of keys that serves both saving and
 * loading. The four tunes have no control of their own and are kept in members of the form, which
 * every one of these paths has to carry along.
 */
#include "devices/phones/CorselLorvinUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/Ports.h"
#include "controls/EditsUnit.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/phones/BastraLorvinUnit.h"
#include "devices/phones/CorselLorvinServisUnit.h"
#include "devices/phones/LorvinPhoneButtonsUnit.h"
#include "devices/phones/PhoneFormCommands.h"
#include "devices/phones/PhoneFormCommandsUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

namespace vemo {

FormRef<TCorselLorvinForm> CorselLorvinForm;

namespace {

using CF = TCorselLorvinForm;

// Ties a check box to one bit of the record. The box is a pointer to member, so one constant table
// serves any instance of the form through this->*box.
struct CorselBit {
  QCheckBox* TCorselLorvinForm::*box;
  // Chooses the word the mask belongs to: false for Config, true for Config2. The same mask
  // therefore occurs twice in the table with different meanings.
  bool config2;
  int32_t mask;
};
// The first eight rows cover bits 0 to 7 of Config, the other eight bits 0 to 7 of Config2.
// ShowRecord and ZmenitButtonClick both walk this table, so a new flag needs just one row here to
// be shown and stored. TicheVyzvaneniCB is absent because it has a record field of its own.
const CorselBit kCorselBits[] = {
    {&CF::InfoOHesleCB, false, 1},         {&CF::PovolitGlobalniVolaniCB, false, 2},
    {&CF::SpojeniTlacitkemCB, false, 4},   {&CF::SystemVemoCB, false, 8},
    {&CF::SnizeniHlasitostiCB, false, 16}, {&CF::SystemOrlaCB, false, 32},
    {&CF::PovolitRedirediCB, false, 64},   {&CF::AutoHangCB, false, 128},
    {&CF::RealneVyzvaneniCB, true, 1},     {&CF::PovolitPresmerovaniCB, true, 2},
    {&CF::VolatPosledniCB, true, 4},       {&CF::TlacitkoProdluzujeCB, true, 8},
    {&CF::SlabeVyzvaneniCB, true, 16},     {&CF::OSDDisplejCB, true, 32},
    {&CF::SkupinaAlarmuCB, true, 64},      {&CF::SirenaAlarmuCB, true, 128},
};

// The settings file's keys in the order they are written and read.
struct SettingsIo {
  // The arguments are section, key and control. Saving and loading differ only in the four
  // functions they supply.
  std::function<void(const char*, const char*, QLineEdit*)> text;
  std::function<void(const char*, const char*, QCheckBox*)> flag;
  // Takes a name without a section, and the bytes by reference because loading writes into them.
  std::function<void(const char*, TuneBytes&)> tune;
  std::function<void(const char*, const char*, QSpinBox*)> spin;
};

// With a single list, saving and loading cannot drift apart. The section and key strings are the
// file format: changing one means that files saved earlier no longer supply that value. A control
// that is left out here is neither saved nor loaded.
void VisitSettings(TCorselLorvinForm& f, const SettingsIo& io) {
  const char* t = "Telefon";
  const char* a = "Alarm";
  const char* m = "Melodie";
  io.text(t, "ID", f.IDEdit);
  io.text(t, "Heslo", f.HesloEdit);
  io.text(t, "DobaVyzvaneni", f.VyzvaneniEdit);
  io.text(t, "DelkaHovoru", f.DelkaHovoruEdit);
  io.text(t, "Popis", f.PopisEdit);
  io.text(t, "HesloCfg", f.HesloCfgEdit);
  // The one key outside the three sections named above; it holds the value that ends up in TL[0].
  io.text("Tlacitka", "TL1", f.TlacitkoEdit);
  io.flag(t, "InfoHeslo", f.InfoOHesleCB);
  io.flag(t, "PovolitGlobalni", f.PovolitGlobalniVolaniCB);
  io.flag(t, "SpojeniTlacitkem", f.SpojeniTlacitkemCB);
  io.flag(t, "PovolitRediredi", f.PovolitRedirediCB);
  io.flag(t, "ZrusitHovor", f.AutoHangCB);
  io.text(t, "Skupina", f.GroupEdit);
  io.text(t, "PevneGensa", f.PevneGensaEdit);
  io.text(t, "Presmerovani", f.PresmerovaniEdit);
  io.text(t, "PocetPresmerovani", f.PocetPresmerovaniEdit);
  io.text(t, "SoucasneVolani", f.NextCallEdit);
  io.text(t, "Priorita", f.PrioritaEdit);
  io.flag(t, "PovolitPresmerovani", f.PovolitPresmerovaniCB);
  // The names given to tune() are tune names and not section names: "Telefon" here is the phone's
  // melody, unlike the section in t.
  io.tune("Dvere", f.MelodieDveri);
  io.tune("Telefon", f.MelodieTelefonu);
  io.tune("Zvonek", f.MelodieZvonku);
  // This "ID" is a melody. The phone's number is the "ID" key of the "Telefon" section, at the top
  // of the list.
  io.tune("ID", f.MelodieID);
  io.text(t, "IDMelodie", f.IDMelodieEdit);
  io.spin(m, "SelMTelefonu", f.SelMTelefonuEdit);
  io.spin(m, "SelMDveri", f.SelMDveriEdit);
  io.spin(m, "SelMZvonku", f.SelMZvonkuEdit);
  io.spin(m, "SelMID", f.SelMIDEdit);
  io.flag(m, "TicheVyzvaneni", f.TicheVyzvaneniCB);
  io.flag(m, "RealneVyzvaneni", f.RealneVyzvaneniCB);
  io.flag(m, "SlabeVyzvaneni", f.SlabeVyzvaneniCB);
  io.text(t, "DobaVarovani", f.VarovaniEdit);
  io.text(a, "CasSireny", f.CasSirenyEdit);
  io.text(t, "VirtualniCislo", f.VirtualNumberEdit);
  io.text(a, "IDSireny", f.IDSirenyEdit);
  io.text(a, "IDSireny2", f.IDSireny2Edit);
  io.text(a, "PocetAlarmu", f.PocetAlarmuEdit);
  io.text(a, "MaxTeplota", f.MaxTeplotaEdit);
  io.text(a, "TextPozaru", f.TextPozaruEdit);
  io.flag(t, "SystemVemo", f.SystemVemoCB);
  io.flag(t, "SystemOrla", f.SystemOrlaCB);
  io.flag(t, "SnizeniHlasitosti", f.SnizeniHlasitostiCB);
  io.flag(t, "TlacitkoVolaPosledni", f.VolatPosledniCB);
  io.flag(t, "TlacitkoProdluzuje", f.TlacitkoProdluzujeCB);
  io.flag(t, "OSDDisplej", f.OSDDisplejCB);
  io.flag(a, "SkupinaAlarmu", f.SkupinaAlarmuCB);
  io.flag(a, "PouzitSirenu", f.SirenaAlarmuCB);
}

TRangeEdit* ByteRangeEdit() {
  // The image keeps one byte: the limits are the byte's, so 300 cannot pass
  // and be written as 44.
  auto* e = new TRangeEdit;
  e->SetMinRange(0);
  e->SetMaxRange(255);
  return e;
}

}  // namespace

// Qt::Window makes this a top-level window even when it is given a parent; without the flag it
// would be drawn inside that parent.
TCorselLorvinForm::TCorselLorvinForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("CorselLorvinForm");
  setWindowTitle("Corsel Lorvin");
  Commands.FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TCorselLorvinForm::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  // The captions come from kCorselLorvinTabs, and HelpButtonClick uses the caption of the current
  // tab to find its help, so the order of the pages here has to follow that table.
  FormPage basic(PageControl1, kCorselLorvinTabs[0]);
  IDEdit = basic.Edit("ID/Číslo (1-250)", "IDEdit");
  HesloEdit = basic.Edit("Heslo (6 číslic)", "HesloEdit");
  VyzvaneniEdit = basic.Edit("Doba vyzvánění [s]", "VyzvaneniEdit");
  DelkaHovoruEdit = basic.Edit("Max. délka hovoru [s]", "DelkaHovoruEdit");
  TlacitkoEdit = basic.Edit("Tlačítko", "TlacitkoEdit");
  PopisEdit = basic.Edit("Popis", "PopisEdit");
  HesloCfgEdit = basic.Edit("Konfigurační heslo", "HesloCfgEdit");
  // A device password is never shown on screen.
  HesloCfgEdit->setEchoMode(QLineEdit::Password);
  HesloCfgEdit->setMaxLength(kPhoneTextBytes);
  InfoOHesleCB = basic.Check("Informovat o hesle", "InfoOHesleCB");
  PovolitGlobalniVolaniCB = basic.Check("Povolit globální volání", "PovolitGlobalniVolaniCB");
  SpojeniTlacitkemCB = basic.Check("Spojení tlačítkem", "SpojeniTlacitkemCB");
  PovolitRedirediCB = basic.Check("Povolit rediredi", "PovolitRedirediCB");
  AutoHangCB = basic.Check("Zrušit hovor", "AutoHangCB");
  basic.End();

  FormPage groups(PageControl1, kCorselLorvinTabs[1]);
  GroupEdit = groups.Edit("Skupina", "GroupEdit");
  PevneGensaEdit = groups.Edit("Přidělené gensa", "PevneGensaEdit");
  PresmerovaniEdit = groups.Edit("Přesměrování", "PresmerovaniEdit");
  PocetPresmerovaniEdit = groups.Edit("Počet přesměrování", "PocetPresmerovaniEdit");
  NextCallEdit = groups.Edit("Současné volání", "NextCallEdit");
  PrioritaEdit = groups.Edit("Priorita", "PrioritaEdit");
  PovolitPresmerovaniCB = groups.Check("Povolit přesměrování", "PovolitPresmerovaniCB");
  groups.End();

  FormPage tunes(PageControl1, kCorselLorvinTabs[2]);
  tunes.Label("Melodie telefonu");
  // The button numbers do not follow the order on the page: BitBtn1 is the phone tune, BitBtn3 the
  // door, BitBtn2 the bell and BitBtn5 the ID tune. BitBtn4 has nothing to do with tunes; its
  // press and release drive the bell request.
  BitBtn1 = tunes.Button("Upravit", "BitBtn1");
  tunes.Label("Melodie dveří");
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
  SlabeVyzvaneniCB = tunes.Check("Slabé vyzvánění", "SlabeVyzvaneniCB");
  tunes.End();

  FormPage advanced(PageControl1, kCorselLorvinTabs[3]);
  VarovaniEdit = advanced.Edit("Doba varování [s]", "VarovaniEdit");
  CasSirenyEdit = advanced.Edit("Čas sirény [s]", "CasSirenyEdit");
  VirtualNumberEdit = advanced.Edit("Virtuální číslo", "VirtualNumberEdit");
  // These four fields are TRangeEdit, so ShowRecord fills them with SetValue and ZmenitButtonClick
  // reads them with CheckRangeEdit. The plain edits go through ReadEditInRange instead.
  IDSirenyEdit = advanced.Add("ID sirény", "IDSirenyEdit", ByteRangeEdit());
  IDSireny2Edit = advanced.Add("ID sirény 2", "IDSireny2Edit", ByteRangeEdit());
  PocetAlarmuEdit = advanced.Add("Počet alarmů", "PocetAlarmuEdit", ByteRangeEdit());
  MaxTeplotaEdit = advanced.Add("Max. teplota", "MaxTeplotaEdit", ByteRangeEdit());
  TextPozaruEdit = advanced.Edit("Text požáru", "TextPozaruEdit");
  SystemVemoCB = advanced.Check("Systém Vemo", "SystemVemoCB");
  SnizeniHlasitostiCB = advanced.Check("Snížení hlasitosti při vyzvednutí", "SnizeniHlasitostiCB");
  SystemOrlaCB = advanced.Check("Systém Orla", "SystemOrlaCB");
  VolatPosledniCB = advanced.Check("Tlačítko volá poslední", "VolatPosledniCB");
  TlacitkoProdluzujeCB = advanced.Check("Tlačítko prodlužuje", "TlacitkoProdluzujeCB");
  OSDDisplejCB = advanced.Check("OSD displej", "OSDDisplejCB");
  SkupinaAlarmuCB = advanced.Check("Skupina alarmu/požáru", "SkupinaAlarmuCB");
  SirenaAlarmuCB = advanced.Check("Siréna při požáru", "SirenaAlarmuCB");
  advanced.End();

  // ServisBtn is not created by the pages above, so this call has to come before the button is
  // enabled.
  BuildLorvinPhoneButtons(*this);
  ServisBtn->setEnabled(true);
}

void TCorselLorvinForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Fills the controls and the form's tunes from r and changes no record. IDEdit is left alone,
// because the number belongs to the entry and not to TTelefon.
void TCorselLorvinForm::ShowRecord(const TTelefon& r) {
  auto num = [](QLineEdit* e, int32_t v) { e->setText(QString::number(v)); };
  HesloEdit->setText(Q(PhoneHesloText(r.Heslo)));
  num(VyzvaneniEdit, r.DobaVyzvaneni);
  num(DelkaHovoruEdit, r.DelkaHovoru);
  num(TlacitkoEdit, r.TL[0]);
  ShowDeviceText(PopisEdit, r.Popis);
  ShowDeviceText(HesloCfgEdit, r.HesloCfg);
  num(GroupEdit, r.Group);
  num(PevneGensaEdit, r.PevneGensa);
  num(PresmerovaniEdit, r.Presmerovani);
  num(PocetPresmerovaniEdit, r.PocetPresmerovani);
  num(NextCallEdit, r.NextCall);
  num(PrioritaEdit, r.Priorita);
  num(IDMelodieEdit, r.IDMelodie);
  SelMTelefonuEdit->setValue(r.SelMTelefonu);
  SelMDveriEdit->setValue(r.SelMDveri);
  SelMZvonkuEdit->setValue(r.SelMZvonku);
  SelMIDEdit->setValue(r.SelMID);
  // Only bit 0 counts: 3 shows as ticked, 2 as not ticked. ZmenitButtonClick stores plain 0 or 1.
  TicheVyzvaneniCB->setChecked(r.TicheVyzvaneni & 1);
  num(VarovaniEdit, r.DobaVarovani);
  num(CasSirenyEdit, r.CasSireny);
  num(VirtualNumberEdit, r.VirtualniCislo);
  IDSirenyEdit->SetValue(r.IDSireny);
  IDSireny2Edit->SetValue(r.IDSireny2);
  PocetAlarmuEdit->SetValue(r.PocetAlarmu);
  MaxTeplotaEdit->SetValue(r.MaxTeplota);
  ShowDeviceText(TextPozaruEdit, r.TextPozaru);
  // Each box takes its state from its own bit. A Config of 129 ticks InfoOHesleCB (1) and
  // AutoHangCB (128) and clears the other six Config boxes.
  for (const CorselBit& b : kCorselBits)
    (this->*b.box)->setChecked(((b.config2 ? r.Config2 : r.Config) & b.mask) != 0);
  // The tune buttons edit these copies, so they must be refreshed with the controls; otherwise the
  // next ZmenitButtonClick would store the tunes of the record shown before.
  MelodieTelefonu = r.MelodieTelefonu;
  MelodieDveri = r.MelodieDveri;
  MelodieZvonku = r.MelodieZvonku;
  MelodieID = r.MelodieID;
}

bool TCorselLorvinForm::ReadEditInRange(QLineEdit* edit, int32_t min, int32_t max,
                                        const char* label, int32_t& value) {
  // The vemo:: is needed because the member has the same name and hides the free function.
  return vemo::ReadEditInRange(PageControl1, edit, min, max, label, value);
}

// Works on a copy of the record and assigns it back only after the last check has passed. Any
// earlier return leaves the stored record as it was, even if some fields were already read into
// the copy.
void TCorselLorvinForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  int32_t newId = 0;
  // The new number is only checked and kept here. It takes effect through Commands.Accept at the
  // end, so a later refused field does not leave the entry with a changed ID.
  if (!ReadFormId(S(IDEdit), Commands.SelectedIndex(), newId)) {
    FocusOnPage(PageControl1, IDEdit);
    return;
  }
  // Starting from the stored record and not from an empty one keeps the values of fields that have
  // no control on this form.
  TTelefon r = *e->Record<TTelefon>();
  int32_t tl = 0;
  // The || chain stops at the first refused field, so the user deals with one field at a time. The
  // call length starts at 1, so 0 is refused there, while the other two accept it.
  if (!ReadEditInRange(VyzvaneniEdit, 0, 255, "Doba vyzvánění", r.DobaVyzvaneni) ||
      !ReadEditInRange(DelkaHovoruEdit, 1, 255, "Max. délka hovoru", r.DelkaHovoru) ||
      !ReadEditInRange(TlacitkoEdit, 0, 255, "Tlačítko", tl))
    return;
  // ReadEditInRange delivers an int32_t and TL holds bytes, hence the detour through tl. The
  // limits 0 to 255 make the cast lossless.
  r.TL[0] = uint8_t(tl);
  if (!ReadLorvinPhoneTexts(PopisEdit, HesloCfgEdit, TextPozaruEdit, r)) return;
  // Two outcomes are kept apart: a false return refuses the password at once, while hesloDigits
  // being false only leads to the question near the end.
  bool hesloDigits = true;
  if (!ReadPhoneHeslo(S(HesloEdit), r.Heslo, hesloDigits)) {
    FocusOnPage(PageControl1, HesloEdit);
    Ui().MessageBox(MsgKind::Error, "Heslo musí mít přesně 6 znaků", mbOK);
    return;
  }
  if (!ReadEditInRange(GroupEdit, 0, 255, "Skupina", r.Group) ||
      !ReadEditInRange(PevneGensaEdit, 0, 255, "Přidělené gensa", r.PevneGensa) ||
      !ReadEditInRange(PresmerovaniEdit, 0, 255, "Přesměrování", r.Presmerovani) ||
      !ReadEditInRange(PocetPresmerovaniEdit, 0, 255, "Počet přesměrování", r.PocetPresmerovani) ||
      !ReadEditInRange(NextCallEdit, 0, 255, "Současné volání", r.NextCall) ||
      !ReadEditInRange(PrioritaEdit, 0, 255, "Priorita", r.Priorita) ||
      !ReadEditInRange(IDMelodieEdit, 0, 255, "Melodie ID", r.IDMelodie))
    return;
  // Copied without a check because the spin boxes were built with the limits 0 and 8. The tunes
  // below likewise come straight from the form's members.
  r.SelMTelefonu = SelMTelefonuEdit->value();
  r.SelMDveri = SelMDveriEdit->value();
  r.SelMZvonku = SelMZvonkuEdit->value();
  r.SelMID = SelMIDEdit->value();
  r.TicheVyzvaneni = TicheVyzvaneniCB->isChecked() ? 1 : 0;
  r.MelodieTelefonu = MelodieTelefonu;
  r.MelodieDveri = MelodieDveri;
  r.MelodieZvonku = MelodieZvonku;
  r.MelodieID = MelodieID;
  if (!ReadEditInRange(VarovaniEdit, 0, 255, "Doba varování", r.DobaVarovani) ||
      !ReadEditInRange(CasSirenyEdit, 0, 255, "Čas sirény", r.CasSireny) ||
      !ReadEditInRange(VirtualNumberEdit, 0, 65535, "Virtuální číslo", r.VirtualniCislo))
    return;
  if (!CheckRangeEdit(IDSirenyEdit, "ID sirény", r.IDSireny) ||
      !CheckRangeEdit(IDSireny2Edit, "ID sirény 2", r.IDSireny2) ||
      !CheckRangeEdit(MaxTeplotaEdit, "Max. teplota", r.MaxTeplota) ||
      !CheckRangeEdit(PocetAlarmuEdit, "Počet alarmů", r.PocetAlarmu))
    return;
  // Both words are rebuilt from zero, so an unticked box clears its bit. InfoOHesleCB and
  // SpojeniTlacitkemCB alone give Config 1 | 4 = 5. A bit that has no row in kCorselBits is not
  // carried over from the old record.
  r.Config = r.Config2 = 0;
  for (const CorselBit& b : kCorselBits)
    if ((this->*b.box)->isChecked()) (b.config2 ? r.Config2 : r.Config) |= b.mask;
  // Asked after all the other checks, so the user confirms only a change that can go through.
  // Answering no drops the whole change, not just the password.
  if (!hesloDigits && !AskYesNo(MsgKind::Confirmation, "Chcete povolit neplatné heslo?")) return;
  // Runs on the finished copy right before it is stored, so what it sets wins over the values read
  // from the form.
  SetCorselLorvinFixed(r);
  *e->Record<TTelefon>() = r;
  // The entry keeps its own text of the description beside the record's bytes. Both have to change
  // together, and before Accept gets the entry.
  e->Popis = DeviceBytesToText(r.Popis);
  Commands.Accept(*e, newId);
}

// Brings the phone's memory into the controls. Apart from the configuration password on the entry,
// nothing is stored: the user still has to confirm with ZmenitButtonClick.
void TCorselLorvinForm::ReadButtonClick() {
  std::vector<uint8_t> image;
  // Taken from the field, so a password just typed can be used for reading without storing it in
  // the record first.
  const std::string password = DeviceText(HesloCfgEdit);
  if (!Commands.Read(image, &password)) return;
  TZarizeni* e = Commands.SelectedEntry();
  TTelefon shown;
  // The decoded values go on top of a copy of the stored record, so a field that DecodeMemory does
  // not set shows its stored value. Without a selected record the defaults of TTelefon take that
  // place.
  if (e && e->Record<TTelefon>()) shown = *e->Record<TTelefon>();
  DecodeMemory(shown, image.data());
  ShowRecord(shown);
  // The entry's password follows the one found in the phone, while the one inside the record stays
  // as it was until the change is confirmed.
  if (e) e->HesloCfg = shown.HesloCfg;
}

void TCorselLorvinForm::WriteButtonClick() {
  // The first callback stores the form's values, the second builds the image from the entry's
  // record. Edits that ZmenitButtonClick refuses are therefore not in the image.
  if (!Commands.Write([this] { ZmenitButtonClick(); },
                      [](const TZarizeni& e) {
                        // The buffer starts as zeros at full memory size, so bytes that
                        // EncodeMemory does not set go out as 0.
                        std::vector<uint8_t> img(size_t(kCorselLorvinEepromSize), 0);
                        // The number is placed here because EncodeMemory gets only the record, and
                        // the ID is kept on the entry. It takes one byte of the image, so 200 is
                        // stored as 0xC8.
                        img[0] = uint8_t(e.ID);
                        EncodeMemory(*e.Record<TTelefon>(), img.data());
                        return img;
                      }))
    return;
  // Reached only when Write reports success, so after a failed write the entry keeps its former
  // password.
  if (TZarizeni* e = Commands.SelectedEntry()) e->HesloCfg = e->Record<TTelefon>()->HesloCfg;
}

void TCorselLorvinForm::SaveSettings(IniFile& ini) const {
  // VisitSettings takes a form it may change, because loading uses it too. The cast lets the const
  // save share that list; the functions passed here read the controls and write to ini.
  auto& self = const_cast<TCorselLorvinForm&>(*this);
  VisitSettings(
      self,
      {[&](const char* s, const char* k, QLineEdit* e) { ini.WriteString(s, k, S(e)); },
       [&](const char* s, const char* k, QCheckBox* c) { ini.WriteBool(s, k, c->isChecked()); },
       [&](const char* k, TuneBytes& t) { WritePhoneTune(ini, k, t); },
       [&](const char* s, const char* k, QSpinBox* sp) { ini.WriteInteger(s, k, sp->value()); }});
}

// Changes the controls and the form's tunes, not the record. The loaded values are stored with the
// next ZmenitButtonClick.
void TCorselLorvinForm::LoadSettings(const IniFile& ini) {
  VisitSettings(*this, {[&](const char* s, const char* k, QLineEdit* e) {
                          // The field's present text is passed as the default, so a key absent
                          // from the file leaves the field as it is. Flags and spin boxes do the
                          // same.
                          e->setText(Q(ini.ReadString(s, k, S(e))));
                        },
                        [&](const char* s, const char* k, QCheckBox* c) {
                          c->setChecked(ini.ReadBool(s, k, c->isChecked()));
                        },
                        [&](const char* k, TuneBytes& t) { ReadPhoneTune(ini, k, t); },
                        [&](const char* s, const char* k, QSpinBox* sp) {
                          // QSpinBox limits the value to its own range, so a 12 in the file
                          // becomes 8.
                          sp->setValue(ini.ReadInteger(s, k, sp->value()));
                        }});
}

void TCorselLorvinForm::SaveButtonClick() {
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveSettings(ini); }, true);
}

void TCorselLorvinForm::OpenButtonClick() {
  // The Bastra Lorvin's files are of one layout with these.
  Commands.OpenSettingsFile([this](const IniFile& ini) { LoadSettings(ini); },
                            [this](IniFile& ini) {
                              // This callback fills an IniFile where the first one reads it: the
                              // form's own settings go in first, then those of the Bastra Lorvin
                              // form if there is one.
                              SaveSettings(ini);
                              if (BastraLorvinForm) BastraLorvinForm->SaveSettings(ini);
                            });
}

void TCorselLorvinForm::ExistButtonClick() {
  Commands.Existuje();
}

void TCorselLorvinForm::HWIDButtonClick() {
  // Passes the number as typed, which may differ from the stored one, along with the means to
  // store the form.
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TCorselLorvinForm::HelpButtonClick() {
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

void TCorselLorvinForm::ServisBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e || !CorselLorvinServisForm) return;
  // The ID comes from the stored entry, the password from the field, so one typed but not yet
  // stored is used. The call must precede exec(), because showing the window starts the work with
  // that device. exec() returns once the window is closed.
  CorselLorvinServisForm->SetDevice(e->ID, DeviceText(HesloCfgEdit));
  CorselLorvinServisForm->exec();
}

void TCorselLorvinForm::VolatButtonClick() {
  PhoneCall(Commands.SelectedIndex(), PhoneByteMessage(kPhoneCallCode, kPhoneCallValue));
}

void TCorselLorvinForm::ZavesitButtonClick() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneHangUpCode, 0));
}

// Pressing sends 1 and releasing sends 0 under the same code, so the two handlers belong together:
// one without the other would leave the bell request half done.
void TCorselLorvinForm::BitBtn4MouseDown() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneBellCode, 1));
}

void TCorselLorvinForm::BitBtn4MouseUp() {
  PhoneRequest(Commands.SelectedIndex(), PhoneByteMessage(kPhoneBellCode, 0));
}

void TCorselLorvinForm::BitBtn1Click() {
  // EditTune gets the address of the form's own bytes, so the edited tune reaches the record only
  // through ZmenitButtonClick. The three handlers below differ just in the tune they pass.
  EditTune(MelodieTelefonu.data());
}

void TCorselLorvinForm::BitBtn3Click() {
  EditTune(MelodieDveri.data());
}

void TCorselLorvinForm::BitBtn2Click() {
  EditTune(MelodieZvonku.data());
}

void TCorselLorvinForm::BitBtn5Click() {
  EditTune(MelodieID.data());
}

// Connects the device family to this form and its tab captions. It passes the address of
// CorselLorvinForm, so the form need not exist yet. The help pages of the service window are added
// with the same CorselLorvinPageHelp keys that its help button asks for.
void RegisterCorselLorvinForm(DeviceFamily& f) {
  SetRecordFormSlots<TTelefon>(f, "TCorselLorvinForm", &CorselLorvinForm, kCorselLorvinFormKind,
                               kCorselLorvinTabs);
  // The service window's pages.
  for (const char* tab : kCorselLorvinServisPages) f.helpPages.push_back(CorselLorvinPageHelp(tab));
}

}  // namespace vemo
