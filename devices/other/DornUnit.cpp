/*
 * Shows one TDorn record in a tabbed window and moves it between the widgets, the selected device
 * entry, the monitor's memory and a settings file. ShowRecord fills the widgets and ReadFields
 * checks and collects them; the code table has no widget and travels through the shared Cipher()
 * state instead. Reading and writing the monitor log in first, then transfer the memory image
 * through EncodeDorn or DecodeDorn. The measuring page is driven by a timer whose ticks wait for a
 * distance frame and redraw the tank; device commands end that view before they use the bus. The
 * registration at the end connects the record, its memory image, project storage and form to the
 * device registry.
 */
#include "devices/other/DornUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/OpravneniUnit.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/access/CardProtocol.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/ModulePristupUnit.h"
#include "devices/common/QtModuleFamilySlots.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/other/QtTenthsEdit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

namespace vemo {

// The reference through which the registry's form slots reach the window; RegisterDornFamily hands
// out its address.
FormRef<TDornForm> DornForm;

namespace {

// The 255 is spelled out in the text and has to follow kDornMaxChips, which is what ReadChips
// tests.
constexpr const char* kTooManyChipsText = "Seznam může obsahovat nejvýše 255 čipů";
constexpr const char* kBadChipTypeText = "Chybný typ čipu";
constexpr const char* kBadChipIdText = "Neplatné ID čipu";
constexpr const char* kChipKnownText = "ID již existuje v seznamu";
constexpr const char* kNoChipCommandText = "Nepotvrzen příkaz pro zjištění čipu";
constexpr const char* kKeyExpiredText = "Vypršela platnost klíče";
constexpr const char* kNoChipText = "Nepřišla odpověď čipu";
constexpr const char* kRandomFailedText = "Náhodnou šifrovací tabulku se nepodařilo vytvořit";
constexpr const char* kDefaultsQuestion =
    "Opravdu chcete provést výchozí nastavení? Všechno se vymaže!\r\n"
    "Spojte pomocí jumperu na programovacím konektoru J1 vývody 3 a 4, když jsou spojeny, "
    "klikněte na ANO";
constexpr const char* kDistanceCaption = "Vzdálenost od senzoru";
constexpr const char* kLevelCaption = "Výška hladiny";
// A start or stop message carries code 9 with the value 100 or 0. The distance frame that
// DornDistance accepts bears the same 9 in its byte 5.
constexpr uint8_t kMeasureCode = 9, kMeasureStart = 100, kMeasureStop = 0;
// One more than kDornMaxChips: a file with 256 chips loads 256 rows, and ReadChips then refuses
// them with a message. With a limit of 255 the last row would vanish unnoticed.
constexpr int kMaxSettingsRows = 256;

// The bytes of the password's and the description's fields.
constexpr size_t kDornTextBytes = 16;

// The SMS texts in the record's order: field, control name, caption, size.
struct SmsText {
  // A pointer to member, so that one loop in ShowRecord and one in ReadFields serve the whole
  // table of texts.
  std::string TDorn::*field;
  const char* name;
  const char* caption;
  // Used twice: as the edit's maximum length, which Qt counts in characters, and as the byte limit
  // ReadFields passes to CheckTextBytes.
  int size;
};
// An entry's position is also its index in SMSEdit and its place on the SMS page. A new text needs
// its entry here and room in SMSEdit; the loops follow through kSmsCount.
const SmsText kSmsTexts[] = {
    {&TDorn::HladinaSMS, "HladinaSMSEdit", "Text hladiny", 16},
    {&TDorn::KritickaSMS, "KritickaSMSEdit", "Kritická výška", 16},
    {&TDorn::NaplnenoSMS, "NaplnenoSMSEdit", "Vysoká hladina", 16},
    {&TDorn::PrumerSMS, "PrumerSMSEdit", "Průměrná hladina", 16},
    {&TDorn::NizkaSMS, "NizkaSMSEdit", "Nízká hladina", 16},
    {&TDorn::ChybaSMS, "ChybaSMSEdit", "Porucha měření", 16},
    {&TDorn::PristupSMS, "PristupSMSEdit", "Text oznámení přiložení čipu", 16},
    {&TDorn::OtevritSMS, "OtevritSMSEdit", "SMS pro otevření", 16},
    {&TDorn::StavSMS, "StavSMSEdit", "Dotaz na výšku hladiny", 16},
    {&TDorn::PosledniSMS, "PosledniSMSEdit", "Dotaz na poslední přístup", 16},
    {&TDorn::NezavrenoSMS, "NezavrenoSMSEdit", "Dveře nezavřeny", 24},
    {&TDorn::NasilneVniknuti, "NasilneVniknutiEdit", "Násilné vniknutí", 24},
    {&TDorn::Otevreno, "OtevrenoEdit", "Otevřeno", 16},
    {&TDorn::Zavreno, "ZavrenoEdit", "Zavřeno", 16},
};
constexpr int kSmsCount = int(std::size(kSmsTexts));

// The drawing of the live view, in the canvas's pixels.
constexpr int kOutlineLeft = 30, kOutlineTop = 10, kOutlineWidth = 120, kOutlineHeight = 320;
// kPen and kSensorHeight come back to the drawing through the widgets: ShowDistance reads line
// width and heights from the shapes, so a change here needs no second one there.
constexpr int kPen = 2, kSensorHeight = 12, kMarkerHeight = 4, kMarkerWidth = 30;

// Zapsat's login; a refusal without a fault has shown nothing yet.
bool gQuietRefusal = false;
// Given to ModuleFormWriteLogin as the login step. It passes the result on unchanged and leaves a
// note in gQuietRefusal, because the caller gets no entry back both for a refusal and for other
// failures and could not tell them apart.
bool DornWriteLogin(ModuleAccess& access, int32_t id, const std::string& typed,
                    const WindowEnabler& window) {
  const bool ok = MonitorWriteLogin(access, id, typed, window);
  // A failed login with the progress window still showing counts as a refusal nobody has reported;
  // WriteButtonClick then shows the message itself.
  gQuietRefusal = !ok && Progress().Visible();
  return ok;
}

// The limits live in the edit alone: ReadFields calls CheckRangeEdit without passing limits, so
// what is set here is the range the form states for the field.
TRangeEdit* Range(FormPage& page, const char* caption, const char* name, int32_t min, int32_t max) {
  auto* e = page.Add(caption, name, new TRangeEdit(page.Widget()));
  e->SetMinRange(min);
  e->SetMaxRange(max);
  return e;
}

// One decimal up to 25.5 corresponds to 0 to 255 tenths in the record: 2.5 s is kept as 25, and
// 25.5 s as 255.
TFloatRangeEdit* Tenths(FormPage& page, const char* caption, const char* name) {
  auto* e = page.Add(caption, name, new TFloatRangeEdit(page.Widget()));
  e->SetDecimals(1);
  e->SetMinRange(0.0);
  e->SetMaxRange(25.5);
  return e;
}

// A plain coloured rectangle. Without autoFillBackground Qt would not paint the palette's Window
// colour for a child widget, and the shape would be invisible.
QFrame* Shape(QWidget* canvas, const char* name, const QColor& colour) {
  auto* f = new QFrame(canvas);
  f->setObjectName(name);
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, colour);
  f->setPalette(p);
  return f;
}

// Changes the same palette role that Shape sets and ShapeColor reads; the three must agree, or the
// level bar would not take over a marker's colour.
void Fill(QFrame* shape, const QColor& colour) {
  QPalette p = shape->palette();
  p.setColor(QPalette::Window, colour);
  shape->setPalette(p);
}

// The type column offers the usual chip names and takes any other typed.
class ChipTypeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    // The parent passed by the view owns the editor, so nothing here deletes it.
    auto* combo = EditableList(new QComboBox(parent));
    for (const std::string& name : DornChipOffer()) combo->addItem(Q(name));
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // In an editable combo this puts the cell's text in the edit line even when the list does not
    // offer it, so a typed name survives reopening the editor.
    static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    // The text is stored as typed. Whether it names a chip type is decided later, in ReadChips, so
    // a row can stay half filled while it is being edited.
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
  }
};

}  // namespace

