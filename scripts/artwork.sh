#!/usr/bin/env bash
# Regenerates the embedded images in resources/ and the panel preview in docs/ with our own generator.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target halcyra_artwork
build/tools/artwork/halcyra_artwork resources docs/panelPreview.png /usr/share/fonts/truetype/dejavu
