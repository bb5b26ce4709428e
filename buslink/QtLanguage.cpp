#include "buslink/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vemo {

bool UseCzechLanguage(QCoreApplication& app) {
  // Not the display name: Qt would append that to every window's own title.
  QCoreApplication::setApplicationName(QString::fromUtf8(kProgramTitle));
  auto* qt = new QTranslator(&app);
  if (!qt->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QCoreApplication::installTranslator(qt);
  return true;
}

}  // namespace vemo
