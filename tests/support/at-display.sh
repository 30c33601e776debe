#!/bin/sh
# Runs a command as a developer at an X terminal would: DISPLAY names a
# virtual X server (Xvfb, on a free display number, ended afterwards) and
# there is no D-Bus session bus. .ci/run runs make sanitize and make fuzz so.
# Usage: at-display.sh COMMAND [ARGUMENT...]; exits with the command's status.
set -u
work=$(mktemp -d) || exit 2
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
# Xvfb goes at the end, and when a signal stops the run.
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq 1 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "at-display: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    exit 2
fi
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset DBUS_SESSION_BUS_ADDRESS
echo "at-display: DISPLAY=$DISPLAY, no session bus: $*"
"$@"
