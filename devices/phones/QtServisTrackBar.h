// The horizontal sliders of the Lorvin phones' service forms.
#pragma once

#include <QSlider>

namespace vemo {

inline QSlider* TrackBar(QWidget* parent, const char* name, int min, int max, int position) {
  auto* t = new QSlider(Qt::Horizontal, parent);
  t->setObjectName(name);
  t->setRange(min, max);
  t->setValue(position);
  return t;
}

}  // namespace vemo
