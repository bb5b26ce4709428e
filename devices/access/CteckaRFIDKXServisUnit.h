// The newer 125 kHz reader's self-test window (type 68): the reader's own
// measurements judged line by line, then a card; no timer.
#pragma once

#include <QDialog>
#include <memory>

#include "buslink/FormContentUnit.h"
#include "devices/access/ReaderServisUnit.h"

class QLabel;
class QPushButton;

namespace vemo {

class TCteckaRFIDKXServisForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCteckaRFIDKXServisForm(QWidget* parent = nullptr);

  // Set by the opening form: the ID and a copy of the entry's password.
  RfidKXServis Servis;
  FormContent Content{*this};

  QLabel* Label1 = nullptr;  // "Výsledky"
  TLogView* Vysledky = nullptr;
  QPushButton* TestBtn = nullptr;
  QPushButton* KonecBtn = nullptr;
  QPushButton* ResetBtn = nullptr;

 public slots:
  void TestBtnClick();
  void ResetBtnClick();
  void VysledkyClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();

  ReaderLogKinds kinds_{};
  int designedLeft_ = 0;
};

extern FormRef<TCteckaRFIDKXServisForm> CteckaRFIDKXServisForm;

}  // namespace vemo
