// The GSM gateway's service window against the simulated gateway, on the
// virtual clock: the polls of its pages, its commands and their failures.
// With VEMO_SHOTS naming a folder the demo gateway's pages are grabbed there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "controls/GaugesUnit.h"
#include "devices/other/GSMServis.h"
#include "devices/other/GSMServisUnit.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/GsmGateway.h"

namespace vemo {
namespace {

// The last test looks up this same address on the demo bus, so the value must match the gateway in
// that file as well as the one SetUp adds.
constexpr int kGsmId = 81;

// Each test starts with one simulated gateway on the bus and the form wired to it. A test sets the
// gateway's fields, moves the virtual clock so the form's timer ticks, then compares the widgets,
// the recorded frames and the boxes in `ui.messages`. Nothing polls until the clock is run.
class GSMServisFormTest : public testing::SimFixture {
 protected:
  std::unique_ptr<TGSMServisForm> servis;
  // Not owned: the bus takes the device in SetUp. A test that empties the bus must not use this
  // pointer afterwards.
  sim::GsmGateway* gw = nullptr;

  void SetUp() override {
    SimFixture::SetUp();
    gw = static_cast<sim::GsmGateway*>(&bus.Add(std::make_unique<sim::GsmGateway>(kGsmId)));
    gw->password = "heslo";
    // With configuration mode already open the first tick is answered at once. Tests of the
    // reopening path set this to false themselves.
    gw->configMode = true;
    servis = std::make_unique<TGSMServisForm>();
    GSMServisForm = servis.get();
  }
  void TearDown() override {
    // The global pointer is cleared before the form dies, and the base fixture goes last because
    // the form works on its bus and clock.
    GSMServisForm = nullptr;
    servis.reset();
    SimFixture::TearDown();
  }