// The widgets are made inside the callback handed to Content, so code added to this constructor
// must not count on them.
TDornForm::TDornForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("DornForm");
  setWindowTitle("Dorn");
  Commands.FormCreate();
  Content.Start([this] { BuildContent(); });
}

// Builds the pages and buttons, then connects the signals, then shows the defaults. The order
// matters at the end: ShowRecord needs the widgets of every page to exist.
void TDornForm::BuildContent() {
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");

  FormPage basic(PageControl, "Základní");
  IDEdit = basic.Edit("ID", "IDEdit");
  PopisEdit = basic.Edit("Jméno zařízení", "PopisEdit");
  // This limit counts characters; ReadFields checks the text once more against kDornTextBytes, the
  // size of the field in bytes.
  PopisEdit->setMaxLength(16);
  TargetEdit = Range(basic, "Oznamovat", "TargetEdit", 0, 255);
  CasReleEdit = Tenths(basic, "Čas relé [s]", "CasReleEdit");
  SifrovaniCB =
      basic.Add("Šifrování komunikace", "SifrovaniCB", EditableList(new QComboBox(basic.Widget())));
  // ShowRecord hands the record's number to this list as an index, so the items must keep their
  // order. The list is editable because ReadFields accepts numbers up to 255, beyond the three
  // named ones.
  for (const char* item : {"Žádné", "Jednoduché QWT", "Dvojité QWT"}) SifrovaniCB->addItem(U(item));
  HlidaniOtevreniEdit = Range(basic, "Hlídání otevírání dveří [s]", "HlidaniOtevreniEdit", 0, 255);
  DobaSirenyEdit = Tenths(basic, "Doba sirény [s]", "DobaSirenyEdit");
  GroupEdit = Range(basic, "Skupina", "GroupEdit", 0, 255);
  HesloEdit = basic.Edit("Heslo", "HesloEdit");
  HesloEdit->setEchoMode(QLineEdit::Password);
  HesloEdit->setMaxLength(16);
  SirenaNezavreniCB = basic.Check("Siréna při nezavření", "SirenaNezavreniCB");
  SirenaVniknutiCB = basic.Check("Siréna při násilném vniknutí", "SirenaVniknutiCB");
  basic.End();

  FormPage levels(PageControl, "Hladiny");
  VyskaDornuEdit = Range(levels, "Výška dornu [mm]", "VyskaDornuEdit", 0, 6000);
  PocatekMereniEdit = Range(levels, "Počátek měření [mm]", "PocatekMereniEdit", 0, 6000);
  HladinaKritickaEdit = Range(levels, "Hladina kritická [mm]", "HladinaKritickaEdit", 0, 6000);
  HladinaVysokaEdit = Range(levels, "Hladina vysoká [mm]", "HladinaVysokaEdit", 0, 6000);
  HladinaPrumerEdit = Range(levels, "Hladina průměr [mm]", "HladinaPrumerEdit", 0, 6000);
  CasMereniEdit = Tenths(levels, "Čas měření [s]", "CasMereniEdit");
  // Unlike the neighbouring fields this one starts at 1, so zero repetitions cannot be set within
  // its range.
  OpakovaniMereniEdit = Range(levels, "Opakování měření", "OpakovaniMereniEdit", 1, 255);
  OdeslatMereniCG = new TCheckGroup(levels.Widget());
  // The position of an item is its number in the OdeslatMereni mask, which ShowRecord tests by
  // index; reordering the captions would change the meaning of stored records.
  OdeslatMereniCG->SetItems({"Kritická", "Naplněno", "Průměr", "Nízká", "Chyba"});
  levels.Add("Oznamovat hladiny", "OdeslatMereniCG", OdeslatMereniCG);
  levels.End();

  FormPage sms(PageControl, "SMS");
  for (int i = 0; i < kSmsCount; ++i) {
    SMSEdit[size_t(i)] = sms.Edit(kSmsTexts[i].caption, kSmsTexts[i].name);
    SMSEdit[size_t(i)]->setMaxLength(kSmsTexts[i].size);
  }
  SMSOtevreniCB = sms.Check("SMS při otevření čipem", "SMSOtevreniCB");
  SMSNezavreniCB = sms.Check("SMS při nezavření dveří", "SMSNezavreniCB");
  SMSVniknutiCB = sms.Check("SMS při násilném vniknutí", "SMSVniknutiCB");
  sms.End();

  FormPage chips(PageControl, kChipTabCaption);
  SeznamZakazuRG = new TRadioGroup(chips.Widget());
  // ShowRecord and ReadFields tie item 0 to a set lowest bit of BitConfig and item 1 to a cleared
  // one, so the two captions cannot be swapped alone.
  SeznamZakazuRG->SetItems({"Zákazy (blacklist)", "Povolení (whitelist)"});
  chips.Add("Seznam", "SeznamZakazuRG", SeznamZakazuRG);
  SeznamCipu = new QTableWidget(0, 2, chips.Widget());
  SeznamCipu->setObjectName("SeznamCipu");
  SeznamCipu->setHorizontalHeaderLabels({U("Typ čipu"), U("ID čipu")});
  SeznamCipu->horizontalHeader()->setStretchLastSection(true);
  SeznamCipu->setColumnWidth(0, 140);
  // The table is also the delegate's parent: a Qt view does not take ownership of a delegate set
  // on it, so the parent is what frees it.
  SeznamCipu->setItemDelegateForColumn(0, new ChipTypeDelegate(SeznamCipu));
  SeznamCipu->setSelectionMode(QAbstractItemView::SingleSelection);
  chips.Wide(SeznamCipu);
  auto* chipButtons = new QWidget(chips.Widget());
  auto* chipRow = new QHBoxLayout(chipButtons);
  chipRow->setContentsMargins(0, 0, 0, 0);
  auto chipButton = [&](const char* caption, const char* name) {
    auto* b = new QPushButton(U(caption), chipButtons);
    b->setObjectName(name);
    chipRow->addWidget(b);
    return b;
  };
  AddBtn = chipButton("Přidat", "AddBtn");
  RemoveBtn = chipButton("Odebrat", "RemoveBtn");
  PrilozBtn = chipButton("Přiložená", "PrilozBtn");
  VymazatSeznamBtn = chipButton("Vymazat", "VymazatSeznamBtn");
  UpBtn = chipButton("↑", "UpBtn");
  DownBtn = chipButton("↓", "DownBtn");
  chips.Wide(chipButtons);

  FormPage measure(PageControl, kMeasureTabCaption);
  VzdalenostLabel = new QLabel(U(kDistanceCaption), measure.Widget());
  VzdalenostLabel->setObjectName("VzdalenostLabel");
  measure.Wide(VzdalenostLabel);
  VyskaLabel = new QLabel(U(kLevelCaption), measure.Widget());
  VyskaLabel->setObjectName("VyskaLabel");
  measure.Wide(VyskaLabel);
  auto* canvas = new QFrame(measure.Widget());
  canvas->setObjectName("MereniPanel");
  // The shapes are placed by hand, without a layout that would ask for room. The minimum works out
  // to 30 + 120 + 60 + 20 = 230 by 10 + 320 + 10 = 340 pixels, enough for the outline and the
  // markers to its right.
  canvas->setMinimumSize(kOutlineLeft + kOutlineWidth + 2 * kMarkerWidth + 20,
                         kOutlineTop + kOutlineHeight + 10);
  DornShape = new QFrame(canvas);
  DornShape->setObjectName("DornShape");
  DornShape->setFrameStyle(QFrame::Box | QFrame::Plain);
  DornShape->setLineWidth(kPen);
  DornShape->setGeometry(kOutlineLeft, kOutlineTop, kOutlineWidth, kOutlineHeight);
  // The bar lies between the outline's side lines: 120 - 2 * 2 = 116 pixels wide.
  const int inner = kOutlineWidth - 2 * kPen;
  HladinaShape = Shape(canvas, "HladinaShape", Qt::blue);
  // Starts empty, with height 0 at the lower inner edge (10 + 320 - 2 = 328). ShowDistance later
  // changes top and height but keeps the left edge and width given here.
  HladinaShape->setGeometry(kOutlineLeft + kPen, kOutlineTop + kOutlineHeight - kPen, inner, 0);
  CidloShape = Shape(canvas, "CidloShape", Qt::darkGray);
  // Centred under the top line: the left edge is 30 + 60 - 15 = 75 and the width 30, so the middle
  // falls on 90, as the outline's does.
  CidloShape->setGeometry(kOutlineLeft + kOutlineWidth / 2 - 15, kOutlineTop + kPen, 30,
                          kSensorHeight);
  const int markerLeft = kOutlineLeft + kOutlineWidth + 6;
  VyskaDornuShape = Shape(canvas, "VyskaDornuShape", Qt::red);
  KritickaShape = Shape(canvas, "KritickaShape", Qt::yellow);
  VysokaShape = Shape(canvas, "VysokaShape", QColor(0, 255, 0));
  PrumerShape = Shape(canvas, "PrumerShape", Qt::blue);
  // The markers wait at the top of the outline until a distance has arrived; from then on
  // ShowDistance moves them vertically and leaves their left edge at 156.
  for (QFrame* marker : {VyskaDornuShape, KritickaShape, VysokaShape, PrumerShape})
    marker->setGeometry(markerLeft, kOutlineTop, kMarkerWidth, kMarkerHeight);
  measure.Wide(canvas);
  auto* measureButtons = new QWidget(measure.Widget());
  auto* measureRow = new QHBoxLayout(measureButtons);
  measureRow->setContentsMargins(0, 0, 0, 0);
  MeritBtn = new QPushButton(U("Měřit"), measureButtons);
  MeritBtn->setObjectName("MeritBtn");
  ZastavitBtn = new QPushButton(U("Zastavit"), measureButtons);
  ZastavitBtn->setObjectName("ZastavitBtn");
  measureRow->addWidget(MeritBtn);
  measureRow->addWidget(ZastavitBtn);
  measureRow->addStretch();
  measure.Wide(measureButtons);
  measure.End();

  auto* buttons = new QVBoxLayout;
  ZmenitButton = CommandButton(this, buttons, "Změnit", "ZmenitButton");
  ReadButton = CommandButton(this, buttons, "Přečíst", "ReadButton");
  WriteButton = CommandButton(this, buttons, "Zapsat", "WriteButton");
  SaveButton = CommandButton(this, buttons, "Uložit", "SaveButton");
  OpenButton = CommandButton(this, buttons, "Otevřít", "OpenButton");
  HWIDButton = CommandButton(this, buttons, "HW-ID", "HWIDButton");
  ExistButton = CommandButton(this, buttons, "Existuje", "ExistButton");
  LoadSTBtn = CommandButton(this, buttons, "Šifrovací tabulka", "LoadSTBtn");
  LoadSTBtn->setToolTip(U("Načíst šifrovací tabulku"));
  SaveSTBtn = CommandButton(this, buttons, "Uložit š. tabulku", "SaveSTBtn");
  SaveSTBtn->setToolTip(U("Uložit šifrovací tabulku"));
  CreateSTBtn = CommandButton(this, buttons, "Nová š. tabulka", "CreateSTBtn");
  CreateSTBtn->setToolTip(U("Vytvoří náhodnou šifrovací tabulku a uloží ji"));
  PristupBtn = CommandButton(this, buttons, "Výchozí", "PristupBtn");
  PristupBtn->setToolTip(
      U("Při zapomenutí hesla a šifrovací tabulky nastaví výchozí konfiguraci a vymaže čipy. "
        "Je nutná HW propojka a fyzický přístup k zařízení."));
  HelpButton = CommandButton(this, buttons, "Nápověda", "HelpButton");
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addWidget(PageControl, 1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TDornForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TDornForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TDornForm::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TDornForm::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TDornForm::OpenButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TDornForm::HWIDButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TDornForm::ExistButtonClick);
  connect(LoadSTBtn, &QPushButton::clicked, this, &TDornForm::LoadSTBtnClick);
  connect(SaveSTBtn, &QPushButton::clicked, this, &TDornForm::SaveSTBtnClick);
  connect(CreateSTBtn, &QPushButton::clicked, this, &TDornForm::CreateSTBtnClick);
  connect(PristupBtn, &QPushButton::clicked, this, &TDornForm::PristupBtnClick);
  connect(HelpButton, &QPushButton::clicked, this, &TDornForm::HelpButtonClick);
  connect(AddBtn, &QPushButton::clicked, this, &TDornForm::AddBtnClick);
  connect(RemoveBtn, &QPushButton::clicked, this, &TDornForm::RemoveBtnClick);
  connect(PrilozBtn, &QPushButton::clicked, this, &TDornForm::PrilozBtnClick);
  connect(VymazatSeznamBtn, &QPushButton::clicked, this, &TDornForm::VymazatSeznamBtnClick);
  connect(UpBtn, &QPushButton::clicked, this, &TDornForm::UpBtnClick);
  connect(DownBtn, &QPushButton::clicked, this, &TDornForm::DownBtnClick);
  connect(MeritBtn, &QPushButton::clicked, this, &TDornForm::MeritBtnClick);
  connect(ZastavitBtn, &QPushButton::clicked, this, &TDornForm::ZastavitBtnClick);
  // Connected after the pages were added, since QTabWidget reports the first page it receives as a
  // change of page, and PageChanged would then run on a half-built form.
  connect(PageControl, &QTabWidget::currentChanged, this, &TDornForm::PageChanged);

  // ShowRecord overwrites both tables in Cipher(), which is state outside this form. They are kept
  // aside and put back, so that merely building the window does not replace the working table with
  // the default one.
  const TCodeTable table = Cipher().CodeTable;
  const TCodeTable last = Cipher().LastCodeTable;
  ShowRecord(DornDefaults());
  Cipher().CodeTable = table;
  Cipher().LastCodeTable = last;
  // The ID is not a field of TDorn, so ShowRecord leaves it alone and it needs a starting value
  // here.
  IDEdit->setText("1");
}

