/*
 * Checks a cipher driven by a 256-byte table, together with the files that its table and default
 * codes are read from. The cipher calls either take a table as an argument or use the shared
 * Cipher().CodeTable, which LoadCodeTable replaces only when the file is accepted. The tests go
 * from whole round trips to single rounds worked out by hand, then to saving, loading and refusing
 * files. Several of them change the shared state, so a test with many rows first resets what the
 * row depends on.
 */
#include "buslink/CodeTable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>

#include "buslink/tests/CipherVectors.h"
#include "buslink/tests/support/CipherFileFixture.h"
#include "buslink/tests/support/TestPaths.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class CodeTableTest : public testing::CipherFileFixture<> {
 protected:
  CodeTableTest() : CipherFileFixture("vemo_codetable") {}
};

TCodeTable IdentityTable() {
  TCodeTable t;
  std::iota(t.begin(), t.end(), 0);
  return t;
}

TEST_F(CodeTableTest, BuiltInTableIsAPermutationShippedAsDefaultCodeTable) {
  TCodeTable sorted = kDefaultCodeTable;
  std::sort(sorted.begin(), sorted.end());
  // Sorted, a permutation of the 256 byte values is exactly 0, 1, ... 255; one duplicate would
  // leave some value out and break the match.
  EXPECT_EQ(sorted, IdentityTable());
  EXPECT_EQ(Cipher().CodeTable, kDefaultCodeTable);

  TCodeTable shipped{};
  std::string error;
  ASSERT_TRUE(ReadCodeTableFile(testing::SourceDir() + "/data/Default.CodeTable", shipped, error))
      << error;
  EXPECT_EQ(shipped, kDefaultCodeTable);
}

TEST_F(CodeTableTest, TheShippedTableIsWrittenBackToTheSameBytes) {
  const std::string shipped = testing::SourceDir() + "/data/Default.CodeTable";
  TCodeTable table{};
  std::string error;
  ASSERT_TRUE(ReadCodeTableFile(shipped, table, error)) << error;
  const std::string path = (dir / "kopie.CodeTable").string();
  ASSERT_TRUE(SaveCodeTable(path, table));
  // Comparing the raw files pins the file format itself, which a save followed by a load would not
  // do.
  EXPECT_EQ(testing::FileBytes(path), testing::FileBytes(shipped));
}

TEST_F(CodeTableTest, DecryptRestoresWhatEncryptProduced) {
  struct Use {
    int32_t bufLen, rounds;
  };
  // The fixed seed gives the same sequence on every run, so a failing sample number can be
  // reproduced.
  std::mt19937 rng(20240517);
  auto byte = [&] { return uint8_t(rng() & 0xFF); };
  // 160 rounds on 16 bytes are ten per byte; the other three pairs have three per byte, as 144 /
  // 48 = 3.
  for (Use use : {Use{16, 160}, Use{16, 48}, Use{32, 96}, Use{48, 144}}) {
    for (int n = 0; n < 300; ++n) {
      TCodeTable table;
      // The entries are drawn independently, so values repeat: decryption has to work without the
      // table being a permutation or having an inverse.
      for (auto& e : table) e = byte();
      Bytes key(8), plain(size_t(use.bufLen));
      for (auto& b : key) b = byte();
      for (auto& b : plain) b = byte();
      Bytes buf = plain;
      CodeTableEncrypt(table, key.data(), buf.data(), 8, use.bufLen, use.rounds);
      CodeTableDecrypt(table, key.data(), buf.data(), 8, use.bufLen, use.rounds);
      ASSERT_EQ(buf, plain) << use.bufLen << "/" << use.rounds << " sample " << n;
    }
  }
}

// Card data goes with 3 x length rounds. Even lengths always come back; odd
// ones lose their middle byte now and then (about one block in six), but a
// block that fails with one key mostly passes with another.
TEST_F(CodeTableTest, CardLengthsComeBackAlwaysWhenEvenAndMostlyWhenOdd) {
  struct Row {
    int32_t len;
    bool even;
  };
  const Row rows[] = {{7, false}, {9, false}, {15, false}, {17, false}, {31, false}, {4, true},
                      {16, true}, {24, true}, {32, true},  {48, true},  {64, true}};
  constexpr int kSamples = 3000;
  std::mt19937 rng(20261217);
  auto byte = [&] { return uint8_t(rng() & 0xFF); };
  const auto restores = [](const Bytes& key, const Bytes& plain) {
    Bytes buf = plain;
    const int32_t len = int32_t(plain.size());
    CodeTableEncrypt(key.data(), buf.data(), 8, len, 3 * len);
    CodeTableDecrypt(key.data(), buf.data(), 8, len, 3 * len);
    return buf == plain;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.len);
    int failed = 0, mendedByAnotherKey = 0;
    for (int n = 0; n < kSamples; ++n) {
      Bytes key(8), plain(size_t(row.len));
      for (auto& b : key) b = byte();
      for (auto& b : plain) b = byte();
      if (restores(key, plain)) continue;
      ++failed;
      // Same plain block, new key: this counts how many of the failed blocks a second key would
      // carry correctly.
      for (auto& b : key) b = byte();
      if (restores(key, plain)) ++mendedByAnotherKey;
    }
    if (row.even) {
      EXPECT_EQ(failed, 0);
    } else {
      // With 3000 samples the failures must lie between 301 and 749, around the expected 500 (one
      // in six). For 500 failures, more than 375 must pass with the second key.
      EXPECT_GT(failed, kSamples / 10);
      EXPECT_LT(failed, kSamples / 4);
      EXPECT_GT(mendedByAnotherKey, failed * 3 / 4);
    }
  }
}

