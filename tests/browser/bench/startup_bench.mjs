// The desktop window's start-up beside a bare WebKitGTK window, run by hand (not a ctest test):
//   node tests/browser/bench/startup_bench.mjs [--runs 7] [--settle 3]
// after `make build`, under `taskset` when the machine is shared. Alternating, each in its own
// Xvfb and WebKitWebDriver (webkit_window.mjs):
//   (A) the program, on a fresh data folder (it opens on the pairing page);
//   (B) MiniBrowser, one web view and no toolbar, sent at once to a bare page: a card with a
//       heading, a text, a field and a button under the program's own stylesheet.
// For each: from the page's navigation and from the browser process's start (read off
// /proc, to 10 ms) to the page's first contentful paint, and after --settle seconds the memory
// (proportional set size) of the web process and of the whole window's process tree. It
// prints the medians and their ratios. VELMORA_POS_BIN, MINIBROWSER_BIN and DIST_DIR
// override the paths, as in catalogue_bench.mjs.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { pssKB, subtree, webkitMemory, webkitWindow } from './webkit_window.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const VELMORA_POS_BIN = process.env.VELMORA_POS_BIN ?? path.join(root, 'build/bin/velmora-pos');
const MINIBROWSER_BIN = process.env.MINIBROWSER_BIN ?? '/usr/lib/x86_64-linux-gnu/webkitgtk-6.0/MiniBrowser';
const DIST_DIR = process.env.DIST_DIR ?? path.join(root, 'build/dist');
const ARTEFACTS = path.join(process.env.ARTEFACT_DIR ?? path.join(root, 'build/browser-artefacts'), 'startup_bench');
const option = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const RUNS = option('runs', 7);
const SETTLE_MS = option('settle', 3) * 1000;
const VIEW = { width: 1400, height: 1000 };

const median = (xs) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (s.length === 0) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// startedAt: when process `pid` started, in ms since the epoch.
function startedAt(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const ticks = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
  const boot = Number(/^btime (\d+)$/m.exec(fs.readFileSync('/proc/stat', 'utf8'))[1]);
  return boot * 1000 + (ticks * 1000) / 100;
}

// The bare page, beside the program's stylesheet.
function barePage() {
  const css = fs.readdirSync(DIST_DIR).find((f) => /^style-.*\.css$/.test(f));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-startup-bare-'));
  fs.copyFileSync(path.join(DIST_DIR, css), path.join(dir, 'style.css'));
  fs.writeFileSync(path.join(dir, 'index.html'), `<!doctype html><html lang="es"><head><meta charset="utf-8">
<title>Caja</title><link rel="stylesheet" href="style.css"></head>
<body class="font-sans text-slate-800 bg-slate-50">
<main class="min-h-screen flex items-center justify-center p-6">
  <section class="w-full max-w-md bg-white rounded-2xl shadow-sm border border-slate-200 p-6 flex flex-col gap-4">
    <h1 class="text-xl font-semibold text-slate-900">Emparejar terminal</h1>
    <p class="text-sm text-slate-600">Escribe el código de la caja que te dio el administrador.</p>
    <input maxlength="12" class="w-full rounded-xl border border-slate-300 px-3 py-2 text-base">
    <button class="rounded-xl bg-indigo-600 text-white font-semibold px-4 py-2">Emparejar</button>
  </section>
</main></body></html>`);
  return `file://${path.join(dir, 'index.html')}`;
}

const FCP = `const p = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  return p && document.body && document.body.textContent.trim() ? [performance.timeOrigin, p.startTime] : null;`;

async function startOnce(binary, name, url) {
  const w = await webkitWindow(binary, { name, view: VIEW, artefacts: ARTEFACTS });
  try {
    const pid = w.browserPid();
    if (!pid) throw new Error(`no ${binary} process under the driver`);
    const began = startedAt(pid);
    if (url) await w.go(url);
    const [origin, painted] = await w.until(FCP, 60000);
    await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
    const tree = subtree(pid);
    let treeKb = 0;
    for (const p of tree) treeKb += pssKB(p.pid);
    const web = webkitMemory(pid);
    // BENCH_SMAPS=1 keeps each web process's mappings, to tell where its memory goes.
    if (process.env.BENCH_SMAPS) {
      fs.mkdirSync(ARTEFACTS, { recursive: true });
      for (const p of tree.filter((t) => /WebKitWebProcess /.test(t.cmd)))
        fs.writeFileSync(path.join(ARTEFACTS, `${name}-${p.pid}.smaps`), fs.readFileSync(`/proc/${p.pid}/smaps`));
    }
    return { fromNavigation: painted, fromStart: origin + painted - began, webMb: web.kb / 1024, treeMb: treeKb / 1024, processes: tree.length };
  } finally {
    await w.close();
  }
}

const bare = barePage();
await startOnce(VELMORA_POS_BIN, 'warm-program');  // the first start reads every file from disk
await startOnce(MINIBROWSER_BIN, 'warm-bare', bare);
const program = [];
const plain = [];
for (let i = 0; i < RUNS; i++) {
  program.push(await startOnce(VELMORA_POS_BIN, `program-${i}`));
  plain.push(await startOnce(MINIBROWSER_BIN, `bare-${i}`, bare));
  process.stderr.write(`run ${i + 1}: ${JSON.stringify(program.at(-1))} ${JSON.stringify(plain.at(-1))}\n`);
}
const row = (label, pick, unit) => {
  const a = median(program.map(pick));
  const b = median(plain.map(pick));
  console.log(`${label.padEnd(44)} ${a.toFixed(unit === 'ms' ? 0 : 1).padStart(8)} ${b.toFixed(unit === 'ms' ? 0 : 1).padStart(8)}  ${(a / b).toFixed(2)} x`);
};
console.log(`start-up, ${RUNS} alternating runs, ${VIEW.width}x${VIEW.height}, load average ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}`);
console.log(`${''.padEnd(44)} ${'program'.padStart(8)} ${'bare'.padStart(8)}  ratio`);
row('page navigation -> first contentful paint, ms', (r) => r.fromNavigation, 'ms');
row('process start -> first contentful paint, ms *', (r) => r.fromStart, 'ms');
row('web process memory (Pss), MB', (r) => r.webMb, 'MB');
row('whole window, every process (Pss), MB', (r) => r.treeMb, 'MB');
console.log('* the bare window is sent to its page by the driver once its session is up, which the');
console.log('  program does not wait for: that row overstates the bare window\'s start.');
