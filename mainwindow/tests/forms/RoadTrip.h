// What the road tests of the device families share: the demo bus file and
// the screenshots each step leaves when VEMO_SHOTS names a folder.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "buslink/tests/support/TestPaths.h"

namespace vemo::testing {

// The demo bus file: from VEMO_SOURCE_DIR, else from the first folder above
// the test binary that holds it.
inline std::string DemoBusFile() {
  const std::string rel = "/data/sim/demo.ini";
  if (std::getenv("VEMO_SOURCE_DIR")) return SourceDir() + rel;
  for (QDir d(QCoreApplication::applicationDirPath());;) {
    if (QFileInfo::exists(d.path() + QString::fromStdString(rel)))
      return d.path().toStdString() + rel;
    if (!d.cdUp()) return "." + rel;
  }
}

// Numbered PNGs of the steps in the folder VEMO_SHOTS names; nothing without it.
class RoadShots {
 public:
  RoadShots() {
    if (const char* d = std::getenv("VEMO_SHOTS")) {
      dir_ = d;
      QDir().mkpath(QString::fromStdString(dir_));
    }
  }
  void Grab(QWidget& w, const std::string& name) {
    if (dir_.empty()) return;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d-", ++shot_);
    w.grab().save(QString::fromStdString(dir_ + "/" + prefix + name + ".png"));
  }

 private:
  std::string dir_;
  int shot_ = 0;
};

}  // namespace vemo::testing