TDornForm::~TDornForm() {
  // The timer's callback holds this form's pointer and must not fire once the form is gone.
  StopTimer1();
}

void TDornForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

void TDornForm::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // A spontaneous hide comes from the window system, such as minimising, and lets the measurement
  // run on. A hide by the program, as on closing, ends it and tells the monitor to stop.
  if (!e->spontaneous()) StopLiveView();
}

QColor TDornForm::ShapeColor(const QFrame* shape) {
  return shape->palette().color(QPalette::Window);
}

// Expects the login to be done already, as ReadButtonClick does with MonitorReadLogin. The
// callback lets the transfer disable and enable this window.
bool TDornForm::ReadMemory(int32_t id, bool fromForm, TDevMemory& image) {
  return ReadModuleMemory(
      DornAccess(), kDornMemory, id, fromForm, [this](bool on) { Enable(on); }, image);
}

// Takes two IDs because a write can renumber the monitor: id is the one it still answers to, while
// the image is encoded with newId, as its byte 0 holds the ID.
bool TDornForm::WriteMemory(int32_t id, int32_t newId, bool fromForm, const TDorn& record) {
  return WriteModuleMemory(
      DornAccess(), kDornMemory, id, newId, fromForm, [this](bool on) { Enable(on); },
      EncodeDorn(record, newId), DeviceText(HesloEdit));
}

