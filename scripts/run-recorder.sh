#!/usr/bin/env bash
# Sets up, builds and starts the recorder on the simulated demo board.
#   WV_BUILD_DIR   the build folder (default: <repo>/build)
#   WV_NO_SETUP=1  start what is built, without the set-up and build step (the display check)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WV_BUILD_DIR:-$here/build}"
headless="${WV_HEADLESS:-}"
if [[ -z "${DISPLAY:-}" && ( -z "$headless" || "$headless" == 0 ) ]]; then
  echo "run-recorder: no display (DISPLAY is not set): start it from a desktop session, under a virtual X server (xvfb-run -s '-screen 0 1920x1080x24' scripts/run-recorder.sh), or headless with WV_HEADLESS=1."
  exit 1
fi
[[ -n "${WV_NO_SETUP:-}" ]] || "$here/scripts/setup.sh" "$build"
exec "$build/recorder/SigmontProVKM" "$@"
