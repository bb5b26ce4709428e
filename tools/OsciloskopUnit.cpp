/*
 * Runs the oscilloscope form: it arms the sampler, polls for a capture, draws it into an
 * off-screen image and lets the user edit channels, trigger and view. StartCapture starts a timer;
 * Timer1Timer reads the samples, hands them to DrawCapture and arms again unless the run is
 * single. Handlers change State or a few members, then ObrazovkaPaint redraws Screen from a fresh
 * View(), and the screen widget copies that image. Drags instead draw twice with the exclusive-or
 * pen, once to remove and once to show. SetMarked writes a field without its handler acting on the
 * change, which keeps those pairs intact.
 */
#include "tools/OsciloskopUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "buslink/Hardware.h"
#include "buslink/QtFormControls.h"
#include "buslink/QtPlacement.h"
#include "controls/GroupsUnit.h"
#include "controls/QtGraphics.h"
#include "controls/QtScrollBody.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

FormRef<TOsciloskop> Osciloskop;

namespace {

// The width just holds the band, whose rightmost label ends at 744 + 62 = 806.
constexpr int kMinWidth = 806, kMinHeight = 250;
constexpr int kBandHeight = 137;
constexpr TColor kBadNumberColor = 0xDDDDFF;

QColor Q(TColor c) {
  return QColor(Red(c), Green(c), Blue(c));
}

// The pen canvas on the screen image: a pen position, and the
// exclusive-or raster operation while a drag runs.
class ImageCanvas : public OscCanvas {
 public:
  // The painter stays open on the image for the canvas's lifetime, so callers end one canvas
  // before another opens on Screen or EnsureScreen replaces it; Qt allows one active painter per
  // image.
  ImageCanvas(QImage& image, bool xorPen) : painter_(&image), xor_(xorPen) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    // Drawing the same shape twice in this mode restores the pixels below, which is how drags
    // erase.
    if (xor_) painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  }
  void Fill(TColor color) override {
    painter_.save();
    // The fill must replace pixels even when the exclusive-or mode is set; restore() brings the
    // old mode back.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(QRect(0, 0, painter_.device()->width(), painter_.device()->height()),
                      Q(color));
    painter_.restore();
  }
  void SetPen(TColor color, int width) override {
    pen_ = QPen(Q(color), width);
    pen_.setCapStyle(Qt::SquareCap);
    painter_.setPen(pen_);
  }
  void MoveTo(int x, int y) override { pos_ = QPoint(x, y); }
  void LineTo(int x, int y) override {
    painter_.drawLine(pos_, QPoint(x, y));
    pos_ = QPoint(x, y);
  }
  void Pixel(int x, int y, TColor color) override {
    painter_.setPen(QPen(Q(color), 1));
    painter_.drawPoint(x, y);
    // Pixel draws with its own one-wide pen, so the pen from SetPen is put back for the lines that
    // follow.
    painter_.setPen(pen_);
  }
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, TColor brush) override {
    const QPoint pts[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    painter_.setBrush(Q(brush));
    painter_.drawPolygon(pts, 3);
    painter_.setBrush(Qt::NoBrush);
  }
  void Text(int x, int y, const std::string& text, TColor color, TColor background) override {
    painter_.save();
    painter_.setPen(Q(color));
    painter_.setBackgroundMode(Qt::OpaqueMode);
    painter_.setBackground(Q(background));
    const QString t = QString::fromStdString(text);
    painter_.drawText(QRect(x, y, painter_.fontMetrics().horizontalAdvance(t) + 1,
                            painter_.fontMetrics().height()),
                      Qt::AlignLeft | Qt::AlignTop, t);
    painter_.restore();
  }
  int TextHeight(const std::string&) override { return painter_.fontMetrics().height(); }
  bool Xor() const override { return xor_; }

 private:
  QPainter painter_;
  bool xor_;
  QPen pen_;
  QPoint pos_;
};

// The owner-drawn channel items: a square in the channel's colour and the number.
class ChannelItemDelegate : public QStyledItemDelegate {
 public:
  ChannelItemDelegate(TOsciloskop& form, QObject* parent)
      : QStyledItemDelegate(parent), form_(form) {}
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
    const QRect r = o.rect;
    const bool selected = o.state & QStyle::State_Selected;
    p->fillRect(r, o.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const int h = r.height();
    // The row is clamped as it indexes State.ch. The colour is read at each paint, so a changed
    // colour needs just a repaint of the list.
    const int channel = std::clamp(index.row(), 0, kOscChannels - 1);
    p->setPen(Q(kOscBackground));
    p->setBrush(Q(form_.State.ch[size_t(channel)].color));
    p->drawRect(QRect(QPoint(r.left() + 3, r.top() + 1), QPoint(r.left() + h + 1, r.bottom() - 1)));
    p->setBrush(Qt::NoBrush);
    p->setPen(o.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    p->drawText(QRect(r.left() + h + 5, r.top() + 1, r.width() - h - 5, h - 1),
                Qt::AlignLeft | Qt::AlignTop, index.data().toString());
  }

 private:
  TOsciloskop& form_;
};

QListWidget* ChannelList(QWidget* parent, const char* name, TOsciloskop& form, QRect r) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  for (const char* t : {"1", "2", "3", "4"}) l->addItem(t);
  // The view does not own its delegate, so the list is made its parent and deletes it.
  l->setItemDelegate(new ChannelItemDelegate(form, l));
  l->setGeometry(r);
  l->setCurrentRow(0);
  return l;
}