void TDornForm::Enable(bool on) {
  setEnabled(on);
}

// Replaces the contents of the form, chip rows and code table included, but not the ID. Nothing is
// written to the device entry; that takes Změnit.
void TDornForm::ShowRecord(const TDorn& r) {
  TargetEdit->SetValue(r.TargetID);
  SetTenths(CasReleEdit, r.CasRele);
  SetComboIndexOrText(SifrovaniCB, r.Sifrovani);
  OpakovaniMereniEdit->SetValue(r.OpakovaniMereni);
  SetTenths(CasMereniEdit, r.CasMereni);
  HlidaniOtevreniEdit->SetValue(r.HlidaniOtevreni);
  SetTenths(DobaSirenyEdit, r.DobaSireny);
  GroupEdit->SetValue(r.Group);
  ShowDeviceText(HesloEdit, r.Heslo);
  ShowDeviceText(PopisEdit, r.Popis);
  for (int i = 0; i < OdeslatMereniCG->ItemCount(); ++i)
    OdeslatMereniCG->SetChecked(i, CheckGroupItemChecked(r.OdeslatMereni, i));
  // BitConfig is a sum of flags. For example 19 = 1 + 2 + 16 selects the blacklist, the SMS on
  // opening by chip and the siren for a door left open. ReadFields puts the same values together
  // again, so both places change as a pair.
  SeznamZakazuRG->SetItemIndex(r.BitConfig & 1 ? 0 : 1);
  SMSOtevreniCB->setChecked(r.BitConfig & 2);
  SMSNezavreniCB->setChecked(r.BitConfig & 4);
  SMSVniknutiCB->setChecked(r.BitConfig & 8);
  SirenaNezavreniCB->setChecked(r.BitConfig & 16);
  SirenaVniknutiCB->setChecked(r.BitConfig & 32);
  VyskaDornuEdit->SetValue(r.VyskaDornu);
  PocatekMereniEdit->SetValue(r.PocatekMereni);
  HladinaPrumerEdit->SetValue(r.HladinaPrumer);
  HladinaVysokaEdit->SetValue(r.HladinaVysoka);
  HladinaKritickaEdit->SetValue(r.HladinaKriticka);
  for (int i = 0; i < kSmsCount; ++i) ShowDeviceText(SMSEdit[size_t(i)], r.*kSmsTexts[i].field);
  // AddChipRow appends, so the rows of the record shown before have to go first.
  SeznamCipu->setRowCount(0);
  for (const TCipDorn& c : r.Cipy) AddChipRow(DornChipName(c.Bytes[0]), DornChipIdText(c));
  // Both tables are set, so that neither keeps one from the record shown earlier. ReadFields later
  // takes the table back from CodeTable.
  Cipher().CodeTable = r.CodeTable;
  Cipher().LastCodeTable = r.CodeTable;
}

