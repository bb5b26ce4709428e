/*
 * Runs the two-wire handset forms and registers their device family. Each form's constructor hands
 * its builder to Content.Start, and the controls must exist before Fields or SetFields touches
 * them. Values travel from the controls through Fields, validation and CompleteRecord into the
 * selected entry, and back from a handset image through Decode and ShowBixRecord into the
 * controls. Reading a handset or opening a settings file changes just the controls; Změnit is what
 * stores them in the entry. Both forms share TTelefonBix, while the virtual Encode and Decode
 * choose the image layout.
 */
#include "devices/phones/TelefonBixUnit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "buslink/Hardware.h"
#include "buslink/NotaUnit.h"
#include "controls/EditsUnit.h"
#include "devices/common/ImageFamilySlots.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/phones/PhoneFormCommandsUnit.h"
#include "devices/phones/TelefonBixUnit23.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/QtFormText.h"
#include "mainwindow/ReadDevices.h"
#include "platform/IniFile.h"

namespace vemo {

FormRef<TBastraBixForm> BastraBixForm;

// Commands.FormCreate runs while the control pointers are still null, since the derived
// constructor starts the building only after this one returns. The volume limit is kept in a
// member for that later step.
TTelefonBixFormBase::TTelefonBixFormBase(const DeviceFormKind& kind, const char* caption,
                                         const char* name, int volumeMax, QWidget* parent)
    : QWidget(parent, Qt::Window), Commands(*this, kind), volumeMax_(volumeMax) {
  setObjectName(name);
  setWindowTitle(QString::fromUtf8(caption));
  Commands.FormCreate();
}

void TTelefonBixFormBase::BuildBase() {
  const int volumeMax = volumeMax_;
  auto* fields = new QWidget(this);
  grid_ = new QGridLayout(fields);
  auto edit = [fields](const char* objectName) {
    auto* e = new QLineEdit(fields);
    e->setObjectName(objectName);
    return e;
  };
  auto spin = [fields](const char* objectName, int hi) {
    auto* s = new QSpinBox(fields);
    s->setObjectName(objectName);
    // QSpinBox clamps in setValue: with hi 8 a record value of 200 shows as 8, and Fields then
    // returns 8.
    s->setRange(0, hi);
    return s;
  };
  auto check = [fields](const char* text, const char* objectName) {
    auto* c = new QCheckBox(QString::fromUtf8(text), fields);
    c->setObjectName(objectName);
    return c;
  };
  IDEdit = edit("IDEdit");
  IDEdit->setReadOnly(true);
  AddRow("ID/Číslo (1-250)", IDEdit);
  HesloEdit = edit("HesloEdit");
  AddRow("Heslo", HesloEdit);
  // The range ends one past the last built-in tune: 0..7 have notes, and for 8 BellTune is empty,
  // so the preview stays silent.
  MelodieZvonkuEdit = spin("MelodieZvonkuEdit", 8);
  PlayBtn = new QPushButton(QString::fromUtf8("▶"), fields);
  PlayBtn->setObjectName("PlayBtn");
  PlayBtn->setToolTip(QString::fromUtf8("Přehrát melodii přes reproduktory PC"));
  PlayBtn->installEventFilter(this);
  auto* tune = new QWidget(fields);
  auto* tuneRow = new QHBoxLayout(tune);
  tuneRow->setContentsMargins(0, 0, 0, 0);
  tuneRow->addWidget(MelodieZvonkuEdit, 1);
  tuneRow->addWidget(PlayBtn);
  AddRow("Melodie zvonku", tune);
  HlasitostVyzvaneniEdit = spin("HlasitostVyzvaneniEdit", volumeMax);
  AddRow("Hlasitost vyzvánění", HlasitostVyzvaneniEdit);
  HlasitostHovoruEdit = spin("HlasitostHovoruEdit", volumeMax);
  AddRow("Hlasitost hovoru", HlasitostHovoruEdit);
  NextCallEdit = new TRangeEdit(fields);
  NextCallEdit->setObjectName("NextCallEdit");
  NextCallEdit->SetMinRange(0);
  NextCallEdit->SetMaxRange(255);
  AddRow("Současné volání", NextCallEdit);
  InfoOHesle = check("Informovat o hesle", "InfoOHesle");
  NezvonitCB = check("Nezvonit", "NezvonitCB");
  NevolatCB = check("Zakázat volání", "NevolatCB");
  NeotviratCB = check("Zakázat otevírání dveří", "NeotviratCB");
  ZakazatOstatniCB = check("Zakázat otatní funkce", "ZakazatOstatniCB");
  for (QCheckBox* c : {InfoOHesle, NezvonitCB, NevolatCB, NeotviratCB, ZakazatOstatniCB})
    grid_->addWidget(c, row_++, 0, 1, 2);

  auto button = [this](const char* text, const char* objectName) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(objectName);
    return b;
  };
  ZmenitButton = button("Změnit", "ZmenitButton");
  ReadButton = button("Přečíst", "ReadButton");
  WriteButton = button("Zapsat", "WriteButton");
  OpenButton = button("Otevřít", "OpenButton");
  SaveButton = button("Uložit", "SaveButton");
  ExistButton = button("Existuje", "ExistButton");
  ZvonekBtn = button("Zvonek", "ZvonekBtn");
  HelpButton = button("Nápověda", "HelpButton");
  buttons_ = new QVBoxLayout;
  for (QPushButton* b : {ZmenitButton, ReadButton, WriteButton, OpenButton, SaveButton, ExistButton,
                         ZvonekBtn, HelpButton})
    buttons_->addWidget(b);
  buttons_->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addWidget(fields, 1);
  top->addLayout(buttons_);