QLabel* Caption(QWidget* parent, const char* text, QRect r) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setGeometry(r);
  return l;
}

QToolButton* Arrow(QWidget* parent, Qt::ArrowType type, QRect r) {
  auto* b = new QToolButton(parent);
  b->setArrowType(type);
  b->setGeometry(r);
  return b;
}

}  // namespace

// --- the paint box

TOscScreen::TOscScreen(TOsciloskop& form, QWidget* parent) : QWidget(parent), form_(form) {
  setObjectName("Obrazovka");
  // Moves without a pressed button must arrive too, for the X and Y readouts.
  setMouseTracking(true);
  // Qt then clears nothing before paintEvent, so paintEvent must cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TOscScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (form_.Screen.isNull())
    p.fillRect(rect(), Q(kOscBackground));
  else
    p.drawImage(0, 0, form_.Screen);
}

void TOscScreen::mousePressEvent(QMouseEvent* e) {
  // buttons() holds all buttons down, not just the new one, which lets the form tell a lone left
  // press.
  form_.ObrazovkaMouseDown(e->buttons(), e->modifiers(), int(e->position().x()),
                           int(e->position().y()));
}

void TOscScreen::mouseMoveEvent(QMouseEvent* e) {
  form_.ObrazovkaMouseMove(e->buttons(), e->modifiers(), int(e->position().x()),
                           int(e->position().y()));
}

void TOscScreen::mouseReleaseEvent(QMouseEvent*) {
  form_.ObrazovkaMouseUp();
}

void TOscScreen::resizeEvent(QResizeEvent*) {
  if (!form_.Screen.isNull()) form_.ObrazovkaPaint();
}

// --- the form

TOsciloskop::TOsciloskop(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("Osciloskop");
  setWindowTitle("Osciloskop");
  setMinimumSize(kMinWidth, kMinHeight);
  // A screen of 1000 × 600 where the screen has room for it.
  ResizeWithinScreen(this, 1016, 765);
  FormCreate();
  // The controls exist only after BuildContent has run, so code that can come earlier, such as
  // LayOut and UpdateStartButton, asks Content.Built() first.
  Content.Start([this] { BuildContent(); });
}

