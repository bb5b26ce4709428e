// A simulated nameplate server: the module on a panel's I2C bus (write
// address 18, read address 19) that drives the electronic nameplates. It
// keeps each nameplate's texts as they were sent, answers the search, the
// summary and one name at a time, and records what it was told to store and
// redraw. Tests and bus files set the plates and the faults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimBus.h"

namespace vemo::sim {

class NameplateServer {
 public:
  static constexpr uint8_t kWrite = 18, kRead = 19;
  static constexpr size_t kSummaryBytes = 16, kNameBytes = 32;

  // plates[k - 1][p - 1]: the text at position p of nameplate k.
  std::vector<std::vector<std::string>> plates;
  // A search ends this long after it was asked for; a summary asked before
  // reports no nameplates.
  int searchMs = 250;
  // An old server takes no search (its request goes unanswered).
  bool takesSearch = true;
  // The summary as sent, when a test wants a damaged one.
  Bytes summaryOverride;
  // Names answered with status 0 (nameplate, position).
  std::vector<std::pair<int, int>> faulty;
  // Name requests that go unanswered, or whose read does (by their number
  // from 1, counting every name request).
  int silentRequest = 0, silentRead = 0;

  // What it was told.
  struct Stored {
    uint8_t sub;
    int plate, position;
    std::string text;
    bool operator==(const Stored&) const = default;
  };
  std::vector<Stored> stored;  // subs 3 and 116, in order
  std::vector<int> redrawn;    // nameplates redrawn by sub 3
  int redrawAll = 0;           // sub 6
  int searches = 0, nameRequests = 0;

  // A module write [18, sub, ...]: false when it goes unanswered.
  bool OnWrite(SimBus& bus, const Bytes& data);
  // A read of `count` bytes from 19, or false when it goes unanswered.
  bool OnRead(size_t count, Bytes& out);

 private:
  int64_t searchDoneUs_ = -1;
  Bytes answer_;
  bool readSilent_ = false;
};

}  // namespace vemo::sim
