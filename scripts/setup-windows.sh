#!/usr/bin/env bash
# Builds the image libraries that Debian's JUCE leaves out (libpng, libjpeg) as static MinGW
# libraries from Debian's own source packages, into a cache that later builds reuse.
# zlib comes ready-made from libz-mingw-w64-dev. Prints the cache directory.
set -euo pipefail
scripts_dir="$(cd "$(dirname "$0")" && pwd)"
cache="${HALCYRA_MINGW_CACHE:-$HOME/.cache/halcyra-mingw}"
toolchain="$scripts_dir/MinGWToolchain.cmake"
# The cache is valid for exactly the recipe that built it.
recipe="$(cat "$0" "$toolchain" | sha256sum | cut -c1-16)"

if [ -f "$cache/recipe" ] && [ "$(cat "$cache/recipe")" = "$recipe" ]; then
  echo "$cache"
  exit 0
fi

echo "Building libpng and libjpeg for MinGW from Debian's source packages into $cache (once, a minute or two)" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
# The security suite's source index lacks the .dsc files, so sources come from bookworm itself.
if ! apt-cache showsrc libpng1.6 2>/dev/null | grep -q '^Package:'; then
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/halcyra-deb-src.sources >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq >&2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Quiet unless it fails.
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }; }
(cd "$work" && quiet apt-get source libpng1.6/bookworm libjpeg-turbo/bookworm)

staging="$work/out"
mkdir -p "$staging/include" "$staging/lib"
mingw_root=/usr/x86_64-w64-mingw32
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$staging" -Wno-dev)

quiet cmake -S "$work"/libjpeg-turbo-*/ -B "$work/jpeg" "${cross[@]}" \
  -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
quiet cmake --build "$work/jpeg" --target jpeg-static
cp "$work/jpeg/libjpeg.a" "$staging/lib/"
cp "$work/jpeg/jconfig.h" "$work"/libjpeg-turbo-*/{jpeglib.h,jmorecfg.h,jerror.h,jpegint.h} "$staging/include/"
# JUCE includes jpeglib.h inside a namespace after windows.h and names that namespace's boolean,
# so the typedef must not hide behind the rpcndr.h guard (it is the same unsigned char).
sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1|' "$staging/include/jconfig.h"

quiet cmake -S "$work"/libpng1.6-*/ -B "$work/png" "${cross[@]}" \
  -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$mingw_root/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_root/include"
quiet cmake --build "$work/png" --target png_static
cp "$work/png/libpng16.a" "$staging/lib/libpng.a"
cp "$work/png/pnglibconf.h" "$work"/libpng1.6-*/{png.h,pngconf.h} "$staging/include/"

(cd "$work" && ls -d libjpeg-turbo-*/ libpng1.6-*/) >"$staging/sources"
echo "$recipe" >"$staging/recipe"
rm -rf "$cache"
mkdir -p "$(dirname "$cache")"
mv "$staging" "$cache"
echo "$cache"
