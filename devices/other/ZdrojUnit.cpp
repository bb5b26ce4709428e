/*
 * Builds the power supply's configuration window and registers its device family, so that the main
 * window can create, read, write, save and show such entries. The window's contents travel as one
 * ZdrojFields bundle: Fields gathers it, SetFields spreads it, and ValidateZdrojFields turns it
 * into a record and an ID. EncodeZdroj and DecodeZdroj convert the record to and from the EEPROM
 * image, for the buttons as well as for the registry slots. Settings files work on the bundle
 * directly and bypass the record. The live state is shown by a separate dialog.
 */
#include "devices/other/ZdrojUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "buslink/Fields.h"
#include "devices/other/ZdrojStavUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/QtFormText.h"
#include "mainwindow/ReadDevices.h"
#include "platform/IniFile.h"

namespace vemo {

FormRef<TZdrojForm> ZdrojForm;

namespace {

// Lays out one row as caption, edit and unit in columns 0 to 2, and returns the edit for the
// caller to keep. A null or empty unit leaves column 2 free.
QLineEdit* AddField(QWidget* parent, QGridLayout* grid, int row, const char* caption,
                    const char* unit, const char* name, const char* hint) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setToolTip(QString::fromUtf8(hint));
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  if (unit && *unit) grid->addWidget(new QLabel(QString::fromUtf8(unit), parent), row, 2);
  return edit;
}

}  // namespace

TZdrojForm::TZdrojForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("ZdrojForm");
  setWindowTitle("Zdroj");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TZdrojForm::BuildContent() {
  auto* grid = new QGridLayout;
  // Each call takes the current row and then advances it, so a field inserted between two others
  // shifts the later ones by itself.
  int row = 0;
  IDEdit = AddField(this, grid, row++, "ID/Číslo (1-250)", "", "IDEdit", "");
  InfoEdit = AddField(this, grid, row++, "Informace o stavu", "", "InfoEdit",
                      "Zařízení, kterému zdroj hlásí změny stavu (např. výpadek sítě)");
  MaxProudEdit = AddField(this, grid, row++, "Maximální proud", "A", "MaxProudEdit",
                          "Nejvyšší odebíraný proud; nad ním se zdroj vypne na čas zkratu");
  ZapinaciProudEdit = AddField(this, grid, row++, "Zapínací proud linky", "A", "ZapinaciProudEdit",
                               "Proud linky na konci zapínacího cyklu; nad ním se zdroj vypne");
  CasZkratuEdit = AddField(this, grid, row++, "Čas zkratu", "ms", "CasZkratuEdit",
                           "Jak dlouho zůstane zdroj po zkratu vypnutý");
  CasZapinaniEdit = AddField(this, grid, row++, "Čas zapínání linky", "", "CasZapinaniEdit",
                             "Délka zapínacího cyklu s malým proudem");
  PovolenePretizeniEdit =
      AddField(this, grid, row++, "Povolená doba přetížení", "ms", "PovolenePretizeniEdit",
               "Jak dlouho se přehlíží proudová špička po připojení napájení");
  MinAkuEdit = AddField(this, grid, row++, "Minimální napětí AKU", "V", "MinAkuEdit",
                        "Pod tímto napětím se zdroj napájený jen z akumulátoru vypne");
  PocatekAkuEdit = AddField(this, grid, row++, "Počátek nabíjení AKU", "V", "PocatekAkuEdit",
                            "Pod tímto napětím začne nabíjení");
  KonecAkuEdit = AddField(this, grid, row++, "Konec nabíjení AKU", "V", "KonecAkuEdit",
                          "Nad tímto napětím nabíjení skončí (teče jen udržovací proud)");
  ObnoveniAkuEdit = AddField(this, grid, row++, "Obnovení napájení z AKU", "V", "ObnoveniAkuEdit",
                             "Nad tímto napětím se vypnutý zdroj znovu zapne");
  ProudAkuEdit = AddField(this, grid, row++, "Nabíjecí proud AKU", "A", "ProudAkuEdit",
                          "Nabíjecí proud a maximální proud by neměly překročit vstupní proud");
  GlobalInfoCB = new QCheckBox(QString::fromUtf8("Globální informace o stavu"), this);
  GlobalInfoCB->setObjectName("GlobalInfoCB");
  // The box carries its own caption and therefore spans all three columns.
  grid->addWidget(GlobalInfoCB, row++, 0, 1, 3);
  CasovacVypnutiEdit = AddField(this, grid, row++, "Časovač vypnutí", "s", "CasovacVypnutiEdit",
                                "Po ohlášení vypnutí se zdroj vypne po tomto čase");
  HlaseniAkuEdit = AddField(this, grid, row++, "Hlášení akumulátoru", "V", "HlaseniAkuEdit",
                            "Napětí akumulátoru hlášené ostatním zařízením");
  auto* reakceLabel = new QLabel(QString::fromUtf8("Reakce na zkrat"), this);
  ReakceNaZkratCB = new QComboBox(this);
  ReakceNaZkratCB->setObjectName("ReakceNaZkratCB");
  // The position in this list is the value that goes into ReakceNaZkrat, from 0 for the first item
  // to 3 for the last. Reordering the items would change the meaning of values already saved.
  for (const char* item : {"Zapínání linky", "Přetížení", "Ignorovat 100ms", "Vypnout výstup"})
    ReakceNaZkratCB->addItem(QString::fromUtf8(item));
  // This choice is provisional: ShowRecord at the end of the method replaces it with the value
  // from the defaults.
  ReakceNaZkratCB->setCurrentIndex(3);
  grid->addWidget(reakceLabel, row, 0);
  grid->addWidget(ReakceNaZkratCB, row++, 1);

  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    return b;
  };
  ZmenitButton = button("Změnit", "ZmenitButton");
  ReadButton = button("Přečíst", "ReadButton");
  WriteButton = button("Zapsat", "WriteButton");
  SaveButton = button("Uložit", "SaveButton");
  OpenButton = button("Otevřít", "OpenButton");
  ExistButton = button("Existuje", "ExistButton");
  NapovedaBtn = button("Nápověda", "NapovedaBtn");
  StavButton = button("Stav", "StavButton");
  auto* buttons = new QVBoxLayout;
  // This list sets the order on screen, which differs from the order of creation: Stav stands
  // above Nápověda.
  for (QPushButton* b : {ZmenitButton, ReadButton, WriteButton, SaveButton, OpenButton, ExistButton,
                         StavButton, NapovedaBtn})
    buttons->addWidget(b);
  buttons->addStretch();

  auto* top = new QHBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TZdrojForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TZdrojForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TZdrojForm::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TZdrojForm::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TZdrojForm::OpenButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TZdrojForm::ExistButtonClick);
  connect(NapovedaBtn, &QPushButton::clicked, this, &TZdrojForm::NapovedaBtnClick);
  connect(StavButton, &QPushButton::clicked, this, &TZdrojForm::StavButtonClick);

  // Must come last, since SetFields writes to every input widget made above.
  ShowRecord(ZdrojDefaults(), 1);
}

