/*
 * Moves EEPROM contents between the memory, the hex editor and files. Each transfer passes Begin,
 * which checks the connection and yields the address and size, then takes the link, shows the
 * progress window and pings in StartTransfer, and goes on piece by piece with Continue after each.
 * The progress window doubles as the stop signal: once it is hidden, the loop ends. A read
 * replaces the editor's contents only after the last block has arrived, and a completed write goes
 * straight on to Verify.
 */
#include "tools/EEPROM.h"

#include <algorithm>

#include "buslink/Firmware.h"
#include "buslink/Hardware.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"
#include "tools/I2CAnalyzer.h"

namespace vemo {

namespace {

constexpr uint8_t kSubWriteShort = 5, kSubReadShort = 6, kSubWriteLong = 7, kSubReadLong = 8;

// The first filter of both file dialogs is binary, the second Intel HEX.
constexpr const char* kOpenFilter = "Binární formát (*.bin);;Intel HEX 8, 32 (*.hex)";
constexpr const char* kSaveFilter = "Binární formát (*.bin);;Intel HEX 8 (*.hex)";

// Time means no reply within the limit, Count a reply of the wrong length. ReadBtnClick has a
// message for each; Verify treats them alike.
enum class BlockResult { Ok, Time, Count };

// One 64-byte block at word address `a`, its data appended to `out`.
BlockResult ReadBlock(uint8_t device, int32_t size, int32_t a, std::string& out) {
  // Small memories take address bits 8 to 10 in bits 1 to 3 of the device address, hence the
  // factor 2. With device A0, the block at 0x340 is requested as A6, 40; a large memory gets
  // 0x1240 as A0, 12, 40.
  if (size <= kShortAddressLimit)
    SendPortCommand(kCmdI2C, kSubReadShort,
                    {uint8_t(device + ((a >> 8) & 7) * 2), uint8_t(a & 0xFF), kEepromBlock});
  else
    SendPortCommand(kCmdI2C, kSubReadLong,
                    {device, uint8_t(a >> 8), uint8_t(a & 0xFF), kEepromBlock});
  TBuf reply{};
  if (!WaitConfiguratorReply(kReplyI2C, kEepromReplyMs, reply.data())) return BlockResult::Time;
  // The count in the reply is one more than the data, 65 for a full block. It is tested before the
  // append, so a bad reply adds nothing to `out`.
  if (reply[1] != kEepromBlock + 1) return BlockResult::Count;
  out.append(reinterpret_cast<const char*>(reply.data() + 3), kEepromBlock);
  return BlockResult::Ok;
}

// Addresses the memory as ReadBlock does, then sends a count byte and the data. The count fits its
// byte because the caller's pages hold at most 64 bytes. True means only that the acknowledgement
// came in time; the stored bytes are compared later by Verify.
bool WritePage(uint8_t device, int32_t size, int32_t a, const std::string& data) {
  std::vector<uint8_t> args;
  if (size <= kShortAddressLimit)
    args = {uint8_t(device + ((a >> 8) & 7) * 2), uint8_t(a & 0xFF)};
  else
    args = {device, uint8_t(a >> 8), uint8_t(a & 0xFF)};
  args.push_back(uint8_t(data.size()));
  args.insert(args.end(), data.begin(), data.end());
  SendPortCommand(kCmdI2C, size <= kShortAddressLimit ? kSubWriteShort : kSubWriteLong, args);
  TBuf reply{};
  return WaitConfiguratorReply(kPortReplyAck, kEepromReplyMs, reply.data());
}

}  // namespace

bool ParseEepromAddress(const std::string& text, uint8_t& address) {
  int32_t v = 0;
  // The "$" makes the conversion hexadecimal, so "A0" gives 160. `address` is written only on
  // success.
  if (text.empty() || !TryStrToInt("$" + text, v) || v < 0 || v > 255) return false;
  address = uint8_t(v);
  return true;
}

EEPROMModel::EEPROMModel(EepromEditor& editor) : editor_(editor) {
  OpenDialog1.title = "Otevřít soubor";
  OpenDialog1.filter = kOpenFilter;
  OpenDialog1.defaultExt = "hex";
  // The save dialog asks before it overwrites a file; the open dialog takes
  // existing files only.
  SaveDialog1.title = "Uložit soubor";
  SaveDialog1.filter = kSaveFilter;
  SaveDialog1.defaultExt = "hex";
}

bool EEPROMModel::AddressValid() const {
  uint8_t a = 0;
  return ParseEepromAddress(AddressText, a);
}

bool EEPROMModel::Begin(uint8_t& address, int32_t& size) {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (!AnalyzerConnected()) return false;
  if (!ParseEepromAddress(AddressText, address)) {
    AnalyzerError(kBadEepromAddressText);
    return false;
  }
  // An index outside the type table is clamped to its nearest end. Index 2 gives 256 << 2 = 1024
  // bytes.
  size = EepromSize(std::clamp(TypeIndex, 0, int(kEepromTypes.size()) - 1));
  return AnalyzerConnected();
}

// `max` is the index of the last block or page, not their number. A null title keeps the previous
// one, so the check after a write runs on under the write title.
bool EEPROMModel::StartTransfer(const std::string* title, int32_t max) {
  ProgressPort& p = Progress();
  if (title) title_ = *title;
  max_ = max;
  p.SetGauge(0, max, 0);
  p.SetGauge2(false);
  p.Show(title_);
  if (PingConfiguratorNoPause() == stOk) return true;
  p.Hide();
  AnalyzerError(kEepromSilentText);
  return false;
}

// Visibility is tested before messages are processed, so a Stop handled here takes effect only at
// the next call, after one more block or page has been transferred.
bool EEPROMModel::Continue(int32_t pos) {
  ProgressPort& p = Progress();
  if (!p.Visible()) return false;
  p.SetGauge(0, max_, pos);
  Ui().ProcessMessages();
  return true;
}

void EEPROMModel::ReadBtnClick() {
  uint8_t address = 0;
  int32_t size = 0;
  if (!Begin(address, size)) return;
  LinkHold hold;
  // 1024 bytes give 1023 / 64 = 15, so blocks 0 to 15 are read.
  const int32_t last = (size - 1) / kEepromBlock;
  const std::string title = kEepromReadTitle;
  if (!StartTransfer(&title, last)) return;
  std::string data;
  for (int32_t b = 0; b <= last; ++b) {
    const BlockResult r = ReadBlock(address, size, kEepromBlock * b, data);
    if (r != BlockResult::Ok) {
      Progress().Hide();
      AnalyzerError(r == BlockResult::Time ? kEepromReadTimeText : kEepromReadCountText);
      return;
    }
    if (!Continue(b)) {
      AnalyzerError(kReadStoppedText);
      return;
    }
  }
  Progress().Hide();
  editor_.SetContents(data);
}

void EEPROMModel::WriteBtnClick() {
  uint8_t address = 0;
  int32_t size = 0;
  if (!Begin(address, size)) return;
  const std::string contents = editor_.Contents();
  const int32_t length = int32_t(std::min<size_t>(contents.size(), INT32_MAX));
  // Refused before the first page is sent, so the memory is still unchanged. Contents exactly as
  // large as the memory pass.
  if (contents.size() > size_t(size)) {
    AnalyzerError(kEepromTooLongText);
    return;
  }
  LinkHold hold;
  const int32_t page = size <= kShortAddressLimit ? 16 : 64;
  // Empty contents still send one page, of no bytes.
  const int32_t last = (length - 1) / page;
  const std::string title = kEepromWriteTitle;
  if (!StartTransfer(&title, last)) return;
  // With 16-byte pages, 100 bytes give a last index of 99 / 16 = 6; substr shortens that seventh
  // page to the 4 bytes left.
  for (int32_t p = 0; p <= last; ++p) {
    const int32_t a = page * p;
    if (!WritePage(address, size, a, contents.substr(size_t(a), size_t(page)))) {
      Progress().Hide();
      AnalyzerError(kEepromPageWriteText);
      return;
    }
    // The memory takes its write cycle before it answers again.
    Clock().SleepMs(kEepromPageWriteMs);
    if (!Continue(p)) {
      // After the last page only the check is left out.
      if (p < last) AnalyzerError(kEepromWriteStoppedText);
      return;
    }
  }
  Verify(address, size);
}

void EEPROMModel::VerifyBtnClick() {
  uint8_t address = 0;
  int32_t size = 0;
  if (!Begin(address, size)) return;
  Verify(address, size);
}

void EEPROMModel::Verify(uint8_t address, int32_t size) {
  // WriteBtnClick calls this while its own hold is alive, so holds have to nest.
  LinkHold hold;
  const std::string contents = editor_.Contents();
  const int32_t length = int32_t(std::min<size_t>(contents.size(), INT32_MAX));
  // For empty contents (0 - 1) / 64 truncates to 0: one block is still read, but none of its bytes
  // are compared.
  const int32_t last = (length - 1) / kEepromBlock;
  if (!StartTransfer(nullptr, last)) return;
  for (int32_t b = 0; b <= last; ++b) {
    std::string data;
    if (ReadBlock(address, size, kEepromBlock * b, data) != BlockResult::Ok) {
      Progress().Hide();
      AnalyzerError(kEepromVerifyReadText);
      return;
    }
    const size_t from = size_t(kEepromBlock) * size_t(b);
    // The tail of the last block beyond the contents is ignored: with 100 bytes, only the first 36
    // of the second block count.
    for (size_t k = 0; k < data.size() && from + k < contents.size(); ++k) {
      if (data[k] == contents[from + k]) continue;
      Progress().Hide();
      editor_.ShowByte(int32_t(from + k));
      AnalyzerError(kEepromVerifyText + IntToHex(int32_t(from + k), 4));
      return;
    }
    if (!Continue(b)) return;
  }
  Progress().Hide();
}

void EEPROMModel::OpenButtonClick() {
  // Works on a copy, so the pointer to the local `filter` doesn't stay behind in OpenDialog1.
  FileDialogRequest req = OpenDialog1;
  int filter = 1;
  req.filterIndex = &filter;
  std::string path;
  if (!Ui().OpenFileDialog(req, path)) return;
  std::string data;
  if (const std::string why = ReadWholeFileOrWhy(path, data, kEepromFileLimit,
                                                 "Soubor " + path + " se nepodařilo otevřít");
      !why.empty()) {
    Ui().MessageBox(MsgKind::Error, why, mbOK);
    return;
  }
  // The chosen filter decides, not the file's extension: a .hex file opened as binary is loaded as
  // its raw text.
  if (filter != 2) {
    editor_.SetContents(data);
    return;
  }
  std::string contents;
  const std::string error = ReadIntelHex(
      data,
      [] {
        return Ui().MessageBox(MsgKind::Confirmation, kHexChecksumText, mbYes | mbNo) == mbYes;
      },
      contents);
  // Set even when an error follows, so the editor shows the records decoded before it.
  editor_.SetContents(contents);
  if (!error.empty()) AnalyzerError(error);
}

void EEPROMModel::SaveButtonClick() {
  FileDialogRequest req = SaveDialog1;
  int filter = 1;
  req.filterIndex = &filter;
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  const std::string contents = editor_.Contents();
  // 16-bit record addresses reach the largest memory and no further.
  if (filter == 2 && contents.size() > size_t(kMaxEepromSize)) {
    AnalyzerError(kEepromTooLongText);
    return;
  }
  if (!SaveFileSafely(path, filter == 2 ? IntelHexText(contents) : contents, false))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

}  // namespace vemo
