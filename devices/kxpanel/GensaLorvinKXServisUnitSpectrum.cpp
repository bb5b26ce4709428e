// The KX service window's "Spektrum" page: the four spectra, read from and
// written to the panel, measured by its DSP, kept in files and edited on the
// chart.
#include <QAbstractAxis>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>

#include "buslink/Hardware.h"
#include "buslink/InvertovatSpektrumUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/ZadatVyrazSpektrumUnit.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/common/ServisStopped.h"
#include "devices/common/SpectrumChartUnit.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/SafeFile.h"

namespace vemo {
namespace {

// Moves spectra between the panel, files and an editable chart, and has the DSP measure new ones.
// The spectra are kept in the form itself, while GrafEdit holds the curve being shown, including
// edits not yet applied. SpectrumSelectClick is the common last step: it rebuilds the shown curve
// from the stored spectrum, so handlers that change a spectrum call it when they finish. Panel
// handlers hold the link while they work, and they use ReadBuffer for reading. KXTransfer supplies
// the buffers, length and commands for the chosen kind.
constexpr int kWriteMs = 500, kStartMs = 200, kCallStateMs = 300, kCallPauseMs = 100;
constexpr int kCallPolls = 200;
constexpr const char* kAecOverloadText = "Nastavte nižší úroveň hlasitost AEC a opakujte měření";
struct Confirmation {
  const char* caption;
  const char* text;
};
// A microphone is measured against a known speaker, and a speaker against a known microphone. That
// is why each question asks whether the characteristic of the other part is loaded.
constexpr Confirmation kMicQuestion = {
    "Měření mikrofonu",
    "1) Mám připojený extení (ideální) reproduktor\r\n2) Mám načtenu charakteristiku tohoto "
    "reproduktoru\r\n3) Vytvářím charakteristiku pro nový mikrofon\r\n4) Vím přesně co dělám"};
constexpr Confirmation kSpeakerQuestion = {
    "Měření reproduktoru",
    "1) Mám připojený extení mikrofon\r\n2) Mám načtenu charakteristiku tohoto mikrofonu\r\n3) "
    "Vytvářím charakteristiku pro nový reproduktor\r\n4) Vím přesně co dělám"};

// Hands the chart's mouse to the window's handlers.
class GrafMouse : public QObject {
 public:
  // The form becomes the parent and deletes the filter, so BuildSpectrumChart can install it
  // without keeping a pointer.
  explicit GrafMouse(TGensaLorvinKXServisForm& form) : QObject(&form), form_(form) {}

