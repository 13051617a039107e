#!/usr/bin/env bash
# Installs the Debian packages of the named lists in scripts/packages/ (one package a line), e.g.
#   scripts/setup.sh build tests
# or of every list when none is named. Safe to run again; installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")"

lists=()
for name in "$@"; do
  [ -f "packages/$name.txt" ] || { echo "no package list packages/$name.txt" >&2; exit 2; }
  lists+=("packages/$name.txt")
done
[ ${#lists[@]} -eq 0 ] && lists=(packages/*.txt)

mapfile -t packages < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
