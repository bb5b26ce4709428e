/*
 * Watches Mappings() and MappedBytes() while blocks are cut from an arena and given back, to show
 * that memory returns to the system and does not pile up. Fill cuts and writes the blocks, and the
 * tests hand them back with the size kept in Block, because deallocate has to be told it. One
 * empty chunk may stay mapped, so the checks after freeing allow a count of one.
 */
#include "platform/FreeMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace vemo {
namespace {

struct Block {
  void* p;
  size_t bytes;
};

// Writing each byte makes the memory really used. The caller must free the blocks or leave them to
// the arena's destructor.
std::vector<Block> Fill(ChunkArena& arena, size_t count, size_t bytes) {
  std::vector<Block> blocks;
  for (size_t i = 0; i < count; ++i) {
    void* p = arena.allocate(bytes, alignof(std::max_align_t));
    std::memset(p, int(i), bytes);
    blocks.push_back({p, bytes});
  }
  return blocks;
}

TEST(ChunkArena, GivesEveryChunkBackOnceItsBlocksAreFreedInAnyOrder) {
  enum Order { kOldestFirst, kNewestFirst, kShuffled };
  for (Order order : {kOldestFirst, kNewestFirst, kShuffled}) {
    SCOPED_TRACE(int(order));
    ChunkArena arena;
    // About 12 MB in small blocks: a dozen chunks.
    std::vector<Block> blocks = Fill(arena, 100'000, 120);
    EXPECT_GE(arena.Mappings(), 11u);
    EXPECT_LE(arena.MappedBytes(), 13 * ChunkArena::kChunkBytes);
    if (order == kNewestFirst) std::reverse(blocks.begin(), blocks.end());
    // The fixed seed repeats the same shuffle on each run, so a failure can be reproduced.
    if (order == kShuffled) std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
    for (const Block& b : blocks) arena.deallocate(b.p, b.bytes, alignof(std::max_align_t));
    // Only the chunk blocks are cut from stays, empty.
    EXPECT_LE(arena.Mappings(), 1u);
    EXPECT_LE(arena.MappedBytes(), ChunkArena::kChunkBytes);
  }
}

TEST(ChunkArena, KeepsBlocksApartAlignedAndLargeOnesInTheirOwnMapping) {
  ChunkArena arena;
  std::vector<Block> blocks;
  for (size_t bytes : {1u, 3u, 8u, 17u, 100u, 4096u}) {
    for (size_t align : {1u, 4u, 8u, 16u}) {
      void* p = arena.allocate(bytes, align);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u) << bytes << " " << align;
      std::memset(p, 0xA5, bytes);
      blocks.push_back({p, bytes});
    }
  }
  // No two blocks overlap.
  std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.p < b.p; });
  // Sorted by address, so comparing neighbours is enough.
  for (size_t i = 1; i < blocks.size(); ++i)
    EXPECT_LE(static_cast<char*>(blocks[i - 1].p) + blocks[i - 1].bytes,
              static_cast<char*>(blocks[i].p));
  EXPECT_EQ(arena.Mappings(), 1u);

  // One byte too many for a chunk, so the count goes to 2 and drops back as soon as the block is
  // freed.
  const size_t large = ChunkArena::kChunkBytes + 1;
  void* big = arena.allocate(large, 16);
  std::memset(big, 1, large);
  EXPECT_EQ(arena.Mappings(), 2u);
  arena.deallocate(big, large, 16);
  EXPECT_EQ(arena.Mappings(), 1u);
  for (const Block& b : blocks) arena.deallocate(b.p, b.bytes, 1);
  EXPECT_EQ(arena.Mappings(), 1u);
}

TEST(ChunkArena, ServesAContainerThatOutgrowsAChunkAndGoesWithIt) {
  ChunkArena arena;
  {
    std::pmr::deque<std::string> strings(&arena);
    // Only the deque's own storage comes from the arena; std::string keeps its characters on the
    // ordinary heap.
    for (int i = 0; i < 200'000; ++i) strings.push_back(std::string(40, char('a' + i % 26)));
    EXPECT_EQ(strings[123'456], std::string(40, char('a' + 123'456 % 26)));
    EXPECT_GT(arena.Mappings(), 2u);
    strings.clear();
    strings.shrink_to_fit();
  }
  EXPECT_LE(arena.Mappings(), 1u);
  // Blocks still cut when the arena goes are unmapped with it.
  auto* left = new ChunkArena;
  // The returned blocks are dropped: 3,000,000 bytes stay cut until the delete.
  Fill(*left, 30'000, 100);
  EXPECT_GT(left->Mappings(), 1u);
  delete left;
}

}  // namespace
}  // namespace vemo
