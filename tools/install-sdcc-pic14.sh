#!/usr/bin/env bash
# Builds SDCC with its pic14 port (the one that compiles for the PIC16 parts)
# from the distribution's source package. Debian's binary sdcc package leaves
# the PIC ports out; distributions whose sdcc has the pic14 port need none of
# this.
#
# Usage: bash tools/install-sdcc-pic14.sh [PREFIX]
#   PREFIX defaults to $XDG_CACHE_HOME/trelvo/sdcc-pic14 (~/.cache/...).
#   Prints the path of the sdcc binary on its last line. A second run with
#   the compiler in place does nothing.
#
# The source package comes from the machine's own apt configuration: its
# "deb" entries are turned into "deb-src" entries in a private apt state, so
# the machine's configuration is left as it is and no package server is
# named here.
set -euo pipefail
cache=${XDG_CACHE_HOME:-$HOME/.cache}/trelvo
prefix=${1:-$cache/sdcc-pic14}

if [ -x "$prefix/bin/sdcc" ] && [ -f "$prefix/share/sdcc/lib/pic14/libsdcc.lib" ]; then
  echo "$prefix/bin/sdcc"
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
packages=(gputils gpsim g++ make bison flex libboost-dev texinfo zlib1g-dev xz-utils ca-certificates dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-sdcc-pic14: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build=$(mktemp -d)
trap 'rm -rf "$build" "$prefix.part"' EXIT
mkdir -p "$build/apt/lists/partial" "$build/apt/cache/archives/partial" "$build/apt/parts"

# The machine's sources, one-line and deb822 alike, as source entries.
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$build/apt/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" > "$build/apt/parts/$(basename "$f")"
done
touch "$build/apt/sources.list"
if [ ! -s "$build/apt/sources.list" ] && [ -z "$(ls -A "$build/apt/parts")" ]; then
  echo "install-sdcc-pic14: the apt configuration names no package source" >&2
  exit 1
fi

apt_opts=(-o "Dir::Etc::SourceList=$build/apt/sources.list"
          -o "Dir::Etc::SourceParts=$build/apt/parts"
          -o "Dir::State::Lists=$build/apt/lists"
          -o "Dir::Cache=$build/apt/cache")
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")
echo "install-sdcc-pic14: fetching the sdcc source package" >&2
apt-get "${apt_opts[@]}" update -qq
(cd "$build" && apt-get "${apt_opts[@]}" source --download-only sdcc >/dev/null)
tar -C "$build" -xJf "$build"/sdcc_*.orig.tar.xz
src=$(find "$build" -maxdepth 1 -type d -name 'sdcc-*' | head -n 1)

echo "install-sdcc-pic14: building sdcc with its pic14 port only into $prefix (a few minutes, once)" >&2
ports=(mcs51 z80 z180 r2k r2ka r3ka sm83 tlcs90 ez80_z80 z80n ds390 ds400
       pic16 hc08 s08 stm8 pdk13 pdk14 pdk15 mos6502)
flags=(--prefix="$prefix.part" --disable-ucsim --disable-sdcdb
       --disable-non-free --disable-device-lib)
for p in "${ports[@]}"; do flags+=("--disable-$p-port"); done
# The runtime library (arithmetic, pointers) is built on its own: the device
# libraries need the non-free device headers the source lacks. Its generated
# autotools files are touched in order so that make does not try to
# regenerate them.
lib="$src/device/lib/pic14"
rm -rf "$prefix.part"
if ! (cd "$src" && ./configure "${flags[@]}" >"$build/configure.log" 2>&1 \
      && make -j"$(nproc)" >"$build/make.log" 2>&1 \
      && make install >"$build/install.log" 2>&1 \
      && cd "$lib" \
      && touch aclocal.m4 && sleep 1 && touch configure && sleep 1 \
      && touch config.h.in && find . -name Makefile.in -exec touch {} + \
      && ./configure --prefix="$prefix.part" >"$build/lib-configure.log" 2>&1 \
      && make -C libsdcc/regular >"$build/lib-make.log" 2>&1 \
      && mkdir -p "$prefix.part/share/sdcc/lib/pic14" \
      && cp libsdcc/regular/libsdcc.a "$prefix.part/share/sdcc/lib/pic14/libsdcc.lib"); then
  echo "install-sdcc-pic14: the sdcc build failed; the end of its logs:" >&2
  for log in "$build"/*.log; do echo "== $log" >&2; tail -n 15 "$log" >&2; done
  exit 1
fi
mkdir -p "$(dirname "$prefix")"
rm -rf "$prefix"
mv "$prefix.part" "$prefix"
echo "$prefix/bin/sdcc"
