#!/bin/sh
# Builds the toolkit's WebAssembly smoke program (CMakeLists.txt beside this file) with
# Debian's Emscripten and runs it under Node; prints "smoke ok" when the browser loop and
# promise await work.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${1:-$root/build/wasm_smoke}
mkdir -p "$out"
out=$(cd "$out" && pwd)
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$here" -B "$out/cmake" -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$out" >/dev/null
cmake --build "$out/cmake" -j "${JOBS:-3}"
node --no-experimental-fetch "$out/smoke.js"
