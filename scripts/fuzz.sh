#!/usr/bin/env bash
# Builds the state fuzzer with clang into build-fuzz/ and runs it for a bounded time
# (first argument, seconds; default 60), starting from the seeds in fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
CC=clang-14 CXX=clang++-14 cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O1" -DCMAKE_CXX_FLAGS_RELEASE="-O1" \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
cmake --build build-fuzz --parallel "$jobs"

# New inputs go to a scratch corpus so that the seeds in the repository stay as they are. A crash,
# a leak, a hang or a broken invariant fails the run and leaves its input in build-fuzz/artifacts.
work=build-fuzz/corpus
mkdir -p "$work" build-fuzz/artifacts
ASAN_OPTIONS=detect_leaks=1 build-fuzz/halcyra_state_fuzzer "$work" fuzz/corpus \
  -fork=2 -ignore_timeouts=0 -ignore_ooms=0 -ignore_crashes=0 \
  -max_total_time="$seconds" -timeout=3 -rss_limit_mb=4096 -max_len=4096 \
  -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1
