/*
 * Runs the tabbed window for a GXL bridge and registers the device family. Fields and SetFields
 * are the only passage between the controls and GXLFields, the set of plain texts that is checked,
 * saved and loaded. Změnit checks them into the selected entry's record, and the image written to
 * the device is encoded from that record. Reading goes the other way, from image to record to
 * controls. The controls are created by BuildContent and have to exist before any of this runs.
 */
#include "devices/other/GXLUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "buslink/Hardware.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/ImageFamilySlots.h"
#include "devices/common/QtRecordFormSlots.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"

namespace vemo {

FormRef<TGXLForm> GXLForm;

// Entry 0 is the general page, so interface i has title and page index i + 1.
const std::array<const char*, 4> kGXLTabs = {"Obecné", "Rozhraní A", "Rozhraní B", "Rozhraní C"};

namespace {

// Turns the output argument of DecodeMemory into a return value, the form in which the image slots
// take the description.
std::string DecodeGXLEntry(const uint8_t* image, TGXL& r) {
  std::string popis;
  TGXLForm::DecodeMemory(r, image, popis);
  return popis;
}

// The label of a row of `page` that names `field`.
QLabel* BuddyLabel(QWidget* page, QWidget* field) {
  // Finds the label through the buddy link, so it works only for rows whose label has the field as
  // its buddy; otherwise the result is null.
  for (QLabel* l : page->findChildren<QLabel*>())
    if (l->buddy() == field) return l;
  return nullptr;
}

// Named("RychlostEdit", 1) gives "RychlostEditB"; with an empty name only the letter remains, for
// names such as "TypBCB".
std::string Named(const char* name, size_t iface) {
  return name + std::string(1, GXLInterfaceLetter(iface));
}

}  // namespace

// Building the controls is handed to Content as a callback, so nothing after that call in this
// constructor should assume they exist.
TGXLForm::TGXLForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GXLForm");
  setWindowTitle(QString::fromUtf8("GXL - Rozhraní třetích stran"));
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TGXLForm::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  FormPage obecne(PageControl1, kGXLTabs[0]);
  IDEdit = obecne.Edit("ID/Číslo (1-250)", "IDEdit");
  OznamEdit = obecne.Edit("Oznamovat", "OznamEdit");
  OznamEdit->setToolTip(QString::fromUtf8("Zařízení, kterému převodník oznamuje, obvykle 1"));
  CasZakmituEdit = obecne.Edit("Čas zákmitů", "CasZakmituEdit");
  obecne.Beside(new QLabel("ms", obecne.Widget()));
  PopisEdit = obecne.Edit("Popis", "PopisEdit");
  PopisEdit->setToolTip(
      QString::fromUtf8("Zařízení uloží nejvýše 16 bajtů (písmeno s diakritikou zabírá dva)"));
  obecne.End();

  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    FormPage page(PageControl1, kGXLTabs[i + 1]);
    RychlostEdit[i] = page.Edit("Rychlost [bit/s]", Named("RychlostEdit", i).c_str());
    RychlostEdit[i]->setToolTip("122 - 4000000");
    TypCB[i] = page.Add("Typ", ("Typ" + Named("", i) + "CB").c_str(), new QComboBox(page.Widget()));
    TypCB[i]->addItems({"Serial", "MODBUS"});
    ModeEdit[i] = page.Edit("Mód registru", Named("ModeEdit", i).c_str());
    ModeEdit[i]->setToolTip(QString::fromUtf8("Registr UxMODE, 16 dvojkových číslic"));
    ModeEdit[i]->setMinimumWidth(ModeEdit[i]->fontMetrics().horizontalAdvance(QString(16, '0')) +
                                 16);
    TimeoutEdit[i] = page.Edit("Časovač konce dat [ms]", Named("TimeoutEdit", i).c_str());
    // The timer's caption depends on the kind, so its label is kept for TypACBChange to rewrite.
    TimeoutLabel[i] = BuddyLabel(page.Widget(), TimeoutEdit[i]);
    // Interface C gets no check boxes, so Fields and SetFields need the same i < 2 test before
    // they touch them.
    if (i < 2) {
      LoopCheckCB[i] =
          page.Check("Ověření vyslaných dat", ("LoopCheck" + Named("", i) + "CB").c_str());
      AutoDECB[i] = page.Check("Auto deaktivace linky", ("AutoDE" + Named("", i) + "CB").c_str());
    }
    page.End();
    // Connected after the items are added, because the first item put into an empty combo box
    // becomes current and would call the slot while later pages are still unbuilt.
    connect(TypCB[i], &QComboBox::currentIndexChanged, this, &TGXLForm::TypACBChange);
  }

  auto* buttons = new QVBoxLayout;
  ZmenitButton = CommandButton(this, buttons, "Změnit", "ZmenitButton");
  ReadButton = CommandButton(this, buttons, "Přečíst", "ReadButton");
  WriteButton = CommandButton(this, buttons, "Zapsat", "WriteButton");
  SaveButton = CommandButton(this, buttons, "Uložit", "SaveButton");
  OpenButton = CommandButton(this, buttons, "Otevřít", "OpenButton");
  ExistButton = CommandButton(this, buttons, "Existuje", "ExistButton");
  ResetButton = CommandButton(this, buttons, "Reset", "ResetButton");
  HelpButton = CommandButton(this, buttons, "Nápověda", "HelpButton");
  buttons->addStretch();

  // Wide enough for all four tabs and the 16 digits of a mode register.
  PageControl1->setMinimumWidth(PageControl1->tabBar()->sizeHint().width() + 8);
  auto* top = new QHBoxLayout(this);
  top->addWidget(PageControl1, 1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TGXLForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TGXLForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TGXLForm::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TGXLForm::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TGXLForm::OpenButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TGXLForm::ExistButtonClick);
  connect(ResetButton, &QPushButton::clicked, this, &TGXLForm::ResetButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &TGXLForm::HelpButtonClick);

  // Needs every control in place, so it comes last; it also sets the timer captions.
  SetFields(GXLToFields(GXLDefaults(), 1));
}

