// What a font expectation can hold on this machine: one without any
// fixed-pitch face has none for a log or an editor to show.
#pragma once

#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace vemo::testing {

inline bool FixedPitchFontInstalled() {
  const QStringList installed = QFontDatabase::families();
  return std::any_of(installed.begin(), installed.end(),
                     [](const QString& f) { return QFontDatabase::isFixedPitch(f); });
}

}  // namespace vemo::testing
