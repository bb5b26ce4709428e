// The power supply's status window: live state, lamps and statistics of one
// supply, polled every 200 ms while the window is open.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/other/ZdrojStav.h"

class QLabel;
class QPushButton;

namespace vemo {

class TLED;

class TZdrojStavForm : public QDialog {
  Q_OBJECT

 public:
  explicit TZdrojStavForm(QWidget* parent = nullptr);
  FormContent Content{*this};

  // The opening checks with `owner` (the power supply form) disabled while
  // the configurator is checked; true when the window may be shown.
  bool Prepare(QWidget* owner, int32_t deviceId);
  // Prepare, then the window modally with the poll running.
  void Open(QWidget* owner, int32_t deviceId);
  int ShowModal();

  ZdrojStavPoller Poller;

  QLabel* StavLabel = nullptr;
  QLabel* VystupLabel = nullptr;
  QLabel* ProudLabel = nullptr;
  QLabel* NapetiAkuLabel = nullptr;
  QLabel* CasNapajeniLabel = nullptr;
  QLabel* CasAkuLabel = nullptr;
  QLabel* PocetZapnutiLabel = nullptr;
  QLabel* PrepnutiNaAkuLabel = nullptr;
  QLabel* ZivotnostAkuLabel = nullptr;
  QLabel* PocetNabijecichCykluLabel = nullptr;
  QLabel* PoslednichCykluLabel = nullptr;
  QLabel* PosledniZapnutiLabel = nullptr;
  QLabel* VymenitAkuLabel = nullptr;
  TLED* GreenLED = nullptr;
  TLED* YellowLED = nullptr;
  TLED* RedLED = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "Konec"

  QLabel* Label(ZdrojStavLabel l) const;

 public slots:
  void BitBtn1Click();
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void BuildContent();
  int designedLeft_ = 0;
};

extern FormRef<TZdrojStavForm> ZdrojStavForm;

}  // namespace vemo