void TZdrojForm::FormCreate() {
  Commands.FormCreate();
}

void TZdrojForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Collects the inputs as they stand, without checking them; bad values are caught later in
// ValidateZdrojFields. The combo box gives -1 when nothing is selected.
ZdrojFields TZdrojForm::Fields() const {
  ZdrojFields f;
  f.ID = S(IDEdit);
  f.Info = S(InfoEdit);
  f.MaxProud = S(MaxProudEdit);
  f.ZapinaciProud = S(ZapinaciProudEdit);
  f.CasZkratu = S(CasZkratuEdit);
  f.CasZapinani = S(CasZapinaniEdit);
  f.PovolenePretizeni = S(PovolenePretizeniEdit);
  f.MinAku = S(MinAkuEdit);
  f.PocatekNabijeni = S(PocatekAkuEdit);
  f.KonecNabijeni = S(KonecAkuEdit);
  f.Obnoveni = S(ObnoveniAkuEdit);
  f.NabijeciProud = S(ProudAkuEdit);
  f.GlobalInfo = GlobalInfoCB->isChecked();
  f.CasovacVypnuti = S(CasovacVypnutiEdit);
  f.HlaseniAku = S(HlaseniAkuEdit);
  f.ReakceNaZkrat = ReakceNaZkratCB->currentIndex();
  return f;
}

// The counterpart of Fields: a new input has to be added to both, or it would be lost when
// settings are saved or loaded.
void TZdrojForm::SetFields(const ZdrojFields& f) {
  IDEdit->setText(Q(f.ID));
  InfoEdit->setText(Q(f.Info));
  MaxProudEdit->setText(Q(f.MaxProud));
  ZapinaciProudEdit->setText(Q(f.ZapinaciProud));
  CasZkratuEdit->setText(Q(f.CasZkratu));
  CasZapinaniEdit->setText(Q(f.CasZapinani));
  PovolenePretizeniEdit->setText(Q(f.PovolenePretizeni));
  MinAkuEdit->setText(Q(f.MinAku));
  PocatekAkuEdit->setText(Q(f.PocatekNabijeni));
  KonecAkuEdit->setText(Q(f.KonecNabijeni));
  ObnoveniAkuEdit->setText(Q(f.Obnoveni));
  ProudAkuEdit->setText(Q(f.NabijeciProud));
  GlobalInfoCB->setChecked(f.GlobalInfo);
  CasovacVypnutiEdit->setText(Q(f.CasovacVypnuti));
  HlaseniAkuEdit->setText(Q(f.HlaseniAku));
  // An index outside the items leaves nothing selected.
  ReakceNaZkratCB->setCurrentIndex(
      f.ReakceNaZkrat >= 0 && f.ReakceNaZkrat < ReakceNaZkratCB->count() ? f.ReakceNaZkrat : -1);
}

