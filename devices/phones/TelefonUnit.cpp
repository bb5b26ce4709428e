/*
 * Edits the settings of a phone in a tabbed window and registers the phone families with the main
 * program. Widgets and the four tune members form one working copy, which Fields() gathers and
 * SetFields() fills; records, EEPROM images and settings files all pass through that pair on their
 * way to or from the window. Edits reach the device entry only when ZmenitButtonClick has
 * validated them. The buttons otherwise delegate to Commands or send short phone frames, and
 * RegisterTelefonFamily supplies the callbacks for reading, decoding, writing and showing each
 * phone type.
 */
#include "devices/phones/TelefonUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "buslink/Fields.h"
#include "controls/QtScrollBody.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/ImageFamilySlots.h"
#include "devices/phones/BastraLorvinUnit.h"
#include "devices/phones/CorselLorvinUnit.h"
#include "devices/phones/LorvinPhones.h"
#include "devices/phones/PhoneFormCommandsUnit.h"
#include "devices/phones/TelefonKeyTestUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/QtFormText.h"
#include "mainwindow/ReadDevices.h"
#include "platform/IniFile.h"

namespace vemo {

FormRef<TTelefonForm> TelefonForm;

// Qt::Window keeps this a window of its own even when it has a parent; a plain QWidget would be
// drawn inside the parent.
TTelefonForm::TTelefonForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("TelefonForm");
  setWindowTitle("Telefon");
  // Runs before the content is started, so nothing called from it may count on the widgets.
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TTelefonForm::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  // The captions come from kTelefonTabs, which also yields the registered help pages;
  // HelpButtonClick looks a page up by the visible caption, so the two must agree.
  FormPage basic(PageControl1, kTelefonTabs[0]);
  IDEdit = basic.Edit("ID/Číslo (1-250)", "IDEdit");
  HesloEdit = basic.Edit("Heslo (6 číslic)", "HesloEdit");
  VyzvaneniEdit = basic.Edit("Doba vyzvánění [s]", "VyzvaneniEdit");
  HovorEdit = basic.Edit("Maximální délka hovoru [s]", "HovorEdit");
  basic.Label("Tlačítka");
  for (int i = 0; i < 6; ++i) {
    // Captions and object names count from 1 while the array counts from 0: TLNum[0] is named
    // "TLNum1".
    const std::string caption = std::to_string(i + 1);
    const std::string name = "TLNum" + caption;
    TLNum[i] = basic.Edit(caption.c_str(), name.c_str());
  }
  // The range matters beyond typing: a QSpinBox also clamps values set by code, so SetFields with
  // 300 would show 255 here.
  VyzvednoutEdit = basic.Spin("Vyzvednout", "VyzvednoutEdit", 0, 255);
  ZamekEdit = basic.Spin("Zámek", "ZamekEdit", 0, 255);
  PocetCislicEdit = basic.Spin("Počet číslic", "PocetCislicEdit", kPocetCislicMin, kPocetCislicMax);
  InfoOHesle = basic.Check("Informovat o hesle", "InfoOHesle");
  PovolitGlobalniVarovani = basic.Check("Povolit globální volání", "PovolitGlobalniVarovani");
  SpojeniTlacitkem = basic.Check("Spojení tlačítkem", "SpojeniTlacitkem");
  SystemVemo = basic.Check("Řídící PC Vemo", "SystemVemo");
  SystemOrla = basic.Check("Systém Orla", "SystemOrla");
  Button1 = basic.Button("Test", "Button1");
  basic.End();

  FormPage groups(PageControl1, kTelefonTabs[1]);
  GroupEdit = groups.Edit("Skupina", "GroupEdit");
  PevneGensaEdit = groups.Edit("Přidělené gensa", "PevneGensaEdit");
  NextCallEdit = groups.Edit("Současné volání", "NextCallEdit");
  CisloVsemEdit = groups.Edit("Číslo všem", "CisloVsemEdit");
  PresmerovaniEdit = groups.Edit("Přesměrování", "PresmerovaniEdit");
  groups.End();

  FormPage tunes(PageControl1, kTelefonTabs[2]);
  tunes.Label("Melodie telefonu");
  // The button numbers do not follow the page order: 1, 3, 2 and 5 stand for phone, door, bell and
  // ID tune. Keep the connections below matched to the captions, not to the numbers.
  BitBtn1 = tunes.Button("Upravit", "BitBtn1");
  tunes.Label("Melodie dveří");
  BitBtn3 = tunes.Button("Upravit", "BitBtn3");
  tunes.Label("Melodie zvonku");
  BitBtn2 = tunes.Button("Upravit", "BitBtn2");
  tunes.Label("Melodie ID");
  BitBtn5 = tunes.Button("Upravit", "BitBtn5");
  IDMelodieEdit = tunes.Edit("ID Melodie", "IDMelodieEdit");
  tunes.End();

