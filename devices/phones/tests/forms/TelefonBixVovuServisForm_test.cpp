// The Bix 23 self-test window against a simulated type-70 handset: the whole
// test of a healthy handset, a silent one, the supply that ends the test,
// the ringing amplifier against step 7, broken and missing answers, help
// from a result line, and the handset form's Servis.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/LogViewUnit.h"
#include "devices/phones/TelefonBixUnit23.h"
#include "devices/phones/TelefonBixVovuServis.h"
#include "devices/phones/TelefonBixVovuServisUnit.h"
#include "devices/phones/tests/forms/CloseDuringTest.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/TelefonBix.h"

namespace vemo {
namespace {

// Runs the self-test window against handset 45 and judges it by the result log, meaning the text
// of a line and the kind of its last run, and by the resets counted on the bus. SetUp gives the
// handset and the window the same password. A test first bends the handset, with scripted channel
// readings, muted requests or a chip result, and then clicks the start button. The click returns
// when the test has ended, so the log can be checked straight away.
class TelefonBixVovuServisTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TTelefonBixVovu23ServisForm> servis;
  sim::TelefonBix* handset = nullptr;
  testing::HelpRequests help;

  void SetUp() override {
    DeviceListFixture::SetUp();
    servis = std::make_unique<TTelefonBixVovu23ServisForm>();
    TelefonBixVovu23ServisForm = servis.get();
    handset = &static_cast<sim::TelefonBix&>(bus.Add(std::make_unique<sim::TelefonBix>(45, 70)));
    handset->SetPassword("bix23");
    servis->SetDevice(45, 70, "bix23");
  }
  void TearDown() override {
    TelefonBixVovu23ServisForm = nullptr;
    servis.reset();
    DeviceListFixture::TearDown();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < servis->Vysledky->LineCount(); ++i)
      out.push_back(servis->Vysledky->Line(i));
    return out;
  }
  // A log line is made of runs, and the last one carries the verdict, such as [OK]. The line must
  // exist and hold at least one run.
  LogKind LastRun(size_t i) const { return servis->Vysledky->Model().Runs(i).back().kind; }
  // Counts the seven-byte frames with command 11 since the bus was set up. Nothing here clears the
  // trace, so tests with several runs compare differences or totals.
  int Resets() const {
    int n = 0;
    for (const sim::Bytes& f : bus.SentOnBus()) n += f.size() == 7 && f[0] == 1 && f[5] == 11;
    return n;
  }
  // rfind from position 0 matches only at the start of a line. The first match is returned, or an
  // empty string if there is none.
  std::string Line(const std::string& label) const {
    for (const std::string& l : Lines())
      if (l.rfind(label, 0) == 0) return l;
    return "";
  }
};

TEST_F(TelefonBixVovuServisTest, AHealthyHandsetPassesEveryStep) {
  servis->SpustitTestBtn->click();
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 29u);
  EXPECT_EQ(lines[0], "Inicializce");
  EXPECT_EQ(lines[1], "Reset");
  EXPECT_EQ(lines[2], "Inicializace po resetu ..........[OK]");
  EXPECT_EQ(lines[3], "+5V = 4.98V [OK]");
  EXPECT_EQ(lines[4], "Měření vypnutého stavu");
  EXPECT_EQ(lines[10], "Měření zapnutého stavu");
  EXPECT_EQ(lines[11], "Zapínám obvody reprodukotru .....[OK]");
  EXPECT_EQ(lines[12], "Zapnutý zesilovač = 12.10V [OK]");
  EXPECT_EQ(lines[19], "Audio test = 0.60V [OK]");
  EXPECT_EQ(lines[20], "Vypínám audio [OK]");
  EXPECT_EQ(lines[26], "MAX9768 = [OK]");
  EXPECT_EQ(lines[27], "Reset");
  EXPECT_EQ(lines[28], "");
  // Lines without a bracket are titles or plain notes and have no verdict to check.
  for (size_t i = 2; i < 27; ++i)
    if (lines[i].find('[') != std::string::npos) {
      EXPECT_EQ(LastRun(i), servis->fmtOK) << lines[i];
    }
  EXPECT_EQ(LastRun(4), servis->fmtNazev);
  EXPECT_EQ(Resets(), 2);
  EXPECT_EQ(handset->outputs, 4);
  EXPECT_TRUE(servis->isEnabled());
}