// The ID comes as its own argument because the record does not hold it.
void TZdrojForm::ShowRecord(const TZdroj& r, int32_t id) {
  SetFields(ZdrojToFields(r, id));
}

void TZdrojForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  TZdroj r;
  int32_t newId = 0;
  // The result goes into locals first, so the entry's record is replaced only when the whole set
  // of fields passes.
  if (!ValidateZdrojFields(Fields(), Commands.SelectedIndex(), r, newId)) return;
  *e->Record<TZdroj>() = r;
  Commands.Accept(*e, newId);
}

void TZdrojForm::ReadButtonClick() {
  // The image read from the device is only shown here; the entry's record is replaced when the
  // user accepts the fields with Změnit.
  std::vector<uint8_t> image;
  if (!Commands.Read(image)) return;
  // The ID field keeps showing the entry's ID, not byte 0.
  const TZarizeni* e = Commands.SelectedEntry();
  // With nothing selected the ID field shows 0.
  ShowRecord(DecodeZdroj(image.data()), e ? e->ID : 0);
}

void TZdrojForm::WriteButtonClick() {
  // The first callback runs the same validation and storing as the Změnit button. The second
  // encodes the entry's stored record, so edits in the fields reach the image only once they have
  // been accepted.
  Commands.Write([this] { ZmenitButtonClick(); },
                 [](const TZarizeni& e) {
                   const ZdrojImage img = EncodeZdroj(*e.Record<TZdroj>(), e.ID);
                   // EncodeZdroj returns its own image type, while the callback has to deliver a
                   // byte vector, hence the copy.
                   return std::vector<uint8_t>(img.begin(), img.end());
                 });
}

void TZdrojForm::SaveButtonClick() {
  // Saves the inputs as they are shown, even if they have not been accepted into the entry.
  Commands.SaveSettingsFile([&](IniFile& ini) { SaveZdrojSettings(ini, Fields()); }, true);
}

void TZdrojForm::OpenButtonClick() {
  Commands.OpenSettingsFile(
      [&](const IniFile& ini) {
        // Loading starts from the current inputs, so whatever the loader does not set keeps its
        // present value.
        ZdrojFields f = Fields();
        LoadZdrojSettings(ini, f);
        SetFields(f);
      },
      [this](IniFile& ini) { SaveZdrojSettings(ini, Fields()); });
}

void TZdrojForm::ExistButtonClick() {
  Commands.Existuje();
}

void TZdrojForm::NapovedaBtnClick() {
  Commands.Napoveda();
}

void TZdrojForm::StavButtonClick() {
  // Without a status window the button does nothing.
  if (!ZdrojStavForm) return;
  const TZarizeni* e = Commands.SelectedEntry();
  // The supply is addressed by the entry's ID, not by the text in the ID field, and by 0 when
  // nothing is selected. This form is passed as the owner, so it is disabled while the
  // configurator is being checked.
  ZdrojStavForm->Open(this, e ? e->ID : 0);
}

// --- the family

void RegisterZdrojFamily() {
  DeviceFamily f;
  f.name = "TZdroj";
  f.typeCodes = {kZdrojType};
  // New entries start from the same defaults the window shows at first; emptyRecord gives
  // MakeRecord no values.
  f.newRecord = [](int32_t) { return MakeRecord(ZdrojDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TZdroj>(); };
  // Reading has two stages: this slot fills the shared buffer, and the decode slot below turns
  // that buffer into the record.
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadEepromStep(id, kZdrojEepromSize, data.Buffer.data());
  };
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string&) {
    // An entry that holds no TZdroj record is left unchanged.
    if (TZdroj* r = e.Record<TZdroj>()) *r = DecodeZdroj(data.Buffer.data());
  };
  f.write = [](int32_t index) {
    // The index is used directly as a position in the device list, so the caller must pass one
    // that exists.
    const TZarizeni& e = Devices()[size_t(index)];
    const TZdroj* r = e.Record<TZdroj>();
    // Reports failure without writing anything when the entry holds another kind of record.
    if (!r) return false;
    // Encodes with the entry's own ID, the same way as the form's Zapsat button, so both write the
    // same image for the same entry.
    const ZdrojImage img = EncodeZdroj(*r, e.ID);
    return WriteConfigureAllEntry(kZdrojFormKind, index,
                                  std::vector<uint8_t>(img.begin(), img.end()));
  };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveZdrojProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadZdrojProject(e, ini, s);
  };
  f.form = "TZdrojForm";
  f.showForm = [](TZarizeni& e, int32_t) {
    if (!ZdrojForm) return;
    // The fields are filled before the window appears. An entry without this record still opens
    // the window, which then keeps its earlier contents.
    if (const TZdroj* r = e.Record<TZdroj>()) ZdrojForm->ShowRecord(*r, e.ID);
    ZdrojForm->show();
  };
  f.hideForm = [] {
    if (ZdrojForm) ZdrojForm.Raw()->hide();
  };
  f.helpPages = {kZdrojFormKind.helpPage};
  // The family is moved into the registry, so every slot has to be set before this call.
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
