/*
 * Pins the file CRC-32 to a slow bit-by-bit model written here. The single-byte step is compared
 * with that model first, then the buffer function with shared vectors, and last the file reader
 * with the step already proved. The result has no final inversion, so an empty file yields the
 * start value itself.
 */
#include "buslink/Crc32.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "buslink/tests/CipherVectors.h"
#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The defining bit-by-bit update: each data bit from the least significant,
// then one shift step.
uint32_t BitwiseStep(uint32_t crc, uint8_t data) {
  for (int b = 0; b < 8; ++b) {
    // Only the lowest bit is changed, because that is the bit the shift drops: from crc 0 and data
    // 1 the first round leaves 0xEDB88320.
    if ((data >> b) & 1) crc ^= 1;
    crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

class FileCrc32Test : public ::testing::Test {
 protected:
  void SetUp() override { dir = folder.Dir(); }

  std::string WriteFile(const Bytes& data) {
    const std::string path = (dir / ("f" + std::to_string(++count))).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed out.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return path;
  }

  vemo::testing::TempFolder folder{"vemo_crc"};
  fs::path dir;
  int count = 0;
};

TEST(Crc32Test, StepEqualsTheBitwiseUpdate) {
  for (uint32_t start : {kFileCrc32Start, 0u, 0xFFFFFFFFu, 0x80000001u}) {
    // The counter is an int since a uint8_t would wrap at 255 and never end the loop.
    for (int d = 0; d < 256; ++d)
      ASSERT_EQ(Crc32Step(start, uint8_t(d)), BitwiseStep(start, uint8_t(d))) << start << " " << d;
  }
}

TEST(Crc32Test, BytesEqualStepsAndTheSharedVectors) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[size_t(i)] = uint8_t(i);
  uint32_t stepped = kFileCrc32Start;
  for (uint8_t b : all) stepped = BitwiseStep(stepped, b);
  EXPECT_EQ(stepped, vectors::kCrcOfAllByteValues);
  EXPECT_EQ(Crc32Bytes(kFileCrc32Start, all.data(), all.size()), vectors::kCrcOfAllByteValues);

  for (const auto& v : vectors::FileCrcVectors()) {
    const auto* p = reinterpret_cast<const uint8_t*>(v.data.data());
    EXPECT_EQ(Crc32Bytes(kFileCrc32Start, p, v.data.size()), v.crc) << v.data;
  }
}

TEST_F(FileCrc32Test, EmptyFileGivesTheStartValue) {
  uint32_t crc = 0;
  EXPECT_TRUE(FileCrc32(WriteFile({}), crc));
  EXPECT_EQ(crc, 305419896u);
}

TEST_F(FileCrc32Test, FilesAroundTheReadBufferMatchTheStepwiseValue) {
  std::mt19937 rng(7);
  for (size_t size :
       {size_t(9), kFileCrc32Buffer, kFileCrc32Buffer + 1, 2 * kFileCrc32Buffer + 517}) {
    Bytes data(size);
    for (auto& b : data) b = uint8_t(rng());
    uint32_t expected = kFileCrc32Start;
    for (uint8_t b : data) expected = Crc32Step(expected, b);
    uint32_t crc = 0;
    ASSERT_TRUE(FileCrc32(WriteFile(data), crc)) << size;
    EXPECT_EQ(crc, expected) << size;
  }
}

TEST_F(FileCrc32Test, UnreadableFileGivesFalseAndKeepsTheValue) {
  uint32_t crc = 42;
  EXPECT_FALSE(FileCrc32((dir / "missing").string(), crc));
  // A directory is a separate case: Linux lets it be opened for reading and fails only the read.
  EXPECT_FALSE(FileCrc32(dir.string(), crc));
  EXPECT_EQ(crc, 42u);
}

}  // namespace
}  // namespace vemo
