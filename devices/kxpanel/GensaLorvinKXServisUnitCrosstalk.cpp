// The KX service window's "Přeslechy" and "Získat" pages.
#include <QAbstractAxis>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>

#include "buslink/Hardware.h"
#include "controls/GroupsUnit.h"
#include "devices/common/CrosstalkPageUnit.h"
#include "devices/common/ServisStopped.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {
namespace {

// Runs two pages: one has the panel measure crosstalk, at a tone or over a frequency range, and
// charts the result, the other captures a signal buffer and draws it. A measuring handler holds
// the link, sends its DSP request, waits, reads the data back, scales it and redraws. ReadBuffer
// does the block transfer for the ambient measurement and the capture, and its result tells the
// caller how much tidying is left. The charts are built on first use, and drawing code calls
// BuildChart before it touches them.
constexpr uint8_t kCrosstalkBuffer = 5, kFirstCaptureBuffer = 9;
constexpr int kAmbientMs = 200, kCaptureMs = 100;
// Unlike the two values above, which go along with requests, these are plain sleeps before
// measuring and before reading a capture.
constexpr int kBeforeMeasureMs = 500, kBeforeCaptureMs = 100;

void ErrorBox(const std::string& text, MsgKind kind = MsgKind::Error) {
  Ui().MessageBox(kind, text, mbOK);
}

}  // namespace

void TGensaLorvinKXServisForm::BuildCrosstalkPages(QWidget* p, QWidget* z) {
  const CrosstalkControls c =
      BuildRangeCrosstalkPage(p, {"Frekvence", "Signál", "Spektrum", "Zákadní"});
  // The controls belong to the page built by the helper; the form copies the pointers because its
  // handlers reach them as members.
  FrekvenceLabel = c.FrekvenceLabel;
  FrekvencePreslechuEdit = c.FrekvencePreslechuEdit;
  Frekvence2Edit = c.Frekvence2Edit;
  PreslechAmplitudaEdit = c.PreslechAmplitudaEdit;
  PreslechCasEdit = c.PreslechCasEdit;
  PotlaceniEdit = c.PotlaceniEdit;
  ZmeritFrekvenciBtn = c.ZmeritFrekvenciBtn;
  ZmeritOkolniSpektraBtn = c.ZmeritOkolniSpektraBtn;
  PreslechRG = c.PreslechRG;
  // The chart is made when the page first shows.
  preslechHost_ = new QWidget(p);
  // A layout built with a widget as its parent installs itself there, so no pointer is kept.
  // BuildChart later adds the chart to it.
  new QVBoxLayout(preslechHost_);
  preslechHost_->layout()->setContentsMargins(0, 0, 0, 0);
  // Index 0 puts the host above whatever the helper has placed in the column, and the stretch of 1
  // gives it the spare height.
  c.chartColumn->insertWidget(0, preslechHost_, 1);

  auto* v = new QVBoxLayout(z);
  auto* top = new QHBoxLayout;
  ZiskatVyberCB = new QComboBox(z);
  ZiskatVyberCB->setObjectName("ZiskatVyberCB");
  // The order of the names matters: ZiskatBtnClick turns the index of the chosen item into a
  // buffer number.
  for (const char* name : kCaptureSignalNames) ZiskatVyberCB->addItem(name);
  ZiskatVyberCB->setCurrentIndex(0);
  top->addWidget(ZiskatVyberCB);
  ZiskatBtn = ServisButton(z, "ZiskatBtn", "Získat");
  top->addWidget(ZiskatBtn);
  top->addStretch();
  v->addLayout(top);
  ziskanyHost_ = new QWidget(z);
  new QVBoxLayout(ziskanyHost_);
  ziskanyHost_->layout()->setContentsMargins(0, 0, 0, 0);
  v->addWidget(ziskanyHost_, 1);

  using F = TGensaLorvinKXServisForm;
  connect(ZmeritFrekvenciBtn, &QPushButton::clicked, this, &F::ZmeritFrekvenciBtnClick);
  connect(ZmeritOkolniSpektraBtn, &QPushButton::clicked, this, &F::ZmeritOkolniSpektraBtnClick);
  // A change of this value only redraws from the spectra at hand; nothing is measured again.
  connect(PotlaceniEdit, &QSpinBox::valueChanged, this, &F::PreslechRGClick);
  connect(ZiskatBtn, &QPushButton::clicked, this, &F::ZiskatBtnClick);
  // OnClick is a plain callback, not a signal, which lets ShowCrosstalkView take it off and put it
  // back.
  PreslechRG->OnClick = [this] { PreslechRGClick(); };
}

