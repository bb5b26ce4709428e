// The body of a window whose fields may be taller than a laptop screen: the
// window keeps its natural size where the screen allows and scrolls its
// content where it does not, so its bottom buttons stay reachable.
#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

namespace vemo {

// The largest window content the screen of `w` shows whole beside a title
// bar and a panel.
QSize ScreenRoom(const QWidget* w);

// The frame the window manager puts around `w`: its own once it has been
// framed, else that of another framed window of the program, else a guess;
// none without a window manager.
QMargins FrameMargins(const QWidget& w);

// Resizes the window `w` to width × height, narrower or lower where its
// screen is.
void ResizeWithinScreen(QWidget* w, int width, int height);

// A scroll area holding `content` (a form's pages), for the form's layout in
// the content's place.
QWidget* Scrolling(QWidget* content);

}  // namespace vemo
