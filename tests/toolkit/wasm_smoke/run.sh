#!/bin/sh
# Builds the toolkit's WebAssembly smoke program with Debian's Emscripten and runs it
# under Node; prints "smoke ok" when the browser loop and promise await work.
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-$root/build/wasm_smoke}
mkdir -p "$out/include"
[ -e "$out/include/tl" ] || ln -s /usr/include/tl "$out/include/tl"
export NODE_PATH=/usr/share/nodejs
sources=$(find "$root/toolkit" -name '*.cpp' ! -name '*_native.cpp')
em++ -std=c++20 -O2 -Wall -Wextra -I"$root" -I"$out/include" \
  "$root/tests/toolkit/wasm_smoke/smoke_web_main.cpp" $sources \
  --bind -sEXIT_RUNTIME=0 -o "$out/smoke.js"
node --no-experimental-fetch "$out/smoke.js"
