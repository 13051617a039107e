#!/usr/bin/env bash
# Sets up the machine with every package list, builds everything and runs every test: the Linux
# build, the Windows DLL (cross-built, tested under Wine), the benchmarks once briefly, the sanitizer
# builds and a bounded fuzzing run. The editor tests open real windows, each run on an X server of
# its own (xvfb-run), never on the user's display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DHALCYRA_BUILD_TESTS=ON -DHALCYRA_BUILD_BENCH=ON -DHALCYRA_BUILD_TOOLS=ON -DHALCYRA_BUILD_ARTWORK=ON
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --label-exclude ardour
# Ardour's exporter now and then stalls on a busy machine; the session test gets a second and third go.
ctest --test-dir build --output-on-failure --label-regex ardour --repeat until-pass:3

scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure --parallel "$(nproc)"

# A smoke run of the benchmarks: they build and run; the figures come from a full run.
build/bench/halcyra_bench --benchmark_min_time=0.01
if [ -x build/bench/peers/halcyra_peer_bench ]; then
  build/bench/peers/halcyra_peer_bench --benchmark_min_time=0.01
fi

scripts/sanitize.sh address
scripts/sanitize.sh thread
scripts/fuzz.sh
