/*
 * Shows one switch's parameters in a window and registers the device family with the program.
 * Widgets hold the values as text, and Fields and SetFields move them all at once to and from
 * RU5Fields, whose checks and conversions live with the record. The button handlers are thin: they
 * pass the shared Commands object callbacks that read the form, fill it or build an image. The two
 * tunes have no widget of their own and live in the form's buffers. BuildContent must have run
 * before any of this, since it creates the widgets.
 */
#include "devices/other/RU5Unit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "devices/common/FormPageUnit.h"
#include "devices/common/ImageFamilySlots.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/common/TuneEditorUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"

namespace vemo {

// RegisterRU5Family passes the address of this reference to the form slots, so it has to outlive
// the registration.
FormRef<TRU5Form> RU5Form;

namespace {

// Fits DecodeMemory to the signature the image slots expect. Decoding has no failure result, so
// the returned text is the same for every image.
std::string DecodeRU5Entry(const uint8_t* image, TRU5& r) {
  r = TRU5Form::DecodeMemory(image);
  return "";
}

// Puts the caption in a row of its own and the edit beneath it across the page, for lists too long
// for a normal field. The page's widget owns the edit.
QLineEdit* WideEdit(FormPage& page, const char* caption, const char* name) {
  page.Label(caption);
  auto* e = new QLineEdit(page.Widget());
  e->setObjectName(name);
  page.Wide(e);
  return e;
}

}  // namespace

// Qt::Window makes this a window of its own even when it has a parent. The content is built
// through a callback, and the widget pointers are null until it has run.
TRU5Form::TRU5Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("RU5Form");
  setWindowTitle("RU5");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

// Fields appear in the order they are added, and each page is closed with End before its widget
// goes into the window's layout.
void TRU5Form::BuildContent() {
  FormPage left(this);
  IDEdit = left.Edit("ID/Číslo", "IDEdit");
  CasReleEdit = left.Edit("Čas relé [s]", "CasReleEdit");
  CasReleEdit->setToolTip("Jak dlouho je relé sepnuté po zadání hesla (0-6000.0 s)");
  GroupEdit = left.Edit("Skupina", "GroupEdit");
  GroupEdit->setToolTip("0 = bez skupiny, otevírá se ze všech tabel");
  PevneDvereEdit = left.Edit("Pevné dveře", "PevneDvereEdit");
  PevneDvereEdit->setToolTip("Tablo, ze kterého spínač heslo přijímá");
  DobaVyzvaneniEdit = left.Edit("Doba vyzvánění [s]", "DobaVyzvaneniEdit");
  IDMelodieEdit = left.Edit("ID Melodie", "IDMelodieEdit");
  IDMelodieEdit->setToolTip("Zařízení, jehož volání zvoní melodií ID");
  PresmerovaniEdit = left.Edit("Přesměrování", "PresmerovaniEdit");
  PocetPresmerovaniEdit = left.Edit("Počet přesměrování", "PocetPresmerovaniEdit");
  NextCallEdit = left.Edit("Současné volání", "NextCallEdit");
  HesloEdit = left.Edit("Heslo", "HesloEdit");
  HesloEdit->setToolTip("Šest číslic kódu zadaného na tablu");
  PovolitVolaniVsemCB = left.Check("Povolit volání všem", "PovolitVolaniVsemCB");
  MelodieStdBtn = left.Add("Melodie", "MelodieStdBtn", new QPushButton("Upravit", left.Widget()));
  MelodieIDBtn = left.Add("Melodie ID", "MelodieIDBtn", new QPushButton("Upravit", left.Widget()));
  left.End();

  FormPage right(this);
  ReleTelefonuEdit = right.Edit("Relé - telefon", "ReleTelefonuEdit");
  ReleOpenEdit = right.Edit("Relé - otevření", "ReleOpenEdit");
  ReleOpenCallEdit = right.Edit("Relé - otevření, volání", "ReleOpenCallEdit");
  ReleHesloEdit = right.Edit("Relé - heslo", "ReleHesloEdit");
  // The four masks share one hint because they share one format, the two hexadecimal digits
  // ReadMask accepts.
  for (QLineEdit* e : {ReleTelefonuEdit, ReleOpenEdit, ReleOpenCallEdit, ReleHesloEdit})
    e->setToolTip("Maska relé, dvě šestnáctkové číslice (01 = relé 1, 02 = relé 2, 03 = obě)");
  PovolenaIDEdit = WideEdit(right, "Povolená ID pro volání - otevření (max. 8)", "PovolenaIDEdit");
  PovolenaIDCallEdit =
      WideEdit(right, "Povolená ID pro volání - otevření a současné vyzvánění (max. 8)",
               "PovolenaIDCallEdit");
  right.Label("Doplňková ID");
  DIDSG1 = new QTableWidget(int(kRU5ExtraIds), 3, right.Widget());
  DIDSG1->setObjectName("DIDSG1");
  DIDSG1->setHorizontalHeaderLabels(
      {"ID", QString::fromUtf8("Virtuální"), QString::fromUtf8("Relé")});
  DIDSG1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  DIDSG1->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Tall enough for the header and all rows without scrolling. With a header of 24 pixels and rows
  // of 30, four rows give 24 + 120 + 4 = 148.
  DIDSG1->setFixedHeight(DIDSG1->horizontalHeader()->sizeHint().height() +
                         int(kRU5ExtraIds) * DIDSG1->verticalHeader()->defaultSectionSize() + 4);
  // Every cell gets an item now, because SetFields writes through the item pointer without testing
  // it.
  for (int row = 0; row < int(kRU5ExtraIds); ++row)
    for (int c = 0; c < 3; ++c) DIDSG1->setItem(row, c, new QTableWidgetItem("0"));
  right.Wide(DIDSG1);
  right.End();

  auto* buttons = new QVBoxLayout;
  ZmenitButton = CommandButton(this, buttons, "Změnit", "ZmenitButton");
  ReadButton = CommandButton(this, buttons, "Přečíst", "ReadButton");
  WriteButton = CommandButton(this, buttons, "Zapsat", "WriteButton");
  SaveButton = CommandButton(this, buttons, "Uložit", "SaveButton");
  OpenButton = CommandButton(this, buttons, "Otevřít", "OpenButton");
  ExistButton = CommandButton(this, buttons, "Existuje", "ExistButton");
  BitBtn1 = CommandButton(this, buttons, "Nápověda", "BitBtn1");
  buttons->addStretch();

  // Given the form as parent, the layout installs itself on it and the widgets become the form's
  // children. The right page alone stretches, so extra width goes to the ID lists and the grid.
  auto* top = new QHBoxLayout(this);
  top->addWidget(left.Widget());
  top->addWidget(right.Widget(), 1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TRU5Form::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TRU5Form::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TRU5Form::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TRU5Form::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TRU5Form::OpenButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TRU5Form::ExistButtonClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TRU5Form::BitBtn1Click);
  connect(MelodieStdBtn, &QPushButton::clicked, this, &TRU5Form::MelodieStdBtnClick);
  connect(MelodieIDBtn, &QPushButton::clicked, this, &TRU5Form::MelodieIDBtnClick);

  // The form opens with a new switch's values and ID 1. RU5Defaults also draws a random code,
  // which would belong to no device here, so it is overwritten before the fields are filled. This
  // has to come last, when all widgets and grid items exist.
  TRU5 shown = RU5Defaults();
  shown.Heslo = {};
  SetFields(RU5ToFields(shown, 1));
}

void TRU5Form::FormCreate() {
  Commands.FormCreate();
}

// Qt also sends a show event when a minimised window is restored, so FormShow can run more than
// once for one form.
void TRU5Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Takes the texts exactly as typed; checking them is left to ValidateRU5Fields.
RU5Fields TRU5Form::Fields() const {
  RU5Fields f;
  f.ID = S(IDEdit);
  f.CasRele = S(CasReleEdit);
  f.Group = S(GroupEdit);
  f.PevneDvere = S(PevneDvereEdit);
  f.DobaVyzvaneni = S(DobaVyzvaneniEdit);
  f.IDMelodie = S(IDMelodieEdit);
  f.Presmerovani = S(PresmerovaniEdit);
  f.PocetPresmerovani = S(PocetPresmerovaniEdit);
  f.SoucasneVolani = S(NextCallEdit);
  f.Heslo = S(HesloEdit);
  f.ReleTelefonu = S(ReleTelefonuEdit);
  f.ReleOpen = S(ReleOpenEdit);
  f.ReleOpenCall = S(ReleOpenCallEdit);
  f.ReleHeslo = S(ReleHesloEdit);
  f.PovolenaID = S(PovolenaIDEdit);
  f.PovolenaIDCall = S(PovolenaIDCallEdit);
  for (size_t row = 0; row < kRU5ExtraIds; ++row)
    for (size_t c = 0; c < 3; ++c) {
      // The table returns null for a cell without an item, which counts as an empty text.
      const QTableWidgetItem* item = DIDSG1->item(int(row), int(c));
      f.DID[row][c] = item ? item->text().toStdString() : "";
    }
  f.PovolitVolaniVsem = PovolitVolaniVsemCB->isChecked();
  f.MelodieStd = MelodieStd;
  f.MelodieID = MelodieID;
  return f;
}

// The reverse of Fields. It replaces the tune buffers as well, so tune edits not yet stored in the
// record are lost.
void TRU5Form::SetFields(const RU5Fields& f) {
  IDEdit->setText(Q(f.ID));
  CasReleEdit->setText(Q(f.CasRele));
  GroupEdit->setText(Q(f.Group));
  PevneDvereEdit->setText(Q(f.PevneDvere));
  DobaVyzvaneniEdit->setText(Q(f.DobaVyzvaneni));
  IDMelodieEdit->setText(Q(f.IDMelodie));
  PresmerovaniEdit->setText(Q(f.Presmerovani));
  PocetPresmerovaniEdit->setText(Q(f.PocetPresmerovani));
  NextCallEdit->setText(Q(f.SoucasneVolani));
  HesloEdit->setText(Q(f.Heslo));
  ReleTelefonuEdit->setText(Q(f.ReleTelefonu));
  ReleOpenEdit->setText(Q(f.ReleOpen));
  ReleOpenCallEdit->setText(Q(f.ReleOpenCall));
  ReleHesloEdit->setText(Q(f.ReleHeslo));
  PovolenaIDEdit->setText(Q(f.PovolenaID));
  PovolenaIDCallEdit->setText(Q(f.PovolenaIDCall));
  for (size_t row = 0; row < kRU5ExtraIds; ++row)
    for (size_t c = 0; c < 3; ++c) DIDSG1->item(int(row), int(c))->setText(Q(f.DID[row][c]));
  PovolitVolaniVsemCB->setChecked(f.PovolitVolaniVsem);
  MelodieStd = f.MelodieStd;
  MelodieID = f.MelodieID;
}

// The 0 never reaches the form: the ID text already in the field is put back before SetFields. A
// decoded image brings no ID with it, so the field keeps the one shown.
void TRU5Form::ShowRecord(const TRU5& r) {
  RU5Fields f = RU5ToFields(r, 0);
  f.ID = S(IDEdit);
  SetFields(f);
}

// The callback fills the record and the new ID from the form and reports whether they passed. On a
// refusal the message has already been shown, and the focus moves to the field concerned.
void TRU5Form::ZmenitButtonClick() {
  ZmenitRecord<TRU5>(
      Commands,
      [this](int32_t index, TRU5& r, int32_t& newId) {
        RU5Field failed = RU5Field::None;
        int row = 0;
        if (ValidateRU5Fields(Fields(), index, r, newId, &failed, &row)) return true;
        // Each RU5Field value except None has a row. A value added to the enum needs one too, or
        // its refusal would leave the focus where it was.
        const std::pair<RU5Field, QWidget*> fields[] = {
            {RU5Field::ID, IDEdit},
            {RU5Field::CasRele, CasReleEdit},
            {RU5Field::Group, GroupEdit},
            {RU5Field::PevneDvere, PevneDvereEdit},
            {RU5Field::DobaVyzvaneni, DobaVyzvaneniEdit},
            {RU5Field::IDMelodie, IDMelodieEdit},
            {RU5Field::Presmerovani, PresmerovaniEdit},
            {RU5Field::PocetPresmerovani, PocetPresmerovaniEdit},
            {RU5Field::SoucasneVolani, NextCallEdit},
            {RU5Field::ReleTelefonu, ReleTelefonuEdit},
            {RU5Field::ReleOpen, ReleOpenEdit},
            {RU5Field::ReleOpenCall, ReleOpenCallEdit},
            {RU5Field::ReleHeslo, ReleHesloEdit},
            {RU5Field::PovolenaID, PovolenaIDEdit},
            {RU5Field::PovolenaIDCall, PovolenaIDCallEdit},
            {RU5Field::DID, DIDSG1},
            {RU5Field::Heslo, HesloEdit}};
        for (const auto& [which, w] : fields)
          if (which == failed && w) w->setFocus();
        // Focus on the grid does not show which row is wrong, so that row's first cell is selected
        // as well.
        if (failed == RU5Field::DID) DIDSG1->setCurrentCell(row, 0);
        return false;
      },
      false);
}

void TRU5Form::ReadButtonClick() {
  std::vector<uint8_t> image;
  // A failed read leaves the form as it was.
  if (!Commands.Read(image)) return;
  // Set before ShowRecord, which keeps whatever ID the field holds at that moment.
  if (const TZarizeni* e = Commands.SelectedEntry()) IDEdit->setText(QString::number(e->ID));
  ShowRecord(DecodeMemory(image.data()));
}

// The image is built from the entry's record and not from the fields, so typed changes reach it
// only after Změnit has stored them. The first callback gives the command the means to do that.
void TRU5Form::WriteButtonClick() {
  Commands.Write(
      [this] { ZmenitButtonClick(); },
      [](const TZarizeni& e) { return EntryImage<TRU5>(e, kRU5EepromSize, &EncodeMemory); });
}

void TRU5Form::SaveButtonClick() {
  // The file holds the switch's code.
  Commands.SaveSettingsFile([this](IniFile& ini) { SaveRU5Settings(ini, Fields()); }, true);
}

void TRU5Form::OpenButtonClick() {
  // Loading starts from the current fields, so keys missing from the file keep what the form
  // shows. The result goes only into the form; the record changes with Změnit, which also makes
  // the checks.
  Commands.OpenSettingsFile(
      [this](const IniFile& ini) {
        RU5Fields f = Fields();
        LoadRU5Settings(ini, f);
        SetFields(f);
      },
      [this](IniFile& ini) { SaveRU5Settings(ini, Fields()); });
}

void TRU5Form::ExistButtonClick() {
  Commands.Existuje();
}

void TRU5Form::BitBtn1Click() {
  Commands.Napoveda();
}

// The editor gets the form's own buffer by pointer, so what it writes there is picked up by the
// next call of Fields.
void TRU5Form::MelodieStdBtnClick() {
  EditTune(MelodieStd.data());
}

void TRU5Form::MelodieIDBtnClick() {
  EditTune(MelodieID.data());
}

// --- the family

void RegisterRU5Family() {
  DeviceFamily f;
  f.name = "TRU5";
  f.typeCodes = {kRU5Type};
  // RU5Defaults runs inside the function, so each new switch draws its own code. The empty record
  // below skips it and has every field at zero.
  f.newRecord = [](int32_t) { return MakeRecord(RU5Defaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TRU5>(); };
  f.kontrola = &TRU5Form::FindItemUsingID;
  // The static members serve as plain function pointers here, which lets the main window code an
  // image without an open form.
  SetEepromImageSlots<TRU5>(f, kRU5FormKind, &DecodeRU5Entry, &TRU5Form::EncodeMemory);
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveRU5Project(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadRU5Project(e, ini, s);
  };
  SetRecordFormSlots<TRU5>(f, "TRU5Form", &RU5Form, kRU5FormKind, std::array<const char*, 0>{});
  f.helpPages = {kRU5FormKind.helpPage};
  // The description is moved away, so every slot must be filled before this call.
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
