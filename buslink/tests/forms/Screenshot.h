// Pictures of forms for review: a form test grabs its window and, when
// VEMO_SCREENSHOT_DIR is set, saves it there as a PNG.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "buslink/tests/support/WorkingFolder.h"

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

// Where a test's pictures go: VEMO_SCREENSHOT_DIR when it is set, for
// looking at; else a folder of the test's own, removed afterwards, so the
// pictures are still made and checked on every run.
class ScreenshotFolder {
 public:
  ScreenshotFolder() : dir_(qEnvironmentVariable("VEMO_SCREENSHOT_DIR").toStdString()) {
    if (dir_.empty()) {
      temp_.emplace("vemo_shots");
      dir_ = temp_->Dir().string();
    }
    std::filesystem::create_directories(dir_);
  }
  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::optional<TempFolder> temp_;
  std::string dir_;
};

// Whether the picture holds more than one colour: the window drew something.
inline bool ShowsSomething(const QImage& img) {
  if (img.isNull()) return false;
  const QRgb first = img.pixel(0, 0);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != first) return true;
  return false;
}

// Saves the picture as a PNG at `path` and reads it back whole.
inline bool SavedAndReadBack(const QImage& img, const std::string& path) {
  const QString file = QString::fromStdString(path);
  return img.save(file) && QImage(file).size() == img.size();
}

}  // namespace vemo::testing
