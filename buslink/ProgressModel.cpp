/*
 * Splits a transfer into blocks and routes its progress to one of two gauges.
 */
#include "buslink/ProgressModel.h"

#include <algorithm>

namespace vemo {

void SetTransferGauge(ProgressPort& progress, bool innerShown, int max, int pos) {
  if (innerShown)
    progress.SetGauge2(true, 0, max, pos);
  else
    progress.SetGauge(0, max, pos);
}

int32_t RunBlockLoop(int32_t len, int32_t blockSize,
                     const std::function<bool(const TransferBlock&)>& step) {
  if (len <= 0 || blockSize <= 0) return 0;
  // For 250 bytes in blocks of 100, last is 2 and the sizes are 100, 100 and 50.
  const int32_t last = (len - 1) / blockSize;
  int32_t done = 0;
  for (int32_t i = 0; i <= last; ++i) {
    TransferBlock block{i, i * blockSize, std::min(blockSize, len - i * blockSize)};
    if (!step(block)) break;
    done += block.size;
    // Tested after counting, so a block finished as Stop was pressed is included.
    if (!Progress().Visible()) break;
  }
  return done;
}

}  // namespace vemo
