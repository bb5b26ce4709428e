// The Intel HEX loader and the firmware image's bus layout: hand-written
// records, each with its checksum computed here.
#include "buslink/Firmware.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buslink/tests/support/HexRecords.h"
#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::HexRecord;
std::string Rec(int type, int address, const Bytes& data) {
  return HexRecord(type, address, data);
}
// The address is only the low 16 bits; the part above comes from the last extended record before
// it.
std::string Data(int address, const Bytes& data) {
  return Rec(0, address, data);
}
// The value becomes the upper 16 bits of the addresses that follow: 0x1D00 places data from
// 0x1D000000 on.
std::string Linear(int high) {
  return Rec(4, 0, {uint8_t(high >> 8), uint8_t(high)});
}
// The value is counted in units of 16 bytes, so 0x1000 means 0x10000.
std::string Segment(int seg) {
  return Rec(2, 0, {uint8_t(seg >> 8), uint8_t(seg)});
}
const std::string kEnd = Rec(1, 0, {});
const std::string kTruncated =
    "Chyba formátu HEX souboru\r\nSoubor nekončí záznamem konce souboru, je zřejmě zkrácený";

// The last line gets a line end as well. Cases that need a file without one add their text outside
// this function.
std::string Lines(const std::vector<std::string>& lines, const char* eol = "\r\n") {
  std::string s;
  for (const auto& l : lines) s += l + eol;
  return s;
}

// The image is one object shared by the whole process, so it is reset before and after each test.
// Otherwise the range and bytes of one load would reach the next.
class HexLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFirmwareImage(); }
  void TearDown() override { ResetFirmwareImage(); }

  std::string Load(const std::string& text, int32_t limit, int32_t base) {
    // The limit has to be set before loading, since it decides the size of the image and which
    // records fall outside it.
    FirmwareImage().ImageLimit = limit;
    std::istringstream in(text);
    // A successful load must write an empty text. Starting with another word shows that the loader
    // really did so.
    std::string error = "unset";
    LoadHexStream(error, in, base);
    return error;
  }
  std::string LoadDevice(const std::string& text) {
    return Load(text, kDeviceImageLimit, kDeviceImageBase);
  }
  const TFirmwareImage& Img() const { return FirmwareImage(); }
};

TEST_F(HexLoadTest, StoresDataRecordsAndTracksTheirRange) {
  const std::string text =
      Lines({Linear(0x1D00), Data(0x6000, {1, 2, 3, 4}), Data(0x6010, {5, 6}), kEnd});
  EXPECT_EQ(LoadDevice(text), "");
  EXPECT_EQ(Img().Bytes.size(), size_t(kDeviceImageLimit));
  EXPECT_EQ(Img().Lowest, 0x1D006000);
  // Highest is one past the last byte: 0x6010 plus two bytes gives 0x6012. Bytes is indexed from
  // the base, so address 0x1D006000 is found at 0x6000, and places that no record wrote hold 0xFF.
  EXPECT_EQ(Img().Highest, 0x1D006012);
  EXPECT_TRUE(Img().EndOfFile);
  EXPECT_EQ((Bytes(Img().Bytes.begin() + 0x6000, Img().Bytes.begin() + 0x6005)),
            (Bytes{1, 2, 3, 4, 0xFF}));
  EXPECT_EQ(Img().Bytes[0x6010], 5);
  EXPECT_EQ(Img().Bytes[0x5FFF], 0xFF);
}

TEST_F(HexLoadTest, ExtendedAddressesAndOtherRecordTypes) {
  // Segment 0x1000 gives 0x10000; a linear record replaces it, and any other
  // record type clears both.
  EXPECT_EQ(Load(Lines({Segment(0x1000), Data(0x0004, {0xAA}), Linear(0), Data(0x10, {0xBB}),
                        Linear(1), Rec(5, 0, {0, 0, 0, 0}), Data(0x20, {0xCC}), kEnd}),
                 0x20000, 0),
            "");
  EXPECT_EQ(Img().Bytes[0x10004], 0xAA);
  EXPECT_EQ(Img().Bytes[0x10], 0xBB);
  // Had the record of type 5 not cleared the linear address 1, this byte would be at 0x10020.
  EXPECT_EQ(Img().Bytes[0x20], 0xCC);
  EXPECT_EQ(Img().Lowest, 0x10);
  EXPECT_EQ(Img().Highest, 0x10005);
}

