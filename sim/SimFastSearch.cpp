// The configurator's fast search (command 25): it walks the IDs itself, one
// type request per ID, and reports its progress after each; the answers are
// stored like any received frame and reach the PC through the polls.
#include "sim/SimBus.h"

namespace vemo::sim {

void SimBus::StartSearch(uint8_t from, uint8_t to) {
  searchFrom = from;
  searchTo = to;
  const uint64_t gen = ++searchGen_;  // a new command ends the search before it
  searching_ = from != 0 && from <= to;
  if (!searching_) return;
  SearchAt(SimNowUs(), [this, gen, from] { SearchStep(gen, from); });
}

void SimBus::SearchStep(uint64_t gen, int id) {
  if (gen != searchGen_) return;
  if (lineShort_) {
    // Nothing goes out on a shorted line D: reported once, the search ends.
    ConfiguratorReply({17, 5, 0, 0, 0, 0, 0});
    searching_ = false;
    return;
  }
  SearchProbe(uint8_t(id));
  SearchAt(SimNowUs() + searchProbeUs, [this, gen, id] {
    if (gen != searchGen_) return;
    ConfiguratorReply({27, uint8_t(id), 0});
    if (id < searchTo)
      SearchStep(gen, id + 1);
    else
      searching_ = false;
  });
}

}  // namespace vemo::sim
