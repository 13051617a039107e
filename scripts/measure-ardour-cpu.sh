#!/usr/bin/env bash
# Measures what Halcyra's editor costs inside Debian's Ardour 7.3 GUI: for each instance count N
# (default 1 and 4) a session of N stereo tracks playing the example voice clip, Halcyra on each,
# the mixer shown, and Ardour's CPU (utime + stime from /proc, % of one core) over a window per
# state: editors never opened, open, and closed again, each with the transport stopped and
# playing. A measurement, not a test: not run by CI.
#
#   scripts/measure-ardour-cpu.sh build/Halcyra_artefacts/Release/VST3/Halcyra.vst3 [N...]
#
# HALCYRA_MEASURE_SECONDS sets the window (default 20), HALCYRA_MEASURE_ROUNDS how many windows
# follow each other per state (default 1; the table shows their median); screenshots of every state
# and the logs go to HALCYRA_MEASURE_OUT (default build/ardour-cpu).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUNDLE [N...]" >&2; exit 2; }
bundle="$(realpath "$1")"
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 4)
root="$(cd "$(dirname "$0")/.." && pwd)"
here="$root/scripts/ardour-cpu"
seconds="${HALCYRA_MEASURE_SECONDS:-20}"
rounds="${HALCYRA_MEASURE_ROUNDS:-1}"
out="${HALCYRA_MEASURE_OUT:-$root/build/ardour-cpu}"
settle=4 # seconds after a change before measuring: opening an editor or starting to roll
[ -d "$bundle" ] || { echo "no bundle at $bundle" >&2; exit 2; }

# Tools only this measurement needs (a window manager, X input and screenshots) are not in
# scripts/packages/: CI installs every list there and never runs this.
declare -A package_of=([ardour]=ardour [ardour7-lua]=ardour [jackd]=jackd2 [jack_wait]=jackd2 [sox]=sox
  [Xvfb]=xvfb [openbox]=openbox [xdotool]=xdotool [wmctrl]=wmctrl [xwd]=x11-apps [xwdtopnm]=netpbm)
missing=()
for tool in "${!package_of[@]}"; do
  command -v "$tool" >/dev/null || missing+=("${package_of[$tool]}")
