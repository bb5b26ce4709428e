// Any bytes as a frame received from a reader: the decoders of card results,
// holder names and chip reports take them without reading past the frame
// (the bytes sit in a buffer of exactly their size) and never deliver more
// than the frame holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "devices/access/CardProtocol.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vemo;
  auto frame = std::make_unique<uint8_t[]>(size ? size : 1);
  std::copy(data, data + size, frame.get());
  const uint8_t* f = size ? frame.get() : nullptr;
  const TSessionKey key{1, 2, 3, 4, 5, 6, 7, 8};

  const std::span<const uint8_t> payload = DataPayload(f, size);
  Check(payload.empty() || payload.size() + 7 <= size);
  if (std::optional<CardResult> r = DecodeCardResult(f, size)) {
    Check(r->data.size() + 4 == payload.size());
    Check(!CardResultError(*r, r->operation, "").empty() == (r->code != 0));
    Check(DecodeNameResult(*r).size() <= r->data.size());
    if (auto chip = DecodeSimpleChipResult(*r, key)) Check(chip->id.size() + 2 <= r->data.size());
    DecodeRecordResult(*r, key);
  }
  if (std::optional<std::string> name = DecodeHolderNameReport(f, size))
    Check(name->size() + 2 <= payload.size());
  if (std::optional<ChipReport> chip = DecodeChipReport(f, size, key)) {
    Check(chip->bytes.size() <= payload.size());
    Check(ChipReportId(*chip, true).size() <= 2 * chip->bytes.size());
    Check(ChipReportId(*chip, false).size() <= 2 * chip->bytes.size());
  }
  IsKeyExpiredNotice(f, size);
  Check(FormatChipId(f, size).size() <= 2 * size);
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder: the
// frames of every kind, and ones whose counts claim more than they hold.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      std::string("\x04\xFF\x49\x0B\x00\x04\x2C\x01\x00\x00\x00", 11),
      std::string("\x04\xFF\x49\x0E\x00\x07\x2C\x01\x00\x02\x06\xFF\x00\x00", 14),
      std::string("\x04\xFF\x49\x0A\x00\x03\x99\x07\x06\x00", 10),
      std::string("\x04\xFF\x49\x22\x00\x1B\x97", 7) + std::string(28, '\x10'),
      std::string("\x04\xFF\x49\x0A\x00\x03\x01\x00\x41\x00", 10),
      std::string("\x04\xFF\x49\xFF\x00\xFF\x2C", 7),
  };
  return seeds;
}
