/*
 * Runs the service window: it builds the pages, polls the panel for the first three of them and
 * sends what the user sets. Timer1 drives the polling and also takes the button commands, so a
 * click during a poll waits until that poll has ended. Showing the window logs in to the panel,
 * and a failed poll logs in again. Bus traffic runs under a LinkHold in the poll, the commands and
 * the login. The measurement methods below run for the window's own charts (`interactive`) and for
 * the self-test, which differ in how progress is shown and how the user cancels.
 */
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <optional>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtGraphics.h"
#include "controls/QtScrollBody.h"
#include "devices/common/ServisStopped.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

FormRef<TGensaLorvinKXServisForm> GensaLorvinKXServisForm;

namespace {

// How long each request waits for its answer, in milliseconds; the intervals below set how often
// the page is polled.
constexpr int kPollMs = 50, kSupplyMs = 100, kControlMs = 100, kI2CMs = 500, kBlockMs = 300,
              kStatusMs = 100, kStopMs = 200;
constexpr int kShowIntervalMs = 200, kIOIntervalMs = 300;
constexpr int kResetPauseMs = 300, kReenterPauseMs = 250, kBacklightPauseMs = 20,
              kMeasurePauseMs = 500;
// This caption is also a state: Cancelled takes the self-test as running only while TestBtn shows
// it.
constexpr const char* kStopCaption = "Zastavit";

QSlider* TrackBar(QWidget* parent, const char* name, int min, int max, int position) {
  auto* t = new QSlider(Qt::Horizontal, parent);
  t->setObjectName(name);
  // The range comes before the value, because a slider limits its value to the range it has at
  // that moment, by default 0 to 99; a start value of 500 would be cut.
  t->setRange(min, max);
  t->setValue(position);
  return t;
}

QProgressBar* Gauge(QWidget* parent, const char* name, int max) {
  auto* g = new QProgressBar(parent);
  g->setObjectName(name);
  // A progress bar ignores values outside its range, so `max` must cover the largest value the
  // panel reports.
  g->setRange(0, max);
  g->setValue(0);
  return g;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool on = false) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  c->setChecked(on);
  return c;
}

}  // namespace

TGensaLorvinKXServisForm::TGensaLorvinKXServisForm(QWidget* parent) : QDialog(parent) {
  FormCreate();
}

int32_t TGensaLorvinKXServisForm::LastResultFormat() const {
  return Vysledky->LastKind();
}

bool TGensaLorvinKXServisForm::BusFree() const {
  return !LinkBusy();
}

void TGensaLorvinKXServisForm::FormCreate() {
  setObjectName("GensaLorvinKXServisForm");
  setWindowTitle("Gensa Lorvin KX Servis");
  ResizeWithinScreen(this, 900, 620);
  // The left position is kept here because FormShow passes it to PlaceForm each time the window is
  // shown.
  SavedLeft = x();
  Content.Start([this] { BuildContent(); });
}

void TGensaLorvinKXServisForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  std::vector<QWidget*> pages;
  // The captions must stand in the order of KXServisPage: `pages` is indexed by that enum, and
  // polling is decided by page number.
  PageControl1 = ServisPages(this, root,
                             {kKXServisPages[0], kKXServisPages[1], kKXServisPages[2],
                              kKXServisPages[3], kKXServisPages[4], kKXServisPages[5],
                              kKXServisPages[6], kKXServisPages[7], kKXServisPages[8]},
                             pages);

  // 0 "IO a napájení"
  {
    QWidget* p = pages[kpIO];
    auto* g = new QGridLayout(p);
    auto* outs = new QGroupBox("Výstupy", p);
    auto* og = new QGridLayout(outs);
    int row = 0;
    // Each output has a lamp for the state read from the panel and a check box for the state to
    // send. The two are independent until KopirujBtnClick copies one to the other.
    auto pair = [&](TLEDLabel*& led, const char* ledName, QCheckBox*& cb, const char* cbName,
                    const char* caption, bool on) {
      led = ServisLamp(outs, ledName, caption, 130);
      cb = Check(outs, cbName, caption, on);
      og->addWidget(led, row, 0);
      og->addWidget(cb, row, 1);
      ++row;
    };
    pair(LinkaALED, "LinkaALED", LinkaACB, "LinkaACB", "Linka A", false);
    pair(VystupALED, "VystupALED", VystupACB, "VystupACB", "Výstup A", false);
    // The boxes that start checked (both masters, I2C INT and CX Reset) make the same request
    // bytes, 12 and 12, as the self-test's Rest preset.
    pair(MasterDLED, "MasterDLED", MasterDCB, "MasterDCB", "Master D", true);
    pair(MasterALED, "MasterALED", MasterACB, "MasterACB", "Master A", true);
    pair(MereniALED, "MereniALED", MereniACB, "MereniACB", "Měření A", false);
    pair(I2CIntLED, "I2CIntLED", I2CIntCB, "I2CIntCB", "I2C INT", true);
    pair(CXResetLED, "CXResetLED", CXResetCB, "CXResetCB", "CX Reset", true);
    pair(ZamekLED, "ZamekLED", ZamekCB, "ZamekCB", "Relé zámku", false);
    pair(BranaLED, "BranaLED", BranaCB, "BranaCB", "Relé brány", false);
    pair(VideoLED, "VideoLED", VideoCB, "VideoCB", "Video", false);
    pair(NapajeniKameryLED, "NapajeniKameryLED", NapajeniKameryCB, "NapajeniKameryCB",
         "Napájení kamery", false);
    pair(PrisvitLED, "PrisvitLED", PrisvitCB, "PrisvitCB", "Přísvit kamery", false);
    // A row is a colour; its columns are the info lamp and box, then the diagnostic lamp and box.
    static constexpr const char* kColours[3][4] = {
        {"InfoLEDRLED", "InfoLEDRCB", "DiagnosticLEDRLED", "DiagnosticLEDRCB"},
        {"InfoLEDGLED", "InfoLEDGCB", "DiagnosticLEDGLED", "DiagnosticLEDGCB"},
        {"InfoLEDBLED", "InfoLEDBCB", "DiagnosticLEDBLED", "DiagnosticLEDBCB"}};
    static constexpr const char* kColourNames[3] = {"R", "G", "B"};
    auto* leds = new QGridLayout;
    leds->addWidget(new QLabel("Info LED", outs), 0, 0);
    leds->addWidget(new QLabel("Diagnostická LED", outs), 0, 2);
    for (size_t c = 0; c < 3; ++c) {
      InfoLEDs[c] = ServisLamp(outs, kColours[c][0], kColourNames[c], 40);
      InfoLEDCBs[c] = Check(outs, kColours[c][1], kColourNames[c]);
      DiagnosticLEDs[c] = ServisLamp(outs, kColours[c][2], kColourNames[c], 40);
      DiagnosticLEDCBs[c] = Check(outs, kColours[c][3], kColourNames[c]);
      leds->addWidget(InfoLEDs[c], int(c) + 1, 0);
      leds->addWidget(InfoLEDCBs[c], int(c) + 1, 1);
      leds->addWidget(DiagnosticLEDs[c], int(c) + 1, 2);
      leds->addWidget(DiagnosticLEDCBs[c], int(c) + 1, 3);
    }
    og->addLayout(leds, row++, 0, 1, 2);
    g->addWidget(outs, 0, 0, 3, 1);

    auto* ins = new QGroupBox("Vstupy", p);
    auto* ig = new QVBoxLayout(ins);
    struct Lamp {
      TLEDLabel** led;
      const char* name;
      const char* caption;
    };
    // The table holds the addresses of the member pointers, so the loop below can fill the members
    // themselves.
    const Lamp lamps[] = {{&PriblizeniLED, "PriblizeniLED", "Přiblížení"},
                          {&OdchodoveTlacitkoLED, "OdchodoveTlacitkoLED", "Odchodové tlačítko"},
                          {&SCLLED, "SCLLED", "SCL"},
                          {&SDALED, "SDALED", "SDA"},
                          {&CXSCLLED, "CXSCLLED", "CX SCL"},
                          {&CXSDALED, "CXSDALED", "CX SDA"}};
    for (const Lamp& l : lamps) {
      *l.led = ServisLamp(ins, l.name, l.caption, 150);
      ig->addWidget(*l.led);
    }
    g->addWidget(ins, 0, 1);

    auto* balance = new QGroupBox("Vyvážení", p);
    auto* bg = new QGridLayout(balance);
    VyvazeniLabel = new QLabel("Vyvážení:", balance);
    VyvazeniLabel->setObjectName("VyvazeniLabel");
    // Five balance bits give 0 to 31, the range of both the gauge and the slider.
    VyvazeniGauge = Gauge(balance, "VyvazeniGauge", 31);
    VyvazeniTB = TrackBar(balance, "VyvazeniTB", 0, 31, 0);
    bg->addWidget(VyvazeniLabel, 0, 0, 1, 5);
    bg->addWidget(VyvazeniGauge, 1, 0, 1, 5);
    bg->addWidget(VyvazeniTB, 2, 0, 1, 5);
    for (int i = 0; i < 5; ++i) {
      // The name is a local variable so that the pointer from c_str() stays valid during the call.
      const std::string n = "VyvazeniCB" + std::to_string(i);
      VyvazeniCBs[size_t(i)] = Check(balance, n.c_str(), std::to_string(i).c_str());
      bg->addWidget(VyvazeniCBs[size_t(i)], 3, i);
    }
    g->addWidget(balance, 1, 1);

    auto* dip = new QGroupBox("DIP", p);
    auto* dh = new QHBoxLayout(dip);
    for (size_t i = 0; i < 8; ++i) {
      auto* slot = new QFrame(dip);
      slot->setObjectName(QString("Drazka%1").arg(i + 1));
      slot->setFixedSize(14, 36);
      slot->setFrameShape(QFrame::Box);
      SetBackgroundColor(slot, clWhite);
      // The lever is a child of its slot, so NastavDIPPin can place it in the slot's own
      // coordinates.
      auto* lever = new QFrame(slot);
      lever->setObjectName(QString("DS%1").arg(i + 1));
      lever->setFixedSize(10, 16);
      SetBackgroundColor(lever, clBlack);
      Drazka[i] = slot;
      DS[i] = lever;
      NastavDIPPin(lever, slot, false);
      dh->addWidget(slot);
    }
    g->addWidget(dip, 2, 1);

    auto* values = new QGroupBox("Napájení", p);
    auto* vv = new QVBoxLayout(values);
    // Same order as the singles in the supply answer, because ShowSupply pairs labels and values
    // by index.
    static constexpr const char* kValueNames[kKXSupplyValues] = {
        "NapajeniLabel",  "DLabel",   "ALabel",      "LineStabLabel", "LineOutLabel",
        "AnalogIntLabel", "U5VLabel", "CXAVCCLabel", "CX1V8Label"};
    for (size_t i = 0; i < SupplyLabels.size(); ++i) {
      SupplyLabels[i] = new QLabel("-", values);
      SupplyLabels[i]->setObjectName(kValueNames[i]);
      SupplyLabels[i]->setMinimumWidth(140);
      vv->addWidget(SupplyLabels[i]);
    }
    // A second pointer to the label already made in the loop, not another label. Index 6 is the 5
    // V value.
    U5VLabel = SupplyLabels[6];
    SDStatusLabel = new QLabel("Stav SD:", values);
    SDStatusLabel->setObjectName("SDStatusLabel");
    OsvetleniLabel = new QLabel("Osvětlení: ", values);
    OsvetleniLabel->setObjectName("OsvetleniLabel");
    vv->addWidget(SDStatusLabel);
    vv->addWidget(OsvetleniLabel);
    vv->addWidget(new QLabel("Hlasitost reproduktoru", values));
    ReproGauge = Gauge(values, "ReproGauge", 255);
    vv->addWidget(ReproGauge);
    vv->addWidget(new QLabel("Citlivost mikrofonu", values));
    MicGauge = Gauge(values, "MicGauge", 255);
    vv->addWidget(MicGauge);
    g->addWidget(values, 0, 2, 3, 1);

    auto* buttons = new QHBoxLayout;
    NastavButton = ServisButton(p, "NastavButton", "Nastav");
    KopirujBtn = ServisButton(p, "KopirujBtn", "Kopíruj");
    buttons->addWidget(NastavButton);
    buttons->addWidget(KopirujBtn);
    buttons->addStretch();
    g->addLayout(buttons, 3, 0, 1, 3);
    g->setRowStretch(4, 1);
  }
  // 1 "Klávesnice"
  {
    QWidget* p = pages[kpKlavesnice];
    auto* v = new QVBoxLayout(p);
    TlacitkoLabel = new QLabel("Nestisknuto", p);
    TlacitkoLabel->setObjectName("TlacitkoLabel");
    v->addWidget(TlacitkoLabel);
    I2CListBox = new QListWidget(p);
    I2CListBox->setObjectName("I2CListBox");
    v->addWidget(I2CListBox, 1);
    ProhledatI2CBtn = ServisButton(p, "ProhledatI2CBtn", "Prohledat I2C");
    v->addWidget(ProhledatI2CBtn, 0, Qt::AlignLeft);
  }
  // 2 "Audio"
  {
    QWidget* p = pages[kpAudio];
    auto* g = new QGridLayout(p);
    struct Track {
      QSlider** tb;
      const char* tbName;
      QProgressBar** gauge;
      const char* gaugeName;
      const char* caption;
    };
    const Track tracks[] = {{&ReproTB, "ReproTB", &ReproGauge1, "ReproGauge1", "Reproduktor"},
                            {&MicTB, "MicTB", &MicGauge1, "MicGauge1", "Mikrofon"},
                            {&HlasitostLinkyTB, "HlasitostLinkyTB", &HlasitostLinkyGauge,
                             "HlasitostLinkyGauge", "Hlasitost linky"},
                            {&CitlivostLinkyTB, "CitlivostLinkyTB", &CitlivostLinkyGauge,
                             "CitlivostLinkyGauge", "Citlivost linky"}};
    int row = 0;
    for (const Track& t : tracks) {
      g->addWidget(new QLabel(t.caption, p), row, 0);
      *t.gauge = Gauge(p, t.gaugeName, 255);
      *t.tb = TrackBar(p, t.tbName, 0, 255, 0);
      g->addWidget(*t.gauge, row, 1);
      g->addWidget(*t.tb, row, 2);
      ++row;
    }
    NastavHlasitostiBtn = ServisButton(p, "NastavHlasitostiBtn", "Nastav");
    g->addWidget(NastavHlasitostiBtn, row++, 2, Qt::AlignLeft);
    g->addWidget(new QLabel("Frekvence tónu", p), row, 0);
    // Frequency and length end at 2550 because SendBeep sends a tenth of them in one byte, at most
    // 255.
    FrekvenceTB = TrackBar(p, "FrekvenceTB", 10, 2550, 500);
    g->addWidget(FrekvenceTB, row++, 1, 1, 2);
    g->addWidget(new QLabel("Délka tónu", p), row, 0);
    DelkaTonuTB = TrackBar(p, "DelkaTonuTB", 0, 2550, 300);
    g->addWidget(DelkaTonuTB, row++, 1, 1, 2);
    BitBtn4 = ServisButton(p, "BitBtn4", "Píp");
    g->addWidget(BitBtn4, row++, 2, Qt::AlignLeft);
    g->setRowStretch(row, 1);
  }
  // 3 "Podsvětlení"
  {
    QWidget* p = pages[kpPodsvetleni];
    auto* v = new QVBoxLayout(p);
    v->addWidget(new QLabel("Podsvětlení", p));
    PodsvetleniTB = TrackBar(p, "PodsvetleniTB", 0, 255, 0);
    PodsvetleniTB->setPageStep(10);
    v->addWidget(PodsvetleniTB);
    v->addStretch();
  }
  BuildSpectrumPage(pages[kpSpektrum]);
  BuildCrosstalkPages(pages[kpPreslechy], pages[kpZiskat]);
  BuildCodecPage(pages[kpDSP]);
  // 8 "Test"
  {
    QWidget* p = pages[kpTest];
    auto* v = new QVBoxLayout(p);
    TestBtn = ServisButton(p, "TestBtn", "Spustit");
    connect(TestBtn, &QPushButton::clicked, this, &TGensaLorvinKXServisForm::TestBtnClick);
    v->addWidget(TestBtn, 0, Qt::AlignLeft);
    Vysledky = ResultsMemo(p, *this);
    Vysledky->SetFontFamilies({"Courier New", "DejaVu Sans Mono"}, 0, 13);
    Vysledky->SetLastKind(1);
    Vysledky->OnClick = [this] { VysledkyClick(); };
    v->addWidget(Vysledky);
  }
  // Set before currentChanged is connected, so PageControl1Change doesn't run for it. The test
  // page is not a polled one, so the window opens without polling.
  PageControl1->setCurrentIndex(kpTest);
  // The frame
  {
    ServisFrame f;
    AddServisFrame(this, root, f);
    // The frame struct lives only in this block; its controls are kept through these members.
    StatusLED = f.StatusLED;
    ResetPriUzavreniCB = f.ResetPriUzavreniCB;
    ResetBtn = f.ResetBtn;
    HelpBtn = f.HelpBtn;
    KonecBtn = f.KonecBtn;
  }

  using F = TGensaLorvinKXServisForm;
  // Connected last, so that setting the start values above doesn't already send requests to the
  // panel or use controls not yet made.
  connect(PageControl1, &QTabWidget::currentChanged, this, &F::PageControl1Change);
  connect(VyvazeniTB, &QSlider::valueChanged, this, &F::VyvazeniTBChange);
  connect(NastavButton, &QPushButton::clicked, this, &F::NastavButtonClick);
  connect(KopirujBtn, &QPushButton::clicked, this, &F::KopirujBtnClick);
  connect(NastavHlasitostiBtn, &QPushButton::clicked, this, &F::NastavHlasitostiBtnClick);
  connect(BitBtn4, &QPushButton::clicked, this, &F::BitBtn4Click);
  connect(ProhledatI2CBtn, &QPushButton::clicked, this, &F::ProhledatI2CBtnClick);
  connect(PodsvetleniTB, &QSlider::valueChanged, this, &F::PodsvetleniTBChange);
  connect(ResetBtn, &QPushButton::clicked, this, &F::ResetBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &F::HelpBtnClick);
  // Closing goes through reject, which hides the dialog; the reset on closing then happens in
  // FormHide.
  connect(KonecBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// --- lifecycle and poll

void TGensaLorvinKXServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. They must not log in again.
  if (!e->spontaneous()) FormShow();
}

