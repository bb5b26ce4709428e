#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vemo {
namespace {

TEST(SystemRandom, FillsFromTheSystemAndCanBeReplaced) {
  std::array<uint8_t, 32> a{}, b{};
  ASSERT_TRUE(SystemRandomBytes(a.data(), a.size()));
  ASSERT_TRUE(SystemRandomBytes(b.data(), b.size()));
  EXPECT_NE(a, b);  // 256 bits alike would be a broken source
  EXPECT_TRUE(SystemRandomBytes(nullptr, 0));

  SetRandomSource([](uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(i);
    return n < 8;
  });
  std::array<uint8_t, 4> c{};
  EXPECT_TRUE(SystemRandomBytes(c.data(), c.size()));
  EXPECT_EQ(c, (std::array<uint8_t, 4>{0, 1, 2, 3}));
  EXPECT_FALSE(SystemRandomBytes(a.data(), a.size()));
  SetRandomSource({});
  EXPECT_TRUE(SystemRandomBytes(a.data(), a.size()));
}

// Bytes at or above the largest multiple of n would favour the low values:
// they are skipped, the next byte is drawn.
TEST(SystemRandom, RandomBelowDrawsWithoutBias) {
  std::vector<uint8_t> script{250, 255, 37, 9, 0};
  size_t at = 0;
  SetRandomSource([&](uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = script[at++ % script.size()];
    return true;
  });
  EXPECT_EQ(RandomBelow(10), 7);  // 250 and 255 skipped, 37
  EXPECT_EQ(RandomBelow(10), 9);
  EXPECT_EQ(RandomBelow(6), 0);
  EXPECT_EQ(RandomBelow(1), 0);
  SetRandomSource([](uint8_t*, size_t) { return false; });
  EXPECT_EQ(RandomBelow(10), 0);
  SetRandomSource({});
  for (int i = 0; i < 100; ++i) EXPECT_LT(RandomBelow(10), 10);
}

}  // namespace
}  // namespace vemo
