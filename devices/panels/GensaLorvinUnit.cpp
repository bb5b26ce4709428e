/*
 * Edits one panel's configuration record: the form shows the record in its controls, and
 * ZmenitButtonClick validates them and puts the result back into the selected entry. Reading a
 * panel or opening a settings file fills the controls, while the card export takes its data from
 * the stored record. Key map, actions and access lists are edited in separate dialogs, so they
 * travel through DoorPanels() and PristupRDForm beside the controls. Many steps find a control by
 * its object name, which ties the names given in BuildContent to the key tables used for
 * validation and settings files. Requests to the panel share one line with the clock display, so
 * calls and the service window stop that clock first.
 */
#include "devices/panels/GensaLorvinUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "buslink/PanelData.h"
#include "buslink/SpojeniUnit.h"
#include "controls/EditsUnit.h"
#include "controls/QtScrollBody.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/access/PristupSDUnit.h"
#include "devices/common/CardFilesUnit.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/LiveRequests.h"
#include "devices/common/PanelCfgExportUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/GensaLorvinCard.h"
#include "devices/panels/GensaLorvinServisUnit.h"
#include "devices/panels/GensardCfg.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "devices/panels/NastaveniJmenovkyUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

FormRef<TGensaLorvinForm> GensaLorvinForm;

namespace {

// Counted in characters by the edit field; ZmenitButtonClick checks the length in bytes
// separately.
constexpr int kHesloCfgMax = 16;

QString Dec(int32_t v) {
  return QString::number(v);
}
// Tenths of a second with one decimal and a point: 30 is "3.0".
QString Tenths(int32_t v) {
  return QString::fromStdString(FloatToStrFixed(v / 10.0, 1));
}
// Hexadecimal padded to at least two digits: 10 is "0A" and 32 is "20".
QString Hex2(int32_t v) {
  return QString::fromStdString(IntToHex(v, 2));
}

// The place in the list is the bit number, so bits = 5 ticks the first and third boxes and clears
// the rest. Bits beyond the end of the list are ignored.
void SetBits(int32_t bits, std::initializer_list<QCheckBox*> boxes) {
  int bit = 0;
  for (QCheckBox* b : boxes) b->setChecked((bits >> bit++) & 1);
}

// Inverse of SetBits for the same list: first and third boxes ticked give 1 + 4 = 5. Bits that
// have no box come back as 0, so the result replaces the whole mask and does not merge with the
// old one.
int32_t GetBits(std::initializer_list<QCheckBox*> boxes) {
  int32_t bits = 0, bit = 0;
  for (QCheckBox* b : boxes) bits |= int32_t(b->isChecked()) << bit++;
  return bits;
}

}  // namespace

// FormCreate runs before the controls exist and may only set up callbacks. The controls come from
// BuildContent, which is handed to Content, and code that needs them earlier calls
// Content.Ensure() first.
TGensaLorvinForm::TGensaLorvinForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GensaLorvinForm");
  setWindowTitle("Gensa Lorvin");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

