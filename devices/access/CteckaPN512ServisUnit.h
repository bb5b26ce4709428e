// The MIFARE/DESFire readers' service windows: "Čtečka PN512 servis" (type
// 57) and, through TCteckaMifareKXServisForm, "Čtečka Mifare KX servis"
// (type 69). The pins live on the first page, the self-test on the second.
#pragma once

#include <QDialog>
#include <map>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/access/ReaderServisUnit.h"

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace vemo {

class TLED;
class TLEDLabel;

class TCteckaPN512ServisForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCteckaPN512ServisForm(QWidget* parent = nullptr) : TCteckaPN512ServisForm(57, parent) {}

  PN512Servis Servis;
  FormContent Content{*this};

  QTabWidget* PageControl1 = nullptr;
  std::map<std::string, QCheckBox*> CheckBoxes;  // by name: LEDRCB ...
  std::map<std::string, TLED*> Lamps;            // RLED ... and the inputs' MISOLL ...
  QPushButton* InitButton = nullptr;
  QPushButton* NastavButton = nullptr;
  QPushButton* DeInitBtn = nullptr;
  QPushButton* BeepButton = nullptr;
  QPushButton* TestBtn = nullptr;
  TLogView* Vysledky = nullptr;
  QPushButton* BitBtn1 = nullptr;  // Konec
  QPushButton* HelpBtn = nullptr;
  QPushButton* ResetBtn = nullptr;
  TLEDLabel* StatusLED = nullptr;

 public slots:
  void InitButtonClick() { Servis.InitButton(); }
  void NastavButtonClick() { Servis.Nastav(); }
  void DeInitBtnClick() { Servis.DeInit(); }
  void BeepButtonClick() { Servis.Beep(); }
  void TestBtnClick();
  void ResetBtnClick() { Servis.Reset(); }
  void HelpBtnClick();
  void PageControl1Change() { Servis.PageChange(); }
  void VysledkyClick();

 protected:
  TCteckaPN512ServisForm(int32_t typ, QWidget* parent);
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void BuildContent();

  ReaderLogKinds kinds_{};
  int designedLeft_ = 0;
};

extern FormRef<TCteckaPN512ServisForm> CteckaPN512ServisForm;

}  // namespace vemo
