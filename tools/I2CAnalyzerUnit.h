// "I2C analyzátor": the I2C port of the configurator by hand, with the
// coloured log and the SDA, SCL and INT lamps. The log view, its kinds and
// the output line's marks are shared with the SPI analyzer.
#pragma once

#include <memory>

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"
#include "tools/I2CAnalyzer.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vemo {

class TLogView;
class TLEDLabel;

// An analyzer log on a TLogView with the six kinds, copying the whole log
// as HTML on Ctrl+C.
class LogViewAnalyzerLog : public AnalyzerLog {
 public:
  explicit LogViewAnalyzerLog(TLogView& view);
  void AppendLog(const std::string& text, AnalyzerKind kind) override;
  void NewLine() override;
  void Clear() override;

 private:
  TLogView& view_;
  std::array<LogKind, 6> kinds_{};
};

// The output line's marks: OKImage for a valid line, BadImage otherwise.
struct LineMarks {
  QLabel* OKImage = nullptr;
  QLabel* BadImage = nullptr;
  void Create(QWidget* parent);
  void Show(bool valid);
};

class TI2CAnalyzer : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TI2CAnalyzer(QWidget* parent = nullptr);

  FormContent Content{*this};
  ~TI2CAnalyzer() override;

  QLineEdit* VystupEdit = nullptr;
  LineMarks Marks;
  QLineEdit* SlaveEdit = nullptr;
  TLogView* Vypis = nullptr;
  TLEDLabel* SDALabel = nullptr;
  TLEDLabel* SCLLabel = nullptr;
  TLEDLabel* INTLabel = nullptr;
  QPushButton* MasterBtn = nullptr;
  QPushButton* SLaveBtn = nullptr;
  QPushButton* StartBtn = nullptr;
  QPushButton* ZapsatBtn = nullptr;
  QPushButton* PrecistBtn = nullptr;
  QPushButton* PosledniCteniBtn = nullptr;
  QPushButton* StopBtn = nullptr;
  QPushButton* ExistujeBtn = nullptr;
  QPushButton* SeznamBtn = nullptr;
  QPushButton* DelayBtn = nullptr;
  QPushButton* PullUpOnBtn = nullptr;
  QPushButton* PullUpOffBtn = nullptr;
  QPushButton* SWPBtn = nullptr;
  QPushButton* SARPBtn = nullptr;
  QPushButton* SmazatBtn = nullptr;
  QPushButton* BitBtn3 = nullptr;  // "Nápověda"
  QPushButton* BitBtn2 = nullptr;  // "Konec"

  I2CAnalyzerModel& Model() { return *model_; }

 public slots:
  void VystupEditChange();

 protected:
  void FormShow() override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::unique_ptr<LogViewAnalyzerLog> log_;
  std::unique_ptr<I2CAnalyzerModel> model_;
  void BuildContent();
};

extern FormRef<TI2CAnalyzer> I2CAnalyzer;

}  // namespace vemo
