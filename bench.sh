#!/bin/sh
# Runs the benchmarks after ./test.sh has built: the order operations on generated histories of
# about 1k, 10k, 100k and 300k orders beside their replayed and their minimal SQL, then the
# start-up time and peak memory of the program beside a minimal Qt program, the log-in by password,
# and the report server under wrk beside nginx serving the same pages. Generated databases are kept in build/bench-data/
# (by size and seed) and reused. Extra arguments go to bench_operations (--sizes, --reps, --seed).
set -e
cd "$(dirname "$0")"
if [ ! -f build/build.ninja ]; then ./scripts/deps.sh && ./scripts/build.sh; fi
cmake --build build --target bench_operations bench_velmora_start bench_minimal_start velmora-bench-gen bench_login bench_report_server
mkdir -p build/bench-data
./build/bench/bench_login 50
./build/bench/bench_report_server 5
exec ./build/bench/bench_operations --data "$PWD/build/bench-data" "$@"
