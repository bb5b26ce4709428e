// Help as the program gives it: the shipped data/ folder is the working
// folder, where the program runs, and the pages it would show are kept
// (relative to data/) instead of opened. Tests only read in data/; whatever a
// test writes goes to a TempFolder.
#pragma once

#include <QString>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/TestPaths.h"

namespace vemo::testing {

class HelpPages {
 public:
  HelpPages() : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(SourceDir() + "/data");
    SetUrlOpener([this](const std::string& url) {
      const std::filesystem::path file = QUrl(QString::fromStdString(url)).toLocalFile().toStdString();
      opened.push_back(file.lexically_relative(std::filesystem::current_path()).string());
    });
  }
  ~HelpPages() {
    SetUrlOpener({});
    std::filesystem::current_path(old_);
  }
  HelpPages(const HelpPages&) = delete;
  HelpPages& operator=(const HelpPages&) = delete;

  // The pages opened so far, e.g. "GXL/Rozhraní B.html".
  std::vector<std::string> opened;

 private:
  std::filesystem::path old_;
};

}  // namespace vemo::testing
