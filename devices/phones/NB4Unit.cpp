/*
 * Runs the NB4 ringer's window and registers its device family. ShowRecord moves a record into the
 * controls, and ZmenitButtonClick checks the controls into a copy of the record and stores it only
 * when every check has passed. Reading from the device changes just the controls, while writing
 * builds its image from the stored entry. The six rows of the ringing page share one index across
 * the tune, LED, preview and play controls, and a timer redraws the previews while the window is
 * visible. BuildContent has to run before any method that uses the controls.
 */
#include "devices/phones/NB4Unit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "controls/QtGraphics.h"
#include "controls/QtScrollBody.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/ImageFamilySlots.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/phones/LorvinPhones.h"
#include "devices/phones/Telefon.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtFormText.h"
#include "mainwindow/ReadDevices.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

FormRef<TNB4Form> NB4Form;

namespace {

// Rows 0 to 3 belong to the four device IDs, row 4 to other callers and row 5 to the bell. The
// tables in ZmenitButtonClick and the assignments in ShowRecord follow the same order.
constexpr const char* kTuneNames[kNB4Rows] = {"Melodie 1", "Melodie 2",       "Melodie 3",
                                              "Melodie 4", "Melodie ostatní", "Melodie zvonku"};
constexpr const char* kLedHint =
    "Jak má svítit nebo blikat LED, blikání je *.\n"
    "Barva, která svítí i bliká, bliká obráceně.\n"
    "Např. B, *R a *B bliká střídavě červeně a modře.";

// Makes an integer input with its label on the left. The limits set here are the ones a later
// CheckRangeInput call relies on, so they have to fit the width of the field in the image.
TRangeInput* Input(QWidget* parent, const char* name, const char* caption, int32_t min,
                   int32_t max) {
  auto* in = new TRangeInput(parent);
  in->setObjectName(name);
  in->SetCaption(caption);
  in->SetLabelPosition(lpLeft);
  in->SetMinRange(min);
  in->SetMaxRange(max);
  return in;
}

void SetLedChecks(TCheckGroup* group, int32_t led) {
  // The reverse of LedByte: bit i ticks item i, so 65 ticks R and *B and clears the other six.
  for (int i = 0; i < 8; ++i) group->SetChecked(i, (led >> i) & 1);
}

}  // namespace

TShape::TShape(QWidget* parent) : QLabel(parent) {
  setMinimumSize(20, 20);
}

void TShape::SetColors(uint32_t brush, uint32_t pen) {
  // The timer sets the colours of all six circles on each tick; this test avoids repainting those
  // that have not changed.
  if (brush == brush_ && pen == pen_) return;
  brush_ = brush;
  pen_ = pen;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(ToQColor(brush_));
  p.setPen(QPen(ToQColor(pen_), 2));
  // The circle takes the shorter side less 4, which leaves room for the 2-pixel outline. A 60 by
  // 20 widget gets a circle of 16 at (22, 2), centred both ways.
  const int d = std::min(width(), height()) - 4;
  p.drawEllipse((width() - d) / 2, (height() - d) / 2, d, d);
}

