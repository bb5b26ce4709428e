// The reader interface's service window: the hardware and serial self-tests,
// the piezo and relay on demand and a reset, one request and one answer per
// button; no timer.
#pragma once

#include <QDialog>
#include <cstdint>

#include "buslink/FormContentUnit.h"

class QLabel;
class QPushButton;

namespace vemo {

class TRozhraniCteckyServisForm : public QDialog {
  Q_OBJECT

 public:
  explicit TRozhraniCteckyServisForm(QWidget* parent = nullptr);

  // Set by the opening form.
  int32_t DeviceID = 0;
  FormContent Content{*this};

  QPushButton* TestHWBtn = nullptr;
  QLabel* VysledekTestuLabel = nullptr;
  QPushButton* SerialTest1Btn = nullptr;
  QLabel* Test1Label = nullptr;
  QPushButton* SerialTest2Btn = nullptr;
  QLabel* Test2Label = nullptr;
  QPushButton* PiezoTestBtn = nullptr;
  QPushButton* ReleBtn = nullptr;
  QPushButton* ResetBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* BitBtn2 = nullptr;  // Konec

 public slots:
  void TestHWBtnClick();
  void SerialTest1BtnClick();
  void SerialTest2BtnClick();
  void PiezoTestBtnClick();
  void ReleBtnClick();
  void ResetBtnClick();
  void HelpBtnClick();
  void VysledekTestuLabelClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildContent();
  // Configuration mode, then service request `sub`; true with the answer in
  // `answer` (kBufSize bytes). A failure is reported: in `label` too when
  // the request went unanswered.
  bool Request(uint8_t sub, QLabel* label, uint8_t* answer);
  void SerialTest(uint8_t sub, QLabel* label);

  int designedLeft_ = 0;
};

extern FormRef<TRozhraniCteckyServisForm> RozhraniCteckyServisForm;

}  // namespace vemo