// The second argument of each Edit, Check, Add and Button call is the name by which Control()
// later looks the control up. Renaming one here without changing the key tables makes validation
// see an empty text and makes settings files skip the field.
void TGensaLorvinForm::BuildContent() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  // All seven captions in view: the form grows to them.
  PageControl1->setUsesScrollButtons(false);

  // Captions come from kGensaLorvinTabs because PageControl1PageChanged recognises a page by
  // comparing its caption with the same table.
  FormPage zakladni(PageControl1, kGensaLorvinTabs[0]);
  IDEdit = zakladni.Edit("ID/Číslo (1-250)", "IDEdit");
  ZakmitEdit = zakladni.Edit("Čas zákmitů [ms]", "ZakmitEdit");
  HlasitostInfoEdit = zakladni.Edit("Hlasitost info", "HlasitostInfoEdit");
  KameraEdit = zakladni.Edit("Kamera ID", "KameraEdit");
  VemoDeviceEdit = zakladni.Edit("Zařízení Vemo", "VemoDeviceEdit");
  CasPriblizeniEdit = zakladni.Edit("Čas měření přiblížení [ms]", "CasPriblizeniEdit");
  PriblizeniOnEdit = zakladni.Edit("Čas zapnutí přiblížení", "PriblizeniOnEdit");
  PriblizeniOffEdit = zakladni.Edit("Čas vypnutí přiblížení", "PriblizeniOffEdit");
  DobaPodsvetleniEdit = zakladni.Edit("Doba podsvětlení [s]", "DobaPodsvetleniEdit");
  SkupinaHavarieEdit = zakladni.Edit("Skupina havárie", "SkupinaHavarieEdit");
  MaxJasEdit = zakladni.Edit("Maximální jas", "MaxJasEdit");
  PopisEdit = zakladni.Edit("Popis", "PopisEdit");
  HavarieEdit = zakladni.Edit("Text havárie", "HavarieEdit");
  HesloCfgEdit = zakladni.Edit("Konfigurační heslo", "HesloCfgEdit");
  // Limits typing by characters; the byte limit of the record is checked when the form is
  // accepted.
  HesloCfgEdit->setMaxLength(kHesloCfgMax);
  HesloCfgEdit->setEchoMode(QLineEdit::Password);
  VypinatKameruCB = zakladni.Check("Vypínat napájení kamery", "VypinatKameruCB");
  VypinatLEDKamCB = zakladni.Check("Vypínat přisvětlení kamery", "VypinatLEDKamCB");
  SystemVemoCB = zakladni.Check("Centrální řízení Vemo", "SystemVemoCB");
  VemoInfoCB = zakladni.Check("Informace Vemo", "VemoInfoCB");
  PovolitKonfiguraciSDCB = zakladni.Check("Povolit konfiguraci SD", "PovolitKonfiguraciSDCB");
  PowerSaveCB = zakladni.Check("Šetření energií - akumulátor", "PowerSaveCB");
  ZpozdeneZapnutiCB = zakladni.Check("Zpoždené zapnutí", "ZpozdeneZapnutiCB");
  zakladni.End();

  FormPage volani(PageControl1, kGensaLorvinTabs[1]);
  VyzvaneniEdit = volani.Edit("Doba vyzvánění [s]", "VyzvaneniEdit");
  HovorEdit = volani.Edit("Max. délka hovoru [s]", "HovorEdit");
  VarovaniEdit = volani.Edit("Doba varování [s]", "VarovaniEdit");
  MinVirtualEdit = volani.Edit("Minimální virtuální číslo", "MinVirtualEdit");
  MaxVirtualEdit = volani.Edit("Maximální virtuální číslo", "MaxVirtualEdit");
  MaxPresmerEdit = volani.Edit("Max. počet přesměrování", "MaxPresmerEdit");
  GroupEdit = volani.Edit("Skupina", "GroupEdit");
  ZruseniVolaniEdit = volani.Edit("Čas zrušení volání [s]", "ZruseniVolaniEdit");
  MonitorIDEdit = volani.Edit(kGensaLorvinMonitorIDCaption, "MonitorIDEdit");
  MinCallAsEdit = volani.Edit("Min. volání jako", "MinCallAsEdit");
  MaxCallAsEdit = volani.Edit("Max. volání jako", "MaxCallAsEdit");
  CallAsDeviceEdit = volani.Edit("Číslo pro volání jako", "CallAsDeviceEdit");
  PrioritaEdit = volani.Edit("Priorita", "PrioritaEdit");
  PrioritaZruseniEdit = volani.Edit("Priorita zrušení", "PrioritaZruseniEdit");
  AutoHangCB = volani.Check("Zrušit hovor", "AutoHangCB");
  RealneVyzvaneniCB = volani.Check("Reálné vyzvánění", "RealneVyzvaneniCB");
  PresmerujJakoCB = volani.Check("Přesměrování volání jako", "PresmerujJakoCB");
  AkceBtn = volani.Button("Akce", "AkceBtn");
  volani.End();

  FormPage klavesnice(PageControl1, kGensaLorvinTabs[2]);
  CasDoVolbyEdit = klavesnice.Edit("Čas do volby [s]", "CasDoVolbyEdit");
  AdresaTlacitekEdit = klavesnice.Edit("Poč. adresa I2C", "AdresaTlacitekEdit");
  PocetTlacitekEdit = klavesnice.Edit("Počet I2C DPS", "PocetTlacitekEdit");
  MinNumberEdit = klavesnice.Edit("Minimální číslo", "MinNumberEdit");
  MaxNumberEdit = klavesnice.Edit("Maximální číslo", "MaxNumberEdit");
  CasHeslaEdit = klavesnice.Edit("Čas hesla [s]", "CasHeslaEdit");
  CasDisplejeEdit = klavesnice.Edit("Čas displeje [s]", "CasDisplejeEdit");
  PrepocitatKlavesniciCB = klavesnice.Check("Přepočítat klávesnici", "PrepocitatKlavesniciCB");
  Klavesnice = klavesnice.Button("Tlačítka", "Klavesnice");
  klavesnice.End();

  FormPage vstup(PageControl1, kGensaLorvinTabs[3]);
  ZamekEdit = vstup.Edit("Doba otevření zámku [s]", "ZamekEdit");
  VyberZamkuEdit = vstup.Edit("Výběr zámku [s]", "VyberZamkuEdit");
  Brana1TLEdit = vstup.Edit("Tlačítko pro bránu 1", "Brana1TLEdit");
  Brana2TLEdit = vstup.Edit("Tlačítko pro bránu 2", "Brana2TLEdit");
  ZamekTLEdit = vstup.Edit("Tlačítko pro zámek", "ZamekTLEdit");
  CasBranyEdit = vstup.Edit("Čas relé brány [s]", "CasBranyEdit");
  VemoMinEdit = vstup.Edit("Minimální ID Vemo", "VemoMinEdit");
  VemoMaxEdit = vstup.Edit("Maximální ID Vemo", "VemoMaxEdit");
  B1IDEdit = vstup.Edit("ID brány 1", "B1IDEdit");
  B2IDEdit = vstup.Edit("ID brány 2", "B2IDEdit");
  // Editable, so that a command value missing from the table can still be shown and typed as a
  // hexadecimal number.
  OtevreniKartouCB =
      vstup.Add("Příkaz karty", "OtevreniKartouCB", EditableList(new QComboBox(vstup.Widget())));
  // Items are added in table order, so an item's index is also its index in
  // kGensaLorvinCardCommands. ShowControls depends on this when it turns a table index into the
  // current item.
  for (const GensaLorvinCardCommand& c : kGensaLorvinCardCommands)
    OtevreniKartouCB->addItem(c.name);
  ZmenaOteviraniEdit = vstup.Edit("Změna otevírání", "ZmenaOteviraniEdit");
  AutoOpenEdit = vstup.Edit("Auto otevření [s]", "AutoOpenEdit");
  AutoDoorsEdit = vstup.Edit("Auto dveře", "AutoDoorsEdit");
  PouzitPristupSDCB = vstup.Check("Použít seznam na SD", "PouzitPristupSDCB");
  InverzniZamekCB = vstup.Check("Reverzní zámek", "InverzniZamekCB");
  OznamovatJenZamekCB = vstup.Check("Oznamovat jen zámek", "OznamovatJenZamekCB");
  ZmenaOteviraniCipyCB = vstup.Check("Změna otevírání karty", "ZmenaOteviraniCipyCB");
  SaveCardNumCB = vstup.Check("Ukládat čísla karet", "SaveCardNumCB");
  SaveCardIDCB = vstup.Check("Ukládat ID karet", "SaveCardIDCB");
  SaveCardNameCB = vstup.Check("Ukládat jména karet", "SaveCardNameCB");
  KodyBtn = vstup.Button("Přístupy v čipu", "KodyBtn");
  KodySDBtn = vstup.Button("Přístupy na SD kartě", "KodySDBtn");
  vstup.End();

  BuildSoubory();

  FormPage zaznamy(PageControl1, kGensaLorvinTabs[kGensaLorvinZaznamyPage]);
  Casvtable = new QLabel(zaznamy.Widget());
  Casvtable->setObjectName("Casvtable");
  zaznamy.Wide(Casvtable);
  NastavitCasBtn = zaznamy.Button("Nastavit čas", "NastavitCasBtn");
  ZobrazitZaznamyBtn = zaznamy.Button("Zobrazit záznamy", "ZobrazitZaznamyBtn");
  SmazatZaznamyBtn = zaznamy.Button("Smazat záznamy", "SmazatZaznamyBtn");
  UpravitJmenovkyBtn = zaznamy.Button("Upravit jmenovky", "UpravitJmenovkyBtn");
  zaznamy.End();
  // The display asks for the device ID through the callback instead of keeping a copy, so it
  // follows the selection in the device list. With nothing selected the ID is -1.
  Timer1 = new PanelClockDisplay(
      *this, PageControl1, Casvtable,
      [this] {
        const TZarizeni* e = Commands.SelectedEntry();
        return e ? e->ID : -1;
      },
      false);

  FormPage exportPage(PageControl1, kGensaLorvinTabs[kGensaLorvinExportPage]);
  exportPage.Label("Nastavení se exportuje do souboru pro SD kartu panelu, bez konfigurátoru.");
  exportPage.Label("Po vložení karty panel soubor načte a nastaví zadaný čas.");
  ExportTime.Build(exportPage, "m+");
  ExportBtn = exportPage.Button("Export do souboru", "ExportBtn");
  exportPage.End();

  // The page helper creates the caption together with the edit, so the label is found afterwards
  // as the one whose buddy is MonitorIDEdit.
  for (QLabel* l : findChildren<QLabel*>())
    if (l->buddy() == MonitorIDEdit) MonitorIDLabel = l;

  // Parented to the form at once; the layout below only places the buttons.
  const auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    return b;
  };
  ReadButton = button("Přečíst", "ReadButton");
  WriteButton = button("Zapsat", "WriteButton");
  SaveButton = button("Uložit", "SaveButton");
  SaveButton->setToolTip(QString::fromUtf8("Uloží soubor s konfigurací na disk"));
  OpenButton = button("Otevřít", "OpenButton");
  OpenButton->setToolTip(QString::fromUtf8("Načte soubor s konfigurací z disku"));
  ExistButton = button("Existuje", "ExistButton");
  HWIDButton = button("HW-ID", "HWIDButton");
  VolatButton = button("Volat", "VolatButton");
  ZavesitButton = button("Zavěsit", "ZavesitButton");
  ServisBtn = button("Servis", "ServisBtn");
  ZmenitButton = button("Změnit", "ZmenitButton");
  HelpButton = button("Nápověda", "HelpButton");
  connect(ZmenitButton, &QPushButton::clicked, this, &TGensaLorvinForm::ZmenitButtonClick);
  connect(ServisBtn, &QPushButton::clicked, this, &TGensaLorvinForm::ServisBtnClick);
  connect(ReadButton, &QPushButton::clicked, this, &TGensaLorvinForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TGensaLorvinForm::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TGensaLorvinForm::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TGensaLorvinForm::OpenButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TGensaLorvinForm::ExistButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TGensaLorvinForm::HWIDButtonClick);
  connect(VolatButton, &QPushButton::clicked, this, &TGensaLorvinForm::VolatButtonClick);
  connect(ZavesitButton, &QPushButton::clicked, this, &TGensaLorvinForm::ZavesitButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &TGensaLorvinForm::HelpButtonClick);
  connect(AkceBtn, &QPushButton::clicked, this, &TGensaLorvinForm::AkceBtnClick);
  connect(Klavesnice, &QPushButton::clicked, this, &TGensaLorvinForm::KlavesniceClick);
  connect(KodyBtn, &QPushButton::clicked, this, &TGensaLorvinForm::KodyBtnClick);
  connect(KodySDBtn, &QPushButton::clicked, this, &TGensaLorvinForm::KodySDBtnClick);
  connect(NastavitCasBtn, &QPushButton::clicked, this, &TGensaLorvinForm::NastavitCasBtnClick);
  connect(ExportBtn, &QPushButton::clicked, this, &TGensaLorvinForm::ExportBtnClick);
  connect(ZobrazitZaznamyBtn, &QPushButton::clicked, this,
          &TGensaLorvinForm::ZobrazitZaznamyBtnClick);
  connect(SmazatZaznamyBtn, &QPushButton::clicked, this, &TGensaLorvinForm::SmazatZaznamyBtnClick);
  connect(UpravitJmenovkyBtn, &QPushButton::clicked, this,
          &TGensaLorvinForm::UpravitJmenovkyBtnClick);
  // Connected after the pages have been added, because QTabWidget already emits currentChanged
  // when its first tab goes in, and the slot uses Timer1 and the export fields.
  connect(PageControl1, &QTabWidget::currentChanged, this,
          &TGensaLorvinForm::PageControl1PageChanged);
  // Recalculates as the offset is typed; the same update also runs when the export page is
  // entered.
  ExportTime.AddMinEdit->OnChange = [this] { AddMinEditChange(); };
  // Drops are accepted by the whole form; FormDropFiles then narrows them to the card list.
  setAcceptDrops(true);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {ReadButton, WriteButton, SaveButton, OpenButton, ExistButton, HWIDButton,
                         VolatButton, ZavesitButton, ServisBtn})
    buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(ZmenitButton);
  buttons->addWidget(HelpButton);
  auto* top = new QVBoxLayout(this);
  // Stretch 1 gives spare height to the pages, and the button row keeps its own height.
  top->addWidget(Scrolling(PageControl1), 1);
  top->addLayout(buttons);

  // A new entry's values; the dialogs' tables are left to the first shown entry.
  ShowControls(GensaLorvinDefaults(""));
  // No active pane until a grid is entered.
  ShowActivePane(nullptr, SDCardList);
  ShowActivePane(nullptr, SDFileList);
}

