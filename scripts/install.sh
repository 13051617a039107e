#!/usr/bin/env bash
# Sets up the machine, builds the plug-in and installs the bundle where VST3 hosts look.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
scripts/build.sh -DHALCYRA_BUILD_TESTS=OFF -DHALCYRA_BUILD_BENCH=OFF
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Halcyra.vst3"
cp -r build/Halcyra_artefacts/Release/VST3/Halcyra.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Halcyra.vst3"
