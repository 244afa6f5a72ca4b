#!/usr/bin/env bash
# Installs the dependencies, builds the game and starts it. Arguments go to the game.
# Without a display it runs under Xvfb with Mesa's software renderer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/build.sh korrindale

if [ -z "${DISPLAY:-}" ]; then
  export LIBGL_ALWAYS_SOFTWARE=1
  exec xvfb-run -a -s "-screen 0 1280x720x24" ./korrindale "$@"
fi
exec ./korrindale "$@"
