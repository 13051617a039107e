#!/usr/bin/env bash
# Configures and builds the plug-in, tests and benchmarks into build/ (Release).
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
