/*
 * Extends the shared handset form for types 70 and 71. The base class runs Změnit, Přečíst and
 * Zapsat and calls the overrides here for the type check, the two extra texts and the 48-byte
 * image. Those texts pass through device-text conversions between control and record, unlike the
 * shared fields.
 */
#include "devices/phones/TelefonBixUnit23.h"

#include <QLineEdit>
#include <QPushButton>

#include "buslink/FieldsUnit.h"
#include "buslink/Ports.h"
#include "devices/phones/LorvinPhones.h"
#include "platform/Utf8.h"

namespace vemo {

FormRef<TTelefonBixForm23> TelefonBixForm23;

TTelefonBixForm23::TTelefonBixForm23(QWidget* parent)
    : TTelefonBixFormBase(kTelefonBix23FormKind, "Telefon Bix Diru 23", "TelefonBixForm23", 255,
                          parent) {
  Content.Start([this] { BuildContent(); });
}

void TTelefonBixForm23::BuildContent() {
  // The shared part comes first: it creates the grid that AddRow fills and the IDEdit whose parent
  // the new edits need.
  BuildBase();
  QWidget* fields = IDEdit->parentWidget();
  PopisEdit = new QLineEdit(fields);
  PopisEdit->setObjectName("PopisEdit");
  AddRow("Popis", PopisEdit);
  HesloCfgEdit = new QLineEdit(fields);
  HesloCfgEdit->setObjectName("HesloCfgEdit");
  HesloCfgEdit->setEchoMode(QLineEdit::Password);
  AddRow("Heslo pro konfiguraci", HesloCfgEdit);
  ServisBtn = new QPushButton(QString::fromUtf8("Servis"), this);
  ServisBtn->setObjectName("ServisBtn");
  // Enabled once the self-test window is bound to the form.
  ServisBtn->setEnabled(bool(OpenServis));
  AddButton(ServisBtn);
  connect(ServisBtn, &QPushButton::clicked, this, &TTelefonBixForm23::ServisBtnClick);
}

// Both texts are checked before anything is assigned, so a refusal leaves the record and the entry
// untouched. The record keeps the description as device bytes, while the entry gets it converted
// back to text.
bool TTelefonBixForm23::CompleteRecord(TTelefonBix& r, TZarizeni& e) const {
  // The handset keeps 16 bytes and is opened with the whole text.
  if (!CheckTextBytes(PopisEdit, "Popis", kPhoneTextBytes) ||
      !CheckTextBytes(HesloCfgEdit, "Heslo pro konfiguraci", kPhoneTextBytes))
    return false;
  r.Popis = DeviceText(PopisEdit);
  r.HesloCfg = DeviceText(HesloCfgEdit);
  e.Popis = DeviceBytesToText(r.Popis);
  return true;
}

bool TTelefonBixForm23::CheckEntryType() const {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e || FormTakesType(Commands.Kind(), e->Typ)) return true;
  Ui().MessageBox(MsgKind::Error, TelefonBix23TypeText(e->Typ), mbAbort);
  return false;
}

void TTelefonBixForm23::ShowBixRecord(const TTelefonBix& r) {
  SetFields(TelefonBixToFields(r));
  ShowDeviceText(PopisEdit, r.Popis);
  ShowDeviceText(HesloCfgEdit, r.HesloCfg);
}

std::vector<uint8_t> TTelefonBixForm23::Encode(const TTelefonBix& r) const {
  std::vector<uint8_t> img(size_t(kTelefonBix23EepromSize), 0);
  EncodeMemory(r, img.data());
  return img;
}

void TTelefonBixForm23::Decode(const std::vector<uint8_t>& image, TTelefonBix& r) const {
  DecodeMemory(r, image.data());
}

void TTelefonBixForm23::ServisBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  // OpenServis is tested again because calling an empty std::function throws.
  if (e && OpenServis) OpenServis(e->ID, e->Typ, DeviceText(HesloCfgEdit));
}

}  // namespace vemo
