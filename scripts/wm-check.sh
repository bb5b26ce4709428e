#!/usr/bin/env bash
# Runs the window check program (its path is the argument) under Xvfb and
# openbox on a 1366×768 screen with a panel, at 100 % and at 125 %.
set -euo pipefail
check=$1
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid="" wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A free display, chosen by the server itself.
exec {fd}>"$work/display"
Xvfb -displayfd "$fd" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
# A desktop panel of 40 pixels at the bottom, as a laptop's desktop has.
sed 's|<bottom>0</bottom>|<bottom>40</bottom>|' /etc/xdg/openbox/rc.xml >"$work/rc.xml"
HOME="$work" openbox --sm-disable --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
wm_pid=$!
# Ready once it announces itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
status=0
for scale in 1 1.25; do
  echo "== QT_SCALE_FACTOR=$scale"
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$check" || status=1
done
exit $status