// Calling this again is harmless, because each branch runs only while its own chart pointer is
// null. Other page numbers do nothing.
void TGensaLorvinKXServisForm::BuildChart(int page) {
  // Charts cost start-up time: each is made when its page first shows.
  if (page == kpPreslechy && !PreslechGraf) {
    PreslechGraf =
        MakeCrosstalkChart(preslechHost_, "PreslechGraf", "DataPreslechu", DataPreslechu);
    DataPreslechu->setPen(QPen(Qt::red, 2));
    for (QAbstractAxis* a : PreslechGraf->chart()->axes()) a->setGridLineColor(Qt::lightGray);
    // Without tracking, Qt reports mouse moves only while a button is down, and the frequency
    // readout would not follow a bare pointer. The viewport is watched because it is the widget
    // that receives the view's mouse events.
    PreslechGraf->viewport()->setMouseTracking(true);
    PreslechGraf->viewport()->installEventFilter(this);
    preslechHost_->layout()->addWidget(PreslechGraf);
    // PreslechRGClick calls BuildChart again. That inner call does nothing because PreslechGraf is
    // already set; were it assigned later, the two would call each other without end.
    PreslechRGClick();
  } else if (page == kpZiskat && !ZiskanyGraf) {
    ZiskanyGraf = MakeCrosstalkChart(ziskanyHost_, "ZiskanyGraf", "ZiskanaData", ZiskanaData);
    ZiskanaData->setPen(QPen(Qt::blue, 2));
    for (QAbstractAxis* a : ZiskanyGraf->chart()->axes(Qt::Horizontal)) {
      a->setGridLineVisible(false);
      a->setLabelsVisible(false);
    }
    ziskanyHost_->layout()->addWidget(ZiskanyGraf);
  }
}

// Moves over the chart update the frequency label and then pass on to the base class, so the chart
// still gets them. The null test comes first because events can be filtered before the chart
// exists.
bool TGensaLorvinKXServisForm::eventFilter(QObject* watched, QEvent* event) {
  if (PreslechGraf && watched == PreslechGraf->viewport() && event->type() == QEvent::MouseMove) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    PreslechGrafMouseMove(at.x(), at.y());
  }
  return QDialog::eventFilter(watched, event);
}

void TGensaLorvinKXServisForm::PreslechRGClick() {
  BuildChart(kpPreslechy);
  ShowCrosstalk(PreslechGraf, DataPreslechu,
                KXCrosstalkChart(*this, *this, PreslechRG->ItemIndex(), PotlaceniEdit->value()));
}

void TGensaLorvinKXServisForm::ShowCrosstalkView(int view) {
  // SetItemIndex would run the callback, so it is off during the change. The explicit call at the
  // end also redraws when the view was already chosen, which matters after a new measurement.
  PreslechRG->OnClick = nullptr;  // one redraw, below
  PreslechRG->SetItemIndex(view);
  PreslechRG->OnClick = [this] { PreslechRGClick(); };
  PreslechRGClick();
}

void TGensaLorvinKXServisForm::PreslechGrafMouseMove(int X, int Y) {
  if (!PreslechGraf) return;
  // Only the horizontal position is used, so the label shows the frequency under the pointer at
  // whatever height it is.
  const QPointF at = PreslechGraf->chart()->mapToValue(QPointF(X, Y), DataPreslechu);
  FrekvenceLabel->setText(QString::fromStdString(
      CrosstalkFrequencyText(CrosstalkSource, PreslechRG->ItemIndex(), at.x())));
}

