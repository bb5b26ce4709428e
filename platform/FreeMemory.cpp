#include "platform/FreeMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vemo {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// At the start of each mapping; a chunk is aligned to its size, so a block's
// address finds its chunk.
struct ChunkArena::Mapping {
  Mapping* prev = nullptr;
  Mapping* next = nullptr;
  size_t bytes = 0;  // the whole mapping
  size_t used = 0;   // bytes cut from a chunk, this header included
  size_t live = 0;   // blocks cut and not freed yet
};

namespace {

constexpr size_t kHeaderBytes = (sizeof(void*) * 5 + 15) / 16 * 16;
// Larger blocks get a mapping each: a chunk holds at least four.
constexpr size_t kLargeBlock = ChunkArena::kChunkBytes / 4;

size_t PageRound(size_t n) {
  constexpr size_t kPage = 4096;
  return (n + kPage - 1) / kPage * kPage;
}

}  // namespace

ChunkArena::~ChunkArena() {
  while (first_ != nullptr) Unmap(first_);
}

ChunkArena::Mapping* ChunkArena::Map(size_t bytes, bool chunk) {
  // A chunk is mapped twice its size and cut down to an aligned one.
  static_assert(sizeof(Mapping) <= kHeaderBytes);
  const size_t asked = chunk ? 2 * kChunkBytes : bytes;
  void* p = mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto* base = static_cast<char*>(p);
  if (chunk) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(base);
    char* aligned = base + ((kChunkBytes - at % kChunkBytes) % kChunkBytes);
    if (aligned > base) munmap(base, size_t(aligned - base));
    char* end = aligned + kChunkBytes;
    if (base + asked > end) munmap(end, size_t(base + asked - end));
    base = aligned;
    bytes = kChunkBytes;
  }
  auto* m = new (base) Mapping;
  m->bytes = bytes;
  m->used = kHeaderBytes;
  m->next = first_;
  if (first_ != nullptr) first_->prev = m;
  first_ = m;
  ++mappings_;
  mappedBytes_ += bytes;
  return m;
}

void ChunkArena::Unmap(Mapping* m) {
  if (m->prev != nullptr) m->prev->next = m->next;
  if (m->next != nullptr) m->next->prev = m->prev;
  if (first_ == m) first_ = m->next;
  if (current_ == m) current_ = nullptr;
  --mappings_;
  mappedBytes_ -= m->bytes;
  munmap(m, m->bytes);
}

void* ChunkArena::do_allocate(size_t bytes, size_t alignment) {
  if (bytes > kLargeBlock) {
    Mapping* m = Map(PageRound(kHeaderBytes + bytes), false);
    m->live = 1;
    return reinterpret_cast<char*>(m) + kHeaderBytes;
  }
  auto fits = [&](const Mapping* m) {
    const size_t at = (m->used + alignment - 1) / alignment * alignment;
    return at + bytes <= kChunkBytes;
  };
  if (current_ == nullptr || !fits(current_)) {
    // A chunk left with live blocks goes when its last one is freed.
    if (current_ != nullptr && current_->live == 0) Unmap(current_);
    current_ = Map(kChunkBytes, true);
  }
  const size_t at = (current_->used + alignment - 1) / alignment * alignment;
  current_->used = at + bytes;
  ++current_->live;
  return reinterpret_cast<char*>(current_) + at;
}

void ChunkArena::do_deallocate(void* p, size_t bytes, size_t) {
  if (p == nullptr) return;
  Mapping* m =
      bytes > kLargeBlock
          ? reinterpret_cast<Mapping*>(static_cast<char*>(p) - kHeaderBytes)
          : reinterpret_cast<Mapping*>(reinterpret_cast<uintptr_t>(p) / kChunkBytes * kChunkBytes);
  if (--m->live > 0) return;
  if (m == current_) {
    // The chunk blocks are cut from starts over rather than map a new one.
    m->used = kHeaderBytes;
    return;
  }
  Unmap(m);
}

}  // namespace vemo
