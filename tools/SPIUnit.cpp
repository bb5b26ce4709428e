/*
 * Puts a window in front of an SpiAnalyzerModel, which does the SPI work while the form holds the
 * fields, the buttons and the log view. A button click first copies the fields into the model's
 * Settings and then runs the matching model method. The model answers by two routes: text goes
 * through log_ into Vypis, and a mode change comes back through OnSwitchControls to enable the
 * buttons that fit. The widgets and the model exist only once BuildContent has run, so code
 * reachable earlier has to check model_.
 */
#include "tools/SPIUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "buslink/QtFormControls.h"
#include "controls/EditsUnit.h"
#include "controls/LogViewUnit.h"

namespace vemo {

FormRef<TSPIForm> SPIForm;

// Widget pointers and model_ stay null until the callback given to Content.Start has run
// BuildContent.
TSPIForm::TSPIForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("SPIForm");
  setWindowTitle("SPI analyzátor");
  resize(640, 480);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TSPIForm::BuildContent() {
  auto* root = new QVBoxLayout(this);

  auto* line = new QHBoxLayout;
  root->addLayout(line);
  line->addWidget(new QLabel("Zápis", this));
  VystupEdit = new QLineEdit(this);
  VystupEdit->setObjectName("VystupEdit");
  line->addWidget(VystupEdit, 1);
  Marks.Create(this);
  line->addWidget(Marks.OKImage);
  line->addWidget(Marks.BadImage);

  auto* setup = new QHBoxLayout;
  root->addLayout(setup);
  SetupCB = new QComboBox(this);
  SetupCB->setObjectName("SetupCB");
  // The position in kSpiSetups is what TakeSettings passes on as setupIndex, so the order of that
  // table carries meaning.
  for (const char* s : kSpiSetups) SetupCB->addItem(s);
  SetupCB->setCurrentIndex(0);
  setup->addWidget(SetupCB);
  RychlostLabel = new QLabel("Rychlost", this);
  RychlostLabel->setObjectName("RychlostLabel");
  setup->addWidget(RychlostLabel);
  RychlostEdit = new TFloatRangeEdit(this);
  RychlostEdit->setObjectName("RychlostEdit");
  RychlostEdit->SetDecimals(1);
  RychlostEdit->SetMinRange(0.01);
  RychlostEdit->SetMaxRange(40.0);
  RychlostEdit->SetText("1.0");
  RychlostEdit->setToolTip("Frekence hodin v MHz");
  RychlostEdit->setMaximumWidth(70);
  setup->addWidget(RychlostEdit);
  // Shares its place in the row with RychlostEdit: it starts hidden, and SwitchControls shows one
  // of the two and sets RychlostLabel to match.
  CasOznameniEdit = new TRangeEdit(this);
  CasOznameniEdit->setObjectName("CasOznameniEdit");
  CasOznameniEdit->SetMinRange(1);
  CasOznameniEdit->SetMaxRange(255);
  CasOznameniEdit->SetText("10");
  CasOznameniEdit->setMaximumWidth(70);
  CasOznameniEdit->hide();
  setup->addWidget(CasOznameniEdit);
  setup->addWidget(new QLabel("Data čtení", this));
  DataCteniEdit = new TRangeEdit(this);
  DataCteniEdit->setObjectName("DataCteniEdit");
  // Two hexadecimal digits cover exactly the byte range 0 to 255, shown as 00 to FF.
  DataCteniEdit->SetIsHex(true);
  DataCteniEdit->SetHexDigits(2);
  DataCteniEdit->SetMinRange(0);
  DataCteniEdit->SetMaxRange(255);
  DataCteniEdit->SetText("00");
  DataCteniEdit->setMaximumWidth(50);
  setup->addWidget(DataCteniEdit);
  AutoSSCB = new QCheckBox("Auto SS", this);
  AutoSSCB->setObjectName("AutoSSCB");
  AutoSSCB->setChecked(true);
  AutoSSCB->setToolTip("Automaticky generovat signál SS při zápisu");
  setup->addWidget(AutoSSCB);
  setup->addStretch(1);

  auto* grid = new QGridLayout;
  root->addLayout(grid);
  MasterBtn = NamedButton(this, "MasterBtn", "Master");
  SlaveBtn = NamedButton(this, "SlaveBtn", "Slave");
  SS0Btn = NamedButton(this, "SS0Btn", "SS = 0");
  SS1Btn = NamedButton(this, "SS1Btn", "SS = 1");
  ZapsatBtn = NamedButton(this, "ZapsatBtn", "Zapsat");
  RWBtn = NamedButton(this, "RWBtn", "RW");
  PrecistBtn = NamedButton(this, "PrecistBtn", "Přečíst");
  PrijemBtn = NamedButton(this, "PrijemBtn", "Příjem");
  StopBtn = NamedButton(this, "StopBtn", "Stop");
  SmazatBtn = NamedButton(this, "SmazatBtn", "Smazat");
  QPushButton* order[] = {MasterBtn, SlaveBtn,   SS0Btn,    SS1Btn,  ZapsatBtn,
                          RWBtn,     PrecistBtn, PrijemBtn, StopBtn, SmazatBtn};
  // Five buttons to a row: PrijemBtn has index 7 and lands in row 1, column 2.
  for (size_t i = 0; i < std::size(order); ++i) grid->addWidget(order[i], int(i / 5), int(i % 5));

  Vypis = new TLogView(this);
  Vypis->setObjectName("Vypis");
  root->addWidget(Vypis, 1);

  // The model keeps working through this log, so the log is created first. The members are
  // declared in the same order, which destroys the model before the log.
  log_ = std::make_unique<LogViewAnalyzerLog>(*Vypis);
  model_ = std::make_unique<SpiAnalyzerModel>(*log_);
  model_->OnSwitchControls = [this](SpiMode mode) { SwitchControls(mode); };

  // Connected after model_ exists, because VystupEditChange dereferences it without a check.
  connect(VystupEdit, &QLineEdit::textChanged, this, &TSPIForm::VystupEditChange);
  SpiAnalyzerModel& m = *model_;
  const std::pair<QPushButton*, void (SpiAnalyzerModel::*)()> actions[] = {
      {MasterBtn, &SpiAnalyzerModel::MasterBtnClick},
      {SlaveBtn, &SpiAnalyzerModel::SlaveBtnClick},
      {SS0Btn, &SpiAnalyzerModel::SS0BtnClick},
      {SS1Btn, &SpiAnalyzerModel::SS1BtnClick},
      {ZapsatBtn, &SpiAnalyzerModel::ZapsatBtnClick},
      {RWBtn, &SpiAnalyzerModel::RWBtnClick},
      {PrecistBtn, &SpiAnalyzerModel::PrecistBtnClick},
      {PrijemBtn, &SpiAnalyzerModel::PrijemBtnClick},
      {StopBtn, &SpiAnalyzerModel::StopBtnClick},
      {SmazatBtn, &SpiAnalyzerModel::SmazatBtnClick}};
  // The table pairs a button with a model method, so a new button needs one more row here. The
  // method pointer is copied into the lambda because the loop variable is gone by the time of the
  // click.
  for (const auto& [button, action] : actions)
    connect(button, &QPushButton::clicked, this, [this, &m, action = action] {
      // Must come before the action, which would otherwise run with the settings of the previous
      // click.
      TakeSettings();
      (m.*action)();
    });
}

TSPIForm::~TSPIForm() = default;

// Runs on every change of the text, also one made by code, so the mark follows the model's verdict
// while the user types.
void TSPIForm::VystupEditChange() {
  Marks.Show(model_->SetOutputLine(VystupEdit->text().toStdString()));
}

void TSPIForm::TakeSettings() {
  SpiSettings& s = model_->Settings;
  s.setupIndex = SetupCB->currentIndex();
  s.speedMhz = RychlostEdit->Value();
  // Clamped before the cast, which would otherwise wrap: 300 would become 44.
  s.announceTime = uint8_t(std::clamp(CasOznameniEdit->Value(), 0, 255));
  s.readByte = uint8_t(std::clamp(DataCteniEdit->Value(), 0, 255));
  s.autoSS = AutoSSCB->isChecked();
}

// SpiMode::None makes both flags false, which disables the master and the slave buttons alike but
// leaves label and fields as the last mode set them. MasterBtn, SlaveBtn and SmazatBtn are not
// touched, so a mode can still be chosen.
void TSPIForm::SwitchControls(SpiMode mode) {
  const bool master = mode == SpiMode::Master;
  const bool slave = mode == SpiMode::Slave;
  if (mode != SpiMode::None) {
    RychlostLabel->setText(master ? "Rychlost" : "Čas oznámení");
    RychlostEdit->setVisible(master);
    CasOznameniEdit->setVisible(slave);
  }
  for (QPushButton* b : {SS0Btn, SS1Btn, ZapsatBtn, PrecistBtn, RWBtn}) b->setEnabled(master);
  for (QPushButton* b : {PrijemBtn, StopBtn}) b->setEnabled(slave);
}

void TSPIForm::FormShow() {
  PlacedDialog::FormShow();
  model_->FormShow();
  // Comes after the model's own FormShow, so the window starts with no mode chosen whatever that
  // call switched.
  SwitchControls(SpiMode::None);
}

void TSPIForm::done(int r) {
  // Every way of closing ends a slave receive loop.
  if (model_) model_->FormClose();
  PlacedDialog::done(r);
}

}  // namespace vemo