void TGensaLorvinKXServisForm::hideEvent(QHideEvent* e) {
  // The same filter as in showEvent: minimising the window must not stop the poll or reset the
  // panel.
  if (!e->spontaneous()) FormHide();
  QDialog::hideEvent(e);
}

void TGensaLorvinKXServisForm::Status(bool ok) {
  StatusLED->SetLit(ok);
  StatusLED->SetCaption(ok ? "OK" : "Chyba");
}

void TGensaLorvinKXServisForm::FormShow() {
  PlaceForm(*this, SavedLeft);
  // The lamp shows the error state until the login has succeeded, so each early return below
  // leaves it right.
  Status(false);
  if (!ServisLinkReady()) return;
  {
    // The block ends the hold on the link as soon as the login is over, before the polling starts.
    const LinkHold hold;
    if (OpenConfigSessionPassword(DeviceID, DevicePassword) != stOk) return;
  }
  Status(true);
  // The interval is set while the timer is stopped; TimerOnPage then starts it with that interval,
  // but only on a polled page.
  Timer1.Stop();
  Timer1.SetInterval(kShowIntervalMs);
  TimerOnPage();
}

void TGensaLorvinKXServisForm::FormHide() {
  Timer1.Stop();
  // The panel is reset on closing only if the user left the box checked, the hardware is a
  // configurator and USB is still connected.
  if (!ResetPriUzavreniCB->isChecked() || (Hw().HardwareKind & hkConfigurator) == 0 ||
      !IsUsbConnected())
    return;
  const LinkHold hold;
  ResetDevice(DeviceID);
}

