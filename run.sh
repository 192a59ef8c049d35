#!/bin/sh
# Installs what is missing, builds, creates the demonstration database when there is none,
# and starts Velmora on it through the embedded engine.
set -e
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
DATA="$(./build/src/app/velmora-admin datadir)"
DB="$DATA/quorv-test.fdb"
if [ ! -f "$DB" ]; then
  echo "Creating the demonstration database $DB"
  ./build/src/app/velmora-admin demo "$DB"
fi
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ] && [ "$QT_QPA_PLATFORM" != offscreen ]; then
  echo "There is no display. Run it under a virtual one:  xvfb-run -a ./run.sh" >&2
  exit 1
fi
exec ./build/src/app/velmora "$@"