TEST_F(TelefonBixVovuServisTest, AWindowClosedMidTestStaysUntilTheTestHasEnded) {
  // The test has no stop: closed by the title bar or Escape while it runs,
  // the window stays until its last reset and nothing comes after.
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "title bar");
    // The count goes on from the first pass to the second, so each pass is measured from its own
    // start.
    const int resets = Resets();
    servis->show();
    testing::CloseDuringTest watch;
    // reject() is what Escape calls on a dialog; the title bar pass keeps the helper's own way of
    // closing.
    if (escape) watch.closeIt = [this] { servis->reject(); };
    watch.Run(
        ui, clock, *servis, [this] { return servis->TestRunning(); },
        [this] { servis->SpustitTestBtn->click(); });
    EXPECT_EQ(watch.asked, 0);
    // Still 29 in the second pass, so a new run starts with an empty log.
    EXPECT_EQ(Lines().size(), 29u);
    EXPECT_EQ(Lines()[27], "Reset");
    EXPECT_EQ(Resets(), resets + 2);
  }
}

TEST_F(TelefonBixVovuServisTest, ASilentHandsetEndsAtTheFirstLine) {
  // No device has ID 99, so the first request stays unanswered.
  servis->SetDevice(99, 70, "bix23");
  servis->SpustitTestBtn->click();
  // The error is appended to the opening line itself, without a space, so the log has a single
  // line.
  EXPECT_EQ(Lines(), std::vector<std::string>{"InicializceZařízení neodpovídá"});
  EXPECT_EQ(LastRun(0), servis->fmtChyba);
  EXPECT_EQ(servis->Vysledky->Model().Kind(servis->fmtChyba).style, unsigned(fsItalic));
  EXPECT_EQ(servis->Vysledky->Model().Kind(servis->fmtChyba).color, clFuchsia);
  EXPECT_TRUE(servis->isEnabled());
}

TEST_F(TelefonBixVovuServisTest, ASupplyTooHighOrUnknownEndsTheTestWithoutTheFinalReset) {
  // The supply is shown as 10.24 divided by the reading: 10.24 / 5.2 is about 1.97 and comes back
  // as 5.20 V, which is too high. Zero and NaN give no usable voltage. All three end the test at
  // the same place.
  for (float value : {10.24f / 5.2f, 0.0f, NAN}) {
    handset->channelScript[63] = {value};
    servis->SpustitTestBtn->click();
    const std::vector<std::string> lines = Lines();
    // The four lines up to the supply, the abort text and the empty last line.
    ASSERT_EQ(lines.size(), 6u) << value;
    // NaN also compares unequal to zero, so it has to be excluded separately. For zero just the
    // kinds are checked, not the text of the line.
    if (value != 0.0f && !std::isnan(value)) {
      EXPECT_EQ(lines[3], "+5V = 5.20V [Vysoké]");
    }
    if (std::isnan(value)) {
      EXPECT_EQ(lines[3], "+5V = NanV [Selhalo]");
    }
    EXPECT_EQ(lines[4], kBixAbortText);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(LastRun(3), servis->fmtSelhalo);
    EXPECT_EQ(LastRun(4), servis->fmtChyba);
    EXPECT_TRUE(servis->isEnabled());
  }
  EXPECT_EQ(Resets(), 3);  // step 4's of each run alone
}