  connect(ZmenitButton, &QPushButton::clicked, this, &TTelefonBixFormBase::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TTelefonBixFormBase::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TTelefonBixFormBase::WriteButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TTelefonBixFormBase::OpenButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TTelefonBixFormBase::SaveButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TTelefonBixFormBase::ExistButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &TTelefonBixFormBase::HelpButtonClick);
  connect(ZvonekBtn, &QPushButton::pressed, this, &TTelefonBixFormBase::ZvonekBtnMouseDown);
  connect(ZvonekBtn, &QPushButton::released, this, &TTelefonBixFormBase::ZvonekBtnMouseUp);
}

// The label takes the field's parent, so the field must already sit inside the grid's widget. row_
// advances once, after the field is placed, which keeps label and field on one line.
void TTelefonBixFormBase::AddRow(const char* caption, QWidget* field) {
  auto* label = new QLabel(QString::fromUtf8(caption), field->parentWidget());
  label->setBuddy(field);
  grid_->addWidget(label, row_, 0);
  grid_->addWidget(field, row_++, 1);
}

// The stretch must stay last. With the eight shared buttons and the stretch count() is 9, so the
// first added button goes in at index 8 and the stretch moves to 9.
void TTelefonBixFormBase::AddButton(QPushButton* b) {
  buttons_->insertWidget(buttons_->count() - 1, b);
}

void TTelefonBixFormBase::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// A held key auto-repeats as further press and release events; without the tests the tune would
// stop and restart over and over. Events go on to the base class, so the button still reacts as
// usual.
bool TTelefonBixFormBase::eventFilter(QObject* watched, QEvent* e) {
  if (watched == PlayBtn) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        PlayBtnMouseDown();
        break;
      case QEvent::MouseButtonRelease:
        PlayBtnMouseUp();
        break;
      case QEvent::KeyPress:
        if (!static_cast<QKeyEvent*>(e)->isAutoRepeat()) PlayBtnKeyDown();
        break;
      case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent*>(e)->isAutoRepeat()) PlayBtnKeyUp();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, e);
}

TelefonBixFields TTelefonBixFormBase::Fields() const {
  TelefonBixFields f;
  f.ID = S(IDEdit);
  f.Heslo = S(HesloEdit);
  f.NextCall = S(NextCallEdit);
  f.MelodieZvonku = MelodieZvonkuEdit->value();
  f.HlasitostVyzvaneni = HlasitostVyzvaneniEdit->value();
  f.HlasitostHovoru = HlasitostHovoruEdit->value();
  // The position in this array is the bit number: NezvonitCB at index 1 is Konfigurace[1].
  // SetFields must list the boxes in the same order, or showing a record and then pressing Změnit
  // would swap options.
  const QCheckBox* boxes[] = {InfoOHesle, NezvonitCB, NevolatCB, NeotviratCB, ZakazatOstatniCB};
  for (size_t i = 0; i < f.Konfigurace.size(); ++i) f.Konfigurace[i] = boxes[i]->isChecked();
  return f;
}

