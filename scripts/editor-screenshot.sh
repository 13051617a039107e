#!/usr/bin/env bash
# Plays the example voice clip through the plug-in with its editor open (headless) and writes the
# review picture docs/editor.png.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target halcyra_editorshot --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
sox examples/voice-sibilants.wav -r 48000 -c 2 -t f32 - | build/tools/editorshot/halcyra_editorshot docs/editor.png
