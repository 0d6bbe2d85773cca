#!/usr/bin/env bash
# Sets up, builds and starts the recorder on the simulated demo board.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build"
recorder="$here/build/recorder/SigmontProVKM"
if [[ -x "$recorder" ]]; then
  exec "$recorder" "$@"
fi
echo "run-recorder: everything is built; the recorder program is not part of this build yet."
echo "run-recorder: it would start $recorder on the simulated demo board."