// Runs from the constructor, before the controls are built. The callbacks set here therefore fetch
// the password when they are called and do not capture its value now.
void TGensaLorvinForm::FormCreate() {
  Commands.FormCreate();
  // The access dialogs call these with the form's password field.
  const auto password = [this] {
    // A dialog may ask for the password before this form's content was built, and HesloCfgEdit
    // would still be null then.
    Content.Ensure();
    return DeviceText(HesloCfgEdit);
  };
  // The vemo:: prefix selects the free function; inside the class the bare name means the member
  // that is being assigned here.
  ReadPresentedCard = [password](int32_t ID, std::string& Code) {
    Code = vemo::ReadPresentedCard(ID, password());
  };
  // Also captures the form, because the read uses CodeFiles, the same list that ListCodeFiles
  // passes on.
  ReadCodesFromSD = [this, password](int32_t ID, SDAccessGrid& Grid) {
    vemo::ReadCodesFromSD(ID, password(), Grid, CodeFiles);
  };
  // The write hands back a cell when there is one to point out, and the editor then moves its
  // selection there. An empty result leaves the selection alone.
  WriteCodesToSD = [password](int32_t ID, SDAccessGrid& Grid) {
    if (const auto cell = vemo::WriteCodesToSD(ID, password(), Grid); cell && PristupSDForm)
      PristupSDForm->SelectCell(cell->row, cell->column);
  };
}

void TGensaLorvinForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Shows a whole record, including the parts that live in the dialogs. BuildContent calls
// ShowControls directly instead, so that the defaults of a new form don't overwrite the dialogs'
// tables.
void TGensaLorvinForm::ShowRecord(const TGensaLorvin& r) {
  ShowControls(r);
  // The dialogs edit these copies; Změnit takes them back.
  DoorPanels().KeyMap = r.Tlacitka;
  DoorPanels().Actions = r.Akce;
  // Without the access dialog the list has nowhere to go; ZmenitButtonClick has the matching test
  // and then keeps the entry's own list.
  if (PristupRDForm) PristupRDForm.Raw()->Seznam = r.Pristupy;
}

// Fills the controls and nothing else. Times held in tenths are shown as seconds, so Zamek = 50
// appears as "5.0", while fields shown with Dec appear as stored. The button address, an unlisted
// card command and ZmenaOtevirani are hexadecimal. Each format has to agree with what
// ValidateGensaLorvinFields expects when the text is taken back.
void TGensaLorvinForm::ShowControls(const TGensaLorvin& r) {
  ZamekEdit->setText(Tenths(r.Zamek));
  CasDoVolbyEdit->setText(Tenths(r.CasDoVolby));
  ZakmitEdit->setText(Dec(r.CasZakmitu));
  HovorEdit->setText(Dec(r.DelkaHovoru));
  VarovaniEdit->setText(Dec(r.DobaVarovani));
  VyzvaneniEdit->setText(Dec(r.DobaVyzvaneni));
  MaxPresmerEdit->setText(Dec(r.MaxPresmer));
  CasPriblizeniEdit->setText(Dec(r.CasPriblizeni));
  PriblizeniOnEdit->setText(Dec(r.PriblizeniOn));
  PriblizeniOffEdit->setText(Dec(r.PriblizeniOff));
  DobaPodsvetleniEdit->setText(Dec(r.DobaPodsvetleni));
  PocetTlacitekEdit->setText(Dec(r.PocetI2CTlacitek));
  AdresaTlacitekEdit->setText(Hex2(r.AdresaI2CTlacitek));
  KameraEdit->setText(Dec(r.Kamera));
  GroupEdit->setText(Dec(r.Group));
  SkupinaHavarieEdit->setText(Dec(r.SkupinaHavarie));
  HlasitostInfoEdit->setText(Dec(r.HlasitostInfo));
  VyberZamkuEdit->setText(Tenths(r.VyberZamku));
  Brana1TLEdit->setText(Dec(r.Brana1TL));
  Brana2TLEdit->setText(Dec(r.Brana2TL));
  ZamekTLEdit->setText(Dec(r.ZamekTL));
  CasBranyEdit->setText(Tenths(r.CasBrany));
  ZruseniVolaniEdit->setText(Tenths(r.ZruseniVolani));
  CasHeslaEdit->setText(Tenths(r.CasHesla));
  CasDisplejeEdit->setText(Tenths(r.CasDispleje));
  MinNumberEdit->setText(Dec(r.MinNumber));
  MaxNumberEdit->setText(Dec(r.MaxNumber));
  MonitorIDEdit->setText(Dec(r.MonitorID));
  MinVirtualEdit->setText(Dec(r.MinVirtualniCislo));
  MaxVirtualEdit->setText(Dec(r.MaxVirtualniCislo));
  VemoDeviceEdit->setText(Dec(r.VemoDevice));
  MinCallAsEdit->setText(Dec(r.MinVolaniJako));
  MaxCallAsEdit->setText(Dec(r.MaxVolaniJako));
  CallAsDeviceEdit->setText(Dec(r.CisloVolaniJako));
  VemoMinEdit->setText(Dec(r.VemoMin));
  VemoMaxEdit->setText(Dec(r.VemoMax));
  MaxJasEdit->setText(Dec(r.MaxJas));
  PrioritaEdit->setText(Dec(r.Priorita));
  PrioritaZruseniEdit->setText(Dec(r.PrioritaZruseni));
  B1IDEdit->setText(Dec(r.B1ID));
  B2IDEdit->setText(Dec(r.B2ID));
  // Looks up the table row for the stored command value; -1 means that the table has no such
  // value.
  int item = -1;
  for (size_t i = 0; i < kGensaLorvinCardCommands.size(); ++i)
    if (kGensaLorvinCardCommands[i].value == r.OtevreniKartou) item = int(i);
  // The index is set first because changing it rewrites the edit line. An unlisted value such as
  // 31 is then typed in as "1F"; in the other order the text could be wiped.
  OtevreniKartouCB->setCurrentIndex(item);
  if (item < 0) OtevreniKartouCB->setEditText(Hex2(r.OtevreniKartou));
  ZmenaOteviraniEdit->setText(Hex2(r.ZmenaOtevirani));
  AutoOpenEdit->setText(Tenths(r.AutoOpen));
  AutoDoorsEdit->setText(Dec(r.AutoDoors));

  // The order of the boxes is the bit layout of the record, not their order on the pages:
  // SystemVemoCB is third and so stands for bit 2, value 4. The lists in ZmenitButtonClick must
  // stay identical, or accepting an unchanged form would swap options.
  SetBits(r.Volby1, {VypinatKameruCB, VypinatLEDKamCB, SystemVemoCB, PouzitPristupSDCB,
                     PovolitKonfiguraciSDCB, PowerSaveCB, AutoHangCB, VemoInfoCB});
  SetBits(r.Volby2, {RealneVyzvaneniCB, InverzniZamekCB, PresmerujJakoCB, PrepocitatKlavesniciCB,
                     ZpozdeneZapnutiCB, OznamovatJenZamekCB, ZmenaOteviraniCipyCB});
  SetBits(r.UkladaniKaret, {SaveCardNumCB, SaveCardIDCB, SaveCardNameCB});
  // These three texts are held as device bytes, so they go through ShowDeviceText here and come
  // back through DeviceText.
  ShowDeviceText(PopisEdit, r.Popis);
  ShowDeviceText(HavarieEdit, r.TextHavarie);
  ShowDeviceText(HesloCfgEdit, r.HesloCfg);
}