void TOsciloskop::BuildContent() {
  Obrazovka = new TOscScreen(*this, this);
  PosunBar = new QScrollBar(Qt::Horizontal, this);
  PosunBar->setObjectName("PosunBar");
  // An empty range until samples arrive; UpdateScrollBar and Timer1Timer widen it.
  PosunBar->setRange(0, 0);
  PosunSelect = new QToolButton(this);
  PosunSelect->setObjectName("PosunSelect");
  PosunSelect->setCheckable(true);
  PosunSelect->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  PosunSelect->setToolTip("Posouvat všemi kanály");
  Band = new QWidget(this);
  QWidget* b = Band;

  ChannelSelect = ChannelList(b, "ChannelSelect", *this, QRect(8, 4, 52, 80));
  CitlivostSelect = new QComboBox(b);
  CitlivostSelect->setObjectName("CitlivostSelect");
  for (const char* t : kOscSensitivityNames) CitlivostSelect->addItem(t);
  CitlivostSelect->setGeometry(66, 4, 110, 24);
  Caption(b, "Posun", QRect(66, 32, 40, 22));
  PosunEdit = new QLineEdit("0", b);
  PosunEdit->setObjectName("PosunEdit");
  PosunEdit->setGeometry(106, 32, 56, 22);
  UpDown1Up = Arrow(b, Qt::UpArrow, QRect(162, 32, 14, 11));
  UpDown1Down = Arrow(b, Qt::DownArrow, QRect(162, 43, 14, 11));
  Caption(b, "Jméno", QRect(66, 58, 40, 22));
  JmenoEdit = new QLineEdit(b);
  JmenoEdit->setObjectName("JmenoEdit");
  JmenoEdit->setGeometry(106, 58, 70, 22);
  ZobrazitBox = new QCheckBox("Zobrazit", b);
  ZobrazitBox->setObjectName("ZobrazitBox");
  ZobrazitBox->setGeometry(8, 86, 80, 20);
  ZobrazitBox->setChecked(true);
  InverzeCheck = new QCheckBox("Inverze", b);
  InverzeCheck->setObjectName("InverzeCheck");
  InverzeCheck->setGeometry(90, 86, 80, 20);
  Popisky = new QCheckBox("Popisky", b);
  Popisky->setObjectName("Popisky");
  Popisky->setGeometry(8, 108, 80, 20);

  Caption(b, "Časová základna", QRect(184, 4, 110, 20));
  CZSelect = new QComboBox(b);
  CZSelect->setObjectName("CZSelect");
  for (const char* t : kOscTimeBases) CZSelect->addItem(t);
  CZSelect->setCurrentIndex(3);
  CZSelect->setGeometry(184, 24, 70, 24);
  Caption(b, "ms/div", QRect(258, 24, 44, 24));
  BehGroup = new TRadioGroup(b);
  BehGroup->setObjectName("BehGroup");
  BehGroup->setTitle("Běh");
  // The item order must follow OscRun, as ItemIndex() is used directly as the run mode.
  BehGroup->SetItems({"Volně běžící", "Spouštěná signálem", "Jednorázově"});
  BehGroup->SetItemIndex(orTriggered);
  BehGroup->setGeometry(184, 50, 166, 84);

  SpousteniGroup = new QGroupBox("Spouštění", b);
  SpousteniGroup->setObjectName("SpousteniGroup");
  SpousteniGroup->setGeometry(356, 0, 244, 134);
  QWidget* g = SpousteniGroup;
  RadioButton1 = new QRadioButton("Kanálem", g);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setGeometry(8, 18, 170, 20);
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton("Libovolným kanálem", g);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton2->setGeometry(8, 38, 170, 20);
  RadioButton3 = new QRadioButton("Externím signálem", g);
  RadioButton3->setObjectName("RadioButton3");
  RadioButton3->setGeometry(8, 58, 170, 20);
  ChannelTrig = ChannelList(g, "ChannelTrig", *this, QRect(184, 16, 52, 76));
  ExtTrigSelect = new QComboBox(g);
  ExtTrigSelect->setObjectName("ExtTrigSelect");
  for (int i = 0; i < 8; ++i) ExtTrigSelect->addItem(QString("D%1").arg(i));
  ExtTrigSelect->setCurrentIndex(0);
  // The same place as ChannelTrig: RadioButton1Click shows one of the two or neither.
  ExtTrigSelect->setGeometry(184, 16, 52, 24);
  ExtTrigSelect->hide();
  TrigLevelLabel = Caption(g, "Úroveň [mV]", QRect(8, 82, 80, 22));
  TrigLevelEdit = new QSpinBox(g);
  TrigLevelEdit->setObjectName("TrigLevelEdit");
  // The same limits as the clamp in ObrazovkaMouseMove, so a dragged level fits the box.
  TrigLevelEdit->setRange(-5000, 5000);
  TrigLevelEdit->setSingleStep(20);
  TrigLevelEdit->setGeometry(90, 82, 70, 22);
  TrigDobaLabel = Caption(g, "Doba [s]", QRect(8, 106, 80, 22));
  TrigDobaEdit = new QLineEdit("1", g);
  TrigDobaEdit->setObjectName("TrigDobaEdit");
  TrigDobaEdit->setGeometry(90, 106, 70, 22);
  TrigDobaLabel->hide();
  TrigDobaEdit->hide();
  for (int i = 0; i < 4; ++i) {
    auto* sb = new QToolButton(g);
    sb->setObjectName(QString("SpeedButton%1").arg(i + 1));
    sb->setCheckable(true);
    sb->setText(QString::fromUtf8(i == 0 ? "↗" : i == 1 ? "↘" : i == 2 ? "⎍" : "⎎"));
    sb->setGeometry(166 + 18 * i, 106, 18, 22);
    // The first two buttons become trigger flags in ArmingFor; the last two bring up the duration
    // field.
    SpeedButtons[size_t(i)] = sb;
  }
  SpeedButtons[0]->setChecked(true);

  Caption(b, "Pozice vzorkování", QRect(606, 4, 120, 20));
  HTrigEdit = new QLineEdit("1000", b);
  HTrigEdit->setObjectName("HTrigEdit");
  HTrigEdit->setGeometry(606, 24, 60, 22);
  SpinButton2Up = Arrow(b, Qt::UpArrow, QRect(666, 24, 14, 11));
  SpinButton2Down = Arrow(b, Qt::DownArrow, QRect(666, 35, 14, 11));
  Caption(b, "us", QRect(684, 24, 20, 22));
  Caption(b, "Zoom [%]", QRect(606, 48, 60, 22));
  ZoomEdit = new QSpinBox(b);
  ZoomEdit->setObjectName("ZoomEdit");
  ZoomEdit->setRange(3, 1000);
  ZoomEdit->setValue(100);
  ZoomEdit->setGeometry(666, 48, 58, 22);
  Caption(b, "Skoky", QRect(606, 72, 60, 22));
  SkokyEdit = new QSpinBox(b);
  SkokyEdit->setObjectName("SkokyEdit");
  SkokyEdit->setRange(0, 10000);
  SkokyEdit->setValue(20);
  SkokyEdit->setGeometry(666, 72, 58, 22);
  Jas = new QSlider(Qt::Horizontal, b);
  Jas->setObjectName("Jas");
  Jas->setRange(1, 5);
  Jas->setValue(1);
  Jas->setToolTip("Jas");
  Jas->setGeometry(606, 94, 118, 16);
  Caption(b, "X", QRect(730, 4, 12, 20));
  XCurPos = new QLabel(b);
  XCurPos->setObjectName("XCurPos");
  XCurPos->setGeometry(744, 4, 62, 20);
  Caption(b, "Y", QRect(730, 24, 12, 20));
  YCurPos = new QLabel(b);
  YCurPos->setObjectName("YCurPos");
  YCurPos->setGeometry(744, 24, 62, 20);
  StartButton = PlacedButton(b, "StartButton", "Start", QRect(730, 48, 72, 26));
  SaveButton = PlacedButton(b, "SaveButton", "Uložit", QRect(730, 78, 72, 26));
  CopyButton = PlacedButton(b, "CopyButton", "Kopírovat obrazovku", QRect(606, 112, 196, 24));

  // Signals are connected after the controls have their first values, so setting those runs no
  // handler.
  connect(StartButton, &QPushButton::clicked, this, &TOsciloskop::StartButtonClick);
  connect(ChannelSelect, &QListWidget::currentRowChanged, this, &TOsciloskop::ChannelSelectChange);
  connect(ChannelTrig, &QListWidget::currentRowChanged, this, &TOsciloskop::ObrazovkaPaint);
  for (QListWidget* l : {ChannelSelect, ChannelTrig})
    l->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ChannelSelect, &QListWidget::customContextMenuRequested, this,
          &TOsciloskop::ChannelSelectContextPopup);
  connect(CitlivostSelect, &QComboBox::activated, this, &TOsciloskop::CitlivostSelectChange);
  connect(PosunEdit, &QLineEdit::textChanged, this, &TOsciloskop::PosunEditChange);
  connect(UpDown1Up, &QToolButton::clicked, this, [this] { UpDown1Click(true); });
  connect(UpDown1Down, &QToolButton::clicked, this, [this] { UpDown1Click(false); });
  // Enter raises both signals; the second call finds the name unchanged and returns.
  connect(JmenoEdit, &QLineEdit::returnPressed, this, &TOsciloskop::JmenoEditExit);
  connect(JmenoEdit, &QLineEdit::editingFinished, this, &TOsciloskop::JmenoEditExit);
  connect(ZobrazitBox, &QCheckBox::clicked, this, &TOsciloskop::ZobrazitBoxClick);
  connect(InverzeCheck, &QCheckBox::clicked, this, &TOsciloskop::InverzeCheckClick);
  connect(Popisky, &QCheckBox::clicked, this, &TOsciloskop::ObrazovkaPaint);
  connect(Jas, &QSlider::valueChanged, this, &TOsciloskop::ObrazovkaPaint);
  connect(PosunBar, &QScrollBar::valueChanged, this, &TOsciloskop::PosunBarChange);
  connect(PosunSelect, &QToolButton::clicked, this, &TOsciloskop::PosunSelectClick);
  PosunBar->installEventFilter(this);
  connect(CZSelect, &QComboBox::activated, this, &TOsciloskop::CZSelectChange);
  BehGroup->OnClick = [this] { BehGroupClick(); };
  connect(ZoomEdit, &QSpinBox::valueChanged, this, &TOsciloskop::ZoomEditChange);
  connect(SkokyEdit, &QSpinBox::valueChanged, this, &TOsciloskop::SkokyEditChange);
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
    connect(r, &QRadioButton::clicked, this, &TOsciloskop::RadioButton1Click);
  for (QToolButton* sb : SpeedButtons)
    connect(sb, &QToolButton::clicked, this, [this, sb](bool down) {
      // One group that may be all up: pressing one releases the others.
      if (down)
        for (QToolButton* other : SpeedButtons)
          if (other != sb) other->setChecked(false);
      SpeedButton1Click();
    });
  connect(TrigDobaEdit, &QLineEdit::textChanged, this, &TOsciloskop::TrigDobaEditChange);
  connect(TrigLevelEdit, &QSpinBox::valueChanged, this, &TOsciloskop::TrigLevelEditChange);
  connect(HTrigEdit, &QLineEdit::textChanged, this, &TOsciloskop::HTrigEditChange);
  connect(SpinButton2Up, &QToolButton::clicked, this, [this] { SpinButton2Click(true); });
  connect(SpinButton2Down, &QToolButton::clicked, this, [this] { SpinButton2Click(false); });
  connect(SaveButton, &QPushButton::clicked, this, &TOsciloskop::SaveButtonClick);
  connect(CopyButton, &QPushButton::clicked, this, &TOsciloskop::CopyButtonClick);

  LayOut();
  ShowChannelSettings();
  UpdateStartButton();
}

