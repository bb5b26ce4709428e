// The description scripts, end to end against a simulated generic device on
// the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/other/tests/AnyDeviceBusFixture.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs each script with the password "tajne" on a device that starts with ID 12. The returned text
// separates the outcomes: "Exit" means an Exit element was reached or a refused Authorize ended
// the script, "" means it ran off its end or was stopped by an argument error. Tests therefore
// append <Exit/> where going on has to be told from stopping.
class AnyDeviceScriptTest : public testing::AnyDeviceBusTest {
 protected:
  // A null record is a case of its own: FlashComplete then falls back to its default addressing
  // and answer code. A newId other than id matters to commits after which the device answers under
  // another address.
  std::string Run(const std::string& xml, const std::string& p = "", const TAnyDevice* r = nullptr,
                  int32_t id = 12, int32_t newId = 12) {
    return state.RunDescriptionScript(Script(xml), id, newId, p, "tajne", r);
  }
  int64_t ElapsedMs(int64_t startUs) { return (clock.NowUs() - startUs) / 1000; }
};

// The sum wraps at 8 bits: 1 + 12 + 255 + 8 + 0 + 5 + 0xAB is 452, so the byte sent is 0xC4.
uint8_t Sum(const Bytes& b) {
  uint8_t s = 0;
  for (uint8_t v : b) s = uint8_t(s + v);
  return s;
}