// Qt::Window makes the form a separate window even when it has a parent.
TNB4Form::TNB4Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("NB4Form");
  setWindowTitle("NB4");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TNB4Form::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  FormPage basic(PageControl1, kNB4Tabs[0]);
  QWidget* b = basic.Widget();
  // The ID: 255 is the PC's own address.
  IDEdit = Input(b, "IDEdit", "ID/Číslo (1-250)", 1, 254);
  DobaVyzvaneniEdit = Input(b, "DobaVyzvaneniEdit", "DobaVyzvaneniEdit", 1, 255);
  PresmerovaniEdit = Input(b, "PresmerovaniEdit", "Přesměrování", 0, 255);
  PocetPresmerovaniEdit = Input(b, "PocetPresmerovaniEdit", "Počet přesměrování", 0, 255);
  SkupinaEdit = Input(b, "SkupinaEdit", "Skupina", 0, 255);
  SoucasneVolaniEdit = Input(b, "SoucasneVolaniEdit", "Současné volání", 0, 255);
  // The only input here that goes up to 65535, because the image keeps this number in two bytes.
  VirtualniCisloEdit = Input(b, "VirtualniCisloEdit", "Virtuální číslo", 0, 65535);
  PrioritaEdit = Input(b, "PrioritaEdit", "Priorita", 0, 255);
  HlasitostVyzvaneniEdit = Input(b, "HlasitostVyzvaneniEdit", "Hlasitost vyzvánění", 0, 255);
  for (TRangeInput* in :
       {IDEdit, DobaVyzvaneniEdit, PresmerovaniEdit, PocetPresmerovaniEdit, SkupinaEdit,
        SoucasneVolaniEdit, VirtualniCisloEdit, PrioritaEdit, HlasitostVyzvaneniEdit})
    basic.Wide(in);
  // The record holds hundredths of a second in one byte. With two decimals, 0.01 to 2.55
  // corresponds to 1 to 255, and the default 20 appears as 0.20.
  PeriodaBlikaniEdit = new TFloatRangeInput(b);
  PeriodaBlikaniEdit->setObjectName("PeriodaBlikaniEdit");
  PeriodaBlikaniEdit->SetCaption("Perioda blikání LED");
  PeriodaBlikaniEdit->SetLabelPosition(lpLeft);
  PeriodaBlikaniEdit->SetDecimals(2);
  PeriodaBlikaniEdit->SetMinRange(0.01);
  PeriodaBlikaniEdit->SetMaxRange(2.55);
  basic.Wide(PeriodaBlikaniEdit);
  CodeEdit = basic.Edit("Vstupní kód", "CodeEdit");
  Prikaz1Edit = basic.Edit("Zpráva 1", "Prikaz1Edit");
  Prikaz2Edit = basic.Edit("Zpráva 2", "Prikaz2Edit");
  PopisEdit = basic.Edit("Popis", "PopisEdit");
  CodeSoundCB = basic.Check("Informovat o vstupu", "CodeSoundCB");
  GlobalCallAcceptCB = basic.Check("Povolit globální volání", "GlobalCallAcceptCB");
  PovolitRedirediCB = basic.Check("Povolit rediredi", "PovolitRedirediCB");
  PovolitPresmerovaniCB = basic.Check("Povolit přesměrování", "PovolitPresmerovaniCB");
  basic.End();

  auto* ring = new QWidget(PageControl1);
  auto* grid = new QGridLayout(ring);
  PageControl1->addTab(ring, QString::fromUtf8(kNB4Tabs[1]));
  grid->addWidget(new QLabel(QString::fromUtf8("Melodie"), ring), 0, 1);
  for (int n = 0; n < kNB4Rows; ++n) {
    const std::string k = std::to_string(n + 1);
    const int row = n + 1;
    // Only the first four rows have a device ID to enter; the other two get a plain label, so
    // IDEdits must not be indexed with 4 or 5.
    if (n < 4) {
      auto* device = Input(ring, ("IDEdit" + k).c_str(), ("Zařízení " + k).c_str(), 0, 255);
      device->SetEditWidth(60);
      device->setMinimumWidth(150);
      IDEdits[size_t(n)] = device;
      grid->addWidget(device, row, 0);
    } else {
      grid->addWidget(new QLabel(QString::fromUtf8(kTuneNames[n]), ring), row, 0);
    }
    auto* tune = new QLineEdit(ring);
    // The last two rows are named after their record fields, and the others get MelodieEdit1 to
    // MelodieEdit4.
    const char* tuneName = n == 4 ? "MelodieOstatniEdit" : n == 5 ? "MelodieZvonkuEdit" : nullptr;
    tune->setObjectName(tuneName ? QString(tuneName) : Q("MelodieEdit" + k));
    tune->setToolTip(QString::fromUtf8(kTuneNames[n]));
    tune->setMaximumWidth(60);
    MelodieEdits[size_t(n)] = tune;
    grid->addWidget(tune, row, 1);
    auto* led = new TCheckGroup(ring);
    led->setObjectName(Q("LEDCG" + k));
    led->setTitle("LED");
    // The position of an item is its bit number in the LED byte, so this order has to match
    // LedByte and ShowLedPreview.
    led->SetItems({"R", "G", "B", "W", "*R", "*G", "*B", "*W"});
    led->SetColumns(8);
    led->setToolTip(QString::fromUtf8(kLedHint));
    LEDCGs[size_t(n)] = led;
    grid->addWidget(led, row, 2);
    auto* shape = new TShape(ring);
    shape->setObjectName(Q("Shape" + k));
    Shapes[size_t(n)] = shape;
    grid->addWidget(shape, row, 3);
    auto* play = new QPushButton(QString::fromUtf8("▶"), ring);
    play->setObjectName(Q("PlayButton" + k));
    play->setToolTip(QString::fromUtf8("Přehrát na zařízení, pravé tlačítko zastaví"));
    // With this policy Qt emits customContextMenuRequested on a right click, which the connection
    // below needs.
    play->setContextMenuPolicy(Qt::CustomContextMenu);
    play->setMaximumWidth(40);
    PlayButtons[size_t(n)] = play;
    grid->addWidget(play, row, 4);
    // Captures n by value, since the loop variable is gone when the click comes. The method counts
    // rows from 1, as the object names do.
    connect(play, &QPushButton::clicked, this, [this, n] { PlayButtonClick(n + 1); });
    connect(play, &QPushButton::customContextMenuRequested, this,
            &TNB4Form::PlayButton1ContextPopup);
  }
  PolaritaZvonkuCB = new QCheckBox(QString::fromUtf8("Polarita"), ring);
  PolaritaZvonkuCB->setObjectName("PolaritaZvonkuCB");
  // Sits in the last row, next to the bell's tune, because it concerns the bell input.
  grid->addWidget(PolaritaZvonkuCB, kNB4Rows, 5);
  // The empty row below the last one takes the spare height, so the rows stay close together.
  grid->setRowStretch(kNB4Rows + 1, 1);

  auto button = [this](const char* caption, const char* name) {
    auto* bt = new QPushButton(QString::fromUtf8(caption), this);
    bt->setObjectName(name);
    return bt;
  };
  ZmenitButton = button("Změnit", "ZmenitButton");
  ZmenitButton->setToolTip(QString::fromUtf8(
      "Změní konfiguraci jen v paměti programu, zařízení se změní konfigurováním všech "
      "zařízení nebo zápisem"));
  ReadButton = button("Přečíst", "ReadButton");
  WriteButton = button("Zapsat", "WriteButton");
  OpenButton = button("Otevřít", "OpenButton");
  SaveButton = button("Uložit", "SaveButton");
  ExistButton = button("Existuje", "ExistButton");
  HWIDButton = button("HW-ID", "HWIDButton");
  HWIDButton->setToolTip(QString::fromUtf8("Změní ID pokud je stisknuto tlačítko STOP (3)"));
  HelpButton = button("Nápověda", "HelpButton");
  auto* buttons = new QVBoxLayout;
  for (QPushButton* bt : {ZmenitButton, ReadButton, WriteButton, OpenButton, SaveButton,
                          ExistButton, HWIDButton, HelpButton})
    buttons->addWidget(bt);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addWidget(Scrolling(PageControl1), 1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TNB4Form::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TNB4Form::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TNB4Form::WriteButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TNB4Form::OpenButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TNB4Form::SaveButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TNB4Form::ExistButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TNB4Form::HWIDButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &TNB4Form::HelpButtonClick);
}