void TGXLForm::FormCreate() {
  Commands.FormCreate();
}

void TGXLForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Takes the contents as they stand, with no checks. A kind with nothing selected is -1.
GXLFields TGXLForm::Fields() const {
  GXLFields f;
  f.ID = S(IDEdit);
  f.Oznamovat = S(OznamEdit);
  f.CasZakmitu = S(CasZakmituEdit);
  f.Popis = S(PopisEdit);
  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    GXLInterfaceFields& g = f.Rozhrani[i];
    g.Rychlost = S(RychlostEdit[i]);
    g.Typ = TypCB[i]->currentIndex();
    g.Mod = S(ModeEdit[i]);
    g.Timeout = S(TimeoutEdit[i]);
    if (i < 2) {
      g.LoopCheck = LoopCheckCB[i]->isChecked();
      g.AutoDE = AutoDECB[i]->isChecked();
    }
  }
  return f;
}

void TGXLForm::SetFields(const GXLFields& f) {
  IDEdit->setText(Q(f.ID));
  OznamEdit->setText(Q(f.Oznamovat));
  CasZakmituEdit->setText(Q(f.CasZakmitu));
  // Counterpart of DeviceText in ZmenitButtonClick; a plain setText here would bypass that
  // pairing.
  ShowDeviceText(PopisEdit, f.Popis);
  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    const GXLInterfaceFields& g = f.Rozhrani[i];
    RychlostEdit[i]->setText(Q(g.Rychlost));
    // A kind outside the list, such as 5 read from the device, shows as no selection. Změnit would
    // then store it as 0.
    TypCB[i]->setCurrentIndex(g.Typ >= 0 && g.Typ < TypCB[i]->count() ? g.Typ : -1);
    ModeEdit[i]->setText(Q(g.Mod));
    TimeoutEdit[i]->setText(Q(g.Timeout));
    if (i < 2) {
      LoopCheckCB[i]->setChecked(g.LoopCheck);
      AutoDECB[i]->setChecked(g.AutoDE);
    }
  }
  // A combo box sends no signal when its index stays the same, so the captions are refreshed
  // explicitly.
  TypACBChange();
}

void TGXLForm::ShowRecord(const TGXL& r) {
  // The record has no ID; the 0 only fills the parameter and is replaced by what the ID field
  // already shows.
  GXLFields f = GXLToFields(r, 0);
  f.ID = S(IDEdit);
  SetFields(f);
}

void TGXLForm::TypACBChange() {
  // Refreshes all three captions whichever box changed. No selection (-1) gets the millisecond
  // caption, as does serial.
  for (size_t i = 0; i < kGXLInterfaces; ++i)
    if (TimeoutLabel[i]) TimeoutLabel[i]->setText(Q(GXLTimerCaption(TypCB[i]->currentIndex())));
}

