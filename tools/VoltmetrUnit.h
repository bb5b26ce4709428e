// "Voltmetr": the supply, line D and line A voltages, ten times a second, as
// large coloured numbers over scrolling bar histories.
#pragma once

#include <QImage>
#include <array>

#include "buslink/FormContentUnit.h"
#include "buslink/PortTimer.h"
#include "buslink/QtPlacedDialog.h"
#include "tools/Voltmetr.h"

class QLabel;
class QPushButton;

namespace vemo {

class TPaintBox;

class TVoltmetrForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TVoltmetrForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  QLabel* NapajeniText = nullptr;
  QLabel* DigitalText = nullptr;
  QLabel* AudioText = nullptr;
  TPaintBox* NapajeniGraf = nullptr;
  TPaintBox* DigitalGraf = nullptr;
  TPaintBox* AudioGraf = nullptr;
  QPushButton* BitBtn1 = nullptr;

  bool Running() const { return timer_.Running(); }
  // The histories as last drawn: supply, line D, line A.
  const QImage& Graph(int32_t which) const { return graphs_[size_t(which)]; }

 public slots:
  void Timer1Timer();

 protected:
  void FormShow() override;
  void hideEvent(QHideEvent* event) override;

 private:
  void DrawGraphs();
  QLabel* Text(int32_t which) const;

  Voltmetr model_;
  std::array<QImage, kVoltmetrValues> graphs_;
  PortTimer timer_;
  void BuildContent();
};

extern FormRef<TVoltmetrForm> VoltmetrForm;

}  // namespace vemo