void TDornForm::AddChipRow(const std::string& type, const std::string& id) {
  // The count before the insertion is the index of the new last row. The texts are not checked
  // here; the table takes ownership of the items.
  const int row = SeznamCipu->rowCount();
  SeznamCipu->insertRow(row);
  SeznamCipu->setItem(row, 0, new QTableWidgetItem(Q(type)));
  SeznamCipu->setItem(row, 1, new QTableWidgetItem(Q(id)));
}

void TDornForm::SelectCell(int row, int column) {
  SeznamCipu->setCurrentCell(row, column);
  FocusControlOnPage(SeznamCipu);
}

// Converts the rows in grid order, which becomes the order of the chips in the FLASH. It stops at
// the first bad row with that cell selected; the list then holds the rows before it, so a caller
// must not use it after false.
bool TDornForm::ReadChips(std::vector<TCipDorn>& chips) {
  const int rows = SeznamCipu->rowCount();
  chips.clear();
  // More would be lost: the FLASH holds 256 slots and the last ends the list.
  if (rows > kDornMaxChips) {
    FocusControlOnPage(SeznamCipu);
    Ui().MessageBox(MsgKind::Error, kTooManyChipsText, mbOK);
    return false;
  }
  for (int row = 0; row < rows; ++row) {
    TCipDorn c;
    switch (ParseDornChip(CellText(SeznamCipu, row, 0), CellText(SeznamCipu, row, 1), c)) {
      case DornChipCheck::BadType:
        // The cell is selected before the message appears, so the user sees which row is meant
        // while the message is open.
        SelectCell(row, 0);
        Ui().MessageBox(MsgKind::Error, kBadChipTypeText, mbOK);
        return false;
      case DornChipCheck::BadId:
        SelectCell(row, 1);
        Ui().MessageBox(MsgKind::Error, kBadChipIdText, mbOK);
        return false;
      case DornChipCheck::Ok:
        chips.push_back(c);
        break;
    }
  }
  return true;
}

// Checks the widgets in a fixed order and gives up at the first bad one, so one fault leads to one
// message. On false the record may be partly filled and must not be kept. The ID is returned
// separately in newId.
bool TDornForm::ReadFields(int32_t index, TDorn& r, int32_t& newId) {
  if (!ReadFormId(S(IDEdit), index, newId)) {
    FocusControlOnPage(IDEdit);
    return false;
  }
  if (!CheckRangeEdit(TargetEdit, "Oznamovat", r.TargetID)) return false;
  if (!CheckFloatRangeEdit(CasReleEdit, "Čas relé", r.CasRele)) return false;
  // Accepts a listed name or a number from 0 to 255, so a record with a value outside the three
  // names can be shown and stored without losing it.
  if (!CheckComboOrInt(SifrovaniCB, 0, 255, "Šifrování komunikace", r.Sifrovani)) return false;
  if (!CheckRangeEdit(OpakovaniMereniEdit, "Opakování měření", r.OpakovaniMereni)) return false;
  if (!CheckFloatRangeEdit(CasMereniEdit, "Čas měření", r.CasMereni)) return false;
  if (!CheckRangeEdit(HlidaniOtevreniEdit, "Hlídání otevírání dveří", r.HlidaniOtevreni))
    return false;
  if (!CheckFloatRangeEdit(DobaSirenyEdit, "Doba sirény", r.DobaSireny)) return false;
  if (!CheckRangeEdit(GroupEdit, "Skupina", r.Group)) return false;
  if (!CheckTextBytes(HesloEdit, "Heslo", kDornTextBytes)) return false;
  r.Heslo = DeviceText(HesloEdit);
  r.OdeslatMereni = int32_t(CheckGroupMask(OdeslatMereniCG->CheckedItems()));
  // The flags are built anew from the controls, not merged into the old value: whitelist, SMS on
  // opening and siren on break-in give 0 + 2 + 32 = 34. A flag without a control here would be
  // dropped, so a new one needs a line here and in ShowRecord.
  r.BitConfig = (SeznamZakazuRG->ItemIndex() == 0 ? 1 : 0) | (SMSOtevreniCB->isChecked() ? 2 : 0) |
                (SMSNezavreniCB->isChecked() ? 4 : 0) | (SMSVniknutiCB->isChecked() ? 8 : 0) |
                (SirenaNezavreniCB->isChecked() ? 16 : 0) |
                (SirenaVniknutiCB->isChecked() ? 32 : 0);
  if (!CheckRangeEdit(PocatekMereniEdit, "Počátek měření", r.PocatekMereni)) return false;
  if (!CheckRangeEdit(VyskaDornuEdit, "Výška dornu", r.VyskaDornu)) return false;
  if (!CheckRangeEdit(HladinaKritickaEdit, "Hladina kritická", r.HladinaKriticka)) return false;
  if (!CheckRangeEdit(HladinaVysokaEdit, "Hladina vysoká", r.HladinaVysoka)) return false;
  if (!CheckRangeEdit(HladinaPrumerEdit, "Hladina průměr", r.HladinaPrumer)) return false;
  if (!CheckTextBytes(PopisEdit, "Popis", kDornTextBytes)) return false;
  r.Popis = DeviceText(PopisEdit);
  for (int i = 0; i < kSmsCount; ++i) {
    QLineEdit* sms = SMSEdit[size_t(i)];
    // The size is tested before the text is copied, so a text too long for its field is refused
    // instead of being cut when the image is encoded.
    if (!CheckTextBytes(sms, kSmsTexts[i].caption, size_t(kSmsTexts[i].size))) return false;
    r.*kSmsTexts[i].field = DeviceText(sms);
  }
  if (!ReadChips(r.Cipy)) return false;
  // The table comes from the shared cipher state, where ShowRecord, the settings file and the
  // table buttons put it. Loading or creating a table thus reaches the record with the next
  // Změnit.
  r.CodeTable = Cipher().CodeTable;
  return true;
}

