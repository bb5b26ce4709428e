// Handing memory a long listing freed back to the system.
#pragma once

#include <cstddef>
#include <memory_resource>

namespace vemo {

// Returns the heap's free pages to the system, so that the process shrinks
// after a large store was freed; the allocator keeps them otherwise. It takes
// about 0.2 ms for every megabyte of free heap it walks.
void ReturnFreeMemory();

// Memory for a store of millions of small blocks that must shrink back
// whole: blocks are cut from chunks of the store's own, and a chunk goes
// back to the system as soon as the last block cut from it is freed, in
// whatever order the blocks go. Nothing of the store stays scattered in the
// general heap, and no step has to walk it. Blocks over a quarter of a chunk
// get a mapping each. Chunks still held when the arena goes are unmapped
// with it, so a store of plain blocks need not free them one by one. One
// thread only.
class ChunkArena : public std::pmr::memory_resource {
 public:
  static constexpr size_t kChunkBytes = size_t(1) << 20;

  ChunkArena() = default;
  ~ChunkArena() override;
  ChunkArena(const ChunkArena&) = delete;
  ChunkArena& operator=(const ChunkArena&) = delete;

  // Mappings held now (chunks and large blocks) and their bytes.
  size_t Mappings() const { return mappings_; }
  size_t MappedBytes() const { return mappedBytes_; }

 private:
  struct Mapping;
  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void* p, size_t bytes, size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
  Mapping* Map(size_t bytes, bool chunk);
  void Unmap(Mapping* m);

  Mapping* current_ = nullptr;  // the chunk small blocks are cut from
  Mapping* first_ = nullptr;    // every mapping held
  size_t mappings_ = 0;
  size_t mappedBytes_ = 0;
};

}  // namespace vemo
