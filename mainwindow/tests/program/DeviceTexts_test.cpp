// Every device text of every family on the demo bus, read from a device that
// holds it as Windows-1250 bytes (erased memory, older single-byte tools):
// the form shows its letters, and Změnit and Zapsat with the field untouched
// give the device back its own bytes. The fields are found by the program
// itself: a marker typed into each text field of the form and written shows
// where the device keeps it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DevTypes.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "mainwindow/Project.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/forms/DemoBusFixture.h"
#include "platform/Rtl.h"
#include "sim/SimBus.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo {
namespace {

using sim::Bytes;

// "Čížek" in Windows-1250: no UTF-8, five bytes as the marker has.
const std::string kCp1250Text = "\xC8\xED\x9E\x65k";
constexpr const char* kMarker = "Qj7%x";

class DeviceTextsTest : public testing::DemoBusFixture {
 protected:
  void SetUp() override {
    DemoBusFixture::SetUp();
    RegisterProgramFamilies();
    forms_ = CreateForms(ProgramForms(), {}, ScreenDensity{});
    ASSERT_EQ(SetConfiguratorAddress(255), stOk);
    ASSERT_EQ(LoadDevTypes(testing::SourceDir() + "/data"), "");
    // Every question (a new password, a write) answered yes.
    ui.answers = std::deque<MsgButton>(1000, mbYes);
  }

  void TearDown() override {
    HideDeviceForms();
    DestroyForms(forms_);
    ResetDevTypeTable();
    DemoBusFixture::TearDown();
  }

  std::vector<QWidget*> forms_;
  testing::TempFolder folder_{"device_texts"};
  int saved_ = 0;

  // The form the family shows for the entry at `index`.
  static QWidget* ShownForm(const DeviceFamily& family, int32_t index) {
    MainForm->SetVypisItemIndex(index);
    if (!ShowDeviceForm(index)) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && std::string(w->metaObject()->className()) == "vemo::" + family.form)
        return w;
    return nullptr;
  }

  // Přečíst of the entry, under the progress window as the program reads.
  bool Read(int32_t index, const sim::SimDevice& device) {
    progress.Show("Čtu");
    return ReadDevice(index, device.id, device.type);
  }

  bool NoError() const {
    for (const testing::ShownMessage& m : ui.messages)
      if (m.kind == MsgKind::Error) return false;
    return true;
  }

  // Změnit on the form, then the entry written as Zapsat writes it (a
  // family the list does not write, by the form's own Zapsat).
  bool ChangeAndWrite(QWidget& form, int32_t index) {
    auto* zmenit = form.findChild<QPushButton*>("ZmenitButton");
    if (!zmenit) return false;
    ui.messages.clear();
    zmenit->click();
    // Questions (an unusual password, say) are answered yes; an error refuses.
    if (!NoError()) return false;
    progress.Show("Zapisuji");
    const DeviceFamily* family = FindDeviceFamily(Devices()[size_t(index)].Typ);
    if (family && family->write) return ConfigureEntry(index);
    auto* zapsat = form.findChild<QPushButton*>("WriteButton");
    if (!zapsat) return false;
    zapsat->click();
    return NoError();
  }

  // The one error a Změnit with `text` in `edit` shows, "" for none or more.
  std::string Refusal(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    ui.messages.clear();
    edit->window()->findChild<QPushButton*>("ZmenitButton")->click();
    std::vector<std::string> errors;
    for (const testing::ShownMessage& m : ui.messages)
      if (m.kind == MsgKind::Error) errors.push_back(m.text);
    return errors.size() == 1 ? errors[0] : "";
  }

  static QString Repeat(const char* letter, size_t n) {
    QString s;
    for (size_t i = 0; i < n; ++i) s += QString::fromUtf8(letter);
    return s;
  }

  std::string Shown() const {
    std::string all;
    for (const std::string& t : ui.Texts()) all += t + "\n";
    return all;
  }

