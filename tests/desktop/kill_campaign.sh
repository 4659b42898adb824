#!/usr/bin/env bash
# The long kill campaign of the desktop program (tests/desktop/window/kill_campaign.cpp), kept
# out of ctest. Builds it and runs it under its own Xvfb; arguments go to the campaign:
#   tests/desktop/kill_campaign.sh --kills 40 [--seed 1234]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
cmake --build "$build" --target desktop_kill_campaign -j"${JOBS:-6}" >/dev/null
exec xvfb-run -a -s "-noreset -screen 0 1600x1200x24" "$build/bin/desktop_kill_campaign" "$@"
