#!/usr/bin/env bash
# run_wasm_bench.sh [BUILD_DIR]: the front-end benchmark natively and as WebAssembly in
# headless Chromium on this machine, printed side by side.
#   1. native: frontend_bench from BUILD_DIR (default build/, configured Release with
#      VELMORA_BENCHMARKS=ON); its figures go to the page as native.json;
#   2. wasm: wasm/build.sh (em++ -O2) into BUILD_DIR/bench-wasm;
#   3. the page is served on 127.0.0.1 at an ephemeral port, opened in headless Chromium
#      with a fresh profile, and its console lines are read until it reports done.
# Not part of `make test`: timings are figures to read, not pass/fail.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$repo/build}" && pwd)"
site="$build/bench-wasm"
work="$(mktemp -d)"
server_pid=""
chrome_pid=""
cleanup() {
  if [ -n "$chrome_pid" ]; then kill -- "-$chrome_pid" 2>/dev/null || true; fi
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== native (frontend_bench)"
cmake --build "$build" --target frontend_bench -j "$(nproc)" >/dev/null
"$build/bin/frontend_bench" --benchmark_out="$work/native_raw.json" --benchmark_out_format=json

echo "== wasm build (em++ -O2)"
"$here/wasm/build.sh" "$site"
python3 - "$work/native_raw.json" "$site/native.json" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
per = {}
for r in runs:
    if r.get("run_type", "iteration") != "iteration" or r.get("error_occurred"):
        continue
    name = r["run_name"].split("/")[0]
    per.setdefault(name, []).append(r["real_time"] * scale[r["time_unit"]])
json.dump({k: statistics.median(v) for k, v in per.items()}, open(sys.argv[2], "w"))
PY

echo "== wasm in headless Chromium"
python3 "$here/wasm/serve.py" "$site" "$work/port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(cat "$work/port")"
mkdir -p "$work/profile"
setsid /usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --enable-logging=stderr --v=0 \
  "http://127.0.0.1:$port/index.html" >/dev/null 2>"$work/chrome.log" &
chrome_pid=$!
status=1
for _ in $(seq 600); do
  if grep -q 'BENCH-DONE' "$work/chrome.log"; then status=0; break; fi
  if grep -q 'BENCH-ERROR' "$work/chrome.log"; then break; fi
  if ! kill -0 "$chrome_pid" 2>/dev/null; then break; fi
  sleep 0.5
done
# Console lines look like: [..:INFO:CONSOLE(12)] "BENCH ...", source: http://... (12)
grep -o '"BENCH[^"]*"' "$work/chrome.log" | tr -d '"' || true
if [ "$status" -ne 0 ]; then
  echo "the page did not finish; Chromium's log:" >&2
  tail -40 "$work/chrome.log" >&2
fi
exit "$status"
