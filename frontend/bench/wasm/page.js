// The page side of the WebAssembly benchmark: times each export with performance.now in
// batches long enough for the timer's resolution, takes the median batch, and prints the
// figures beside the native ones of the same machine (native.json, written by the runner).
// Every line also goes to the console, where the runner reads it.
"use strict";

const out = document.getElementById("out");
function log(line) {
  console.log(line);
  out.textContent += line + "\n";
}

function timeBatch(fn, times) {
  const start = performance.now();
  const check = fn(times);
  const ms = performance.now() - start;
  if (!(check >= 0)) throw new Error("workload failed (" + check + ")");
  return { ms, check };
}

// measure: ms per run, the median of `samples` batches of at least `minBatchMs` each.
function measure(fn, samples, minBatchMs) {
  timeBatch(fn, 1);  // warm-up: compiles the tiers and grows memory once
  let times = 1;
  while (timeBatch(fn, times).ms < minBatchMs) times *= 2;
  const perRun = [];
  let check = 0;
  for (let i = 0; i < samples; i++) {
    const r = timeBatch(fn, times);
    perRun.push(r.ms / times);
    check = r.check;
  }
  perRun.sort((a, b) => a - b);
  return { ms: perRun[Math.floor(perRun.length / 2)], times, check };
}

async function main() {
  let native = {};
  try {
    const res = await fetch("native.json", { cache: "no-store" });
    if (res.ok) native = await res.json();
  } catch (e) {
    native = {};
  }
  const mod = await createFrontendBench();
  const bytes = mod._bench_prepare();
  log("BENCH catalogue_bytes=" + bytes + " isolated=" + self.crossOriginIsolated);
  const cases = [
    ["cart_totals", mod._bench_cart_totals, "BM_CartTotals"],
    ["plain_sum", mod._bench_plain_sum, "BM_PlainDecimalSum"],
    ["checkout_local", mod._bench_checkout_local, "BM_CheckoutLocalWork"],
    ["catalogue_read", mod._bench_catalogue_read, "BM_CatalogueRead"],
    ["json_parse", mod._bench_json_parse, "BM_JsonParse"],
    ["filter_pos_home", mod._bench_filter_pos_home, "BM_FilterForPosHome"],
    ["resolve_scan", mod._bench_resolve_scan, "BM_ResolveScanCode"],
    ["plain_products", mod._bench_plain_products, "BM_PlainProductScan"],
  ];
  const wasm = {};
  for (const [name, fn, nativeName] of cases) {
    const r = measure(fn, 7, 100);
    wasm[name] = r.ms;
    const n = native[nativeName];
    const beside = n ? " native_ms=" + n.toFixed(4) + " wasm/native=" + (r.ms / n).toFixed(2) : "";
    log("BENCH " + name + " wasm_ms=" + r.ms.toFixed(4) + " batch=" + r.times +
        " check=" + r.check + beside);
  }
  log("BENCH ratio cart_totals/plain_sum=" + (wasm.cart_totals / wasm.plain_sum).toFixed(2) +
      " checkout_local/cart_totals=" + (wasm.checkout_local / wasm.cart_totals).toFixed(2) +
      " catalogue_read/json_parse=" + (wasm.catalogue_read / wasm.json_parse).toFixed(2) +
      " filter_pos_home/plain_products=" + (wasm.filter_pos_home / wasm.plain_products).toFixed(2) +
      " resolve_scan/plain_products=" + (wasm.resolve_scan / wasm.plain_products).toFixed(2));
  log("BENCH-DONE");
}

main().catch((e) => log("BENCH-ERROR " + e));