TEST_F(CodeTableTest, OneRoundChangesOnlyTheFirstByte) {
  const TCodeTable& t = Cipher().CodeTable;
  const Bytes key = {0x37, 1, 2, 3, 4, 5, 6, 7};
  Bytes buf = {0x5C, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  Bytes expected = buf;
  // Round 0 works on byte 0: it is xored with the table entry picked by key byte 0 (0x37) and with
  // the feedback t[t[0]]. The other fifteen bytes must stay as they were.
  expected[0] = uint8_t(0x5C ^ t[0x37] ^ t[t[0]]);
  CodeTableEncrypt(key.data(), buf.data(), 8, 16, 1);
  EXPECT_EQ(buf, expected);
}

TEST_F(CodeTableTest, SecondRoundUsesFeedbackFromEntryOne) {
  const TCodeTable& t = Cipher().CodeTable;
  const Bytes key = {0x00, 0x9A, 0, 0, 0, 0, 0, 0};
  Bytes buf = {0x00, 0x42, 0x00, 0x00};
  CodeTableEncrypt(key.data(), buf.data(), 8, 4, 2);
  // Round 1 takes byte 1, key byte 1 (0x9A) and the feedback t[t[1]]. Only this byte is compared,
  // because the second round also scrambles byte 0, in a way that depends on the built-in table.
  EXPECT_EQ(buf[1], uint8_t(0x42 ^ t[0x9A] ^ t[t[1]]));
}

// Two rounds over {e, b1, 0x3C, 0x0F} with the identity table: round 0 leaves
// Buf[0] = e, round 1 makes Buf[1] = v and scrambles Buf[0] by operation
// v mod 16 (a = i = 1, mirror m = 2).
TEST_F(CodeTableTest, SecondRoundScramblesTheFirstByteByEachOperation) {
  struct Case {
    // k is key byte 1; buf0 and buf2 are the expected bytes 0 and 2. buf2 differs from 0x3C only
    // for operation 4, the one that writes to the mirror byte.
    uint8_t v, k, buf0, buf2;
  };
  // Bytes start as e = 0x96, binary 10010110. For v = 0x30, rotating left by 3 gives 10110100,
  // which is 0xB4. For v = 0x18 with k = 2, bit 3 is 0 and bit 4 is 1, and exchanging them gives
  // 10001110, which is 0x8E. With k = 0xFE the first index is 255 and the next wraps to 0; bit
  // number 255 counts modulo 8 as bit 7, so bits 7 and 0 change places and give 0x17.
  const Case cases[] = {
      {0x30, 0x00, 0xB4, 0x3C},  // 0: rotate left by v div 16 = 3
      {0x51, 0x00, 0xC7, 0x3C},  // 1: xor T[v]
      {0x42, 0x00, 0xAA, 0x3C},  // 2: xor the mirror byte
      {0x13, 0x00, 0x97, 0x3C},  // 3: xor a
      {0x24, 0x00, 0x3C, 0x96},  // 4: exchanged with the mirror byte
      {0x05, 0x00, 0x97, 0x3C},  // 5: xor i
      {0x06, 0x00, 0x2D, 0x3C},  // 6: rotate by a
      {0x07, 0x00, 0x2D, 0x3C},  // 7: rotate by i
      {0x18, 0x02, 0x8E, 0x3C},  // 8: bits T[3] and T[4] exchanged
      {0x08, 0xFE, 0x17, 0x3C},  // 8: bits T[255] and T[0]: the index wraps
      {0x09, 0x00, 0x96, 0x3C},  // 9: bits a and i, the same bit
      {0x0A, 0x00, 0x5A, 0x3C},  // 10: rotate by a + i
      {0x0B, 0x50, 0xD2, 0x3C},  // 11: rotate by k div 16 = 5
      {0x0C, 0x03, 0xB4, 0x3C},  // 12: rotate by T[k] = 3
      {0xED, 0x00, 0x4B, 0x3C},  // 13: rotate by v div 32 = 7
      {0x7E, 0x00, 0x17, 0x3C},  // 14: bits 0 and 7 exchanged
      {0xCF, 0x20, 0xC6, 0x3C},  // 15: bits 4 and 6 exchanged
  };
  const TCodeTable identity = IdentityTable();
  for (const Case& c : cases) {
    const Bytes key = {0, c.k, 0, 0, 0, 0, 0, 0};
    // With the identity table round 1 yields b1 ^ k ^ 1, so choosing b1 = v ^ k ^ 1 makes the
    // result v. For v = 0x18 and k = 2, b1 is 0x1B, and 0x1B ^ 2 ^ 1 is 0x18 again.
    const Bytes plain = {0x96, uint8_t(c.v ^ c.k ^ 1), 0x3C, 0x0F};
    Bytes buf = plain;
    CodeTableEncrypt(identity, key.data(), buf.data(), 8, 4, 2);
    EXPECT_EQ(buf, (Bytes{c.buf0, c.v, c.buf2, 0x0F})) << "v=" << int(c.v);
    // Each operation needs its own inverse, so every row is also taken back to the plain bytes.
    CodeTableDecrypt(identity, key.data(), buf.data(), 8, 4, 2);
    EXPECT_EQ(buf, plain) << "v=" << int(c.v);
  }
}

TEST_F(CodeTableTest, BuiltInTableGivesTheSharedVectors) {
  for (const auto& v : vectors::BuiltInTableVectors()) {
    const int32_t len = int32_t(v.plain.size());
    Bytes buf = v.plain;
    // This form without a table argument works with Cipher().CodeTable, so the vectors hold only
    // while the built-in table is in place.
    CodeTableEncrypt(v.key.data(), buf.data(), 8, len, v.rounds);
    EXPECT_EQ(buf, v.cipher) << len << "/" << v.rounds;
    CodeTableDecrypt(v.key.data(), buf.data(), 8, len, v.rounds);
    EXPECT_EQ(buf, v.plain) << len << "/" << v.rounds;
  }
}

TEST_F(CodeTableTest, ChangedTableChangesTheResultAndReloadingRestoresIt) {
  const auto& v = vectors::BuiltInTableVectors().front();
  const std::string saved = (dir / "saved.CodeTable").string();
  ASSERT_TRUE(SaveCodeTable(saved, Cipher().CodeTable));

  // The built-in table is a permutation, so the two entries differ and the swap is a real change.
  std::swap(Cipher().CodeTable[10], Cipher().CodeTable[11]);
  Bytes buf = v.plain;
  // The length is given as 16, so the first shared vector must hold a block of at least 16 bytes.
  CodeTableEncrypt(v.key.data(), buf.data(), 8, 16, v.rounds);
  EXPECT_NE(buf, v.cipher);

  ASSERT_TRUE(LoadCodeTable(saved));
  buf = v.plain;
  CodeTableEncrypt(v.key.data(), buf.data(), 8, 16, v.rounds);
  EXPECT_EQ(buf, v.cipher);
}

TEST_F(CodeTableTest, UnchangedOnlyWhileEveryEntryMatchesTheLastWrittenTable) {
  Cipher().LastCodeTable = Cipher().CodeTable;
  EXPECT_TRUE(IsCodeTableUnchanged());
  // One bit of the very last entry is changed, which a comparison that stopped short would miss.
  Cipher().CodeTable[255] ^= 1;
  EXPECT_FALSE(IsCodeTableUnchanged());
  Cipher().LastCodeTable = Cipher().CodeTable;
  EXPECT_TRUE(IsCodeTableUnchanged());
}

TEST_F(CodeTableTest, SavedTableLoadsBackAndIsOwnerOnly) {
  TCodeTable table;
  for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(255 - i);
  // An existing file of the wrong size and, after the chmod, readable by others: saving must
  // replace its content and also narrow its mode to 0600.
  const std::string path = WriteFile("mine.CodeTable", Bytes(10, 1));
  ::chmod(path.c_str(), 0644);

  ASSERT_TRUE(SaveCodeTable(path, table));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(fs::file_size(path), 256u);
  // The distance between the two iterators is the number of entries in the folder; 1 means the
  // table alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1)
      << "no temporary file is left behind";

  ASSERT_TRUE(LoadCodeTable(path));
  EXPECT_EQ(Cipher().CodeTable, table);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CodeTableTest, ReadOnlyTableFileIsNotReplaced) {
  const std::string path = WriteFile("ro.CodeTable", Bytes(256, 7));
  ::chmod(path.c_str(), 0444);
  EXPECT_FALSE(SaveCodeTable(path, kDefaultCodeTable));
  std::ifstream in(path, std::ios::binary);
  const Bytes kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, Bytes(256, 7));
  // The refused save must not leave a second file beside the old one either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(CodeTableTest, SaveIntoAMissingFolderFailsAndLeavesNothing) {
  EXPECT_FALSE(SaveCodeTable((dir / "none" / "t.CodeTable").string(), kDefaultCodeTable));
  // Saving must not create the folder on its own.
  EXPECT_FALSE(fs::exists(dir / "none"));
}

