/*
 * Finds a fixed-pitch font by asking QFontInfo what each candidate really resolves to, since a
 * QFont holds only the request.
 */
#include "controls/QtFixedFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

namespace vemo {

QFont FixedPitchFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (QFontInfo(font).fixedPitch()) return font;
  for (const QString& family : QFontDatabase::families()) {
    if (!QFontDatabase::isFixedPitch(family)) continue;
    font.setFamily(family);
    font.setFixedPitch(true);
    if (QFontInfo(font).fixedPitch()) return font;
  }
  // No candidate passed, so this is the last one tried.
  return font;
}

}  // namespace vemo