 protected:
  // Returning true keeps a handled mouse event from the chart view; other events go on as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    using F = TGensaLorvinKXServisForm;
    using namespace std::placeholders;
    // The chart view's own press handling has nothing to do here.
    if (DispatchChartMouse(event, {std::bind(&F::GrafMouseDown, &form_, _1, _2, _3, _4),
                                   std::bind(&F::GrafMouseMove, &form_, _1, _2, _3, _4),
                                   std::bind(&F::GrafMouseUp, &form_, _1, _2, _3, _4)}))
      return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  TGensaLorvinKXServisForm& form_;
};

}  // namespace

void TGensaLorvinKXServisForm::BuildSpectrumPage(QWidget* p) {
  auto* h = new QHBoxLayout(p);
  grafHost_ = new QWidget(p);
  // The layout stays empty until BuildSpectrumChart adds the chart.
  new QVBoxLayout(grafHost_);
  grafHost_->layout()->setContentsMargins(0, 0, 0, 0);
  grafHost_->setMinimumSize(480, 300);
  h->addWidget(grafHost_, 1);
  auto* side = new QVBoxLayout;
  h->addLayout(side);
  // The items must stand in the order of SpectrumKind, because ChosenSpectrum casts the item index
  // straight to a kind.
  SpectrumSelect = SpectrumChoice(p);
  side->addWidget(SpectrumSelect);
  PrecistSpektrumButton = ServisButton(p, "PrecistSpektrumButton", "Přečíst",
                                       "Přečte vybrané spektrum ze zařízení a zobrazí ho v grafu");
  ZapsatSpektrumButton = ServisButton(p, "ZapsatSpektrumButton", "Zapsat",
                                      "Zapíše vybrané spektrum z PC do mikropočítače zařízení");
  VyrobniSpektrumButton = ServisButton(
      p, "VyrobniSpektrumButton", "Výrobní",
      "Nastaví výrobní parametry podle spektra uloženého v mikropočítači\npoužívá se při výrobě "
      "zařízení na výstupní kontrole");
  HlasitostAECInput = new TRangeInput(p);
  HlasitostAECInput->setObjectName("HlasitostAECInput");
  HlasitostAECInput->SetCaption("Hlasitost AEC");
  // The range is that of one byte, the form in which the volume is sent to the DSP.
  HlasitostAECInput->SetMinRange(0);
  HlasitostAECInput->SetMaxRange(255);
  HlasitostAECInput->SetText("100");
  HlasitostAECInput->SetEditWidth(80);
  HlasitostAECInput->UpdateLayout();
  HlasitostAECInput->setToolTip("Nastavuje hlasitost reproduktoru při měření spektra");
  InvertCharBtn = ServisButton(p, "InvertCharBtn", "Invertovat",
                               "Změřené charakteristiky mikrofonu a reproduktoru je potřeba "
                               "invertovat,\naby se touto vzniklou charakteristikou mohl násobit "
                               "signál.");
  VypocetBtn = ServisButton(p, "VypocetBtn", "Výpočet");
  OtevritSpektrumButton = ServisButton(p, "OtevritSpektrumButton", "Otevřít");
  UlozitSpektrumButton = ServisButton(p, "UlozitSpektrumButton", "Uložit");
  ZmeritSpektrumBtn = ServisButton(p, "ZmeritSpektrumBtn", "Změřit",
                                   "Změří vybrané spektrum bez uložení do FLASH mikropočítače");
  // The order of this list is the order in the column. The element type is spelled out because the
  // list mixes buttons with a TRangeInput, from which it could not be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{PrecistSpektrumButton, ZapsatSpektrumButton,
                                                    VyrobniSpektrumButton, HlasitostAECInput,
                                                    ZmeritSpektrumBtn, InvertCharBtn, VypocetBtn,
                                                    OtevritSpektrumButton, UlozitSpektrumButton})
    side->addWidget(w);
  side->addStretch();

  using F = TGensaLorvinKXServisForm;
  connect(PrecistSpektrumButton, &QPushButton::clicked, this, &F::PrecistSpektrumButtonClick);
  connect(ZapsatSpektrumButton, &QPushButton::clicked, this, &F::ZapsatSpektrumButtonClick);
  connect(VyrobniSpektrumButton, &QPushButton::clicked, this, &F::VyrobniSpektrumButtonClick);
  connect(ZmeritSpektrumBtn, &QPushButton::clicked, this, &F::ZmeritSpektrumBtnClick);
  connect(InvertCharBtn, &QPushButton::clicked, this, &F::InvertCharBtnClick);
  connect(VypocetBtn, &QPushButton::clicked, this, &F::VypocetBtnClick);
  connect(OtevritSpektrumButton, &QPushButton::clicked, this, &F::OtevritSpektrumButtonClick);
  connect(UlozitSpektrumButton, &QPushButton::clicked, this, &F::UlozitSpektrumButtonClick);
  // A plain callback, which OtevritSpektrumButtonClick takes off while it changes the selection.
  SpectrumSelect->OnClick = [this] { SpectrumSelectClick(); };
  // The chart costs start-up time: it is made when the page first shows.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
    // The redraw and the mouse mapping also build the chart on demand, so they work even if this
    // signal has not come yet.
    if (page == kpSpektrum) BuildSpectrumChart();
  });
}

// Calling this again does nothing once Graf exists.
void TGensaLorvinKXServisForm::BuildSpectrumChart() {
  if (Graf) return;
  Graf = new QChartView(grafHost_);
  Graf->setObjectName("Graf");
  // This call also sets DataGrafu, the series that the drawing and the mouse mapping use.
  QChart* chart = SpectrumLineChart(DataGrafu);
  for (QAbstractAxis* a : chart->axes()) a->setGridLineColor(Qt::lightGray);
  Graf->setChart(chart);
  Graf->viewport()->installEventFilter(new GrafMouse(*this));
  grafHost_->layout()->addWidget(Graf);
  // This calls BuildSpectrumChart again, which returns at once because Graf is already set. That
  // assignment must therefore stay ahead of this call.
  SpectrumSelectClick();
}

