#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>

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

}  // namespace
}  // namespace vemo