void TGXLForm::ZmenitButtonClick() {
  // The callback returns true only with r and newId complete. On a refusal it moves the focus to
  // the field concerned and returns false.
  ZmenitRecord<TGXL>(Commands, [this](int32_t index, TGXL& r, int32_t& newId) {
    GXLField failed = GXLField::None;
    size_t iface = 0;
    const auto show = [this](size_t i) { PageControl1->setCurrentIndex(int(i) + 1); };
    // ValidateGXLFields doesn't check the description's length, so that is done here first.
    if (!CheckTextBytes(PopisEdit, "Popis", kGXLPopisBytes)) return false;
    if (ValidateGXLFields(Fields(), index, r, newId, show, &failed, &iface)) {
      // The field's text goes into settings files; the bridge gets its own
      // bytes back where the text is untouched.
      r.Popis = DeviceText(PopisEdit);
      return true;
    }
    QWidget* field = nullptr;
    // iface is meaningful only for the last three named fields; for the general ones it stays 0
    // and is not used.
    switch (failed) {
      case GXLField::ID:
        field = IDEdit;
        break;
      case GXLField::Oznamovat:
        field = OznamEdit;
        break;
      case GXLField::CasZakmitu:
        field = CasZakmituEdit;
        break;
      case GXLField::Rychlost:
        field = RychlostEdit[iface];
        break;
      case GXLField::Mod:
        field = ModeEdit[iface];
        break;
      case GXLField::Timeout:
        field = TimeoutEdit[iface];
        break;
      case GXLField::None:
        break;
    }
    if (field) FocusOnPage(PageControl1, field);
    return false;
  });
}

void TGXLForm::ReadButtonClick() {
  std::vector<uint8_t> image;
  // A failed read leaves the form as it was. DecodeGXL reads up to byte 42, so it relies on an
  // image of at least kGXLFlashSize bytes.
  if (!Commands.Read(image)) return;
  // The decoded record brings no ID, so it comes from the entry; ShowRecord then keeps this text.
  if (const TZarizeni* e = Commands.SelectedEntry()) IDEdit->setText(QString::number(e->ID));
  ShowRecord(DecodeGXL(image.data()));
}

void TGXLForm::WriteButtonClick() {
  // The image is made from the entry's record, not from the fields, so edits get into it only
  // through the Změnit callback.
  Commands.Write(
      [this] { ZmenitButtonClick(); },
      [](const TZarizeni& e) { return EntryImage<TGXL>(e, kGXLFlashSize, &EncodeMemory); });
}

void TGXLForm::SaveButtonClick() {
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveGXLSettings(ini, Fields()); }, true);
}

void TGXLForm::OpenButtonClick() {
  Commands.OpenSettingsFile(
      [this](const IniFile& ini) {
        // Starts from the present contents so that keys missing in the file keep their values.
        // Only the controls change; the record waits for Změnit.
        GXLFields f = Fields();
        LoadGXLSettings(ini, f);
        SetFields(f);
      },
      [this](IniFile& ini) { SaveGXLSettings(ini, Fields()); });
}

void TGXLForm::ExistButtonClick() {
  Commands.Existuje();
}

void TGXLForm::ResetButtonClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  // The ID is copied first, so the entry pointer isn't needed once communication starts. The reset
  // is tried only after the session opened with stOk, and the message needs both to succeed.
  const int32_t id = e->ID;
  if (OpenConfigSession(id) == stOk && ResetDevice(id))
    Ui().MessageBox(MsgKind::Information, "Reset OK", mbOK);
}

void TGXLForm::HelpButtonClick() {
  // The help page is chosen by the visible tab's title, so renaming a tab also changes what is
  // asked for.
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

// --- the family

void RegisterGXLFamily() {
  DeviceFamily f;
  f.name = "TGXL";
  f.typeCodes = {kGXLType};
  // A new record starts with the usable defaults, an empty one with zeros and no description.
  f.newRecord = [](int32_t) { return MakeRecord(GXLDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TGXL>(); };
  SetEepromImageSlots<TGXL>(f, kGXLFormKind, &DecodeGXLEntry, &TGXLForm::EncodeMemory);
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveGXLProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadGXLProject(e, ini, s);
  };
  SetRecordFormSlots<TGXL>(f, "TGXLForm", &GXLForm, kGXLFormKind, kGXLTabs);
  // f is moved from here, so all slots have to be filled before this call.
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