void TDornForm::ZmenitButtonClick() {
  // The lambda is the form's part of the job: it fills the record it is handed and returns false
  // to call the change off.
  ZmenitRecord<TDorn>(Commands, [this](int32_t index, TDorn& r, int32_t& newId) {
    return ReadFields(index, r, newId);
  });
}

void TDornForm::ReadButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  // Ends the timer and the measurement before the login, so that ticks do not wait for frames in
  // the middle of the transfer.
  StopLiveView();
  const int32_t id = e->ID;
  std::string password = e->HesloCfg;
  if (!Commands.Enter(id, kDornType, password)) return;
  const WindowEnabler window = [this](bool on) { Enable(on); };
  if (!MonitorReadLogin(Access(), id, DeviceText(HesloEdit), window)) return;
  TDevMemory image;
  if (!ReadMemory(id, true, image)) return;
  // Decoding starts from a copy of the stored record because DecodeDorn leaves fields untouched
  // when a part of the image is too short; they then keep the stored values. The entry itself does
  // not change, the result goes to the form.
  TDorn r = *e->Record<TDorn>();
  std::string popis;
  DecodeDorn(r, image, popis);
  ShowRecord(r);
  // The password just read may differ from the one known so far, so the login state shared with
  // the main window takes it over.
  Access().LoginPassword = r.Heslo;
  Enable(true);
  Progress().Hide();
}

void TDornForm::WriteButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  if (!Commands.SelectedEntry()) return;
  StopLiveView();
  const WindowEnabler window = [this](bool on) { Enable(on); };
  int32_t oldId = 0;
  // The flag is global and may still be set from an earlier attempt; without this a later failure
  // of another kind would be shown as a refusal.
  gQuietRefusal = false;
  // Receives the Změnit action as a callback and reports the monitor's present ID in oldId. The
  // record to write is then taken from the returned entry, not straight from the widgets.
  TZarizeni* e = ModuleFormWriteLogin(
      Commands, Access(), kDornType, DeviceText(HesloEdit), [this] { ZmenitButtonClick(); }, window,
      oldId, DornWriteLogin);
  if (!e) {
    // Other failures end here without a message from this method; just the refusal that
    // DornWriteLogin noted is reported.
    if (gQuietRefusal) Ui().MessageBox(MsgKind::Error, kAccessText, mbAbort);
    return;
  }
  if (WriteMemory(oldId, e->ID, true, *e->Record<TDorn>())) {
    // The change mark is cleared after a successful write and stays after a failed one, so the
    // entry still counts as not written. The refresh brings the list up to date.
    e->Zmena = 0;
    if (MainForm) MainForm->RefreshDeviceList();
  }
  Enable(true);
  Progress().Hide();
}

// Saves the form as it stands, without the checks of ReadFields. The chip grid gets numbered keys
// counted from 1: row 0 becomes \"Typ čipu1\" and \"ID čipu1\", the names OpenButtonClick looks
// for.
void TDornForm::WriteSettings(IniFile& ini) {
  SaveFormToIni(this, ini);
  for (int row = 0; row < SeznamCipu->rowCount(); ++row) {
    const std::string n = std::to_string(row + 1);
    ini.WriteString(kChipTabCaption, "Typ čipu" + n, CellText(SeznamCipu, row, 0));
    ini.WriteString(kChipTabCaption, "ID čipu" + n, CellText(SeznamCipu, row, 1));
  }
  SaveCodeTableKey(ini, kDornFormKind.settingsSection);
}

void TDornForm::SaveButtonClick() {
  // The file holds the password and the code table.
  Commands.SaveSettingsFile([this](IniFile& ini) { WriteSettings(ini); }, true);
}

void TDornForm::OpenButtonClick() {
  // Loading fills the form and the cipher state; the device entry changes when Změnit is pressed.
  // WriteSettings is passed along as the second callback.
  Commands.OpenSettingsFile(
      [&](IniFile& ini) {
        LoadFormFromIni(this, ini);
        // Cleared so that the file's list replaces the one in the grid instead of being added to
        // it.
        SeznamCipu->setRowCount(0);
        for (int n = 1; n <= kMaxSettingsRows; ++n) {
          const std::string type =
              ini.ReadString(kChipTabCaption, "Typ čipu" + std::to_string(n), "");
          // The first missing or empty type ends the list, so the numbered keys must run without
          // gaps.
          if (type.empty()) break;
          AddChipRow(type, ini.ReadString(kChipTabCaption, "ID čipu" + std::to_string(n), ""));
        }
        LoadCodeTableKey(ini, kDornFormKind.settingsSection);
      },
      [this](IniFile& ini) { WriteSettings(ini); });
}