// Searches all descendants by object name and gives null when nothing matches. Callers settle the
// kind of control with qobject_cast, which passes null through.
QWidget* TGensaLorvinForm::Control(const std::string& name) const {
  return findChild<QWidget*>(QString::fromStdString(name));
}

// Takes the form into the selected entry. The work is done on a copy of the record, and the entry
// is not written until the fields and the byte lengths have passed, so a rejected field leaves the
// stored record as it was. Reading, writing and the HW-ID command receive or rely on this same
// route, so new fields belong here and not in those handlers.
void TGensaLorvinForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  const int32_t index = Commands.SelectedIndex();
  // Gives the validator the raw text of a control by name. A name that matches no combo box or
  // line edit yields an empty text.
  const auto text = [this](const std::string& name) -> std::string {
    QWidget* c = Control(name);
    if (auto* cb = qobject_cast<QComboBox*>(c)) return cb->currentText().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(c)) return edit->text().toStdString();
    return {};
  };
  // Fields no control shows keep what the entry holds.
  TGensaLorvin r = *e->Record<TGensaLorvin>();
  // The ID is kept apart from the record because it belongs to the device entry; Accept receives
  // it at the end.
  int32_t newId = 0;
  std::string failed;
  // On failure the validator leaves the name of the offending control in failed, and the form
  // brings up its page and focuses it. Values already parsed into r are dropped with the copy.
  if (!ValidateGensaLorvinFields(text, ComboItemIndex(OtevreniKartouCB), index, r, newId, failed)) {
    if (QWidget* c = Control(failed)) FocusOnPage(PageControl1, c);
    return;
  }
  // Lengths are checked in bytes because the record stores device bytes, not characters. The ||
  // chain stops at the first text that is too long, so one field is reported at a time.
  if (!CheckTextBytes(PopisEdit, "Popis", kGlPopisBytes) ||
      !CheckTextBytes(HavarieEdit, "Text havárie", kGlHavarieBytes) ||
      !CheckTextBytes(HesloCfgEdit, "Konfigurační heslo", kGlHesloBytes))
    return;
  // Same box order as in ShowControls; a box added to one list must be added at the same place in
  // the other.
  r.Volby1 = GetBits({VypinatKameruCB, VypinatLEDKamCB, SystemVemoCB, PouzitPristupSDCB,
                      PovolitKonfiguraciSDCB, PowerSaveCB, AutoHangCB, VemoInfoCB});
  r.Volby2 = GetBits({RealneVyzvaneniCB, InverzniZamekCB, PresmerujJakoCB, PrepocitatKlavesniciCB,
                      ZpozdeneZapnutiCB, OznamovatJenZamekCB, ZmenaOteviraniCipyCB});
  r.UkladaniKaret = GetBits({SaveCardNumCB, SaveCardIDCB, SaveCardNameCB});
  r.Popis = DeviceText(PopisEdit);
  r.TextHavarie = DeviceText(HavarieEdit);
  r.HesloCfg = DeviceText(HesloCfgEdit);
  // Changes made in the dialogs become part of the entry here, together with the controls.
  r.Tlacitka = DoorPanels().KeyMap;
  r.Akce = DoorPanels().Actions;
  // If the dialog doesn't exist, r still has the access list copied from the entry.
  if (PristupRDForm) r.Pristupy = PristupRDForm.Raw()->Seznam;
  // The entry keeps its own copy of the description as text, converted from device bytes. It has
  // to be set before the next statement, which moves r away and with it r.Popis.
  e->Popis = DeviceBytesToText(r.Popis);
  *e->Record<TGensaLorvin>() = std::move(r);
  // Comes last, when the record is complete, because it receives both the updated entry and the
  // new ID.
  Commands.Accept(*e, newId);
}

