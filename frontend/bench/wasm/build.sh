#!/usr/bin/env bash
# build.sh OUT_DIR: the benchmark module with em++ -O2 (Emscripten 3.1.6): OUT_DIR/bench.js
# and OUT_DIR/bench.wasm, plus the page. Only tl/expected.hpp and the fmt headers are staged
# from the host, in a private folder, so the host's C library headers never mix with
# Emscripten's (the include path never holds /usr/include itself).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
out="${1:?usage: build.sh OUT_DIR}"
mkdir -p "$out/host_include/tl"
cp -f /usr/include/tl/expected.hpp "$out/host_include/tl/expected.hpp"
if [ -d /usr/include/fmt ] && [ ! -e "$out/host_include/fmt" ]; then
  ln -s /usr/include/fmt "$out/host_include/fmt"
fi

sources=("$repo/common/json/json.cpp" "$repo/frontend/bench/workload.cpp" "$here/bench_wasm.cpp"
  "$repo/frontend/src/application/checkout_record.cpp"
  "$repo/frontend/src/application/catalog_search.cpp")
for f in "$repo"/frontend/src/core/*.cpp "$repo"/frontend/src/domain/*.cpp; do
  case "$f" in *_native.cpp) continue ;; esac
  sources+=("$f")
done

export NODE_PATH=/usr/share/nodejs
em++ -std=c++20 -O2 -Wall -Wextra -DFMT_HEADER_ONLY=1 \
  -I "$repo" -I "$repo/frontend/src" -I "$repo/frontend/bench" -isystem "$out/host_include" \
  "${sources[@]}" \
  -sMODULARIZE=1 -sEXPORT_NAME=createFrontendBench -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 \
  -o "$out/bench.js"
cp -f "$here/index.html" "$here/page.js" "$out/"