void TDornForm::HWIDButtonClick() {
  StopLiveView();
  // The Změnit action goes along as a callback, so the command can store the form's contents in
  // the entry itself.
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TDornForm::ExistButtonClick() {
  StopLiveView();
  Commands.Existuje();
}

void TDornForm::LoadSTBtnClick() {
  LoadCodeTableFromDialog();
}

void TDornForm::SaveSTBtnClick() {
  SaveCodeTableToDialog();
}

void TDornForm::CreateSTBtnClick() {
  // A code table is key material: the system's random source, never a
  // seeded generator.
  TCodeTable table;
  // The bytes go to a local table first: if the source fails, the table in use stays as it was.
  if (!SystemRandomBytes(table.data(), table.size())) {
    Ui().MessageBox(MsgKind::Error, kRandomFailedText, mbOK);
    return;
  }
  // CodeTable changes at once while LastCodeTable keeps the earlier table. The save dialog follows
  // directly, so the user can keep a copy of a table that could not be generated again.
  Cipher().CodeTable = table;
  SaveCodeTableToDialog();
}

void TDornForm::PristupBtnClick() {
  // The live view ends before the question is asked, so no measuring ticks run while the user sets
  // the jumper.
  StopLiveView();
  ModulePristupAsking(Commands, kDornType, "Výchozí nastavení", kDefaultsQuestion,
                      [this](bool on) { Enable(on); });
}

void TDornForm::HelpButtonClick() {
  // The caption of the open page picks the help topic, so renaming a page also affects the help.
  Commands.NapovedaTab(PageControl->tabText(PageControl->currentIndex()).toStdString());
}

// --- the chip grid

void TDornForm::AddBtnClick() {
  // Adds a blank row for typing; it is checked with the rest of the list in ReadChips.
  AddChipRow("", "");
}

void TDornForm::RemoveBtnClick() {
  const int row = SeznamCipu->currentRow();
  // The current row is -1 when nothing is selected, and the button then does nothing.
  if (row >= 0 && row < SeznamCipu->rowCount()) SeznamCipu->removeRow(row);
}

void TDornForm::VymazatSeznamBtnClick() {
  SeznamCipu->setRowCount(0);
}

void TDornForm::UpBtnClick() {
  const int row = SeznamCipu->currentRow();
  // Covers both no selection (-1) and the top row (0), which has nothing above it.
  if (row < 1) return;
  const int column = std::max(SeznamCipu->currentColumn(), 0);
  for (int c = 0; c < 2; ++c) {
    // takeItem hands the item over without deleting it. Both cells are emptied before either is
    // refilled, because setItem on an occupied cell would delete the item lying there.
    QTableWidgetItem* a = SeznamCipu->takeItem(row, c);
    QTableWidgetItem* b = SeznamCipu->takeItem(row - 1, c);
    SeznamCipu->setItem(row - 1, c, a);
    SeznamCipu->setItem(row, c, b);
  }
  // The selection moves with the chip, so repeated clicks carry the same chip further up.
  SeznamCipu->setCurrentCell(row - 1, column);
}

void TDornForm::DownBtnClick() {
  const int row = SeznamCipu->currentRow();
  // The mirror of UpBtnClick: with 3 rows, row 2 is refused because 2 + 1 reaches the row count,
  // and row 1 changes places with row 2.
  if (row < 0 || row + 1 >= SeznamCipu->rowCount()) return;
  const int column = std::max(SeznamCipu->currentColumn(), 0);
  for (int c = 0; c < 2; ++c) {
    QTableWidgetItem* a = SeznamCipu->takeItem(row, c);
    QTableWidgetItem* b = SeznamCipu->takeItem(row + 1, c);
    SeznamCipu->setItem(row + 1, c, a);
    SeznamCipu->setItem(row, c, b);
  }
  SeznamCipu->setCurrentCell(row + 1, column);
}

void TDornForm::PrilozBtnClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  const int32_t id = e->ID;
  // A result of 0 ends the action without a further message here. No live view has to be stopped
  // first: this button sits on the chip page, and PageChanged ended the view when the measuring
  // page was left.
  if (ModuleAuthenticate(Access(), id, DeviceText(HesloEdit), true, {}) == 0) return;
  ChipReport report;
  // The outcomes without a chip each get their own message and leave the grid unchanged; only Chip
  // goes on to use the report.
  switch (WaitLastChip(id, report)) {
    case LastChipOutcome::NotSent:
      Ui().MessageBox(MsgKind::Error, kNoChipCommandText, mbAbort);
      return;
    case LastChipOutcome::KeyExpired:
      Ui().MessageBox(MsgKind::Error, kKeyExpiredText, mbAbort);
      return;
    case LastChipOutcome::NoAnswer:
      Ui().MessageBox(MsgKind::Error, kNoChipText, mbAbort);
      return;
    case LastChipOutcome::Chip:
      break;
  }
  const DornPresentedChip chip = PresentedDornChip(report);
  // The ID text alone decides; the type is not compared. A chip already listed is pointed out by
  // selecting its row, so the user finds it without searching.
  for (int row = 0; row < SeznamCipu->rowCount(); ++row)
    if (CellText(SeznamCipu, row, 1) == chip.id) {
      Ui().MessageBox(MsgKind::Error, kChipKnownText, mbAbort);
      SelectCell(row, 1);
      return;
    }
  // The new row goes through the same text form as rows from a record: the type by its shown name,
  // the ID as hexadecimal text.
  AddChipRow(DornChipName(chip.type), chip.id);
  SelectCell(SeznamCipu->rowCount() - 1, 1);
}

// --- the live level view

bool TDornForm::MeasureTabActive() const {
  // Recognised by caption, not by index, so the page may be moved among the others without
  // touching this.
  return PageControl->tabText(PageControl->currentIndex()) == U(kMeasureTabCaption);
}

void TDornForm::PageChanged(int index) {
  // The signal brings just the new index, so the page being left comes from shownPage_ and must be
  // judged before that is overwritten. Going from page 4, the measuring one, to page 2 gives true
  // here and leads to ZastavitBtnClick; opening page 4 starts the measurement by itself.
  const bool wasMeasuring =
      PageControl->tabText(shownPage_) == U(kMeasureTabCaption) && shownPage_ != index;
  shownPage_ = index;
  if (MeasureTabActive())
    MeritBtnClick();
  else if (wasMeasuring)
    ZastavitBtnClick();
}

void TDornForm::ResetLabels() {
  // Leaves the captions without a figure, so an old distance does not pass for a current one. The
  // drawing keeps its last state.
  VzdalenostLabel->setText(U(kDistanceCaption));
  VyskaLabel->setText(U(kLevelCaption));
}

void TDornForm::StopTimer1() {
  // The clock is tested because the destructor also comes this way, possibly when the ports are no
  // longer set. Zero means no timer, so a second call does nothing.
  if (timer1_ != 0 && CurrentPorts().clock) Clock().StopTimer(timer1_);
  timer1_ = 0;
}

