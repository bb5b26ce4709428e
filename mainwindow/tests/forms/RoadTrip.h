// What the road tests of the device families share: the demo bus file and
// the screenshots each step leaves when VEMO_SHOTS names a folder.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "buslink/Ports.h"
#include "buslink/tests/support/TestPaths.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/Project.h"
#include "mainwindow/tests/forms/DemoBus.h"

namespace vemo::testing {

// Saves the project under the progress window, empties the list and opens
// the file again, as a user closing and reopening the installation does.
inline ::testing::AssertionResult SaveAndReopenProject(ProgressPort& progress,
                                                       const std::string& path) {
  progress.Show("");
  const SaveResult saved = SaveProjectFile(path);
  progress.Hide();
  if (saved != SaveResult::Saved) return ::testing::AssertionFailure() << "not saved: " << path;
  ClearDevices();
  if (!OpenProjectFile(path)) return ::testing::AssertionFailure() << "not opened: " << path;
  return ::testing::AssertionSuccess();
}

// The index of the first entry with `id`, -1 when none.
inline int IndexOfId(int32_t id) {
  for (size_t i = 0; i < Devices().size(); ++i)
    if (Devices()[i].ID == id) return int(i);
  return -1;
}

// Selects the entry at `index` in the main window and opens it.
inline void OpenEntry(TMainForm& form, int index) {
  form.SetVypisItemIndex(index);
  form.VypisClick();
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
