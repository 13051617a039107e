#!/usr/bin/env bash
# Cross-builds the 64-bit Windows VST3 and its Wine tests into build-windows/ (Release):
# build-windows/Halcyra_artefacts/Release/VST3/Halcyra.vst3/Contents/x86_64-win/Halcyra.vst3
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build tests display windows
cache="$(scripts/setup-windows.sh)"
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/MinGWToolchain.cmake" -DHALCYRA_MINGW_CACHE="$cache" "$@"
cmake --build build-windows --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
