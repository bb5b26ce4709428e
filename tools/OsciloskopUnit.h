// "Osciloskop": the four-channel storage oscilloscope on the configurator's
// line sampler. Only channel 1 is filled from the sampler; the screen is a
// QImage the form draws into, and the paint box only shows it, so the drags'
// exclusive-or drawing stays on the image between repaints.
#pragma once

#include <QImage>

#include "buslink/FormContentUnit.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "buslink/QtPlacedDialog.h"
#include "tools/Osciloskop.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QToolButton;
class QPushButton;
class QGroupBox;

namespace vemo {

class TRadioGroup;
class TOsciloskop;

// The paint box: shows the form's image and hands the mouse to the form.
class TOscScreen : public QWidget {
  Q_OBJECT

 public:
  explicit TOscScreen(TOsciloskop& form, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  TOsciloskop& form_;
};

class TOsciloskop : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TOsciloskop(QWidget* parent = nullptr);

  FormContent Content{*this};
  ~TOsciloskop() override;

  OscState State;
  double Dacq = 1.0;
  double P = 1.0;         // trigger position, ms
  int32_t TrigLevel = 0;  // mV
  int Zoom = 100, Skoky = 20;
  bool Running = false, ScrollTogether = false;
  bool DragOffset = false, DragLevel = false, DragPosition = false;
  TFormulaNode* FormulaRoot = nullptr;
  // The screen as last drawn; the drags change it with the exclusive-or pen.
  QImage Screen;
  bool XorPen = false;

  TOscScreen* Obrazovka = nullptr;
  QListWidget* ChannelSelect = nullptr;
  QListWidget* ChannelTrig = nullptr;
  QComboBox* CitlivostSelect = nullptr;
  QComboBox* CZSelect = nullptr;
  TRadioGroup* BehGroup = nullptr;
  QGroupBox* SpousteniGroup = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QComboBox* ExtTrigSelect = nullptr;
  QSpinBox* TrigLevelEdit = nullptr;
  QLabel* TrigLevelLabel = nullptr;
  QLineEdit* TrigDobaEdit = nullptr;
  QLabel* TrigDobaLabel = nullptr;
  std::array<QToolButton*, 4> SpeedButtons{};
  QLineEdit* PosunEdit = nullptr;
  QToolButton* UpDown1Up = nullptr;
  QToolButton* UpDown1Down = nullptr;
  QLineEdit* JmenoEdit = nullptr;
  QCheckBox* ZobrazitBox = nullptr;
  QCheckBox* InverzeCheck = nullptr;
  QCheckBox* Popisky = nullptr;
  QScrollBar* PosunBar = nullptr;
  QToolButton* PosunSelect = nullptr;
  QLineEdit* HTrigEdit = nullptr;
  QToolButton* SpinButton2Up = nullptr;
  QToolButton* SpinButton2Down = nullptr;
  QSlider* Jas = nullptr;
  QSpinBox* ZoomEdit = nullptr;
  QSpinBox* SkokyEdit = nullptr;
  QLabel* XCurPos = nullptr;
  QLabel* YCurPos = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* CopyButton = nullptr;
  QPushButton* StartButton = nullptr;
  QWidget* Band = nullptr;  // the controls under the screen
  // Image index of ImageList1 the start and scroll-together buttons show.
  int StartImage = 2, PosunImage = 1;

  // The current view of the controls, as the drawing needs it.
  OscView View() const;
  int Selected() const;
  void StartCapture();
  void StopCapture();
  void UpdateStartButton();
  void ObrazovkaPaint();
  // The acquisition step's drawing: channel 1's old trace erased, the grid,
  // the new capture stored and drawn; the rest of the screen stays.
  void DrawCapture(const TSampleBuffer& raw);
  void UpdateScrollBar();
  void ShowChannelSettings();
  // The screen image at the paint box's size (built on first show).
  void EnsureScreen();

 public slots:
  void Timer1Timer();
  void StartButtonClick();
  void ChannelSelectChange();
  void CitlivostSelectChange();
  void PosunEditChange();
  void UpDown1Click(bool up);
  void JmenoEditExit();
  void ZobrazitBoxClick();
  void InverzeCheckClick();
  void PosunBarChange();
  void PosunSelectClick();
  void CZSelectChange();
  void BehGroupClick();
  void ZoomEditChange();
  void SkokyEditChange();
  void RadioButton1Click();
  void SpeedButton1Click();
  void TrigDobaEditChange();
  void TrigLevelEditChange();
  void HTrigEditChange();
  void SpinButton2Click(bool up);
  void ChannelSelectContextPopup();
  void SaveButtonClick();
  void CopyButtonClick();

  void ObrazovkaMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, int x, int y);
  void ObrazovkaMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, int x, int y);
  void ObrazovkaMouseUp();

  // The BMP of the screen as the save and the copy make it.
  QImage ScreenBitmap();

 protected:
  void FormShow() override;
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  friend class TOscScreen;
  void LayOut();
  void SetMarked(QWidget* w, const QString& text);
  bool TakeMark(QWidget* w);
  void DrawSelectedTrace();
  TimerId timer_ = 0;
  void BuildContent();
};

extern FormRef<TOsciloskop> Osciloskop;

}  // namespace vemo
