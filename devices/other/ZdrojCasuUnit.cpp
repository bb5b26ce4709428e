/*
 * Builds the window that edits, reads and writes one time-source record, and registers that
 * record's device family with the main window. Values pass between three shapes: the field texts,
 * the TZdrojCasu record of the selected entry, and the EEPROM image, with the two static codec
 * methods converting between the last two. The record buttons leave the shared steps to Commands
 * and supply only what is particular to this device. The two clock buttons talk to the device
 * directly and leave the record alone.
 */
#include "devices/other/ZdrojCasuUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "buslink/Hardware.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/ImageFamilySlots.h"
#include "devices/common/QtRecordFormSlots.h"
#include "mainwindow/DeviceRegistry.h"
#include "platform/IniFile.h"

namespace vemo {

FormRef<TZdrojCasuForm> ZdrojCasuForm;

namespace {

// Adapts the form's decoder, which takes the record first and returns nothing, to the image-first,
// string-returning shape handed to SetEepromImageSlots.
std::string DecodeZdrojCasuEntry(const uint8_t* image, TZdrojCasu& r) {
  TZdrojCasuForm::DecodeMemory(r, image);
  return "";
}

}  // namespace

TZdrojCasuForm::TZdrojCasuForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("ZdrojCasuForm");
  setWindowTitle(QString::fromUtf8("Zdroj času"));
  FormCreate();
  // The widget pointers stay null until BuildContent has run, so code that touches the fields
  // depends on it.
  Content.Start([this] { BuildContent(); });
}

void TZdrojCasuForm::BuildContent() {
  FormPage fields(this);
  IDEdit = fields.Edit("Číslo / ID", "IDEdit");
  VysilaniCasuEdit = fields.Edit("Vysílání času [min]", "VysilaniCasuEdit");
  VysilaniCasuEdit->setToolTip("Po kolika minutách zdroj vysílá čas na sběrnici");
  ZmenaLZCB = fields.Check("Změna letni/zimní čas", "ZmenaLZCB");
  ZmenaLZCB->setToolTip("Funguje od firmware zařízení z 29.9.2016");
  CasLabel = new QLabel(QString::fromUtf8("Čas=???"), fields.Widget());
  CasLabel->setObjectName("CasLabel");
  fields.Wide(CasLabel);
  fields.End();

  auto* buttons = new QVBoxLayout;
  ZmenitButton = CommandButton(this, buttons, "Změnit", "ZmenitButton");
  ReadButton = CommandButton(this, buttons, "Přečíst", "ReadButton");
  WriteButton = CommandButton(this, buttons, "Zapsat", "WriteButton");
  ExistButton = CommandButton(this, buttons, "Existuje", "ExistButton");
  BitBtn1 = CommandButton(this, buttons, "Zjistit čas", "BitBtn1");
  BitBtn2 = CommandButton(this, buttons, "Nastavit čas", "BitBtn2");
  BitBtn2->setToolTip("Nastaví v zařízení čas tohoto počítače");
  buttons->addStretch();

  auto* top = new QHBoxLayout(this);
  top->addWidget(fields.Widget());
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TZdrojCasuForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TZdrojCasuForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TZdrojCasuForm::WriteButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TZdrojCasuForm::ExistButtonClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TZdrojCasuForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TZdrojCasuForm::BitBtn2Click);

  // ShowRecord leaves the ID field alone, so its starting text has to be set separately.
  IDEdit->setText("1");
  ShowRecord(ZdrojCasuDefaults());
}

void TZdrojCasuForm::FormCreate() {
  Commands.FormCreate();
}

void TZdrojCasuForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

void TZdrojCasuForm::DecodeMemory(TZdrojCasu& r, const uint8_t* image) {
  DecodeZdrojCasu(r, image);
}

void TZdrojCasuForm::EncodeMemory(const TZdrojCasu& r, uint8_t* image) {
  EncodeZdrojCasu(r, image);
}

