/*
 * Turns a help page name into a local path and hands it, as a file URL, to an installed opener or
 * else to the desktop's default handler. OpenHelpFile goes through OpenUrl, so a replaced opener
 * gets help pages as well as direct URLs.
 */
#include "buslink/HelpUnit.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <utility>

#include "buslink/Ports.h"

namespace vemo {
namespace {

UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

void SetUrlOpener(UrlOpener opener) {
  Opener() = std::move(opener);
}

void OpenUrl(const std::string& url) {
  if (Opener()) {
    Opener()(url);
    return;
  }
  QDesktopServices::openUrl(QUrl(QString::fromUtf8(url.data(), qsizetype(url.size()))));
}

std::string HelpFilePath(const std::string& fileName) {
  // Cut by characters, not bytes, so a Czech page name is never split.
  size_t end = 0;
  for (int chars = 0; end < fileName.size(); ++end) {
    // A byte of the form 10xxxxxx continues a UTF-8 character and is not counted, so the cut falls
    // just before the lead byte of character 256.
    if ((uint8_t(fileName[end]) & 0xC0) != 0x80 && ++chars > 255) break;
  }
  std::string path = fileName.substr(0, end);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

void OpenHelpFile(QWidget* window, const std::string& fileName) {
  const std::string path = HelpFilePath(fileName);
  const QFileInfo file(QString::fromUtf8(path.data(), qsizetype(path.size())));
  if (file.isFile()) {
    OpenUrl(
        QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded).toStdString());
    return;
  }
  Ui().MessageBox(MsgKind::Plain, "Není soubor s nápovědou:" + path, mbOK);
}

}  // namespace vemo
