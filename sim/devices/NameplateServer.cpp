/*
 * Plays the device end of a write-then-read exchange on the bus. OnWrite carries out a command,
 * and for a summary or a name leaves the reply in answer_; OnRead then copies that buffer out, so
 * a read returns the latest reply prepared, even after a store or redraw in between. A search only
 * notes when it ends on the bus clock, and the summary compares that moment with the present.
 */
#include "sim/devices/NameplateServer.h"

#include <algorithm>

namespace vemo::sim {

namespace {
constexpr uint8_t kSearch = 4, kSummary = 117, kName = 8, kRedraw = 3, kStore = 116, kRedrawAll = 6;
}  // namespace

bool NameplateServer::OnWrite(SimBus& bus, const Bytes& d) {
  // d[0] is the address; a bare address is the probe of the service test.
  if (d.size() < 2) return true;
  const uint8_t sub = d[1];
  readSilent_ = false;
  switch (sub) {
    case kSearch:
      if (!takesSearch) return false;
      ++searches;
      searchDoneUs_ = bus.Clock().NowUs() + int64_t(searchMs) * 1000;
      return true;
    case kSummary: {
      answer_.assign(kSummaryBytes, 0);
      // Until the first search searchDoneUs_ is -1, which would pass the time test alone, so it is
      // checked apart.
      const bool found = searchDoneUs_ >= 0 && bus.Clock().NowUs() >= searchDoneUs_;
      if (!summaryOverride.empty()) {
        answer_ = summaryOverride;
      } else if (found) {
        answer_[0] = uint8_t(std::min<size_t>(plates.size(), 15));
        for (size_t k = 0; k < plates.size() && k < 15; ++k)
          answer_[k + 1] = uint8_t(plates[k].size());
      }
      return true;
    }
    case kName: {
      if (d.size() < 4) return true;
      ++nameRequests;
      // The count is already at least 1 here, so the default 0 of silentRequest and silentRead
      // matches no request.
      if (nameRequests == silentRequest) return false;
      readSilent_ = nameRequests == silentRead;
      // Positions start at 0 in the request but at 1 in faulty and stored: byte 0 gives p = 1, the
      // text plates[k - 1][0].
      const int k = d[2], p = d[3] + 1;
      answer_.assign(kNameBytes, 0);
      const bool there =
          k >= 1 && size_t(k) <= plates.size() && size_t(p) <= plates[size_t(k - 1)].size();
      const bool bad =
          std::find(faulty.begin(), faulty.end(), std::make_pair(k, p)) != faulty.end();
      answer_[0] = there && !bad ? 1 : 0;
      if (there) {
        const std::string& t = plates[size_t(k - 1)][size_t(p - 1)];
        std::copy_n(t.begin(), std::min(t.size(), kNameBytes - 1), answer_.begin() + 1);
      }
      return true;
    }
    case kRedraw:
    case kStore: {
      if (d.size() < 5) return true;
      const int k = d[2], p = d[3] + 1;
      const auto end = std::find(d.begin() + 4, d.end(), uint8_t(0));
      const std::string text(d.begin() + 4, end);
      stored.push_back({sub, k, p, text});
      // The record above is kept even when out of range; plates grows only within it, so k = 3 on
      // an empty list also makes nameplates 1 and 2, without texts.
      if (k >= 1 && k <= 15 && p >= 1 && p <= 16) {
        if (plates.size() < size_t(k)) plates.resize(size_t(k));
        auto& plate = plates[size_t(k - 1)];
        if (plate.size() < size_t(p)) plate.resize(size_t(p));
        plate[size_t(p - 1)] = text;
      }
      if (sub == kRedraw) redrawn.push_back(k);
      return true;
    }
    case kRedrawAll:
      ++redrawAll;
      return true;
    default:
      return true;
  }
}

bool NameplateServer::OnRead(size_t count, Bytes& out) {
  if (readSilent_) return false;
  // A read longer than the reply is filled up with 0xFF.
  out.assign(count, 0xFF);
  std::copy_n(answer_.begin(), std::min(count, answer_.size()), out.begin());
  return true;
}

}  // namespace vemo::sim