TNB4Form::~TNB4Form() {
  // The timer's callback holds this object, so it must not outlive the form.
  StopPreview();
}

void TNB4Form::FormCreate() {
  Commands.FormCreate();
}

void TNB4Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
  // Qt can send a show event again without a hide event that reached this form. The test keeps a
  // second timer from starting and overwriting the handle of the first, which could then not be
  // stopped.
  if (timer_ == 0) timer_ = Clock().StartTimer(kNB4PreviewMs, [this] { Timer1Timer(); });
}

void TNB4Form::hideEvent(QHideEvent* e) {
  StopPreview();
  QWidget::hideEvent(e);
}

// Zero means that no timer runs, so calling this again, as the destructor does after a hide, does
// nothing.
void TNB4Form::StopPreview() {
  if (timer_ != 0) Clock().StopTimer(timer_);
  timer_ = 0;
}

// Only fills the controls and changes no entry. The ID is not part of the record, so IDEdit is
// left as it is.
void TNB4Form::ShowRecord(const TNB4& r) {
  DobaVyzvaneniEdit->SetValue(r.DobaVyzvaneni);
  PresmerovaniEdit->SetValue(r.Presmerovani);
  PocetPresmerovaniEdit->SetValue(r.PocetPresmer);
  SkupinaEdit->SetValue(r.Skupina);
  SoucasneVolaniEdit->SetValue(r.SoucasneVolani);
  VirtualniCisloEdit->SetValue(r.VirtualniCislo);
  PrioritaEdit->SetValue(r.Priorita);
  HlasitostVyzvaneniEdit->SetValue(r.HlasVyzvaneni);
  PeriodaBlikaniEdit->SetIntValue(r.PeriodaBlikani);
  CodeEdit->setText(Q(PhoneHesloText(r.Heslo)));
  ShowDeviceText(PopisEdit, r.Popis);
  Prikaz1Edit->setText(Q(MessagesToHexText(r.Zprava1.data())));
  Prikaz2Edit->setText(Q(MessagesToHexText(r.Zprava2.data())));
  // The array position is the bit number in BitConfig: 17 (1 + 16) ticks CodeSoundCB and
  // PolaritaZvonkuCB. ZmenitButtonClick has to build the value in the same order.
  QCheckBox* bits[] = {CodeSoundCB, GlobalCallAcceptCB, PovolitRedirediCB, PovolitPresmerovaniCB,
                       PolaritaZvonkuCB};
  for (int i = 0; i < 5; ++i) bits[i]->setChecked((r.BitConfig >> i) & 1);
  for (size_t i = 0; i < 4; ++i) {
    IDEdits[i]->SetValue(r.ID[i]);
    MelodieEdits[i]->setText(QString::number(r.Melodie[i]));
    SetLedChecks(LEDCGs[i], r.LEDs[i]);
  }
  MelodieEdits[4]->setText(QString::number(r.MelodieOstatni));
  MelodieEdits[5]->setText(QString::number(r.MelodieZvonku));
  SetLedChecks(LEDCGs[4], r.LED);
  SetLedChecks(LEDCGs[5], r.LEDZvonek);
}