// The shared read gets three things from here: the password, a function that fetches and decodes
// the memory, and a function that shows the result. The password is the one stored with the entry,
// not the text now in the form.
void TGensaLorvinForm::ReadButtonClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  ReadRecordIntoForm<TGensaLorvin>(
      *this, Commands, kGensaLorvinType, e ? e->HesloCfg : std::string(), kGensaLorvinReadCaption,
      [](int32_t id, TGensaLorvin& r) {
        GensaLorvinImage image;
        // The result is an error text, with an empty string meaning success. A short read returns
        // before DecodeMemory, so an incomplete image is not decoded into the record.
        if (!ReadGensaLorvinImage(id, image)) return std::string(kShortReadText);
        DecodeMemory(r, image);
        return std::string();
      },
      [this](const TGensaLorvin& r) { ShowRecord(r); });
}

// Hands ZmenitButtonClick to the shared write, since that is how edits reach the entry's record,
// along with the function that sends the image.
void TGensaLorvinForm::WriteButtonClick() {
  WriteRecordFromForm<TGensaLorvin>(
      *this, Commands, kGensaLorvinType, kGensaLorvinWriteCaption, [this] { ZmenitButtonClick(); },
      WriteGensaLorvinImage);
}

// Collects the form as it stands, without validation, so half-finished input can be saved too.
// Check boxes go to Flags and all other controls to Texts, both keyed by control name; a key whose
// control isn't found is left out.
GensaLorvinSettings TGensaLorvinForm::Settings() const {
  GensaLorvinSettings s;
  for (const GensaLorvinSettingsKey& k : kGensaLorvinSettingsKeys) {
    QWidget* c = Control(k.control);
    if (auto* box = qobject_cast<QCheckBox*>(c))
      s.Flags[k.control] = box->isChecked();
    else if (auto* combo = qobject_cast<QComboBox*>(c))
      s.Texts[k.control] = combo->currentText().toStdString();
    else if (auto* edit = qobject_cast<QLineEdit*>(c))
      s.Texts[k.control] = edit->text().toStdString();
  }
  // The tables come from the dialogs' working copies, so edits not yet accepted with Změnit are
  // included.
  s.Tables.Akce = DoorPanels().Actions;
  s.Tables.Klavesnice = DoorPanels().KeyMap;
  // Without the access dialog the list in the result stays at its initial state.
  if (PristupRDForm) s.Tables.Pristupy = PristupRDForm.Raw()->Seznam;
  return s;
}

// Inverse of Settings(). A key missing from s leaves its control unchanged, whereas the dialog
// tables are replaced as a whole. The stored entry isn't touched; the values get there through
// ZmenitButtonClick.
void TGensaLorvinForm::SetSettings(const GensaLorvinSettings& s) {
  for (const GensaLorvinSettingsKey& k : kGensaLorvinSettingsKeys) {
    QWidget* c = Control(k.control);
    if (auto* box = qobject_cast<QCheckBox*>(c)) {
      // A missing flag is not treated as false: the box keeps its state.
      if (const auto it = s.Flags.find(k.control); it != s.Flags.end()) box->setChecked(it->second);
      continue;
    }
    const auto it = s.Texts.find(k.control);
    if (it == s.Texts.end()) continue;
    const QString text = QString::fromStdString(it->second);
    if (auto* combo = qobject_cast<QComboBox*>(c)) {
      // An item name picks the item; anything else stays typed.
      combo->setCurrentIndex(combo->findText(text));
      // findText gives -1 for a text that is no item, which deselects the current one, and the
      // text is then put into the edit line.
      if (combo->currentIndex() < 0) combo->setEditText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
      edit->setText(text);
    }
  }
  DoorPanels().Actions = s.Tables.Akce;
  DoorPanels().KeyMap = s.Tables.Klavesnice;
  if (PristupRDForm) PristupRDForm.Raw()->Seznam = s.Tables.Pristupy;
}

