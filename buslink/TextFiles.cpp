#include "buslink/TextFiles.h"

#include "platform/SafeFile.h"

namespace vemo {

bool OpenTextFile(const FileDialogRequest& dialog, std::string& text) {
  std::string path;
  if (!Ui().OpenFileDialog(dialog, path)) return false;
  const std::string why =
      ReadWholeFileOrWhy(path, text, kTextFileLimit, "Soubor " + path + " se nepodařilo otevřít");
  if (why.empty()) return true;
  Ui().MessageBox(MsgKind::Error, why, mbOK);
  return false;
}

bool SaveTextFile(const FileDialogRequest& dialog, const std::string& text) {
  std::string path;
  if (!Ui().SaveFileDialog(dialog, path)) return false;
  // Typed frames are sent as they stand, so a password in one stays in the
  // file: owner-only.
  if (SaveFileSafely(path, text, true)) return true;
  Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
  return false;
}

}  // namespace vemo
