/*
 * Checks how the main form takes a device on the simulated bus into configuration mode. A test
 * prepares the bus, calls form->EnterConfigMode or its quiet variant, and then compares the frames
 * sent, the boxes and prompts raised and the state of the caller's window and the progress window.
 * The password goes in by reference and comes back as the one the device accepted. After a success
 * the window stays disabled and the progress visible for the caller's further work; after a
 * failure the window is enabled and the progress hidden.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>
#include <string>
#include <vector>

#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"

namespace vemo {
namespace {

// Notes, for every box and prompt, whether the caller's window was enabled
// and the progress window visible at that moment.
class WatchingUi : public testing::FakeUi {
 public:
  const QWidget* window = nullptr;
  const testing::FakeProgress* progress = nullptr;
  std::vector<std::string> states;

  // The state is noted before the call is passed on, so it shows the windows as they are when the
  // box opens. The base class still does its own recording, which the tests read from messages.
  MsgButton MessageBox(MsgKind kind, const std::string& text, unsigned buttons) override {
    Note("box");
    return FakeUi::MessageBox(kind, text, buttons);
  }
  bool PromptPassword(const std::string& caption, const std::string& prompt,
                      std::string& value) override {
    Note("prompt");
    return FakeUi::PromptPassword(caption, prompt, value);
  }

 private:
  // Makes one entry per box or prompt, for example "box enabled" or "prompt enabled progress". A
  // null window reads as disabled and a null progress adds nothing, so both pointers have to be
  // set before the states mean anything.
  void Note(const std::string& what) {
    states.push_back(what + (window && window->isEnabled() ? " enabled" : " disabled") +
                     (progress && progress->visible ? " progress" : ""));
  }
};

class EnterConfigModeTest : public testing::DeviceListFixture {
 protected:
  WatchingUi watching;
  QWidget window;

  void SetUp() override {
    DeviceListFixture::SetUp();
    watching.window = &window;
    watching.progress = &progress;
    // Done after the base set-up, so nothing there can put another UI in place of the watching
    // one.
    SetPorts({&watching, &progress, &clock});
  }

  sim::SimDevice& Device(int id, uint16_t type, const std::string& password = "") {
    sim::SimDevice& d = bus.AddGeneric(id, type);
    d.password = password;
    return d;
  }

  // InitConfig frames on the bus: "-" without a password, else the password.
  std::vector<std::string> InitConfigs() const {
    std::vector<std::string> v;
    for (const sim::Bytes& f : bus.SentOnBus()) {
      // The length test comes first and keeps the reads of f[0] and f[5] in range.
      if (f.size() < 9 || f[0] != 1 || f[5] != 1) continue;
      // A password lies between 8 leading and 2 trailing bytes: "tajne" makes a frame of 15 bytes,
      // of which 8 to 12 are taken. The 9-byte frame has to be told apart first, because there
      // begin + 8 is past end - 2 and the range would run backwards.
      v.push_back(f.size() == 9 ? "-" : std::string(f.begin() + 8, f.end() - 2));
    }
    return v;
  }

  bool Enter(int id, int typ, std::string& password) {
    return form->EnterConfigMode(&window, id, typ, password);
  }
};

// The bare request is tried first even though the caller supplies a password. The device accepts
// it, so "trombix" does not reach the bus.
TEST_F(EnterConfigModeTest, ADeviceWithoutPasswordTakesOneInitConfig) {
  Device(10, 31);
  std::string password = "trombix";
  EXPECT_TRUE(Enter(10, 31, password));
  EXPECT_EQ(InitConfigs(), (std::vector<std::string>{"-"}));
  EXPECT_TRUE(watching.prompts.empty());
  EXPECT_TRUE(watching.messages.empty());
  // The caller's work runs under the progress window with its window disabled.
  EXPECT_FALSE(window.isEnabled());
  EXPECT_TRUE(progress.visible);
  EXPECT_EQ(progress.title, "Inicializuji 10");
  EXPECT_FALSE(progress.gauge2);
  EXPECT_EQ(progress.pos, 0);
  EXPECT_EQ(bus.ownAddress, 255);
  EXPECT_TRUE(bus.Find(10)->configMode);
}

// The supplied password is the second attempt, sent after the bare request has been refused, and
// the user is asked only if that fails too.
TEST_F(EnterConfigModeTest, AnLoginPasswordNeverShowsThePrompt) {
  Device(10, 31, "tajne");
  std::string password = "tajne";
  EXPECT_TRUE(Enter(10, 31, password));
  EXPECT_EQ(InitConfigs(), (std::vector<std::string>{"-", "tajne"}));
  EXPECT_TRUE(watching.prompts.empty());
  EXPECT_EQ(password, "tajne");
  EXPECT_TRUE(bus.Find(10)->configMode);
}

TEST_F(EnterConfigModeTest, TypedPasswordsAreTriedUntilOneIsAccepted) {
  Device(10, 31, "tajne");
  std::string password = "spatne";
  // Two answers are queued because "spatne" is refused before the first prompt and "jine" before
  // the second. The accepted answer is then written back to the caller's variable.
  watching.promptAnswers = {{true, "jine"}, {true, "tajne"}};
  EXPECT_TRUE(Enter(10, 31, password));
  EXPECT_EQ(InitConfigs(), (std::vector<std::string>{"-", "spatne", "jine", "tajne"}));
  EXPECT_EQ(watching.prompts.size(), 2u);
  EXPECT_EQ(password, "tajne");
  // The prompt is shown over an enabled window; afterwards it is disabled again.
  EXPECT_EQ(watching.states,
            (std::vector<std::string>{"prompt enabled progress", "prompt enabled progress"}));
  EXPECT_FALSE(window.isEnabled());
  EXPECT_TRUE(watching.messages.empty());
}

// Cancelling is the user's own choice, so no box follows. The caller's password keeps its value,
// and both windows are restored although the bare and the supplied password were already tried.
TEST_F(EnterConfigModeTest, ACancelledPromptFailsSilently) {
  Device(10, 31, "tajne");
  std::string password = "spatne";
  watching.promptAnswers = {{false, ""}};
  EXPECT_FALSE(Enter(10, 31, password));
  EXPECT_TRUE(watching.messages.empty());
  EXPECT_EQ(password, "spatne");
  EXPECT_TRUE(window.isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(EnterConfigModeTest, FailuresEnableTheWindowAndHideTheProgressBeforeTheirMessage) {
  struct Case {
    const char* what;
    std::function<void(sim::SimBus&)> prepare;
    int typ;
    std::string message;
  };
  // A type mismatch names the wanted type first and the found one after DType=. A found type that
  // is not in the table is written as four hex digits, so 100 becomes 0064.
  const Case cases[] = {
      {"silent configurator", [](sim::SimBus& b) { b.SetSilent(true); }, 31,
       "USB konfigurátor neodpovídá, zkuste to znovu"},
      {"silent device", [](sim::SimBus& b) { b.RemoveAll(); }, 31,
       "Zařízení s číslem 10 neodpovídá"},
      {"line D shorted", [](sim::SimBus& b) { b.SetLineShort(true); }, 31,
       "Zařízení s číslem 10 neodpovídá"},
      {"another type", [](sim::SimBus&) {}, 9, "Zařízení není typ Telefon. DType=Zdroj"},
      {"a type missing from the table", [](sim::SimBus& b) { b.Find(10)->type = 100; }, 9,
       "Zařízení není typ Telefon. DType=0064"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bus is shared by the cases, so what an earlier one did to it is undone here. The device
    // has to be added before prepare runs, since one case changes the device found at 10.
    bus.RemoveAll();
    bus.SetSilent(false);
    bus.SetLineShort(false);
    Device(10, 31);
    c.prepare(bus);
    watching.messages.clear();
    watching.states.clear();
    std::string password;
    EXPECT_FALSE(Enter(10, c.typ, password));
    ASSERT_EQ(watching.messages.size(), 1u);
    EXPECT_EQ(watching.messages[0].text, c.message);
    EXPECT_EQ(watching.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(watching.messages[0].buttons, unsigned(mbAbort));
    // The single entry proves the order: had the box come before the clean-up, it would read "box
    // disabled progress".
    EXPECT_EQ(watching.states, (std::vector<std::string>{"box enabled"}));
    // The presence and type checks come before the first InitConfig, so none of these failures
    // gets as far as a password.
    EXPECT_TRUE(InitConfigs().empty());
  }
}

// The hexadecimal view changes only the number in the progress title, 10 becoming 0A. The error
// message keeps the decimal number.
TEST_F(EnterConfigModeTest, TheHexadecimalViewTitlesTheProgressInHex) {
  form->HexadecimalniMI->trigger();
  std::string password;
  EXPECT_FALSE(Enter(10, 31, password));  // nobody at 10
  EXPECT_EQ(progress.titles, (std::vector<std::string>{"Inicializuji 0A"}));
  EXPECT_EQ(watching.Texts(), (std::vector<std::string>{"Zařízení s číslem 10 neodpovídá"}));
}

// With no hardware at all the call fails without a word, while a reader in place of the
// configurator gets a message. In both cases the refusal comes before the progress window is used
// and before a byte is written.
TEST_F(EnterConfigModeTest, WithoutTheConfiguratorNothingIsShownOrSent) {
  Device(10, 31);
  std::string password;
  Hw().HardwareKind = 0;
  EXPECT_FALSE(Enter(10, 31, password));
  EXPECT_TRUE(watching.messages.empty());

  Hw().HardwareKind = hkRfidReader;
  EXPECT_FALSE(Enter(10, 31, password));
  EXPECT_EQ(watching.Texts(),
            (std::vector<std::string>{"Vybraný hardware není konfigurátor Vemo.\r\nVyberte "
                                      "konfigurátor Vemo."}));
  EXPECT_TRUE(progress.titles.empty());
  EXPECT_TRUE(window.isEnabled());
  EXPECT_TRUE(bus.WrittenByPc().empty());
}

TEST_F(EnterConfigModeTest, ALostLinkIsReportedInThreeLines) {
  Device(10, 31);
  bus.Unplug();
  PurgeUsb();  // the failing call records the link's error
  // Drops whatever the purge itself reported, so that only the message of the tested call is
  // compared.
  watching.messages.clear();
  std::string password;
  EXPECT_FALSE(Enter(10, 31, password));
  EXPECT_EQ(watching.Texts(),
            (std::vector<std::string>{"Chyba při práci s konfiguračním zařízením\r\nZařízení může "
                                      "být nepřipojeno\r\nZkuste prohledat USB zařízení"}));
  EXPECT_TRUE(progress.titles.empty());
}

// The bare request still goes out, as it carries no password. The 300 characters are refused
// before a second frame is sent, and the windows are restored as after other failures.
TEST_F(EnterConfigModeTest, APasswordTooLongForItsFrameIsRefusedByName) {
  Device(10, 31, "tajne");
  std::string password(300, 'x');
  EXPECT_FALSE(Enter(10, 31, password));
  EXPECT_EQ(watching.Texts(), (std::vector<std::string>{kPasswordTooLongText}));
  EXPECT_EQ(InitConfigs(), (std::vector<std::string>{"-"}));
  EXPECT_TRUE(window.isEnabled());
  EXPECT_FALSE(progress.visible);
}

// The quiet variant takes no window and leaves the progress alone, yet it prompts and writes the
// password back just as the full one does. For the found type it uses the short name, "Zdr" where
// the full variant writes "Zdroj".
TEST_F(EnterConfigModeTest, TheQuietVariantOnlyChecksTheDeviceAndNamesTheFoundTypeShort) {
  Device(10, 31, "tajne");
  std::string password = "spatne";
  watching.promptAnswers = {{true, "tajne"}};
  EXPECT_TRUE(form->EnterConfigModeQuiet(10, 31, password));
  EXPECT_EQ(password, "tajne");
  EXPECT_TRUE(progress.titles.empty());
  // No ping [0, 2] and no own address [5, 3, 255].
  for (const sim::Bytes& w : PcWrites()) {
    EXPECT_NE(w.at(0), 0);
    EXPECT_NE(w.at(0), 5);
  }

  EXPECT_FALSE(form->EnterConfigModeQuiet(10, 9, password));
  EXPECT_FALSE(form->EnterConfigModeQuiet(11, 31, password));
  EXPECT_EQ(watching.Texts(), (std::vector<std::string>{"Zařízení není typ Telefon. DType=Zdr",
                                                        "Zařízení s číslem 11 neodpovídá"}));
  EXPECT_EQ(watching.messages[0].buttons, unsigned(mbAbort));
}

// Unlike the full variant, which stays silent when the prompt is cancelled, this one ends with an
// error box.
TEST_F(EnterConfigModeTest, TheQuietVariantReportsACancelledPrompt) {
  Device(10, 31, "tajne");
  bus.Find(10)->configMode = false;
  std::string password = "spatne";
  watching.promptAnswers = {{false, ""}};
  EXPECT_FALSE(form->EnterConfigModeQuiet(10, 31, password));
  EXPECT_EQ(watching.Texts(),
            (std::vector<std::string>{"Chyba při inicializaci konfiguračního režimu"}));
  EXPECT_EQ(watching.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(watching.messages[0].buttons, unsigned(mbAbort));
}

}  // namespace
}  // namespace vemo
