// Numeric edits that colour their background by the state of the typed text,
// and their labelled forms.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/EditsModel.h"
#include "controls/Graphics.h"

class QLabel;

namespace vemo {

// 32-bit integer edit, decimal or hexadecimal. The text is the only store of
// the value; Value and IsOK are read from it each time.
class TRangeEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TRangeEdit(QWidget* parent = nullptr);

  // Raised on every text change, after the colour update.
  std::function<void()> OnChange;

  int32_t MinRange() const { return minRange_; }
  void SetMinRange(int32_t value);
  int32_t MaxRange() const { return maxRange_; }
  void SetMaxRange(int32_t value);
  TColor RangeColor() const { return colors_.range; }
  void SetRangeColor(TColor value);
  TColor NormalColor() const { return colors_.normal; }
  void SetNormalColor(TColor value);
  TColor ErrColor() const { return colors_.err; }
  void SetErrColor(TColor value);
  // 0 when the text is not a number; the range plays no part.
  int32_t Value() const;
  void SetValue(int32_t value);
  // Switching the base keeps the text and reads its digits again.
  bool IsHex() const { return isHex_; }
  void SetIsHex(bool value);
  // Minimum digits written by SetValue in hex; stored only.
  int32_t HexDigits() const { return hexDigits_; }
  void SetHexDigits(int32_t value) { hexDigits_ = value; }
  bool IsOK() const;

  std::string Text() const { return text().toStdString(); }
  void SetText(const std::string& value) { setText(QString::fromStdString(value)); }

  // Current background (clDefault until the text first changes).
  TColor Color() const { return color_; }
  void SetColor(TColor value);

 protected:
  virtual void Change();
  void UpdateColor();

 private:
  int32_t maxRange_ = 2147483647;
  int32_t minRange_ = -2147483647;
  EditColors colors_;
  bool isHex_ = false;
  int32_t hexDigits_ = 2;
  TColor color_ = clDefault;
};

// Real-number edit with a fixed number of decimals.
class TFloatRangeEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TFloatRangeEdit(QWidget* parent = nullptr);

  // Raised on every text change, before the colour update.
  std::function<void()> OnChange;

  // A change rewrites a numeric text with the new number of decimals.
  int32_t Decimals() const { return decimals_; }
  void SetDecimals(int32_t value);
  double MinRange() const { return minRange_; }
  void SetMinRange(double value);
  double MaxRange() const { return maxRange_; }
  void SetMaxRange(double value);
  TColor RangeColor() const { return colors_.range; }
  void SetRangeColor(TColor value);
  TColor NormalColor() const { return colors_.normal; }
  void SetNormalColor(TColor value);
  TColor ErrColor() const { return colors_.err; }
  void SetErrColor(TColor value);
  double Value() const;
  void SetValue(double value);
  // Value times 10^Decimals, halves to even; 255 with one decimal is "25.5".
  int32_t IntValue() const;
  void SetIntValue(int32_t value);
  bool IsOK() const;

  std::string Text() const { return text().toStdString(); }
  void SetText(const std::string& value) { setText(QString::fromStdString(value)); }

  TColor Color() const { return color_; }
  void SetColor(TColor value);

 protected:
  virtual void Change();
  void UpdateColor();

 private:
  double maxRange_ = 1000.0;
  double minRange_ = -1000.0;
  int32_t decimals_ = 1;
  EditColors colors_;
  TColor color_ = clDefault;
};

// Caption label and an edit in one control.
class TCustomRangeInput : public QWidget {
  Q_OBJECT

 public:
  std::string Caption() const;
  // Does not re-arrange label and edit.
  void SetCaption(const std::string& value);
  QLabel* EmbeddedLabel() const { return label_; }

  // Writes of a new value re-arrange; the same value does nothing.
  TLabelPosition LabelPosition() const { return labelPosition_; }
  void SetLabelPosition(TLabelPosition value);
  int32_t LabelSpacing() const { return labelSpacing_; }
  void SetLabelSpacing(int32_t value);
  int32_t EditWidth() const { return editWidth_; }
  void SetEditWidth(int32_t value);