// Returns false when no valid item is chosen and then leaves kind untouched.
// OtevritSpektrumButtonClick relies on this to keep its default.
bool TGensaLorvinKXServisForm::ChosenSpectrum(SpectrumKind& kind) const {
  const int i = SpectrumSelect->ItemIndex();
  if (i < 0 || i >= kSpectrumKinds) return false;
  kind = SpectrumKind(i);
  return true;
}

// Draws GrafEdit.Shown and not the stored spectrum, so an edit in progress is visible. The chart
// must already exist.
void TGensaLorvinKXServisForm::ShowSpectrumEdit() {
  // One replacement of the whole series redraws the line once.
  QList<QPointF> points;
  points.reserve(qsizetype(kSpectrumPointCount));
  for (int i = 0; i < int(kSpectrumPointCount); ++i)
    points.append(QPointF(KXPointFrequency(i), GrafEdit.Shown[size_t(i)]));
  DataGrafu->replace(points);
}

// Rebuilds the shown curve from the stored spectrum and fits the axes, which also drops an edit
// that was not applied. With no spectrum chosen the chart is left empty.
void TGensaLorvinKXServisForm::SpectrumSelectClick() {
  BuildSpectrumChart();
  QChart* chart = Graf->chart();
  for (QAbstractAxis* a : chart->axes(Qt::Horizontal)) a->setRange(kKXAxisFrom, kKXAxisTo);
  SpectrumKind kind{};
  if (!ChosenSpectrum(kind)) {
    DataGrafu->clear();
    return;
  }
  // Redraw must come first, since both the line and the value range below are taken from Shown.
  GrafEdit.Redraw(*this, kind);
  ShowSpectrumEdit();
  const auto [lo, hi] = std::minmax_element(GrafEdit.Shown.begin(), GrafEdit.Shown.end());
  // The value axis follows the curve.
  const double bottom = std::min(0.0, *lo), top = *hi;
  for (QAbstractAxis* a : chart->axes(Qt::Vertical)) {
    // A curve from 0 to 200 gets an axis from 0 to 210, before rounding. A curve that is zero
    // throughout would give an empty range, so it gets 0 to 1.
    a->setRange(bottom, top > bottom ? top * 1.05 : bottom + 1);
    // Round ticks, as the values are read off the chart.
    if (auto* v = qobject_cast<QValueAxis*>(a)) v->applyNiceNumbers();
  }
}

// Turns a mouse position in the viewport into a point of the curve. Returns false if no spectrum
// is chosen or KXGraphPoint finds no point there.
bool TGensaLorvinKXServisForm::GraphPointFromMouse(int X, int Y, int& index, double& value) {
  BuildSpectrumChart();
  QChart* chart = Graf->chart();
  // The position passes through three systems: viewport to scene, scene to chart, and chart to
  // axis values. Skipping a step would shift the point by the chart's offset.
  const QPointF at =
      chart->mapToValue(chart->mapFromScene(Graf->mapToScene(QPoint(X, Y))), DataGrafu);
  SpectrumKind kind{};
  index = 0;
  value = 0;
  // ChosenSpectrum has to stay on the left, because it sets the kind that KXGraphPoint uses.
  return ChosenSpectrum(kind) && KXGraphPoint(kind, at.x(), at.y(), index, value);
}

// The result says whether the mouse is editing at all, that is, whether a modifier applies and a
// spectrum is chosen. Whether it is over a usable point is told separately in at.hit, because a
// press matters even when it misses.
bool TGensaLorvinKXServisForm::MouseEdit(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                                         int X, int Y, MouseAt& at) {
  at.m = EditModifierOf(buttons, shift);
  if (at.m == EditModifier::None || !ChosenSpectrum(at.kind)) return false;
  at.hit = GraphPointFromMouse(X, Y, at.index, at.value);
  return true;
}

void TGensaLorvinKXServisForm::GrafMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                                             int X, int Y) {
  MouseAt a;
  if (!MouseEdit(buttons, shift, X, Y, a)) return;
  // Misses are reported too, so GrafEdit learns of each editing press.
  GrafEdit.Press(*this, a.kind, a.m, a.hit, a.index, a.value);
  // Only a Shift press on a point redraws at once; with the other modifiers the line is next
  // redrawn on a move or on release.
  if (a.hit && a.m == EditModifier::Shift) ShowSpectrumEdit();
}