void TGensaLorvinKXServisForm::TimerOnPage() {
  if (PageControl1->currentIndex() < kKXPolledPages) {
    // A timer already running is left alone, so its interval isn't restarted by repeated calls. A
    // stopped one continues with its last interval, or 200 ms if it has none yet.
    if (!Timer1.Polling())
      Timer1.Start(Timer1.IntervalMs() > 0 ? Timer1.IntervalMs() : kShowIntervalMs);
  } else {
    Timer1.Stop();
  }
}

void TGensaLorvinKXServisForm::PageControl1Change() {
  BuildChart(PageControl1->currentIndex());
  // Also after a failed poll or a refused login: the next tick logs in again,
  // so coming back to a polled page never leaves the live state frozen.
  if (isVisible())
    TimerOnPage();
  else if (PageControl1->currentIndex() >= kKXPolledPages)
    Timer1.Stop();
}

void TGensaLorvinKXServisForm::Timer1Timer() {
  // The checks go from lasting to passing causes: wrong hardware or a hidden window stops the
  // timer, while a busy link only skips this tick and the next one tries again.
  if (!CheckHardwareKind(hkConfigurator)) {
    Timer1.Stop();
    return;
  }
  if (!isVisible()) {
    Timer1.Stop();
    Status(false);
    return;
  }
  if (!BusFree()) {
    Status(false);
    return;
  }
  {
    const LinkHold hold;
    if (!IsUsbConnected()) {
      // The timer stops before the box opens, so no further tick can open a second one while the
      // first is still shown.
      Timer1.Stop();
      Status(false);
      Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
      return;
    }
    const int page = PageControl1->currentIndex();
    // A page outside the polled ones counts as fine, without any request.
    const bool ok = page < kKXPolledPages ? PollPage(page) : true;
    Status(ok);
    // The new login only prepares the next tick. The lamp keeps showing the error until a poll
    // succeeds.
    if (!ok) OpenConfigSessionPassword(DeviceID, DevicePassword);
  }
  Timer1.RunPendingNow();  // what was clicked during the poll
}

