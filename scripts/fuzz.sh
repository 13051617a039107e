#!/usr/bin/env bash
# Builds the state fuzzer with clang into build-fuzz/ and runs it from the seeds in fuzz/corpus.
#   scripts/fuzz.sh              a fixed seed and a fixed number of inputs (about a minute): nearly the
#                                same inputs on every machine (JUCE's timer thread lets the coverage
#                                drift a little), so CI does not stumble on a new fault at random
#   scripts/fuzz.sh SECONDS      random seeds on two processes for that long, to look for new faults
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
CC=clang-14 CXX=clang++-14 cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O1" -DCMAKE_CXX_FLAGS_RELEASE="-O1" \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
cmake --build build-fuzz --parallel "$jobs"

# New inputs go to a scratch corpus so that the seeds in the repository stay as they are. A crash,
# a leak, a hang or a broken invariant fails the run and leaves its input in build-fuzz/artifacts.
work=build-fuzz/corpus
mkdir -p "$work" build-fuzz/artifacts
if [ -z "$seconds" ]; then
  rm -rf "$work" && mkdir -p "$work"
  how=(-seed=20261226 -runs=400000)
else
  how=(-fork=2 -ignore_timeouts=0 -ignore_ooms=0 -ignore_crashes=0 -max_total_time="$seconds")
fi
ASAN_OPTIONS=detect_leaks=1 build-fuzz/halcyra_state_fuzzer "$work" fuzz/corpus "${how[@]}" \
  -timeout=3 -rss_limit_mb=4096 -max_len=4096 -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1
