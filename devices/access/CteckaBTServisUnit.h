// The Bluetooth reader's debug window (type 58): the traffic between the
// reader's Bluetooth module and the bus, commands typed for the module, the
// enciphered opening of the relay and a reset.
#pragma once

#include <QDialog>

#include "buslink/FormContentUnit.h"
#include "devices/access/ReaderServisUnit.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vemo {

class TLEDLabel;

class TCteckaBTServisForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCteckaBTServisForm(QWidget* parent = nullptr);

  BTServis Servis;  // DeviceID set by the reader form
  FormContent Content{*this};

  TLEDLabel* StatusLED = nullptr;
  QTabWidget* PageControl1 = nullptr;
  TLogView* DebugResults = nullptr;
  QLineEdit* BTCommandEdit = nullptr;
  QPushButton* StartBtn = nullptr;
  QPushButton* StopBtn = nullptr;
  QPushButton* ClearDebugBtn = nullptr;
  QPushButton* OdeslatBTBtn = nullptr;
  QPushButton* OtevritBtn = nullptr;
  QPushButton* KonecBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* ResetBtn = nullptr;

 public slots:
  void StartBtnClick() { Servis.Start(); }
  void StopBtnClick() { Servis.Stop(); }
  void ClearDebugBtnClick();
  void OdeslatBTBtnClick();
  void OtevritBtnClick() { Servis.Otevrit(); }
  void ResetBtnClick() { Servis.Reset(); }
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();

  ReaderLogKinds kinds_{};
  int designedLeft_ = 0;
};

extern FormRef<TCteckaBTServisForm> CteckaBTServisForm;

}  // namespace vemo