bool TGensaLorvinKXServisForm::PollPage(int page) {
  const int wanted = page == kpIO ? kIOIntervalMs : kShowIntervalMs;
  // A longer interval set by SendBeep lasts for one tick only: after 350 ms the poll runs and goes
  // back to 200. A stopped timer is not started here.
  if (Timer1.IntervalMs() != wanted && Timer1.Polling()) Timer1.Start(wanted);
  if (page == kpIO) {
    // The four requests go one after another and the first without an answer ends the poll. What
    // was already shown stays new, and the displays after it keep their old values.
    TBuf f = DspRequest(kKXSubInputs, {});
    if (!SendServiceRequestSub(f.data(), DeviceID, kKXSubInputs, kPollMs)) return false;
    ShowInputs(f.data());
    f = DspRequest(kKXSubSupply, {});
    if (!SendServiceRequestSub(f.data(), DeviceID, kKXSubSupply, kSupplyMs)) return false;
    ShowSupply(f.data());
    f = DspRequest(kKXSubSD, {});
    if (!SendServiceRequestSub(f.data(), DeviceID, kKXSubSD, kPollMs)) return false;
    SDStatusLabel->setText(QString::fromStdString(KXSdStateText(f[7])));
    f = DspRequest(kKXSubLight, {});
    if (!SendServiceRequestSub(f.data(), DeviceID, kKXSubLight, kPollMs)) return false;
    OsvetleniLabel->setText(QString::fromStdString(KXLightText(GetSingle(f.data() + 7))));
    return true;
  }
  if (page == kpKlavesnice) {
    TBuf f = DspRequest(kKXSubKey, {});
    if (!SendServiceRequestSub(f.data(), DeviceID, kKXSubKey, kPollMs)) return false;
    TlacitkoLabel->setText(QString::fromStdString(KXKeyText(f[7], f[8])));
    return true;
  }
  // Reached for the audio page, the last of the polled ones.
  TBuf f = DspRequest(kKXSubVolumes, {});
  if (!SendServiceRequestSub(f.data(), DeviceID, kKXSubVolumes, kPollMs)) return false;
  ReproGauge1->setValue(f[7]);
  MicGauge1->setValue(f[8]);
  HlasitostLinkyGauge->setValue(f[9]);
  CitlivostLinkyGauge->setValue(f[10]);
  return true;
}

// `f` is the whole bus answer, read up to byte 17. Lamps show only what the panel reports, never
// what was just sent.
void TGensaLorvinKXServisForm::ShowInputs(const uint8_t* f) {
  // The position in the array is the bit number: 0x0C in byte 7 lights Master D and Master A.
  TLEDLabel* byte7[] = {LinkaALED,  VystupALED,    MasterDLED,          MasterALED,
                        MereniALED, PriblizeniLED, OdchodoveTlacitkoLED};
  for (int i = 0; i < 7; ++i) byte7[i]->SetLit((f[7] >> i) & 1);
  // Bits 2 and 3 are I2C INT and CX Reset, the same places SendOutputs gives them.
  TLEDLabel* byte8[] = {SCLLED, SDALED, I2CIntLED, CXResetLED, CXSCLLED, CXSDALED};
  for (int i = 0; i < 6; ++i) byte8[i]->SetLit((f[8] >> i) & 1);
  VyvazeniGauge->setValue(f[9]);
  VyvazeniLabel->setText(QString("Vyvážení:%1").arg(f[9]));
  for (size_t i = 0; i < 8; ++i) NastavDIPPin(DS[i], Drazka[i], (f[11] >> i) & 1);
  ReproGauge->setValue(f[12]);
  MicGauge->setValue(f[13]);
  const auto info = KXLedLamps(f[14]), diag = KXLedLamps(f[15]);
  for (size_t c = 0; c < 3; ++c) {
    InfoLEDs[c]->SetLit(info[c]);
    DiagnosticLEDs[c]->SetLit(diag[c]);
  }
  // Bytes 16 and 17 have the bit order of the last two bytes SendOutputs sends: lock and gate,
  // then video, camera supply and camera light.
  ZamekLED->SetLit(f[16] & 1);
  BranaLED->SetLit(f[16] & 2);
  VideoLED->SetLit(f[17] & 1);
  NapajeniKameryLED->SetLit(f[17] & 2);
  PrisvitLED->SetLit(f[17] & 4);
}

