// The configuration form of the additional ringer NB4 (type 67) on two tab
// pages, and the registration of its family with the main window.
#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/phones/NB4.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vemo {

class TCheckGroup;
class TFloatRangeInput;
class TRangeInput;

// A circle filled with one colour and outlined with another.
class TShape : public QLabel {
  Q_OBJECT

 public:
  explicit TShape(QWidget* parent = nullptr);
  // Blue-green-red values.
  uint32_t Brush() const { return brush_; }
  uint32_t Pen() const { return pen_; }
  void SetColors(uint32_t brush, uint32_t pen);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  uint32_t brush_ = 0xFFFFFF, pen_ = 0;
};

inline constexpr const char* kNB4Tabs[] = {"Základní", "Vyzvánění"};
constexpr int kNB4Rows = 6;
constexpr int kNB4PreviewMs = 200;

class TNB4Form : public QWidget {
  Q_OBJECT

 public:
  explicit TNB4Form(QWidget* parent = nullptr);
  ~TNB4Form() override;

  static void SetDefaults(TNB4& r) { NB4SetDefaults(r); }
  static std::string DecodeMemory(TNB4& r, const uint8_t* image) { return DecodeNB4(image, r); }
  static void EncodeMemory(const TNB4& r, uint8_t* image) { EncodeNB4(r, image); }
  // Every control but IDEdit.
  void ShowRecord(const TNB4& r);

  DeviceFormCommands Commands{*this, kNB4FormKind};
  FormContent Content{*this};

  QTabWidget* PageControl1 = nullptr;
  TRangeInput *IDEdit = nullptr, *DobaVyzvaneniEdit = nullptr, *PresmerovaniEdit = nullptr,
              *PocetPresmerovaniEdit = nullptr, *SkupinaEdit = nullptr,
              *SoucasneVolaniEdit = nullptr, *VirtualniCisloEdit = nullptr, *PrioritaEdit = nullptr,
              *HlasitostVyzvaneniEdit = nullptr;
  TFloatRangeInput* PeriodaBlikaniEdit = nullptr;
  QLineEdit *CodeEdit = nullptr, *Prikaz1Edit = nullptr, *Prikaz2Edit = nullptr,
            *PopisEdit = nullptr;
  QCheckBox *CodeSoundCB = nullptr, *GlobalCallAcceptCB = nullptr, *PovolitRedirediCB = nullptr,
            *PovolitPresmerovaniCB = nullptr, *PolaritaZvonkuCB = nullptr;
  // Rows 1..6 of the Vyzvánění page; rows 5 and 6 have no device field.
  std::array<TRangeInput*, 4> IDEdits{};
  std::array<QLineEdit*, kNB4Rows> MelodieEdits{};  // ..., MelodieOstatniEdit, MelodieZvonkuEdit
  std::array<TCheckGroup*, kNB4Rows> LEDCGs{};
  std::array<TShape*, kNB4Rows> Shapes{};
  std::array<QPushButton*, kNB4Rows> PlayButtons{};

  QPushButton *OpenButton = nullptr, *SaveButton = nullptr, *ReadButton = nullptr,
              *WriteButton = nullptr, *ZmenitButton = nullptr, *ExistButton = nullptr,
              *HWIDButton = nullptr, *HelpButton = nullptr;

  bool PreviewRunning() const { return timer_ != 0; }

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void HelpButtonClick();
  // Row n (1..6) plays its tune with its LED pattern on the ringer.
  void PlayButtonClick(int row);
  void PlayButton1Click() { PlayButtonClick(1); }
  void PlayButton2Click() { PlayButtonClick(2); }
  void PlayButton3Click() { PlayButtonClick(3); }
  void PlayButton4Click() { PlayButtonClick(4); }
  void PlayButton5Click() { PlayButtonClick(5); }
  void PlayButton6Click() { PlayButtonClick(6); }
  void PlayButton1ContextPopup();
  void Timer1Timer();
  void Shape3ChangeBounds() {}

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
  void StopPreview();
  bool blinkPhase_ = false;
  TimerId timer_ = 0;
};

extern FormRef<TNB4Form> NB4Form;

// Registers type 67: record, defaults, read, decode, configure-all write,
// project keys and the form.
void RegisterNB4Family();

}  // namespace vemo
