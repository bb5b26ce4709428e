// Both hex controls and a coloured log on one window; saved as a PNG when
// VEMO_SCREENSHOT_DIR is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "controls/HexControlsUnit.h"
#include "controls/LogViewUnit.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// The only fixed expectation is the size of the picture; the content is composed to be looked at,
// with selected bytes, accented text and several log styles in view.
TEST(HexLogScreenshotTest, HexEditorHexLineAndLog) {
  QWidget form;
  form.resize(720, 560);
  form.setAutoFillBackground(true);

  auto* hex = new THexEdit(&form);
  hex->setGeometry(10, 10, 700, 200);
  std::string data;
  // The sum outgrows a byte and just its low eight bits are kept: i = 32 gives 256, stored as 0.
  // The data so mixes printable and unprintable bytes.
  for (int i = 0; i < 96; ++i) data += char(i * 7 + 0x20);
  // Converted first, the text has one byte per character, 11 in all, so the replacement keeps the
  // length at 96.
  data.replace(8, 11, Utf8ToCp1250("Vemo čtečka"));
  hex->SetText(data);
  // Bytes 12..15 selected, the overwrite cursor on byte 16.
  hex->SetCursorPosition(12);
  hex->Model().KeyDown(VK_RIGHT, ssNone);  // anchor on byte 12
  hex->Model().KeyDown(VK_LEFT, ssNone);
  // A step moves by one digit, so eight steps cross four bytes.
  for (int i = 0; i < 8; ++i) hex->Model().KeyDown(VK_RIGHT, ssShift);

  auto* line = new THexLine(&form);
  line->move(10, 220);
  line->SetWidth(400);
  line->SetText("AB\x01\xE8");

  auto* log = new TLogView(&form);
  log->setGeometry(10, 360, 700, 190);
  // AddKind returns the handle that Append takes, so the kinds are registered before the first
  // line.
  const LogKind nazev = log->AddKind("fmtNazev", clBlue, clDefault, fsBold);
  const LogKind chyba = log->AddKind("fmtChyba", clFuchsia, clDefault, fsItalic);
  const LogKind info = log->AddKind("fmtInfo", clBlack);
  const LogKind selhalo = log->AddKind("fmtSelhalo", clRed, clDefault, fsBold);
  const LogKind ok = log->AddKind("fmtOK", clGreen, clDefault, fsBold);
  const LogKind bad = log->AddKind("fmtBadCRC", clWhite, clGreen, fsBold);
  log->BeginUpdate();
  log->Append("Test napájení", nazev);
  log->NewLine();
  log->Append("Napájení = 5.00V ", info);
  log->Append("[OK]", ok);
  log->NewLine();
  log->Append("Napájení zesilovače = 11.2V ", info);
  log->Append("[SELHALO]", selhalo);
  log->NewLine();
  log->Append("<Nepodařilo se odeslat požadavek>", chyba);
  log->NewLine();
  log->Append("CRC=5A ", bad);
  log->AppendPlain(" (prostý text)");
  log->EndUpdate();

  form.show();
  QApplication::processEvents();
  const QImage img = form.grab().toImage();
  EXPECT_EQ(img.size(), QSize(720, 560));
  const QByteArray dir = qgetenv("VEMO_SCREENSHOT_DIR");
  // Without the variable nothing is written to disk.
  if (!dir.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(dir));
    EXPECT_TRUE(img.save(QString::fromLocal8Bit(dir) + "/hexlog.png"));
  }
}

}  // namespace
}  // namespace vemo
