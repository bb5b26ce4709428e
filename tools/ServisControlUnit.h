// "Servisní funkce": the service hub the main window's "Servis" button shows
// and hides. Its twelve buttons open the instruments, the tester, the bus
// statistics and the line measurements, or act on the bus themselves.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"

class QPushButton;

namespace vemo {

class TMainForm;

class TServisControlForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TServisControlForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  QPushButton* ProhledatButton = nullptr;
  QPushButton* VykazBtn = nullptr;
  QPushButton* VoltmetrBtn = nullptr;
  QPushButton* OsciloskopBtn = nullptr;
  QPushButton* ZmeritLinkuBtn = nullptr;
  QPushButton* I2CAnalyzerBtn = nullptr;
  QPushButton* AAButton = nullptr;
  QPushButton* I2CEEBtn = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* SPIAnalyzerBtn = nullptr;
  QPushButton* TesterBtn = nullptr;
  QPushButton* AkustikaBtn = nullptr;

 public slots:
  void ProhledatButtonClick();
  void VykazBtnClick();
  void ZmeritLinkuBtnClick();
  void HWIDButtonClick();
  void TesterBtnClick();
  void AkustikaBtnClick();
  void I2CAnalyzerBtnClick();
  void SPIAnalyzerBtnClick();
  void VoltmetrBtnClick();
  void AAButtonClick();
  void OsciloskopBtnClick();
  void I2CEEBtnClick();
  // The main window's "Servis": shows the hub, or hides it when shown.
  void ToggleShown();

 private:
  void BuildContent();
};

// Enables the main window's "Servis" button and lets it show and hide the hub.
void ConnectServisButton(TMainForm& main, TServisControlForm& hub);

extern FormRef<TServisControlForm> ServisControlForm;

}  // namespace vemo
