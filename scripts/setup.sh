#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and builds.
# Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  g++ g++-multilib cmake ninja-build pkg-config   # compilers (64- and 32-bit) and the build
  googletest libbenchmark-dev                     # tests and benchmarks
  libfreetype-dev libfontconfig-dev               # glyphs for GDI text
  fonts-ipafont-gothic                            # the Japanese Gothic faces
  libpng-dev                                      # screenshots
  libfreetype-dev:i386 libfontconfig-dev:i386     # the same for the 32-bit build (SetUp and
  libpng-dev:i386 libsdl2-dev:i386                #   the layers under it)
  libicu-dev:i386                                 #   (the controls' Japanese collation)
  libx11-dev:i386 libxfixes-dev:i386              #   (the desktop clipboard beside the presenter)
  libcairo2-dev                                   # printed pages as PDF
  libicu-dev                                      # the Japanese collation of sorted lists
  poppler-utils                                   # tests read printed PDFs back (skipped without)
  libsdl2-dev                                     # the presenter window when a display is there
  libx11-dev libxfixes-dev                        # the clipboard shared with the X desktop
  qemu-user                                       # runs the 32-bit tests where the kernel cannot
  libclang-rt-dev                                 # the fuzzing engine the fuzz targets link
  xvfb xdotool xclip x11-xserver-utils            # the checks on a virtual X display
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  if [[ " ${missing[*]}" == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="${1:-$here/build}"
shift || true
# Arguments after "--target" choose what to build; the rest go to CMake.
cmake_args=() build_args=()
while (($#)); do
  if [[ $1 == --target ]]; then
    build_args+=(--target "$2")
    shift 2
  else
    cmake_args+=("$1")
    shift
  fi
done
cmake -S "$here" -B "$build" -G Ninja "${cmake_args[@]}" >/dev/null
cmake --build "$build" "${build_args[@]}"
