// The KX service window's "DSP" page: the codec EEPROM and its image, the
// codec registers and the acoustics setting assistant.
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "buslink/Hardware.h"
#include "controls/EditsUnit.h"
#include "devices/kxpanel/GensaLorvinKXCodec.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "platform/SafeFile.h"

namespace vemo {
namespace {

// Builds the page that reads, writes, erases, opens and saves a codec EEPROM image and that reads
// or writes single codec registers. The EEPROM and file handlers share one image,
// KXServis().CodecImage, so a write sends whatever the last read or file open left there. The
// handlers that talk to the device take a LinkHold first and go on only if ServisStartChecks
// passes. Register access goes through ReadRegister and WriteRegister, which take a byte count of
// 1 or 2 from their buttons.
constexpr int kImageSide = 128;
constexpr const char* kCodecFilter = "Soubory EEPROM CX (*.bin)";

// The parent owns the returned input, so the form keeps a plain pointer and never deletes it.
TRangeInput* HexInput(QWidget* parent, const char* name, const char* caption, int32_t min,
                      int32_t max, int digits) {
  auto* in = new TRangeInput(parent);
  in->setObjectName(name);
  in->SetCaption(caption);
  in->SetIsHex(true);
  in->SetHexDigits(digits);
  in->SetMinRange(min);
  in->SetMaxRange(max);
  in->SetText("00");
  in->SetEditWidth(80);
  in->UpdateLayout();
  return in;
}

}  // namespace

void TGensaLorvinKXServisForm::BuildCodecPage(QWidget* p) {
  auto* g = new QGridLayout(p);
  auto* eeprom = new QGroupBox("CX EEPROM", p);
  auto* eg = new QGridLayout(eeprom);
  Image1 = new QLabel(eeprom);
  Image1->setObjectName("Image1");
  // The label has the size of the picture that ShowCodecImage draws, so the pixmap appears
  // unscaled and uncropped.
  Image1->setFixedSize(kImageSide, kImageSide);
  Image1->setFrameShape(QFrame::NoFrame);
  eg->addWidget(Image1, 0, 0, 6, 1, Qt::AlignTop);
  EESumLabel = new QLabel("Nenačteno", eeprom);
  EESumLabel->setObjectName("EESumLabel");
  eg->addWidget(EESumLabel, 6, 0);
  OtevritAECBtn = ServisButton(eeprom, "OtevritAECBtn", "Otevřít konfiguraci");
  UlozitAECBtn = ServisButton(eeprom, "UlozitAECBtn", "Uložit konfiguraci");
  VymazatCXBtn = ServisButton(eeprom, "VymazatCXBtn", "Vymazat CX");
  PrecistCXEEPROMBtn = ServisButton(eeprom, "PrecistCXEEPROMBtn", "Přečíst CX EEPROM");
  ZapsatCXEEPROMBtn = ServisButton(eeprom, "ZapsatCXEEPROMBtn", "Zapsat CX EEPROM");
  // The order of this list is the order on the page: reading lands in row 0 and saving in row 4,
  // beside the picture.
  int row = 0;
  for (QPushButton* b :
       {PrecistCXEEPROMBtn, ZapsatCXEEPROMBtn, VymazatCXBtn, OtevritAECBtn, UlozitAECBtn})
    eg->addWidget(b, row++, 1);
  // Row 7 lies below the picture and the sum label in row 6, so it takes the spare height and
  // keeps the controls together at the top.
  eg->setRowStretch(7, 1);
  g->addWidget(eeprom, 0, 0, 2, 1);

  auto* regs = new QGroupBox("Registry CX", p);
  auto* rg = new QGridLayout(regs);
  CXAddressInput = HexInput(regs, "CXAddressInput", "Adresa CX", 0, 2147483647, 4);
  // Negative data is accepted because WriteRegister keeps only the low bits: -1 goes out as 0xFF
  // in an 8-bit write and as 0xFFFF in a 16-bit one.
  CXDataInput = HexInput(regs, "CXDataInput", "Data CX", -2147483647, 2147483647, 2);
  rg->addWidget(CXAddressInput, 0, 0);
  rg->addWidget(CXDataInput, 0, 1);
  Precist8Btn = ServisButton(regs, "Precist8Btn", "Přečíst 8 bit");
  Precist16Btn = ServisButton(regs, "Precist16Btn", "Přečíst 16 bit");
  Zapsat8Btn = ServisButton(regs, "Zapsat8Btn", "Zapsat 8 bit");
  Zapsat16Btn = ServisButton(regs, "Zapsat16Btn", "Zapsat 16 bit");
  rg->addWidget(Precist8Btn, 1, 0);
  rg->addWidget(Precist16Btn, 1, 1);
  rg->addWidget(Zapsat8Btn, 2, 0);
  rg->addWidget(Zapsat16Btn, 2, 1);
  g->addWidget(regs, 0, 1);

  auto* box = new QGroupBox("Pomocník nastavení akustiky", p);
  auto* h = new QHBoxLayout(box);
  PNZapnoutBtn = ServisButton(box, "PNZapnoutBtn", "Zapnout");
  PNVypnoutBTN = ServisButton(box, "PNVypnoutBTN", "Vypnout");
  h->addWidget(PNZapnoutBtn);
  h->addWidget(PNVypnoutBTN);
  h->addStretch();
  g->addWidget(box, 1, 1);
  g->setRowStretch(2, 1);
  g->setColumnStretch(2, 1);

  using F = TGensaLorvinKXServisForm;
  connect(PrecistCXEEPROMBtn, &QPushButton::clicked, this, &F::PrecistCXEEPROMBtnClick);
  connect(ZapsatCXEEPROMBtn, &QPushButton::clicked, this, &F::ZapsatCXEEPROMBtnClick);
  connect(VymazatCXBtn, &QPushButton::clicked, this, &F::VymazatCXBtnClick);
  connect(OtevritAECBtn, &QPushButton::clicked, this, &F::OtevritAECBtnClick);
  connect(UlozitAECBtn, &QPushButton::clicked, this, &F::UlozitAECBtnClick);
  connect(Precist8Btn, &QPushButton::clicked, this, &F::Precist8BtnClick);
  connect(Precist16Btn, &QPushButton::clicked, this, &F::Precist16BtnClick);
  connect(Zapsat8Btn, &QPushButton::clicked, this, &F::Zapsat8BtnClick);
  connect(Zapsat16Btn, &QPushButton::clicked, this, &F::Zapsat16BtnClick);
  connect(PNZapnoutBtn, &QPushButton::clicked, this, &F::PNZapnoutBtnClick);
  connect(PNVypnoutBTN, &QPushButton::clicked, this, &F::PNVypnoutBTNClick);
}

// Redraws both the picture and the sum from the shared image. Code that changes the image must
// call this afterwards, or the page goes on showing the old one.
void TGensaLorvinKXServisForm::ShowCodecImage() {
  QImage picture(kImageSide, kImageSide, QImage::Format_RGB32);
  // The pixels come row by row, so there must be 128 * 128 = 16384 of them; x = 3, y = 2 is
  // element 2 * 128 + 3 = 259.
  const std::vector<uint32_t> pixels =
      CodecImagePixels(KXServis().CodecImage, picture.width(), picture.height());
  for (int y = 0; y < picture.height(); ++y) {
    // Format_RGB32 stores each pixel in 32 bits, which is what makes the cast to QRgb valid.
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    // RGB32 expects its top byte to be 0xFF, so a pixel of 0x00123456 is stored as 0xFF123456.
    for (int x = 0; x < picture.width(); ++x)
      line[x] = 0xFF000000u | pixels[size_t(y * picture.width() + x)];
  }
  Image1->setPixmap(QPixmap::fromImage(picture));
  EESumLabel->setText(QString::fromStdString(CodecImageSum(KXServis().CodecImage)));
}

void TGensaLorvinKXServisForm::PrecistCXEEPROMBtnClick() {
  // Taken before the checks, so that the checks and the transfer run under one hold, which lasts
  // until the handler returns.
  const LinkHold hold;
  if (!ServisStartChecks(DeviceID, DevicePassword)) return;
  // After a failed read the picture and the sum label stay as they were.
  if (ReadCodecEeprom(DeviceID, KXServis().CodecImage)) ShowCodecImage();
}

void TGensaLorvinKXServisForm::ZapsatCXEEPROMBtnClick() {
  const LinkHold hold;
  if (!ServisStartChecks(DeviceID, DevicePassword)) return;
  WriteCodecEeprom(DeviceID, KXServis().CodecImage);
}

void TGensaLorvinKXServisForm::VymazatCXBtnClick() {
  const LinkHold hold;
  if (!ServisStartChecks(DeviceID, DevicePassword)) return;
  // The call gets no image and this handler leaves the shared one alone, so an image read earlier
  // can still be written back after the erase.
  EraseCodecEeprom(DeviceID);
}

void TGensaLorvinKXServisForm::OtevritAECBtnClick() {
  FileDialogRequest req;
  req.filter = kCodecFilter;
  req.defaultExt = "bin";
  std::string path;
  // A cancelled dialog skips both the loading and the error box; the redraw below runs in either
  // case.
  if (Ui().OpenFileDialog(req, path) && !LoadCodecImage(path, KXServis().CodecImage))
    Ui().MessageBox(MsgKind::Error, "Soubor " + path + " se nepodařilo otevřít", mbOK);
  ShowCodecImage();
}

void TGensaLorvinKXServisForm::UlozitAECBtnClick() {
  FileDialogRequest req;
  req.filter = kCodecFilter;
  req.defaultExt = "bin";
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  if (!SaveCodecImage(path, KXServis().CodecImage))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

// Reads count bytes, 1 or 2, from the address typed and puts the result into the data input. Both
// inputs must hold acceptable text, even though the data input is only overwritten here.
void TGensaLorvinKXServisForm::ReadRegister(int count) {
  if (!CXAddressInput->IsOK() || !CXDataInput->IsOK()) return;
  const LinkHold hold;
  if (!ServisStartChecks(DeviceID, DevicePassword)) return;
  uint16_t value = 0;
  if (!ReadCodecRegister(DeviceID, uint16_t(CXAddressInput->Value()), count, value)) {
    Progress().Hide();
    Ui().MessageBox(MsgKind::Error, "Chyba při čtení dat", mbAbort);
    return;
  }
  CXDataInput->SetValue(value);
}

// Counterpart of ReadRegister with the same order of steps: the inputs are checked before the link
// is held, so a mistyped number never reaches the device.
void TGensaLorvinKXServisForm::WriteRegister(int count) {
  if (!CXAddressInput->IsOK() || !CXDataInput->IsOK()) return;
  const LinkHold hold;
  if (!ServisStartChecks(DeviceID, DevicePassword)) return;
  // Cuts the number to the width written: with 0x1234 in the input, count 1 sends 0x34 and count 2
  // sends 0x1234.
  const auto value = uint16_t(CXDataInput->Value() & (count == 2 ? 0xFFFF : 0xFF));
  if (!WriteCodecRegister(DeviceID, uint16_t(CXAddressInput->Value()), count, value)) {
    Progress().Hide();
    Ui().MessageBox(MsgKind::Error, "Chyba při zápisu dat", mbAbort);
  }
}

void TGensaLorvinKXServisForm::Precist8BtnClick() {
  ReadRegister(1);
}

void TGensaLorvinKXServisForm::Precist16BtnClick() {
  ReadRegister(2);
}

void TGensaLorvinKXServisForm::Zapsat8BtnClick() {
  WriteRegister(1);
}

void TGensaLorvinKXServisForm::Zapsat16BtnClick() {
  WriteRegister(2);
}

}  // namespace vemo
