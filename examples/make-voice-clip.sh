#!/usr/bin/env bash
# Makes examples/voice-sibilants.wav: a short synthetic spoken line, heavy in "s" and "sh" sounds so
# the de-esser has work, at 48 kHz mono. Needs espeak-ng and sox (scripts/packages/hosts.txt).
set -euo pipefail
cd "$(dirname "$0")"

text="She sells sixty-six sea shells by the seashore. Sister Suzy says: sit still, stop fussing, and listen."
spoken="$(mktemp --suffix=.wav)"
trap 'rm -f "$spoken"' EXIT

espeak-ng -v en-gb -s 150 -p 45 -w "$spoken" -- "$text"
# A treble lift makes the sibilants sharp, as a bright microphone does; -D keeps the file reproducible.
sox -D "$spoken" -r 48000 -b 16 -c 1 voice-sibilants.wav treble 6 7000 gain -n -3 pad 0.2 0.3
echo "Wrote examples/voice-sibilants.wav"
