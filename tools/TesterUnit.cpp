#include "tools/TesterUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "buslink/QtPlacement.h"
#include "controls/GroupsUnit.h"
#include "controls/LogViewUnit.h"
#include "platform/SafeFile.h"

namespace vemo {

TTesterForm* TesterForm = nullptr;

LogViewListing::LogViewListing(TLogView& view) : view_(view) {
  for (const TesterAttrInfo& a : TesterAttributes(view.Color()))
    kinds_.push_back(view.AddKind(a.Name, a.Color, a.Background, a.Style));
}

void LogViewListing::Append(const std::string& text, int attr) {
  view_.Append(text, kinds_[size_t(attr)]);
}
void LogViewListing::NewLine() {
  view_.NewLine();
}
void LogViewListing::Clear() {
  view_.Clear();
}
void LogViewListing::BeginUpdate() {
  view_.BeginUpdate();
}
void LogViewListing::EndUpdate() {
  view_.EndUpdate();
}

namespace {

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

QAction* Item(QMenu* menu, const char* name, const char* text, bool enabled = true) {
  QAction* a = menu->addAction(QString::fromUtf8(text));
  a->setObjectName(name);
  a->setEnabled(enabled);
  return a;
}

}  // namespace

TTesterForm::TTesterForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TesterForm");
  setWindowTitle("Tester Vemo");
  resize(1100, 720);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  MainMenu1 = Named(new QMenuBar(this), "MainMenu1");
  SouborMenu = MainMenu1->addMenu("Soubor");
  UlozitMI = Item(SouborMenu, "UlozitMI", "Uložit");
  HardwareMenu = MainMenu1->addMenu("Hardware");
  PrijimatMI = Item(HardwareMenu, "PrijimatMI", "Přijímat");
  ZastavitMI = Item(HardwareMenu, "ZastavitMI", "Zastavit");
  FirmwareMI = Item(HardwareMenu, "FirmwareMI", "Nahrát firmware", false);
  NastaveniHWMI = Item(HardwareMenu, "NastaveniHWMI", "Nastavní hardwaru", false);
  OpakovatMI = Item(HardwareMenu, "OpakovatMI", "Opakovat = 5", false);
  RychleHledatMI = Item(HardwareMenu, "RychleHledatMI", "Rychle hledat", false);
  NastrojeMenu = MainMenu1->addMenu("Nástroje");
  HexDecMI = Item(NastrojeMenu, "HexDecMI", "Hex/Dec translator", false);
  BytyNaDoubleMI = Item(NastrojeMenu, "BytyNaDoubleMI", "Byty na Double", false);
  SifrovaniMI = Item(NastrojeMenu, "SifrovaniMI", "Šifrování", false);
  AutoSendItem = Item(NastrojeMenu, "AutoSendItem", "Automatické odesílání", false);
  root->setMenuBar(MainMenu1);

  auto* top = new QHBoxLayout;
  root->addLayout(top, 1);
  Vypis = Named(new TLogView(this), "Vypis");
  top->addWidget(Vypis, 1);

  auto* side = new QGridLayout;
  top->addLayout(side);
  int row = 0;
  PrikazLB = Named(new QListWidget(this), "PrikazLB");
  PrikazLB->setFixedWidth(260);
  PrikazLB->setEnabled(false);
  side->addWidget(PrikazLB, row++, 0, 1, 2);
  side->setRowStretch(0, 1);
  VystupLabel = Named(new QLabel("Výstup", this), "VystupLabel");
  TypVystupuCB = Named(new QComboBox(this), "TypVystupuCB");
  TypVystupuCB->addItems({"Zprávy", "Zprávy s typem", "Příkazy s typem", "Příkazy s popisem",
                          "Příkazy s typem a popisem"});
  side->addWidget(VystupLabel, row, 0);
  side->addWidget(TypVystupuCB, row++, 1);
  VstupLabel = Named(new QLabel("Vstup", this), "VstupLabel");
  TypVstupuCB = Named(new QComboBox(this), "TypVstupuCB");
  TypVstupuCB->addItems({"Zprávy", "Příkazy"});
  TypVstupuCB->setEnabled(false);
  side->addWidget(VstupLabel, row, 0);
  side->addWidget(TypVstupuCB, row++, 1);
  TypLabel = Named(new QLabel("Typ", this), "TypLabel");
  TypZarizeniCB = Named(new QComboBox(this), "TypZarizeniCB");
  TypZarizeniCB->setEnabled(false);
  side->addWidget(TypLabel, row, 0);
  side->addWidget(TypZarizeniCB, row++, 1);

