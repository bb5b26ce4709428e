// Pictures of forms for review: a form test grabs its window and, when
// VEMO_SCREENSHOT_DIR is set, saves it there as a PNG.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace vemo::testing {

// Shows `form`, grabs it and saves the picture as `name` when asked to.
// Returns the picture (null when saving was asked for and failed).
inline QImage GrabScreenshot(QWidget& form, const QString& name) {
  form.show();
  QApplication::processEvents();
  const QImage img = form.grab().toImage();
  form.hide();
  const QString dir = qEnvironmentVariable("VEMO_SCREENSHOT_DIR");
  if (dir.isEmpty()) return img;
  QDir().mkpath(dir);
  return img.save(QDir(dir).filePath(name)) ? img : QImage();
}

}  // namespace vemo::testing
