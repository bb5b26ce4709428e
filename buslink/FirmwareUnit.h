// The firmware window: the status of the running update, its log and the
// gauge. It is the cancel flag of the firmware updates of bus devices: they
// go on while it is visible, and its Stop button hides it.
#pragma once

#include <QWidget>

#include "buslink/Firmware.h"
#include "buslink/FormContentUnit.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vemo {

class TGauge;

class TFirmwareForm : public QWidget, public FirmwareWindow {
  Q_OBJECT

 public:
  explicit TFirmwareForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // FirmwareWindow; shown without a modal loop.
  void Show() override;
  void Hide() override;
  bool Visible() const override;
  void ClearLog() override;
  void ShowStatus(const std::string& text) override;
  void AppendLog(const std::string& text) override;
  void SetGaugeMin(int32_t value) override;
  void SetGaugeMax(int32_t value) override;
  void SetGaugeProgress(int32_t value) override;
  void SetStopCaption(const std::string& caption) override;

  QLabel* StatusLabel = nullptr;
  TGauge* Gauge1 = nullptr;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* VypisMemo = nullptr;
  QListWidget* SeznamChybLB = nullptr;
  QPushButton* StopBtn = nullptr;

 public slots:
  void StopBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormShow();
};

// The program-wide instance, created at start-up.
extern FormRef<TFirmwareForm> FirmwareForm;

}  // namespace vemo