  // The opening without its modal loop: the window shown, its timer running.
  void Show(const std::string& password = "heslo") {
    // The address and password have to be in place before the first tick, since the polls use
    // them.
    servis->Prepare(kGsmId, password);
    servis->show();
  }
  void Page(int index) { servis->PageControl1->setCurrentIndex(index); }
  std::string Text(const QLineEdit* e) const { return e->text().toStdString(); }
  std::string Text(const QLabel* l) const { return l->text().toStdString(); }
  // Carried frames whose bus bytes start with `head`.
  int CountCarried(const sim::Bytes& head) const {
    // The first four bytes of a carried write are the wrapper for the interface, so bus byte 0
    // sits at index 4. The size check comes first and keeps the comparison inside short writes;
    // each match adds one as a bool.
    int n = 0;
    for (const sim::Bytes& w : CarriedWrites())
      n += w.size() >= 4 + head.size() && std::equal(head.begin(), head.end(), w.begin() + 4);
    return n;
  }
  // Status requests share the first three bytes 1, 81, 255 with InitConfig, so they are
  // subtracted. The reset frame begins the same way and would still be counted, so this number
  // means InitConfigs only where no reset was sent.
  int InitConfigs() const { return CountCarried({1, kGsmId, 255}) - ServiceRequests(); }
  // Bus byte 5, at index 9 after the wrapper, tells the frames apart: 12 is the status request, as
  // in {1, 81, 255, 8, 0, 12, 1, sum}.
  int ServiceRequests() const {
    int n = 0;
    for (const sim::Bytes& w : CarriedWrites())
      n += w.size() > 9 && w[4] == 1 && w[5] == kGsmId && w[9] == 12;
    return n;
  }
};

TEST_F(GSMServisFormTest, StatusPageShowsEveryItemOfThePoll) {
  gw->infoTexts = {"Vemo GSM", "SIM800C"};
  gw->imei = "861234567890123";
  gw->operatorText = "0,0,\"T-Mobile CZ\"";
  // A registration code without a wording of its own is shown raw, while "0,5" further down gets a
  // text.
  gw->registration = "0,7";
  // The strength 99 is the modem's value for unknown and is shown as the bottom of the scale: -113
  // dBm and an empty bar. The second field is the error rate class; 3 becomes 1,13% and a bar of
  // 3.
  gw->signal = "99,3";
  Show();
  EXPECT_EQ(Text(servis->IMEIEdit), "Nezjištěno");
  EXPECT_TRUE(servis->Timer1Enabled());
  EXPECT_EQ(servis->Timer1Interval(), 1000);
  // One tick at 1000 ms, with 100 ms left over for the exchange.
  clock.RunFor(1100);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(servis->InfoMemo->toPlainText(), "Vemo GSM\nSIM800C\n");
  EXPECT_EQ(Text(servis->IMEIEdit), "861234567890123");
  // The name is what follows the second comma, and the whole answer is repeated in brackets. With
  // "0,2" there is no second comma, so only a space stands before the bracket.
  EXPECT_EQ(Text(servis->OperatorEdit), "\"T-Mobile CZ\" [0,0,\"T-Mobile CZ\"]");
  EXPECT_EQ(Text(servis->RegistraceEdit), "0,7");
  EXPECT_EQ(Text(servis->SilaSignaluLabel), "Síla signálu -113 dBm");
  EXPECT_EQ(servis->SilaSignaluPB->value(), 0);
  EXPECT_EQ(Text(servis->ChybovostLabel), "Chybovost 1,13%");
  EXPECT_EQ(servis->ChybovostPB->value(), 3);
  EXPECT_TRUE(servis->StatusLED->Lit());
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
  EXPECT_TRUE(servis->BusFree);
  // The fourth byte is the frame's length, here 8, and the last is the sum of the others cut to a
  // byte: 1 + 81 + 255 + 8 + 0 + 12 + 1 = 358, less 256 is 102.
  const sim::Bytes request{1, kGsmId, 255, 8, 0, 12, 1, uint8_t(1 + kGsmId + 255 + 8 + 12 + 1)};
  EXPECT_EQ(CountCarried(request), 1);

  // The next polls: one comma, a strength of 31, then 40, a field no number.
  gw->infoTexts = {"Jen jeden"};
  gw->operatorText = "0,2";
  gw->registration = "0,5";
  gw->signal = "31,0";
  clock.RunFor(1000);
  EXPECT_EQ(servis->InfoMemo->toPlainText(), "Jen jeden\n");
  EXPECT_EQ(Text(servis->OperatorEdit), " [0,2]");
  EXPECT_EQ(Text(servis->RegistraceEdit), "Registrovaný, roaming");
  // The scale is -113 dBm plus 2 dBm a step: -113 + 2 * 31 = -51.
  EXPECT_EQ(Text(servis->SilaSignaluLabel), "Síla signálu -51 dBm");
  EXPECT_EQ(servis->SilaSignaluPB->value(), 31);
  // 40 lies above the top of the scale at 31 and "x" does not parse, so both readouts keep what
  // the previous poll showed.
  gw->signal = "40,x";
  clock.RunFor(1000);
  EXPECT_EQ(Text(servis->SilaSignaluLabel), "Síla signálu -51 dBm");
  EXPECT_EQ(servis->SilaSignaluPB->value(), 31);
  EXPECT_EQ(Text(servis->ChybovostLabel), "Chybovost < 0,2%");
  EXPECT_EQ(gw->statusRequests, 3);
}

TEST_F(GSMServisFormTest, AStatusThatNeverEndsGivesTheLinkBackByTheNextTick) {
  // After the first tick's answer the gateway goes on with info items every
  // 50 ms for ten seconds.
  const int64_t t = bus.NowUs();
  // Times are in microseconds. The first item comes at 1.05 s, just after the tick at 1 s, and the
  // last at 1.05 + 199 * 0.05 = 11 s. An answer has the address bytes the other way round from a
  // request: 255 first, then the gateway.
  for (int i = 0; i < 200; ++i)
    bus.InjectBusFrame({7, 255, kGsmId, 9, 0, 12, 3, 'x', 0}, t + 1'050'000 + i * 50'000);
  const int64_t t0 = clock.NowMs();
  Show();
  clock.RunFor(2500);
  // Two polls of at most a tick each, not the ten seconds of items.
  EXPECT_LT(clock.NowMs() - t0, 5'000);
  // A second request proves that the first poll ended and let the next tick start its own.
  EXPECT_GE(gw->statusRequests, 2);
  EXPECT_TRUE(servis->BusFree);
}

TEST_F(GSMServisFormTest, MissedPollShowsErrorAndReopensConfigurationMode) {
  Show();
  clock.RunFor(1100);
  ASSERT_EQ(servis->StatusLED->Caption(), "OK");
  // The gateway restarted: it answers nothing until configuration mode is open.
  gw->configMode = false;
  // Leaves only the frames of the failing tick for the password search below.
  bus.ClearTrace();
  clock.RunFor(1000);
  EXPECT_FALSE(servis->StatusLED->Lit());
  EXPECT_EQ(servis->StatusLED->Caption(), "Error");
  // The tick that shows Error has already reopened the mode, so the very next one can succeed
  // without any action by the user.
  EXPECT_TRUE(gw->configMode);
  // The InitConfig carried the stored password.
  bool withPassword = false;
  // In an InitConfig bus byte 5 is 1 and the password starts at bus byte 8, which is index 12
  // here; its five letters end before index 17.
  for (const sim::Bytes& w : CarriedWrites())
    if (w.size() > 14 && w[4] == 1 && w[9] == 1 &&
        std::string(w.begin() + 12, w.begin() + 17) == "heslo")
      withPassword = true;
  EXPECT_TRUE(withPassword);
  clock.RunFor(1000);
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GSMServisFormTest, InputsPageShowsLampsDipAndSelfTest) {
  // Together these bits must light input A and the alarm, leave input B dark and give the DIP text
  // for 10.
  gw->inputs = 0x10 | 0x01 | 0x40;
  gw->relays = 0x02;
  gw->selfTest = 0x03;
  gw->gsmState = 0x89;
  Show();
  // The page chosen decides what a tick asks for: here the state question starting with 5 instead
  // of the status request starting with 1.
  Page(1);
  clock.RunFor(1100);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
  EXPECT_TRUE(servis->VstupALED->Lit());
  EXPECT_FALSE(servis->VstupBLED->Lit());
  EXPECT_FALSE(servis->ReleALED->Lit());
  EXPECT_TRUE(servis->ReleBLED->Lit());
  EXPECT_TRUE(servis->AlarmLED->Lit());
  EXPECT_EQ(Text(servis->StavDIPLabel),
            "Stav DIP:10 (Konfigurace povolena jen z čísla GSM brány Tronvik)");
  // A fault changes the caption as well as the lamp, so each self-test lamp is checked for both.
  EXPECT_FALSE(servis->I2CLED->Lit());
  EXPECT_EQ(servis->I2CLED->Caption(), "I2C chyba");
  EXPECT_TRUE(servis->EEPROMLED->Lit());
  EXPECT_EQ(servis->EEPROMLED->Caption(), "EEPROM OK");
  EXPECT_TRUE(servis->GSMzapnutLED->Lit());
  EXPECT_TRUE(servis->SIMLED->Lit());
  EXPECT_FALSE(servis->PINLED->Lit());
  EXPECT_TRUE(servis->ZabezpecenoLED->Lit());
  const sim::Bytes question{5, kGsmId, 255, 7, 0, 1, uint8_t(5 + kGsmId + 255 + 7 + 1)};
  EXPECT_GE(CountCarried(question), 1);

  // Without the state answer the poll fails.
  gw->selfTest = 0x01;
  bus.MuteDevice(kGsmId, true);
  clock.RunFor(1000);
  EXPECT_EQ(servis->StatusLED->Caption(), "Error");
}

TEST_F(GSMServisFormTest, PageTwoStopsPollingAndPageZeroStartsItAgain) {
  Show();
  clock.RunFor(1100);
  // Taken after one good poll, so that the later counts are relative to it.
  const int polls = gw->statusRequests;
  Page(2);
  EXPECT_FALSE(servis->Timer1Enabled());
  // The page change makes its own exchange with the gateway and sets the lamp from it, even on a
  // page that does not poll.
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
  clock.RunFor(3000);
  EXPECT_EQ(gw->statusRequests, polls);
  gw->configMode = false;
  bus.ClearTrace();
  Page(0);
  EXPECT_TRUE(gw->configMode);
  // The mode is reopened by the page change itself, before any tick has run, and with a single
  // InitConfig.
  EXPECT_EQ(InitConfigs(), 1);
  EXPECT_TRUE(servis->Timer1Enabled());
  // The timer starts afresh with the page, so a full second gives exactly one more poll.
  clock.RunFor(1000);
  EXPECT_EQ(gw->statusRequests, polls + 1);
  // Page 4 and 5 stop it too; a page change that finds no gateway says Error.
  bus.MuteDevice(kGsmId, true);
  Page(5);
  EXPECT_FALSE(servis->Timer1Enabled());
  EXPECT_EQ(servis->StatusLED->Caption(), "Error");
}

TEST_F(GSMServisFormTest, NastavSendsTheBoxesAndWarnsWithoutAnswer) {
  Show();
  Page(1);
  servis->NCB1->setChecked(true);
  servis->NCB6->setChecked(true);
  servis->NCB9->setChecked(true);
  servis->NCB12->setChecked(true);
  servis->NastavButtonClick();
  EXPECT_TRUE(ui.messages.empty());
  // Boxes 1 to 8 are bits 0 to 7 of the outputs: boxes 1 and 6 give 0x01 + 0x20 = 0x21. Boxes from
  // 9 on start again at bit 0 for the relays, so 9 and 12 give 0x01 + 0x08 = 0x09.
  EXPECT_EQ(gw->outputs, 0x21);
  EXPECT_EQ(gw->relays, 0x09);
  EXPECT_TRUE(servis->Timer1Enabled());
  clock.RunFor(1100);
  // The lamp comes from the next poll of the gateway, not from the box: relay bit 0 was set by the
  // command and is read back.
  EXPECT_TRUE(servis->ReleALED->Lit());

  // Outside configuration mode the command gets no answer. The user sees a warning, yet polling
  // must go on afterwards.
  gw->configMode = false;
  servis->NastavButtonClick();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Nepodařilo se odeslat požadavek");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  EXPECT_TRUE(servis->Timer1Enabled());
}

TEST_F(GSMServisFormTest, WithTheRfidReaderOpenNastavAndTicksShowTheInterfaceError) {
  Show();
  Hw().HardwareKind = hkRfidReader;
  bus.ClearTrace();
  // The ticks report the wrong interface once and leave the timer running; without that, a box
  // would come up every second.
  clock.RunFor(3500);  // three ticks: one box
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Vybraný hardware není konfigurátor Vemo.\r\nVyberte konfigurátor Vemo.");
  EXPECT_TRUE(servis->Timer1Enabled());
  servis->NastavButtonClick();
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, ui.messages[0].text);
  // Unlike the unanswered command, which lets polling continue, the wrong interface leaves the
  // timer stopped after the button.
  EXPECT_FALSE(servis->Timer1Enabled());
  EXPECT_TRUE(CarriedWrites().empty());
  // Reset and Píp send nothing with another interface either.
  servis->ResetBtnClick();
  servis->BitBtn4Click();
  EXPECT_TRUE(CarriedWrites().empty());
  EXPECT_FALSE(servis->Timer1Enabled());
}

TEST_F(GSMServisFormTest, ControlCommandsAndTheirFailure) {
  Show();
  Page(5);
  servis->ZapnoutBtnClick();
  servis->VypnoutBtnClick();
  servis->ZavesitBtnClick();
  EXPECT_TRUE(ui.messages.empty());
  // One pair for each button, in the order of the clicks.
  EXPECT_EQ(gw->byteMessages,
            (std::vector<std::pair<uint8_t, uint8_t>>{{131, 0}, {130, 0}, {0, 0}}));
  // The short makes the sending itself fail. It is lifted before the checks, and only the last box
  // is compared, as others may come before it.
  bus.SetLineShort(true);
  servis->ZapnoutBtnClick();
  bus.SetLineShort(false);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().text, "Nepodařilo se odeslat příkaz");
  EXPECT_EQ(ui.messages.back().kind, MsgKind::Error);
  EXPECT_EQ(ui.messages.back().buttons, unsigned(mbOK));
}

TEST_F(GSMServisFormTest, AlarmsGoOutAsTheTypedSource) {
  Show();
  Page(5);
  servis->AlarmID->setText("7");
  bus.ClearTrace();
  servis->AktivovatAlarmBtnClick();
  // The first four bytes are the wrapper and the rest is the bus frame, whose third byte is the
  // typed source. Its sum is 3 + 81 + 7 + 8 + 0 + 17 + 10 = 126.
  const sim::Bytes activate{1, 12, 1, 0,  3,  kGsmId,
                            7, 8,  0, 17, 10, uint8_t(3 + kGsmId + 7 + 8 + 17 + 10)};
  EXPECT_EQ(CountWrites(activate), 1);
  // The write is recorded at once, but the gateway receives the frame only when the clock moves.
  clock.RunFor(50);
  ASSERT_EQ(gw->alarms.size(), 1u);
  EXPECT_EQ(gw->alarms[0], sim::Bytes(activate.begin() + 4, activate.end()));
  // The source travels as one byte: 263 - 256 = 7, so the cancel frame carries the same source as
  // the activation above.
  servis->AlarmID->setText("263");
  servis->ZrusitAlarmBtnClick();
  EXPECT_EQ(CountWrites({1, 12, 1, 0, 3, kGsmId, 7, 8, 0, 18, 0, uint8_t(3 + kGsmId + 7 + 8 + 18)}), 1);
  bus.ClearTrace();
  // Text that is no number sends nothing at all and brings up no box.
  servis->AlarmID->setText("abc");
  servis->AktivovatAlarmBtnClick();
  servis->ZrusitAlarmBtnClick();
  EXPECT_TRUE(PcWrites().empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GSMServisFormTest, TerminalSendsLinesAndShowsTheModemsAnswers) {
  Show();
  Page(3);
  servis->StartBtnClick();
  EXPECT_TRUE(gw->terminalStarted);
  EXPECT_TRUE(servis->Timer1Enabled());
  // A line is cut to 112 characters before the line end is added, so 120 typed letters arrive as
  // 112 plus CR and LF.
  servis->VstupATMemo->setPlainText(QString(120, 'A'));
  servis->ATSendBtnClick();
  ASSERT_EQ(gw->modemLines.size(), 1u);
  EXPECT_EQ(gw->modemLines[0], std::string(112, 'A') + "\r\n");
  clock.RunFor(1300);  // the page's first tick after a second, then every 200 ms
  EXPECT_EQ(servis->Timer1Interval(), 200);
  // The modem echoes the line before its answer, and CR LF shows as a single line break.
  EXPECT_EQ(servis->VystupATMemo->toPlainText(), QString(112, 'A') + "\nOK");
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");

  servis->VstupATMemo->setPlainText("AT+CMGS=\"123\"\nAhoj");
  servis->ATSendCTRLZBtnClick();
  // A break inside the text still becomes CR LF, but the end gets Ctrl+Z (0x1A) in place of the
  // line end; that is how a modem is told that the message text is complete.
  EXPECT_EQ(gw->modemLines.back(), "AT+CMGS=\"123\"\r\nAhoj\x1A");
  servis->VymazatSMSBtnClick();
  EXPECT_EQ(gw->modemLines.back(), "AT+CMGD=0,4\r\n");
  // Must be read before the next click, which sends a frame of its own. Only the seven leading
  // bytes are compared, as the text was checked through `modemLines`.
  const sim::Bytes& sent = bus.SentOnBus().back();
  EXPECT_EQ(sim::Bytes(sent.begin(), sent.begin() + 7), (sim::Bytes{4, kGsmId, 255, 22, 0, 15, 0x80}));
  servis->KontrolaSMSBtnClick();
  EXPECT_EQ(gw->byteMessages.back(), (std::pair<uint8_t, uint8_t>{137, 0}));
  servis->ClearATBtnClick();
  EXPECT_TRUE(servis->VystupATMemo->toPlainText().isEmpty());

  servis->StopBtnClick();
  EXPECT_FALSE(gw->terminalStarted);
  EXPECT_EQ(gw->byteMessages.back(), (std::pair<uint8_t, uint8_t>{132, 0}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GSMServisFormTest, SmsCarriesAtMost48Characters) {
  Show();
  Page(4);
  servis->CisloSMSEdit->setText("+420 777 123 456");
  servis->SendMemo->setPlainText("Zkouška brány");
  servis->SendBtnClick();
  ASSERT_EQ(gw->smsTexts.size(), 1u);
  // Spaces are dropped from the number, then come a zero byte and the text in Windows-1250 (0x9A
  // is š, 0xE1 is á): 13 + 1 + 13 = 27. The length has to be given, or the string would end at the
  // zero.
  EXPECT_EQ(gw->smsTexts[0], std::string("+420777123456\0Zkou\x9Aka br\xE1ny", 27));
  servis->SendMemo->setPlainText(QString(60, 'x'));
  servis->SendBtnClick();
  // The limit covers number, zero byte and text together: 13 + 1 leaves room for 34 of the 60
  // letters.
  EXPECT_EQ(gw->smsTexts[1].size(), 48u);
  servis->CisloSMSEdit->setText(QString(50, '9'));
  servis->SendBtnClick();
  // A number longer than the limit fills the message alone, with no room for the zero byte or any
  // text.
  EXPECT_EQ(gw->smsTexts[2], std::string(48, '9'));
}

TEST_F(GSMServisFormTest, BeepAndReset) {
  Show();
  Page(2);
  servis->BitBtn4Click();
  EXPECT_EQ(gw->beeps, (std::vector<std::pair<uint8_t, uint8_t>>{{33, 50}}));
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
  servis->TrackBar1->setValue(200);
  gw->configMode = false;
  servis->BitBtn4Click();
  EXPECT_EQ(servis->StatusLED->Caption(), "Error");
  ASSERT_EQ(ui.Texts(), (std::vector<std::string>{"Nepodařilo se odeslat požadavek"}));

  // Drops the beep's warning so that the reset can be checked for having no box; the page change
  // then reopens the mode closed above.
  ui.messages.clear();
  Page(0);
  bus.ClearTrace();
  servis->ResetBtnClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(CountCarried({1, kGsmId, 255, 7, 0, 11}), 1);
  EXPECT_TRUE(gw->configMode);  // reopened after the restart
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
  EXPECT_TRUE(servis->BusFree);
  EXPECT_TRUE(servis->Timer1Enabled());
  Page(4);
  servis->ResetBtnClick();
  // The reset starts the timer again only on a page that polls; page 4 does not.
  EXPECT_FALSE(servis->Timer1Enabled());
}

TEST_F(GSMServisFormTest, LostLinkStopsThePoll) {
  Show();
  clock.RunFor(1100);
  ui.messages.clear();
  // Three ticks fall due after this. The first meets the dead link and stops the timer, so the
  // other two cannot add boxes.
  bus.Unplug();
  clock.RunFor(3000);
  // The link's one box, and no second at a later tick.
  ASSERT_EQ(ui.messages.size(), 1u) << ui.Texts().back();
  EXPECT_NE(ui.messages[0].text, kLinkLostText);
  EXPECT_FALSE(servis->Timer1Enabled());
  // The flag has to be released on the failure path too, or later exchanges would find the bus
  // taken.
  EXPECT_TRUE(servis->BusFree);
  EXPECT_EQ(servis->StatusLED->Caption(), "Error");
}

TEST_F(GSMServisFormTest, TickWhileTheLinkIsHeldMakesNoExchange) {
  Show();
  bus.ClearTrace();
  {
    // The hold lasts to the end of the block, so the one tick inside finds the link taken. It
    // skips the exchange and shows Error without a box.
    LinkHold hold;
    clock.RunFor(1100);
  }
  EXPECT_TRUE(PcWrites().empty());
  EXPECT_EQ(servis->StatusLED->Caption(), "Error");
  EXPECT_TRUE(servis->BusFree);
  // A hidden window stops its timer at the next tick.
  servis->hide();
  EXPECT_FALSE(servis->Timer1Enabled());
}

TEST_F(GSMServisFormTest, OpeningShowsTheWindowModallyAndStopsTheTimerWhenClosed) {
  bool polled = false;
  // Open() does not return until the window closes, so the checks are queued beforehand and run
  // inside its modal loop. Two ticks pass on the virtual clock, the result is saved, and the click
  // on Konec lets Open() return; without it the test would hang.
  QTimer::singleShot(0, servis.get(), [&] {
    clock.RunFor(2100);
    polled = servis->StatusLED->Caption() == "OK" && servis->Timer1Enabled();
    servis->KonecBtnClick();
  });
  servis->Open(kGsmId, "heslo");
  EXPECT_TRUE(polled);
  EXPECT_FALSE(servis->Timer1Enabled());
  EXPECT_EQ(servis->DeviceID, kGsmId);
  EXPECT_EQ(servis->DevicePassword, "heslo");
  EXPECT_EQ(servis->PageControl1->currentIndex(), 0);
  EXPECT_EQ(servis->windowTitle(), "GSM servis");
  EXPECT_GE(servis->minimumWidth(), 660);
  EXPECT_GE(servis->minimumHeight(), 420);
}

TEST_F(GSMServisFormTest, FontKeysAndHelpPages) {
  // A known size in points to start from, so the steps can be checked as exact numbers: 10 to 11,
  // then twice down to 9.
  QFont f = servis->VystupATMemo->font();
  f.setPointSize(10);
  servis->VystupATMemo->setFont(f);
  // sendEvent delivers synchronously, so the event may live on the stack and the font can be read
  // straight after.
  const auto press = [&](int key, Qt::KeyboardModifiers m) {
    QKeyEvent e(QEvent::KeyPress, key, m);
    QApplication::sendEvent(servis->VystupATMemo, &e);
  };
  press(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(servis->VystupATMemo->font().pointSize(), 11);
  press(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  press(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(servis->VystupATMemo->font().pointSize(), 9);
  press(Qt::Key_Plus, Qt::ControlModifier);  // not the keypad's
  // An extra Shift disqualifies the key even on the keypad; the modifiers must be exactly Ctrl.
  press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
  EXPECT_EQ(servis->VystupATMemo->font().pointSize(), 9);

  const std::filesystem::path before = std::filesystem::current_path();
  std::vector<std::string> opened;
  SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
  // The help pages are found relative to the working directory, which is put back after the loop
  // for the tests that follow.
  std::filesystem::current_path(testing::SourceDir() + "/data");
  for (int page = 0; page < 6; ++page) {
    // Blocked signals keep the page change from talking to the gateway; only the page index
    // matters to the help button.
    servis->PageControl1->blockSignals(true);
    servis->PageControl1->setCurrentIndex(page);
    servis->PageControl1->blockSignals(false);
    servis->HelpBtnClick();
  }
  std::filesystem::current_path(before);
  // The opener holds a reference to the local `opened`, so it must be removed before the test
  // returns.
  SetUrlOpener({});
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(opened.size(), 6u);
  // The address is turned back into a file path first, because the space and the Czech letters are
  // escaped in it.
  EXPECT_TRUE(QUrl(QString::fromStdString(opened[3]))
                  .toLocalFile()
                  .endsWith(QString::fromUtf8("/data/GSM/Servis-AT příkazy.html")))
      << opened[3];
}

// The demo bus's gateway, every page as the technician sees it.
TEST_F(GSMServisFormTest, DemoGatewayEveryPage) {
  // Frees the address for the demo file's gateway. From here on `gw` must not be touched; `demo`
  // takes its place.
  bus.RemoveAll();
  // The factory has to be known before the file is loaded, or its gateway entries could not be
  // built.
  sim::AddGsmGatewayFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  auto* demo = dynamic_cast<sim::GsmGateway*>(bus.Find(kGsmId));
  ASSERT_NE(demo, nullptr);
  testing::RoadShots shots;
  servis->resize(700, 460);
  Show("");
  // Two ticks: the first goes unanswered and the second gets the status, hence OK below.
  clock.RunFor(2100);  // the first poll opens configuration mode
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
  EXPECT_EQ(Text(servis->IMEIEdit), demo->imei);
  shots.Grab(*servis, "gsm-stav");
  Page(1);
  clock.RunFor(1100);
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
  EXPECT_TRUE(servis->GSMzapnutLED->Lit());
  shots.Grab(*servis, "gsm-vstupy");
  Page(2);
  shots.Grab(*servis, "gsm-pipnuti");
  Page(3);
  servis->StartBtnClick();
  servis->VstupATMemo->setPlainText("AT+CSQ");
  servis->ATSendBtnClick();
  // Covers the terminal page's first tick after a second and then its faster ones, enough to fetch
  // the echo and the answer.
  clock.RunFor(1300);
  EXPECT_EQ(servis->VystupATMemo->toPlainText(), "AT+CSQ\nOK");
  shots.Grab(*servis, "gsm-at");
  Page(4);
  servis->CisloSMSEdit->setText("+420 777 123 456");
  servis->SendMemo->setPlainText("Zkouška");
  shots.Grab(*servis, "gsm-sms");
  Page(5);
  shots.Grab(*servis, "gsm-rizeni");
  // Checked once at the end, so a box raised on whichever page fails the whole walk.
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
