// The windows' side of the bus's one operation. While running code serves
// window events (an operation's wait, pause, box or progress loop), a click
// or key that would start a second operation is refused with a short word,
// and a window that is closed or hidden meanwhile (title bar, Escape, its
// own buttons, its owner, quitting) stays, stops the operation and goes once
// the operation has ended; its hide handler runs then, not inside it.
#pragma once

class QWidget;

namespace vemo {

// Installs the guard on the application; installing it again does nothing.
void InstallBusGuard();
// A window whose clicks during its own poll's wait are queued by the window
// itself and run once the wait is done: the guard lets them through.
void QueuesItsCommands(QWidget& window);
// Clicks and keys refused since the start, each shown kBusTakenText.
int RefusedControls();
// Windows waiting for the operation to end before they go.
int PendingCloses();
// The closes that waited, run now that nothing runs; the event loop calls it
// by itself, tests once their operation has returned.
void RunPendingCloses();

}  // namespace vemo
