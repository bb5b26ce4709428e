// The demo bus file the road tests load: from VEMO_SOURCE_DIR, else from the
// first folder above the test binary that holds it.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <string>

#include "buslink/tests/support/TestPaths.h"

namespace vemo::testing {

inline std::string DemoBusFile() {
  const std::string rel = "/data/sim/demo.ini";
  if (std::getenv("VEMO_SOURCE_DIR")) return SourceDir() + rel;
  for (QDir d(QCoreApplication::applicationDirPath());;) {
    if (QFileInfo::exists(d.path() + QString::fromStdString(rel)))
      return d.path().toStdString() + rel;
    if (!d.cdUp()) return "." + rel;
  }
}

}  // namespace vemo::testing
