/*
 * Runs the modal service window of a GSM gateway on the configurator link. A timer tick polls the
 * page in front, and button handlers send single commands over the same link. Ticks, page changes
 * and resets claim the bus through BusFree, since waits in here keep processing window messages
 * and could otherwise start a second exchange in the middle of the first. Exchanges run under a
 * LinkHold, and the terminal and output commands stop the timer before they wait for the bus.
 * Prepare must run before the window is shown, as it sets the device, the password and the first
 * page and starts the timer.
 */
#include "devices/other/GSMServisUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "devices/other/GSMServis.h"
#include "mainwindow/QtFormText.h"
#include "platform/Rtl.h"

namespace vemo {

FormRef<TGSMServisForm> GSMServisForm;

namespace {

constexpr int kPollMs = 1000, kTerminalMs = 200;
// A status request is answered by a series of items: the first may take 200 ms, and a gap of 100
// ms after that ends the series.
constexpr int kFirstStatusMs = 200, kNextStatusMs = 100;
constexpr int kInputsMs = 100, kSelfTestMs = 200, kStateMs = 100;
constexpr int kCommandMs = 100;
// Each try is a 1 ms sleep and a read, so the 50 tries give a reply about 50 ms to arrive.
constexpr int kTerminalReadMs = 100, kAckMs = 20, kReportTries = 50;
constexpr int kSliceMs = 10;
// These count slices of kSliceMs for WaitBusFree: 40 x 10 ms is 400 ms at a page change, 500 ms
// before setting outputs and 200 ms before a terminal command.
constexpr int kPageChangeSlices = 40, kNastavSlices = 50, kTerminalSlices = 20;
constexpr int kResetPauseMs = 200, kResetRestartMs = 1000;
constexpr uint8_t kUsbFlagPlain = 0, kUsbFlagMessage = 2, kUsbFlagQuestion = 6;
constexpr uint8_t kReplyFrame = 5, kReplyAck = 1, kReplyEnd = 6;
// Tab indexes, which must match the order of the addTab calls in BuildContent. The pages not named
// here have nothing to poll.
constexpr int kPageStatus = 0, kPageInputs = 1, kPageTerminal = 3;

std::string StdText(const QString& s) {
  return s.toStdString();
}

// The memo's text with its lines joined by CR LF.
std::string MemoText(const QPlainTextEdit* memo) {
  return StdText(memo->toPlainText().replace('\n', "\r\n"));
}

// A pause that keeps the window alive.
void PauseMs(int ms) {
  // The end is fixed at the start, so time spent in message handlers counts towards the pause. The
  // last sleep is cut to what remains: a 25 ms pause sleeps about 10, 10 and 5 ms.
  const int64_t end = Clock().NowMs() + ms;
  while (Clock().NowMs() < end) {
    Clock().SleepMs(std::min<int64_t>(kSliceMs, end - Clock().NowMs()));
    Ui().ProcessMessages();
  }
}

// A request of the window's frames sent through the service routines: the
// frame from bus byte 0 into a configurator buffer.
void Load(TBuf& buf, const GsmFrame& f) {
  // Zeroing first matters because the poll methods load requests into a buffer that still holds
  // the previous answer.
  buf.fill(0);
  // Bus byte n lands at buffer index n + 4, so f[5], f[6] and f[7] in the poll methods are bus
  // bytes 1, 2 and 3. The frame has to fit in the buffer behind the four leading bytes.
  std::memcpy(buf.data() + 4, f.data(), f.size());
}

// An unlit lamp is green and a lit one lime, so off does not look like a fault; StatusLED, built
// separately, turns red instead.
TLEDLabel* Lamp(QWidget* parent, const char* name, const char* caption) {
  auto* l = new TLEDLabel(parent);
  l->setObjectName(name);
  l->SetCaption(caption);
  l->SetOnColor(clLime);
  l->SetOffColor(clGreen);
  l->setFixedSize(150, 20);
  return l;
}

QCheckBox* Box(QWidget* parent, const char* name, const char* caption) {
  auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
  c->setObjectName(name);
  return c;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  return b;
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* text, bool readOnly) {
  auto* e = new QLineEdit(QString::fromUtf8(text), parent);
  e->setObjectName(name);
  e->setReadOnly(readOnly);
  return e;
}

QLabel* Caption(QWidget* parent, const char* text) {
  return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace

TGSMServisForm::TGSMServisForm(QWidget* parent) : QDialog(parent) {
  setObjectName("GSMServisForm");
  setWindowTitle("GSM servis");
  setMinimumSize(660, 420);
  resize(700, 460);
  // The left position before any showing is kept, because showEvent hands it to PlaceForm each
  // time the window appears.
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

// Creates the widgets that the other methods use without null checks, so it has to have run before
// Prepare or any handler. Each page is a grid on its own widget, and signals are connected last.
void TGSMServisForm::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  // Stav GSM
  auto* p0 = new QWidget;
  InfoMemo = new QPlainTextEdit(p0);
  InfoMemo->setObjectName("InfoMemo");
  InfoMemo->setReadOnly(true);
  IMEIEdit = Edit(p0, "IMEIEdit", kGsmUnknownText, true);
  OperatorEdit = Edit(p0, "OperatorEdit", kGsmUnknownText, true);
  RegistraceEdit = Edit(p0, "RegistraceEdit", kGsmUnknownText, true);
  SilaSignaluLabel = new QLabel(QString::fromUtf8("Síla signálu"), p0);
  SilaSignaluLabel->setObjectName("SilaSignaluLabel");
  SilaSignaluPB = new QProgressBar(p0);
  SilaSignaluPB->setObjectName("SilaSignaluPB");
  // QProgressBar ignores a value outside its range, so a strength above 31 would leave the bar
  // where it was.
  SilaSignaluPB->setRange(0, 31);
  SilaSignaluPB->setValue(0);
  ChybovostLabel = new QLabel("Chybovost", p0);
  ChybovostLabel->setObjectName("ChybovostLabel");
  ChybovostPB = new QProgressBar(p0);
  ChybovostPB->setObjectName("ChybovostPB");
  ChybovostPB->setRange(0, 7);
  ChybovostPB->setValue(0);
  for (QProgressBar* b : {SilaSignaluPB, ChybovostPB}) b->setTextVisible(false);
  {
    auto* g = new QGridLayout(p0);
    g->addWidget(Caption(p0, "Informace o modulu"), 0, 0);
    g->addWidget(InfoMemo, 1, 0, 7, 1);
    g->addWidget(Caption(p0, "IMEI"), 0, 1);
    g->addWidget(IMEIEdit, 1, 1);
    g->addWidget(Caption(p0, "Operátor"), 2, 1);
    g->addWidget(OperatorEdit, 3, 1);
    g->addWidget(Caption(p0, "Registrace"), 4, 1);
    g->addWidget(RegistraceEdit, 5, 1);
    g->addWidget(SilaSignaluLabel, 6, 1);
    g->addWidget(SilaSignaluPB, 7, 1);
    g->addWidget(ChybovostLabel, 8, 1);
    g->addWidget(ChybovostPB, 9, 1);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);
  }
  // The page was created without a parent; addTab gives it one, and the tab widget then deletes it
  // with its controls. The order of the addTab calls sets the indexes that Timer1Timer switches
  // on.
  PageControl1->addTab(p0, QString::fromUtf8(kGsmServisPages[0]));

  // Vstupy a výstupy
  auto* p1 = new QWidget;
  VstupALED = Lamp(p1, "VstupALED", "Vstup A");
  VstupBLED = Lamp(p1, "VstupBLED", "Vstup B");
  ReleALED = Lamp(p1, "ReleALED", "Relé A");
  ReleBLED = Lamp(p1, "ReleBLED", "Relé B");
  ZabezpecenoLED = Lamp(p1, "ZabezpecenoLED", "Zabezpečeno");
  AlarmLED = Lamp(p1, "AlarmLED", "Alarm");
  I2CLED = Lamp(p1, "I2CLED", "I2C OK");
  EEPROMLED = Lamp(p1, "EEPROMLED", "EEPROM OK");
  GSMzapnutLED = Lamp(p1, "GSMzapnutLED", "GSM zapnut");
  ZapinaSeLED = Lamp(p1, "ZapinaSeLED", "Zapíná se");
  VypinaSeLED = Lamp(p1, "VypinaSeLED", "Vypíná se");
  SIMLED = Lamp(p1, "SIMLED", "SIM vložena");
  PINLED = Lamp(p1, "PINLED", "PIN OK");
  HovorLED = Lamp(p1, "HovorLED", "Hovor");
  NapajeniGSMLED = Lamp(p1, "NapajeniGSMLED", "Napájení GSM");
  StavDIPLabel = new QLabel("Stav DIP:", p1);
  StavDIPLabel->setObjectName("StavDIPLabel");
  NCB1 = Box(p1, "NCB1", "LED1");
  NCB2 = Box(p1, "NCB2", "LED2");
  NCB3 = Box(p1, "NCB3", "LED3");
  NCB4 = Box(p1, "NCB4", "LED4");
  NCB5 = Box(p1, "NCB5", "GsmPower");
  NCB6 = Box(p1, "NCB6", "MainPowerOff");
  NCB9 = Box(p1, "NCB9", "Rele A");
  NCB10 = Box(p1, "NCB10", "ReleB");
  NCB11 = Box(p1, "NCB11", "LineOff");
  NCB12 = Box(p1, "NCB12", "GSMSound");
  NastavButton = NamedButton(p1, "NastavButton", "Nastav");
  {
    auto* g = new QGridLayout(p1);
    const TLEDLabel* const inputs[] = {VstupALED,      VstupBLED, ReleALED, ReleBLED,
                                       ZabezpecenoLED, AlarmLED,  I2CLED,   EEPROMLED};
    const TLEDLabel* const gsm[] = {GSMzapnutLED, ZapinaSeLED, VypinaSeLED,   SIMLED,
                                    PINLED,       HovorLED,    NapajeniGSMLED};
    // The loop limits repeat the array sizes, so a lamp added to either array needs its limit
    // raised too. Row 8 below is taken by the DIP label across all four columns.
    for (int k = 0; k < 8; ++k) g->addWidget(const_cast<TLEDLabel*>(inputs[k]), k, 0);
    for (int k = 0; k < 7; ++k) g->addWidget(const_cast<TLEDLabel*>(gsm[k]), k, 1);
    QCheckBox* const outputs[] = {NCB1, NCB2, NCB3, NCB4, NCB5, NCB6};
    QCheckBox* const relays[] = {NCB9, NCB10, NCB11, NCB12};
    for (int k = 0; k < 6; ++k) g->addWidget(outputs[k], k, 2);
    for (int k = 0; k < 4; ++k) g->addWidget(relays[k], k, 3);
    g->addWidget(NastavButton, 5, 3);
    g->addWidget(StavDIPLabel, 8, 0, 1, 4);
    g->setRowStretch(9, 1);
  }
  PageControl1->addTab(p1, QString::fromUtf8(kGsmServisPages[1]));

  // Pípnutí
  auto* p2 = new QWidget;
  auto slider = [p2](const char* name, int value) {
    auto* s = new QSlider(Qt::Horizontal, p2);
    s->setObjectName(name);
    // Both values travel as one byte, and this range lets BitBtn4Click cast them to uint8_t
    // without loss. It also keeps zero from being sent.
    s->setRange(1, 255);
    s->setValue(value);
    return s;
  };
  TrackBar1 = slider("TrackBar1", 33);
  TrackBar2 = slider("TrackBar2", 50);
  BitBtn4 = NamedButton(p2, "BitBtn4", "Píp");
  {
    auto* g = new QGridLayout(p2);
    g->addWidget(Caption(p2, "Výška tónu"), 0, 0);
    g->addWidget(TrackBar1, 0, 1);
    g->addWidget(Caption(p2, "Délka tónu"), 1, 0);
    g->addWidget(TrackBar2, 1, 1);
    g->addWidget(BitBtn4, 2, 1, Qt::AlignLeft);
    g->setRowStretch(3, 1);
  }
  PageControl1->addTab(p2, QString::fromUtf8(kGsmServisPages[2]));

  // AT příkazy
  auto* p3 = new QWidget;
  VystupATMemo = new QPlainTextEdit(p3);
  VystupATMemo->setObjectName("VystupATMemo");
  // Routes the memo's key presses through eventFilter, which handles the font size keys.
  VystupATMemo->installEventFilter(this);
  VstupATMemo = new QPlainTextEdit(p3);
  VstupATMemo->setObjectName("VstupATMemo");
  StartBtn = NamedButton(p3, "StartBtn", "Start");
  StopBtn = NamedButton(p3, "StopBtn", "Stop");
  ClearATBtn = NamedButton(p3, "ClearATBtn", "Vymazat");
  KontrolaSMSBtn = NamedButton(p3, "KontrolaSMSBtn", "SMS");
  KontrolaSMSBtn->setToolTip("Zkontrolovat SMS");
  ATSendBtn = NamedButton(p3, "ATSendBtn", "Odeslat");
  ATSendBtn->setToolTip(QString::fromUtf8("Odeslat příkaz s CRLF na konci"));
  ATSendCTRLZBtn = NamedButton(p3, "ATSendCTRLZBtn", "CTRL+Z");
  ATSendCTRLZBtn->setToolTip(QString::fromUtf8("Odeslat příkaz s CTRL+Z na konci"));
  {
    auto* g = new QGridLayout(p3);
    g->addWidget(Caption(p3, "Výstup"), 0, 0);
    g->addWidget(VystupATMemo, 1, 0, 1, 2);
    g->addWidget(Caption(p3, "Vstup"), 2, 0);
    g->addWidget(VstupATMemo, 3, 0, 1, 2);
    auto* top = new QVBoxLayout;
    for (QPushButton* b : {StartBtn, StopBtn, ClearATBtn, KontrolaSMSBtn}) top->addWidget(b);
    top->addStretch();
    auto* bottom = new QVBoxLayout;
    for (QPushButton* b : {ATSendBtn, ATSendCTRLZBtn}) bottom->addWidget(b);
    bottom->addStretch();
    g->addLayout(top, 1, 2);
    g->addLayout(bottom, 3, 2);
    g->setRowStretch(1, 3);
    g->setRowStretch(3, 1);
  }
  PageControl1->addTab(p3, QString::fromUtf8(kGsmServisPages[3]));

  // SMS
  auto* p4 = new QWidget;
  CisloSMSEdit = Edit(p4, "CisloSMSEdit", "", false);
  SendMemo = new QPlainTextEdit(p4);
  SendMemo->setObjectName("SendMemo");
  SendBtn = NamedButton(p4, "SendBtn", "Odeslat");
  {
    auto* g = new QGridLayout(p4);
    g->addWidget(Caption(p4, "Číslo"), 0, 0);
    g->addWidget(CisloSMSEdit, 0, 1);
    g->addWidget(Caption(p4, "Text"), 1, 0, Qt::AlignTop);
    g->addWidget(SendMemo, 1, 1);
    g->addWidget(SendBtn, 2, 1, Qt::AlignLeft);
  }
  PageControl1->addTab(p4, QString::fromUtf8(kGsmServisPages[4]));

  // Řízení
  auto* p5 = new QWidget;
  ZapnoutBtn = NamedButton(p5, "ZapnoutBtn", "Zapnout");
  VypnoutBtn = NamedButton(p5, "VypnoutBtn", "Vypnout");
  VymazatSMSBtn = NamedButton(p5, "VymazatSMSBtn", "Vymazat SMS");
  ZavesitBtn = NamedButton(p5, "ZavesitBtn", "Zavěsit");
  AktivovatAlarmBtn = NamedButton(p5, "AktivovatAlarmBtn", "Aktivovat alarm");
  ZrusitAlarmBtn = NamedButton(p5, "ZrusitAlarmBtn", "Zrusit alarm");
  AlarmID = Edit(p5, "AlarmID", "1", false);
  for (QPushButton* b :
       {ZapnoutBtn, VypnoutBtn, VymazatSMSBtn, ZavesitBtn, AktivovatAlarmBtn, ZrusitAlarmBtn})
    b->setMinimumWidth(140);
  {
    auto* g = new QGridLayout(p5);
    g->addWidget(ZapnoutBtn, 0, 0);
    g->addWidget(VypnoutBtn, 1, 0);
    g->addWidget(VymazatSMSBtn, 2, 0);
    g->addWidget(ZavesitBtn, 3, 0);
    g->addWidget(AktivovatAlarmBtn, 0, 1);
    g->addWidget(ZrusitAlarmBtn, 1, 1);
    g->addWidget(AlarmID, 0, 2);
    g->setRowStretch(4, 1);
    g->setColumnStretch(3, 1);
  }
  PageControl1->addTab(p5, QString::fromUtf8(kGsmServisPages[5]));

  KonecBtn = NamedButton(this, "KonecBtn", "Konec");
  HelpBtn = NamedButton(this, "HelpBtn", "Nápověda");
  ResetBtn = NamedButton(this, "ResetBtn", "Reset");
  StatusLED = new TLEDLabel(this);
  StatusLED->setObjectName("StatusLED");
  StatusLED->SetCaption("Error");
  StatusLED->SetOnColor(clLime);
  StatusLED->SetOffColor(clRed);
  StatusLED->setFixedSize(80, 20);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(StatusLED);
  bottom->addStretch();
  for (QPushButton* b : {ResetBtn, HelpBtn, KonecBtn}) bottom->addWidget(b);
  auto* v = new QVBoxLayout(this);
  v->addWidget(PageControl1);
  v->addLayout(bottom);

  // Connected only after the tabs are in place, because QTabWidget emits currentChanged when the
  // first tab is added, and that would open a configuration session during construction.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  // One table ties each button to its member function. A new button does nothing until it has a
  // row here.
  const std::pair<QPushButton*, void (TGSMServisForm::*)()> handlers[] = {
      {NastavButton, &TGSMServisForm::NastavButtonClick},
      {BitBtn4, &TGSMServisForm::BitBtn4Click},
      {StartBtn, &TGSMServisForm::StartBtnClick},
      {StopBtn, &TGSMServisForm::StopBtnClick},
      {ATSendBtn, &TGSMServisForm::ATSendBtnClick},
      {ATSendCTRLZBtn, &TGSMServisForm::ATSendCTRLZBtnClick},
      {ClearATBtn, &TGSMServisForm::ClearATBtnClick},
      {KontrolaSMSBtn, &TGSMServisForm::KontrolaSMSBtnClick},
      {SendBtn, &TGSMServisForm::SendBtnClick},
      {VymazatSMSBtn, &TGSMServisForm::VymazatSMSBtnClick},
      {ZapnoutBtn, &TGSMServisForm::ZapnoutBtnClick},
      {VypnoutBtn, &TGSMServisForm::VypnoutBtnClick},
      {ZavesitBtn, &TGSMServisForm::ZavesitBtnClick},
      {AktivovatAlarmBtn, &TGSMServisForm::AktivovatAlarmBtnClick},
      {ZrusitAlarmBtn, &TGSMServisForm::ZrusitAlarmBtnClick},
      {ResetBtn, &TGSMServisForm::ResetBtnClick},
      {HelpBtn, &TGSMServisForm::HelpBtnClick},
      {KonecBtn, &TGSMServisForm::KonecBtnClick}};
  for (const auto& [button, handler] : handlers)
    connect(button, &QPushButton::clicked, this, handler);
}

TGSMServisForm::~TGSMServisForm() {
  // The timer's callback captures this, so it must not fire once the form is being destroyed.
  timer_.Stop();
}

// --- the timer

void TGSMServisForm::SetTimer1Enabled(bool on) {
  // Enabling a running timer changes nothing, so repeated calls do not push back the next tick.
  if (on == timer_.Running()) return;
  if (on)
    timer_.Start(interval_, [this] { Timer1Timer(); });
  else
    timer_.Stop();
}

void TGSMServisForm::SetTimer1Interval(int ms) {
  // The polls set their interval at every tick; leaving early on an equal value spares the running
  // timer a restart each time. A value set while the timer is stopped is kept for the next start.
  if (ms == interval_) return;
  interval_ = ms;
  if (timer_.Running()) timer_.Start(interval_, [this] { Timer1Timer(); });
}

// Only ever starts the timer and never stops it, so callers switch it off beforehand. On pages 2,
// 4 and 5 it then stays off.
void TGSMServisForm::RestartTimerOnPolledPage() {
  const int page = PageControl1->currentIndex();
  if (page == kPageStatus || page == kPageInputs || page == kPageTerminal) SetTimer1Enabled(true);
}

// --- opening and closing

void TGSMServisForm::Prepare(int32_t id, const std::string& password) {
  DeviceID = id;
  DevicePassword = password.substr(0, 255);
  BusFree = true;
  kindReported_ = false;
  {
    // Without the blocker, going back to page 0 from another page would run PageControl1Change,
    // with its bus wait and session opening, before the window is shown.
    const QSignalBlocker block(PageControl1);
    PageControl1->setCurrentIndex(kPageStatus);
  }
  SetTimer1Interval(kPollMs);
  SetTimer1Enabled(true);
}

int TGSMServisForm::Open(int32_t id, const std::string& password) {
  Prepare(id, password);
  // exec returns when the dialog closes. The timer already runs by now, and a tick that found the
  // window still hidden would stop the poll.
  const int r = exec();
  SetTimer1Enabled(false);
  return r;
}

void TGSMServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  PlaceForm(*this, designedLeft_);
}

void TGSMServisForm::hideEvent(QHideEvent* e) {
  // However the window closes, its poll ends; configuration mode stays open.
  SetTimer1Enabled(false);
  QDialog::hideEvent(e);
}

void TGSMServisForm::KonecBtnClick() {
  close();
}

// --- helpers

void TGSMServisForm::SetStatus(bool ok) {
  StatusLED->SetLit(ok);
  StatusLED->SetCaption(ok ? "OK" : "Error");
}

// Gives up silently when the slices run out, so callers carry on whether or not the bus came free.
// Processing messages between sleeps lets other handlers run inside this wait, which is why
// callers stop the timer first if a tick must not slip in.
void TGSMServisForm::WaitBusFree(int slices) {
  for (int k = 0; k < slices && (!BusFree || LinkBusy()); ++k) {
    Clock().SleepMs(kSliceMs);
    Ui().ProcessMessages();
  }
}

// A silent test of the interface kind, for commands that should simply do nothing without a
// configurator.
bool TGSMServisForm::ConfiguratorOpen() const {
  return (Hw().HardwareKind & hkConfigurator) != 0;
}

// --- the tick

void TGSMServisForm::Timer1Timer() {
  if ((Hw().HardwareKind & hkConfigurator) == 0) {
    // The box of the wrong interface once per opening, not every second.
    if (!kindReported_) {
      kindReported_ = true;
      CheckHardwareKind(hkConfigurator);
    }
    return;
  }
  if (!isVisible()) {
    SetTimer1Enabled(false);
    BusFree = true;
    SetStatus(false);
    return;
  }
  // A page change, an earlier tick or another exchange is at work.
  if (!BusFree || LinkBusy()) {
    SetStatus(false);
    return;
  }
  // Claimed before any step that may process messages, so a nested tick turns back at the check
  // above. Every path from here must set it to true again, or polling stops for good.
  BusFree = false;
  if (!IsUsbConnected()) {
    // The timer is stopped and the bus released before the box opens, because the box keeps
    // messages flowing and further ticks would stack up more boxes.
    SetTimer1Enabled(false);
    BusFree = true;
    SetStatus(false);
    Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
    return;
  }
  bool ok = true;
  {
    LinkHold hold;
    switch (PageControl1->currentIndex()) {
      case kPageStatus:
        ok = PollStatus();
        break;
      case kPageInputs:
        ok = PollInputs();
        break;
      case kPageTerminal:
        // ReadModemLines processes messages and may outlast the 200 ms interval, so the timer
        // rests meanwhile. Starting it afterwards leaves a full interval between two reads.
        SetTimer1Enabled(false);
        SetTimer1Interval(kTerminalMs);
        ReadModemLines();
        SetTimer1Enabled(true);
        break;
      default:
        break;
    }
    SetStatus(ok);
    // Polls need an open configuration session; reopening it here with the stored password gives
    // the next tick a chance to succeed.
    if (!ok && IsUsbConnected()) OpenConfigSessionPassword(DeviceID, DevicePassword);
    // A configurator pulled in this tick has had its one box from the link:
    // the poll ends rather than tell it again at the next tick.
    if (!ok && !IsUsbConnected()) SetTimer1Enabled(false);
  }
  BusFree = true;
}

// Sends one status request and then collects items until the gateway falls quiet or a second has
// passed. Returns false only if the first answer is missing; a short series still counts as
// success.
bool TGSMServisForm::PollStatus() {
  PurgeUsb();
  // Coming from the terminal page the interval is still 200 ms, so the first poll here comes early
  // and this line then slows it to 1000 ms.
  SetTimer1Interval(kPollMs);
  TBuf f{};
  Load(f, GsmServiceFrame(DeviceID, kGsmSubStatus));
  const int64_t start = Clock().NowMs();
  if (!SendServiceRequestSub(f.data(), DeviceID, 0, kFirstStatusMs)) return false;
  GsmInfoLines info;
  // The first item is already in f from the request, so the body runs before the wait for the next
  // one. f[6] tells the kind of item.
  do {
    const std::string raw = GsmItemText(f.data());
    const std::string text = Cp1250ToUtf8(raw);
    switch (f[6]) {
      case kGsmItemInfo:
        info.Add(raw);
        break;
      case kGsmItemImei:
        IMEIEdit->setText(Q(text));
        break;
      case kGsmItemOperator:
        OperatorEdit->setText(Q(GsmOperatorText(text)));
        break;
      case kGsmItemRegistration:
        RegistraceEdit->setText(Q(GsmRegistrationText(text)));
        break;
      case kGsmItemSignal: {
        const GsmSignal s = DecodeGsmSignal(text);
        // Strength and error class are known independently. An unknown one leaves its bar and
        // label at the last known value.
        if (s.strengthKnown) {
          SilaSignaluPB->setValue(s.strength);
          SilaSignaluLabel->setText(Q(GsmSignalText(s.strength)));
        }
        if (s.classKnown) {
          ChybovostPB->setValue(s.errorClass);
          ChybovostLabel->setText(Q(GsmBitErrorText(s.errorClass)));
        }
        break;
      }
      default:
        break;
    }
    // A gateway that never stops sending items cannot hold the link past
    // the next tick.
  } while (Clock().NowMs() - start < kPollMs &&
           WaitBusAnswer(ccService, DeviceID, kNextStatusMs, true, f.data()));
  // The lines were gathered over the whole series and are shown in one go, so the memo is replaced
  // at each poll rather than growing.
  InfoMemo->setPlainText(Q(info.Utf8()).replace("\r\n", "\n"));
  return true;
}

// Three exchanges in a row: inputs, self-test, state. The first failure ends the poll with false,
// while lamps set by the earlier exchanges keep their new values.
bool TGSMServisForm::PollInputs() {
  PurgeUsb();
  SetTimer1Interval(kPollMs);
  TBuf f{};
  Load(f, GsmServiceFrame(DeviceID, kGsmSubInputs));
  if (!SendServiceRequestSub(f.data(), DeviceID, kGsmSubInputs, kInputsMs)) return false;
  const GsmInputs in = DecodeGsmInputs(f[7]);
  VstupALED->SetLit(in.vstupA);
  VstupBLED->SetLit(in.vstupB);
  ReleALED->SetLit(in.releA);
  ReleBLED->SetLit(in.releB);
  AlarmLED->SetLit(in.alarm);
  StavDIPLabel->setText(Q(in.dipText));

  Load(f, GsmServiceFrame(DeviceID, kGsmSubSelfTest));
  if (!SendServiceRequestSub(f.data(), DeviceID, kGsmSubSelfTest, kSelfTestMs)) return false;
  const GsmSelfTest t = DecodeGsmSelfTest(f[7]);
  I2CLED->SetLit(t.i2c.lit);
  I2CLED->SetCaption(t.i2c.caption);
  EEPROMLED->SetLit(t.eeprom.lit);
  EEPROMLED->SetCaption(t.eeprom.caption);

  Load(f, GsmStateQuestion(DeviceID));
  // f[7] is bus byte 3 of the question just loaded, so Load has to come before this call.
  BuildBusFrame(f.data(), kUsbFlagQuestion, f[7]);
  SendConfiguratorFrame(f.data());
  if (!WaitBusFrame(ftAnswer, DeviceID, kStateMs, f.data())) return false;
  // The state byte is byte 6: an answer without it carries no state.
  if (f[5] != kGsmStateAnswer || f[3] < 8) return false;
  const std::array<bool, 8> lit = GsmStateLamps(f[6]);
  // The order must match the array from GsmStateLamps, not the layout on the page; ZabezpecenoLED
  // sits among the input lamps but takes its value from the last state flag.
  TLEDLabel* const lamps[] = {GSMzapnutLED, ZapinaSeLED, VypinaSeLED,    SIMLED,
                              PINLED,       HovorLED,    NapajeniGSMLED, ZabezpecenoLED};
  for (size_t k = 0; k < lit.size(); ++k) lamps[k]->SetLit(lit[k]);
  return true;
}

// Drains the gateway's stored modem output for about 100 ms per tick. The limit is tested between
// frames, so an exchange in progress is finished first.
void TGSMServisForm::ReadModemLines() {
  static const uint8_t kAck[2] = {3, 2}, kNext[2] = {2, 2};
  TBuf buf{}, reply{};
  const int64_t start = Clock().NowMs();
  while (Clock().NowMs() - start < kTerminalReadMs) {
    int32_t r = PrectiPrikaz(buf.data());
    if (r == -1) {
      // Nothing waiting: ask for the next stored frame (a frame dropped cut
      // short is asked for by the same poll).
      RepollCutFrame(0);
      SendConfiguratorFrame(kNext);
      for (int k = 0; k < kReportTries && r == -1; ++k) {
        Clock().SleepMs(1);
        r = PrectiPrikaz(buf.data());
        // A cut frame that was asked for again gets a nearly fresh count of tries instead of the
        // remainder.
        if (r == -1 && RepollCutFrame(kNext[0])) k = 0;
      }
    }
    // Ends on the reply that says nothing more is stored, or when the cable is gone. With the
    // cable in, a plain timeout falls through to the next line and asks again.
    if (r == kReplyEnd || (r == -1 && !IsUsbConnected())) break;
    if (r != kReplyFrame) continue;
    std::string raw;
    const bool line = GsmModemOutputText(buf.data(), DeviceID, raw);
    // Every frame is acknowledged, even one that holds no text for this window, and before the
    // slower memo update.
    SendConfiguratorFrame(kAck);
    WaitConfiguratorReply(kReplyAck, kAckMs, reply.data());
    if (line) VystupATMemo->appendPlainText(Q(Cp1250ToUtf8(raw)));
  }
  Ui().ProcessMessages();
}

// --- page change

void TGSMServisForm::PageControl1Change() {
  // Gives a running poll up to 400 ms to finish. The new page then gets a freshly opened session,
  // and the timer restarts only if that page is polled.
  WaitBusFree(kPageChangeSlices);
  BusFree = false;
  SetTimer1Enabled(false);
  {
    LinkHold hold;
    SetStatus(OpenConfigSessionPassword(DeviceID, DevicePassword) == stOk);
  }
  RestartTimerOnPolledPage();
  BusFree = true;
}

// --- commands

void TGSMServisForm::NastavButtonClick() {
  SetTimer1Enabled(false);
  if (!CheckHardwareKind(hkConfigurator)) return;
  WaitBusFree(kNastavSlices);
  // The checkboxes are read after the wait, so a change made while waiting for the bus is still
  // included. Their order in the lists is what the packing functions rely on.
  const uint8_t outputs = GsmOutputsByte({NCB1->isChecked(), NCB2->isChecked(), NCB3->isChecked(),
                                          NCB4->isChecked(), NCB5->isChecked(), NCB6->isChecked()});
  const uint8_t relays = GsmRelaysByte(
      {NCB9->isChecked(), NCB10->isChecked(), NCB11->isChecked(), NCB12->isChecked()});
  bool ok;
  {
    LinkHold hold;
    TBuf f{};
    Load(f, GsmServiceFrame(DeviceID, kGsmSubOutputs, {outputs, relays}));
    ok = SendServiceRequest(f.data(), DeviceID, caDone, kCommandMs);
  }
  // The inner block has ended by now, so the link is not held while the user reads the box, and
  // the timer stays off until it is closed.
  if (!ok) Ui().MessageBox(MsgKind::Warning, kGsmRequestFailedText, mbOK);
  SetTimer1Enabled(true);
}

void TGSMServisForm::BitBtn4Click() {
  if (!ConfiguratorOpen()) return;
  bool ok;
  {
    LinkHold hold;
    TBuf f{};
    Load(f, GsmServiceFrame(DeviceID, kGsmSubBeep,
                            {uint8_t(TrackBar1->value()), uint8_t(TrackBar2->value())}));
    ok = SendServiceRequest(f.data(), DeviceID, caDone, kCommandMs);
  }
  SetStatus(ok);
  if (!ok) Ui().MessageBox(MsgKind::Warning, kGsmRequestFailedText, mbOK);
}

// Start passes 255 and Stop passes 0 with the same message code. The timer is paused so that no
// tick reads the terminal in the middle of the command.
void TGSMServisForm::SendTerminal(uint8_t value) {
  SetTimer1Enabled(false);
  WaitBusFree(kTerminalSlices);
  bool ok;
  {
    LinkHold hold;
    ok = SendByteMessage(DeviceID, kGsmByteAtTerminal, value);
  }
  if (!ok) Ui().MessageBox(MsgKind::Error, kGsmCommandFailedText, mbOK);
  SetTimer1Enabled(true);
}

void TGSMServisForm::StartBtnClick() {
  SendTerminal(255);
}

void TGSMServisForm::StopBtnClick() {
  SendTerminal(0);
}

void TGSMServisForm::SendLine(const std::string& raw, uint8_t ident) {
  const GsmFrame f = GsmDataFrame(DeviceID, ident, raw);
  // An empty frame means there is nothing to send; the method returns without a box.
  if (f.empty()) return;
  bool ok;
  {
    LinkHold hold;
    ok = SendBusFrame(f.data(), kUsbFlagMessage);
  }
  if (!ok) Ui().MessageBox(MsgKind::Error, kGsmCommandFailedText, mbOK);
}

void TGSMServisForm::SendModemLine(bool ctrlZ) {
  if (!ConfiguratorOpen()) return;
  SetTimer1Enabled(false);
  WaitBusFree(kTerminalSlices);
  // The memo goes out as one block with CR LF between its lines, and ctrlZ selects the ending that
  // GsmAtLine adds.
  SendLine(GsmAtLine(MemoText(VstupATMemo), ctrlZ), kGsmDataModemLine);
  SetTimer1Enabled(true);
}

void TGSMServisForm::ATSendBtnClick() {
  SendModemLine(false);
}

void TGSMServisForm::ATSendCTRLZBtnClick() {
  SendModemLine(true);
}

void TGSMServisForm::ClearATBtnClick() {
  VystupATMemo->clear();
}

void TGSMServisForm::KontrolaSMSBtnClick() {
  SendControl(kGsmByteCheckSms);
}

void TGSMServisForm::SendBtnClick() {
  // Number and text are joined into one payload; the ident kGsmDataSms sets it apart from a modem
  // line sent by the same SendLine.
  SendLine(GsmSmsText(StdText(CisloSMSEdit->text()), MemoText(SendMemo)), kGsmDataSms);
}

void TGSMServisForm::VymazatSMSBtnClick() {
  // Deleting messages is an ordinary modem line with fixed text, sent the same way as one typed on
  // the terminal page.
  SendLine(kGsmDeleteSmsLine, kGsmDataModemLine);
}

void TGSMServisForm::SendControl(uint8_t code) {
  bool ok;
  {
    LinkHold hold;
    ok = SendByteMessage(DeviceID, code, 0);
  }
  if (!ok) Ui().MessageBox(MsgKind::Error, kGsmCommandFailedText, mbOK);
}

void TGSMServisForm::ZapnoutBtnClick() {
  SendControl(kGsmByteGsmOn);
}

void TGSMServisForm::VypnoutBtnClick() {
  SendControl(kGsmByteGsmOff);
}

void TGSMServisForm::ZavesitBtnClick() {
  SendControl(kGsmByteHangUp);
}

// Sends the alarm frame without waiting for an answer, so the status lamp does not change. Text
// that is not a number ends the call silently, as does a missing USB link.
void TGSMServisForm::SendAlarm(bool activate) {
  ClearUsbError();
  int32_t source = 0;
  if (!TryStrToInt(StdText(AlarmID->text()), source) || !IsUsbConnected()) return;
  TBuf f{};
  // The source is sent as one byte: 0 to 255 pass unchanged.
  const GsmFrame c = GsmAlarmCarrier(DeviceID, uint8_t(source), activate);
  // Copied to index 0, unlike Load, because this frame already includes the configurator's own
  // leading bytes.
  std::memcpy(f.data(), c.data(), c.size());
  LinkHold hold;
  SendConfiguratorFrame(f.data());
}

void TGSMServisForm::AktivovatAlarmBtnClick() {
  SendAlarm(true);
}

void TGSMServisForm::ZrusitAlarmBtnClick() {
  SendAlarm(false);
}

void TGSMServisForm::ResetBtnClick() {
  SetTimer1Enabled(false);
  if (!ConfiguratorOpen() || !IsUsbConnected()) return;
  // Both pauses process messages, so the bus is marked as taken for the whole reset.
  BusFree = false;
  {
    LinkHold hold;
    PauseMs(kResetPauseMs);
    if (OpenConfigSessionPassword(DeviceID, DevicePassword) != stOk) SetStatus(false);
    SetStatus(ResetDevice(DeviceID));
    // The device gets a second to restart before the session is opened anew. If that fails the
    // lamp shows Error; otherwise it keeps the result of ResetDevice.
    PauseMs(kResetRestartMs);
    if (OpenConfigSessionPassword(DeviceID, DevicePassword) != stOk) SetStatus(false);
  }
  BusFree = true;
  RestartTimerOnPolledPage();
}

void TGSMServisForm::HelpBtnClick() {
  // The help page is picked by the visible tab text, so renaming a tab in kGsmServisPages also
  // affects this lookup.
  OpenHelpFile(this,
               GsmServisHelpPage(StdText(PageControl1->tabText(PageControl1->currentIndex()))));
}

bool TGSMServisForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == VystupATMemo && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers m = k->modifiers();
    // Qt reports the keypad as a modifier of its own. It is required and then masked out, so Ctrl
    // must be the only other one: Ctrl with keypad plus matches, Ctrl+Shift with keypad plus does
    // not.
    const bool keypadCtrl =
        (m & Qt::KeypadModifier) && (m & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (keypadCtrl && (k->key() == Qt::Key_Plus || k->key() == Qt::Key_Minus)) {
      QFont font = VystupATMemo->font();
      font.setPointSize(GsmFontSizeStep(font.pointSize(), k->key() == Qt::Key_Plus));
      VystupATMemo->setFont(font);
      // Returning true consumes the key, so the memo does not handle it as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vemo
