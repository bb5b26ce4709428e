// Help as the program gives it: the shipped data/ folder is the working
// folder, where the program runs, and the pages it would show are kept
// (relative to data/) instead of opened. Tests only read in data/; whatever a
// test writes goes to a TempFolder.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TestPaths.h"

namespace vemo::testing {

class HelpPages {
 public:
  HelpPages() : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(SourceDir() + "/data");
    SetUrlOpener([this](const std::string& url) {
      const std::filesystem::path file =
          QUrl(QString::fromStdString(url)).toLocalFile().toStdString();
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

// The help a window asks for while its test runs in a working folder of its
// own: the system viewer is kept out and every request noted. Asked() names
// the page of the last request, opened or reported missing, as the program
// looked for it ("Gensa7Y/Tlačítka.htm"), and only when the page ships under
// data/: a page that would be missing for the user fails the test.
class HelpRequests {
 public:
  HelpRequests() {
    SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  ~HelpRequests() { SetUrlOpener({}); }
  HelpRequests(const HelpRequests&) = delete;
  HelpRequests& operator=(const HelpRequests&) = delete;

  // "" when nothing was asked for, or (a failure of the test) when data/
  // lacks the page; `shipped` false: the page's name whether it ships or not.
  std::string Asked(const FakeUi& ui, bool shipped = true) const {
    static const std::string missing = "Není soubor s nápovědou:";
    std::string page;
    if (!opened.empty()) {
      const std::filesystem::path file =
          QUrl(QString::fromStdString(opened.back())).toLocalFile().toStdString();
      page = file.lexically_relative(std::filesystem::current_path()).generic_string();
    } else if (!ui.messages.empty() && ui.messages.back().text.rfind(missing, 0) == 0) {
      page = ui.messages.back().text.substr(missing.size());
    } else {
      return "";
    }
    const std::filesystem::path file = std::filesystem::path(SourceDir()) / "data" / page;
    if (!shipped || std::filesystem::is_regular_file(file)) return page;
    ADD_FAILURE() << "the help page " << page << " does not ship under data/";
    return "";
  }

  std::vector<std::string> opened;  // the URLs handed to the system viewer
};

}  // namespace vemo::testing
