// Every device form's settings file, offered to every other device form's
// Otevřít: refused with a message, the form left as it was. A form that
// serves several types opens the files of all of them. Saving over another
// form's file writes what a save to a new file does.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QWidget>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "platform/IniFile.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

// A form and the form whose files it opens: one layout (a sibling type may
// write a few keys more), or a file of keys all the form's own.
const std::set<std::pair<std::string, std::string>> kOpens = {
    {"TBastraLorvinForm", "TCorselLorvinForm"},
    {"TCorselLorvinForm", "TBastraLorvinForm"},
    {"TGensaBixForm", "TGensaBixVovuForm"},
    {"TGensaBixVovuForm", "TGensaBixForm"},
    {"TBastraBixForm", "TTelefonBixForm23"},
    {"TTelefonBixForm23", "TBastraBixForm"},
    // Every key of the type-9 phone's file is one of theirs (all three
    // phones keep one record).
    {"TBastraLorvinForm", "TTelefonForm"},
    {"TCorselLorvinForm", "TTelefonForm"},
};

struct SavedFile {
  int32_t typ;
  std::string form;
  std::string path;
};

class SettingsFilesAcrossFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPorts({&ui, &progress, &clock});
    RegisterProgramFamilies();
    forms = CreateForms(ProgramForms(), {}, ScreenDensity{});
    for (QWidget* w : forms) EnsureFormContent(*w);
  }
  void TearDown() override {
    ClearDevices();
    DestroyForms(forms);
    ResetDeviceList();
    SetPorts({});
  }

  QWidget* Form(const std::string& name) const {
    for (QWidget* w : forms)
      if (w->metaObject()->className() == "vemo::" + name) return w;
    return nullptr;
  }

  static bool Slot(QWidget* form, const std::string& name) {
    return form->metaObject()->indexOfSlot((name + "()").c_str()) >= 0;
  }
  // Uložit and Otevřít under either of the names the forms give them.
  static void Click(QWidget* form, const char* save, const char* ulozit) {
    QMetaObject::invokeMethod(form, Slot(form, save) ? save : ulozit);
  }

  // The form of `typ` shown for a new entry of that type, or null.
  QWidget* ShowFor(int32_t typ) {
    const DeviceFamily* family = FindDeviceFamily(typ);
    if (!family || family->form.empty()) return nullptr;
    QWidget* form = Form(family->form);
    if (!form || (!Slot(form, "SaveButtonClick") && !Slot(form, "UlozitButtonClick")))
      return nullptr;
    MainForm->CloseDeviceForms();
    ClearDevices();
    MainForm->SetVypisItemIndex(MainForm->AddDevice(10, typ));
    ShowDeviceForm(MainForm->VypisItemIndex());
    return form;
  }

  // The form's settings as its Uložit writes them now, to a new file or over
  // `old`'s copy; empty when it wrote none.
  std::string Saved(QWidget* form, const std::string& path, const std::string& old = {}) {
    std::filesystem::remove(path);
    if (!old.empty()) std::filesystem::copy_file(old, path);
    ui.answers.assign(4, mbYes);
    ui.fileAnswers = {{true, path}};
    Click(form, "SaveButtonClick", "UlozitButtonClick");
    ui.answers.clear();
    ui.fileAnswers.clear();
    return std::filesystem::exists(path) ? testing::FileBytes(path) : std::string();
  }

  testing::WorkingFolder folder;
  testing::FakeUi ui;
  testing::FakeProgress progress;
  sim::VirtualClock clock;
  std::vector<QWidget*> forms;
};

TEST_F(SettingsFilesAcrossFormsTest, AFormOpensOnlyItsOwnKindsFile) {
  std::vector<SavedFile> files;
  for (int32_t typ = 0; typ <= 255; ++typ) {
    QWidget* form = ShowFor(typ);
    if (!form) continue;
    const std::string path = folder.Path("typ" + std::to_string(typ) + ".ini");
    if (!Saved(form, path).empty()) files.push_back({typ, FindDeviceFamily(typ)->form, path});
    ui.messages.clear();
  }
  ASSERT_GT(files.size(), 25u);
  const std::string check = folder.Path("check.ini");
  for (int32_t typ = 0; typ <= 255; ++typ) {
    if (!ShowFor(typ)) continue;
    const std::string name = FindDeviceFamily(typ)->form;
    for (const SavedFile& f : files) {
      if (f.form == name) continue;
      QWidget* form = ShowFor(typ);
      const std::string before = Saved(form, check);
      ui.messages.clear();
      ui.fileAnswers = {{true, f.path}};
      Click(form, "OpenButtonClick", "OtevritButtonClick");
      ui.fileAnswers.clear();
      const std::string what = name + " (" + std::to_string(typ) + ") given the file of " + f.form +
                               " (" + std::to_string(f.typ) + ")";
      if (kOpens.count({name, f.form})) {
        EXPECT_TRUE(ui.messages.empty()) << what;
        continue;
      }
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + f.path +
                                                     " není souborem nastavení tohoto "
                                                     "zařízení.\r\nFormulář zůstal beze změny."})
          << what;
      EXPECT_EQ(Saved(form, check), before) << what;
      EXPECT_EQ(Saved(form, check, f.path), before) << name << " saved over the file of " << f.form;
    }
  }
}

// The layouts with lists: a list the form holds no entry of now writes nothing,
// and a file's list may be longer or shorter than the form's.
TEST(SettingsFileLayoutTest, ListsMatchWhateverTheirLength) {
  const char* panel = "[Vstup]\r\nZamek=3\r\n[Pristupy]\r\nTyp 1=1\r\nCode 1=12\r\n";
  const char* rows = "[Radek1]\r\nPrikaz=1\r\nHodnota=2\r\n";
  const struct {
    const char* file;
    const char* own;
    bool is;
  } cases[] = {
      {panel, "[Vstup]\r\nZamek=5\r\n", true},  // the form's list is empty
      {"[Vstup]\r\nZamek=3\r\n", "[Vstup]\r\nZamek=5\r\n[Pristupy]\r\nTyp 1=1\r\n", true},
      {"[Vstup]\r\nZamek=3\r\n[Pristupy]\r\nTyp 7=1\r\n", "[Vstup]\r\nZamek=5\r\n", true},
      {"[Vstup]\r\nZamek=3\r\nHeslo=1\r\n", "[Vstup]\r\nZamek=5\r\n", false},  // a key more
      {"[Vstup]\r\nZamek=3\r\n[Jiny]\r\nA=1\r\n", "[Vstup]\r\nZamek=5\r\n", false},
      {"[Vstup]\r\n", "[Vstup]\r\nZamek=5\r\n", false},  // nothing of the form's
      {"[Pristupy]\r\nTyp 1=1\r\n", "[Vstup]\r\nZamek=5\r\n", false},
      {"[vstup]\r\n zamek = 3\r\n", "[Vstup]\r\nZamek=5\r\n", true},  // names as INI reads them
      {rows, "", true},  // an empty grid opens a file of rows
      {"[Radek1]\r\nPrikaz=1\r\n[Radek2]\r\nPrikaz=4\r\n", rows, true},
      {"[Zdroj]\r\nMaxProud=2\r\n", "", false},
      {"", "", false},
      // A number inside a name is no list: another reader's tab is refused.
      {"[Konfigurace]\r\nA=1\r\n[Čtecka PN512]\r\nB=1\r\n", "[Konfigurace]\r\nA=1\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " | " + c.own);
    EXPECT_EQ(IsSettingsFileOf(IniFile::FromString(c.file), IniFile::FromString(c.own)), c.is);
  }
}

}  // namespace
}  // namespace vemo
