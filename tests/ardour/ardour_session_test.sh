#!/usr/bin/env bash
# Runs the built bundle in Debian's Ardour 7, headless on jackd's dummy driver: renders a sine through
# Halcyra at 0 dB and at -6 dB output level and checks the measured gain, then reopens and saves the
# session and checks a second render equals the first; then renders a sine through Halcyra on a mono
# track with and without strict I/O and on a stereo track with it, and checks they peak alike.
# Exits 77 (skipped) when Ardour is missing.
set -euo pipefail
bundle="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"

for tool in ardour7-lua ardour7-export jackd jack_wait sox; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (scripts/setup.sh installs it)"
    exit 77
  fi
done

work="$(mktemp -d)"
jack_pid=""
cleanup() {
  if [ -n "$jack_pid" ]; then
    kill "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Ardour looks for VST3 bundles and keeps its caches under HOME: a scratch one keeps the user's alone.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME/.vst3"
cp -r "$bundle" "$HOME/.vst3/"
installed="$HOME/.vst3/$(basename "$bundle")"
# Ardour trusts a scan only when its cache is newer than the bundle; a fresh build may share its second.
find "$installed" -exec touch -d '1 minute ago' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst3-scanner -q "$installed"

export JACK_DEFAULT_SERVER="halcyra-test-$$"
jackd --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$work/jackd.log" 2>&1 &
jack_pid=$!
if ! timeout 20 jack_wait --wait --timeout 15 --server "$JACK_DEFAULT_SERVER" >/dev/null 2>&1; then
  cat "$work/jackd.log"
  echo "FAIL: jackd did not start"
  exit 1
fi

export HALCYRA_SESSION_DIR="$work/session" HALCYRA_SESSION_NAME=halcyra HALCYRA_SCRIPT_DIR="$here"
run() { # quiet unless it fails
  if ! timeout 180 "$@" >"$work/step.log" 2>&1; then
    cat "$work/step.log"
    echo "FAIL: $*"
    exit 1
  fi
}
# ardour7-export now and then hangs before its first block (seen on about one run in five); a render
# takes seconds, so a stuck one is stopped and tried again.
export_snapshot() { # snapshot, output name[, session directory]
  for attempt in 1 2 3; do
    if timeout 60 ardour7-export --bitdepth float --output "$work/$2.wav" "${3:-$HALCYRA_SESSION_DIR}" "$1" >"$work/step.log" 2>&1; then
      return 0
    fi
    echo "ardour7-export of $1 stopped or failed (attempt $attempt)"
  done
  cat "$work/step.log"
  echo "FAIL: ardour7-export of $1"
  exit 1
}

run ardour7-lua "$here/create_session.lua"
export_snapshot unity unity
export_snapshot halcyra first
run ardour7-lua "$here/reopen_session.lua"
export_snapshot halcyra second

rms() { sox "$1" -n trim 0.5 stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'; }
unity="$(rms "$work/unity.wav")"
first="$(rms "$work/first.wav")"
# A missing plug-in makes Ardour pass the sine through untouched: only a measured change proves it ran.
gain="$(awk -v a="$first" -v b="$unity" 'BEGIN { if (a <= 0 || b < 0.01) print "nan"; else printf "%.3f", 20 * log(a / b) / log(10) }')"
echo "unity RMS $unity, -6 dB RMS $first: measured gain $gain dB"
if ! awk -v g="$gain" 'BEGIN { exit !(g != "nan" && g > -6.05 && g < -5.95) }'; then
  echo "FAIL: Output Level -6 dB measured $gain dB"
  exit 1
fi

if [ "$(soxi -s "$work/first.wav" 2>/dev/null)" != "$(soxi -s "$work/second.wav" 2>/dev/null)" ]; then
  echo "FAIL: the renders before and after reopening differ in length"
  exit 1
fi
difference="$(sox -m -v 1 "$work/first.wav" -v -1 "$work/second.wav" -n stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }')"
echo "largest difference between the renders before and after reopening: $difference"
if ! awk -v d="$difference" 'BEGIN { exit !(d != "" && d <= 1e-6) }'; then
  echo "FAIL: the session reopened by Ardour renders differently"
  exit 1
fi
# Each channel layout of a track: on a mono track with strict I/O Ardour 7.3 negotiates 1 in / 1 out
# yet states two channels per bus in every call, which must sound as the same track without strict
# I/O (1 in / 2 out), and so must a stereo track with strict I/O.
tracks="$work/tracks"
HALCYRA_SESSION_DIR="$tracks" run ardour7-lua "$here/create_tracks_session.lua"
grep "Halcyra runs" "$work/step.log" || true
layouts=(mono-strict mono-wide stereo-strict)
for layout in "${layouts[@]}"; do
  export_snapshot "$layout" "$layout" "$tracks"
done
peak_db() {
  sox "$1" -n trim 0.5 stat 2>&1 | awk '/^Maximum amplitude/ { high = $3 } /^Minimum amplitude/ { low = -$3 }
    END { p = high > low ? high : low; if (p > 0) printf "%.2f", 20 * log(p) / log(10); else print "-inf" }'
}
wide="$(peak_db "$work/mono-wide.wav")"
for layout in "${layouts[@]}"; do
  peak="$(peak_db "$work/$layout.wav")"
  echo "$layout: exported peak $peak dBFS"
  if ! awk -v p="$peak" -v w="$wide" 'BEGIN { exit !(p != "-inf" && w != "-inf" && w > -40 && p - w < 0.5 && w - p < 0.5) }'; then
    echo "FAIL: $layout peaks at $peak dBFS, the mono track without strict I/O at $wide dBFS"
    exit 1
  fi
done
echo "PASS"
