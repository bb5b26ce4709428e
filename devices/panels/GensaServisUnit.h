// The service window of the Gensa 7Y and Gensa 6P panels: one implementation
// whose pages follow the panel's type (TGensa7YServisForm and
// TGensa6PServisForm). The poll, commands and test are GensaServis's.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "controls/Graphics.h"
#include "devices/common/ServisWindowUnit.h"
#include "devices/panels/GensaServis.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;

namespace vemo {

class TGauge;
class TLEDLabel;
class TLogView;

class TGensaServisForm : public QDialog, public ResultFormats {
  Q_OBJECT

 public:
  TGensaServisForm(int32_t typ, const char* name, const char* caption);

  GensaServis Servis;
  FormContent Content{*this};
  // The panel's bus ID, set by the configuration form before showing.
  int32_t ID = 0;

  QTabWidget* PageControl1 = nullptr;
  // I/O a napájení
  QCheckBox *ZesilCheckBox = nullptr, *TEA1062CheckBox = nullptr, *ZamekCheckBox = nullptr,
            *VystupCheckBox = nullptr, *SvetloCheckBox = nullptr, *iButtonCheckBox = nullptr;
  QLabel *ZesilLabel = nullptr, *TEA1062Label = nullptr, *iButtonLabel = nullptr,
         *LinkaLabel = nullptr;  // 6P
  QPushButton* NastavButton = nullptr;
  // Klávesnice: 7Y circles 1-8 and the ellipse; 6P the label and the modules.
  std::array<QLabel*, 8> Shapes{};
  QLabel* Ellipse = nullptr;
  QLabel* TlacitkoLabel = nullptr;
  QPushButton* I2CButton = nullptr;
  // Reproduktor
  QSlider *TrackBar1 = nullptr, *TrackBar2 = nullptr;
  QLabel *VyskaLabel = nullptr, *DelkaLabel = nullptr;
  QPushButton* BitBtn4 = nullptr;
  // Podsvětlení
  std::vector<TLEDLabel*> LEDs;
  QSlider* TrackBar3 = nullptr;
  // Přiblížení
  QSlider* TrackBar4 = nullptr;
  QLabel* DobaLabel = nullptr;
  TGauge* Gauge = nullptr;
  // Test
  QPushButton* BitBtn2 = nullptr;
  TLogView* Vysledky = nullptr;
  QPushButton* KonecButton = nullptr;

  TColor ShapeColor(int i) const { return shapeColors_[size_t(i)]; }  // 0-7, 8 the ellipse
  uint8_t OutputMask() const;
  uint8_t LedMask() const;

 public slots:
  void NastavButtonClick();
  void BitBtn4Click();
  void TrackBar1Change();
  void TrackBar2Change();
  void TrackBar3Change();
  void TrackBar4Change();
  void LEDClick(int led);
  void BitBtn2Click();
  void VysledkyClick();
  void I2CButtonClick();  // "Konfigurovat I2C tlačítka"

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void BuildContent();
  GensaServisView View();
  void ShowButton(uint8_t code);
  void Paint(int shape, TColor c);

  int designedLeft_ = 0;
  std::array<TColor, 9> shapeColors_{};
};

}  // namespace vemo
