/*
 * Loads the audio library from two candidates, a path beside the program and a name left to the
 * system's loader, and checks how far loading came. AudioState() stays kAudioMissing when neither
 * is found, is kAudioFound when a file was chosen but could not be used, and kAudioReady once the
 * library is initialised. Messages are caught by the fake user interface, and the tests on the
 * real library accept a machine without sound.
 */
#include "buslink/AudioLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "buslink/Tunes.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

class AudioLibraryTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;

  void SetUp() override { SetPorts({&ui, &progress, nullptr}); }
  void TearDown() override {
    // Shut down while the fake ports are still set, then detach them, since they are members that
    // die with the test.
    ShutdownAudioLibrary();
    SetPorts({});
  }
};

TEST_F(AudioLibraryTest, MissingLibraryNamesThePathTriedFirst) {
  LoadAudioLibrary({"/nonexistent/lib/libportaudio.so.2", "libportaudio-missing.so.2"});
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].text, "Nemohu nalézt audio knihovnu /nonexistent/lib/libportaudio.so.2");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbIgnore));
  EXPECT_EQ(AudioState(), kAudioMissing);
}

TEST_F(AudioLibraryTest, FileBesideTheProgramThatDoesNotLoad) {
  const vemo::testing::TempFolder folder("vemo_audio_broken");
  const fs::path dir = folder.Dir();
  fs::create_directories(dir / "lib");
  const std::string path = (dir / "lib" / "libportaudio.so.2").string();
  // The temporary stream closes the file at the end of this statement, so the text is on disk
  // before loading starts.
  std::ofstream(path) << "not a library";
  // The broken file beside the program is not passed over for the system's.
  LoadAudioLibrary({path, "libportaudio.so.2"});
  fs::remove_all(dir);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Nemohu načíst knihovnu " + path + ", nebudou fungovat audio funkce");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbIgnore));
  EXPECT_EQ(AudioState(), kAudioFound);
}

TEST_F(AudioLibraryTest, LibraryWithoutTheEntryPointsDoesNotLoad) {
  // libz is a valid library that the loader can open, so the failure here comes from the missing
  // audio functions.
  LoadAudioLibrary({"/nonexistent/lib/libportaudio.so.2", "libz.so.1"});
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Nemohu načíst knihovnu libz.so.1, nebudou fungovat audio funkce");
  EXPECT_EQ(AudioState(), kAudioFound);
  // No function pointer is left set after a failed load.
  EXPECT_EQ(AudioLib().api.Initialize, nullptr);
}

TEST_F(AudioLibraryTest, SystemLibraryWhenNoneIsBesideTheProgram) {
  LoadAudioLibrary({"/nonexistent/lib/libportaudio.so.2", "libportaudio.so.2"});
  ASSERT_NE(AudioState(), kAudioMissing);
  if (AudioState() == kAudioReady) {
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_NE(AudioLib().api.OpenStream, nullptr);
    ShutdownAudioLibrary();
    EXPECT_EQ(AudioLib().handle, nullptr);
  } else {
    // A machine without sound: the library loads but does not initialise.
    ASSERT_EQ(ui.messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(ui.messages[0].text.rfind("Chyba inicializace audio zařízení ", 0), 0u);
  }
}

// The player on the machine's own library: a tune plays, or, without an
// output device (as on a build machine), the library's error is shown.
TEST_F(AudioLibraryTest, PlayerOnTheRealLibrary) {
  LoadAudioLibrary({"/nonexistent/lib/libportaudio.so.2", "libportaudio.so.2"});
  if (AudioState() != kAudioReady) GTEST_SKIP() << "the library does not initialise here";
  TunePlayer player;
  player.PlayTune({{130, 1}}, false);
  if (!ui.messages.empty()) {
    // The prefix ends in a minus sign because PortAudio's error codes are negative numbers.
    EXPECT_EQ(ui.messages[0].text.rfind("Chyba při otevření zvukového zařízení: -", 0), 0u)
        << ui.messages[0].text;
  }
  player.StopTune();
  EXPECT_TRUE(player.IsTuneStopped());
}

}  // namespace
}  // namespace vemo