// Saves what the form shows now, which may differ from the entry's stored record.
void TGensaLorvinForm::SaveButtonClick() {
  const GensaLorvinSettings s = Settings();
  // The file holds the configuration password and the access codes.
  Commands.SaveSettingsFile([&](IniFile& ini) { SaveGensaLorvinSettings(ini, s); }, true);
}

void TGensaLorvinForm::OpenButtonClick() {
  // The first callback loads a file into the form and the second writes the form out. The second
  // calls Settings() when it runs, so it sees the values the form has at that moment.
  Commands.OpenSettingsFile(
      [this](IniFile& ini) {
        // Loading starts from the current settings, so whatever the load leaves alone keeps the
        // value shown in the form.
        GensaLorvinSettings s = Settings();
        LoadGensaLorvinSettings(ini, s);
        SetSettings(s);
      },
      [this](IniFile& ini) { SaveGensaLorvinSettings(ini, Settings()); });
}

void TGensaLorvinForm::ExistButtonClick() {
  Commands.Existuje();
}

// Passes the ID as typed in the field, which may not have been accepted into the entry yet,
// together with the means to accept it.
void TGensaLorvinForm::HWIDButtonClick() {
  Commands.HWID(IDEdit->text().toStdString(), [this] { ZmenitButtonClick(); });
}

// Does nothing without a selected entry, and in that case the hardware check isn't run either,
// because || stops at the first true operand.
void TGensaLorvinForm::VolatButtonClick() {
  const int32_t index = Commands.SelectedIndex();
  if (!Commands.SelectedEntry() || !CheckHardwareKind(hkConfigurator)) return;
  // The clock's polls must not cross the call.
  if (IsUsbConnected()) Timer1->Off();
  CallDeviceWith(index, PhoneFrame(2, kCallCode, kCallValue), ShowCallMonitor);
}

void TGensaLorvinForm::ServisBtnClick() {
  // The clock's polls must not cross the service window's.
  Timer1->Off();
  // The window needs an entry that holds a record of this panel type; otherwise it isn't opened.
  // The clock is already off by then, and PageControl1PageChanged starts it when the records page
  // is next selected.
  const TZarizeni* e = Commands.SelectedEntry();
  if (!GensaLorvinServisForm || !e || !e->Record<TGensaLorvin>()) return;
  // These three must be set before exec(), which blocks until the window closes. DeviceRecord
  // points into the entry itself, while the password is taken from the form, so a newly typed one
  // is used without pressing Změnit.
  GensaLorvinServisForm->DeviceID = e->ID;
  GensaLorvinServisForm->DeviceRecord = e->Record<TGensaLorvin>();
  GensaLorvinServisForm->DevicePassword = DeviceText(HesloCfgEdit);
  GensaLorvinServisForm->exec();
}

// Same preconditions and clock handling as VolatButtonClick, but it sends a single request and
// opens no call monitor.
void TGensaLorvinForm::ZavesitButtonClick() {
  const int32_t index = Commands.SelectedIndex();
  if (!Commands.SelectedEntry() || !CheckHardwareKind(hkConfigurator)) return;
  if (IsUsbConnected()) Timer1->Off();
  SendLiveRequest(index, PhoneFrame(0, kHangUpCall, 0));
}

void TGensaLorvinForm::KlavesniceClick() {
  OpenKeyMapDialog();
}

void TGensaLorvinForm::AkceBtnClick() {
  OpenActionsDialog(kGensaLorvinAkceHelp);
}

// Opens the editor of the access list kept in the panel. The list itself is already in the
// dialog's Seznam, put there by ShowRecord or SetSettings, and is taken back when the form is
// accepted.
void TGensaLorvinForm::KodyBtnClick() {
  if (!PristupRDForm) return;
  // Set on each opening to this panel's limit before the list is shown.
  PristupRDForm->MaxPocet = kGensaLorvinMaxPristupy;
  if (const TZarizeni* e = Commands.SelectedEntry()) {
    // Changed just for an entry of this panel type with a record; for other entries the dialog
    // keeps the IDBrany it had.
    if (e->Typ == kGensaLorvinType && e->Record<TGensaLorvin>()) PristupRDForm->IDBrany = e->ID;
    // Narrowed to one byte, which is enough for the 1-250 range given on the ID field.
    PristupRDForm->IDZarizeni = uint8_t(e->ID);
  }
  // The list is shown before the dialog goes modal, since ShowModal does not return until it is
  // closed.
  PristupRDForm->ShowAccessList();
  PristupRDForm->ShowModal();
}

// Lends the card access editor this form's functions for the time it is open. They are assigned
// before ShowModal, which blocks, and cleared straight after it.
void TGensaLorvinForm::KodySDBtnClick() {
  if (!PristupSDForm) return;
  TPristupSDForm& sd = *PristupSDForm;
  sd.PrecistKartu = ReadPresentedCard;
  sd.PrecistSD = ReadCodesFromSD;
  sd.ZapsatSD = WriteCodesToSD;
  // With nothing selected the editor keeps the device ID it had before.
  if (const TZarizeni* e = Commands.SelectedEntry()) sd.IDZarizeni = e->ID;
  sd.ParamMenu = sd.PristupParamMenu;
  sd.HelpPage = kGensaLorvinPristupSDHelp;
  sd.ShowModal();
  // The editor may not call this form once it is closed.
  sd.PrecistKartu = nullptr;
  sd.PrecistSD = nullptr;
  sd.ZapsatSD = nullptr;
  sd.ParamMenu = nullptr;
}