  auto* buttons = new QGridLayout;
  side->addLayout(buttons, row++, 0, 1, 2);
  VysliButton = Named(new QPushButton("Vyšli", this), "VysliButton");
  VysliButton->setEnabled(false);
  PrijimatButton = Named(new QPushButton("Přijímat", this), "PrijimatButton");
  ZastavitButton = Named(new QPushButton("Zastavit", this), "ZastavitButton");
  SmazatButton = Named(new QPushButton("Smazat", this), "SmazatButton");
  buttons->addWidget(VysliButton, 0, 0);
  buttons->addWidget(PrijimatButton, 0, 1);
  buttons->addWidget(ZastavitButton, 1, 0);
  buttons->addWidget(SmazatButton, 1, 1);
  auto* idRow = new QHBoxLayout;
  Label1 = Named(new QLabel("ID =", this), "Label1");
  IDEdit = Named(new QLineEdit("FF", this), "IDEdit");
  IDEdit->setMaximumWidth(50);
  IDEdit->setEnabled(false);
  idRow->addWidget(Label1);
  idRow->addWidget(IDEdit);
  idRow->addStretch(1);
  buttons->addLayout(idRow, 2, 0, 1, 2);
  CasyCheckBox = Named(new QCheckBox("Časy", this), "CasyCheckBox");
  PotvrzeniCheckBox = Named(new QCheckBox("Potvrzení", this), "PotvrzeniCheckBox");
  buttons->addWidget(CasyCheckBox, 3, 0);
  buttons->addWidget(PotvrzeniCheckBox, 3, 1);
  ModeRG = Named(new TRadioGroup(this), "ModeRG");
  ModeRG->setTitle("Mód");
  ModeRG->SetItems({"Debug", "Config", "All"});
  ModeRG->SetItemIndex(0);
  ModeRG->setToolTip(
      "Debug - Sledování všech zpráv bez odpovědí (pasivní mód)\n"
      "Config - Zařízení s daným ID (typicky 0xFF)\n"
      "All - Konfigurátor se chová jako libovolné zařízení, odpovídá na každou zprávu");
  ModeRG->setEnabled(false);
  buttons->addWidget(ModeRG, 4, 0, 1, 2);

  auto* send = new QHBoxLayout;
  root->addLayout(send);
  PoslanoComboBox = Named(new QComboBox(this), "PoslanoComboBox");
  PoslanoComboBox->setEditable(true);
  PoslanoComboBox->setEnabled(false);
  send->addWidget(PoslanoComboBox, 1);
  GoodImage = Named(new QLabel(this), "GoodImage");
  BadImage = Named(new QLabel(this), "BadImage");
  send->addWidget(GoodImage);
  send->addWidget(BadImage);
  CopyBackBtn = Named(new QPushButton("↑", this), "CopyBackBtn");
  PoslanoMenu = Named(new QMenu(this), "PoslanoMenu");
  Odstranit = Item(PoslanoMenu, "Odstranit", "Odstranit", false);
  CopyBackBtn->setEnabled(false);
  send->addWidget(CopyBackBtn);
  SaveBtn = Named(new QPushButton("Uložit příkazy", this), "SaveBtn");
  OpenBtn = Named(new QPushButton("Načíst příkazy", this), "OpenBtn");
  SaveBtn->setEnabled(false);
  OpenBtn->setEnabled(false);
  send->addWidget(SaveBtn);
  send->addWidget(OpenBtn);
  FiltrCheckBox = Named(new QCheckBox("Filtr", this), "FiltrCheckBox");
  FiltrEdit = Named(new QLineEdit(this), "FiltrEdit");
  FiltrEdit->setMaximumWidth(200);
  send->addWidget(FiltrCheckBox);
  send->addWidget(FiltrEdit);

  VstupSG = Named(new QTableWidget(2, 5, this), "VstupSG");
  VstupSG->setMaximumHeight(80);
  VstupSG->verticalHeader()->hide();
  VstupSG->setEnabled(false);
  root->addWidget(VstupSG);

  SaveDialog2.defaultExt = "html";
  SaveDialog2.filter = "HTML soubory (*.html)";

