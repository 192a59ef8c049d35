#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite.
set -e
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/check-format.sh
./scripts/check-accessors.sh
./scripts/build.sh
cd build
ctest --output-on-failure -j "$(nproc)" "$@"