// Reads 32-byte blocks from offset 0 until limit is reached and hands each to take with its
// offset. A limit of 512 gives 16 blocks, at 0 to 480. The limit should be a multiple of 32: with
// 100, the block at 96 would still deliver 32 bytes. The caller must have shown the progress
// window, since a hidden one means stop.
TGensaLorvinKXServisForm::BufferRead TGensaLorvinKXServisForm::ReadBuffer(
    uint8_t selector, int limit, const std::function<void(int, const uint8_t*)>& take) {
  for (int offset = 0; offset < limit;) {
    uint8_t block[32];
    if (!ReadKXBlock(DeviceID, selector, offset, block)) {
      // Lost means that the window is enabled again and the user has been told, so callers simply
      // return. After Stopped, both are left to the caller.
      setEnabled(true);
      Progress().Hide();
      Ui().MessageBox(MsgKind::Error, kReadFailedText + std::to_string(offset), mbAbort);
      return BufferRead::Lost;
    }
    // The block is stored before the stop test below, so a stopped read leaves its target partly
    // overwritten.
    take(offset, block);
    offset += 32;
    Progress().SetGauge(0, limit, offset);
    // Lets a click that closes the progress window be handled. A stop during the last block still
    // counts, although all data has arrived.
    Ui().ProcessMessages();
    if (!Progress().Visible()) return BufferRead::Stopped;
  }
  return BufferRead::Done;
}

// Sets the volume, starts the tone, measures and reads the result, in that order. Each request
// must be answered before the next one goes out, and a failure ends the run with its own message.
void TGensaLorvinKXServisForm::ZmeritFrekvenciBtnClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const LinkHold hold;
  bool overload = false;
  TBuf f = DspRequest(kKXSubSetVolumes, {uint8_t(PreslechAmplitudaEdit->value())});
  if (!SendServiceRequest(f.data(), DeviceID, kKXAcknowledge, kKXVolumeMs)) {
    ErrorBox("Nepodařilo se odeslat nastavení hlasitosti");
    return;
  }
  const KXTone tone = KXFrequencyTone(FrekvencePreslechuEdit->value());
  // Shows the frequency that the tone really has, which may differ from the one typed.
  FrekvencePreslechuEdit->setValue(tone.f);
  // The tone number goes high byte first: 300 is 0x012C and is sent as 0x01, 0x2C.
  f = DspRequest(kKXSubTone, {uint8_t(tone.n >> 8), uint8_t(tone.n)});
  if (!SendServiceRequestIndexedExact(f.data(), DeviceID, kKXSubTone, 1, kKXToneMs)) {
    ErrorBox("Nepodařilo se odeslat generování tónu");
    return;
  }
  Progress().SetGauge(0, 100, 0);
  Progress().Show("Měřím");
  Ui().ProcessMessages();
  // Lets the tone sound for half a second before the measurement is requested.
  Clock().SleepMs(kBeforeMeasureMs);
  const int t = PreslechCasEdit->value();
  f = DspRequest(kKXSubMeasure, {uint8_t(t >> 8), uint8_t(t)});
  if (!SendServiceRequestSubValue(f.data(), DeviceID, kKXSubMeasure, 1, kKXMeasureMs)) {
    Progress().Hide();
    ErrorBox("Nepodařilo se odeslat požadavek pro měření");
    return;
  }
  if (!WaitMeasurement(kKXModeFrequency, overload, true)) return;
  if (!ReadCrosstalkData(true)) return;
  // Scaling changes the bins in place, so it must run exactly once for each reading.
  ScaleBins(CrosstalkSpectrum, MeasurementScale());
  setEnabled(true);
  Progress().Hide();
  PreslechRGClick();
  // Shown last, so that the user sees the measured curve before being told that it was overloaded.
  if (overload) ShowOverload(kOverloadVolumeText);
}

