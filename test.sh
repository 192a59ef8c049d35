#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite.
#   --reliability-long  only the reliability harnesses, with large counts (100 kills of each crash loop, 10 rounds
#                       of each race, 5000 report-server requests)
#   --sanitize          only the reliability harnesses, built with AddressSanitizer and
#                       UndefinedBehaviorSanitizer in build-sanitize (just what they need)
# The two may be combined; further arguments go to ctest.
set -e
cd "$(dirname "$0")"
long=0
sanitize=0
while [ $# -gt 0 ]; do
  case "$1" in
    --reliability-long) long=1; shift ;;
    --sanitize) sanitize=1; shift ;;
    *) break ;;
  esac
done
./scripts/deps.sh
if [ "$long" = 1 ]; then
  export VELMORA_RELIABILITY_KILLS="${VELMORA_RELIABILITY_KILLS:-100}"
  export VELMORA_RELIABILITY_RACES="${VELMORA_RELIABILITY_RACES:-10}"
  export VELMORA_RELIABILITY_FUZZ="${VELMORA_RELIABILITY_FUZZ:-5000}"
fi
if [ "$sanitize" = 1 ]; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  if [ ! -f build-sanitize/build.ninja ]; then
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON
  fi
  cmake --build build-sanitize --target tst_crash crash_till tst_races race_till tst_reportfuzz
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  cd build-sanitize
  exec ctest -L reliability --output-on-failure "$@"
fi
./scripts/check-format.sh
./scripts/check-accessors.sh
./scripts/build.sh
cd build
if [ "$long" = 1 ]; then
  exec ctest -L reliability --output-on-failure "$@"
fi
ctest --output-on-failure -j "$(nproc)" "$@"