void TGensaLorvinKXServisForm::GrafMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                                             int X, int Y) {
  MouseAt a;
  // Moves off the curve are dropped here, which is why Move can be given true for the hit.
  if (!MouseEdit(buttons, shift, X, Y, a) || !a.hit) return;
  GrafEdit.Move(*this, a.kind, a.m, true, a.index, a.value);
  ShowSpectrumEdit();
}

void TGensaLorvinKXServisForm::GrafMouseUp(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                                           int X, int Y) {
  SpectrumKind kind{};
  // MouseEdit is not used here, because it would drop a release without a modifier, and GrafEdit
  // must hear of the end of an edit in that case too.
  if (ChosenSpectrum(kind)) {
    int index = 0;
    double value = 0;
    const bool hit = GraphPointFromMouse(X, Y, index, value);
    GrafEdit.Release(*this, kind, EditModifierOf(buttons, shift), hit, index, value);
  }
  // Reset even when no spectrum is chosen, so the next press does not start from an old index.
  GrafEdit.EditIndex = 0;
  // Every release shows the spectrum again: a preview not applied goes.
  SpectrumSelectClick();
}

// --- the panel

bool TGensaLorvinKXServisForm::StartTransfer(SpectrumKind& kind, bool reading) {
  // Common start of reading and writing; the caller already holds the link. True means that kind
  // is set, the progress window is open and the caller has to close it.
  if (!ServisStartChecks(DeviceID, DevicePassword)) return false;
  Progress().SetGauge2(false);
  if (!ChosenSpectrum(kind)) {
    Progress().Hide();
    // When reading with nothing chosen, this clears the chart.
    if (reading) SpectrumSelectClick();
    return false;
  }
  const KXSpectrumTransfer& t = KXTransfer(kind);
  Progress().SetGauge(0, t.limit, 0);
  Progress().Show(reading ? SpectrumReadCaption(kind) : SpectrumWriteCaption(kind));
  Ui().ProcessMessages();
  return true;
}

void TGensaLorvinKXServisForm::PrecistSpektrumButtonClick() {
  const LinkHold hold;
  SpectrumKind kind{};
  if (!StartTransfer(kind, true)) return;
  const KXSpectrumTransfer& t = KXTransfer(kind);
  // Made before the first block overwrites the spectrum; Done follows only after a full read, so a
  // broken transfer leaves the guard undone.
  KeepUnlessDone<KXSpectra> keep(*this);
  // Reads the stored buffer, the copy kept by the panel. Measuring reads t.measured instead.
  const BufferRead read = ReadBuffer(t.stored, t.limit, [this, kind](int offset, const uint8_t* d) {
    KXPlaceSpectrumBlock(*this, kind, offset, d);
  });
  // After Lost, ReadBuffer has already shown its own message, so only a stop is reported here.
  if (read == BufferRead::Stopped) SayServisStopped(ServisStop::Read);
  if (read != BufferRead::Done) return;
  keep.Done();
  Progress().Hide();
  SpectrumSelectClick();
}

// Sends the spectrum block by block and then commits it with one more request. Until that commit
// nothing is stored, so an error or a stop on the way ends the run without it.
void TGensaLorvinKXServisForm::ZapsatSpektrumButtonClick() {
  const LinkHold hold;
  SpectrumKind kind{};
  if (!StartTransfer(kind, false)) return;
  const KXSpectrumTransfer& t = KXTransfer(kind);
  for (int offset = 0; offset < t.limit; offset += kKXSpectrumBlock) {
    // Each block starts with the buffer number and its offset, high byte first: offset 288 is
    // 0x0120 and goes out as 0x01, 0x20.
    std::vector<uint8_t> params{t.stored, uint8_t(offset >> 8), uint8_t(offset)};
    const auto block = KXSpectrumBlockAt(*this, kind, offset);
    params.insert(params.end(), block.begin(), block.end());
    TBuf f = DspRequest(kKXSubSpectrumWrite, params);
    // Near blocks carry their offset's low byte, which the answer echoes.
    const bool answered =
        kind == SpectrumKind::Blizke
            ? SendServiceRequestIndexedExact(f.data(), DeviceID, kKXSubSpectrumWrite, offset & 0xFF,
                                             kWriteMs)
            : SendServiceRequest(f.data(), DeviceID, ccService, kWriteMs);
    if (!answered) {
      Progress().Hide();
      Ui().MessageBox(MsgKind::Error, kSpectrumWriteFailedText + std::to_string(offset), mbAbort);
      return;
    }
    // The last block may reach past the limit, so the gauge is capped there.
    Progress().SetGauge(0, t.limit, std::min(t.limit, offset + kKXSpectrumBlock));
    Ui().ProcessMessages();
    if (!Progress().Visible()) {
      // Stopped: the pages sent so far are in the DSP's RAM, not stored.
      SayServisStopped(ServisStop::SpectrumWrite);
      return;
    }
  }
  // Sent only after each block has been answered, so a partly transferred spectrum is not stored.
  TBuf f = DspRequest(kKXSubSpectrumCommit, {t.stored});
  const bool committed = SendServiceRequest(f.data(), DeviceID, ccService, kWriteMs);
  Progress().Hide();
  if (!committed) Ui().MessageBox(MsgKind::Error, kSpectrumStoreFailedText, mbAbort);
}

