// The progress window's rules that block transfers follow: which gauge they
// drive and when they stop. Plain model code; the window is reached through
// the progress port.
#pragma once

#include <cstdint>
#include <functional>

#include "buslink/Ports.h"

namespace vemo {

// Sets range 0..max and the position on the gauge a transfer drives: the inner
// gauge while it is shown (inner progress of a larger job), else the main one.
void SetTransferGauge(ProgressPort& progress, bool innerShown, int max, int pos);

// One block of a transfer: block `index` covers `offset` .. offset + size - 1.
struct TransferBlock {
  int32_t index = 0;
  int32_t offset = 0;
  int32_t size = 0;
};

// Moves `len` bytes in blocks of `blockSize`: blocks 0 .. (len - 1) / blockSize,
// the last one possibly shorter. `step` moves one block and returns false when
// it failed, which ends the loop. The next block follows only while the
// progress window is visible, tested after each block, so a transfer started
// with the window hidden moves exactly one block. Returns the bytes of the
// blocks that succeeded.
int32_t RunBlockLoop(int32_t len, int32_t blockSize,
                     const std::function<bool(const TransferBlock&)>& step);

}  // namespace vemo
