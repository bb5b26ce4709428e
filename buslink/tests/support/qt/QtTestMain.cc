// gtest main for form tests: one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include "buslink/QtBusGuard.h"
#include "buslink/tests/support/WorkingFolder.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                   : qgetenv("QT_QPA_PLATFORM"));
  // What Qt keeps of its own (the file dialogs' history in QtProject.conf, the
  // runtime folder) goes to a folder of this run, not to the user's home where
  // test programs that run at once would share it.
  const vemo::testing::TempFolder qtHome("qt_home");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(qtHome.Path("config")));
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(qtHome.Dir().string()));
  QApplication app(argc, argv);
  // Every window is tested with the bus guard the program runs with.
  vemo::InstallBusGuard();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