TOsciloskop::~TOsciloskop() {
  // The timer's callback holds this pointer, so the timer must stop before the form goes.
  StopCapture();
  DisposeFormulaTree(FormulaRoot);
}

int TOsciloskop::Selected() const {
  return std::clamp(ChannelSelect->currentRow(), 0, kOscChannels - 1);
}

// Takes one snapshot of controls and members for the geometry and drawing. Call it again after
// changing either, since a copy made before a drag flag or P changed draws the marker without that
// change.
OscView TOsciloskop::View() const {
  OscView v;
  v.W = Obrazovka->width();
  v.H = Obrazovka->height();
  v.jas = Jas->value();
  v.dacq = Dacq == 0 ? 1 : Dacq;
  double d = 0;
  // An unreadable or zero time base counts as 1, because HorizontalScale divides by it.
  v.ddisp = TryStrToFloat(CZSelect->currentText().toStdString(), d) && d != 0 ? d : 1;
  v.zoom = Zoom;
  v.jumps = Skoky;
  v.labels = Popisky->isChecked();
  v.selected = Selected();
  v.trigChannel = std::clamp(ChannelTrig->currentRow(), 0, kOscChannels - 1);
  v.run = BehGroup->ItemIndex();
  v.source = RadioButton1->isChecked()   ? osChannel
             : RadioButton2->isChecked() ? osAnyChannel
                                         : osExternal;
  // The level comes from the field, not from TrigLevel, so the field must be written before the
  // marker is redrawn.
  v.levelText = StrToIntDef(TrigLevelEdit->text().toStdString(), 0);
  v.p = P;
  v.scroll = PosunBar->value();
  v.dragOffset = DragOffset;
  v.dragLevel = DragLevel;
  v.dragPosition = DragPosition;
  return v;
}

