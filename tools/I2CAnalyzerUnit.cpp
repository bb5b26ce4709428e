/*
 * Builds the I2C analyzer window and connects it to I2CAnalyzerModel, which does the work on the
 * link. Button clicks go straight to the model's methods, and edits of the output line go to
 * SetOutputLine, whose result switches the marks beside the field. In the other direction the
 * model writes through LogViewAnalyzerLog into the log view and reports the line state to the
 * three lamps. Showing and hiding the window starts and stops the model's polling.
 */
#include "tools/I2CAnalyzerUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "buslink/QtFormControls.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"

namespace vemo {

FormRef<TI2CAnalyzer> I2CAnalyzer;

// Registers the kinds in table order, so that AppendLog can use the enum value as an index into
// kinds_. The view is only referred to and must outlive this object.
LogViewAnalyzerLog::LogViewAnalyzerLog(TLogView& view) : view_(view) {
  // The kinds take the log's own background.
  for (size_t i = 0; i < kAnalyzerKinds.size(); ++i)
    kinds_[i] = view_.AddKind(kAnalyzerKinds[i].name, kAnalyzerKinds[i].color, clDefault,
                              kAnalyzerKinds[i].style);
  view_.SetFontFamilies({"Courier New"});
  // The same options as the other analyzer log uses, so copied HTML looks alike wherever it comes
  // from.
  view_.HtmlOptions() = AnalyzerHtmlOptions();
  view_.SetCopyAsHtml(true);
}

void LogViewAnalyzerLog::AppendLog(const std::string& text, AnalyzerKind kind) {
  view_.Append(text, kinds_[size_t(kind)]);
}

void LogViewAnalyzerLog::NewLine() {
  view_.NewLine();
}

void LogViewAnalyzerLog::Clear() {
  view_.Clear();
}

void LineMarks::Create(QWidget* parent) {
  OKImage = new QLabel("✔", parent);
  OKImage->setObjectName("OKImage");
  OKImage->setStyleSheet("color: #0a0; font-weight: bold;");
  BadImage = new QLabel("✘", parent);
  BadImage->setObjectName("BadImage");
  BadImage->setStyleSheet("color: #c00; font-weight: bold;");
  // The output line starts empty, which the model counts as valid, so the good mark is the one
  // visible at first.
  BadImage->hide();
}

// Exactly one of the two marks is visible after each call.
void LineMarks::Show(bool valid) {
  OKImage->setVisible(valid);
  BadImage->setVisible(!valid);
}

namespace {

TLEDLabel* Lamp(QWidget* parent, const char* name, const char* caption) {
  auto* l = new TLEDLabel(parent);
  l->setObjectName(name);
  l->SetCaption(caption);
  l->SetOnColor(clLime);
  l->SetOffColor(clGreen);
  return l;
}

}  // namespace

TI2CAnalyzer::TI2CAnalyzer(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("I2CAnalyzer");
  setWindowTitle("I2C analyzátor");
  resize(640, 520);
  FormCreate();
  // The controls, the log and the model come into being in this callback, not in the constructor
  // itself; until it has run, model_ is empty.
  Content.Start([this] { BuildContent(); });
}

void TI2CAnalyzer::BuildContent() {
  auto* root = new QVBoxLayout(this);

  auto* line = new QHBoxLayout;
  root->addLayout(line);
  line->addWidget(new QLabel("Výstup", this));
  VystupEdit = new QLineEdit(this);
  VystupEdit->setObjectName("VystupEdit");
  line->addWidget(VystupEdit, 1);
  Marks.Create(this);
  line->addWidget(Marks.OKImage);
  line->addWidget(Marks.BadImage);
  SlaveEdit = new QLineEdit(this);
  SlaveEdit->setObjectName("SlaveEdit");
  SlaveEdit->setMaximumWidth(60);
  line->addWidget(SlaveEdit);

  auto* grid = new QGridLayout;
  root->addLayout(grid);
  MasterBtn = NamedButton(this, "MasterBtn", "Master");
  SLaveBtn = NamedButton(this, "SLaveBtn", "Slave");
  StartBtn = NamedButton(this, "StartBtn", "Start");
  ZapsatBtn = NamedButton(this, "ZapsatBtn", "Zapsat");
  PrecistBtn = NamedButton(this, "PrecistBtn", "Přečíst");
  PosledniCteniBtn = NamedButton(this, "PosledniCteniBtn", "Poslední čtení");
  StopBtn = NamedButton(this, "StopBtn", "Stop");
  ExistujeBtn = NamedButton(this, "ExistujeBtn", "Existuje");
  SeznamBtn = NamedButton(this, "SeznamBtn", "Seznam");
  DelayBtn = NamedButton(this, "DelayBtn", "Delay");
  PullUpOnBtn = NamedButton(this, "PullUpOnBtn", "PullUp 1");
  PullUpOffBtn = NamedButton(this, "PullUpOffBtn", "PullUp 0");
  SWPBtn = NamedButton(this, "SWPBtn", "SWP");
  SWPBtn->setToolTip("Start, Write, stoP");
  SARPBtn = NamedButton(this, "SARPBtn", "SARP");
  SARPBtn->setToolTip(
      "Start, Write address (1), Read [2], Stop\n"
      "Řádek pro výstup musí obsahovat 2 byty (Adresa,Počet dat ke čtení)");
  SmazatBtn = NamedButton(this, "SmazatBtn", "Smazat");
  BitBtn3 = NamedButton(this, "BitBtn3", "Nápověda");
  BitBtn2 = NamedButton(this, "BitBtn2", "Konec");
  // This order alone decides the places in the grid, six to a row: SeznamBtn at index 8 lands in
  // row 1, column 2, both counted from 0. A button inserted here moves the ones after it.
  QPushButton* order[] = {MasterBtn,        SLaveBtn,     StartBtn,    ZapsatBtn, PrecistBtn,
                          PosledniCteniBtn, StopBtn,      ExistujeBtn, SeznamBtn, DelayBtn,
                          PullUpOnBtn,      PullUpOffBtn, SWPBtn,      SARPBtn,   SmazatBtn,
                          BitBtn3,          BitBtn2};
  for (size_t i = 0; i < std::size(order); ++i) grid->addWidget(order[i], int(i / 6), int(i % 6));

  auto* lamps = new QHBoxLayout;
  root->addLayout(lamps);
  SDALabel = Lamp(this, "SDALabel", "SDA");
  SCLLabel = Lamp(this, "SCLLabel", "SCL");
  INTLabel = Lamp(this, "INTLabel", "INT");
  for (TLEDLabel* l : {SDALabel, SCLLabel, INTLabel}) lamps->addWidget(l);
  lamps->addStretch(1);

  Vypis = new TLogView(this);
  Vypis->setObjectName("Vypis");
  root->addWidget(Vypis, 1);

  // The order matters: the log needs the finished view, and the model keeps a reference to the
  // log.
  log_ = std::make_unique<LogViewAnalyzerLog>(*Vypis);
  model_ = std::make_unique<I2CAnalyzerModel>(*log_);
  // Called from the model's timer tick when a line-state reply has arrived; without one the lamps
  // keep their last state.
  model_->OnLineState = [this](bool sda, bool scl, bool intLine) {
    SDALabel->SetLit(sda);
    SCLLabel->SetLit(scl);
    INTLabel->SetLit(intLine);
  };

  // Connected only after model_ exists, because the handler uses it without a check.
  connect(VystupEdit, &QLineEdit::textChanged, this, &TI2CAnalyzer::VystupEditChange);
  // The click handlers capture this reference, so model_ must not be replaced by another object
  // while the buttons are connected.
  I2CAnalyzerModel& m = *model_;
  // Each entry is a method without arguments, which lets one loop connect them all. The closing
  // button stays outside the table because it ends the dialog and does not call the model.
  const std::pair<QPushButton*, void (I2CAnalyzerModel::*)()> actions[] = {
      {MasterBtn, &I2CAnalyzerModel::MasterBtnClick},
      {SLaveBtn, &I2CAnalyzerModel::SLaveBtnClick},
      {StartBtn, &I2CAnalyzerModel::StartBtnClick},
      {ZapsatBtn, &I2CAnalyzerModel::ZapsatBtnClick},
      {PrecistBtn, &I2CAnalyzerModel::PrecistBtnClick},
      {PosledniCteniBtn, &I2CAnalyzerModel::PosledniCteniBtnClick},
      {StopBtn, &I2CAnalyzerModel::StopBtnClick},
      {ExistujeBtn, &I2CAnalyzerModel::ExistujeBtnClick},
      {SeznamBtn, &I2CAnalyzerModel::SeznamBtnClick},
      {DelayBtn, &I2CAnalyzerModel::DelayBtnClick},
      {PullUpOnBtn, &I2CAnalyzerModel::PullUpOnBtnClick},
      {PullUpOffBtn, &I2CAnalyzerModel::PullUpOffBtnClick},
      {SWPBtn, &I2CAnalyzerModel::SWPBtnClick},
      {SARPBtn, &I2CAnalyzerModel::SARPBtnClick},
      {SmazatBtn, &I2CAnalyzerModel::SmazatBtnClick},
      {BitBtn3, &I2CAnalyzerModel::BitBtn3Click}};
  for (const auto& [button, action] : actions)
    connect(button, &QPushButton::clicked, this, [&m, action = action] { (m.*action)(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TI2CAnalyzer::~TI2CAnalyzer() = default;

// The mark judges the line as hexadecimal digits and quoted text. The delay button reads the same
// line as a number, so a good mark does not mean that it is a usable delay.
void TI2CAnalyzer::VystupEditChange() {
  Marks.Show(model_->SetOutputLine(VystupEdit->text().toStdString()));
}

// Starts the line-state polling once the base class has done its part. Content must have been
// built by then, as model_ is used directly.
void TI2CAnalyzer::FormShow() {
  PlacedDialog::FormShow();
  model_->FormShow();
}

void TI2CAnalyzer::hideEvent(QHideEvent* event) {
  // Stops the polling so that a hidden window no longer sends on the link. A hide event can come
  // before the content is built, hence the test.
  if (model_) model_->FormHide();
  PlacedDialog::hideEvent(event);
}

}  // namespace vemo