  connect(PrijimatButton, &QPushButton::clicked, this, &TTesterForm::PrijimatButtonClick);
  connect(PrijimatMI, &QAction::triggered, this, &TTesterForm::PrijimatButtonClick);
  connect(ZastavitButton, &QPushButton::clicked, this, &TTesterForm::ZastavitButtonClick);
  connect(ZastavitMI, &QAction::triggered, this, &TTesterForm::ZastavitButtonClick);
  connect(SmazatButton, &QPushButton::clicked, this, &TTesterForm::SmazatButtonClick);
  connect(UlozitMI, &QAction::triggered, this, &TTesterForm::UlozitMIClick);
  connect(FiltrCheckBox, &QCheckBox::toggled, this, &TTesterForm::FiltrCheckBoxChange);
  connect(CasyCheckBox, &QCheckBox::toggled, this, &TTesterForm::CasyCheckBoxChange);
  connect(PotvrzeniCheckBox, &QCheckBox::toggled, this, &TTesterForm::PotvrzeniCheckBoxChange);
  connect(TypVystupuCB, &QComboBox::currentIndexChanged, this, &TTesterForm::TypVystupuCBChange);
  // The filter text applies to the lines that arrive; its box re-renders.
  connect(FiltrEdit, &QLineEdit::textChanged, this,
          [this] { Model->Options.FiltrText = FiltrEdit->text().toStdString(); });

  FormCreate();
}

TTesterForm::~TTesterForm() = default;

void TTesterForm::FormCreate() {
  designedLeft_ = x();
  Vypis->SetFontFamilies({"Cascadia Code", "Consolas", "Courier New"});
  Vypis->HtmlOptions() = HtmlExportOptions(false);
  Vypis->SetCopyAsHtml(true);
  Listing = std::make_unique<LogViewListing>(*Vypis);
  Model = std::make_unique<Tester>(*Listing);
}

LogHtmlOptions TTesterForm::HtmlExportOptions(bool fragment) const {
  LogHtmlOptions o;
  o.fragment = fragment;
  o.fontName = "Courier New";
  o.fontSize = 3;
  o.title = "Nepojmenovaný";
  o.backgrounds = false;
  o.background = Vypis->Color();
  return o;
}

int TTesterForm::ShowModal() {
  return exec();
}

void TTesterForm::OptionsFromControls() {
  TesterOptions& o = Model->Options;
  o.Casy = CasyCheckBox->isChecked();
  o.Potvrzeni = PotvrzeniCheckBox->isChecked();
  o.Filtr = FiltrCheckBox->isChecked();
  o.FiltrText = FiltrEdit->text().toStdString();
  o.Output = std::max(TypVystupuCB->currentIndex(), 0);
}

void TTesterForm::PrijimatButtonClick() {
  Model->PrijimatButtonClick();
}

void TTesterForm::ZastavitButtonClick() {
  Model->ZastavitButtonClick();
}

void TTesterForm::SmazatButtonClick() {
  Model->SmazatButtonClick();
}

void TTesterForm::FiltrCheckBoxChange() {
  OptionsFromControls();
  Model->RerenderListing();
}

void TTesterForm::CasyCheckBoxChange() {
  OptionsFromControls();
  Model->RerenderListing();
}

void TTesterForm::PotvrzeniCheckBoxChange() {
  OptionsFromControls();
  Model->RerenderListing();
}

void TTesterForm::TypVystupuCBChange() {
  OptionsFromControls();
  Model->RerenderListing();
}

void TTesterForm::VypisCopy() {
  Vypis->CopyToClipboard();
}

void TTesterForm::UlozitMIClick() {
  std::string path;
  if (!Ui().SaveFileDialog(SaveDialog2, path)) return;
  if (!SaveFileSafely(path, Vypis->ExportHtml(HtmlExportOptions(true)), false))
    Ui().MessageBox(MsgKind::Error, "Soubor " + path + " se nepodařilo uložit", mbOK);
}

void TTesterForm::FormShow() {
  PlaceForm(*this, designedLeft_);
  Model->FormShow(ModeRG->ItemIndex() < 0 ? 0 : ModeRG->ItemIndex());
}

void TTesterForm::FormClose() {
  Model->Close();
}

void TTesterForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TTesterForm::closeEvent(QCloseEvent* e) {
  FormClose();
  QDialog::closeEvent(e);
}

void TTesterForm::hideEvent(QHideEvent* e) {
  if (!e->spontaneous()) FormClose();
  QDialog::hideEvent(e);
}

}  // namespace vemo
