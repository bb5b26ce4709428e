// Byte blocks to and from the KX panel's memory card against the simulated
// card on the virtual clock: block sizes and numbers, the recovery of a
// panel one block behind or ahead, and every question and failure.
#include "devices/kxpanel/GensaLorvinKXCard.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "buslink/tests/support/CardFixture.h"
#include "devices/common/CardFiles.h"

namespace vemo {
namespace {

// Sends byte blocks through WriteBytesToSD and ReadBytesFromSD and judges them by the frames on
// the bus. In a frame byte 5 is the command, and for blocks byte 6 is the number and byte 7 the
// count. Command 37 writes a block, 36 reads one, 55 opens the file and 57 seeks.
class KXCardTest : public testing::CardFixture {
 protected:
  sim::MemoryCard* card = nullptr;
  void SetUp() override {
    CardFixture::SetUp();
    card = &Newer();
    // A hidden window counts as Stop, so it must be visible before a transfer; tests that go on
    // after a failure show it again.
    progress.Show("Přenos");
    SDGauge().Start(0);
  }
  size_t mark = 0;  // frames on the bus before the case at hand
  void Mark() { mark = bus.SentOnBus().size(); }
  std::vector<sim::Bytes> Since(uint8_t cmd) const {
    std::vector<sim::Bytes> out;
    for (size_t i = mark; i < bus.SentOnBus().size(); ++i)
      if (bus.SentOnBus()[i][5] == cmd) out.push_back(bus.SentOnBus()[i]);
    return out;
  }
  // Number and byte count of each block request with `cmd`, in order.
  std::vector<std::pair<int, int>> Blocks(uint8_t cmd) const {
    std::vector<std::pair<int, int>> out;
    for (const sim::Bytes& f : Since(cmd)) out.push_back({f[6], f[7]});
    return out;
  }
  std::vector<int> Numbers(uint8_t cmd) const {
    std::vector<int> out;
    for (const auto& b : Blocks(cmd)) out.push_back(b.first);
    return out;
  }
  // Runs `act` once, as soon as the card has taken `after` block requests
  // of `cmd` from now (their answers may still be on the way).
  void AfterBlocks(uint8_t cmd, size_t after, std::function<void()> act) {
    // Counts what the card has taken, not what went over the bus, from a start noted when the hook
    // is set up.
    auto taken = [this, cmd] {
      size_t n = 0;
      for (const sim::Bytes& f : card->requests) n += f[5] == cmd;
      return n;
    };
    // Both callbacks below hold a copy of the hook, so the flag is shared: act runs once in all.
    // It is set before act, which may itself bring on another update.
    auto fired = std::make_shared<bool>(false);
    auto hook = [taken, fired, after, act, start = taken()] {
      if (!*fired && taken() - start == after) {
        *fired = true;
        act();
      }
    };
    progress.onUpdate = [hook](testing::FakeProgress&) { hook(); };
    ui.onProcessMessages = [this, hook] {
      clock.RunDueTimers();
      hook();
    };
  }
  bool Write(const sim::Bytes& data, const std::string& name = "DATA.BIN") {
    return WriteBytesToSD(kNewer, name, data.data(), int32_t(data.size()));
  }
  bool Read(sim::Bytes& buf, const std::string& name = "DATA.BIN") {
    return ReadBytesFromSD(kNewer, name, buf.data(), int32_t(buf.size()));
  }
};

// 200 bytes make 96 + 96 + 8; the progress position counts bytes, not blocks.
TEST_F(KXCardTest, WritesBlocksOf96NumberedFrom0) {
  const sim::Bytes data = testing::Pattern(200, 3);
  ASSERT_TRUE(Write(data));
  EXPECT_EQ(Blocks(37), (std::vector<std::pair<int, int>>{{0, 96}, {1, 96}, {2, 8}}));
  ASSERT_NE(card->File("/DATA.BIN"), nullptr);
  EXPECT_EQ(*card->File("/DATA.BIN"), data);
  EXPECT_FALSE(card->FileOpen());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(progress.pos, 200);
  EXPECT_EQ(SentWith(55).at(0)[6], 1) << "opened for writing";
}

// 30000 bytes are 312 full blocks and one of 48, so 313 numbers. Block 256 is numbered 1 when
// writing and 0 when reading; the last, 312, is 312 - 255 = 57 and 312 % 256 = 56.
TEST_F(KXCardTest, WriteNumbersGoOnWith1After255AndReadsWith0) {
  const sim::Bytes data = testing::Pattern(30000, 9);
  ASSERT_TRUE(Write(data));
  std::vector<int> want;
  for (int i = 0; i < 313; ++i) want.push_back(i < 256 ? i : i - 255);
  EXPECT_EQ(Numbers(37), want);
  EXPECT_EQ(*card->File("/DATA.BIN"), data);

  sim::Bytes back(30000);
  ASSERT_TRUE(Read(back));
  EXPECT_EQ(back, data);
  want.clear();
  for (int i = 0; i < 313; ++i) want.push_back(i % 256);
  EXPECT_EQ(Numbers(36), want);
  EXPECT_EQ(SentWith(55).back()[6], 0) << "opened for reading";
  EXPECT_TRUE(ui.messages.empty());
}

// 400 bytes are blocks 0 to 4. The card forgets block 1 after taking it, so block 2 comes too
// early: the transfer goes back by one and sends 1 and 2 again, with no message to the user.
TEST_F(KXCardTest, APanelOneBlockBehindGetsThatBlockAgainUnasked) {
  const sim::Bytes data = testing::Pattern(400, 1);
  AfterBlocks(37, 2, [this] { card->ForgetLastBlock(); });
  ASSERT_TRUE(Write(data));
  EXPECT_EQ(Numbers(37), (std::vector<int>{0, 1, 2, 1, 2, 3, 4}));
  EXPECT_EQ(*card->File("/DATA.BIN"), data);

  Mark();
  sim::Bytes back(400);
  AfterBlocks(36, 2, [this] { card->ForgetLastBlock(); });
  ASSERT_TRUE(Read(back));
  EXPECT_EQ(back, data);
  EXPECT_EQ(Numbers(36), (std::vector<int>{0, 1, 2, 1, 2, 3, 4}));
  EXPECT_TRUE(ui.messages.empty());
}

// After two blocks the card expects number 3 while 2 is asked for. The recovery seeks to 2 * 96 =
// 192 and counts from 0 again, so the remaining 208 bytes come as blocks 0, 1 and 2 of 96, 96 and
// 16.
TEST_F(KXCardTest, AReadPanelOneBlockAheadIsSeekedAndNumberedAnew) {
  const sim::Bytes data = testing::Pattern(400, 5);
  card->AddFile("/DATA.BIN", data);
  sim::Bytes back(400);
  AfterBlocks(36, 2, [this] { card->ExpectStamp(3); });
  ASSERT_TRUE(Read(back));
  EXPECT_EQ(back, data);
  EXPECT_EQ(Numbers(36), (std::vector<int>{0, 1, 2, 0, 1, 2}));
  const auto seeks = SentWith(57);
  ASSERT_EQ(seeks.size(), 1u);
  EXPECT_EQ(seeks[0][6] | seeks[0][7] << 8, 192);
  EXPECT_TRUE(ui.messages.empty());
}

// Number 9 is neither one behind nor one ahead, so the user is asked. Yes opens the file a second
// time and transfers all four blocks of the 300 bytes from 0; No ends the transfer with the file
// closed and the window hidden.
TEST_F(KXCardTest, AForeignNumberAsksAndYesStartsTheFileAgain) {
  struct Case {
    bool write;
    MsgButton answer;
  };
  const sim::Bytes data = testing::Pattern(300, 2);
  for (const Case c :
       {Case{true, mbYes}, Case{true, mbNo}, Case{false, mbYes}, Case{false, mbNo}}) {
    card->AddFile("/DATA.BIN", data);
    Mark();
    ui.messages.clear();
    ui.answers = {c.answer};
    progress.Show("Přenos");
    AfterBlocks(c.write ? 37 : 36, 2, [this] { card->ExpectStamp(9); });
    sim::Bytes back(300);
    const bool ok = c.write ? Write(data) : Read(back);
    EXPECT_EQ(ok, c.answer == mbYes);
    const std::string text =
        c.write ? "Chyba při zápisu souboru DATA.BIN (dopředný timestamp). Opakovat?"
                : "Chyba při čtení souboru DATA.BIN (rozdíl timestamp). Opakovat?";
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{text});
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_FALSE(card->FileOpen());
    EXPECT_EQ(Since(55).size(), c.answer == mbYes ? 2u : 1u);
    if (c.answer == mbYes) {
      EXPECT_EQ(c.write ? *card->File("/DATA.BIN") : back, data);
      EXPECT_EQ(Numbers(c.write ? 37 : 36), (std::vector<int>{0, 1, 2, 0, 1, 2, 3}));
    } else {
      EXPECT_FALSE(progress.visible);
    }
  }
}

// An answer of 0 bytes written is a failure of that block alone: Yes repeats block 0, then block 1
// follows with the other 54 bytes.
TEST_F(KXCardTest, NothingWrittenAsksToSendTheSameBlockAgain) {
  const sim::Bytes data = testing::Pattern(150, 4);
  card->zeroWrites = 1;
  ui.answers = {mbYes};
  ASSERT_TRUE(Write(data));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                            "Chyba při zápisu souboru DATA.BIN (zapsáno 0 bytů). Opakovat"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(Numbers(37), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(*card->File("/DATA.BIN"), data);

  card->zeroWrites = 1;
  ui.answers = {mbNo};
  EXPECT_FALSE(Write(data));
  EXPECT_FALSE(progress.visible);
  EXPECT_FALSE(card->FileOpen());
}

// Whatever fails, one message appears, the window is hidden and the file is closed; the buttons
// tell a plain notice (mbAbort) from a question to repeat.
TEST_F(KXCardTest, FailuresSayWhatAndHideTheWindow) {
  struct Case {
    std::function<bool()> run;
    std::string message;
    unsigned buttons;
  };
  const sim::Bytes data = testing::Pattern(500, 6);
  sim::Bytes buf(10);
  const Case cases[] = {
      {[&] { return Write(data, "CHYBI/X.BIN"); }, "Chyba při vytváření souboru : CHYBI/X.BIN",
       mbAbort},
      {[&] { return Read(buf, "CHYBI.BIN"); }, "Chyba při otevírání souboru : CHYBI.BIN", mbAbort},
      {[&] {
         // Room for 100 more bytes: the first block of 96 fits, the second doesn't.
         card->capacity = card->UsedBytes() + 100;
         const bool ok = Write(data);
         card->capacity = 16u << 20;
         return ok;
       },
       "Nedostatek místa při zápisu souboru DATA.BIN", mbAbort},
      {[&] {
         card->AddFile("/DATA.BIN", data);
         // buf takes a single block, and ten lost answers in a row outlast its repeats, so the
         // question comes up.
         for (int n = 1; n <= 10; ++n) card->DropBlockAnswer(n);
         ui.answers = {mbNo};
         return Read(buf);
       },
       "Chyba při čtení souboru DATA.BIN. Opakovat?", mbYes | mbNo},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    progress.Show("Přenos");
    EXPECT_FALSE(c.run());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(ui.messages.at(0).buttons, c.buttons);
    EXPECT_FALSE(progress.visible) << c.message;
    EXPECT_FALSE(card->FileOpen()) << c.message;
  }
}

// The configurator pulled between blocks: the link's box is the one message,
// no question to repeat what cannot reach the card (the user would say Yes).
class KXCardPulledTest : public KXCardTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(KXCardPulledTest, EndsTheTransferWithoutAskingToRepeat) {
  const uint8_t cmd = GetParam();
  const sim::Bytes data = testing::Pattern(2000, 4);
  card->AddFile("/DATA.BIN", data);
  // With two Yes answers ready, an unwanted question to repeat would be accepted and show up as
  // extra messages; the No ends such a loop.
  ui.answers = {mbYes, mbYes, mbNo};
  AfterBlocks(cmd, 3, [this] { bus.Unplug(); });
  sim::Bytes buf(data.size());
  EXPECT_FALSE(cmd == 37 ? Write(data, "NEW.BIN") : Read(buf));
  // An unanswered write block has its own words, whatever the cause.
  ASSERT_EQ(ui.messages.size(), cmd == 37 ? 2u : 1u) << ui.Texts().back();
  EXPECT_NE(ui.Texts()[0].find(" - General IO error..."), std::string::npos) << ui.Texts()[0];
  if (cmd == 37) {
    EXPECT_EQ(ui.Texts()[1], "Nedostatek místa při zápisu souboru NEW.BIN");
  }
  EXPECT_FALSE(progress.visible);
}

// Block writes (37) and block reads (36).
INSTANTIATE_TEST_SUITE_P(Blocks, KXCardPulledTest, ::testing::Values(uint8_t(37), uint8_t(36)));

// A size of 0 sends no block request, so there is nothing to take from the null pointer, yet the
// file is still emptied.
TEST_F(KXCardTest, SizeZeroEmptiesTheFileAndStopEndsTheTransfer) {
  card->AddFile("/DATA.BIN", testing::Pattern(50, 1));
  EXPECT_TRUE(WriteBytesToSD(kNewer, "DATA.BIN", nullptr, 0));
  ASSERT_NE(card->File("/DATA.BIN"), nullptr);
  EXPECT_TRUE(card->File("/DATA.BIN")->empty());
  EXPECT_TRUE(SentWith(37).empty());

  // Stop after the second block: the write is not done, the read is short.
  const sim::Bytes data = testing::Pattern(500, 8);
  AfterBlocks(37, 2, [this] { progress.Hide(); });
  EXPECT_FALSE(Write(data));
  EXPECT_EQ(SentWith(37).size(), 2u);
  EXPECT_FALSE(card->FileOpen());
  EXPECT_TRUE(CardWriteStopped());  // the callers say it, a failure said its own
  progress.Show("Přenos");
  // A write that fails by itself must take back the stopped mark left by the one before.
  EXPECT_FALSE(Write(data, "CHYBI/X.BIN"));
  EXPECT_FALSE(CardWriteStopped());
  // The failed write has left its message; cleared, so that the stopped read can be seen to raise
  // none.
  ui.messages.clear();
  card->AddFile("/DATA.BIN", data);
  sim::Bytes back(500);
  progress.Show("Přenos");
  AfterBlocks(36, 3, [this] { progress.Hide(); });
  EXPECT_FALSE(Read(back));
  EXPECT_FALSE(card->FileOpen());
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
