#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test, then does the same for the Windows DLL
# (cross-built, tested under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure --parallel "$(nproc)"