void TOsciloskop::EnsureScreen() {
  const QSize size = Obrazovka->size();
  // A new image has undefined pixels, so a full paint must follow. At least 1 × 1 keeps it from
  // being null while the widget has no size.
  if (Screen.size() != size) Screen = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
}

void TOsciloskop::SetMarked(QWidget* w, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(w);
  auto* spin = qobject_cast<QSpinBox*>(w);
  const QString now = edit ? edit->text() : spin->text();
  // An unchanged text raises no change, and the mark would stay for the user's next edit.
  if (now == text) return;
  // Qt raises the change signal inside setText or setValue, so the handler sees the mark through
  // TakeMark and returns early. The reset below covers the case where no handler ran, for example
  // when the value stayed the same.
  w->setProperty("Tag", 1);
  if (edit)
    edit->setText(text);
  else
    spin->setValue(text.toInt());
  w->setProperty("Tag", 0);
}

bool TOsciloskop::TakeMark(QWidget* w) {
  if (w->property("Tag").toInt() == 0) return false;
  w->setProperty("Tag", 0);
  return true;
}

// --- acquisition

void TOsciloskop::StartCapture() {
  double d = 0;
  const double before = Dacq;
  // An unreadable text leaves the previous Dacq in force.
  if (TryStrToFloat(CZSelect->currentText().toStdString(), d)) Dacq = d;
  // The position marker and the traces' scale follow the armed time base,
  // and the acquisition steps redraw only channel 1.
  if (Dacq != before) ObrazovkaPaint();
  // The current trigger settings are read at each arming, so in a repeating run a new level or
  // position takes effect with the next capture.
  const SamplerArming a =
      ArmingFor(Dacq, BehGroup->ItemIndex(), SpeedButtons[0]->isChecked(),
                SpeedButtons[1]->isChecked(), ChannelSelect->currentRow(), TrigLevel, P);
  // One timer at most: the old one is stopped before a new one can be stored in timer_, where 0
  // means none.
  if (timer_) Clock().StopTimer(timer_);
  timer_ = 0;
  if (SetConfiguratorSampler(a.period, a.flags, a.level, a.position)) {
    // The timer only polls: the first look at the sampler comes after 200 ms, and Timer1Timer
    // stops it before doing anything else.
    timer_ = Clock().StartTimer(kOscTimerMs, [this] { Timer1Timer(); });
    Running = true;
  } else {
    // Nothing runs now: the button must not go on saying "Stop".
    Running = false;
  }
}

void TOsciloskop::StopCapture() {
  if (timer_) Clock().StopTimer(timer_);
  timer_ = 0;
  Running = false;
  UpdateStartButton();
}

