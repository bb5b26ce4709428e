#include "devices/panels/GensaLorvinUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "buslink/PanelData.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/RecordFormSlots.h"
#include "mainwindow/DeviceRegistry.h"
#include "platform/Rtl.h"

namespace vemo {

TGensaLorvinForm* GensaLorvinForm = nullptr;

namespace {

constexpr int kHesloCfgMax = 16;

QString Dec(int32_t v) {
  return QString::number(v);
}
// Tenths of a second with one decimal and a point: 30 is "3.0".
QString Tenths(int32_t v) {
  return QString::fromStdString(FloatToStrFixed(v / 10.0, 1));
}
QString Hex2(int32_t v) {
  return QString::fromStdString(IntToHex(v, 2));
}

void SetBits(int32_t bits, std::initializer_list<QCheckBox*> boxes) {
  int bit = 0;
  for (QCheckBox* b : boxes) b->setChecked((bits >> bit++) & 1);
}

}  // namespace

TGensaLorvinForm::TGensaLorvinForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GensaLorvinForm");
  setWindowTitle("Gensa Lorvin");
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  // All seven captions in view: the form grows to them.
  PageControl1->setUsesScrollButtons(false);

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
  OtevreniKartouCB = vstup.Add("Příkaz karty", "OtevreniKartouCB", new QComboBox(vstup.Widget()));
  OtevreniKartouCB->setEditable(true);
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
  vstup.End();

  // The card, log and export pages are filled by their own commands.
  for (size_t t = 4; t < kGensaLorvinTabs.size(); ++t)
    FormPage(PageControl1, kGensaLorvinTabs[t]).End();

  for (QLabel* l : findChildren<QLabel*>())
    if (l->buddy() == MonitorIDEdit) MonitorIDLabel = l;

  HelpButton = new QPushButton(QString::fromUtf8("Nápověda"), this);
  HelpButton->setObjectName("HelpButton");
  connect(HelpButton, &QPushButton::clicked, this, &TGensaLorvinForm::HelpButtonClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(HelpButton);
  auto* top = new QVBoxLayout(this);
  top->addWidget(PageControl1);
  top->addLayout(buttons);

  // A new entry's values; the dialogs' tables are left to the first shown entry.
  ShowControls(GensaLorvinDefaults(""));
  FormCreate();
}

void TGensaLorvinForm::FormCreate() {
  Commands.FormCreate();
}

void TGensaLorvinForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

void TGensaLorvinForm::ShowRecord(const TGensaLorvin& r) {
  ShowControls(r);
  // The dialogs edit these copies; Změnit takes them back.
  DoorPanels().KeyMap = r.Tlacitka;
  DoorPanels().Actions = r.Akce;
  if (PristupRDForm) PristupRDForm->Seznam = r.Pristupy;
}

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
  int item = -1;
  for (size_t i = 0; i < kGensaLorvinCardCommands.size(); ++i)
    if (kGensaLorvinCardCommands[i].value == r.OtevreniKartou) item = int(i);
  OtevreniKartouCB->setCurrentIndex(item);
  if (item < 0) OtevreniKartouCB->setEditText(Hex2(r.OtevreniKartou));
  ZmenaOteviraniEdit->setText(Hex2(r.ZmenaOtevirani));
  AutoOpenEdit->setText(Tenths(r.AutoOpen));
  AutoDoorsEdit->setText(Dec(r.AutoDoors));

  SetBits(r.Volby1, {VypinatKameruCB, VypinatLEDKamCB, SystemVemoCB, PouzitPristupSDCB,
                     PovolitKonfiguraciSDCB, PowerSaveCB, AutoHangCB, VemoInfoCB});
  SetBits(r.Volby2, {RealneVyzvaneniCB, InverzniZamekCB, PresmerujJakoCB, PrepocitatKlavesniciCB,
                     ZpozdeneZapnutiCB, OznamovatJenZamekCB, ZmenaOteviraniCipyCB});
  SetBits(r.UkladaniKaret, {SaveCardNumCB, SaveCardIDCB, SaveCardNameCB});
  PopisEdit->setText(QString::fromStdString(r.Popis));
  HavarieEdit->setText(QString::fromStdString(r.TextHavarie));
  HesloCfgEdit->setText(QString::fromStdString(r.HesloCfg));
}

void TGensaLorvinForm::FindItemUsingID(std::string& text, int32_t id, int32_t index) {
  GensaLorvinFindItemUsingID(text, id, index);
}

void TGensaLorvinForm::HelpButtonClick() {
  Commands.NapovedaTab(PageControl1->tabText(PageControl1->currentIndex()).toStdString());
}

void RegisterGensaLorvinFamily() {
  DeviceFamily f = MakeGensaLorvinFamily();
  f.kontrola = &TGensaLorvinForm::FindItemUsingID;
  SetRecordFormSlots<TGensaLorvin>(f, "TGensaLorvinForm", &GensaLorvinForm, kGensaLorvinFormKind,
                                   kGensaLorvinTabs);
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
