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

# Two printer simulators: the receipt printer (bills and the cash drawer) from port 9100 and the
# kitchen's ticket printer from port 9102, each on the first free pair of ports (the second of
# a pair is its control port).
SIM_LOG="$DATA/printer-sim.log"
KITCHEN_LOG="$DATA/kitchen-sim.log"
SIM_DIR="$(mktemp -d)"
SIM_PID=
KITCHEN_PID=
APP_PID=
stop_sim() {
  for pid in $SIM_PID $KITCHEN_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  SIM_PID=
  KITCHEN_PID=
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
# start_sim NAME FIRST-PORT LOG: sets STARTED_PORT and STARTED_PID (empty when it failed).
start_sim() {
  STARTED_PORT=$2
  STARTED_PID=
  while [ "$STARTED_PORT" -lt $(($2 + 20)) ]; do
    ready="$SIM_DIR/$1-$STARTED_PORT"
    "$SIM" --port "$STARTED_PORT" --control-port $((STARTED_PORT + 1)) --ready "$ready" --out "$3" \
      2>>"$3" &
    STARTED_PID=$!
    i=0
    while [ ! -s "$ready" ] && kill -0 "$STARTED_PID" 2>/dev/null && [ "$i" -lt 50 ]; do
      sleep 0.1
      i=$((i + 1))
    done
    [ -s "$ready" ] && return 0
    kill "$STARTED_PID" 2>/dev/null || true
    wait "$STARTED_PID" 2>/dev/null || true
    STARTED_PID=
    STARTED_PORT=$((STARTED_PORT + 2))
  done
}
start_sim receipt 9100 "$SIM_LOG"
SIM_PID=$STARTED_PID
PORT=$STARTED_PORT
KITCHEN_PORT=$((PORT + 2))
[ "$KITCHEN_PORT" -lt 9102 ] && KITCHEN_PORT=9102
if [ -n "$SIM_PID" ]; then
  start_sim kitchen "$KITCHEN_PORT" "$KITCHEN_LOG"
  KITCHEN_PID=$STARTED_PID
  KITCHEN_PORT=$STARTED_PORT
fi
if [ -n "$SIM_PID" ]; then
  echo "Receipt printer simulator on 127.0.0.1:$PORT; its printout goes to $SIM_LOG"
  echo "Its state: $SIM --set off|paper-out|cover-open|slow|ready --control-port $((PORT + 1))"
  if [ -n "$KITCHEN_PID" ]; then
    echo "Kitchen ticket printer simulator on 127.0.0.1:$KITCHEN_PORT; its printout goes to $KITCHEN_LOG"
    echo "Its state: $SIM --set off|paper-out|cover-open|slow|ready --control-port $((KITCHEN_PORT + 1))"
  else
    echo "The kitchen printer simulator could not start (see $KITCHEN_LOG); tickets will not print." >&2
  fi
  "$ADMIN" democonfig "$PORT" "$KITCHEN_PORT"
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
