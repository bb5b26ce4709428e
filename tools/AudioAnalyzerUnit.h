// "Audio Analyzer": four times a second the last capture of the line
// sampler is drawn over the bands of the chosen situation and judged in the
// memo, and the next capture is armed.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/Hardware.h"
#include "buslink/PortTimer.h"
#include "buslink/QtPlacedDialog.h"

class QComboBox;
class QPainter;
class QPlainTextEdit;
class QPushButton;

namespace vemo {

class TPaintBox;

class TAudioAnalyzerForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TAudioAnalyzerForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  QComboBox* VyberUrovni = nullptr;
  QPushButton* StartBtn = nullptr;
  QPushButton* StopBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* BitBtn1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

  bool Running() const { return timer_.Running(); }
  // The capture drawn and judged: the last one read completely.
  const TSampleBuffer& Capture() const { return capture_; }

 public slots:
  void StartBtnClick();
  void StopBtnClick();
  void HelpBtnClick();
  void Timer1Timer();

 protected:
  void FormShow() override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PaintBox1Paint(QPainter& p);
  void PlaceControls();

  PortTimer timer_;
  TSampleBuffer capture_{};
  void BuildContent();
};

extern FormRef<TAudioAnalyzerForm> AudioAnalyzerForm;

}  // namespace vemo