TEST_F(HexLoadTest, OutcomesOfWholeFiles) {
  // The base is the address of the image's first byte, and an empty error text means that the load
  // succeeded.
  struct Case {
    const char* what;
    std::string text;
    int32_t limit, base;
    std::string error;
  };
  // With a limit of 0x8000, 16 bytes from 0x7FF0 end exactly at the limit and are refused, while
  // 15 leave the last place free and pass. The cut at 15 characters keeps the first record's 13
  // and its line end, so only the end record is missed. In the overlap case segment 0x1000 and
  // linear 1 both mean 0x10000, so the two records differ at one address.
  const std::vector<Case> cases = {
      {"only the end record", Lines({kEnd}), kDeviceImageLimit, kDeviceImageBase, kHexNoRecordText},
      {"empty file", "", 0x8000, 0, kHexNoRecordText},
      {"device record below the base", Lines({Linear(0x1CFF), Data(0xFFF0, {1}), kEnd}),
       kDeviceImageLimit, kDeviceImageBase, kHexFormatErrorText},
      {"only records past the image", Lines({Linear(0x1D08), Data(0, {1, 2}), kEnd}),
       kDeviceImageLimit, kDeviceImageBase,
       "Žádný záznam v HEX souboru\r\nVšechna data souboru leží mimo paměť zařízení"},
      {"last byte at 0x7FFF", Lines({Data(0x7FF0, Bytes(16, 7)), kEnd}), 0x8000, 0,
       kHexFormatErrorText},
      {"last byte at 0x7FFE", Lines({Data(0x7FF0, Bytes(15, 7)), kEnd}), 0x8000, 0, ""},
      {"bad checksum", Lines({Data(0, {1}), ":0100010002FF", kEnd}), 0x8000, 0,
       kHexFormatErrorText},
      {"line shorter than its record", Lines({":0400000001020304", kEnd}), 0x8000, 0,
       kHexFormatErrorText},
      {"a lone colon", Lines({Data(0, {1}), ":", kEnd}), 0x8000, 0, kHexFormatErrorText},
      {"more than 196 data bytes", Lines({Data(0, Bytes(197, 1)), kEnd}), 0x8000, 0,
       kHexFormatErrorText},
      {"196 data bytes", Lines({Data(0, Bytes(196, 1)), kEnd}), 0x8000, 0, ""},
      {"lines after the end are not read", Lines({Data(0, {1}), kEnd, "rubbish"}), 0x8000, 0, ""},
      {"no end record", Lines({Data(0, {1})}), 0x8000, 0, kTruncated},
      {"cut after a whole line", Lines({Data(0, {1}), Data(1, {2})}).substr(0, 15), 0x8000, 0,
       kTruncated},
      {"no end record, no line end", Data(0, {1}), 0x8000, 0, kTruncated},
      {"the end record's line cut", Lines({Data(0, {1})}) + ":000000", 0x8000, 0,
       kHexFormatErrorText},
      {"two records for one byte", Lines({Data(0, {1, 2}), Data(1, {3}), kEnd}), 0x8000, 0,
       "Chyba formátu HEX souboru\r\nDva záznamy zapisují různá data na stejnou adresu"},
      {"overlap through an extended address",
       Lines({Segment(0x1000), Data(0, {1}), Linear(1), Data(0, {2}), kEnd}), 0x20000, 0,
       "Chyba formátu HEX souboru\r\nDva záznamy zapisují různá data na stejnou adresu"},
      {"the same bytes twice", Lines({Data(0, {1, 2}), Data(1, {2}), kEnd}), 0x8000, 0, ""},
      {"empty lines are skipped", Lines({"", Data(0, {1}), "", "", kEnd}), 0x8000, 0, ""},
      {"CR line ends", Lines({Data(0, {1}), kEnd}, "\r"), 0x8000, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.text, c.limit, c.base), c.error) << c.what;
  }
}

TEST_F(HexLoadTest, RecordsPastTheImageCountForLowestOnly) {
  EXPECT_EQ(
      LoadDevice(Lines({Linear(0x1D00), Data(0x6000, {9}), Linear(0x1D08), Data(0, {1, 2}), kEnd})),
      "");
  EXPECT_EQ(Img().Lowest, 0x1D006000);
  // The record at 0x1D080000 is beyond the image, so it is dropped without moving Highest. The
  // load still succeeds because another record lies inside; with none inside it would be an error.
  EXPECT_EQ(Img().Highest, 0x1D006001);
  EXPECT_EQ(
      LoadDevice(Lines({Linear(0x1D08), Data(0, {1}), Linear(0x1D00), Data(0x7000, {1}), kEnd})),
      "");
  EXPECT_EQ(Img().Lowest, 0x1D007000);
  // A record past the end is counted before one inside, lowering Lowest.
  EXPECT_EQ(Load(Lines({Data(0x90, {1}), Data(0x10, {2}), kEnd}), 0x80, 0), "");
  EXPECT_EQ(Img().Lowest, 0x10);
  // The limit is 0x80, so the byte for 0x90 is not stored and Highest stays one past 0x10.
  EXPECT_EQ(Img().Highest, 0x11);
}