void TZdrojCasuForm::ShowRecord(const TZdrojCasu& r) {
  VysilaniCasuEdit->setText(QString::number(r.VysilaniCasu));
  // Only this one bit decides the box; other bits in Konfigurace have no effect on it.
  ZmenaLZCB->setChecked((r.Konfigurace & kZdrojCasuZmenaLZ) != 0);
}

void TZdrojCasuForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  int32_t newId = 0;
  // Both fields are checked before the entry is written, so rejected input leaves its record as it
  // was and puts the focus on the field at fault.
  if (!ReadFormId(IDEdit->text().toStdString(), Commands.SelectedIndex(), newId)) {
    IDEdit->setFocus();
    return;
  }
  TZdrojCasu r;
  if (!ReadFormInteger(VysilaniCasuEdit->text().toStdString(), 0, 255,
                       "Chybně zadané vysílání času (0-255)", r.VysilaniCasu)) {
    VysilaniCasuEdit->setFocus();
    return;
  }
  // The value comes from the box alone and is not merged with the entry's former Konfigurace.
  r.Konfigurace = ZmenaLZCB->isChecked() ? kZdrojCasuZmenaLZ : 0;
  *e->Record<TZdrojCasu>() = r;
  // The ID is handed over separately because it is not part of the record.
  Commands.Accept(*e, newId);
}

void TZdrojCasuForm::ReadButtonClick() {
  std::vector<uint8_t> image;
  if (!Commands.Read(image)) return;
  // The ID shown is the entry's own, not one taken from the image; with nothing selected the field
  // keeps its text.
  if (const TZarizeni* e = Commands.SelectedEntry()) IDEdit->setText(QString::number(e->ID));
  // The image is decoded into a local record, so this step changes only what the fields show.
  TZdrojCasu shown;
  DecodeMemory(shown, image.data());
  ShowRecord(shown);
}

void TZdrojCasuForm::WriteButtonClick() {
  // The first callback applies the fields just as the Změnit button does; the second builds the
  // image from the entry's record, not from the field texts.
  Commands.Write([this] { ZmenitButtonClick(); },
                 [](const TZarizeni& e) {
                   // The image starts zeroed, so bytes that neither the ID nor EncodeMemory sets
                   // are zero.
                   std::vector<uint8_t> img(size_t(kZdrojCasuEepromSize), 0);
                   // Byte 0 takes the low eight bits of the ID: 250 stays 250, while 256 would
                   // become 0.
                   img[0] = uint8_t(e.ID);
                   EncodeMemory(*e.Record<TZdrojCasu>(), img.data());
                   return img;
                 });
}

void TZdrojCasuForm::ExistButtonClick() {
  Commands.Existuje();
}

void TZdrojCasuForm::BitBtn1Click() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  // The clock is asked for by the entry's ID, so an edited but unaccepted ID field has no
  // influence.
  CasLabel->setText(QString::fromStdString(QueryTimeSourceClock(e->ID)));
}

void TZdrojCasuForm::BitBtn2Click() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  ClearUsbError();
  // A missing connection ends the action without a message here; the box below reports only a
  // failed clock command.
  if (!IsUsbConnected()) return;
  if (!SetTimeSourceClock(e->ID)) Ui().MessageBox(MsgKind::Error, kSetClockFailText, mbOK);
}

// --- the family

void RegisterZdrojCasuFamily() {
  DeviceFamily f;
  f.name = "TZdrojCasu";
  f.typeCodes = {kZdrojCasuType};
  f.newRecord = [](int32_t) { return MakeRecord(ZdrojCasuDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TZdrojCasu>(); };
  // These slots use the same codec as the form's buttons, so both agree on the image layout.
  SetEepromImageSlots<TZdrojCasu>(f, kZdrojCasuFormKind, &DecodeZdrojCasuEntry,
                                  &TZdrojCasuForm::EncodeMemory);
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveZdrojCasuProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadZdrojCasuProject(e, ini, s);
  };
  SetRecordFormSlots<TZdrojCasu>(f, "TZdrojCasuForm", &ZdrojCasuForm, kZdrojCasuFormKind,
                                 std::array<const char*, 0>{});
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
