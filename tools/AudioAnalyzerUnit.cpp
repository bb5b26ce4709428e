/*
 * Runs the analyzer window: Start begins a timer whose step reads the sampler, keeps a complete
 * capture, repaints, arms the next capture and rewrites the memo. Painting and diagnosis share
 * capture_ and the chosen situation. A change of situation repaints at once, while the memo
 * follows with the next step of a running timer. The controls are null until BuildContent has run,
 * so layout checks for that first.
 */
#include "tools/AudioAnalyzerUnit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHideEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPolygon>
#include <QPushButton>

#include "buslink/HelpUnit.h"
#include "buslink/QtFormControls.h"
#include "controls/QtGraphics.h"
#include "controls/QtPaintBox.h"
#include "tools/AudioAnalyzer.h"

namespace vemo {

FormRef<TAudioAnalyzerForm> AudioAnalyzerForm;

namespace {
// kMemoTop comes to 352. At the minimum height of 432 the memo is left with 432 - 352 - 8 = 72
// pixels.
constexpr int kMargin = 8, kBoxTop = 44, kBoxHeight = 300, kMemoTop = kBoxTop + kBoxHeight + 8;
}  // namespace

TAudioAnalyzerForm::TAudioAnalyzerForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("AudioAnalyzerForm");
  setWindowTitle("Audio Analyzer");
  setMinimumSize(664, kMemoTop + 80);  // the buttons side by side
  resize(784, kMemoTop + 130);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TAudioAnalyzerForm::BuildContent() {
  VyberUrovni = new QComboBox(this);
  VyberUrovni->setObjectName("VyberUrovni");
  for (const char* s : kAudioSituations) VyberUrovni->addItem(QString::fromUtf8(s));
  VyberUrovni->setCurrentIndex(asHovor);
  VyberUrovni->setGeometry(kMargin, 10, 240, 26);
  StartBtn = PlacedButton(this, "StartBtn", "Start", QRect(256, 8, 90, 30));
  StopBtn = PlacedButton(this, "StopBtn", "Stop", QRect(352, 8, 90, 30));
  HelpBtn = PlacedButton(this, "HelpBtn", "&Nápověda", QRect(448, 8, 100, 30));
  // The x of 0 is provisional; PlaceControls moves the button to the right edge.
  BitBtn1 = PlacedButton(this, "BitBtn1", "&Zavřít", QRect(0, 8, 100, 30));

  PaintBox1 = new TPaintBox(this);
  PaintBox1->setObjectName("PaintBox1");
  PaintBox1->OnPaint = [this](QPainter& p) { PaintBox1Paint(p); };
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);

  // The index carried by the signal is dropped; the paint handler reads the current one itself.
  connect(VyberUrovni, &QComboBox::currentIndexChanged, PaintBox1, qOverload<>(&QWidget::update));
  connect(StartBtn, &QPushButton::clicked, this, &TAudioAnalyzerForm::StartBtnClick);
  connect(StopBtn, &QPushButton::clicked, this, &TAudioAnalyzerForm::StopBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TAudioAnalyzerForm::HelpBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  PlaceControls();
}

void TAudioAnalyzerForm::resizeEvent(QResizeEvent* event) {
  PlacedDialog::resizeEvent(event);
  PlaceControls();
}

// The paint box and the memo take the window's width.
void TAudioAnalyzerForm::PlaceControls() {
  // A resize event can arrive before the controls exist, and the lines below would then use null
  // pointers.
  if (!Content.Built()) return;
  const int w = width() - 2 * kMargin;
  // At the minimum width of 664 this gives x = 556, just clear of the help button, which ends at
  // 548.
  BitBtn1->move(width() - kMargin - BitBtn1->width(), BitBtn1->y());
  PaintBox1->setGeometry(kMargin, kBoxTop, w, kBoxHeight);
  Memo1->setGeometry(kMargin, kMemoTop, w, height() - kMemoTop - kMargin);
}

void TAudioAnalyzerForm::FormShow() {
  PlacedDialog::FormShow();
  // Until the first step the window shows what the program read last.
  capture_ = SampleBuffer();
}

void TAudioAnalyzerForm::hideEvent(QHideEvent* event) {
  PlacedDialog::hideEvent(event);
  // A hidden window stops using the link; after it is shown again, Start has to be pressed anew.
  timer_.Stop();
}

void TAudioAnalyzerForm::StartBtnClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  // A second click while running changes nothing, so the timer is not started twice.
  if (!timer_.Running()) timer_.Start(kAudioTimerMs, [this] { Timer1Timer(); });
}

void TAudioAnalyzerForm::StopBtnClick() {
  timer_.Stop();
}

void TAudioAnalyzerForm::HelpBtnClick() {
  OpenHelpFile(this, AudioHelpFile(VyberUrovni->currentIndex()));
}

void TAudioAnalyzerForm::Timer1Timer() {
  // The step is dropped, not queued; the timer brings the next one.
  if (LinkBusy()) return;
  const LinkHold hold;  // a step firing under this step's message box skips
  // Only a complete capture replaces the one shown: a read that breaks off
  // would mix two captures.
  if (ReadSamples()) {
    capture_ = SampleBuffer();
  } else if (!IsUsbConnected()) {
    // The read has said so; the same box every 250 ms would never let go.
    timer_.Stop();
    return;
  }
  // Also reached when the read failed but the configurator is still connected: the old capture is
  // judged again and the sampler armed for another try.
  PaintBox1->update();
  // Armed only after the buffer has been read above; the readings of this capture are fetched by a
  // later step.
  SetConfiguratorSampler(kAudioSamplerPeriod, 0, 0, 0);
  // The count comes from the box width, so exactly the readings that are drawn are judged.
  const AudioLevels v = MeasureAudioLevels(capture_, AudioReadingCount(PaintBox1->width()));
  QStringList lines;
  for (const std::string& s : AudioDiagnosis(VyberUrovni->currentIndex(), v))
    lines << QString::fromStdString(s);
  Memo1->setPlainText(lines.join('\n'));
}

void TAudioAnalyzerForm::PaintBox1Paint(QPainter& p) {
  const int w = PaintBox1->width();
  const AudioPicture pic =
      AudioPictureFor(VyberUrovni->currentIndex(), capture_, w, PaintBox1->height());
  // In a low box a band can turn out empty or inverted and is skipped: height 100 would end the
  // first band of asHovor at row -19.
  for (const AudioBand& b : pic.Bands)
    if (b.Bottom > b.Top) p.fillRect(QRect(0, b.Top, w, b.Bottom - b.Top), ToQColor(b.Color));
  p.setPen(Qt::black);
  // Opaque mode fills the ground behind each label's text with the background set in the loop.
  p.setBackgroundMode(Qt::OpaqueMode);
  const QFontMetrics fm(p.font());
  for (const AudioLabel& l : pic.Labels) {
    p.setBackground(ToQColor(l.Background));
    // drawText places the baseline, while Y is the top of the text, hence the added ascent.
    p.drawText(QPoint(l.X, l.Y + fm.ascent()), QString::fromStdString(l.Text));
  }
  if (pic.Trace.size() < 2) return;
  QPolygon trace;
  for (size_t i = 0; i < pic.Trace.size(); ++i) trace << QPoint(int(i), pic.Trace[i]);
  p.drawPolyline(trace);
}

}  // namespace vemo
