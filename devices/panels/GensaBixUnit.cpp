/*
 * Builds and runs the configuration window used for both the Gensa Bix and the Gensa Bix Diru,
 * with typ_ choosing the differences. Values pass between the widgets and GensaBixFields, and from
 * there to a device-list record, a settings file or the panel's memory. The key map, the ringing
 * table and the access list are not kept in this form but in DoorPanels() and two shared dialogs,
 * so saving or showing a record has to handle them along with the fields. Reading a panel changes
 * what is shown and not the list; writing first takes the edits into the list entry and then sends
 * that entry.
 */
#include "devices/panels/GensaBixUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "buslink/PanelData.h"
#include "buslink/Ports.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/panels/GensaBixServisUnit.h"
#include "devices/panels/GensaBixVovuServisUnit.h"
#include "devices/panels/GensaBixVovuUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "devices/panels/QtPanelWidgets.h"
#include "devices/panels/VyzvaneniGensaUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "platform/IniFile.h"

namespace vemo {

FormRef<TGensaBixForm> GensaBixForm;

namespace {

// Fills a tab page from top to bottom: row is the next free grid row, and each helper places its
// widgets there and moves it on by one. Captions are in column 0 and fields in column 1. Qt owns
// the widgets through their parent, so a Page can be copied and dropped.
struct Page {
  QWidget* widget;
  QGridLayout* grid;
  int row = 0;

  QLineEdit* Edit(const char* caption, const char* name) {
    auto* label = new QLabel(QString::fromUtf8(caption), widget);
    auto* edit = new QLineEdit(widget);
    edit->setObjectName(name);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    // The row moves on here and not with the label, which keeps the two side by side.
    grid->addWidget(edit, row++, 1);
    return edit;
  }
  QSpinBox* Spin(const char* caption, const char* name, int max) {
    auto* label = new QLabel(QString::fromUtf8(caption), widget);
    auto* spin = new QSpinBox(widget);
    spin->setObjectName(name);
    // The spin box clamps whatever is set later to 0..max, so a larger value from a record or file
    // would be shown as max.
    spin->setRange(0, max);
    label->setBuddy(spin);
    grid->addWidget(label, row, 0);
    grid->addWidget(spin, row++, 1);
    return spin;
  }
  QCheckBox* Check(const char* caption, const char* name) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), widget);
    box->setObjectName(name);
    // Spans both columns, since the box carries its own caption.
    grid->addWidget(box, row++, 0, 1, 2);
    return box;
  }
  QPushButton* Button(const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), widget);
    b->setObjectName(name);
    grid->addWidget(b, row++, 1);
    return b;
  }
};

Page NewPage(QTabWidget* tabs, const char* caption) {
  auto* w = new QWidget(tabs);
  auto* grid = new QGridLayout(w);
  tabs->addTab(w, QString::fromUtf8(caption));
  return {w, grid};
}

// Gives the spare height to the first unused row, so the fields stay together at the top. Call it
// after the last widget of the page, or the stretch lands on a row in use.
void Finish(Page& p) {
  p.grid->setRowStretch(p.row, 1);
}

}  // namespace

TGensaBixForm::TGensaBixForm(QWidget* parent) : TGensaBixForm(kGensaBixType, parent) {}