void TGensaLorvinKXServisForm::ShowSupply(const uint8_t* f) {
  const auto shows = KXSupplyValues(f);
  for (size_t i = 0; i < SupplyLabels.size(); ++i) {
    SupplyLabels[i]->setText(QString::fromStdString(shows[i].text));
    // The colour is set on every poll, also the default one; otherwise a value that has returned
    // to its limits would stay red or yellow.
    SetBackgroundColor(SupplyLabels[i], shows[i].color);
  }
}

// With a slot of 14 × 36 and a lever of 10 × 16, the lever stands at x 2, and at y 0 when on or 20
// when off.
void TGensaLorvinKXServisForm::NastavDIPPin(QFrame* lever, QFrame* slot, bool on) {
  // On: the lever's top at the slot's top; off: its bottom at the slot's bottom.
  lever->move((slot->width() - lever->width()) / 2, on ? 0 : slot->height() - lever->height());
}

// --- commands

void TGensaLorvinKXServisForm::Queue(void (TGensaLorvinKXServisForm::*command)()) {
  // The poll is stopped while the command is handed over and started again on a polled page. A
  // command clicked during a poll is run by RunPendingNow at the end of Timer1Timer.
  Timer1.Stop();
  Timer1.Command([this, command] { (this->*command)(); });
  TimerOnPage();
}

void TGensaLorvinKXServisForm::SendControl(uint8_t sub, const std::vector<uint8_t>& params) {
  const LinkHold hold;
  TBuf f = DspRequest(sub, params);
  // Only the panel's acknowledgement is awaited. The effect shows in the lamps and gauges with the
  // next poll, not from here.
  if (!SendServiceRequest(f.data(), DeviceID, kKXAcknowledge, kControlMs))
    Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
}

void TGensaLorvinKXServisForm::SendOutputs() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  // The first box becomes bit `from` and each next one the bit above it. With `from` 2, the two
  // boxes I2C INT and CX Reset become bits 2 and 3, so both checked give 12.
  auto bits = [](std::initializer_list<QCheckBox*> boxes, int from = 0) {
    uint8_t b = 0;
    int i = from;
    for (QCheckBox* c : boxes) {
      if (c->isChecked()) b |= uint8_t(1 << i);
      ++i;
    }
    return b;
  };
  // The seven bytes follow the order KXPresetBytes uses: lines, I2C INT and reset, balance, info
  // LED, diagnostic LED, relays, video. Each request sets all the outputs at once, so one changed
  // box also sends the other boxes as they stand.
  SendControl(
      kKXSubOutputs,
      {bits({LinkaACB, VystupACB, MasterDCB, MasterACB, MereniACB}), bits({I2CIntCB, CXResetCB}, 2),
       bits({VyvazeniCBs[0], VyvazeniCBs[1], VyvazeniCBs[2], VyvazeniCBs[3], VyvazeniCBs[4]}),
       bits({InfoLEDCBs[0], InfoLEDCBs[1], InfoLEDCBs[2]}),
       bits({DiagnosticLEDCBs[0], DiagnosticLEDCBs[1], DiagnosticLEDCBs[2]}),
       bits({ZamekCB, BranaCB}), bits({VideoCB, NapajeniKameryCB, PrisvitCB})});
}

void TGensaLorvinKXServisForm::SendVolumes() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  // The order is that of bytes 7 to 10 in the volume poll: speaker, microphone, line volume, line
  // sensitivity.
  SendControl(kKXSubSetVolumes,
              {uint8_t(ReproTB->value()), uint8_t(MicTB->value()),
               uint8_t(HlasitostLinkyTB->value()), uint8_t(CitlivostLinkyTB->value())});
}

void TGensaLorvinKXServisForm::SendBeep() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const int length = DelkaTonuTB->value();
  const int interval = KXBeepIntervalMs(length);
  // The next poll must come after the beep has ended. A running timer is restarted with the new
  // interval; a stopped one only stores it, and TimerOnPage, called by Queue, starts with it.
  if (Timer1.Polling())
    Timer1.Start(interval);
  else
    Timer1.SetInterval(interval);
  // Both values go out in tens: 500 as 50 and 300 as 30. Anything below ten is cut off.
  SendControl(kKXSubBeep, {uint8_t(FrekvenceTB->value() / 10), uint8_t(length / 10)});
}

void TGensaLorvinKXServisForm::ScanI2C() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const LinkHold hold;
  TBuf f = DspRequest(kKXSubI2C, {});
  if (!SendServiceRequestSub(f.data(), DeviceID, kKXSubI2C, kI2CMs)) {
    Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
    return;
  }
  // Cleared only once an answer is there, so a failed scan keeps the earlier list.
  I2CListBox->clear();
  for (const std::string& item : KXI2CItems(f.data()))
    I2CListBox->addItem(QString::fromStdString(item));
}

// The click handlers go through Queue and don't send themselves, because a click can arrive while
// a poll is using the bus.
void TGensaLorvinKXServisForm::NastavButtonClick() {
  Queue(&TGensaLorvinKXServisForm::SendOutputs);
}

void TGensaLorvinKXServisForm::NastavHlasitostiBtnClick() {
  Queue(&TGensaLorvinKXServisForm::SendVolumes);
}

void TGensaLorvinKXServisForm::BitBtn4Click() {
  Queue(&TGensaLorvinKXServisForm::SendBeep);
}

void TGensaLorvinKXServisForm::ProhledatI2CBtnClick() {
  Queue(&TGensaLorvinKXServisForm::ScanI2C);
}

