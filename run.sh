#!/bin/sh
# Installs what is missing, builds, creates the demonstration database when there is none,
# starts the receipt printer simulator with the demonstration printer configuration, and starts
# Velmora on the database through the embedded engine.
set -e
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
ADMIN=./build/src/app/velmora-admin
SIM=./build/src/devices/sim/velmora-printer-sim
DATA="$("$ADMIN" datadir)"
DB="$DATA/quorv-test.fdb"
if [ ! -f "$DB" ]; then
  echo "Creating the demonstration database $DB"
  "$ADMIN" demo "$DB"
fi
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ] && [ "$QT_QPA_PLATFORM" != offscreen ]; then
  echo "There is no display. Run it under a virtual one:  xvfb-run -a ./run.sh" >&2
  exit 1
fi

# The receipt printer simulator: port 9100, or the next free one.
SIM_LOG="$DATA/printer-sim.log"
SIM_DIR="$(mktemp -d)"
SIM_PID=
APP_PID=
stop_sim() {
  if [ -n "$SIM_PID" ]; then
    kill "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
    SIM_PID=
  fi
  rm -rf "$SIM_DIR"
}
# Velmora runs as a child the script waits for, so that an interrupt or a TERM sent to the
# script ends both programs.
stop_all() {
  if [ -n "$APP_PID" ]; then
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
  fi
  stop_sim
}
trap stop_all EXIT
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM
PORT=9100
while [ "$PORT" -lt 9120 ]; do
  "$SIM" --port "$PORT" --control-port $((PORT + 1)) --ready "$SIM_DIR/ready" --out "$SIM_LOG" \
    2>>"$SIM_LOG" &
  SIM_PID=$!
  i=0
  while [ ! -s "$SIM_DIR/ready" ] && kill -0 "$SIM_PID" 2>/dev/null && [ "$i" -lt 50 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  [ -s "$SIM_DIR/ready" ] && break
  stop_sim
  SIM_DIR="$(mktemp -d)"
  PORT=$((PORT + 1))
done
if [ -n "$SIM_PID" ]; then
  echo "Receipt printer simulator on 127.0.0.1:$PORT; its printout goes to $SIM_LOG"
  echo "Its state: $SIM --set off|paper-out|cover-open|slow|ready --control-port $((PORT + 1))"
  "$ADMIN" democonfig "$PORT"
else
  echo "The receipt printer simulator could not start (see $SIM_LOG); bills will not print." >&2
fi

# "Scan File" in the Clients window scans from SANE's test device unless another scanner is named.
export VELMORA_SCANNER="${VELMORA_SCANNER:-test}"

./build/src/app/velmora "$@" &
APP_PID=$!
RC=0
wait "$APP_PID" || RC=$?
APP_PID=
exit "$RC"