  // Where `text` stands in the device's EEPROM or FLASH.
  static std::pair<Bytes*, size_t> Find(sim::MemoryDevice& d, const std::string& text) {
    for (Bytes* m : {&d.eeprom, &d.flash}) {
      const auto at = std::search(m->begin(), m->end(), text.begin(), text.end());
      if (at != m->end()) return {m, size_t(at - m->begin())};
    }
    return {nullptr, 0};
  }
  // Families whose devices keep texts, by their records' type names, and how
  // many text fields a walk must meet in each at least: those kept as the
  // bytes they were read as, and those in the device's own letters (the
  // handsets' displays, the GSM gateways' single bytes).
  const std::map<std::string, size_t> expected_ = {
      {"TGensaLorvin", 2}, {"TGensaLorvinKX", 2},  {"TGensa7Y", 1},   {"TKamera", 1},
      {"TGXL", 1},         {"TDorn", 2},           {"TRU6", 2},       {"TCteckaRFID", 1},
      {"TCteckaBT", 1},    {"TRozhraniCtecky", 1}, {"TTelefon", 3},   {"TTelefonBix", 1},
      {"TNB4", 1},         {"TCteckaPN512", 1},    {"TNerdaRK14", 1},
  };
  const std::map<std::string, size_t> ownLetters_ = {
      {"TNerdaRK14", 1}, {"TLorvinFarel", 2}, {"TGSM", 1}, {"TGSM2", 20}};

  // Reads the first device of each family on the bus that has a form, shows
  // it and calls `each(device, memory, index, form, field)` for every device
  // text field of the form kept as the bytes it was read as (with `every`,
  // passwords and the fields in the device's own letters too); then checks
  // that every family was met with its fields.
  template <class Each>
  void EveryTextField(bool every, const Each& each) {
    std::map<std::string, size_t> met;
    std::set<const DeviceFamily*> seen;
    for (sim::SimDevice* device : bus.AllDevices()) {
      const DeviceFamily* family = FindDeviceFamily(device->type);
      auto* memory = dynamic_cast<sim::MemoryDevice*>(device);
      if (!family || !family->showForm || !memory || seen.count(family)) continue;
      const std::string name = family->name;
      // Configuration mode opens without a password: the texts are the point.
      device->SetPassword("");
      SCOPED_TRACE(name + " ID " + std::to_string(device->id));
      const int32_t index = AddDeviceAndRefresh(device->id, device->type);
      ASSERT_TRUE(Read(index, *device)) << Shown();
      QWidget* form = ShownForm(*family, index);
      ASSERT_NE(form, nullptr);
      std::vector<std::string> fields;
      for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if ((e->property("DeviceBytes").isValid() ||
             (every && e->property("DeviceText").isValid())) &&
            e->isEnabled() && (every || e->echoMode() == QLineEdit::Normal))
          fields.push_back(e->objectName().toStdString());
      if (fields.empty()) continue;
      seen.insert(family);
      for (const std::string& field : fields) {
        SCOPED_TRACE(field);
        form = ShownForm(*family, index);
        ASSERT_NE(form, nullptr);
        auto* edit = form->findChild<QLineEdit*>(QString::fromStdString(field));
        ASSERT_NE(edit, nullptr);
        each(*device, *memory, index, *family, edit);
        if (::testing::Test::HasFatalFailure()) return;
        ++met[name];
      }
    }
    std::map<std::string, size_t> expected = expected_;
    if (every)
      for (const auto& [name, count] : ownLetters_) expected[name] += count;
    for (const auto& [name, count] : expected) EXPECT_GE(met[name], count) << name;
    for (const auto& [name, count] : met)
      std::printf("%-18s %zu text fields\n", name.c_str(), count);
  }
};

