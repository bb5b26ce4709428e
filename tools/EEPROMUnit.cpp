/*
 * Builds the EEPROM window and joins its controls to an EEPROMModel. The transfer and file buttons
 * call the model directly, and the type list and address field copy their values into it. The
 * model works back on the hex editor through the EepromEditor interface, which the form
 * implements. The model is created before the content is started, because BuildContent binds its
 * handlers to it.
 */
#include "tools/EEPROMUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "buslink/QtFormControls.h"
#include "controls/HexControlsUnit.h"
#include "controls/QtGraphics.h"

namespace vemo {

FormRef<TEEPROMForm> EEPROMForm;

namespace {

// The address field while its text is no valid address.
constexpr TColor kBadAddressColor = 0xFF8080;

}  // namespace

TEEPROMForm::TEEPROMForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("EEPROMForm");
  setWindowTitle("Paměť EEPROM");
  resize(560, 480);
  // The cast is made here because EepromEditor is a private base: make_unique, being outside the
  // class, could not convert the form itself.
  model_ = std::make_unique<EEPROMModel>(static_cast<EepromEditor&>(*this));
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TEEPROMForm::BuildContent() {
  auto* root = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  root->addLayout(top);
  top->addWidget(new QLabel("Typ paměti", this));
  VyberPameti = new QComboBox(this);
  VyberPameti->setObjectName("VyberPameti");
  for (const char* t : kEepromTypes) VyberPameti->addItem(t);
  top->addWidget(VyberPameti);
  top->addSpacing(12);
  top->addWidget(new QLabel("HW adresa", this));
  // The text is set before textChanged is connected, so no handler runs for it. It has to match
  // the model's own starting AddressText, also "A0".
  HWAdresaEdit = new QLineEdit("A0", this);
  HWAdresaEdit->setObjectName("HWAdresaEdit");
  HWAdresaEdit->setMaximumWidth(60);
  top->addWidget(HWAdresaEdit);
  top->addStretch(1);

  auto* buttons = new QHBoxLayout;
  root->addLayout(buttons);
  OpenButton = NamedButton(this, "OpenButton", "Otevřít");
  SaveButton = NamedButton(this, "SaveButton", "Uložit");
  ReadBtn = NamedButton(this, "ReadBtn", "Číst");
  WriteBtn = NamedButton(this, "WriteBtn", "Zapsat");
  VerifyBtn = NamedButton(this, "VerifyBtn", "Ověřit");
  SmazatBtn = NamedButton(this, "SmazatBtn", "Smazat");
  ExitBtn = NamedButton(this, "ExitBtn", "Konec");
  for (QPushButton* b : {OpenButton, SaveButton, ReadBtn, WriteBtn, VerifyBtn, SmazatBtn, ExitBtn})
    buttons->addWidget(b);

  HexEdit1 = new THexEdit(this);
  HexEdit1->setObjectName("HexEdit1");
  HexEdit1->SetColumns(8);
  HexEdit1->SetEditMode(TEditMode::EdOverMode);
  QFont font("Courier New");
  font.setPixelSize(16);
  font.setStyleHint(QFont::Monospace);
  HexEdit1->setFont(font);
  HexEdit1->OnClick = [this] { HexEdit1->setFocus(); };
  root->addWidget(HexEdit1, 1);

  EEPROMModel& m = *model_;
  // Qt reports -1 when nothing is selected; the model then falls back to the default type.
  connect(VyberPameti, &QComboBox::currentIndexChanged, this,
          [&m](int i) { m.TypeIndex = i < 0 ? kDefaultEepromType : i; });
  connect(HWAdresaEdit, &QLineEdit::textChanged, this, &TEEPROMForm::HWAdresaEditChange);
  connect(OpenButton, &QPushButton::clicked, this, [&m] { m.OpenButtonClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [&m] { m.SaveButtonClick(); });
  connect(ReadBtn, &QPushButton::clicked, this, [&m] { m.ReadBtnClick(); });
  connect(WriteBtn, &QPushButton::clicked, this, [&m] { m.WriteBtnClick(); });
  connect(VerifyBtn, &QPushButton::clicked, this, [&m] { m.VerifyBtnClick(); });
  connect(SmazatBtn, &QPushButton::clicked, this, &TEEPROMForm::SmazatBtnClick);
  connect(ExitBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Adding the first item made Qt select index 0. Choosing the default after the connection sends
  // index 2 through the handler, so list and model agree.
  VyberPameti->setCurrentIndex(kDefaultEepromType);
}

TEEPROMForm::~TEEPROMForm() = default;

// Invalid text is passed to the model too. It only changes the field's colour here; Begin refuses
// it when a transfer starts.
void TEEPROMForm::HWAdresaEditChange() {
  model_->AddressText = HWAdresaEdit->text().toStdString();
  // The application's palette: the field's own holds the colour set last.
  QPalette pal = HWAdresaEdit->palette();
  pal.setColor(QPalette::Base, ToQColor(model_->AddressValid() ? clWindow : kBadAddressColor,
                                        nullptr, QPalette::Base));
  HWAdresaEdit->setPalette(pal);
}

void TEEPROMForm::SmazatBtnClick() {
  // Empties the editor only; the memory keeps its bytes until the next write.
  HexEdit1->SetText({});
}

std::string TEEPROMForm::Contents() const {
  return HexEdit1->Text();
}

// Replaces everything in the editor, whether the bytes come from the memory or from a file.
void TEEPROMForm::SetContents(const std::string& bytes) {
  HexEdit1->SetText(bytes);
}

void TEEPROMForm::ShowByte(int32_t index) {
  HexEdit1->SetCursorPosition(index);
  HexEdit1->setFocus();
}

}  // namespace vemo