  std::string Text() const;
  void SetText(const std::string& value);

  // The hint belongs to the label and shows over it.
  std::string Hint() const { return hint_; }
  void SetHint(const std::string& value);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value);

  // Arranges label and edit by LabelPosition.
  virtual void UpdateLayout();

  QSize sizeHint() const override { return size(); }

 protected:
  explicit TCustomRangeInput(QWidget* parent);
  // Called by the derived constructors once their edit exists.
  void Attach(QLineEdit* edit);
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Arrange(bool setHeight);
  void ApplyHint();

  QLabel* label_ = nullptr;
  QLineEdit* edit_ = nullptr;
  TLabelPosition labelPosition_ = lpAbove;
  int32_t labelSpacing_ = 2;
  int32_t editWidth_ = 100;
  std::string hint_;
  bool showHint_ = true;
  bool arranging_ = false;
};

class TRangeInput : public TCustomRangeInput {
  Q_OBJECT

 public:
  explicit TRangeInput(QWidget* parent = nullptr);

  TRangeEdit* EmbeddedEdit() const { return edit_; }

  int32_t MinRange() const { return edit_->MinRange(); }
  void SetMinRange(int32_t v) { edit_->SetMinRange(v); }
  int32_t MaxRange() const { return edit_->MaxRange(); }
  void SetMaxRange(int32_t v) { edit_->SetMaxRange(v); }
  TColor RangeColor() const { return edit_->RangeColor(); }
  void SetRangeColor(TColor v) { edit_->SetRangeColor(v); }
  TColor NormalColor() const { return edit_->NormalColor(); }
  void SetNormalColor(TColor v) { edit_->SetNormalColor(v); }
  TColor ErrColor() const { return edit_->ErrColor(); }
  void SetErrColor(TColor v) { edit_->SetErrColor(v); }
  int32_t Value() const { return edit_->Value(); }
  void SetValue(int32_t v) { edit_->SetValue(v); }
  bool IsHex() const { return edit_->IsHex(); }
  void SetIsHex(bool v) { edit_->SetIsHex(v); }
  int32_t HexDigits() const { return edit_->HexDigits(); }
  void SetHexDigits(int32_t v) { edit_->SetHexDigits(v); }
  bool IsOK() const { return edit_->IsOK(); }

 private:
  TRangeEdit* edit_;
};

class TFloatRangeInput : public TCustomRangeInput {
  Q_OBJECT

 public:
  explicit TFloatRangeInput(QWidget* parent = nullptr);

  TFloatRangeEdit* EmbeddedEdit() const { return edit_; }

  int32_t Decimals() const { return edit_->Decimals(); }
  void SetDecimals(int32_t v) { edit_->SetDecimals(v); }
  double MinRange() const { return edit_->MinRange(); }
  void SetMinRange(double v) { edit_->SetMinRange(v); }
  double MaxRange() const { return edit_->MaxRange(); }
  void SetMaxRange(double v) { edit_->SetMaxRange(v); }
  TColor RangeColor() const { return edit_->RangeColor(); }
  void SetRangeColor(TColor v) { edit_->SetRangeColor(v); }
  TColor NormalColor() const { return edit_->NormalColor(); }
  void SetNormalColor(TColor v) { edit_->SetNormalColor(v); }
  TColor ErrColor() const { return edit_->ErrColor(); }
  void SetErrColor(TColor v) { edit_->SetErrColor(v); }
  double Value() const { return edit_->Value(); }
  void SetValue(double v) { edit_->SetValue(v); }
  int32_t IntValue() const { return edit_->IntValue(); }
  void SetIntValue(int32_t v) { edit_->SetIntValue(v); }
  bool IsOK() const { return edit_->IsOK(); }

 private:
  TFloatRangeEdit* edit_;
};

}  // namespace vemo