// The type is fixed for the life of the form: it picks the form kind for Commands here and the
// widgets, limits and encoding later. BuildContent is handed to Content instead of being called
// directly.
TGensaBixForm::TGensaBixForm(int32_t typ, QWidget* parent)
    : QWidget(parent, Qt::Window),
      Commands(*this, typ == kGensaBixDiruType ? kGensaBixVovuFormKind : kGensaBixFormKind),
      typ_(typ) {
  const bool diru = typ == kGensaBixDiruType;
  setObjectName(diru ? "GensaBixVovuForm" : "GensaBixForm");
  setWindowTitle(diru ? "Gensa Bix Diru v.2" : "Gensa Bix Diru");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

// The widgets made under diru do not exist on a Bix form, which is why Fields and SetFields test
// those pointers before use.
void TGensaBixForm::BuildContent() {
  const int32_t typ = typ_;
  const bool diru = typ == kGensaBixDiruType;
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  Page volani = NewPage(PageControl1, kGensaBixPages[0]);
  IDEdit = volani.Edit("ID/Číslo (1-250)", "IDEdit");
  // The ID is for display: GensaBixFields does not carry it, so editing it here would change
  // nothing in the record.
  IDEdit->setReadOnly(true);
  HovorEdit = volani.Edit("Max. délka hovoru [s]", "HovorEdit");
  VarovaniEdit = volani.Edit("Doba varování [s]", "VarovaniEdit");
  CasDoVolbyEdit = volani.Edit("Čas do volby [s]", "CasDoVolbyEdit");
  ZruseniVolaniEdit = volani.Edit("Čas zrušení volání [s]", "ZruseniVolaniEdit");
  VyzvaneniEdit = volani.Edit("Doba vyzvánění [s]", "VyzvaneniEdit");
  ZrusitHovorCB = volani.Check("Zrušit hovor", "ZrusitHovorCB");
  ZvoneniTlacitkemCB = volani.Check("Zvonení tlačítkem", "ZvoneniTlacitkemCB");
  VyzvaneniBtn = volani.Button("Vyzvánění", "VyzvaneniBtn");
  Finish(volani);

  Page vstup = NewPage(PageControl1, kGensaBixPages[1]);
  ZamekEdit = vstup.Edit("Doba otevření zámku [s]", "ZamekEdit");
  CasHeslaEdit = vstup.Edit("Čas hesla [s]", "CasHeslaEdit");
  ZvukZamkuEdit = vstup.Spin("Zvuk zámku", "ZvukZamkuEdit", 30);
  if (diru) {
    ZvukZamkuSB = new QToolButton(vstup.widget);
    ZvukZamkuSB->setObjectName("ZvukZamkuSB");
    ZvukZamkuSB->setText("...");
    // Spin has already moved to the next row, so row - 1 puts the button beside the spin box, in
    // column 2.
    vstup.grid->addWidget(ZvukZamkuSB, vstup.row - 1, 2);
    HesloEINKEdit = vstup.Edit("Heslo pro jmenovku", "HesloEINKEdit");
    OznamovatEdit = vstup.Edit("Oznamovat", "OznamovatEdit");
  }
  KodyBtn = vstup.Button("Přístupy v čipu", "KodyBtn");
  Finish(vstup);

  Page hw = NewPage(PageControl1, kGensaBixPages[2]);
  PocetTlacitekEdit = hw.Edit("Počet I2C DPS", "PocetTlacitekEdit");
  AdresaTlacitekEdit = hw.Edit("Poč. adresa I2C", "AdresaTlacitekEdit");
  // Both volume boxes take their upper bound from the type, so the same record value may be
  // clamped on one form and not on the other.
  const int maxVolume = GensaBixMaxVolume(typ);
  HlasitostReproduktoruEdit =
      hw.Spin("Hlasitost reproduktoru", "HlasitostReproduktoruEdit", maxVolume);
  HlasitostInfoEdit = hw.Spin("Hlasitost info", "HlasitostInfoEdit", maxVolume);
  PriblizeniOnEdit = hw.Edit("Čas zapnutí přiblížení", "PriblizeniOnEdit");
  PriblizeniOffEdit = hw.Edit("Čas vypnutí přiblížení", "PriblizeniOffEdit");
  DobaPodsvetleniEdit = hw.Edit("Doba podsvětlení [s]", "DobaPodsvetleniEdit");
  JasPodsvetleniEdit = hw.Edit("Jas podsvětlení", "JasPodsvetleniEdit");
  if (diru) PrepocitatKlavesniciCB = hw.Check("Přepočítat klávesnici", "PrepocitatKlavesniciCB");
  Klavesnice = hw.Button("Tlačítka", "Klavesnice");
  Finish(hw);

  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    return b;
  };
  OpenButton = button("Otevřít", "OpenButton");
  SaveButton = button("Uložit", "SaveButton");
  ReadButton = button("Přečíst", "ReadButton");
  WriteButton = button("Zapsat", "WriteButton");
  ZmenitButton = button("Změnit", "ZmenitButton");
  ServisBtn = button("Servis", "ServisBtn");
  ExistButton = button("Existuje", "ExistButton");
  HelpButton = button("Nápověda", "HelpButton");
  auto* buttons = new QGridLayout;
  QPushButton* order[] = {OpenButton,   SaveButton, ReadButton,  WriteButton,
                          ZmenitButton, ServisBtn,  ExistButton, HelpButton};
  // Two rows of four: i = 5, ServisBtn, goes to row 1, column 1.
  for (int i = 0; i < 8; ++i) buttons->addWidget(order[i], i / 4, i % 4);

  auto* top = new QVBoxLayout(this);
  top->addWidget(PageControl1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TGensaBixForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TGensaBixForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TGensaBixForm::WriteButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TGensaBixForm::ExistButtonClick);
  connect(Klavesnice, &QPushButton::clicked, this, &TGensaBixForm::KlavesniceClick);
  connect(VyzvaneniBtn, &QPushButton::clicked, this, &TGensaBixForm::VyzvaneniBtnClick);
  connect(KodyBtn, &QPushButton::clicked, this, &TGensaBixForm::KodyBtnClick);
  connect(HelpButton, &QPushButton::clicked, this, &TGensaBixForm::HelpButtonClick);
  connect(ServisBtn, &QPushButton::clicked, this, &TGensaBixForm::ServisBtnClick);
  connect(OpenButton, &QPushButton::clicked, this, &TGensaBixForm::OpenButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TGensaBixForm::SaveButtonClick);

  // Has to come last, because SetFields writes to nearly every input created above.
  SetFields(GensaBixToFields(GensaBixDefaults(typ)));
}

