/*
 * Drives a main window against the simulated bus and checks its captions, layout, start-up state,
 * audio lookup, opening of the interface and closing. The fixture first resets the global hardware
 * and main state, then installs fake ports and the simulated driver; each test builds its own form
 * after that, because the constructor already reads files and state. Tests that need an open
 * interface call FormActivate by hand. Results are read back from the recorded messages, the bytes
 * the bus saw from the PC and the form's public controls.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "buslink/AudioLibrary.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainUnit.h"
#include "sim/SimBus.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Comes first in the search list, and the error box has to quote exactly this entry.
constexpr const char* kNoAudio = "/nonexistent/lib/libportaudio.so.2";

// Holds everything a form depends on but not the form itself: as a local of the test it is
// destroyed before TearDown, while the driver and the ports still exist.
class MainFormTest : public ::testing::Test {
 protected:
  // The form reads its run-time files from the working folder: an empty one,
  // wherever the tests are run from.
  testing::WorkingFolder emptyWorkingFolder;
  sim::VirtualClock clock;
  // Built on the clock by reference, so the clock has to stay declared before it.
  sim::SimBus bus{clock};
  testing::FakeUi ui;
  testing::FakeProgress progress;
  // Owned here; the main state gets only the raw pointer. Declared after the bus, so it is
  // destroyed before the bus it was made for.
  std::unique_ptr<UsbDriver> driver;

  void SetUp() override {
    // The hardware and main state are global and outlive a test, so they are reset before anything
    // is put into them.
    ResetHardware();
    ResetMainState();
    SetPorts({&ui, &progress, &clock});
    // Code that waits by pumping messages through the port would see no simulated event without
    // this: every pump fires the timers that are due on the virtual clock.
    ui.onProcessMessages = [this] { clock.RunDueTimers(); };
    driver = sim::MakeSimDriver(bus);
    MainState().InterfaceDriver = driver.get();
    // Neither name is meant to be found, so the result does not depend on whether the machine has
    // PortAudio installed.
    AudioSearch() = {kNoAudio, "libportaudio-missing.so.2"};
  }

  void TearDown() override {
    // Closing comes first, while the driver, the clock and the ports are still in place. The ports
    // are cleared last, since they point at members that die with the fixture.
    CloseUsb();
    AudioSearch() = {};
    ResetMainState();
    ResetHardware();
    SetPorts({});
  }

  // The broadcast as a vector, to compare directly with what the bus recorded.
  std::vector<uint8_t> Broadcast() const {
    return std::vector<uint8_t>(kExitBroadcast.begin(), kExitBroadcast.end());
  }
};

using testing::WorkingFolder;

// Saves a 16 x 16 image of one colour into Images of the working folder, creating the folder when
// needed. A failed ASSERT leaves only this helper; the test is marked as failed but goes on.
void WriteIcon(const WorkingFolder& cwd, const std::string& name, QColor color) {
  fs::create_directories(cwd.Path() / "Images");
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(color);
  ASSERT_TRUE(img.save(QString::fromStdString((cwd.Path() / "Images" / name).string()), "PNG"));
}

TEST_F(MainFormTest, BuildsWithItsCzechCaptions) {
  TMainForm form;
  EXPECT_EQ(form.windowTitle().toStdString(), "Konfigurátor Vemo v " + ProgramFileVersion());
  EXPECT_EQ(form.size(), QSize(661, 514));

  struct Control {
    const char* name;
    const char* caption;
    const char* hint;
    bool enabled;
  };
  // Looked up by object name, so renaming a control breaks the test as much as changing its
  // caption. Only ServisBtn is expected to start disabled, and HelpButton is the one without a
  // hint. The "&" of "&Zavřít" is part of the text, as Qt returns the mnemonic mark too.
  const Control buttons[] = {
      {"ProhledatButton", "Prohledat", "Prohledá seznam zařízení Vemo", true},
      {"KonfigurovatButton", "Konfigurovat", "Nakonfiguruje postupně všechna zařízení v systému",
       true},
      {"PridatButton", "Přidat",
       "Přidá zařízení do seznamu (pokud se neshoduje ID a typ, nepůjde zařízení číst ani "
       "konfigurovat)",
       true},
      {"OdebratButton", "Odebrat", "Odebere zařízení ze seznamu", true},
      {"SmazatButton", "Smazat", "Vymaže seznam", true},
      {"VzorButton", "Vzor/Nastavit",
       "Nastaví ostatní zařízení stejného (nebo podobného) typu podle právě vybraného zařízení",
       true},
      {"SeznamBtn", "Seznam", "Export do souboru seznam hesel a čísel", true},
      {"ProhledatUSB", "Prohledat USB",
       "Vytvoří seznam USB zařízení vhodných ke komunikaci s konfigurátorem Vemo", true},
      {"OtevritButton", "Otevřít", "Otevření seznamu zařízení a jejich parametrů", true},
      {"UlozitButton", "Uložit", "Uložení seznamu zařízení a jejich parametrů", true},
      {"ServisBtn", "Servis", "Servisní funkce, používejte jen pokud víte co děláte", false},
      {"ZakazBtn", "Zakázat",
       "Dočasně zakáže tlačítka na zařízení (znemožní uživateli používat zařízení)\n"
       "Pravé tlačítko zobrazí další funkce",
       true},
      {"PovolBtn", "Povolit",
       "Povolí tlačítka na zařízení (umožní uživateli používat zařízení)\n"
       "Pravé tlačítko zobrazí další funkce",
       true},
      {"BitBtn2", "Konflikty", "Vyhledá konflikty v seznamu zařízení", true},
      {"FirmwareBtn", "Firmware", "Aktualizuje firmware ve vybraném zařízení (pokud to umožňuje)",
       true},
      {"NastavitHeslaBtn", "Nastavit hesla", "Nastaví zadané heslo, stejné pro všechny telefony",
       true},
      {"HeslaButton", "Náhodná hesla", "Nastaví náhodné hesla pro všechny telefony", true},
      {"NastaveniHWBtn", "Nastavení HW", "Nastavení komunikačního rozhraní", true},
      {"HelpButton", "Nápověda", "", true},
      {"BitBtn1", "&Zavřít", "Ukončí program", true},
  };
  for (const Control& c : buttons) {
    SCOPED_TRACE(c.name);
    auto* b = form.findChild<QPushButton*>(c.name);
    // Stops the test at a missing button instead of dereferencing null; the trace above tells
    // which one it was.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text().toStdString(), c.caption);
    EXPECT_EQ(b->toolTip().toStdString(), c.hint);
    EXPECT_EQ(b->isEnabled(), c.enabled);
  }
  EXPECT_EQ(form.Label1->text().toStdString(), "ID a typ");
  EXPECT_EQ(form.Label2->text().toStdString(), "Hardware");
  EXPECT_EQ(form.FirmwareLabel->text().toStdString(), "Firmware:");
  EXPECT_EQ(form.FirmwareLabel->toolTip().toStdString(), "Verze firmwaru komunikačního rozhraní");
  EXPECT_EQ(form.DeviceSelect->toolTip().toStdString(),
            "Vyberte z hardwarových zařízení komunikační rozhraní, které chcete používat");

  struct Item {
    QMenu* menu;
    std::vector<std::string> items;
  };
  const Item menus[] = {
      {form.SouborMenu, {"Otevřít", "Uložit", "Vytvořit seznam", "Ukončit"}},
      {form.HardwareMenu,
       {"Postupně prohledat a číst", "Rychle prohledat", "Rychle prohledat a přečíst",
        "Rychlý seznam", "Rychlý seznam a čtení", "Přečíst prvky v seznamu", "Konfigurovat",
        "Zakázat všechny", "Povolit všechny", "Nastavení HW", "Firmware", "Vybrat firmware"}},
      {form.NapovedaMenu, {"Nápověda", "Změny v programu", "O programu"}},
      {form.ScanMenu,
       {"Postupně prohledat a číst", "Rychle prohledat", "Rychle prohledat a přečíst",
        "Získat seznam", "Získat seznam a čtení", "Přečíst prvky v seznamu"}},
      {form.BlockMenu, {"Vybrané"}},
      {form.ViewMenu, {"Dekadické zobrazení", "Hexadecimální zobrazení"}},
  };
  for (const Item& m : menus) {
    SCOPED_TRACE(m.menu->objectName().toStdString());
    // The texts are compared as a whole list, so a changed order fails as well as a changed
    // caption. Separators carry no caption and are left out.
    std::vector<std::string> texts;
    for (QAction* a : m.menu->actions())
      if (!a->isSeparator()) texts.push_back(a->text().toStdString());
    EXPECT_EQ(texts, m.items);
  }
  // The items of the Hardware menu by their names.
  for (const auto& [name, text] :
       {std::pair{"ZakazatMI", "Zakázat všechny"}, std::pair{"PovolitMI", "Povolit všechny"},
        std::pair{"KonfigurovatMI", "Konfigurovat"}}) {
    // Searched below the menu, not the form, so the action must also be a descendant of the
    // Hardware menu.
    const QAction* a = form.HardwareMenu->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->text().toStdString(), text);
  }
  EXPECT_EQ(form.SouborMenu->title().toStdString(), "Soubor");
  EXPECT_EQ(form.HardwareMenu->title().toStdString(), "Hardware");
  EXPECT_EQ(form.NapovedaMenu->title().toStdString(), "Nápověda");
  // Only what has its handler is enabled.
  EXPECT_TRUE(form.KonecMI->isEnabled());
  EXPECT_TRUE(form.OtevritMI->isEnabled());
  EXPECT_TRUE(form.SeznamMI->isEnabled());
  EXPECT_TRUE(form.KonfigurovatMI->isEnabled());
  EXPECT_TRUE(form.ZakazatMI->isEnabled());
  EXPECT_TRUE(form.PovolitMI->isEnabled());
  EXPECT_TRUE(form.VybreneBM->isEnabled());
  EXPECT_TRUE(form.HelpMI->isEnabled());
  EXPECT_TRUE(form.AboutMI->isEnabled());
  EXPECT_TRUE(form.FirmwareMI->isEnabled());
  EXPECT_TRUE(form.VybratFirmwareMI->isEnabled());
  EXPECT_TRUE(form.DekadickeMI->isChecked());
  EXPECT_FALSE(form.HexView());
  // The two view items act as an exclusive pair: triggering one must uncheck the other, and
  // HexView follows.
  form.HexadecimalniMI->trigger();
  EXPECT_TRUE(form.HexView());
  EXPECT_FALSE(form.DekadickeMI->isChecked());

  EXPECT_EQ(form.OpenDialog1.title, "Otevřít");
  EXPECT_EQ(form.SaveDialog1.title, "Uložit soubor");
  EXPECT_EQ(form.ExportDialog.title, "Exportovat");
  EXPECT_EQ(form.FirmwareDialog.title, "Vybrat firmware");
}

TEST_F(MainFormTest, TheListTakesTheRoomTheWindowGains) {
  WorkingFolder cwd;
  TMainForm form;
  form.show();
  // Lets Qt deliver the pending show and layout events, so that the geometries taken next are the
  // settled ones.
  QApplication::processEvents();
  const QRect list = form.Vypis->geometry();
  const QRect button = form.BitBtn1->geometry();
  const QRect select = form.DeviceSelect->geometry();
  EXPECT_EQ(form.minimumSize(), form.size()) << "shrinking would clip the buttons";
  form.resize(form.width() + 200, form.height() + 150);
  QApplication::processEvents();
  // With 200 more in width and 150 in height the list keeps its top left corner and grows by both.
  // BitBtn1 only follows the right edge, and DeviceSelect moves with the bottom right corner;
  // neither changes size.
  EXPECT_EQ(form.Vypis->geometry(), list.adjusted(0, 0, 200, 150));
  EXPECT_EQ(form.BitBtn1->geometry(), button.translated(200, 0));
  EXPECT_EQ(form.DeviceSelect->geometry(), select.translated(200, 150));
  form.hide();
}

TEST_F(MainFormTest, CreationState) {
  TMainForm form;
  EXPECT_TRUE(form.VarovaniUkladani);
  EXPECT_TRUE(form.FirstActivation);
  // The working folder is empty, so this is the default date used when no ini file gives another.
  EXPECT_EQ(MainState().ReferenceDate, (TReferenceDate{2024, 7, 16}));
  // The row height follows the font: a font 15 pixels high gives rows of 19.
  EXPECT_EQ(form.VypisItemHeight, QFontMetrics(form.Vypis->font()).height() + 4);
  EXPECT_EQ(form.ObrazkyZarizeni.Count(), 1);  // the designed image 0 only
}

TEST_F(MainFormTest, MissingAudioLibraryGivesOneErrorBoxWithIgnore) {
  TMainForm form;
  // Looked for when sound is first asked for, not at start-up.
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(AudioState(), 0);
  // The second call must give the same answer without a second box, which the count of one message
  // proves.
  EXPECT_EQ(AudioState(), 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].text, std::string("Nemohu nalézt audio knihovnu ") + kNoAudio);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbIgnore));
  EXPECT_EQ(AudioState(), 0);
}

TEST_F(MainFormTest, WorkingFolderFilesAreRead) {
  // Takes over from the fixture's empty folder. Everything must be written before the form is
  // built, because the constructor is what reads it.
  WorkingFolder cwd;
  cwd.Write("Dorevozodivo.ini",
            "[Datum]\r\nRok=2024\r\nMesic=8\r\nDen=1\r\n[Konfigurace]\r\nVarovaniUkladani=0\r\n");
  // The four characters after "dt" are a hexadecimal type: 001A is 26, the image index checked
  // below. XYZW is not such a number and stands for a badly named file.
  WriteIcon(cwd, "dt001A.png", Qt::red);
  WriteIcon(cwd, "dtXYZW.png", Qt::blue);
  TMainForm form;
  EXPECT_EQ(MainState().ReferenceDate, (TReferenceDate{2024, 8, 1}));
  EXPECT_FALSE(form.VarovaniUkladani);
  EXPECT_EQ(form.ObrazkyZarizeni.Count(), 28);  // one image after type 26
  EXPECT_EQ(form.ObrazkyZarizeni.Image(26).toImage().pixelColor(8, 8), QColor(Qt::red));
  // The copies of image 0 before it are white-masked designed images.
  EXPECT_EQ(form.ObrazkyZarizeni.Image(5).size(), QSize(16, 16));
}

TEST_F(MainFormTest, FirstActivationOpensTheConfiguratorOnce) {
  TMainForm form;
  form.FormActivate();
  EXPECT_FALSE(form.FirstActivation);
  ASSERT_TRUE(IsUsbOpen());
  EXPECT_EQ(Hw().HardwareKind, hkConfigurator);
  EXPECT_EQ(form.DeviceSelect->currentText().toStdString(), sim::kSimDescription);

  // With the port closed again, a second search would show up as an open port.
  CloseUsb();
  form.FormActivate();  // a later activation searches nothing
  EXPECT_FALSE(IsUsbOpen());
}

TEST_F(MainFormTest, ClosingWithTheConfiguratorSendsTheExitBroadcast) {
  TMainForm form;
  form.FormActivate();
  ASSERT_TRUE(IsUsbConnected());
  bool closed = false;
  QObject::connect(&form, &TMainForm::Closed, [&] { closed = true; });
  // Drops what opening the interface has sent, so the trace compared below holds only the bytes of
  // closing.
  bus.ClearTrace();
  // Activation may have left messages of its own, so only the growth of the list counts.
  const size_t shown = ui.messages.size();

  form.close();
  EXPECT_EQ(bus.WrittenByPc(), Broadcast());
  EXPECT_FALSE(IsUsbOpen());
  EXPECT_TRUE(closed);
  EXPECT_EQ(ui.messages.size(), shown);  // nothing asks to save
}

TEST_F(MainFormTest, ClosingWithTheRfidReaderWritesNothing) {
  TMainForm form;
  form.FormActivate();
  // Only the kind is changed, the open port is still the simulated configurator's. That shows that
  // the kind decides whether the broadcast is sent, while the port is closed either way.
  Hw().HardwareKind = hkRfidReader;
  bus.ClearTrace();
  form.KonecMIClick();
  EXPECT_TRUE(bus.WrittenByPc().empty());
  EXPECT_FALSE(IsUsbOpen());
}

TEST_F(MainFormTest, ClosingWithNothingOpenWritesNothing) {
  // The form was never activated, so there is no port to send to or close.
  TMainForm form;
  form.BitBtn1->click();
  EXPECT_TRUE(bus.WrittenByPc().empty());
  EXPECT_FALSE(IsUsbOpen());
}

TEST_F(MainFormTest, MonitorLeftPlacesFormsOnTheMainWindowsMonitor) {
  TMainForm form;
  const int left = form.screen()->geometry().left();
  // One width of 1920 is taken off, not as many as fit: 2000 gives 80 and 4000 gives 2080, where a
  // remainder would give 160. The position 300 stays as it is. The left edge of the window's own
  // monitor is then added.
  EXPECT_EQ(form.MonitorLeft(2000), 80 + left);
  EXPECT_EQ(form.MonitorLeft(4000), 2080 + left);
  EXPECT_EQ(form.MonitorLeft(300), 300 + left);
}

TEST_F(MainFormTest, ScalingReachesTheControlsOnce) {
  TMainForm form;
  const QRect button = form.ProhledatButton->geometry();
  const QRect list = form.Vypis->geometry();
  // From 96 to 192 is a factor of 2, so the window becomes 1322 x 1028. A control scaled both by
  // itself and through its parent would come out four times as large, and the list must not also
  // gain the 661 by which the window widens.
  ScaleControl(form, 96, ScreenDensity{192, 192, 192});
  EXPECT_EQ(form.size(), QSize(2 * 661, 2 * 514));
  EXPECT_EQ(form.ProhledatButton->geometry(),
            QRect(2 * button.x(), 2 * button.y(), 2 * button.width(), 2 * button.height()));
  EXPECT_EQ(form.Vypis->geometry(),
            QRect(2 * list.x(), 2 * list.y(), 2 * list.width(), 2 * list.height()));
}

TEST_F(MainFormTest, DestroyingShutsTheAudioLibraryDown) {
  // The second name may really be found, depending on the machine, so the test has to hold both
  // with and without PortAudio.
  AudioSearch() = {kNoAudio, "libportaudio.so.2"};
  auto form = std::make_unique<TMainForm>();
  const int state = AudioState();
  // Destroyed by hand instead of at the end of the scope, so that the library's state can be
  // looked at afterwards.
  form.reset();
  if (state == kAudioReady) {
    EXPECT_EQ(AudioLib().handle, nullptr);
  }
  EXPECT_NE(AudioState(), kAudioReady);
}

}  // namespace
}  // namespace vemo