TEST_F(CodeTableTest, FileThatIsNotATableIsRefusedAndTheTableStays) {
  struct Case {
    const char* name;
    int size;  // -1: no file at all
    const char* reason;
  };
  const Case cases[] = {
      {"short.CodeTable", 200, " není šifrovací tabulka: musí mít nejméně 256 bajtů."},
      {"one byte short.CodeTable", 255, " není šifrovací tabulka: musí mít nejméně 256 bajtů."},
      {"empty.CodeTable", 0, " není šifrovací tabulka: musí mít nejméně 256 bajtů."},
      {"missing.CodeTable", -1, " nelze přečíst."},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    std::string path = (dir / c.name).string();
    // An empty file (size 0) is still written and is refused as too short; only -1 leaves the path
    // without a file and gives the other reason. The 0xAA filling would show up in the comparison
    // below if a refused file had been partly copied into the table.
    if (c.size >= 0) WriteFile(c.name, Bytes(size_t(c.size), 0xAA));
    EXPECT_FALSE(LoadCodeTable(path)) << c.name;
    EXPECT_EQ(Cipher().CodeTable, kDefaultCodeTable) << c.name;
    ASSERT_EQ(ui.messages.size(), 1u) << c.name;
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].text, "Soubor " + path + c.reason);
  }
}

