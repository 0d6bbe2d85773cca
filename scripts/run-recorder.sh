#!/usr/bin/env bash
# Sets up, builds and starts the recorder on the simulated demo board.
# It configures build/ exactly as the test command does (scripts/main-tree.sh), so the two share
# one build: after the tests it builds nothing, and it starts the program the tests ran.
#   WV_BUILD_DIR   the build folder (default: <repo>/build)
#   WV_NO_SETUP=1  start what is built, without the set-up and build step
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WV_BUILD_DIR:-$here/build}"
headless="${WV_HEADLESS:-}"
if [[ -z "${DISPLAY:-}" && ( -z "$headless" || "$headless" == 0 ) ]]; then
  virtual="xvfb-run -s '-screen 0 1920x1080x24' scripts/run-recorder.sh"
  # A fresh machine has no virtual X server until the set-up installs one: say how to get it.
  if ! command -v xvfb-run >/dev/null; then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo "
    virtual="${sudo}apt-get update && ${sudo}apt-get install -y xvfb, then $virtual"
  fi
  echo "run-recorder: no display (DISPLAY is not set): start it from a desktop session, under a virtual X server ($virtual), or headless with WV_HEADLESS=1."
  exit 1
fi
if [[ -z "${WV_NO_SETUP:-}" ]]; then
  source "$here/scripts/main-tree.sh"
  # The recorder and what it starts (the analog I/O library brings the demo board's kernel host).
  "$here/scripts/setup.sh" "$build" "${main_tree_args[@]}" --target SigmontProVKM
fi
exec "$build/recorder/SigmontProVKM" "$@"