// Takes over the typed values in memory; nothing is sent to the device here. Each failed check
// returns at once, and the entry is changed only after the last of them.
void TNB4Form::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  // Works on a copy, so a return halfway leaves the stored record untouched. Fields without a
  // control would also keep their values this way.
  TNB4 r = *e->Record<TNB4>();
  int32_t id = 0;
  if (!CheckRangeInput(IDEdit, id)) return;
  // The selected entry's own index is passed along with the new ID. On a conflict the focus goes
  // to the ID field, even if another page is in front.
  if (CheckIDConflict("", Commands.SelectedIndex(), id)) {
    FocusControlOnPage(IDEdit);
    return;
  }
  struct Field {
    TRangeInput* input;
    int32_t* value;
  };
  const Field fields[] = {{DobaVyzvaneniEdit, &r.DobaVyzvaneni},
                          {PresmerovaniEdit, &r.Presmerovani},
                          {PocetPresmerovaniEdit, &r.PocetPresmer},
                          {SkupinaEdit, &r.Skupina},
                          {SoucasneVolaniEdit, &r.SoucasneVolani},
                          {VirtualniCisloEdit, &r.VirtualniCislo},
                          {PrioritaEdit, &r.Priorita},
                          {HlasitostVyzvaneniEdit, &r.HlasVyzvaneni}};
  // Checks in the order of the table and stops at the first bad input, so later ones are not
  // examined until it is corrected.
  for (const Field& f : fields)
    if (!CheckRangeInput(f.input, *f.value)) return;
  if (!CheckFloatRangeInput(PeriodaBlikaniEdit, r.PeriodaBlikani)) return;
  QCheckBox* bits[] = {CodeSoundCB, GlobalCallAcceptCB, PovolitRedirediCB, PovolitPresmerovaniCB};
  // Rebuilt from zero, so an unticked box clears its bit. The fifth bit, for the polarity, is
  // added after the rows.
  r.BitConfig = 0;
  for (int i = 0; i < 4; ++i)
    if (bits[i]->isChecked()) r.BitConfig |= 1 << i;
  if (!ParseHexMessageList(Prikaz1Edit, "Příkaz 1", r.Zprava1)) return;
  if (!ParseHexMessageList(Prikaz2Edit, "Příkaz 2", r.Zprava2)) return;
  // EncodeNB4 would cut a longer description to 16 bytes without notice, so the length is checked
  // here, where the user can still shorten it.
  if (!CheckTextBytes(PopisEdit, "Popis", size_t(kPhoneTextBytes))) return;
  r.Popis = DeviceText(PopisEdit);
  // Both tables point into the copy r, so one loop can fill the arrays and the four separate
  // fields alike.
  int32_t* tunes[kNB4Rows] = {&r.Melodie[0], &r.Melodie[1],     &r.Melodie[2],
                              &r.Melodie[3], &r.MelodieOstatni, &r.MelodieZvonku};
  int32_t* leds[kNB4Rows] = {&r.LEDs[0], &r.LEDs[1], &r.LEDs[2], &r.LEDs[3], &r.LED, &r.LEDZvonek};
  for (size_t n = 0; n < size_t(kNB4Rows); ++n) {
    // The test n < 4 has to come first: it keeps the last two rows from reaching past the four
    // device IDs.
    if (n < 4 && !CheckRangeInput(IDEdits[n], r.ID[n])) return;
    if (!ReadEditInRange(PageControl1, MelodieEdits[n], 0, 255, kTuneNames[n], *tunes[n])) return;
    *leds[n] = LedByte(LEDCGs[n]->CheckedItems());
  }
  if (PolaritaZvonkuCB->isChecked()) r.BitConfig |= 1 << 4;
  // The checked code goes into the copy r. Result 1 ends the whole change, result 2 lets the user
  // keep an invalid code after a question, and any other result goes on.
  switch (CheckTextLength(CodeEdit, "Vstupní kód", r.Heslo)) {
    case 1:
      return;
    case 2:
      if (!AskYesNo(MsgKind::Confirmation, "Chcete povolit neplatné heslo?")) return;
      break;
    default:
      break;
  }
  *e->Record<TNB4>() = r;
  e->Popis = DeviceBytesToText(r.Popis);
  // The position is taken before Accept and set again after it, so the same row of the main
  // window's list is selected at the end.
  const int32_t index = Commands.SelectedIndex();
  Commands.Accept(*e, id);
  if (MainForm) MainForm->SetVypisItemIndex(index);
}