// Edits the name labels kept on the panel's card. The dialog is given this panel's separator and
// two functions for reading and writing the card file.
void TGensaLorvinForm::UpravitJmenovkyBtnClick() {
  if (!NastaveniJmenovkyForm) return;
  TNastaveniJmenovkyForm& names = *NastaveniJmenovkyForm;
  names.OddelovacSD = kLorvinCardSeparator;
  names.ZapsatSouborSD = [this](int32_t ID, const std::string& FileName, const std::string& Data) {
    return WriteFileToSD(ID, FileName, Data);
  };
  names.PrecistJmenovkySD = [this](int32_t ID, std::string& FileName, std::string& Data) {
    return ReadNamesFromSD(ID, FileName, Data);
  };
  names.ShowModal();
  // Both functions capture this form, so they are removed once the dialog has closed and can't be
  // called after the form is gone.
  names.ZapsatSouborSD = nullptr;
  names.PrecistJmenovkySD = nullptr;
}

// The vemo:: prefix is essential: without it the method would call itself without end. The same
// holds for the two wrappers below.
bool TGensaLorvinForm::WriteFileToSD(int32_t ID, const std::string& FileName,
                                     const std::string& Data) {
  return vemo::WriteFileToSD(ID, FileName, Data);
}

bool TGensaLorvinForm::ReadNamesFromSD(int32_t ID, std::string& FileName, std::string& Data) {
  return vemo::ReadNamesFromSD(ID, FileName, Data);
}

// Hands over the form's CodeFiles, which the ReadCodesFromSD callback set in FormCreate uses as
// well.
uint32_t TGensaLorvinForm::ListCodeFiles(int32_t ID) {
  return vemo::ListCodeFiles(ID, CodeFiles);
}

void TGensaLorvinForm::NastavitCasBtnClick() {
  Timer1->SetTime();
}

void TGensaLorvinForm::CasvtableClick() {
  Timer1->Click();
}

// Pages are told apart by caption, not index, so the test holds if the tab order changes. An index
// of -1 gives an empty caption and matches neither page.
void TGensaLorvinForm::PageControl1PageChanged(int index) {
  const QString caption = PageControl1->tabText(index);
  if (caption == QString::fromUtf8(kGensaLorvinTabs[kGensaLorvinZaznamyPage])) Timer1->Start();
  // Recalculated on entry, because the time worked out earlier may be out of date by the time the
  // page is opened.
  if (caption == QString::fromUtf8(kGensaLorvinTabs[kGensaLorvinExportPage])) AddMinEditChange();
}

void TGensaLorvinForm::AddMinEditChange() {
  ExportTime.AddMinEditChange();
}

// Exports the entry's stored record, not the text in the controls, so edits not yet accepted with
// Změnit are not in the file. With no entry selected, or one without a record of this type, the
// function returns nullopt instead of a text. The clock is optional and is passed on as it comes.
void TGensaLorvinForm::ExportBtnClick() {
  ExportPanelCfg(PanelCfgDialog(), kGensardCfgName, ExportTime,
                 [this](const std::optional<PanelDateTime>& clock) -> std::optional<std::string> {
                   const TZarizeni* e = Commands.SelectedEntry();
                   const TGensaLorvin* r = e ? e->Record<TGensaLorvin>() : nullptr;
                   if (!r) return std::nullopt;
                   return GensardCfgText(*r, e->ID, clock);
                 });
}

// Uploads the first file of a drop and ignores the rest. A drop outside the card list does
// nothing.
void TGensaLorvinForm::FormDropFiles(const QStringList& files, const QPoint& pos) {
  if (files.isEmpty()) return;
  if (!DroppedOn(this, pos, SDCardList)) return;
  UploadFileToCard(files.first().toStdString());
}

// Qt delivers the drop event only if the drag was accepted here, so a drag without URLs is turned
// away from the start.
void TGensaLorvinForm::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TGensaLorvinForm::dropEvent(QDropEvent* e) {
  QStringList files;
  // Links to web pages also arrive as URLs; those that don't name a local file are filtered out,
  // which can leave the list empty.
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  // The position is in the form's own coordinates, which is what DroppedOn gets along with the
  // form.
  FormDropFiles(files, e->position().toPoint());
  e->acceptProposedAction();
}

// Hooked into the device family as kontrola by RegisterGensaLorvinFamily, so it works from its
// arguments alone and uses no control of the form.
void TGensaLorvinForm::FindItemUsingID(std::string& text, int32_t id, int32_t index) {
  GensaLorvinFindItemUsingID(text, id, index);
}

// The help page is chosen by the caption of the open tab, so the captions also serve as help keys.
void TGensaLorvinForm::HelpButtonClick() {
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

// Makes the panel type known to the program: it takes the basic family description, adds the parts
// that need this form, and registers the result. Registration comes last because it moves f away,
// so anything added later would be lost.
void RegisterGensaLorvinFamily() {
  DeviceFamily f = MakeGensaLorvinFamily();
  f.kontrola = &TGensaLorvinForm::FindItemUsingID;
  // Gets the address of the global form reference, not a form, so registration doesn't need the
  // form to exist yet.
  SetRecordFormSlots<TGensaLorvin>(f, "TGensaLorvinForm", &GensaLorvinForm, kGensaLorvinFormKind,
                                   kGensaLorvinTabs);
  // The two dialogs have help pages of their own beside those for the tabs, so they are appended
  // to the list.
  f.helpPages.push_back(kGensaLorvinAkceHelp);
  f.helpPages.push_back(kGensaLorvinPristupSDHelp);
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