  FormPage advanced(PageControl1, kTelefonTabs[3]);
  ZakmitEdit = advanced.Edit("Čas zákmitů [ms]", "ZakmitEdit");
  VarovaniEdit = advanced.Edit("Doba varování [s]", "VarovaniEdit");
  CasDoVolbyEdit = advanced.Edit("Čas do volby [s]", "CasDoVolbyEdit");
  VirtualNumberEdit = advanced.Edit("Virtuální číslo", "VirtualNumberEdit");
  VirtualMinEdit = advanced.Edit("Minimální virtuální číslo", "VirtualMinEdit");
  VirtualMaxEdit = advanced.Edit("Maximální virtuální číslo", "VirtualMaxEdit");
  advanced.End();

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
  HWIDButton->setToolTip(QString::fromUtf8("Změní ID pokud je sluchátko vyvěšeno"));
  BitBtn4 = button("Zvonek", "BitBtn4");
  HelpButton = button("Nápověda", "HelpButton");
  auto* buttons = new QVBoxLayout;
  // This list alone sets the order on screen; the order of creation above has no effect on it.
  for (QPushButton* b : {ZmenitButton, ReadButton, WriteButton, OpenButton, SaveButton, ExistButton,
                         HWIDButton, VolatButton, ZavesitButton, BitBtn4, HelpButton})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addWidget(Scrolling(PageControl1), 1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TTelefonForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TTelefonForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TTelefonForm::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TTelefonForm::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TTelefonForm::OpenButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TTelefonForm::ExistButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TTelefonForm::HWIDButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &TTelefonForm::HelpButtonClick);
  connect(VolatButton, &QPushButton::clicked, this, &TTelefonForm::VolatButtonClick);
  connect(ZavesitButton, &QPushButton::clicked, this, &TTelefonForm::ZavesitButtonClick);
  // The bell button acts on press and release, not on a click, so the bell request lasts as long
  // as the button is held. Qt emits released before clicked, so the switch-off request comes
  // before BitBtn4Click.
  connect(BitBtn4, &QPushButton::pressed, this, &TTelefonForm::BitBtn4MouseDown);
  connect(BitBtn4, &QPushButton::released, this, &TTelefonForm::BitBtn4MouseUp);
  connect(BitBtn4, &QPushButton::clicked, this, &TTelefonForm::BitBtn4Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TTelefonForm::BitBtn1Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TTelefonForm::BitBtn3Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TTelefonForm::BitBtn2Click);
  connect(BitBtn5, &QPushButton::clicked, this, &TTelefonForm::BitBtn5Click);
  connect(Button1, &QPushButton::clicked, this, &TTelefonForm::Button1Click);
}

void TTelefonForm::FormCreate() {
  Commands.FormCreate();
}

// The base class handles the event first; FormShow then runs on each show event, including those
// sent by the window system.
void TTelefonForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Takes the texts exactly as typed, with no checks; numbers in edit boxes are judged later by
// ValidateTelefonFields. The content must be built, since each widget is dereferenced.
TelefonFields TTelefonForm::Fields() const {
  TelefonFields f;
  f.ID = S(IDEdit);
  f.Heslo = S(HesloEdit);
  f.Vyzvaneni = S(VyzvaneniEdit);
  f.Hovor = S(HovorEdit);
  for (size_t i = 0; i < 6; ++i) f.TLNum[i] = S(TLNum[i]);
  f.Vyzvednout = VyzvednoutEdit->value();
  f.Zamek = ZamekEdit->value();
  f.PocetCislic = PocetCislicEdit->value();
  f.InfoOHesle = InfoOHesle->isChecked();
  f.PovolitGlobalni = PovolitGlobalniVarovani->isChecked();
  f.SpojeniTlacitkem = SpojeniTlacitkem->isChecked();
  f.SystemVemo = SystemVemo->isChecked();
  f.SystemOrla = SystemOrla->isChecked();
  f.Group = S(GroupEdit);
  f.PevneGensa = S(PevneGensaEdit);
  f.NextCall = S(NextCallEdit);
  f.CisloVsem = S(CisloVsemEdit);
  f.Presmerovani = S(PresmerovaniEdit);
  f.IDMelodie = S(IDMelodieEdit);
  f.Zakmit = S(ZakmitEdit);
  f.Varovani = S(VarovaniEdit);
  f.CasDoVolby = S(CasDoVolbyEdit);
  f.VirtualNumber = S(VirtualNumberEdit);
  f.VirtualMin = S(VirtualMinEdit);
  f.VirtualMax = S(VirtualMaxEdit);
  // The tunes have no widget of their own: the tune buttons work on these members, and this copy
  // is how they get into a record or a file.
  f.MelodieTelefonu = MelodieTelefonu;
  f.MelodieDveri = MelodieDveri;
  f.MelodieZvonku = MelodieZvonku;
  f.MelodieID = MelodieID;
  return f;
}

