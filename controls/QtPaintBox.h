// A plain area that its owner paints: the paint handler gets a painter on
// the widget each time it needs drawing.
#pragma once

#include <QWidget>
#include <functional>

class QPainter;

namespace vemo {

class TPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TPaintBox(QWidget* parent = nullptr);

  std::function<void(QPainter&)> OnPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vemo