void TGensaLorvinKXServisForm::KopirujBtnClick() {
  const std::pair<QCheckBox*, TLEDLabel*> pairs[] = {{LinkaACB, LinkaALED},
                                                     {VystupACB, VystupALED},
                                                     {MasterDCB, MasterDLED},
                                                     {MasterACB, MasterALED},
                                                     {MereniACB, MereniALED},
                                                     {I2CIntCB, I2CIntLED},
                                                     {CXResetCB, CXResetLED},
                                                     {InfoLEDCBs[0], InfoLEDs[0]},
                                                     {InfoLEDCBs[1], InfoLEDs[1]},
                                                     {InfoLEDCBs[2], InfoLEDs[2]},
                                                     {DiagnosticLEDCBs[0], DiagnosticLEDs[0]},
                                                     {DiagnosticLEDCBs[1], DiagnosticLEDs[1]},
                                                     {DiagnosticLEDCBs[2], DiagnosticLEDs[2]},
                                                     {ZamekCB, ZamekLED},
                                                     {BranaCB, BranaLED},
                                                     {VideoCB, VideoLED},
                                                     {NapajeniKameryCB, NapajeniKameryLED},
                                                     {PrisvitCB, PrisvitLED}};
  // Takes over the state of the last poll, so that the next "Nastav" changes only what the user
  // alters afterwards. Without it the boxes could switch off outputs that are on.
  for (const auto& [cb, led] : pairs) cb->setChecked(led->Lit());
  // A changed slider value sets the five balance boxes through VyvazeniTBChange.
  VyvazeniTB->setValue(VyvazeniGauge->value());
}

void TGensaLorvinKXServisForm::VyvazeniTBChange() {
  const int v = VyvazeniTB->value();
  // Bit i of the slider goes to box i: 21 checks 0, 2 and 4. SendOutputs reads the boxes, not the
  // slider, and nothing is sent yet.
  for (int i = 0; i < 5; ++i) VyvazeniCBs[size_t(i)]->setChecked((v >> i) & 1);
}

void TGensaLorvinKXServisForm::PodsvetleniTBChange() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  // Runs for every change of the slider, also while it is dragged; the pause spaces the requests.
  // Unlike the buttons, this sends at once and not through Queue.
  Clock().SleepMs(kBacklightPauseMs);
  SendControl(kKXSubBacklight, {uint8_t(PodsvetleniTB->value())});
}

void TGensaLorvinKXServisForm::Assistant(uint8_t on) {
  if (!CheckHardwareKind(hkConfigurator)) return;
  {
    // The hold of the login ends with this block; SendControl takes its own. After a refused login
    // nothing is sent.
    const LinkHold hold;
    if (OpenConfigSessionPassword(DeviceID, DevicePassword) != stOk) {
      Ui().MessageBox(MsgKind::Error, kInitFailedText, mbAbort);
      return;
    }
  }
  SendControl(kKXSubAssistant, {on});
}

void TGensaLorvinKXServisForm::PNZapnoutBtnClick() {
  Assistant(1);
}

void TGensaLorvinKXServisForm::PNVypnoutBTNClick() {
  Assistant(0);
}

void TGensaLorvinKXServisForm::ResetBtnClick() {
  Timer1.Command([this] {
    const LinkHold hold;
    // Polling stops first, and the pause gives the bus time to settle before the reset.
    if (Timer1.Polling()) {
      Timer1.Stop();
      Clock().SleepMs(kResetPauseMs);
    }
    if ((Hw().HardwareKind & hkConfigurator) == 0 || !IsUsbConnected()) return;
    // A refused login doesn't prevent the reset; the lamp then takes the result of the reset
    // itself.
    if (OpenConfigSessionPassword(DeviceID, DevicePassword) != stOk) Status(false);
    Status(ResetDevice(DeviceID));
    // A reset ends the panel's session, so after a pause for its restart the window logs in again
    // before the polling goes on.
    Clock().SleepMs(kReenterPauseMs);
    if (OpenConfigSessionPassword(DeviceID, DevicePassword) != stOk) Status(false);
    TimerOnPage();
  });
}

void TGensaLorvinKXServisForm::HelpBtnClick() {
  // The help page is found by the tab's caption, so renaming a tab also changes which page is
  // looked up.
  OpenHelpFile(this, KXPageHelp(PageControl1->tabText(PageControl1->currentIndex()).toStdString()));
}

void TGensaLorvinKXServisForm::VysledkyClick() {
  const int line = Vysledky->CaretLine();
  // Caret lines count from 1 and Line from 0. AppendResult leaves the caret one past the last
  // line, which is ignored here.
  if (line < 1 || line > int(Vysledky->LineCount())) return;
  const std::string page = KXResultHelp(Vysledky->Line(size_t(line - 1)), HardwareVersion);
  if (!page.empty()) OpenHelpFile(this, page);
}

// --- the measurement protocol

bool TGensaLorvinKXServisForm::Cancelled(bool interactive) const {
  // In the window the user cancels by closing the progress display, in the self-test by the
  // button, whose caption then changes. Both can change only while messages are processed, so
  // callers run ProcessMessages just before asking.
  if (interactive) return !Progress().Visible();
  return TestBtn->text() != kStopCaption;
}

