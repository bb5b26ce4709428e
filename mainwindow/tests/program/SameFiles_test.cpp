// The 64-bit and the 32-bit program read and write the same files: both builds
// run these tests against the same fixture bytes, so a project one of them
// wrote is read by the other and written back unchanged, and the settings
// files its power supply and phone give are the same. The settings files and
// the code table are read back by the model tests of their folders, which the
// 32-bit run in CI takes.
//
// VEMO_WRITE_SAME_FILES=1 writes the fixtures anew (a project with a new
// entry of every registered family, and the settings of its power supply and
// phone); the tests then compare against what was just written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TestPaths.h"
#include "devices/other/Zdroj.h"
#include "devices/phones/Telefon.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/Project.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

fs::path Fixtures() {
  return fs::path(testing::SameFilesDir());
}

std::string FileBytes(const fs::path& p) {
  return testing::FileBytes(p.string());
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

const TZarizeni* FirstOfType(int32_t typ) {
  for (const TZarizeni& e : Devices())
    if (e.Typ == typ) return &e;
  return nullptr;
}

class SameFilesTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  testing::TempFolder folder{"vemo_same"};

  void SetUp() override {
    ResetDeviceRegistry();
    ResetDeviceList();
    SetPorts({&ui, &progress, nullptr});
    RegisterProgramFamilies();
    if (std::getenv("VEMO_WRITE_SAME_FILES")) WriteFixtures();
    ASSERT_TRUE(OpenProjectFile((Fixtures() / "Projekt.rediredi").string()));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SetPorts({});
  }

  static std::string ZdrojSettings(const TZarizeni& e) {
    IniFile ini;
    SaveZdrojSettings(ini, ZdrojToFields(*e.Record<TZdroj>(), e.ID));
    return ini.ToString();
  }
  static std::string TelefonSettings(const TZarizeni& e) {
    IniFile ini;
    SaveTelefonSettings(ini, TelefonToFields(*e.Record<TTelefon>(), e.ID));
    return ini.ToString();
  }

  void WriteFixtures() {
    fs::create_directories(Fixtures());
    int32_t id = 1;
    for (int32_t typ = 0; typ <= 255 && id <= 254; ++typ)
      if (FindDeviceFamily(typ)) AddDevice(id++, typ);
    ASSERT_EQ(SaveProjectFile((Fixtures() / "Projekt.rediredi").string()), SaveResult::Saved);
    WriteBytes(Fixtures() / "Zdroj.zdroj", ZdrojSettings(*FirstOfType(kZdrojType)));
    WriteBytes(Fixtures() / "Telefon.telefon", TelefonSettings(*FirstOfType(kTelefonType)));
    ClearDevices();
  }
};

TEST_F(SameFilesTest, AProjectOpensAndSavesToTheSameBytes) {
  const std::string fixture = FileBytes(Fixtures() / "Projekt.rediredi");
  ASSERT_GT(Devices().size(), 20u);
  const std::string path = folder.Path("kopie.rediredi");
  ASSERT_EQ(SaveProjectFile(path), SaveResult::Saved);
  EXPECT_EQ(FileBytes(path), fixture);
}

// The settings files of the power supply and the phone, from the records the
// project holds.
TEST_F(SameFilesTest, SettingsFilesAreWrittenTheSame) {
  const TZarizeni* zdroj = FirstOfType(kZdrojType);
  const TZarizeni* telefon = FirstOfType(kTelefonType);
  ASSERT_TRUE(zdroj && telefon);
  const std::string zdrojFile = FileBytes(Fixtures() / "Zdroj.zdroj");
  const std::string telefonFile = FileBytes(Fixtures() / "Telefon.telefon");
  EXPECT_EQ(ZdrojSettings(*zdroj), zdrojFile);
  EXPECT_EQ(TelefonSettings(*telefon), telefonFile);
}

}  // namespace
}  // namespace vemo
