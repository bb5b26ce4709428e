// Decoders of the panels' file answers: file information in its two
// layouts, the packed date-time and listings. They read only inside the
// frame its length byte gives, since the bytes come from the bus.
#include <algorithm>

#include "buslink/FileAnswers.h"

namespace vemo {
namespace {

using namespace answers;

// Fields present by the flag byte, from position p on: attribute, size,
// date-time. `clear` resets the absent ones.
void DecodeFields(TFileInfo& info, const uint8_t* frame, uint8_t flags, int32_t p, bool clear) {
  if (clear) info.Attr = 0;
  if (flags & 1) {
    info.Attr = At(frame, p);
    p += 1;
  }
  if (clear) info.Size = 0;
  if (flags & 2) {
    info.Size = FitsAt(frame, p, 4) ? BigEndian32(frame + p) : 0;
    p += 4;
  }
  if (clear) info.Time = 0;
  if ((flags & 4) && FitsAt(frame, p, 4)) PackedToDateTime(BigEndian32(frame + p), info.Time);
}

// Days from 30 Dec 1899 to the given date (proleptic Gregorian).
int64_t DaysFrom1899(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t unixDays = era * 146097 + doe - 719468;
  return unixDays + 25569;
}

bool LeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

bool PackedToDateTime(uint32_t packed, TDateTime& time) {
  const int year = 1980 + int(packed >> 25);
  const int month = int(packed >> 21) & 15;
  const int day = int(packed >> 16) & 31;
  const int hour = int(packed >> 11) & 31;
  const int minute = int(packed >> 5) & 63;
  const int second = int(packed & 31) * 2;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const int inMonth = kDays[month - 1] + (month == 2 && LeapYear(year));
  if (day > inMonth || hour > 23 || minute > 59 || second > 59) return false;
  time =
      double(DaysFrom1899(year, month, day)) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return true;
}

void DecodeFileInfo(TFileInfo& info, const uint8_t* frame) {
  info.Name = TextAt(frame, 8);
  const uint8_t flags = At(frame, 6);
  DecodeFields(info, frame, flags, 8 + At(frame, 7) + 1, true);
}

void DecodeShortFileInfo(TFileInfo& info, const uint8_t* frame) {
  info.Name = TextAt(frame, 7);
  if (info.Name.size() > 12) info.Name.resize(12);  // the name field holds 13 bytes
  DecodeFields(info, frame, At(frame, 6), 20, false);
}

bool TakeListingFrame(RemoteListing& listing, const uint8_t* frame) {
  if (At(frame, 5) != ccListEntry) return false;
  if (frame[4] != listing.next) listing.mismatch = true;
  ++listing.next;
  if (At(frame, 7) == 0) return true;
  TFileInfo info;
  DecodeFileInfo(info, frame);
  listing.infos.push_back(std::move(info));
  return false;
}

}  // namespace vemo