// The mirror of Fields(). A new setting has to be added to both, or opening a file, which gathers
// the fields, changes them and puts them back, would lose it.
void TTelefonForm::SetFields(const TelefonFields& f) {
  IDEdit->setText(Q(f.ID));
  HesloEdit->setText(Q(f.Heslo));
  VyzvaneniEdit->setText(Q(f.Vyzvaneni));
  HovorEdit->setText(Q(f.Hovor));
  for (size_t i = 0; i < 6; ++i) TLNum[i]->setText(Q(f.TLNum[i]));
  VyzvednoutEdit->setValue(f.Vyzvednout);
  ZamekEdit->setValue(f.Zamek);
  PocetCislicEdit->setValue(f.PocetCislic);
  InfoOHesle->setChecked(f.InfoOHesle);
  PovolitGlobalniVarovani->setChecked(f.PovolitGlobalni);
  SpojeniTlacitkem->setChecked(f.SpojeniTlacitkem);
  SystemVemo->setChecked(f.SystemVemo);
  SystemOrla->setChecked(f.SystemOrla);
  GroupEdit->setText(Q(f.Group));
  PevneGensaEdit->setText(Q(f.PevneGensa));
  NextCallEdit->setText(Q(f.NextCall));
  CisloVsemEdit->setText(Q(f.CisloVsem));
  PresmerovaniEdit->setText(Q(f.Presmerovani));
  IDMelodieEdit->setText(Q(f.IDMelodie));
  ZakmitEdit->setText(Q(f.Zakmit));
  VarovaniEdit->setText(Q(f.Varovani));
  CasDoVolbyEdit->setText(Q(f.CasDoVolby));
  VirtualNumberEdit->setText(Q(f.VirtualNumber));
  VirtualMinEdit->setText(Q(f.VirtualMin));
  VirtualMaxEdit->setText(Q(f.VirtualMax));
  MelodieTelefonu = f.MelodieTelefonu;
  MelodieDveri = f.MelodieDveri;
  MelodieZvonku = f.MelodieZvonku;
  MelodieID = f.MelodieID;
}

// Only fills the window; the id comes separately because it belongs to the device entry and not to
// the record.
void TTelefonForm::ShowRecord(const TTelefon& r, int32_t id) {
  SetFields(TelefonToFields(r, id));
}

// Maps the field that failed validation to its edit box. The tab widget is passed along because
// the box may lie on a page that is not in front.
void TTelefonForm::FocusField(TelefonField field) {
  using F = TelefonField;
  QLineEdit* e = nullptr;
  switch (field) {
    case F::ID:
      e = IDEdit;
      break;
    case F::Presmerovani:
      e = PresmerovaniEdit;
      break;
    case F::Zakmit:
      e = ZakmitEdit;
      break;
    case F::Hovor:
      e = HovorEdit;
      break;
    case F::Varovani:
      e = VarovaniEdit;
      break;
    case F::Vyzvaneni:
      e = VyzvaneniEdit;
      break;
    case F::Heslo:
      e = HesloEdit;
      break;
    case F::TL:
      // One code stands for all six button numbers, so the focus goes to the first box even when a
      // later one is wrong.
      e = TLNum[0];
      break;
    case F::IDMelodie:
      e = IDMelodieEdit;
      break;
    case F::CasDoVolby:
      e = CasDoVolbyEdit;
      break;
    case F::CisloVsem:
      e = CisloVsemEdit;
      break;
    case F::PevneGensa:
      e = PevneGensaEdit;
      break;
    case F::Group:
      e = GroupEdit;
      break;
    case F::NextCall:
      e = NextCallEdit;
      break;
    case F::VirtualNumber:
      e = VirtualNumberEdit;
      break;
    case F::VirtualMin:
      e = VirtualMinEdit;
      break;
    case F::VirtualMax:
      e = VirtualMaxEdit;
      break;
    case F::None:
      return;
  }
  FocusOnPage(PageControl1, e);
}

void TTelefonForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  // Validation writes into this copy, so a rejected input leaves the stored record untouched. Only
  // after success is the copy put back, and the new number is handed to Accept separately.
  TTelefon r = *e->Record<TTelefon>();
  int32_t newId = 0;
  TelefonField failed = TelefonField::None;
  if (!ValidateTelefonFields(Fields(), Commands.SelectedIndex(), r, newId, &failed)) {
    FocusField(failed);
    return;
  }
  *e->Record<TTelefon>() = r;
  Commands.Accept(*e, newId);
}

void TTelefonForm::ReadButtonClick() {
  std::vector<uint8_t> image;
  if (!Commands.Read(image)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  // Only the fields of the image come from it; the entry stays as it was.
  TTelefon shown;
  // The order matters: the stored record is copied first and the image decoded over it, so
  // whatever the image lacks keeps its stored value. With no entry selected the defaults of
  // TTelefon take that place.
  if (e && e->Record<TTelefon>()) shown = *e->Record<TTelefon>();
  DecodeTelefon(image.data(), shown);
  // The number shown is the entry's own, not one taken from the image; it is 0 when nothing is
  // selected.
  ShowRecord(shown, e ? e->ID : 0);
}

void TTelefonForm::WriteButtonClick() {
  // Two callbacks: the first stores the window's fields in the entry, the second builds the image.
  // The image is made from the entry and not from the widgets, so edits go to the phone only if
  // the first has accepted them.
  Commands.Write([this] { ZmenitButtonClick(); },
                 [](const TZarizeni& e) {
                   const TelefonImage img = EncodeTelefon(*e.Record<TTelefon>(), e.ID);
                   return std::vector<uint8_t>(img.begin(), img.end());
                 });
}

void TTelefonForm::SaveButtonClick() {
  // Saves what the window shows, including edits not yet stored in the entry.
  Commands.SaveSettingsFile([&](IniFile& ini) { SaveTelefonSettings(ini, Fields()); }, true);
}

void TTelefonForm::OpenButtonClick() {
  Commands.OpenSettingsFile(
      [&](const IniFile& ini) {
        // Loading starts from the current fields, so a setting the loader leaves alone keeps what
        // the window shows. The result fills the window only; the entry changes when the user
        // applies it.
        TelefonFields f = Fields();
        LoadTelefonSettings(ini, f);
        SetFields(f);
      },
      [this](IniFile& ini) { SaveTelefonSettings(ini, Fields()); });
}

void TTelefonForm::ExistButtonClick() {
  Commands.Existuje();
}

void TTelefonForm::HWIDButtonClick() {
  // Passes the number as typed, not the entry's stored one, together with the means to store the
  // fields.
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TTelefonForm::HelpButtonClick() {
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

void TTelefonForm::VolatButtonClick() {
  // A call goes through PhoneCall, while hanging up and the bell use PhoneRequest; all of them
  // address the device selected at the moment of the click.
  PhoneCall(Commands.SelectedIndex(), PhoneFrame(2, kPhoneCallCode, kPhoneCallValue));
}

void TTelefonForm::ZavesitButtonClick() {
  PhoneRequest(Commands.SelectedIndex(), PhoneFrame(0, kPhoneHangUpCode, 0));
}

void TTelefonForm::BitBtn4MouseDown() {
  // The value 1 switches the bell on and the 0 sent on release switches it off, so the two
  // handlers belong together.
  PhoneRequest(Commands.SelectedIndex(), PhoneFrame(0, kPhoneBellCode, 1));
}

void TTelefonForm::BitBtn4MouseUp() {
  PhoneRequest(Commands.SelectedIndex(), PhoneFrame(0, kPhoneBellCode, 0));
}

void TTelefonForm::BitBtn1Click() {
  // The editor gets a pointer into the form's own member, not into the record, so a changed tune
  // still has to be applied like any other field.
  EditTune(MelodieTelefonu.data());
}

void TTelefonForm::BitBtn3Click() {
  EditTune(MelodieDveri.data());
}

void TTelefonForm::BitBtn2Click() {
  EditTune(MelodieZvonku.data());
}

void TTelefonForm::BitBtn5Click() {
  EditTune(MelodieID.data());
}

// --- the family

namespace {

using LorvinDecoder = std::string (*)(const uint8_t*, TTelefon&);
using LorvinEncoder = void (*)(const TTelefon&, uint8_t*);

// Types 32 and 56: the main window's read, decode and configure-all write.
void RegisterLorvinPhone(const DeviceFamily& base, const DeviceFormKind& kind, LorvinDecoder decode,
                         LorvinEncoder encode, void (*registerForm)(DeviceFamily&)) {
  // Works on a copy, so what one phone type sets does not leak into the base or into the next
  // type.
  DeviceFamily f = base;
  // A null registerForm is allowed and leaves the form callbacks as they are in the base.
  if (registerForm) registerForm(f);
  f.typeCodes = {kind.typ};
  SetEepromImageSlots<TTelefon>(f, kind, decode, encode);
  RegisterDeviceFamily(std::move(f));
}

}  // namespace

// Builds the callbacks shared by the phones first, then derives three families from them. Each
// family is registered with its own type code and its own image format.
void RegisterTelefonFamily() {
  DeviceFamily phones;
  phones.name = "TTelefon";
  // A new record starts from the defaults of its type; an empty one is a plain TTelefon whatever
  // the type.
  phones.newRecord = [](int32_t typ) { return MakeRecord(TelefonDefaults(typ)); };
  phones.emptyRecord = [](int32_t) { return MakeRecord<TTelefon>(); };
  phones.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveTelefonProject(e, ini, s);
  };
  phones.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadTelefonProject(e, ini, s);
  };
  phones.phonePassword = [](DeviceRecord& record) {
    PhonePassword p;
    // The digits point into the record itself, so they are valid only while that record lives. A
    // record of another kind leaves the result at its defaults.
    if (TTelefon* r = RecordAs<TTelefon>(&record)) p.digits = r->Heslo.data();
    return p;
  };
  // Every phone keeps its own password and name.
  phones.templateTargets = {kTelefonType, kBastraLorvinType, kCorselLorvinType};
  // All three target types keep their settings in a TTelefon, so one copy routine serves a
  // template between them. The lambda puts the target's own two values back over those of the
  // template.
  phones.copyTemplate = CopyRecordKeeping<TTelefon>([](const TTelefon& target, TTelefon& copy) {
    copy.Heslo = target.Heslo;
    copy.Popis = target.Popis;
  });
  DeviceFamily telefon = phones;
  // Both calls must come before the assignments below: they copy telefon while it holds only the
  // shared part, and would otherwise take over this type's read, decode, write and form callbacks.
  RegisterLorvinPhone(telefon, kBastraLorvinFormKind, &DecodeBastraLorvin, &EncodeBastraLorvin,
                      &RegisterBastraLorvinForm);
  RegisterLorvinPhone(telefon, kCorselLorvinFormKind, &DecodeCorselLorvin, &EncodeCorselLorvin,
                      &RegisterCorselLorvinForm);

  telefon.typeCodes = {kTelefonType};
  telefon.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadEepromStep(id, kTelefonEepromSize, data.Buffer.data());
  };
  telefon.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string&) {
    if (TTelefon* r = e.Record<TTelefon>()) DecodeTelefon(data.Buffer.data(), *r);
  };
  // The index must be a valid position in Devices(); it is used without a check. An entry whose
  // record is of another kind reports false and nothing is written.
  telefon.write = [](int32_t index) {
    const TZarizeni& e = Devices()[size_t(index)];
    const TTelefon* r = e.Record<TTelefon>();
    if (!r) return false;
    // The number is not part of the record, so it is passed to the encoder beside it, as in
    // WriteButtonClick.
    const TelefonImage img = EncodeTelefon(*r, e.ID);
    return WriteConfigureAllEntry(kTelefonFormKind, index,
                                  std::vector<uint8_t>(img.begin(), img.end()));
  };
  telefon.form = "TTelefonForm";
  telefon.showForm = [](TZarizeni& e, int32_t) {
    if (!TelefonForm) return;
    // The fields are filled before the window appears, so it does not open with the previous
    // phone's values.
    if (const TTelefon* r = e.Record<TTelefon>()) TelefonForm->ShowRecord(*r, e.ID);
    TelefonForm->show();
  };
  telefon.hideForm = [] {
    if (TelefonForm) TelefonForm.Raw()->hide();
  };
  telefon.formVisible = [] { return TelefonForm && TelefonForm.Raw()->isVisible(); };
  // One help page for each tab, in tab order and from the same captions the window uses.
  for (const char* tab : kTelefonTabs)
    telefon.helpPages.push_back(TabHelpPage(kTelefonFormKind, tab));
  // Moved last, as telefon is not used again; the two families above already hold their own
  // copies.
  RegisterDeviceFamily(std::move(telefon));
}

void TTelefonForm::Button1Click() {
  // Modal: the call returns when the test window closes. That window takes its phone from the main
  // window's selection, so no number is passed.
  if (TelefonKeyForm) TelefonKeyForm->exec();
}

}  // namespace vemo
