#!/usr/bin/env bash
# Sets up the machine, builds the plug-in and the offline renderer, and renders the example voice
# clip through Halcyra with a voice preset. Listen to examples/voice-sibilants.wav against the result.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALCYRA_BUILD_TESTS=OFF -DHALCYRA_BUILD_BENCH=OFF
cmake --build build --target halcyra_render --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

mkdir -p build/demo
output=build/demo/voice-sibilants-halcyra.wav
build/tools/render/halcyra-render examples/voice-sibilants.wav "$output" \
  --set lowCutFrequency=80 --set lowCutSlope=24 \
  --set bellFrequency=3000 --set bellGain=2 --set bellQ=1 \
  --set highShelfFrequency=10000 --set highShelfGain=2 \
  --set deEsserLeftCrossover=6000 --set deEsserRightCrossover=12000 --set deEsserReduction=0.1 \
  --set compressorThreshold=-18 --set compressorOutputGain=4 \
  --set dspOrderSelector="EQ > De-esser > Comp" --set analogEnabled=on --set outputLevel=-1 \
  --compensate-latency
echo "Halcyra's render of the example voice clip: $(pwd)/$output"
