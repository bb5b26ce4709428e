// libftdi1 backend. The chip reports data in USB packets; we read ahead into
// our own receive queue so that queue status and byte-exact reads behave like
// the link expects.
#include "platform/usb/FtdiDriver.h"

#include <ftdi.h>
#include <libusb.h>

#include <cstring>
#include <deque>

namespace vemo {
namespace {

// Bus 1 with ports 2 and 4 gives "1-2.4"; without port numbers, or when libusb reports an error,
// only the bus number remains. Open compares this text with the one List gave out, so both must
// build it here.
std::string LocationOf(libusb_device* dev) {
  uint8_t ports[8];
  const int n = libusb_get_port_numbers(dev, ports, sizeof ports);
  std::string loc = std::to_string(libusb_get_bus_number(dev));
  for (int i = 0; i < n; ++i) loc += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
  return loc;
}

// Counts above zero are successes too. The error string belongs to the context, so call this
// before the context is freed; the status keeps its own copy.
UsbStatus FromResult(ftdi_context* ctx, int rc) {
  if (rc >= 0) return UsbStatus::Ok();
  // libftdi passes libusb's codes through for transfer failures.
  if (rc == LIBUSB_ERROR_IO || rc == LIBUSB_ERROR_NO_DEVICE || rc == LIBUSB_ERROR_PIPE)
    return UsbStatus::IoError();
  const char* s = ctx ? ftdi_get_error_string(ctx) : nullptr;
  return UsbStatus::Fail(s && *s ? s : "chyba ovladače " + std::to_string(rc));
}

// Owns an already opened context and frees it in Close. Received bytes pass through rx_, which
// Fill appends to at the back and Read empties from the front.
class FtdiDevice : public UsbDevice {
 public:
  explicit FtdiDevice(ftdi_context* ctx) : ctx_(ctx) {}
  ~FtdiDevice() override { Close(); }

  UsbStatus Close() override {
    // A second Close does nothing, so the destructor may follow an explicit Close without freeing
    // the context twice.
    if (!ctx_) return UsbStatus::Ok();
    ftdi_usb_close(ctx_);
    ftdi_free(ctx_);
    ctx_ = nullptr;
    return UsbStatus::Ok();
  }

  UsbStatus Read(uint8_t* buf, int count, int& got) override {
    got = 0;
    // USB is asked only when the queue is empty, so a read may return less than asked: with 3
    // bytes queued and a count of 10, got is 3. Nothing arrived is Ok with got 0.
    if (rx_.empty()) {
      UsbStatus s = Fill();
      if (!s.ok) return s;
    }
    while (got < count && !rx_.empty()) {
      buf[got++] = rx_.front();
      rx_.pop_front();
    }
    return UsbStatus::Ok();
  }

  UsbStatus Write(const uint8_t* data, int count, int& written) override {
    written = 0;
    if (!ctx_) return UsbStatus::IoError();
    const int rc = ftdi_write_data(ctx_, data, count);
    if (rc < 0) return FromResult(ctx_, rc);
    written = rc;
    return UsbStatus::Ok();
  }

  UsbStatus Purge(bool rx, bool tx) override {
    if (!ctx_) return UsbStatus::IoError();
    if (rx) {
      // Bytes read ahead have already left the chip, so flushing the chip alone would let old data
      // turn up in the next read.
      rx_.clear();
      const int rc = ftdi_tciflush(ctx_);
      if (rc < 0) return FromResult(ctx_, rc);
    }
    if (tx) {
      const int rc = ftdi_tcoflush(ctx_);
      if (rc < 0) return FromResult(ctx_, rc);
    }
    return UsbStatus::Ok();
  }

  UsbStatus SetBaudRate(int baud) override { return FromResult(ctx_, ftdi_set_baudrate(ctx_, baud)); }

  UsbStatus SetDataCharacteristics(int bits, UsbStopBits stop, UsbParity parity) override {
    // Any count other than 7 means 8 bits. The settings are kept in fields because SetBreak has to
    // send them again.
    bits_ = bits == 7 ? BITS_7 : BITS_8;
    stop_ = stop == UsbStopBits::Two ? STOP_BIT_2 : STOP_BIT_1;
    switch (parity) {
      case UsbParity::None: parity_ = NONE; break;
      case UsbParity::Odd: parity_ = ODD; break;
      case UsbParity::Even: parity_ = EVEN; break;
      case UsbParity::Mark: parity_ = MARK; break;
      case UsbParity::Space: parity_ = SPACE; break;
    }
    // BREAK_OFF goes out with the settings, so changing them also ends a break in progress.
    return FromResult(ctx_, ftdi_set_line_property2(ctx_, bits_, stop_, parity_, BREAK_OFF));
  }

  UsbStatus SetFlowControlNone() override {
    return FromResult(ctx_, ftdi_setflowctrl(ctx_, SIO_DISABLE_FLOW_CTRL));
  }