TEST_F(DeviceTextsTest, EveryFamilyShowsWindows1250TextsAndWritesThemBackUntouched) {
  EveryTextField(false, [&](sim::SimDevice& device, sim::MemoryDevice& memory, int32_t index,
                            const DeviceFamily& family, QLineEdit* edit) {
    const QString field = edit->objectName();
    // Where the device keeps the field.
    edit->setText(kMarker);
    ASSERT_TRUE(ChangeAndWrite(*edit->window(), index)) << Shown();
    const auto [mem, at] = Find(memory, kMarker);
    ASSERT_NE(mem, nullptr) << "the marker is nowhere in the device";
    // The device now holds the text as single bytes.
    std::copy(kCp1250Text.begin(), kCp1250Text.end(), mem->begin() + long(at));
    const Bytes before = *mem;
    ASSERT_TRUE(Read(index, device));
    QWidget* form = ShownForm(family, index);
    ASSERT_NE(form, nullptr);
    auto* shown = form->findChild<QLineEdit*>(field);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text().toStdString(), "Čížek");
    // Uložit puts the letters into the settings file.
    QPushButton* save = form->findChild<QPushButton*>("SaveButton");
    if (!save) save = form->findChild<QPushButton*>("UlozitButton");
    if (save) {
      const std::string path = folder_.Path("nastaveni.ini");
      std::filesystem::remove(path);
      ui.fileAnswers = {{true, path}};
      ui.messages.clear();
      save->click();
      std::ifstream in(path, std::ios::binary);
      const std::string file((std::istreambuf_iterator<char>(in)), {});
      // Not every file holds every text; where it does, as letters.
      if (file.find("=Čížek") != std::string::npos) ++saved_;
      EXPECT_EQ(file.find(kCp1250Text), std::string::npos);
      EXPECT_EQ(file.find("\xEF\xBF\xBD"), std::string::npos);
    }
    ASSERT_TRUE(ChangeAndWrite(*form, index)) << Shown();
    EXPECT_EQ(std::string(mem->begin() + long(at), mem->begin() + long(at) + 5), kCp1250Text);
    EXPECT_EQ(*mem, before);
    // The list shows the letters too.
    if (field == "PopisEdit") {
      EXPECT_EQ(Devices()[size_t(index)].Popis, "Čížek");
    }
  });
  std::printf("settings files with the letters: %d\n", saved_);
  EXPECT_GE(saved_, 10);
}

// A text the device would keep cut is refused on Změnit with a message that
// says how much the field holds, the entry and the device as they were; a
// text of exactly that much is written and read back whole, one letter more
// is refused. Every device text field of every family, passwords too, in
// the letters each device keeps: UTF-8 (an accented letter takes two
// bytes), the handsets' displays (a lower-case Czech letter takes one) and
// the GSM gateways' single bytes.
TEST_F(DeviceTextsTest, EveryTextFieldRefusesWhatTheDeviceWouldCut) {
  EveryTextField(true, [&](sim::SimDevice& device, sim::MemoryDevice& memory, int32_t index,
                           const DeviceFamily& family, QLineEdit* edit) {
    const QString field = edit->objectName();
    const std::string popis = Devices()[size_t(index)].Popis;
    const int zmena = Devices()[size_t(index)].Zmena;
    const Bytes eeprom = memory.eeprom, flash = memory.flash;
    // 40 capitals: 80 bytes in UTF-8 and on a display, 40 single bytes,
    // more than any text field holds.
    const std::string message = Refusal(edit, Repeat("Č", 40));
    ASSERT_NE(message, "") << Shown();
    EXPECT_EQ(Devices()[size_t(index)].Popis, popis);
    EXPECT_EQ(Devices()[size_t(index)].Zmena, zmena);
    EXPECT_TRUE(memory.eeprom == eeprom && memory.flash == flash);

    // What the message says the field holds, and what a "č" takes there.
    const std::string bytes = " bajtů (písmeno s diakritikou zabírá dva)";
    const std::string display =
        " bajtů (malé písmeno s českou diakritikou zabírá jeden, velké dva)";
    const std::string chars = " znaků";
    size_t n = 0, cost = 0;
    std::string tail;
    for (const auto& [shape, c] : {std::pair{bytes, 2}, {display, 1}, {chars, 1}}) {
      const size_t at = message.rfind(shape);
      if (at == std::string::npos || at + shape.size() != message.size()) continue;
      size_t from = at;
      while (from > 0 && std::isdigit(static_cast<unsigned char>(message[from - 1]))) --from;
      n = std::stoul("0" + message.substr(from, at - from));
      cost = size_t(c);
      tail = shape;
    }
    ASSERT_GT(n, 0u) << "no byte or character count in: " << message;
    if (tail != chars) {
      EXPECT_NE(message.find("Chyba - "), std::string::npos) << message;
      EXPECT_NE(message.find(" může mít nejvýše "), std::string::npos) << message;
    }
    // Exactly n bytes in the field's letters, and one more.
    const QString exact = cost == 2 ? Repeat("č", n / 2) + (n % 2 ? "a" : "") : Repeat("č", n);
    QString over = exact + "a";
    // A display letter in capitals takes two: as many letters, one byte more.
    if (tail == display) over = QString::fromUtf8("Č") + exact.mid(1);
    EXPECT_EQ(Refusal(edit, over), message) << over.toStdString();
    EXPECT_TRUE(memory.eeprom == eeprom && memory.flash == flash);
    // A new password would lock the next read out of the device.
    if (edit->echoMode() != QLineEdit::Normal) return;
    QWidget* form = edit->window();
    edit->setText(exact);
    ASSERT_TRUE(ChangeAndWrite(*form, index)) << Shown();
    ASSERT_TRUE(Read(index, device)) << Shown();
    form = ShownForm(family, index);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLineEdit*>(field)->text(), exact);
  });
}