void TGensaLorvinKXServisForm::VyrobniSpektrumButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  // Asked before the link is taken, so the link is not held while the question waits for an
  // answer.
  if (Ui().MessageBox(MsgKind::Warning, kSpectrumFactoryQuestion, mbYes | mbNo) != mbYes) return;
  const LinkHold hold;
  TBuf f = DspRequest(kKXSubFactory, {});
  // Success is silent; only a missing or wrong answer brings up a message.
  if (SendServiceRequestIndexedExact(f.data(), DeviceID, kKXSubFactory, kKXFactoryIndex, kWriteMs))
    return;
  Progress().Hide();
  Ui().MessageBox(MsgKind::Error, kSpectrumStoreFailedText, mbAbort);
}

// Calls the remote device and polls until the call stands. On true the window stays disabled and
// the progress window open, ready for the measurement that follows. On false both have been
// restored, so the caller only returns.
bool TGensaLorvinKXServisForm::CallFarSide(int32_t remote) {
  // Common way out for a failed call: stops the measurement, frees the window and returns false. A
  // null text shows no box, for the case where another message follows.
  auto give_up = [this](const char* text) {
    StopMeasurement();
    setEnabled(true);
    Progress().Hide();
    if (text) Ui().MessageBox(MsgKind::Warning, text, mbOK);
    return false;
  };
  Progress().SetGauge(0, kCallPolls, 0);
  Progress().SetGauge2(false);
  Progress().Show("Čekám na spojení");
  setEnabled(false);
  Ui().ProcessMessages();
  if (!SendByteMessage(DeviceID, kKXFarCallMessage, uint8_t(remote)))
    return give_up("Nepodařilo se odeslat požadavek na vytvoření hovoru");
  int polls = 0;
  for (;;) {
    Clock().SleepMs(kCallPauseMs);
    TBuf f = DspRequest(kKXSubCallState, {});
    const bool answered = SendServiceRequestIndexed(f.data(), DeviceID, kKXSubCallState,
                                                    kKXCallStateIndex, kCallStateMs);
    // Success is tested first, so the busy and failed bytes count only while byte 9 does not yet
    // hold the remote ID.
    if (answered && f[9] == remote) return true;
    if (answered && f[13] == 1) return give_up("Obsazeno");
    if (answered && f[7] == 0) return give_up("Nelze se spojit");
    // One missed answer is no reason to give up while USB is connected; it just counts as a poll.
    if (!answered && !IsUsbConnected()) {
      // The link's own box told the user; nothing more can be sent.
      setEnabled(true);
      Progress().Hide();
      return false;
    }
    // With a pause of 100 ms before each poll, 200 polls give the far side at least 20 seconds to
    // answer.
    Progress().SetGauge(0, kCallPolls, ++polls);
    if (polls >= kCallPolls) {
      setEnabled(true);
      Progress().Hide();
      Ui().MessageBox(MsgKind::Warning, "Nikdo to nezvedá", mbOK);
      StopMeasurement();
      return false;
    }
    Ui().ProcessMessages();
    if (!Progress().Visible()) {
      // The window is enabled and the progress hidden before the message about the stop appears.
      give_up(nullptr);
      SayServisStopped(ServisStop::Measurement);
      return false;
    }
  }
}

