// The one shared progress window. It is also the program's progress port:
// long operations go on only while it is visible, and its Stop button hides it.
#pragma once

#include <QWidget>
#include <string>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"

class QPushButton;

namespace vemo {

class TGauge;

class TProgressForm : public QWidget, public ProgressPort {
  Q_OBJECT

 public:
  explicit TProgressForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // ProgressPort: the caption carries the status text; the window is shown
  // without a modal loop.
  void Show(const std::string& title) override;
  void Hide() override;
  bool Visible() const override;
  void SetTitle(const std::string& title) override;
  void SetGauge(int min, int max, int pos) override;
  void SetGauge2(bool visible, int min = 0, int max = 100, int pos = 0) override;

  // Block transfers drive the inner gauge while it is shown.
  bool Gauge2Visible() const override;
  // While a colour is set the main gauge's bar is painted in it; clDefault
  // brings back its designed lime.
  void SetColor(TColor color) override;
  TColor Color() const { return color_; }

  TGauge* Gauge1 = nullptr;
  TGauge* Gauge2 = nullptr;
  QPushButton* BitBtn1 = nullptr;

 public slots:
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildContent();
  void FormShow();
  void LayOut();
  void KeepAboveModal();

  TColor color_ = clDefault;
};

// The program-wide instance, created at start-up.
extern FormRef<TProgressForm> ProgressForm;

}  // namespace vemo