void TOsciloskop::UpdateStartButton() {
  // Set even before the controls exist; StopCapture can reach this from the destructor.
  StartImage = Running ? 3 : 2;
  if (!Content.Built()) return;
  StartButton->setIcon(
      style()->standardIcon(Running ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
  StartButton->setText(Running ? "Stop" : "Start");
}

void TOsciloskop::StartButtonClick() {
  if (Running)
    StopCapture();
  else
    StartCapture();
  UpdateStartButton();
}

void TOsciloskop::Timer1Timer() {
  // Stopping first makes this a single tick: each path below either starts a new timer or ends the
  // run.
  if (timer_) Clock().StopTimer(timer_);
  timer_ = 0;
  if (!IsUsbConnected()) {
    StopCapture();
    return;
  }
  // When no samples can be read, the form asks again in 200 ms and leaves the sampler as armed.
  if (!ReadSamples()) {
    timer_ = Clock().StartTimer(kOscTimerMs, [this] { Timer1Timer(); });
    return;
  }
  DrawCapture(SampleBuffer());
  if (ScrollTogether) {
    // Blocked, because lowering the maximum can move the value and would start PosunBarChange with
    // a full repaint.
    const QSignalBlocker block(PosunBar);
    PosunBar->setMaximum(kOscCapture - 1);
  } else {
    UpdateScrollBar();
  }
  if (BehGroup->ItemIndex() == orSingle) {
    StopCapture();
  } else {
    StartCapture();
    // StartCapture does not touch the button, so a failed arming has to be shown here.
    if (!Running) UpdateStartButton();
  }
}

void TOsciloskop::DrawCapture(const TSampleBuffer& raw) {
  EnsureScreen();
  {
    // Copy mode for the step; the drags' mode comes back afterwards.
    ImageCanvas c(Screen, false);
    // One view serves erasing and drawing. The order matters: the old trace is painted over from
    // the old samples, the grid it crossed is restored, and just then are the samples replaced.
    const OscView v = View();
    OscChannel& ch = State.ch[0];
    if (ch.shown) DrawChannel(c, v, State, 0, true);
    DrawGrid(c, v);
    ch.samples.assign(raw.begin(), raw.end());
    // Raw 255 becomes 15300, which is 30 V at 510 steps per volt. The product fits 16 bits up to a
    // raw value of 1092.
    for (uint16_t& s : ch.samples) s = uint16_t(s * kOscRawStep);
    if (ch.shown) DrawChannel(c, v, State, 0, false);
  }
  Obrazovka->update();
}

// --- screen

void TOsciloskop::ObrazovkaPaint() {
  if (!isVisible() && Screen.isNull()) return;  // built on first show
  EnsureScreen();
  {
    ImageCanvas c(Screen, false);
    PaintScreen(c, View(), State);
  }
  Obrazovka->update();
}

// Draws the selected trace with the current pen mode. In exclusive-or mode a second call with the
// same offset removes it, so the offset may change just between a removing and a showing call. The
// caller updates the widget.
void TOsciloskop::DrawSelectedTrace() {
  ImageCanvas c(Screen, XorPen);
  DrawChannel(c, View(), State, Selected(), false);
}

void TOsciloskop::ObrazovkaMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, int x,
                                     int y) {
  EnsureScreen();
  const bool leftAlone = buttons == Qt::LeftButton && mods == Qt::NoModifier;
  const OscView v = View();
  OscChannel& sel = State.ch[size_t(Selected())];
  const int zero = ZeroLine(v.H, sel);
  // The handle is the triangle DrawChannel puts at the left edge, 5 pixels wide and about 5 to
  // each side of the zero line.
  if (leftAlone && x < 5 && sel.shown && y > zero - 5 && y < zero + 5) {
    // The channel is hidden for one full repaint, so the background holds everything but its
    // trace; the trace then goes on top with the exclusive-or pen.
    sel.shown = false;
    ObrazovkaPaint();
    DragOffset = true;
    sel.shown = true;
    XorPen = true;
    DrawSelectedTrace();
    Obrazovka->update();
  }
  if (leftAlone && x > v.W - 5 && (v.source == osChannel || v.source == osAnyChannel)) {
    const int ly = LevelMarkerY(v, State);
    if (y > ly - 5 && y < ly + 5) {
      // The flag is set before the repaint, so that PaintScreen leaves the marker out and the new
      // View() adds the guide line.
      DragLevel = true;
      ObrazovkaPaint();
      XorPen = true;
      ImageCanvas c(Screen, true);
      DrawTriggerLevelMarker(c, View(), State);
      Obrazovka->update();
    }
  }
  // Modifier keys are allowed here, because Ctrl during the move snaps the position.
  if ((buttons & Qt::LeftButton) && y < 5) {
    const int px = PositionMarkerX(v);
    if (x > px - 5 && x < px + 5) {
      DragPosition = true;
      ObrazovkaPaint();
      XorPen = true;
      ImageCanvas c(Screen, true);
      DrawTriggerPositionMarker(c, View());
      Obrazovka->update();
    }
  }
}

void TOsciloskop::ObrazovkaMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, int x,
                                     int y) {
  const bool leftAlone = buttons == Qt::LeftButton && mods == Qt::NoModifier;
  const int H = Obrazovka->height();
  OscChannel& sel = State.ch[size_t(Selected())];
  if (DragOffset && leftAlone) {
    // The poll is put off by a full 200 ms at each move, so it waits while the mouse keeps moving.
    // It restarts only if it was running.
    const bool timerOn = timer_ != 0;
    if (timerOn) Clock().StopTimer(timer_);
    timer_ = 0;
    DrawSelectedTrace();
    sel.offset = OffsetFromY(H, y, sel.S());
    DrawSelectedTrace();
    // A plain write would run PosunEditChange and repaint the trace in copy mode, and the next
    // exclusive-or pass would then leave a stray trace instead of removing it.
    SetMarked(PosunEdit, QString::number(sel.offset));
    if (timerOn) timer_ = Clock().StartTimer(kOscTimerMs, [this] { Timer1Timer(); });
    Obrazovka->update();
  }
  if (DragLevel && leftAlone) {
    {
      ImageCanvas c(Screen, XorPen);
      DrawTriggerLevelMarker(c, View(), State);
    }
    const OscChannel& ref = State.ch[size_t(LevelChannel(View()))];
    // The offset's shift is taken out because the level is measured from the zero line of the
    // channel LevelChannel picks.
    TrigLevel =
        std::clamp(LevelFromY(H, y, ZeroShift(H, ref.offset, ref.S()), ref.S()), -5000, 5000);
    // Must precede the second drawing, as View() takes the level from this field.
    SetMarked(TrigLevelEdit, QString::number(TrigLevel));
    {
      ImageCanvas c(Screen, XorPen);
      DrawTriggerLevelMarker(c, View(), State);
    }
    Obrazovka->update();
  }
  if (DragPosition && (buttons & Qt::LeftButton)) {
    {
      ImageCanvas c(Screen, XorPen);
      DrawTriggerPositionMarker(c, View());
    }
    P = PositionFromX(View(), x, mods & Qt::ControlModifier);
    // The field shows whole microseconds; the mark keeps HTrigEditChange from putting that rounded
    // number back into P.
    SetMarked(HTrigEdit, QString::number(RoundHalfEven(P * 1000)));
    {
      ImageCanvas c(Screen, XorPen);
      DrawTriggerPositionMarker(c, View());
    }
    Obrazovka->update();
  }
  YCurPos->setText(QString::fromStdString(VoltageReadout(H, y, sel.S())));
  XCurPos->setText(QString::fromStdString(TimeReadout(View(), x, sel.start)));
}

void TOsciloskop::ObrazovkaMouseUp() {
  DragOffset = DragLevel = DragPosition = false;
  XorPen = false;
  // The full repaint in copy mode wipes what the exclusive-or pen left and brings the markers
  // back.
  ObrazovkaPaint();
}

QImage TOsciloskop::ScreenBitmap() {
  ObrazovkaPaint();
  return Screen.convertToFormat(QImage::Format_RGB888);
}

// --- channel settings