void TGensaLorvinKXServisForm::StopMeasurement() {
  TBuf f = DspRequest(kKXSubStop, {});
  // The result is not looked at, because the callers give up the measurement either way.
  SendServiceRequest(f.data(), DeviceID, kKXAcknowledge, kStopMs);
}

bool TGensaLorvinKXServisForm::WaitMeasurement(uint8_t mode, bool& overload, bool interactive) {
  if (interactive) {
    Progress().SetGauge(0, 100, 0);
    Progress().SetGauge2(false);
    Progress().SetTitle("Měřím");
  }
  Ui().ProcessMessages();
  // Set once and never cleared within the loop: a single overloaded answer marks the whole
  // measurement, even if later ones are fine.
  overload = false;
  int progress = 0;
  for (;;) {
    Clock().SleepMs(kMeasurePauseMs);
    TBuf f = DspRequest(kKXSubStatus, {});
    // A missing answer while USB is still connected is no failure: the loop keeps the last
    // progress and asks again after 500 ms.
    if (SendServiceRequestIndexed(f.data(), DeviceID, kKXSubStatus, 2, kStatusMs)) {
      const bool over = (f[8] & 1) != 0;
      if (over) overload = true;
      // The window's progress follows the present state, so the colour goes back when the overload
      // ends. In the self-test it is never set to the overload colour.
      if (interactive || !over) Progress().SetColor(over ? kOverloadColor : clDefault);
      // The panel has left the requested mode before finishing, for example at 40 %. At 100 the
      // mode no longer matters, since a finished measurement may already have left it.
      if (f[9] != mode && f[7] < 100) {
        StopMeasurement();
        if (interactive) {
          // Every failing exit of the window's measurement enables the window again. The
          // successful one does not, and leaves the progress display open, so the caller goes on
          // from there.
          setEnabled(true);
          Progress().Hide();
          Progress().SetColor(clDefault);
          Ui().MessageBox(MsgKind::Warning, kMeasurementFailedText, mbOK);
        }
        return false;
      }
      progress = f[7];
      if (interactive)
        Progress().SetGauge(0, 100, progress);
      else
        AppendResultText(".");
    } else if (!IsUsbConnected()) {
      // Nothing more can be sent; the link's own box told the user.
      if (interactive) {
        Progress().SetColor(clDefault);
        Progress().Hide();
        setEnabled(true);
      }
      return false;
    }
    Ui().ProcessMessages();
    if (Cancelled(interactive)) {
      StopMeasurement();
      if (interactive) {
        Progress().SetColor(clDefault);
        setEnabled(true);
        SayServisStopped(ServisStop::Measurement);
      }
      return false;
    }
    // Tested after the cancel, so a user who stops at the very end still gets a stopped
    // measurement.
    if (progress == 100) {
      if (interactive) Progress().SetColor(clDefault);
      return true;
    }
  }
}

bool TGensaLorvinKXServisForm::ReadCrosstalkData(bool interactive) {
  if (interactive) {
    Progress().SetGauge(0, KXCrosstalk::kBytes, 0);
    Progress().SetTitle("Čtu data");
    Progress().Show("Čtu data");
  }
  Ui().ProcessMessages();
  // The window's chart keeps its curves; the self-test shows none.
  std::optional<KeepUnlessDone<KXCrosstalk>> keep;
  // Until Done is called, leaving this method by any return puts the earlier result back into the
  // crosstalk part of the form.
  if (interactive) keep.emplace(*this);
  // 2048 bytes in blocks of 32 make 64 requests to buffer 5. The loop has no step of its own, as
  // `offset` moves on in the body after the block is placed.
  for (int offset = 0; offset < KXCrosstalk::kBytes;) {
    uint8_t block[32];
    if (!ReadKXBlock(DeviceID, 5, offset, block)) {
      if (interactive) {
        setEnabled(true);
        Progress().Hide();
        Ui().MessageBox(MsgKind::Error, kReadFailedText + std::to_string(offset), mbAbort);
      }
      return false;
    }
    PlaceBlock(offset, block);
    // Advanced before the progress is shown, so the gauge ends at exactly 2048 and the self-test
    // gets a dot after every eighth block, eight in all.
    offset += 32;
    if (interactive)
      Progress().SetGauge(0, KXCrosstalk::kBytes, offset);
    else if (offset % 256 == 0)
      AppendResultText(".");
    Ui().ProcessMessages();
    if (Cancelled(interactive)) {
      if (!interactive) {
        // No earlier result is kept for the self-test, so a partly filled spectrum and signal are
        // cleared here.
        ClearCancelled();
        return false;
      }
      setEnabled(true);
      SayServisStopped(ServisStop::Read);
      return false;
    }
  }
  // Only a complete read replaces the earlier result.
  if (keep) keep->Done();
  return true;
}

void TGensaLorvinKXServisForm::AppendResult(const std::string& text, LogKind format) {
  Vysledky->Append(text, format);
  // The caret goes one past the last line, so the newest result stays in view and no line counts
  // as chosen for the help.
  Vysledky->SetCaretLine(int(Vysledky->LineCount()) + 1);
}

void TGensaLorvinKXServisForm::AppendResultText(const std::string& text) {
  Vysledky->AppendPlain(text);
}

void TGensaLorvinKXServisForm::EndTest() {
  // Changing the caption also makes Cancelled true for the self-test, so any loop still running
  // ends at its next check.
  TestBtn->setText("Spustit");
  KonecBtn->setEnabled(true);
  ResetBtn->setEnabled(true);
}

}  // namespace vemo
