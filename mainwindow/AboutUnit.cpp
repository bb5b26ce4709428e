/*
 * Builds the fixed-size about dialog in code, paints its icon and makes two plain labels behave as
 * links. The constructor stores the version line first, then gives Content the callback that
 * creates the widgets. From then on an event filter on the two labels turns enter, leave and
 * left-button release into calls of the label slots, which change the look or open an address.
 * Both labels return to one palette saved while building.
 */
#include "mainwindow/AboutUnit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "buslink/HelpUnit.h"
#include "mainwindow/QtFormText.h"

namespace vemo {

FormRef<TAboutForm> AboutForm;

namespace {

constexpr int kWidth = 444;
constexpr int kHeight = 402;
constexpr int kAboutIconSize = 64;

// The label spans the form with a margin of 8 on both sides, 444 - 16 = 428 wide, so centring its
// text centres it on the form. The parent owns the label.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int top, int height,
                  bool bold = false) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setAlignment(Qt::AlignCenter);
  l->setGeometry(8, top, kWidth - 16, height);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QLabel* MakeImage(QWidget* parent, const char* name, int top) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setPixmap(ProgramIcon(kAboutIconSize));
  l->setGeometry((kWidth - kAboutIconSize) / 2, top, kAboutIconSize, kAboutIconSize);
  return l;
}

// Starts from the normal palette on each call, so the blue of a hover does not survive the leave.
void SetLinkLook(QLabel* label, bool hovered, const QPalette& normal) {
  QFont f = label->font();
  f.setUnderline(hovered);
  f.setBold(false);
  f.setItalic(false);
  f.setStrikeOut(false);
  label->setFont(f);
  QPalette p = normal;
  if (hovered) p.setColor(QPalette::WindowText, Qt::blue);
  label->setPalette(p);
}

}  // namespace

std::string AboutVersionText(const std::string& fileVersion, const TReferenceDate& date) {
  return "Verze " + fileVersion + ", vytvořeno " + std::to_string(date.Day) + "." +
         std::to_string(date.Month) + "." + std::to_string(date.Year);
}

QPixmap ProgramIcon(int size) {
  // A bus line with three devices on it.
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The shapes are laid out on a 64 by 64 square; a size of 32 scales them by 0.5. The floating
  // divisor matters: integer division would give 0 for sizes below 64.
  p.scale(size / 64.0, size / 64.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1F, 0x5F, 0xA8));
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8, 40, 48, 4));
  for (int i = 0; i < 3; ++i) {
    // The boxes start at 10, 26 and 42. Each stem is 3 wide, centred under a box of 12 by the
    // offset 4.5, and runs from the box's bottom at 28 to the line's top at 40.
    const double x = 10 + i * 16;
    p.drawRect(QRectF(x + 4.5, 28, 3, 12));
    p.drawRoundedRect(QRectF(x, 14, 12, 14), 2, 2);
  }
  // Ends painting explicitly, as the painter would otherwise still be active on the pixmap while
  // it is being returned.
  p.end();
  return pm;
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutForm");
  setWindowTitle("O programu");
  setFixedSize(kWidth, kHeight);
  // Must precede the start of Content, whose callback puts the stored version text into a label.
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TAboutForm::BuildContent() {
  Label1 = MakeLabel(this, "Label1", "Konfigurátor prvků sběrnice Vemo", 12, 20, true);
  Image1 = MakeImage(this, "Image1", 38);
  Label2 = MakeLabel(this, "Label2", kMakerName, 108, 20, true);
  Image2 = MakeImage(this, "Image2", 134);
  VersionText = MakeLabel(this, "VersionText", versionText_, 206, 20);
  Label3 = MakeLabel(this, "Label3", "Novou verzi můžete stáhnout na", 238, 20);
  // The dereference tests the first character, so an empty address is replaced by the project's
  // name.
  URLLabel =
      MakeLabel(this, "URLLabel", *kMakerWebAddress ? kMakerWebAddress : kProjectName, 258, 20);
  Label4 = MakeLabel(this, "Label4", "Informace o chybách a návrzích na zlepšení", 290, 20);
  MailLabel = MakeLabel(this, "MailLabel",
                        QString("posílejte vývojáři (") +
                            (*kDeveloperMailAddress ? kDeveloperMailAddress : kMakerName) + ")",
                        310, 20);
  // Saved before a hover can change it. One copy serves both links, since MakeLabel creates them
  // alike.
  labelPalette_ = URLLabel->palette();
  for (QLabel* link : {URLLabel, MailLabel}) {
    link->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are caught through the form's
    // eventFilter.
    link->installEventFilter(this);
  }

  BitBtn1 = new QPushButton("&Zavřít", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry((kWidth - 100) / 2, 352, 100, 30);
  // ShowModal returns this code, which tells the button apart from a dialog rejected with Escape,
  // where exec gives 0.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(kAboutCloseResult); });
}

int TAboutForm::ShowModal() {
  return exec();
}

void TAboutForm::FormCreate() {
  versionText_ = Q(AboutVersionText(ProgramFileVersion(), MainState().ReferenceDate));
}

void TAboutForm::URLLabelClick() {
  // The project's name stands in while there is no web page to open.
  if (*kMakerWebAddress) OpenUrl(URLLabel->text().toStdString());
}

void TAboutForm::MailLabelClick() {
  if (*kDeveloperMailAddress) OpenUrl(std::string("mailto:") + kDeveloperMailAddress);
}

void TAboutForm::URLLabelMouseEnter() {
  SetLinkLook(URLLabel, true, labelPalette_);
}
void TAboutForm::URLLabelMouseLeave() {
  SetLinkLook(URLLabel, false, labelPalette_);
}
void TAboutForm::MailLabelMouseEnter() {
  SetLinkLook(MailLabel, true, labelPalette_);
}
void TAboutForm::MailLabelMouseLeave() {
  SetLinkLook(MailLabel, false, labelPalette_);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
  const bool url = watched == URLLabel;
  if (url || watched == MailLabel) {
    switch (event->type()) {
      case QEvent::Enter:
        url ? URLLabelMouseEnter() : MailLabelMouseEnter();
        break;
      case QEvent::Leave:
        url ? URLLabelMouseLeave() : MailLabelMouseLeave();
        break;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
          url ? URLLabelClick() : MailLabelClick();
        break;
      default:
        break;
    }
  }
  // The event is passed on in each case, so the labels still do their own handling.
  return QDialog::eventFilter(watched, event);
}

void TAboutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring a minimised
  // window; the user's chosen position is then kept.
  if (event->spontaneous()) return;
  // Centred on the screen.
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect area = s->availableGeometry();
    // The area's origin is added so that the form lands on its own screen: with an area starting
    // at 1920, 1920 wide, and a frame of 460, x is 1920 + 730 = 2650.
    move(area.x() + (area.width() - frameGeometry().width()) / 2,
         area.y() + (area.height() - frameGeometry().height()) / 2);
  }
}

}  // namespace vemo
