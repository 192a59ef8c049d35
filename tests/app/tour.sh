#!/bin/sh
# The program's tour on a new demonstration database, as ./run.sh makes it, in a home of its own:
# tour.sh VELMORA_ADMIN VELMORA_TOUR WORKDIR. The pictures stay in WORKDIR/shots.
set -e
ADMIN=$1
TOUR=$2
WORK=$3
rm -rf "$WORK"
mkdir -p "$WORK/home"
HOME="$WORK/home"
QT_QPA_PLATFORM=offscreen
export HOME QT_QPA_PLATFORM
"$ADMIN" demo "$WORK/demo.fdb" >/dev/null
"$ADMIN" democonfig >/dev/null
VELMORA_TOUR_DB="$WORK/demo.fdb" VELMORA_TOUR_DIR="$WORK/shots" exec "$TOUR"