void TGensaBixForm::FormCreate() {
  Commands.FormCreate();
}

void TGensaBixForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Collects the inputs as they stand, texts unchecked; ZmenitButtonClick has them validated.
// SetFields is the counterpart, and a new field needs a line in both.
GensaBixFields TGensaBixForm::Fields() const {
  GensaBixFields f;
  f.Hovor = S(HovorEdit);
  f.Varovani = S(VarovaniEdit);
  f.CasDoVolby = S(CasDoVolbyEdit);
  f.ZruseniVolani = S(ZruseniVolaniEdit);
  f.Vyzvaneni = S(VyzvaneniEdit);
  f.Zamek = S(ZamekEdit);
  f.CasHesla = S(CasHeslaEdit);
  f.PocetTlacitek = S(PocetTlacitekEdit);
  f.AdresaTlacitek = S(AdresaTlacitekEdit);
  f.PriblizeniOn = S(PriblizeniOnEdit);
  f.PriblizeniOff = S(PriblizeniOffEdit);
  f.DobaPodsvetleni = S(DobaPodsvetleniEdit);
  f.JasPodsvetleni = S(JasPodsvetleniEdit);
  f.ZvukZamku = ZvukZamkuEdit->value();
  f.HlasitostReproduktoru = HlasitostReproduktoruEdit->value();
  f.HlasitostInfo = HlasitostInfoEdit->value();
  f.ZrusitHovor = ZrusitHovorCB->isChecked();
  f.ZvoneniTlacitkem = ZvoneniTlacitkemCB->isChecked();
  // Without the Diru's widgets these three keep the defaults of GensaBixFields.
  if (PrepocitatKlavesniciCB) f.PrepocitatKlavesnici = PrepocitatKlavesniciCB->isChecked();
  if (HesloEINKEdit) f.HesloEINK = S(HesloEINKEdit);
  if (OznamovatEdit) f.Oznamovat = S(OznamovatEdit);
  return f;
}

void TGensaBixForm::SetFields(const GensaBixFields& f) {
  HovorEdit->setText(Q(f.Hovor));
  VarovaniEdit->setText(Q(f.Varovani));
  CasDoVolbyEdit->setText(Q(f.CasDoVolby));
  ZruseniVolaniEdit->setText(Q(f.ZruseniVolani));
  VyzvaneniEdit->setText(Q(f.Vyzvaneni));
  ZamekEdit->setText(Q(f.Zamek));
  CasHeslaEdit->setText(Q(f.CasHesla));
  PocetTlacitekEdit->setText(Q(f.PocetTlacitek));
  AdresaTlacitekEdit->setText(Q(f.AdresaTlacitek));
  PriblizeniOnEdit->setText(Q(f.PriblizeniOn));
  PriblizeniOffEdit->setText(Q(f.PriblizeniOff));
  DobaPodsvetleniEdit->setText(Q(f.DobaPodsvetleni));
  JasPodsvetleniEdit->setText(Q(f.JasPodsvetleni));
  ZvukZamkuEdit->setValue(f.ZvukZamku);
  HlasitostReproduktoruEdit->setValue(f.HlasitostReproduktoru);
  HlasitostInfoEdit->setValue(f.HlasitostInfo);
  ZrusitHovorCB->setChecked(f.ZrusitHovor);
  ZvoneniTlacitkemCB->setChecked(f.ZvoneniTlacitkem);
  if (PrepocitatKlavesniciCB) PrepocitatKlavesniciCB->setChecked(f.PrepocitatKlavesnici);
  if (HesloEINKEdit) HesloEINKEdit->setText(Q(f.HesloEINK));
  if (OznamovatEdit) OznamovatEdit->setText(Q(f.Oznamovat));
}