TEST_F(HexLoadTest, EdgeOfTheConfiguratorImage) {
  EXPECT_EQ(Load(Lines({Data(0x7FF0, Bytes(15, 7)), kEnd}), 0x8000, 0), "");
  // Highest may equal the last place of the image, as it points past the data. That last place
  // itself is never written and keeps its 0xFF.
  EXPECT_EQ(Img().Highest, 0x7FFF);
  EXPECT_EQ(Img().Bytes[0x7FFE], 7);
  EXPECT_EQ(Img().Bytes[0x7FFF], 0xFF);
}

TEST_F(HexLoadTest, ACheckSumErrorKeepsTheRecordsBefore) {
  // The bytes 01, 00, 02, 00 and 03 add up to 6, so the right check byte is FA, and FB is one too
  // many.
  EXPECT_EQ(Load(Lines({Data(0, {1, 2}), ":0100020003FB", Data(4, {5}), kEnd}), 0x100, 0),
            kHexFormatErrorText);
  EXPECT_EQ(Img().Bytes[0], 1);
  // The record is checked before it is stored, so its 3 does not reach the image. What earlier
  // records wrote stays, and FormatError marks the image as incomplete.
  EXPECT_EQ(Img().Bytes[2], 0xFF);
  EXPECT_EQ(Img().Bytes[4], 0xFF) << "the load stops at the bad record";
  EXPECT_TRUE(Img().FormatError);
}

TEST_F(HexLoadTest, DigitsAndTheFirstCharacter) {
  const std::string upper = Data(0x20, {0xAB, 0xCD, 0xEF});
  std::string lower = upper;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // The first character is skipped without being looked at, so any other in place of the colon
  // gives the same image.
  const std::string noColon = "X" + upper.substr(1);
  Bytes first;
  for (const std::string& line : {upper, lower, noColon}) {
    ASSERT_EQ(Load(Lines({line, kEnd}), 0x100, 0), "") << line;
    if (first.empty())
      first = Img().Bytes;
    else
      EXPECT_EQ(Img().Bytes, first) << line;
  }
  // Comparing the three images would also pass if all of them were blank, so one byte is checked
  // by its value.
  EXPECT_EQ(first[0x22], 0xEF);
}

TEST_F(HexLoadTest, ShortExtendedRecordsReadWhatTheBufferHolds) {
  // A linear record without data takes its own checksum byte (0xFC) and the
  // byte the line before left after it (0xAA, the checksum of [01 0000 00
  // 55]): the next data record lands at 0xFCAA0000, past the image.
  EXPECT_EQ(Load(Lines({Data(0, {0x55}), ":00000004FC", Data(0, {1}), kEnd}), 0x100, 0), "");
  // With an upper address of 0, the second record would put 1 where 0x55 is, and the load would
  // end with the error for two different values at one address.
  EXPECT_EQ(Img().Bytes[0], 0x55) << "the second data record lands past the image";
}