// A project whose text is longer than its device's field (written by hand,
// by another tool) opens with the text cut to what the device keeps, as a
// configuration password is, and says so naming the device: the form then
// takes it as it stands, and a write of the whole list sends the device what
// the list shows. Every device text field of every family.
TEST_F(DeviceTextsTest, AProjectsTextTooLongForItsDeviceOpensCutWithAMessage) {
  const std::string path = folder_.Path("texty.rediredi");
  EveryTextField(true, [&](sim::SimDevice& device, sim::MemoryDevice&, int32_t index,
                           const DeviceFamily& family, QLineEdit* edit) {
    if (edit->echoMode() != QLineEdit::Normal) return;
    const QString field = edit->objectName();
    edit->setText(kMarker);
    ui.messages.clear();
    edit->window()->findChild<QPushButton*>("ZmenitButton")->click();
    ASSERT_TRUE(NoError()) << Shown();
    ASSERT_EQ(SaveProjectFile(path), SaveResult::Saved) << Shown();
    std::string file;
    {
      std::ifstream in(path, std::ios::binary);
      file.assign(std::istreambuf_iterator<char>(in), {});
    }
    const QString tooLong = Repeat("Č", 40);
    const std::string marker = std::string("=") + kMarker + "\r\n";
    size_t replaced = 0;
    for (size_t at = file.find(marker); at != std::string::npos; at = file.find(marker, at)) {
      file.replace(at + 1, std::strlen(kMarker), tooLong.toStdString());
      ++replaced;
    }
    ASSERT_GT(replaced, 0u) << "the marker is nowhere in the project";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << file;
    }
    ui.messages.clear();
    ASSERT_TRUE(OpenProjectFile(path));
    const std::vector<std::string> texts = ui.Texts();
    ASSERT_EQ(texts.size(), 1u) << Shown();
    EXPECT_NE(texts[0].find("byly zkráceny"), std::string::npos) << texts[0];
    // "ID 12 (description): fields", or without a description "ID 12: …".
    const std::string id = "\r\nID " + std::to_string(device.id);
    EXPECT_TRUE(texts[0].find(id + " (") != std::string::npos ||
                texts[0].find(id + ": ") != std::string::npos)
        << texts[0];
    QWidget* form = ShownForm(family, index);
    ASSERT_NE(form, nullptr);
    const QString shown = form->findChild<QLineEdit*>(field)->text();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(tooLong.startsWith(shown)) << shown.toStdString();
    // What opened is what the device keeps: Změnit takes it as it stands.
    ui.messages.clear();
    form->findChild<QPushButton*>("ZmenitButton")->click();
    EXPECT_TRUE(NoError()) << Shown();
  });
}

}  // namespace
}  // namespace vemo