void TGensaLorvinKXServisForm::ZmeritOkolniSpektraBtnClick() {
  const LinkHold hold;
  Progress().SetGauge(0, 100, 0);
  Progress().SetGauge2(false);
  Progress().Show("Měřím");
  Ui().ProcessMessages();
  // From here on, each way out must enable the window again, either here or in ReadBuffer.
  setEnabled(false);
  const KXToneRange r = KXAmbientRange(FrekvencePreslechuEdit->value(), Frekvence2Edit->value());
  // The ends of the range may have been adjusted, so the inputs are set to the values actually
  // measured.
  FrekvencePreslechuEdit->setValue(r.f);
  Frekvence2Edit->setValue(r.f2);
  TBuf f = DspRequest(kKXSubAmbient, {uint8_t(PreslechAmplitudaEdit->value()),
                                      uint8_t(PotlaceniEdit->value()), uint8_t(r.first >> 8),
                                      uint8_t(r.first), uint8_t(r.last >> 8), uint8_t(r.last)});
  if (!SendServiceRequest(f.data(), DeviceID, kKXAcknowledge, kAmbientMs)) {
    // A missing acknowledgement does not prove that the panel never started, so it is told to stop
    // as well.
    StopMeasurement();
    setEnabled(true);
    Progress().Hide();
    ErrorBox("Nepodařilo se odeslat požadavek měření přeslechu", MsgKind::Warning);
    return;
  }
  bool overload = false;
  if (!WaitMeasurement(kKXModeAmbient, overload, true)) return;
  Progress().SetGauge(0, KXCrosstalk::kBytes, 0);
  Progress().Show("Čtu data");
  // The guard is made before the first block overwrites the spectra and is told Done only after a
  // full read, so a stopped or lost transfer leaves it undone.
  KeepUnlessDone<KXAmbient, KXCrosstalk> keep(*this, *this);
  const BufferRead read = ReadBuffer(
      kCrosstalkBuffer, KXCrosstalk::kBytes,
      [this](int offset, const uint8_t* d) { PlaceAmbientBlock(offset, d, CrosstalkSource); });
  if (read == BufferRead::Stopped) {
    setEnabled(true);
    SayServisStopped(ServisStop::Read);
  }
  if (read != BufferRead::Done) return;
  keep.Done();
  // Both spectra get the same scale, so their proportion to each other is kept.
  const int32_t scale = AmbientScale(CrosstalkSource);
  ScaleBins(AmbientSpectrum, scale);
  ScaleBins(BaseSpectrum, scale);
  setEnabled(true);
  Progress().Hide();
  ShowCrosstalkView(cvSpektrum);
  if (overload) ShowOverload(kOverloadVolumeText);
}

void TGensaLorvinKXServisForm::ZiskatBtnClick() {
  const LinkHold hold;
  if (!ServisStartChecks(DeviceID, DevicePassword, false)) return;
  // Item 0 is buffer 9 and item 2 is buffer 11. With nothing chosen the index is -1, which counts
  // as item 0.
  const auto source = uint8_t(std::max(0, ZiskatVyberCB->currentIndex()) + kFirstCaptureBuffer);
  TBuf f = DspRequest(kKXSubCapture, {source});
  if (!SendServiceRequest(f.data(), DeviceID, kKXAcknowledge, kCaptureMs))
    ErrorBox(kRequestFailedText, MsgKind::Warning);
  Progress().SetGauge(0, kKXCaptureBytes, 0);
  Progress().Show("Čtu signál");
  Ui().ProcessMessages();
  Clock().SleepMs(kBeforeCaptureMs);
  // The bytes go to a local array first, so a failed or stopped read leaves the old curve on the
  // chart. The copy below relies on kKXCaptureBytes being a multiple of 32.
  std::array<uint8_t, kKXCaptureBytes> bytes{};
  const BufferRead read = ReadBuffer(
      source, kKXCaptureBytes,
      [&bytes](int offset, const uint8_t* d) { std::copy_n(d, 32, bytes.begin() + offset); });
  if (read == BufferRead::Stopped) SayServisStopped(ServisStop::Read);
  if (read != BufferRead::Done) return;
  // Creates ZiskanyGraf and ZiskanaData if needed; the lines below use both without testing them.
  BuildChart(kpZiskat);
  const std::array<int32_t, 256> samples = KXCaptureSamples(bytes.data());
  QList<QPointF> points;
  points.reserve(qsizetype(samples.size()));
  for (size_t k = 0; k < samples.size(); ++k) points.append(QPointF(double(k), samples[k]));
  ZiskanaData->replace(points);
  for (QAbstractAxis* a : ZiskanyGraf->chart()->axes(Qt::Horizontal)) a->setRange(0, 256);
  // The axis covers the whole signed 16-bit span, so successive captures appear at the same scale.
  for (QAbstractAxis* a : ZiskanyGraf->chart()->axes(Qt::Vertical)) a->setRange(-32768, 32768);
  Progress().Hide();
}

}  // namespace vemo
