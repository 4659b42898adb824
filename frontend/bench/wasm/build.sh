#!/usr/bin/env bash
# build.sh OUT_DIR: the benchmark module (CMakeLists.txt beside this file, em++ -O2) into
# OUT_DIR/bench.js and OUT_DIR/bench.wasm, plus the page.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: build.sh OUT_DIR}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$here" -B "$out/cmake" -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$out" >/dev/null
cmake --build "$out/cmake" -j "${JOBS:-3}"
cp -f "$here/index.html" "$here/page.js" "$out/"