TEST(HexFile, MissingAndUnreadableFiles) {
  // This test has no fixture, so it resets the shared image itself, here and at its end.
  ResetFirmwareImage();
  FirmwareImage().ImageLimit = 0x100;
  std::string error;
  LoadHexFile(error, "/nonexistent/Firmware/Nerda RK14.hex", 0);
  EXPECT_EQ(error, "Soubor firmwaru /nonexistent/Firmware/Nerda RK14.hex neexistuje");
  LoadHexFile(error, "/tmp", 0);
  EXPECT_EQ(error, "Soubor firmwaru /tmp neexistuje") << "a folder is no file";
  // A file that opens but cannot be read (offset 0 of the process's memory
  // is not mapped) is reported, not passed on as a failure of the platform.
  LoadHexFile(error, "/proc/self/mem", 0);
  EXPECT_EQ(error, "Soubor firmwaru /proc/self/mem se nepodařilo přečíst");

  const vemo::testing::TempFolder folder("vemo_hex");
  // A pipe would keep the reader waiting for a writer, a device for ever.
  const auto fifo = folder.Dir() / "roura.hex";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& p : {fifo.string(), std::string("/dev/zero")}) {
    // Both paths fail in the same manner, so the text is emptied first to keep an earlier message
    // from passing for a new one.
    error.clear();
    LoadHexFile(error, p, 0);
    EXPECT_EQ(error, "Soubor firmwaru " + p + " se nepodařilo přečíst");
  }
  const auto path = folder.Dir() / "a.hex";
  // The stream is a temporary and closes at the end of this statement, so the file is complete on
  // disk before it is loaded.
  std::ofstream(path) << Lines({Data(0x10, {0x42}), kEnd});
  LoadHexFile(error, path.string(), 0);
  EXPECT_EQ(error, "");
  EXPECT_EQ(FirmwareImage().Bytes[0x10], 0x42);
  // Clearing frees the bytes but not the range, so Highest still tells 0x10 + 1. The full reset is
  // needed to forget both.
  ClearFirmwareImage();
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
  EXPECT_EQ(FirmwareImage().Highest, 0x11) << "clearing keeps Lowest and Highest";
  std::filesystem::remove(path);
  ResetFirmwareImage();
}

// --- bus layout

TEST(FirmwareLayout, PagesChunksAndCrcs) {
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(FirmwareCrc(0, check, sizeof check), 0xCBF43926u);  // the CRC-32 check value
  // The result of one piece is passed in as the start of the next, so a CRC taken in parts equals
  // the one over the whole.
  EXPECT_EQ(FirmwareCrc(FirmwareCrc(0, check, 4), check + 4, 5), 0xCBF43926u);

  // Page 96 is the first firmware page and is preceded by a header of 256 bytes. Chunks are 64
  // bytes apart, so chunk 3 is at 256 + 3 * 64 = 448.
  EXPECT_EQ(FirmwareChunkAddress(96, 0), 256u);
  EXPECT_EQ(FirmwareChunkAddress(96, 3), 448u);
  EXPECT_EQ(FirmwareChunkAddress(100, 2), (100u - 96) * 256 + 256 + 128);

  TFirmwarePage page;
  // As 7 is odd, the 256 products modulo 256 are all different, so a CRC over the wrong part of
  // the page will not match by repetition.
  for (int i = 0; i < 256; ++i) page[size_t(i)] = uint8_t(i * 7);
  EXPECT_EQ(FirmwareChunkCrc(page, 0), FirmwareCrc(0, page.data(), 64));
  EXPECT_EQ(FirmwareChunkCrc(page, 2), FirmwareCrc(0, page.data() + 128, 64));
  // The last chunk carries the CRC of the whole page in place of its own 64 bytes.
  EXPECT_EQ(FirmwareChunkCrc(page, 3), FirmwareCrc(0, page.data(), 256));

  TFirmwareImage img;
  img.Highest = kDeviceImageBase + 0x6000;  // data ends on a page boundary
  // The page is the offset divided by 256 and rounded down: 0x6000 gives 96, although the data
  // ends just before that page. 0x60FF gives 96 as well.
  EXPECT_EQ(LastFirmwarePage(img, kDeviceImageBase), 96);
  img.Highest = kDeviceImageBase + 0x60FF;
  EXPECT_EQ(LastFirmwarePage(img, kDeviceImageBase), 96);
  // Page 96 starts at 0x6000, so these 0x6010 bytes fill only its first 16 places. The rest is
  // filled with 0xFF, the same value an unwritten byte has.
  img.Bytes.assign(0x6010, 0x11);
  const TFirmwarePage p96 = FirmwarePage(img, 96);
  EXPECT_EQ(p96[15], 0x11);
  EXPECT_EQ(p96[16], 0xFF) << "past the image's bytes";
}

TEST(FirmwareLayout, HeaderPage) {
  const TFirmwarePage h = FirmwareHeaderPage(100, 0xA1B2C3D4);
  Bytes expected(256, 0);
  const char text[] = "Bootloader";
  std::copy(text, text + 10, expected.begin());
  // The numbers are stored low byte first. 0x500 is 1280, the five pages from 96 to 100 at 256
  // bytes each; then come the given CRC and 0x6000, where page 96 begins. The bytes between the
  // text and offset 16 stay 0.
  const Bytes tail = {0x00, 0x05, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1, 0x00, 0x60, 0, 0};
  std::copy(tail.begin(), tail.end(), expected.begin() + 16);
  EXPECT_EQ(Bytes(h.begin(), h.end()), expected);
}

}  // namespace
}  // namespace vemo