// Measures the chosen spectrum in the DSP, reads the result from its measuring buffer and shows
// it. Nothing is stored in the panel here; that takes a separate write.
void TGensaLorvinKXServisForm::ZmeritSpektrumBtnClick() {
  const LinkHold hold;
  if (!ServisStartChecks(DeviceID, DevicePassword)) return;
  bool overload = false;
  SpectrumKind kind{};
  if (!ChosenSpectrum(kind)) return;
  const KXSpectrumTransfer& t = KXTransfer(kind);
  const uint8_t volume = KXAecVolume(HlasitostAECInput->Value());
  // The remote kind needs a call first. Microphone and speaker ask for confirmation, and the near
  // kind starts at once.
  if (kind == SpectrumKind::Vzdalene) {
    std::string text;
    if (!Ui().PromptText("Měření vzdáleného přeslechu", "Zadejte ID vzdáleného zařízení", text))
      return;
    const int32_t remote = KXRemoteId(text);
    // An ID of 0 ends quietly. After a failed call, CallFarSide has already informed the user and
    // restored the window.
    if (remote == 0 || !CallFarSide(remote)) return;
  } else {
    if (kind != SpectrumKind::Blizke) {
      const Confirmation& q = kind == SpectrumKind::Mikrofon ? kMicQuestion : kSpeakerQuestion;
      if (Ui().MessageBoxTitled(MsgKind::Warning, q.caption, q.text, mbYes | mbNo) != mbYes) return;
    }
    Progress().SetGauge(0, 100, 0);
    Progress().SetGauge2(false);
    Progress().Show("Měřím");
    // Both branches arrive below with the window disabled and the progress shown, so the later
    // exits can treat them alike.
    setEnabled(false);
    Ui().ProcessMessages();
  }
  TBuf f = DspRequest(t.start, {volume});
  if (!SendServiceRequest(f.data(), DeviceID, kKXAcknowledge, kStartMs)) {
    // The request may have arrived even though its acknowledgement did not, so the measurement is
    // stopped in any case.
    StopMeasurement();
    setEnabled(true);
    Progress().Hide();
    Ui().MessageBox(MsgKind::Warning, "Nepodařilo se odeslat požadavek měření přeslechu", mbOK);
    return;
  }
  if (!WaitMeasurement(t.mode, overload, true)) return;
  Progress().SetGauge(0, t.limit, 0);
  // The progress window is still open from the measurement, so only its title changes.
  Progress().SetTitle(SpectrumReadCaption(kind));
  // Guards the spectra against a broken read, as in PrecistSpektrumButtonClick.
  KeepUnlessDone<KXSpectra> keep(*this);
  const BufferRead read = ReadBuffer(
      t.measured, t.limit,
      [this, kind](int offset, const uint8_t* d) { KXPlaceSpectrumBlock(*this, kind, offset, d); });
  // ReadBuffer has already enabled the window and reported the error.
  if (read == BufferRead::Lost) return;
  // Runs for a finished and for a stopped read alike; only afterwards do the two cases part.
  StopMeasurement();
  setEnabled(true);
  Progress().Hide();
  Progress().SetColor(clDefault);
  if (read == BufferRead::Stopped) {
    SayServisStopped(ServisStop::Read);
    return;
  }
  keep.Done();
  SpectrumSelectClick();
  if (overload) ShowOverload(kAecOverloadText);
}

// --- files

void TGensaLorvinKXServisForm::UlozitSpektrumButtonClick() {
  SpectrumKind kind{};
  if (!ChosenSpectrum(kind)) return;
  const SpectrumKindInfo& info = SpectrumInfo(kind);
  FileDialogRequest req;
  req.filter = SpectrumFilter(kind);
  // Drops the first character, the dot, because the dialog takes the extension without it. The
  // extension must not be empty, or substr would throw.
  req.defaultExt = std::string(info.extension).substr(1);
  req.fileName = SpectrumFileName[size_t(kind)];
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  // The path is remembered for each kind and offered the next time, even if the save below fails.
  SpectrumFileName[size_t(kind)] = path;
  if (!SaveFileSafely(path, KXSpectrumFileText(*this, kind), false))
    Ui().MessageBox(MsgKind::Error, SpectrumSaveFailedText(path), mbOK);
}