void TOsciloskop::ShowChannelSettings() {
  const OscChannel& c = State.ch[size_t(Selected())];
  {
    // Loading the fields must not look like user edits. PosunEdit is outside this block and uses
    // SetMarked instead.
    const QSignalBlocker b1(ZobrazitBox), b2(CitlivostSelect), b3(JmenoEdit), b4(InverzeCheck);
    ZobrazitBox->setChecked(c.shown);
    CitlivostSelect->setCurrentIndex(c.sensitivity);
    JmenoEdit->setText(QString::fromStdString(c.name));
    InverzeCheck->setChecked(c.inverted);
  }
  SetMarked(PosunEdit, QString::number(c.offset));
  UpdateScrollBar();
}

void TOsciloskop::UpdateScrollBar() {
  if (ScrollTogether) return;
  OscChannel& c = State.ch[size_t(Selected())];
  const int n = c.LastIndex();
  // A start past the last sample is pulled back, which also stores 0 for a channel without
  // samples.
  if (c.start > n) c.start = n;
  const QSignalBlocker block(PosunBar);
  // The maximum goes first, since setValue clamps: with the old maximum at 0, a start of 500 would
  // show as 0.
  PosunBar->setMaximum(n);
  PosunBar->setValue(c.start);
}

void TOsciloskop::ChannelSelectChange() {
  ShowChannelSettings();
  ObrazovkaPaint();
}