// Adds to the fields the parts edited in other dialogs. A dialog that does not exist leaves its
// part empty or at its default instead of failing.
GensaBixSettings TGensaBixForm::Settings() const {
  GensaBixSettings s;
  s.Fields = Fields();
  s.Tlacitka = DoorPanels().KeyMap;
  if (VyzvaneniGensaForm) s.VyzvaneniBytu = VyzvaneniGensaForm.Raw()->VyzvaneniBytu;
  if (PristupRDForm) s.Pristupy = PristupRDForm.Raw()->Seznam;
  return s;
}

// Overwrites the shared key map and dialog lists as well as the fields, so whatever was being
// edited there is replaced.
void TGensaBixForm::SetSettings(const GensaBixSettings& s) {
  SetFields(s.Fields);
  DoorPanels().KeyMap = s.Tlacitka;
  if (VyzvaneniGensaForm) VyzvaneniGensaForm.Raw()->VyzvaneniBytu = s.VyzvaneniBytu;
  if (PristupRDForm) PristupRDForm.Raw()->Seznam = s.Pristupy;
}

// Does for a record what SetSettings does for a settings file. The access list is stored
// differently in the record and in the dialog; BixAccessList converts it here one way and in
// ZmenitButtonClick the other.
void TGensaBixForm::ShowRecord(const TGensaBix& r) {
  SetFields(GensaBixToFields(r));
  DoorPanels().KeyMap = r.Tlacitka;
  if (VyzvaneniGensaForm) VyzvaneniGensaForm.Raw()->VyzvaneniBytu = r.VyzvaneniBytu;
  if (PristupRDForm) PristupRDForm.Raw()->Seznam = BixAccessList(r.Pristupy);
}

void TGensaBixForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  // Works on a copy, so fields that fail validation leave the list entry exactly as it was. The
  // copy also keeps the entry's own ringing table or access list when the dialog for it does not
  // exist.
  TGensaBix r = *e->Record<TGensaBix>();
  if (!ValidateGensaBixFields(typ_, Fields(), r)) return;
  r.Tlacitka = DoorPanels().KeyMap;
  if (VyzvaneniGensaForm) r.VyzvaneniBytu = VyzvaneniGensaForm.Raw()->VyzvaneniBytu;
  if (PristupRDForm) r.Pristupy = BixAccessList(PristupRDForm.Raw()->Seznam);
  *e->Record<TGensaBix>() = std::move(r);
  // Comes after the new record is in place, so whatever follows acceptance sees the changed entry.
  Commands.Accept(*e, e->ID);
}

// Belongs after every successful Enter, on failure too, and before any message box; otherwise the
// window would stay disabled with the progress display open.
void TGensaBixForm::EndBusWork() {
  setEnabled(true);
  Progress().Hide();
}

void TGensaBixForm::ReadButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e || !e->Record<TGensaBix>()) return;
  // Everything needed from the entry is copied before Enter, which can prompt for a password while
  // the list changes; e is not used after that call.
  const int32_t id = e->ID;
  // What the panel holds is only shown: the entry changes through Změnit.
  TGensaBix shown = *e->Record<TGensaBix>();
  std::string password = e->HesloCfg;
  if (!Commands.Enter(id, typ_, password)) return;
  Progress().SetTitle("Čtu zařízení");
  TDevMemory image;
  const BixReadStep step = ReadGensaBixMemory(id, image);
  EndBusWork();
  if (step != BixReadStep::Done) {
    Ui().MessageBox(MsgKind::Error, BixReadFailedText(step), mbAbort);
    return;
  }
  // Decodes over the copy of the entry's record, so anything the decoder does not set keeps the
  // value from the list.
  DecodeGensaBix(typ_, image, shown);
  ShowRecord(shown);
}

// Sends the record from the list, not the widgets directly, so the edits have to be accepted into
// the list first. With no entry selected it goes no further than ZmenitButtonClick.
void TGensaBixForm::WriteButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  if (!Commands.SelectedEntry()) {
    ZmenitButtonClick();
    return;
  }
  // The position is remembered instead of a pointer, because accepting the change or a password
  // prompt may alter the list; it is checked against the size again before each use.
  const int32_t index = Commands.SelectedIndex();
  ZmenitButtonClick();
  // Rejected edits stop here, so the panel is not given the old record as if it were the new one.
  if (!Commands.ChangeAccepted() || index >= int32_t(Devices().size())) return;
  const int32_t id = Devices()[size_t(index)].ID;
  std::string password = Devices()[size_t(index)].HesloCfg;
  if (!Commands.Enter(id, typ_, password)) return;
  Progress().SetTitle("Zapisuji zařízení");
  // The list may have changed while a password prompt was open.
  if (index >= int32_t(Devices().size()) || !Devices()[size_t(index)].Record<TGensaBix>()) {
    EndBusWork();
    return;
  }
  TZarizeni& e = Devices()[size_t(index)];
  // The result is the error text; an empty string means the panel took the data.
  const std::string failed =
      WriteGensaBixMemory(e.ID, EncodeGensaBix(typ_, *e.Record<TGensaBix>()));
  EndBusWork();
  if (!failed.empty()) {
    Ui().MessageBox(MsgKind::Error, failed, mbAbort);
    return;
  }
  // Reached only after a successful write. A failed one returns above and leaves Zmena set, so the
  // entry still counts as not written.
  e.Zmena = 0;
  if (MainForm) MainForm->RefreshDeviceList();
}