void TNB4Form::ReadButtonClick() {
  std::vector<uint8_t> image;
  if (!Commands.Read(image)) return;
  // The decoded values go into a local copy that is only shown. The entry keeps its old record
  // until the user confirms with Změnit.
  TNB4 shown;
  if (const TZarizeni* e = Commands.SelectedEntry(); e && e->Record<TNB4>())
    shown = *e->Record<TNB4>();
  DecodeMemory(shown, image.data());
  ShowRecord(shown);
}

void TNB4Form::WriteButtonClick() {
  // Write gets the Změnit step as one callback and the image builder as the other. The builder
  // uses the stored entry and not the controls, so typed values reach the device only once they
  // have been accepted.
  Commands.Write([this] { ZmenitButtonClick(); },
                 [](const TZarizeni& e) {
                   std::vector<uint8_t> img(size_t(kNB4EepromSize), 0);
                   EncodeMemory(*e.Record<TNB4>(), img.data());
                   // EncodeNB4 leaves byte 0 to its caller, so the ID is put in here; without this
                   // line the image would carry 0 as the ID.
                   img[0] = uint8_t(e.ID);
                   return img;
                 });
}

void TNB4Form::ExistButtonClick() {
  Commands.Existuje();
}

void TNB4Form::HWIDButtonClick() {
  // Passes the ID as typed, without the range check that ZmenitButtonClick makes.
  Commands.HWID(IDEdit->Text(), [this] { ZmenitButtonClick(); });
}