void TOsciloskop::ChannelSelectContextPopup() {
  OscChannel& c = State.ch[size_t(Selected())];
  const QColor chosen = QColorDialog::getColor(Q(c.color), this);
  if (!chosen.isValid()) return;
  c.color = RGBToColor(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
  ChannelSelect->viewport()->update();
  ChannelTrig->viewport()->update();
  ObrazovkaPaint();
}

void TOsciloskop::ZobrazitBoxClick() {
  State.ch[size_t(Selected())].shown = ZobrazitBox->isChecked();
  ObrazovkaPaint();
}

void TOsciloskop::InverzeCheckClick() {
  State.ch[size_t(Selected())].inverted = InverzeCheck->isChecked();
  ObrazovkaPaint();
}

void TOsciloskop::JmenoEditExit() {
  OscChannel& c = State.ch[size_t(Selected())];
  const std::string text = JmenoEdit->text().toStdString();
  if (text == c.name) return;
  c.name = text;
  ObrazovkaPaint();
}

void TOsciloskop::CitlivostSelectChange() {
  OscChannel& c = State.ch[size_t(Selected())];
  const int index = std::clamp(CitlivostSelect->currentIndex(), 0, 5);
  // Convert while c.sensitivity still holds the old index. From 2 V to 1 V per division, 2000 mV
  // becomes 1000 mV.
  c.offset = ConvertOffset(c.offset, c.sensitivity, index);
  c.sensitivity = index;
  SetMarked(PosunEdit, QString::number(c.offset));
  ObrazovkaPaint();
}

void TOsciloskop::PosunEditChange() {
  if (TakeMark(PosunEdit)) return;
  double v = 0;
  // Text that is no number, such as a lone minus sign while typing, keeps the last offset; the
  // limit keeps the cast within 32 bits.
  if (TryStrToFloat(PosunEdit->text().toStdString(), v) && std::fabs(v) < 2e9)
    State.ch[size_t(Selected())].offset = int32_t(std::trunc(v));
  ObrazovkaPaint();
}

void TOsciloskop::UpDown1Click(bool up) {
  OscChannel& c = State.ch[size_t(Selected())];
  c.offset = StepOffset(c.offset, c.S(), up);
  SetMarked(PosunEdit, QString::number(c.offset));
  ObrazovkaPaint();
}

void TOsciloskop::PosunBarChange() {
  // A shared start may lie past the end of a shorter channel, which DrawChannel then draws as
  // nothing.
  if (ScrollTogether)
    for (OscChannel& c : State.ch) c.start = PosunBar->value();
  else
    State.ch[size_t(Selected())].start = PosunBar->value();
  ObrazovkaPaint();
}

void TOsciloskop::PosunSelectClick() {
  ScrollTogether = !ScrollTogether;
  PosunImage = ScrollTogether ? 0 : 1;
  // A click has already toggled the button, but the space bar has not; this brings both in line.
  PosunSelect->setChecked(ScrollTogether);
  if (ScrollTogether) {
    int n = 0;
    for (const OscChannel& c : State.ch) n = std::max(n, c.LastIndex());
    const QSignalBlocker block(PosunBar);
    PosunBar->setMaximum(n);
    PosunBar->setPageStep(std::max(1, n / 10));
    for (OscChannel& c : State.ch) c.start = PosunBar->value();
  } else {
    UpdateScrollBar();
  }
}

bool TOsciloskop::eventFilter(QObject* o, QEvent* e) {
  if (o == PosunBar && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
    PosunSelectClick();
    return true;
  }
  return PlacedDialog::eventFilter(o, e);
}

void TOsciloskop::CZSelectChange() {
  // While running, the sampler is armed with the new time base. When stopped, Dacq stays and only
  // the display scale changes: a 10 ms/div capture shown at 5 ms/div is drawn twice as wide.
  if (Running) StartCapture();
  UpdateStartButton();
  ObrazovkaPaint();
}

void TOsciloskop::BehGroupClick() {
  ObrazovkaPaint();
  // Choosing a mode starts a capture, even after Stop.
  StartCapture();
  UpdateStartButton();
}

void TOsciloskop::ZoomEditChange() {
  Zoom = ZoomEdit->value();
  ObrazovkaPaint();
}

void TOsciloskop::SkokyEditChange() {
  Skoky = SkokyEdit->value();
  ObrazovkaPaint();
}

void TOsciloskop::RadioButton1Click() {
  const bool byChannel = RadioButton1->isChecked(), any = RadioButton2->isChecked();
  ChannelTrig->setVisible(byChannel);
  ExtTrigSelect->setVisible(!byChannel && !any);
  TrigLevelEdit->setVisible(byChannel || any);
  TrigLevelLabel->setVisible(byChannel || any);
  for (int i = 2; i < 4; ++i) {
    // setChecked raises no clicked signal, so SpeedButton1Click is called below to hide the
    // duration field.
    if (any) SpeedButtons[size_t(i)]->setChecked(false);
    SpeedButtons[size_t(i)]->setEnabled(!any);
  }
  SpeedButton1Click();
  ObrazovkaPaint();
}

void TOsciloskop::SpeedButton1Click() {
  const bool timed = SpeedButtons[2]->isChecked() || SpeedButtons[3]->isChecked();
  TrigDobaEdit->setVisible(timed);
  TrigDobaLabel->setVisible(timed);
}

void TOsciloskop::TrigDobaEditChange() {
  double v = 0;
  // The number is only checked for the background colour, and 0.001 s is the least accepted.
  const bool ok = TryStrToFloat(TrigDobaEdit->text().toStdString(), v) && v >= 0.001;
  QPalette p = TrigDobaEdit->palette();
  p.setColor(QPalette::Base,
             ok ? QApplication::palette().color(QPalette::Base) : Q(kBadNumberColor));
  TrigDobaEdit->setPalette(p);
}

void TOsciloskop::TrigLevelEditChange() {
  TrigLevelEdit->setSingleStep(TrigLevelEdit->value() < 1000 ? 20 : 200);
  if (TakeMark(TrigLevelEdit)) return;
  ObrazovkaPaint();
  TrigLevel = StrToIntDef(TrigLevelEdit->text().toStdString(), 0);
}

void TOsciloskop::HTrigEditChange() {
  if (TakeMark(HTrigEdit)) return;
  double v = 0;
  // The field is in microseconds and P in milliseconds, so 1500 becomes 1.5.
  if (TryStrToFloat(HTrigEdit->text().toStdString(), v)) P = v / 1000;
  ObrazovkaPaint();
}

void TOsciloskop::SpinButton2Click(bool up) {
  // At 10 ms/div one click moves P by 1 ms; a zero Dacq becomes 1, as SnapPosition divides by it.
  P = StepPosition(P, Dacq == 0 ? 1 : Dacq, up);
  SetMarked(HTrigEdit, QString::number(RoundHalfEven(P * 1000)));
  ObrazovkaPaint();
}

// --- files

void TOsciloskop::SaveButtonClick() {
  FileDialogRequest req;
  req.filter = kOscSaveFilter;
  // filterIndex points here, so the switch below reads the chosen filter, counted from 1 in
  // kOscSaveFilter's order.
  int filter = 1;
  req.filterIndex = &filter;
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  std::string data;
  const OscChannel& sel = State.ch[size_t(Selected())];
  switch (filter) {
    case 2:
      data = ChannelBinary(sel);
      break;
    case 3:
      data = ChannelText(sel);
      break;
    case 4: {
      QByteArray bytes;
      // The picture is encoded in memory, so that all four formats go through the same
      // SaveFileSafely call.
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      ScreenBitmap().save(&buffer, "BMP");
      data.assign(bytes.constData(), size_t(bytes.size()));
      break;
    }
    default:
      data = ShownChannelsText(State, Dacq);
      break;
  }
  if (!SaveFileSafely(path, data, false))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

void TOsciloskop::CopyButtonClick() {
  QApplication::clipboard()->setImage(ScreenBitmap());
}

// --- show, hide, size

void TOsciloskop::FormShow() {
  PlacedDialog::FormShow();
  // The image must exist first, since ObrazovkaPaint skips its work while the form is not visible
  // and has none.
  EnsureScreen();
  ShowChannelSettings();
  ObrazovkaPaint();
  StartCapture();
  UpdateStartButton();
}

void TOsciloskop::hideEvent(QHideEvent* e) {
  PlacedDialog::hideEvent(e);
  // A hidden form must not keep polling the sampler; FormShow starts it again.
  StopCapture();
}

void TOsciloskop::resizeEvent(QResizeEvent* e) {
  PlacedDialog::resizeEvent(e);
  LayOut();
}

void TOsciloskop::LayOut() {
  if (!Content.Built()) return;
  const int w = width(), h = height();
  // A form of 1016 × 765 gives a screen of 1000 × 600, so each of the 10 by 6 divisions is 100
  // pixels square. A changed size reaches the widget's resizeEvent, which repaints once an image
  // exists.
  Obrazovka->setGeometry(8, 8, w - 16, h - 165);
  PosunBar->setGeometry(8, h - 155, w - 16 - 24, 18);
  PosunSelect->setGeometry(w - 30, h - 155, 22, 18);
  Band->setGeometry(0, h - kBandHeight - 2, w, kBandHeight);
}

}  // namespace vemo