TEST_F(TelefonBixVovuServisTest, TheRingingAmplifierMustExceedStepSevenByHalfAVolt) {
  // Channel 0 gives these readings in turn. Step seven sees 12.0, so ringing has to exceed 12.5,
  // and the third reading of 12.3 is too low although it is higher than before.
  handset->channelScript[0] = {1.2f, 12.0f, 12.3f};
  servis->SpustitTestBtn->click();
  EXPECT_EQ(Line("Zesilovač pro vyzvánění = "), "Zesilovač pro vyzvánění = 12.30V [Nízké]");
}

TEST_F(TelefonBixVovuServisTest, BrokenAndMissingAnswersFailTheirLineAndTheTestGoesOn) {
  handset->channelScript[11] = {NAN};
  // Requests for which this returns true get no answer; the two patterns silence the two steps
  // whose lines report an unsent request.
  handset->mute = [](const sim::Bytes& f) {
    return (f[6] == 6 && f[7] == 13) || (f[6] == 1 && f[4] == 8);
  };
  handset->chipResult = 2;
  servis->SpustitTestBtn->click();
  EXPECT_EQ(Line("LEDG = "), "LEDG = NanV [Selhalo]");
  EXPECT_EQ(Line("Zvonek = "), "Zvonek = <Nepodařilo se odeslat požadavek>");
  EXPECT_EQ(Line("Zvyšuji proud"),
            "Zvyšuji proud pro vyzvánění  <Nepodařilo se odeslat požadavek>");
  EXPECT_EQ(Line("MAX9768 = "), "MAX9768 = [Nenalezen]");
  EXPECT_EQ(Lines().back(), "");
  // Both resets are there, so the test ran to its end, unlike the one stopped by the supply.
  EXPECT_EQ(Resets(), 2);
}

TEST_F(TelefonBixVovuServisTest, AResultLineOpensItsHelpPage) {
  servis->SpustitTestBtn->click();
  const std::vector<std::string> lines = Lines();
  // Caret lines count from 1 and lines[] from 0, so click(22) asks for lines[21]. The page name is
  // taken from the label in the line: the +5V line opens +5V.html.
  auto click = [&](int line) {
    // Emptied before each click, so an answer cannot be left over from the one before.
    help.opened.clear();
    ui.messages.clear();
    servis->Vysledky->SetCaretLine(line);
    servis->VysledkyClick();
    return help.Asked(ui);
  };
  EXPECT_NE(click(22).find("TelefonBix23/Test/LEDG.html"), std::string::npos) << lines[21];
  EXPECT_NE(click(16).find("TelefonBix23/Test/Zapínám analogové obvody.html"), std::string::npos);
  EXPECT_NE(click(4).find("TelefonBix23/Test/+5V.html"), std::string::npos);
  EXPECT_EQ(click(5), "");   // a title
  EXPECT_EQ(click(1), "");   // no brackets
  EXPECT_EQ(click(99), "");  // past the end
}

TEST_F(TelefonBixVovuServisTest, TheHandsetFormsServisShowsTheWindowModally) {
  TTelefonBixForm23 bix;
  EXPECT_FALSE(bix.ServisBtn->isEnabled());
  BindTelefonBix23Servis(bix, *servis);
  EXPECT_TRUE(bix.ServisBtn->isEnabled());
  bool seen = false;
  // Queued before OpenServis, which does not return until the window is closed. The timer fires
  // inside the modal loop, notes the state and presses Konec; without it the test would hang
  // there.
  QTimer::singleShot(0, servis.get(), [&] {
    seen = servis->isVisible() && servis->isModal();
    servis->KonecBtn->click();
  });
  bix.OpenServis(46, 71, "jine");
  EXPECT_TRUE(seen);
  // The values handed over replace the 45, 70 and bix23 that SetUp gave the window.
  EXPECT_EQ(servis->ID, 46);
  EXPECT_EQ(servis->Typ, 71);
  EXPECT_EQ(servis->Password, "jine");
  EXPECT_EQ(servis->windowTitle().toStdString(), "Telefon Bix Diru Servis");
}

}  // namespace
}  // namespace vemo
