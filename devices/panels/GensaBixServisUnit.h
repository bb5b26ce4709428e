// The service windows of the Gensa Bix (TGensaBixServisForm, "Gensa Bix+
// Servis") and, built on the same window, the Gensa Bix Diru
// (GensaBixVovuServisUnit.h) and the Gensa ZR (GensaZRServisUnit.h). The poll
// and commands are GensaBixServis's, the production test GensaBixTest's.
#pragma once

#include <QDialog>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "devices/common/ServisRun.h"
#include "devices/common/ServisWindowUnit.h"
#include "devices/panels/GensaBixServis.h"
#include "devices/panels/GensaBixTest.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace vemo {

class TLEDLabel;
class TLogView;
struct TGensaBix;

class TBixServisForm : public QDialog, public ResultFormats {
  Q_OBJECT

 public:
  GensaBixServis Servis;
  GensaBixTest Test;
  FormContent Content{*this};
  // The panel's bus ID and record, set by the configuration form before
  // showing.
  int32_t ID = 0;
  const TGensaBix* Record = nullptr;

  QTabWidget* PageControl1 = nullptr;
  // I/O a napájení: the check boxes with their lamps, the state lamps.
  std::vector<std::pair<QCheckBox*, TLEDLabel*>> Outputs;
  std::map<std::string, TLEDLabel*> Lamps;
  QLabel *NapetiLabel = nullptr, *NapajeniLabel = nullptr, *HlasitostLabel = nullptr;  // Bix
  QLabel* MenicLabel = nullptr;                                                        // Diru
  QSlider* HlasitostTB = nullptr;                                                      // Bix
  QPushButton* NastavButton = nullptr;
  // Klávesnice
  QLabel* TlacitkoLabel = nullptr;
  QPushButton* I2CTlacitkaBtn = nullptr;
  // Reproduktor, Podsvětlení
  QSlider *TrackBar1 = nullptr, *TrackBar2 = nullptr, *TrackBar3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  // Sériová linka
  QPlainTextEdit* SerialMemo = nullptr;
  QLineEdit* SerialOut = nullptr;          // Bix
  QPushButton* SmazatSerialBtn = nullptr;  // ZR
  // Test (Bix, Diru)
  QPushButton* TestBtn = nullptr;
  TLogView* Vysledky = nullptr;
  // Below the pages
  TLEDLabel* StatusLED = nullptr;
  QPushButton *BitBtn1 = nullptr, *HelpBtn = nullptr, *ResetBtn = nullptr;

  TLEDLabel* Lamp(const std::string& name) const;
  QCheckBox* Check(const std::string& name) const;
  // The parameters of sub 1 from the check boxes (and the Bix's or Diru's
  // volume).
  std::vector<uint8_t> OutputParams() const;

 public slots:
  // Also run by the configuration form before it shows the window.
  void PageControl1Change();
  void NastavButtonClick();
  void BitBtn4Click();
  void TrackBar3Change();
  void SerialOutKeyPress();
  void SmazatSerialBtnClick();
  void ResetBtnClick();
  void I2CTlacitkaBtnClick();
  void HelpBtnClick();
  void TestBtnClick();
  bool TestRunning() const { return testRun_.Running(); }
  void VysledkyClick();

 protected:
  TBixServisForm(BixKind kind, const char* name, const char* caption);
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  // The configuration form's "Počet I2C DPS" and "Poč. adresa I2C".
  virtual std::pair<QLineEdit*, QLineEdit*> ConfigI2CEdits() const = 0;

 private:
  void BuildContent();
  GensaBixServisView View();
  GensaBixTestView TestView();
  void ShowState(const uint8_t* answer);
  void SetStatus(bool ok);

  int designedLeft_ = 0;
  ServisRun testRun_;
};

class TGensaBixServisForm : public TBixServisForm {
  Q_OBJECT

 public:
  TGensaBixServisForm();

 protected:
  std::pair<QLineEdit*, QLineEdit*> ConfigI2CEdits() const override;
};

extern FormRef<TGensaBixServisForm> GensaBixServisForm;

}  // namespace vemo