// Asks the monitor to measure and, if the message went out, keeps the ticks running. A failed send
// ends the view instead of leaving a timer that waits for frames nobody was asked for.
void TDornForm::MeritBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  if (SendByteMessage(e->ID, kMeasureCode, kMeasureStart)) {
    // A running timer is kept, so pressing the button again renews the request but never starts a
    // second timer, whose number would overwrite the first and leave that one running.
    if (timer1_ == 0) timer1_ = Clock().StartTimer(kDornTimerMs, [this] { Timer1Timer(); });
    countdown_ = kDornRequestTicks;
  } else {
    StopTimer1();
    countdown_ = 0;
    ResetLabels();
  }
}

void TDornForm::ZastavitBtnClick() {
  // The timer goes first, before the entry is looked up, so it ends even with nothing selected and
  // no tick falls between here and the stop message.
  StopTimer1();
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  countdown_ = 0;
  SendByteMessage(e->ID, kMeasureCode, kMeasureStop);
  ResetLabels();
}

void TDornForm::StopLiveView() {
  // The running timer stands for a live view. Without one nothing is sent, so commands can call
  // this freely without putting a needless stop message on the bus.
  if (timer1_ != 0) ZastavitBtnClick();
}

// One tick: wait a short while for a distance frame, draw it if it came, then see whether the
// request is due for renewal.
void TDornForm::Timer1Timer() {
  // Ends the timer if the page is no longer open; the stop message itself is the task of
  // PageChanged.
  if (!MeasureTabActive()) {
    StopTimer1();
    return;
  }
  // A bus exchange is running (this tick came from inside its wait).
  if (LinkBusy()) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  const int32_t id = e->ID;
  TBuf buf{};
  uint32_t distance = 0;
  // distance is used only after DornDistance has accepted the frame. A wait that runs out or a
  // frame of another kind leaves the last picture standing.
  if (WaitBusFrame(ftLong, id, kDornFrameWaitMs, buf.data()) &&
      DornDistance(buf.data(), buf.size(), distance))
    ShowDistance(distance);
  // A pulled configurator, told by the wait that found it, ends the view as a
  // failed Měřit does.
  if (!IsUsbConnected()) {
    StopTimer1();
    countdown_ = 0;
    ResetLabels();
    return;
  }
  // The request is renewed in the tick that finds the counter at 0, so one falls on every
  // kDornRequestTicks + 1 counted ticks: starting from 3, three ticks bring it to 0 and the fourth
  // sends. Ticks that returned earlier do not count.
  if (countdown_ < 1) {
    countdown_ = kDornRequestTicks;
    SendByteMessage(id, kMeasureCode, kMeasureStart);
  } else {
    --countdown_;
  }
}

// Gathers the sizes from the widgets and the limits from the edits, lets DornLevelGauge calculate,
// and applies the result. As the edits are read and not the record, a changed limit moves its
// marker with the next frame, even before Změnit.
void TDornForm::ShowDistance(uint32_t distance) {
  DornGaugeInput in;
  in.outlineTop = DornShape->y();
  in.outlineHeight = DornShape->height();
  in.penWidth = DornShape->lineWidth();
  in.sensorHeight = CidloShape->height();
  // The order must be that of DornMarker, since markerHeight, markerTop and colourOf are indexed
  // by it; swapping two would move and colour by the wrong limit.
  QFrame* markers[4] = {VyskaDornuShape, KritickaShape, VysokaShape, PrumerShape};
  for (int i = 0; i < 4; ++i) in.markerHeight[i] = markers[i]->height();
  in.vyskaDornu = VyskaDornuEdit->Value();
  in.pocatekMereni = PocatekMereniEdit->Value();
  in.kriticka = HladinaKritickaEdit->Value();
  in.vysoka = HladinaVysokaEdit->Value();
  in.prumer = HladinaPrumerEdit->Value();
  in.distance = distance;
  // With a VyskaDornu of 2000, a PocatekMereni of 100 and a distance of 600 the level is 2000 +
  // 100 - 600 = 1500 mm.
  const DornGauge g = DornLevelGauge(in);
  VzdalenostLabel->setText(
      Q(std::string(kDistanceCaption) + " " + std::to_string(distance) + " mm"));
  VyskaLabel->setText(Q(std::string(kLevelCaption) + " " + std::to_string(g.level) + " mm"));
  // A level of 0 or below still appears in the label, but the bar and markers stay where they
  // were: 2000 + 100 - 2500 gives -400 mm and nothing to draw.
  if (!g.draw) return;
  HladinaShape->setGeometry(HladinaShape->x(), g.barTop, HladinaShape->width(), g.barHeight);
  for (int i = 0; i < 4; ++i) markers[i]->move(markers[i]->x(), g.markerTop[i]);
  // The colour is read from the marker itself, so the colours chosen in BuildContent are the
  // single place to change them.
  Fill(HladinaShape, ShapeColor(markers[g.colourOf]));
}

// --- the family

void RegisterDornFamily() {
  // Collects what the registry needs for type 62 in one description; it is handed over at the end,
  // when the slots have been filled.
  DeviceFamily f;
  f.name = "TDorn";
  f.typeCodes = {kDornType};
  // A new record starts with the monitor's defaults, while emptyRecord below gives the bare TDorn
  // with its zeros and empty texts. Neither looks at its argument.
  f.newRecord = [](int32_t) { return MakeRecord(DornDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TDorn>(); };
  // Block 0 holds the new password: the login after it takes that one.
  SetModuleFamilySlots<TDorn>(f, {&DornAccess, &kDornMemory, &EncodeDorn, &DecodeDorn,
                                  [](const TDorn& r) { return r.Heslo; }});
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveDornProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadDornProject(e, ini, s);
  };
  // These repeat the page captions of BuildContent in the same order, so a page added or renamed
  // there has to be changed here too. Static, so the array outlives this call.
  static constexpr const char* kTabs[] = {"Základní", "Hladiny", "SMS", kChipTabCaption,
                                          kMeasureTabCaption};
  SetRecordFormSlots<TDorn>(f, "TDornForm", &DornForm, kDornFormKind, kTabs);
  // The description is moved away here, so nothing may be set in it afterwards.
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
