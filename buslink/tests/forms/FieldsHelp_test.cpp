/*
 * Tests how a help page name becomes a path and then either an opened URL or a message. The
 * fixture works in a temporary folder, records what the URL opener receives and swaps in fake
 * ports, so a found page shows up in opened and a refused one in ui.messages. Ports, opener and
 * current folder outlive a test, which is why TearDown resets them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <string>
#include <vector>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/FakePorts.h"

namespace vemo {
namespace {

class HelpOpenerTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  Ports saved_;
  std::vector<QUrl> opened;  // what the system viewer was given
  QTemporaryDir dir;
  QString oldCwd = QDir::currentPath();

  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
    SetUrlOpener(
        [this](const std::string& url) { opened.emplace_back(QString::fromStdString(url)); });
    ASSERT_TRUE(dir.isValid());
    QDir::setCurrent(dir.path());
    ASSERT_TRUE(QDir().mkdir("Help"));
  }
  void TearDown() override {
    QDir::setCurrent(oldCwd);
    // The recorder captures this, so it has to go before the fixture does.
    SetUrlOpener({});
    SetPorts(saved_);
  }

  static void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
  }
};

TEST_F(HelpOpenerTest, OpensAnExistingPageFromTheWorkingFolder) {
  Touch("Help/Akce.html");
  OpenHelpFile(nullptr, "Help\\Akce.html");
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir(dir.path()).filePath("Help/Akce.html")));
}

TEST_F(HelpOpenerTest, AMissingPageIsNamedWithForwardSlashes) {
  OpenHelpFile(nullptr, "Help\\Akce.html");
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Plain);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  EXPECT_EQ(ui.messages[0].text, "Není soubor s nápovědou:Help/Akce.html");
  // A folder is no page.
  OpenHelpFile(nullptr, "Help");
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(HelpOpenerTest, ALongPathIsCutTo255CharactersBeforeTheCheck) {
  const std::string page = "Help/" + std::string(250, 'a');  // 255 characters
  Touch(QString::fromStdString(page));
  // Asks for 260 characters; cutting to 255 drops ".html" and leaves exactly the name of the file
  // made above.
  OpenHelpFile(nullptr, page + ".html");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(opened.size(), 1u);

  const std::string missing = "Help\\" + std::string(260, 'b');
  OpenHelpFile(nullptr, missing);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Není soubor s nápovědou:Help/" + std::string(250, 'b'));
}

TEST(HelpFilePathTest, CutsWholeCharacters) {
  EXPECT_EQ(HelpFilePath("Telefon\\Skupiny.html"), "Telefon/Skupiny.html");
  // The limit counts characters: 254 + 2 is one too many, so one é goes, although the kept text is
  // 256 bytes in UTF-8.
  const std::string name = std::string(254, 'a') + "éé";
  EXPECT_EQ(HelpFilePath(name), std::string(254, 'a') + "é");
}

}  // namespace
}  // namespace vemo