TEST_F(CodeTableTest, ALongerFileGivesItsFirst256Bytes) {
  for (const size_t size : {size_t(257), size_t(4096)}) {
    Bytes bytes(size);
    // The values fall from 255 to 0 and then start again, so with size 257 the extra last byte is
    // 255.
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(255 - i % 256);
    const std::string path = WriteFile("long.CodeTable", bytes);
    // Put back for each size, so that the second pass cannot succeed on the table loaded by the
    // first.
    Cipher().CodeTable = kDefaultCodeTable;
    ui.messages.clear();
    ASSERT_TRUE(LoadCodeTable(path)) << size;
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(std::equal(Cipher().CodeTable.begin(), Cipher().CodeTable.end(), bytes.begin()));
  }
}

TEST_F(CodeTableTest, DefaultPasswordComesFromTheSettingsFile) {
  struct Case {
    const char* ini;  // nullptr: no file
    const char* password;
  };
  // The fallback applies without a file, without the key, and when the key stands in another
  // section; the last row shows that the case of section and key names does not matter.
  const Case cases[] = {
      {nullptr, "trombix"},
      {"[Konfigurace]\r\nJine=1\r\n", "trombix"},
      {"[Jine]\r\nVychoziHeslo=abc\r\n", "trombix"},
      {"[Konfigurace]\r\nVychoziHeslo=Tajne 42\r\n", "Tajne 42"},
      {"[konfigurace]\r\nvychoziheslo=mala\r\n", "mala"},
  };
  for (const Case& c : cases) {
    ResetCipher();
    const std::string path = (dir / "Dorevozodivo.ini").string();
    // The rows share one path, so the file of the row before must go, or the row without a file
    // would read it.
    fs::remove(path);
    if (c.ini != nullptr) WriteFile("Dorevozodivo.ini", Bytes(c.ini, c.ini + strlen(c.ini)));
    EXPECT_EQ(LoadDefaultPassword(path), c.password);
    EXPECT_EQ(Cipher().DefaultPassword, c.password);
    // Loading sets the access password along with the default one.
    EXPECT_EQ(Cipher().AccessPassword, c.password);
  }
}

TEST_F(CodeTableTest, DefaultAccessCodeComesFromTheSettingsFile) {
  // The second row has a settings file with a password but no access code, so the code still falls
  // back to its own default.
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "907381"},
      {"[Konfigurace]\r\nVychoziHeslo=abc\r\n", "907381"},
      {"[Konfigurace]\r\nVychoziKodPristupu=123456\r\n", "123456"},
  };
  for (const auto& [text, code] : cases) {
    ResetCipher();
    const std::string path = (dir / "Dorevozodivo.ini").string();
    fs::remove(path);
    if (text != nullptr) WriteFile("Dorevozodivo.ini", Bytes(text, text + strlen(text)));
    EXPECT_EQ(LoadDefaultAccessCode(path), code);
    EXPECT_EQ(Cipher().DefaultAccessCode, code);
  }
}

}  // namespace
}  // namespace vemo