done
if [ ${#missing[@]} -gt 0 ]; then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  echo "installing what the measurement needs: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$out"
work="$(mktemp -d)"
pids=() # everything started here, stopped in reverse order
ardour_pid="" jack_pid=""
cleanup() {
  if [ -n "$ardour_pid" ]; then stop_pid "$ardour_pid"; fi
  if [ -n "$jack_pid" ]; then stop_pid "$jack_pid"; fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop_pid "${pids[i]}"; done
  rm -rf "$work"
}
stop_pid() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.2; done
  kill -9 "$1" 2>/dev/null || true
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Ardour keeps its caches and settings under HOME: a scratch one leaves the user's alone.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME/ardour7"
cp -r "$bundle" "$HOME/.vst3/"
installed="$HOME/.vst3/$(basename "$bundle")"
# Ardour trusts a scan only when its cache is newer than the bundle.
find "$installed" -exec touch -d '1 minute ago' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst3-scanner -q "$installed" \
  >"$out/scan.log" 2>&1 || fail "Ardour's VST3 scanner failed on $installed (see $out/scan.log)"

# Seeded so the GUI starts straight into the session: the first-run wizard's marker, JACK as the
# engine (no audio setup dialog), no locked-memory warning, and the main window at the top left
# showing the mixer.
touch "$XDG_CONFIG_HOME/ardour7/.a7"
cat >"$XDG_CONFIG_HOME/ardour7/config" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1"/>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF
cat >"$XDG_CONFIG_HOME/ardour7/instant.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <no-memory-warning/>
  <Main x="0" y="0" w="1280" h="1000" current-tab="mixer"/>
</instant>
EOF

# Wide enough for the main window (1348 pixels at least) beside a column of four editors.
screen_w=2650 screen_h=1400
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
pids+=("$xvfb_pid")
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start (see $out/xvfb.log)"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
# A window manager gives the editors the close button a user presses (wmctrl asks it to close).
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
sleep 1
park_x=$((screen_w - 5)) park_y=$((screen_h - 5)) # the pointer waits on bare root, over nothing

# The voice clip at 48 kHz stereo, repeated past three minutes and longer than the three playing
# states together, so the transport never rolls past its end.
clip_seconds="$(soxi -D "$root/examples/voice-sibilants.wav")"
repeats="$(awk -v d="$clip_seconds" -v p="$((3 * (settle + rounds * seconds) + 30))" \
  'BEGIN { if (p < 190) p = 190; print int(p / d) }')"
sox "$root/examples/voice-sibilants.wav" -r 48000 -c 2 "$work/voice.wav" repeat "$repeats"

screenshot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1"; }
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
read_bytes() { awk '/^rchar:/ { print $2 }' "/proc/$1/io"; }
now() { date +%s.%N; }
percent() { # percent TICKS0 TICKS1 TIME0 TIME1: CPU time over wall time, in % of one core
  awk -v a="$1" -v b="$2" -v t0="$3" -v t1="$4" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.1f", 100 * (b - a) / hz / (t1 - t0) }'
}
window_id() { wmctrl -l | awk -v t="$1" 'index($0, t) { print $1; exit }'; }
has_window() { wmctrl -l | grep -qF "$1"; }
editor_count() { wmctrl -l | grep -c ': Halcyra (' || true; }
wait_for() { # wait_for SECONDS COMMAND...: polls until the command succeeds
  local limit=$(($1 * 5))
  shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.2; done
  return 1
}

# Finds each Halcyra entry in the mixer strips: a green "active" LED whose button is the plug-in
# red (the fader's entry beside it is blue). Prints "x y" of each LED, left to right.
find_entries() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtoplainpnm 2>/dev/null | awk '
    NR == 2 { w = $1 } NR <= 3 { next }
    {
      for (i = 1; i <= NF; i++) {
        c[k % 3] = $i; k++
        if (k % 3) continue
        p = k / 3 - 1
        green[p % 9] = c[0] >= 50 && c[0] <= 70 && c[1] >= 180 && c[1] <= 215 && c[2] >= 60 && c[2] <= 85
        if (p % w >= 8 && green[(p - 8) % 9] && c[0] >= 80 && c[0] <= 140 && c[0] > 2 * c[1] && c[1] == c[2]) {
          x = (p - 8) % w; y = int(p / w); j = 0
          for (e = 1; e <= m; e++) if (x - ex[e] < 20 && ex[e] - x < 20) { j = e; break }
          if (!j) { j = ++m; ex[j] = x }
          sy[j] += y; n[j]++
        }
      }
    }
    END { for (e = 1; e <= m; e++) print ex[e], int(sy[e] / n[e] + 0.5) }' | sort -n
}

declare -A result
states=(never-stopped never-playing open-stopped open-playing closed-stopped closed-playing)
declare -A label=(
  [never-stopped]="editors never opened, transport stopped"
  [never-playing]="editors never opened, playing"
  [open-stopped]="editors open, stopped (silence, nothing moves)"
  [open-playing]="editors open, playing"
  [closed-stopped]="editors closed after being open, stopped"
  [closed-playing]="editors closed after being open, playing")

measure() { # measure N STATE: Ardour's CPU over the window, checked against what the state claims
  local n="$1" state="$2" t0 t1 c0 x0 x1 r0 r1 editors
  xdotool mousemove "$park_x" "$park_y"
  sleep "$settle"
  t0="$(now)" c0="$(cpu_ticks "$ardour_pid")" x0="$(cpu_ticks "$xvfb_pid")" r0="$(read_bytes "$ardour_pid")"
  local ta="$t0" ca="$c0" tb cb figures=()
  for _ in $(seq "$rounds"); do
    sleep "$seconds"
    tb="$(now)" cb="$(cpu_ticks "$ardour_pid")"
    figures+=("$(percent "$ca" "$cb" "$ta" "$tb")")
    ta="$tb" ca="$cb"
  done
  t1="$(now)" x1="$(cpu_ticks "$xvfb_pid")" r1="$(read_bytes "$ardour_pid")"
  screenshot "$out/$n-$state.png"
  editors="$(editor_count)"
  case "$state" in
    open-*) [ "$editors" -eq "$n" ] || fail "$state: $editors editors shown, not $n" ;;
    *) [ "$editors" -eq 0 ] || fail "$state: $editors editors still shown" ;;
  esac
  # Rolling reads the clip from disk: 4 bytes a stereo frame of 16-bit files for every track.
  local rate expected
  rate="$(awk -v a="$r0" -v b="$r1" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.0f", (b - a) / (t1 - t0) }')"
  expected=$((n * 48000 * 4 / 2))
  case "$state" in
    *-playing) [ "$rate" -ge "$expected" ] || fail "$state: Ardour read $rate bytes/s, not rolling?" ;;
    *) [ "$rate" -lt "$expected" ] || fail "$state: Ardour read $rate bytes/s while stopped" ;;
  esac
  # The median of the rounds: one neighbour's burst moves one window, not the figure.
  result[$state,$n]="$(printf '%s\n' "${figures[@]}" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
  # The X server draws what Ardour sends it: shown beside, not counted in the table.
  echo "  $n: ${label[$state]}: ${result[$state,$n]} % (rounds: ${figures[*]}; Xvfb" \
    "$(percent "$x0" "$x1" "$t0" "$t1") %, read $((rate / 1024)) KiB/s)"
}

# Space is Ardour's play/stop toggle; the main window must have the keyboard focus for it.
toggle_transport() {
  wmctrl -i -a "$main"
  sleep 0.3
  xdotool key space
}