void TTelefonBixFormBase::SetFields(const TelefonBixFields& f) {
  HesloEdit->setText(Q(f.Heslo));
  NextCallEdit->setText(Q(f.NextCall));
  MelodieZvonkuEdit->setValue(f.MelodieZvonku);
  HlasitostVyzvaneniEdit->setValue(f.HlasitostVyzvaneni);
  HlasitostHovoruEdit->setValue(f.HlasitostHovoru);
  QCheckBox* boxes[] = {InfoOHesle, NezvonitCB, NevolatCB, NeotviratCB, ZakazatOstatniCB};
  for (size_t i = 0; i < f.Konfigurace.size(); ++i) boxes[i]->setChecked(f.Konfigurace[i]);
}

// The values are gathered in a local record and stored in one assignment, so a refusal leaves the
// entry's record as it was. A password of the wrong length also closes the form; the other
// refusals keep it open.
void TTelefonBixFormBase::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  TTelefonBix r;
  switch (ValidateTelefonBixFields(Fields(), r)) {
    case BixCheck::Refused:
      return;
    case BixCheck::WrongLength:
      close();
      return;
    case BixCheck::Accepted:
      break;
  }
  // Validation leaves Popis and HesloCfg empty. The Bix 23 form fills them here, before the
  // assignment replaces the whole record; for type 7 they stay empty.
  if (!CompleteRecord(r, *e)) return;
  *e->Record<TTelefonBix>() = r;
  Commands.Accept(*e, e->ID);
}

void TTelefonBixFormBase::ReadButtonClick() {
  if (!CheckHardwareKind(hkConfigurator) || !CheckEntryType()) return;
  std::vector<uint8_t> image;
  if (!Commands.Read(image)) return;
  // The entry changes only with the next Změnit.
  TTelefonBix shown;
  // The copy of the entry's record gives a value to members that Decode does not fill. Without an
  // entry, the defaults of TTelefonBix serve instead.
  if (const TZarizeni* e = Commands.SelectedEntry(); e && e->Record<TTelefonBix>())
    shown = *e->Record<TTelefonBix>();
  Decode(image, shown);
  ShowBixRecord(shown);
}

void TTelefonBixFormBase::WriteButtonClick() {
  Commands.Write([this] { ZmenitButtonClick(); },
                 [this](const TZarizeni& e) {
                   std::vector<uint8_t> img = Encode(*e.Record<TTelefonBix>());
                   // The encoders leave byte 0 alone, so the ID goes in here: entry 17 gives an
                   // image starting with 17. IDs of 1-250 fit the byte.
                   img[0] = uint8_t(e.ID);
                   return img;
                 });
}

void TTelefonBixFormBase::ExistButtonClick() {
  // CheckEntryType answers true when nothing is selected, so the missing entry has to be ruled out
  // first.
  if (!Commands.SelectedEntry() || !CheckEntryType()) return;
  Commands.Existuje();
}

void TTelefonBixFormBase::SaveButtonClick() {
  // The file holds the handset's password.
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveTelefonBixSettings(ini, Fields()); }, true);
}

void TTelefonBixFormBase::OpenButtonClick() {
  Commands.OpenSettingsFile(
      [this](const IniFile& ini) {
        // Loading starts from the current controls because a missing key leaves its field: a file
        // without the key for NextCall keeps the number typed on the form.
        TelefonBixFields f = Fields();
        LoadTelefonBixSettings(ini, f);
        SetFields(f);
      },
      [this](IniFile& ini) { SaveTelefonBixSettings(ini, Fields()); });
}

void TTelefonBixFormBase::HelpButtonClick() {
  Commands.Napoveda();
}

void TTelefonBixFormBase::ZvonekBtnMouseDown() {
  PhoneRequest(Commands.SelectedIndex(), PhoneFrame(0, kPhoneBellCode, 1));
}

void TTelefonBixFormBase::ZvonekBtnMouseUp() {
  PhoneRequest(Commands.SelectedIndex(), PhoneFrame(0, kPhoneBellCode, 0));
}

void TTelefonBixFormBase::PlayPreview() {
  const TMelodie tune = BellTune(MelodieZvonkuEdit->value());
  if (!tune.empty()) TNotaForm::PlayTune(tune, true);
}

void TTelefonBixFormBase::PlayBtnMouseDown() {
  PlayPreview();
}