void TNB4Form::SaveButtonClick() {
  Commands.SaveNewer();
}

void TNB4Form::OpenButtonClick() {
  Commands.OpenNewer();
}

void TNB4Form::HelpButtonClick() {
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

void TNB4Form::PlayButtonClick(int row) {
  if (row < 1 || row > kNB4Rows) return;
  const size_t n = size_t(row - 1);
  int32_t tune = 0;
  // Text that is not a number ends the call without a message and nothing is sent.
  if (!TryStrToInt(MelodieEdits[n]->text().toStdString(), tune)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  // Unchecked: the user tries what is typed, before Změnit.
  const uint8_t data[] = {0xDD, LedByte(LEDCGs[n]->CheckedItems()),
                          uint8_t(HlasitostVyzvaneniEdit->Value() & 0xFF), uint8_t(tune & 0xFF)};
  SendDataMessage(e->ID, int32_t(sizeof data), data);
}

void TNB4Form::PlayButton1ContextPopup() {
  // The message is the same for each of the six buttons, so the row is not needed.
  if (const TZarizeni* e = Commands.SelectedEntry()) SendByteMessage(e->ID, 0, 0);
}

void TNB4Form::Timer1Timer() {
  // One phase serves all rows, so their blinking colours change together. The rate is the fixed
  // kNB4PreviewMs and does not follow the period typed in PeriodaBlikaniEdit.
  blinkPhase_ = !blinkPhase_;
  for (size_t n = 0; n < size_t(kNB4Rows); ++n) {
    // Reads the check boxes and not the record, so a tick shows in the preview before it is
    // accepted.
    const LedColors c = ShowLedPreview(LedByte(LEDCGs[n]->CheckedItems()), blinkPhase_);
    Shapes[n]->SetColors(c.fill, c.pen);
  }
}

// --- the family

void RegisterNB4Family() {
  DeviceFamily f;
  f.name = "TNB4";
  f.typeCodes = {kNB4Type};
  // A new entry gets the usual starting values and a random code, while emptyRecord gives a record
  // of zeros. The type code is ignored because the family has just one.
  f.newRecord = [](int32_t) {
    TNB4 r;
    TNB4Form::SetDefaults(r);
    return MakeRecord(std::move(r));
  };
  f.emptyRecord = [](int32_t) { return MakeRecord<TNB4>(); };
  SetEepromImageSlots<TNB4>(f, kNB4FormKind, &DecodeNB4, &EncodeNB4);
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    // An entry that holds another kind of record, or none, is skipped; the load below does the
    // same.
    if (const TNB4* r = e.Record<TNB4>()) SaveNB4Project(*r, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    if (TNB4* r = e.Record<TNB4>()) LoadNB4Project(*r, ini, s);
  };
  // Passes the address of the global form reference, not a form, so registering does not need the
  // window to exist.
  SetRecordFormSlots<TNB4>(f, "TNB4Form", &NB4Form, kNB4FormKind, kNB4Tabs);
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