open_editors() { # double-click each Halcyra entry, as a user opens the plug-in's own editor
  local n="$1" i=0 x y id
  while read -r x y; do
    i=$((i + 1))
    xdotool mousemove $((x + 40)) "$y" click --repeat 2 --delay 120 1
    wait_for 30 has_window "Voice $i: Halcyra (" || fail "editor $i did not open"
    id="$(window_id "Voice $i: Halcyra (")"
    # Stacked right of the main window so none covers a strip or another editor.
    wmctrl -i -r "$id" -e "0,1380,$(((i - 1) * 300)),-1,-1"
    xdotool mousemove "$park_x" "$park_y"
    sleep 1
  done <"$work/entries"
  [ "$i" -eq "$n" ] || fail "found $i Halcyra entries, not $n"
}

close_editors() { # the close button: wmctrl asks the window manager, which asks Ardour to close
  local id
  for id in $(wmctrl -l | awk '/: Halcyra \(/ { print $1 }'); do
    wmctrl -i -c "$id"
    sleep 0.5
  done
  wait_for 20 test "$(editor_count)" -eq 0 || fail "editors did not close"
}

# A fresh jackd for every instance count: on the one the first GUI had used, the next session once
# failed to register its ports.
start_jack() {
  export JACK_DEFAULT_SERVER="halcyra-cpu-$$-$1"
  jackd --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$out/$1-jackd.log" 2>&1 &
  jack_pid=$!
  timeout 20 jack_wait --wait --timeout 15 --server "$JACK_DEFAULT_SERVER" >/dev/null 2>&1 ||
    fail "jackd did not start (see $out/$1-jackd.log)"
}

run_count() { # run_count N RUN
  local n="$1" name="cpu$1-$2"
  local dir="$work/$name"
  echo "$n instance(s): building the session"
  start_jack "$n"
  export HALCYRA_SESSION_DIR="$dir" HALCYRA_SESSION_NAME="$name" HALCYRA_TRACKS="$n"
  HALCYRA_CLIP_SAMPLES="$(soxi -s "$work/voice.wav")"
  export HALCYRA_TEST_SCRIPT_DIR="$root/tests/ardour" HALCYRA_CLIP_SAMPLES
  timeout 180 ardour7-lua "$here/create_session.lua" >"$out/$n-create.log" 2>&1 ||
    fail "creating the session (see $out/$n-create.log)"
  # Ardour names an imported stereo file's channels name%L and name%R in the session's audio folder.
  local audio
  audio="$(echo "$dir"/interchange/*/audiofiles)"
  [ -d "$audio" ] || fail "no audio folder in $dir/interchange"
  sox "$work/voice.wav" "$audio/voice%L.wav" remix 1
  sox "$work/voice.wav" "$audio/voice%R.wav" remix 2
  timeout 180 ardour7-lua "$here/place_clip.lua" >"$out/$n-place.log" 2>&1 ||
    fail "placing the clip (see $out/$n-place.log)"

  echo "$n instance(s): starting Ardour's GUI"
  ardour -n "$dir/$name.ardour" >"$out/$n-ardour.log" 2>&1 &
  ardour_pid=$!
  wait_for 120 has_window "$name - Ardour" || {
    screenshot "$out/$n-start.png"
    fail "Ardour's window did not come up (see $out/$n-ardour.log, $out/$n-start.png)"
  }
  main="$(window_id "$name - Ardour")"
  sleep 5 # the strips and the plug-ins' first paint
  xdotool mousemove "$park_x" "$park_y"
  find_entries >"$work/entries"
  if [ "$(wc -l <"$work/entries")" -ne "$n" ]; then
    # Not on the mixer yet: Alt+M shows it.
    wmctrl -i -a "$main"
    xdotool key alt+m
    sleep 3
    find_entries >"$work/entries"
  fi
  if [ "$(wc -l <"$work/entries")" -ne "$n" ]; then
    screenshot "$out/$n-mixer.png"
    fail "found $(wc -l <"$work/entries") Halcyra entries in the mixer, not $n (see $out/$n-mixer.png)"
  fi

  measure "$n" never-stopped
  toggle_transport
  measure "$n" never-playing
  toggle_transport
  open_editors "$n"
  measure "$n" open-stopped
  toggle_transport
  measure "$n" open-playing
  toggle_transport
  close_editors
  measure "$n" closed-stopped
  toggle_transport
  measure "$n" closed-playing
  toggle_transport

  stop_pid "$ardour_pid"
  ardour_pid=""
  stop_pid "$jack_pid"
  jack_pid=""
}

run=0
for n in "${counts[@]}"; do
  run=$((run + 1))
  run_count "$n" "$run"
done

echo
# Neighbours on a shared machine move every figure: the load says how busy it was.
echo "Ardour 7.3 GUI, % of one core over ${seconds} s (median of $rounds); load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)" \
  "($(nproc) cores); screenshots in $out"
header="| state |" rule="|---|"
for n in "${counts[@]}"; do
  header+=" $n instance$([ "$n" -eq 1 ] || echo s) |"
  rule+="---|"
done
echo "$header"
echo "$rule"
for state in "${states[@]}"; do
  row="| ${label[$state]} |"
  for n in "${counts[@]}"; do row+=" ${result[$state,$n]} |"; done
  echo "$row"
done