  UsbStatus SetTimeouts(int readMs, int writeMs) override {
    // Reads never block beyond one USB packet; only the write timeout matters.
    if (ctx_) ctx_->usb_write_timeout = writeMs > 0 ? writeMs : 5000;
    return UsbStatus::Ok();
  }

  UsbStatus SetLatencyTimer(int ms) override {
    return FromResult(ctx_, ftdi_set_latency_timer(ctx_, static_cast<unsigned char>(ms)));
  }

  // The chip takes the break state and the line settings in one request, so the stored settings
  // are repeated to keep them unchanged. Before SetDataCharacteristics is called these are 8 data
  // bits, 1 stop bit and no parity.
  UsbStatus SetBreak(bool on) override {
    return FromResult(ctx_,
                      ftdi_set_line_property2(ctx_, bits_, stop_, parity_, on ? BREAK_ON : BREAK_OFF));
  }

  UsbStatus GetQueueStatus(uint32_t& rx, uint32_t& tx) override {
    tx = 0;  // ftdi_write_data returns once the data is with the chip
    if (rx_.empty()) {
      UsbStatus s = Fill();
      if (!s.ok) return s;
    }
    // Counts only what has been read ahead: with 2 bytes queued it reports 2 without asking the
    // chip for more.
    rx = uint32_t(rx_.size());
    return UsbStatus::Ok();
  }

  // A failure of Fill is not reported here. The queue stays empty, so the next Read or
  // GetQueueStatus fills again and returns its own status.
  void WaitRx(int maxMs) override {
    // One bulk read returns after at most the latency timer.
    if (rx_.empty()) Fill();
  }

 private:
  // Does one read of up to 512 bytes; libftdi has already removed the status bytes of each USB
  // packet. A result of 0 means nothing has arrived and is not an error.
  UsbStatus Fill() {
    if (!ctx_) return UsbStatus::IoError();
    uint8_t chunk[512];
    const int rc = ftdi_read_data(ctx_, chunk, sizeof chunk);
    if (rc < 0) return FromResult(ctx_, rc);
    rx_.insert(rx_.end(), chunk, chunk + rc);
    return UsbStatus::Ok();
  }

  ftdi_context* ctx_;
  std::deque<uint8_t> rx_;
  ftdi_bits_type bits_ = BITS_8;
  ftdi_stopbits_type stop_ = STOP_BIT_1;
  ftdi_parity_type parity_ = NONE;
};

class FtdiDriver : public UsbDriver {
 public:
  std::vector<UsbDeviceInfo> List(std::string& error) override {
    std::vector<UsbDeviceInfo> out;
    ftdi_context* ctx = ftdi_new();
    if (!ctx) {
      error = "Ovladač USB nelze inicializovat";
      return out;
    }
    ftdi_device_list* list = nullptr;
    // Vendor and product 0 make libftdi look for its default FTDI IDs.
    const int n = ftdi_usb_find_all(ctx, &list, 0, 0);
    if (n < 0) {
      error = ftdi_get_error_string(ctx);
    } else {
      for (ftdi_device_list* d = list; d; d = d->next) {
        char manufacturer[128] = {}, description[128] = {}, serial[128] = {};
        // The result is not checked: a device whose strings cannot be read is still listed, and
        // its location is enough to open it.
        ftdi_usb_get_strings2(ctx, d->dev, manufacturer, sizeof manufacturer, description,
                              sizeof description, serial, sizeof serial);
        out.push_back({description, serial, LocationOf(d->dev)});
      }
      ftdi_list_free(&list);
    }
    ftdi_free(ctx);
    return out;
  }

  std::unique_ptr<UsbDevice> Open(const std::string& location, std::string& error) override {
    ftdi_context* ctx = ftdi_new();
    if (!ctx) {
      error = "Ovladač USB nelze inicializovat";
      return nullptr;
    }
    ftdi_device_list* list = nullptr;
    const int n = ftdi_usb_find_all(ctx, &list, 0, 0);
    libusb_device* found = nullptr;
    for (ftdi_device_list* d = (n > 0 ? list : nullptr); d; d = d->next)
      if (LocationOf(d->dev) == location) found = d->dev;
    // Open before the list is freed: the list holds the reference that keeps the found device
    // valid.
    int rc = found ? ftdi_usb_open_dev(ctx, found) : -1;
    if (list) ftdi_list_free(&list);
    if (!found || rc < 0) {
      error = found ? std::string("Zařízení nelze otevřít: ") + ftdi_get_error_string(ctx)
                    : "Zařízení USB na místě " + location + " nebylo nalezeno";
      // The error text above is copied from the context, so the context is freed only after it.
      ftdi_free(ctx);
      return nullptr;
    }
    // From here the device owns the context and frees it.
    return std::make_unique<FtdiDevice>(ctx);
  }
};

}  // namespace

std::unique_ptr<UsbDriver> MakeFtdiDriver() { return std::make_unique<FtdiDriver>(); }

}  // namespace vemo