void TTelefonBixFormBase::PlayBtnMouseUp() {
  TNotaForm::StopTune();
}

void TTelefonBixFormBase::PlayBtnKeyDown() {
  PlayPreview();
}

void TTelefonBixFormBase::PlayBtnKeyUp() {
  TNotaForm::StopTune();
}

// --- type 7

TBastraBixForm::TBastraBixForm(QWidget* parent)
    : TTelefonBixFormBase(kBastraBixFormKind, "Telefon Bix Diru", "BastraBixForm", 8, parent) {
  Content.Start([this] { BuildBase(); });
}

void TBastraBixForm::ShowBixRecord(const TTelefonBix& r) {
  SetFields(TelefonBixToFields(r));
}

std::vector<uint8_t> TBastraBixForm::Encode(const TTelefonBix& r) const {
  std::vector<uint8_t> img(size_t(kTelefonBixEepromSize), 0);
  EncodeMemory(r, img.data());
  return img;
}

// The image must hold at least kTelefonBixEepromSize bytes; just its pointer goes on, so the
// decoder cannot check the length.
void TBastraBixForm::Decode(const std::vector<uint8_t>& image, TTelefonBix& r) const {
  DecodeMemory(r, image.data());
}

// --- the family

namespace {

// The family comes by value: each call completes its own copy of the shared slots and moves it
// into the registry. The codes are moved into f first, so templateTargets has to be copied from
// f.typeCodes and not from the parameter.
template <class Var>
void RegisterBixForms(DeviceFamily f, const DeviceFormKind& kind, Var* form, const char* name,
                      std::vector<int32_t> codes,
                      std::string (*decode)(const uint8_t*, TTelefonBix&),
                      void (*encode)(const TTelefonBix&, uint8_t*)) {
  f.typeCodes = std::move(codes);
  // Vzor: within the group; each handset keeps its password bytes.
  f.templateTargets = f.typeCodes;
  SetEepromImageSlots<TTelefonBix>(f, kind, decode, encode);
  SetRecordFormSlots<TTelefonBix>(f, name, form, kind, std::array<const char*, 0>{});
  f.helpPages = {kind.helpPage};
  RegisterDeviceFamily(std::move(f));
}

// Type 7 names no description: the entry keeps the one it has.
std::string DecodeBixKeepingPopis(const uint8_t* image, TTelefonBix& r) {
  DecodeTelefonBix(image, r);
  return {};
}

}  // namespace

// The slots common to all three types are set first, since the two calls at the end copy f as it
// stands then; a slot set after them would reach neither form.
void RegisterTelefonBixFamily() {
  DeviceFamily f;
  f.name = "TTelefonBix";
  f.newRecord = [](int32_t typ) { return MakeRecord(TelefonBixDefaults(typ)); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TTelefonBix>(); };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    if (const TTelefonBix* r = e.Record<TTelefonBix>()) SaveTelefonBixProject(*r, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    if (TTelefonBix* r = e.Record<TTelefonBix>()) {
      LoadTelefonBixProject(*r, ini, s);
      e.HesloCfg = r->HesloCfg;
    }
  };
  f.phonePassword = [](DeviceRecord& record) {
    PhonePassword p;
    if (TTelefonBix* r = RecordAs<TTelefonBix>(&record)) {
      // digits points into the record itself, with no copy made, so it is valid only as long as
      // that record lives. If RecordAs yields null, the caller gets a PhonePassword with its
      // default members.
      p.digits = r->Heslo.data();
      p.twoWire = true;
    }
    return p;
  };
  f.copyTemplate = CopyRecordKeeping<TTelefonBix>(
      [](const TTelefonBix& target, TTelefonBix& copy) { copy.Heslo = target.Heslo; });
  RegisterBixForms(f, kBastraBixFormKind, &BastraBixForm, "TBastraBixForm", {kTelefonBixType},
                   &DecodeBixKeepingPopis, &EncodeTelefonBix);
  // templateTargets repeats this code list, so types 70 and 71 can serve each other as templates,
  // but not type 7.
  RegisterBixForms(f, kTelefonBix23FormKind, &TelefonBixForm23, "TTelefonBixForm23",
                   {kTelefonBix23Type, kTelefonBix23CorselType}, &DecodeTelefonBix23,
                   &EncodeTelefonBix23);
}

}  // namespace vemo