void TGensaLorvinKXServisForm::OtevritSpektrumButtonClick() {
  // ChosenSpectrum leaves this value alone when nothing is chosen, so the near spectrum is the
  // fallback.
  SpectrumKind chosen = SpectrumKind::Blizke;
  ChosenSpectrum(chosen);
  FileDialogRequest req;
  req.filter = SpectrumFilters();
  // Dialog filters count from 1 and kinds from 0: kind 2 preselects filter 3, and filter 3 maps
  // back to kind 2. The dialog writes the user's choice into the same variable.
  int filter = int(chosen) + 1;
  req.filterIndex = &filter;
  std::string path;
  if (!Ui().OpenFileDialog(req, path)) return;
  // The filter chosen, not the file's extension, names the spectrum.
  const SpectrumKind kind =
      filter >= 1 && filter <= kSpectrumKinds ? SpectrumKind(filter - 1) : chosen;
  // With the callback in place, SetItemIndex would redraw the old spectrum before the file is
  // loaded. It is put back right after the change.
  const auto handler = std::move(SpectrumSelect->OnClick);
  SpectrumSelect->OnClick = nullptr;
  SpectrumSelect->SetItemIndex(int(kind));
  SpectrumSelect->OnClick = handler;
  std::string text;
  size_t line = 0;
  // The steps run as a chain of reading, refusing and parsing. The first one that fails shows its
  // message and the rest are skipped.
  if (const std::string why =
          ReadWholeFileOrWhy(path, text, kSpectrumFileLimit, SpectrumOpenFailedText(path));
      !why.empty())
    Ui().MessageBox(MsgKind::Error, why, mbOK);
  else if (const std::string empty = SpectrumFileRefusal(path, text); !empty.empty())
    Ui().MessageBox(MsgKind::Error, empty, mbOK);
  else if (!KXLoadSpectrumText(*this, kind, text, line))
    Ui().MessageBox(MsgKind::Error, KXSpectrumFileErrorText(path, line), mbOK);
  // Runs after errors as well, because the selection may have moved to another spectrum.
  SpectrumSelectClick();
}

// --- the curve commands

void TGensaLorvinKXServisForm::InvertCharBtnClick() {
  SpectrumKind kind{};
  // Only the microphone and speaker curves can be inverted; for the other kinds the button does
  // nothing.
  if (!ChosenSpectrum(kind) ||
      (kind != SpectrumKind::Mikrofon && kind != SpectrumKind::Reproduktor))
    return;
  if (!InvertovatSpektrumForm || InvertovatSpektrumForm->ShowModal() != mrOk) return;
  int32_t m = 0;
  double k = 0;
  // M = 127 would divide by zero: refused with the other wrong values.
  if (!ReadInversion(InvertovatSpektrumForm->MaxEdit->text().toStdString(),
                     InvertovatSpektrumForm->NasobeniEdit->text().toStdString(), m, k))
    return;
  // Replaces the curve in memory; the panel gets it only when the user writes it.
  InvertCurve(kind == SpectrumKind::Mikrofon ? MicSpectrum : SpeakerSpectrum, m, k);
  SpectrumSelectClick();
}

// Applies a typed formula to the microphone or speaker curve. A cancelled dialog, a formula that
// does not parse or another kind of spectrum leaves the curves unchanged.
void TGensaLorvinKXServisForm::VypocetBtnClick() {
  if (!ZadatVyrazSpektrumForm || ZadatVyrazSpektrumForm->ShowModal() != mrOk) return;
  TPrvek* tree = nullptr;
  const bool parsed =
      ParseExpression(ZadatVyrazSpektrumForm->VyrazEdit->text().toStdString(), tree) == 0;
  SpectrumKind kind{};
  const bool curve =
      ChosenSpectrum(kind) && (kind == SpectrumKind::Mikrofon || kind == SpectrumKind::Reproduktor);
  // The order of the tests matters: the tree is evaluated only if parsing succeeded, and the
  // choice between two curves is valid only if curve is true.
  const bool done =
      parsed && curve &&
      ApplyCurveExpression(kind == SpectrumKind::Mikrofon ? MicSpectrum : SpeakerSpectrum, tree,
                           EvaluateCurvePoint);
  // Reached on each path after parsing, failed ones included, so the tree is released exactly once
  // and only after its last use.
  FreeExpression(tree);
  if (done) SpectrumSelectClick();
}

}  // namespace vemo