void TGensaBixForm::ExistButtonClick() {
  Commands.Existuje();
}

void TGensaBixForm::KlavesniceClick() {
  OpenKeyMapDialog();
}

void TGensaBixForm::VyzvaneniBtnClick() {
  if (!VyzvaneniGensaForm) return;
  // Loaded on each opening, because reading a panel or opening a file may have replaced the table
  // since the last time.
  VyzvaneniGensaForm->LoadRingGrid();
  VyzvaneniGensaForm->ShowModal();
}

void TGensaBixForm::KodyBtnClick() {
  if (!PristupRDForm) return;
  const TZarizeni* e = Commands.SelectedEntry();
  // Without a selected entry the ID comes from the edit; toInt gives 0 when the text is not a
  // number.
  const int32_t id = e ? e->ID : IDEdit->text().toInt();
  PristupRDForm->MaxPocet = kBixMaxCodes;
  // The narrowing to a byte loses nothing for IDs in the 1-250 range the form states.
  PristupRDForm->IDZarizeni = uint8_t(id);
  PristupRDForm->IDBrany = id;
  PristupRDForm->ShowAccessList();
  PristupRDForm->ShowModal();
}

void TGensaBixForm::ServisBtnClick() {
  // Each type has a window of its own.
  TBixServisForm* window = typ_ == kGensaBixDiruType
                               ? static_cast<TBixServisForm*>(GensaBixVovuServisForm)
                               : static_cast<TBixServisForm*>(GensaBixServisForm);
  if (!window) return;
  // The window needs a real entry for its ID and record, so nothing opens without a valid
  // selection.
  const int32_t index = Commands.SelectedIndex();
  if (index < 0 || index >= int32_t(Devices().size())) return;
  window->ID = Devices()[size_t(index)].ID;
  // Points into the device list and is not a copy, so it holds only as long as that entry stays in
  // place.
  window->Record = Devices()[size_t(index)].Record<TGensaBix>();
  // Must follow ID and Record, since the page change works with the panel they name. The serial
  // text is cleared so that nothing from a previously opened panel remains.
  window->PageControl1Change();
  window->SerialMemo->clear();
  window->exec();
}

void TGensaBixForm::HelpButtonClick() {
  // The help topic follows the caption of the open tab, so renaming a page also changes the topic
  // asked for.
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

void TGensaBixForm::SaveButtonClick() {
  // The file holds the nameplate password and the access codes.
  Commands.SaveSettingsFile([&](IniFile& ini) { SaveGensaBixSettings(typ_, ini, Settings()); },
                            true);
}

void TGensaBixForm::OpenButtonClick() {
  Commands.OpenSettingsFile(
      [&](const IniFile& ini) {
        // Starts from the current settings, so a key the file lacks can keep the value now in the
        // form.
        GensaBixSettings s = Settings();
        LoadGensaBixSettings(typ_, ini, s);
        SetSettings(s);
      },
      // One layout for both types: the Diru's, with three keys more.
      [this](IniFile& ini) { SaveGensaBixSettings(kGensaBixDiruType, ini, Settings()); });
}

// Both types share the record type and the page list; they differ in the family made for the type,
// the form name, the form reference and the form kind. Each family is moved into the registry and
// must not be used afterwards.
void RegisterGensaBixFamily() {
  DeviceFamily f = MakeGensaBixFamily(kGensaBixType);
  SetRecordFormSlots<TGensaBix>(f, "TGensaBixForm", &GensaBixForm, kGensaBixFormKind,
                                kGensaBixPages);
  RegisterDeviceFamily(std::move(f));
  DeviceFamily diru = MakeGensaBixFamily(kGensaBixDiruType);
  SetRecordFormSlots<TGensaBix>(diru, "TGensaBixVovuForm", &GensaBixVovuForm, kGensaBixVovuFormKind,
                                kGensaBixPages);
  RegisterDeviceFamily(std::move(diru));
}

}  // namespace vemo