// The text is a bus frame whose fourth byte is its length, sum included. Message puts the device
// ID in the second byte, MessageNC leaves 0 there. The configurator wraps it in four bytes, the
// second being the inner length plus 4: 8 gives 12. Length 6 is refused, as five header bytes and
// the sum leave no room for a command, and so is 252, where adding 4 gives 256, more than a byte
// holds. Parameter characters replace dashes one by one, so "A" leaves one dash behind and the
// text no longer parses.
TEST_F(AnyDeviceScriptTest, MessagesBecomeFramesOrArgumentErrors) {
  struct Case {
    const char* name;
    std::string xml;
    std::string p;
    Bytes frame;        // the configurator frame written, without the sum
    std::string error;  // else the box shown
  } cases[] = {
      {"filled",
       "<Message>01 00 FF 08 00 05 --</Message>",
       "AB",
       {1, 12, 5, 0, 1, 12, 255, 8, 0, 5, 0xAB},
       ""},
      {"to all",
       "<MessageNC>01 00 FF 08 00 05 --</MessageNC>",
       "AB",
       {1, 12, 5, 0, 1, 0, 255, 8, 0, 5, 0xAB},
       ""},
      {"missing bytes are 0",
       "<Message>05 00 FF 0A 00 07</Message>",
       "",
       {1, 14, 5, 0, 5, 12, 255, 10, 0, 7, 0, 0, 0},
       ""},
      {"bytes past the frame are not sent",
       "<Message>05 00 FF 07 00 07 01 02 03</Message>",
       "",
       {1, 11, 5, 0, 5, 12, 255, 7, 0, 7},
       ""},
      {"later dashes stay",
       "<Message>01 00 FF 08 00 05 --</Message>",
       "A",
       {},
       "Chyba ve zprávě:01 00 FF 08 00 05 --"},
      {"no parameter",
       "<Message>01 00 FF 08 00 05 --</Message>",
       "",
       {},
       "Chyba ve zprávě:01 00 FF 08 00 05 --"},
      {"three bytes", "<Message>01 00 FF</Message>", "", {}, "Chyba ve zprávě:01 00 FF"},
      {"length 6",
       "<Message>01 00 FF 06 00 05</Message>",
       "",
       {},
       "Chyba ve zprávě:01 00 FF 06 00 05"},
      {"length 252",
       "<Message>01 00 FF FC 00 05</Message>",
       "",
       {},
       "Chyba ve zprávě:01 00 FF FC 00 05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so frames and boxes of the previous case have to go before
    // exactly one of either is expected.
    bus.ClearTrace();
    ui.messages.clear();
    // The result is "" for a sent frame and for a refused one alike; the trace and the boxes below
    // tell them apart.
    EXPECT_EQ(Run(c.xml, c.p), "");
    const auto sent = CarriedWrites();
    if (c.error.empty()) {
      ASSERT_EQ(sent.size(), 1u);
      Bytes expected = c.frame;
      // The sum starts at index 4: it belongs to the inner bus frame and leaves out the
      // configurator's four leading bytes.
      expected.push_back(Sum(Bytes(expected.begin() + 4, expected.end())));
      EXPECT_EQ(sent[0], expected);
      EXPECT_TRUE(ui.messages.empty());
    } else {
      EXPECT_TRUE(sent.empty());
      ASSERT_EQ(ui.Texts(), std::vector<std::string>{c.error});
      EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
    }
  }
}

// In the first script the Exit element is not reached, or the result would be "Exit". In the
// second the parameter 10001 replaces the 1 and is past the longest delay, yet the box quotes the
// 1 of the element. Had the script gone on, WaitKey would have added a second box.
TEST_F(AnyDeviceScriptTest, AnArgumentErrorEndsTheScript) {
  EXPECT_EQ(Run("<Delay>0</Delay><Exit/>"), "");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba ve zprávě:0"});
  ui.messages.clear();
  // The element's own text, also where the parameter text replaced it.
  EXPECT_EQ(Run("<Delay>1</Delay><WaitKey>x</WaitKey>", "10001"), "");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba ve zprávě:1"});
}

// Numbers are taken in decimal or with $ in hex, so $10 lasts 16 ms, and a trailing space makes
// the text invalid. A delay of 10000 is the longest accepted. Unanswered waits last 250 ms
// whatever code they wait for, but code 0 is refused before any time passes.
TEST_F(AnyDeviceScriptTest, DelaysAndWaitsTakeTheirTimeAndGoOn) {
  struct Case {
    const char* name;
    std::string xml;
    std::string p;
    int64_t ms;
    bool error;
  } cases[] = {
      {"Delay 10000", "<Delay>10000</Delay>", "", 10000, false},
      {"Delay 10001", "<Delay>10001</Delay>", "", 0, true},
      {"trailing space", "<Delay>10 </Delay>", "", 0, true},
      {"hex", "<Delay>$10</Delay>", "", 16, false},
      {"parameter replaces", "<Delay>abc</Delay>", "25", 25, false},
      {"no answer", "<WaitForAnswer>7</WaitForAnswer>", "", 250, false},
      {"no frame", "<WaitForMessage>3</WaitForMessage>", "", 250, false},
      {"no config answer", "<WaitForConfigAnswer>9</WaitForConfigAnswer>", "", 250, false},
      {"wait 0", "<WaitForAnswer>0</WaitForAnswer>", "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    const int64_t start = clock.NowUs();
    // A wait that times out does not stop the script.
    EXPECT_EQ(Run(c.xml + "<Exit/>", c.p), c.error ? "" : "Exit");
    EXPECT_EQ(ui.messages.size(), c.error ? 1u : 0u);
    if (!c.error) {
      // Delays under 250 ms must match to the millisecond. The waits, and the long delay with
      // them, get 20 ms of play.
      EXPECT_NEAR(double(ElapsedMs(start)), double(c.ms), c.ms >= 250 ? 20 : 0);
    }
  }
}

TEST_F(AnyDeviceScriptTest, AConfigAnswerEndsItsWait) {
  // The type request is answered at once: the wait ends there, well before 250 ms.
  const int64_t start = clock.NowUs();
  // The frame asks with command 9, and 10 is the code of the type answer, so the wait has to name
  // the answer's code and not the command's.
  EXPECT_EQ(Run("<Message>01 00 FF 07 00 09</Message><WaitForConfigAnswer>10</WaitForConfigAnswer>"
                "<Exit/>"),
            "Exit");
  EXPECT_LT(ElapsedMs(start), 50);
}

TEST_F(AnyDeviceScriptTest, WithoutTheConfiguratorBusCommandsDoNothing) {
  Hw().HardwareKind = hkRfidReader;
  const int64_t start = clock.NowUs();
  EXPECT_EQ(Run("<Message>01 00 FF 07 00 09</Message><WaitForAnswer>7</WaitForAnswer>"
                "<WaitForMessage>3</WaitForMessage><WaitForConfigAnswer>9</WaitForConfigAnswer>"
                "<FlashComplete>0</FlashComplete><Authorize type='1'/><Exit/>"),
            "Exit");
  // Exactly 0 ms shows that the waits were skipped and not timed out; three timeouts would have
  // taken 750 ms.
  EXPECT_EQ(ElapsedMs(start), 0);
  EXPECT_TRUE(PcWrites().empty());
  EXPECT_TRUE(ui.messages.empty());
  // With type 1 the script goes on at level 1 even though no login took place.
  EXPECT_EQ(state.AccessLevel, 1);
  // Refused without type: the script ends.
  EXPECT_EQ(Run("<Authorize/><Delay>5</Delay>"), "Exit");
  EXPECT_EQ(state.AccessLevel, 0);
}

TEST_F(AnyDeviceScriptTest, DebugCommandsCollectForTheConsole) {
  // A lower-case "debug" is no command; Debug takes its own text, never the parameter.
  EXPECT_EQ(Run("<Debug>Start</Debug><debug>Bogus</debug><Debug>Filter=06 0C</Debug>"
                "<Debug>Clear</Debug>",
                "Stop"),
            "");
  // Accepted commands are joined in script order, each closed by a semicolon, which is the form
  // ParseDebugCommands takes.
  EXPECT_EQ(state.DebugCommands, "Start;Filter=06 0C;Clear;");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Run("<Debug>Bogus</Debug><Debug>Stop</Debug><Exit/>"), "");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Neznámý příkaz DEBUG:Bogus"});
  // The list is kept from the earlier run: a new run does not empty it, and the unknown command
  // ends the script before Stop could be added.
  EXPECT_EQ(state.DebugCommands, "Start;Filter=06 0C;Clear;");
}

TEST_F(AnyDeviceScriptTest, WaitKeyShowsItsText) {
  EXPECT_EQ(Run("<WaitKey>Stiskněte tlačítko &amp; pusťte</WaitKey>"), "");
  EXPECT_EQ(Run("<WaitKey>x</WaitKey>", "Zapněte napájení"), "");
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Stiskněte tlačítko & pusťte", "Zapněte napájení"}));
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
}

// The commit is sent to the old ID but its answer is expected from the new one, and with the code
// in the record's FlashWriteResult. The device's flashDoneCode has to equal that value, here 14,
// or the wait would fail.
TEST_F(AnyDeviceScriptTest, FlashCompleteCommitsAndAwaitsTheNewId) {
  TAnyDevice record;
  record.FlashWriteResult = 14;
  device->flashDoneCode = 14;
  // The device takes its new ID from FLASH at the commit and answers under it.
  device->idInFlashAt = 5;
  device->idInEeprom = false;
  device->flash[5] = 20;
  EXPECT_EQ(Run("<FlashComplete>0</FlashComplete><Exit/>", "", &record, 12, 20), "Exit");
  EXPECT_EQ(device->flashCommits, 1);
  EXPECT_EQ(device->id, 20);
  EXPECT_TRUE(ui.messages.empty());

  // 32-bit addressing commits with command 26 at the given address.
  record.FlashAddressing = 32;
  device->addressing32 = true;
  device->flash[5] = 21;
  EXPECT_EQ(Run("<FlashComplete>$40</FlashComplete><Exit/>", "", &record, 20, 21), "Exit");
  EXPECT_EQ(device->flash32Commits, 1);
  const sim::Bytes commit = Requests(26).back();
  // The request still carries 20, the address before the commit. The five bytes checked next are
  // the address $40, low byte first, and a data count of 0.
  EXPECT_EQ(commit[1], 20);
  EXPECT_EQ(Bytes(commit.begin() + 6, commit.begin() + 11), (Bytes{0x40, 0, 0, 0, 0}));

  // Unanswered: awaited from an ID nobody has.
  EXPECT_EQ(Run("<FlashComplete>0</FlashComplete><Exit/>", "", &record, 21, 30), "");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při dokončení zápisu do FLASH"});
  ui.messages.clear();
  EXPECT_EQ(Run("<FlashComplete>-1</FlashComplete>", "", &record, 21, 21), "");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba ve zprávě:-1"});
}

TEST_F(AnyDeviceScriptTest, WithoutARecordTheCommitAwaitsCode7) {
  // The 16-bit commit, answered 7 by the device.
  EXPECT_EQ(Run("<FlashComplete>16</FlashComplete><Exit/>"), "Exit");
  EXPECT_EQ(device->flashCommits, 1);
  // Byte 6 is the low byte of the 16-bit address, so decimal 16 arrives unchanged.
  EXPECT_EQ(Requests(14).back()[6], 16);
}

// A refused password has two outcomes. With type 1 the script goes on at level 1; with type 0 it
// ends with "Exit" at level 0. A type out of range, such as 300, ends up like type 0.
TEST_F(AnyDeviceScriptTest, AuthorizeSetsTheAccessLevel) {
  struct Case {
    const char* name;
    std::string xml;
    bool bit7;
    uint8_t granted;  // 0: the password is refused
    std::string result;
    int32_t level;
  } cases[] = {
      {"type 1, 0x81", "<Authorize type='1'/>", true, 2, "", 2},
      {"type 1, 0x01", "<Authorize type='1'/>", true, 1, "", 1},
      {"type 1, refused", "<Authorize type='1'/>", true, 0, "", 1},
      {"type 0, level 2", "<Authorize/>", false, 2, "", 2},
      {"type 0, refused", "<Authorize/>", false, 0, "Exit", 0},
      {"type out of range", "<Authorize type='300'/>", true, 0, "Exit", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->levelInBit7 = c.bit7;
    device->levels.clear();
    if (c.granted) device->levels["tajne"] = c.granted;
    // This stands for a password from an earlier login. A refusal must leave it in place, also
    // where type 1 still gives level 1.
    state.AuthPassword = "dřívější";
    EXPECT_EQ(Run(c.xml), c.result);
    EXPECT_EQ(state.AccessLevel, c.level);
    EXPECT_EQ(state.AuthPassword, c.granted ? "tajne" : "dřívější");
    // The key of the transfers that follow is the challenge of this login.
    EXPECT_EQ(Cipher().SessionKey, device->challenge);
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(AnyDeviceScriptTest, TheWholeTextIsTheArgument) {
  // Text split by a comment and an entity still makes one argument.
  EXPECT_EQ(Run("<WaitKey>A<!-- poznámka -->B&lt;C</WaitKey>"), "");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"AB<C"});
}

}  // namespace
}  // namespace vemo
