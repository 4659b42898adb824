// The sale screen with a large catalogue, beside two plain pages, in Chromium and WebKitGTK;
// run by hand (not a ctest test):
//   node tests/browser/bench/catalogue_bench.mjs [--products 1000,5000,20000]
//        [--engines chromium,webkit] [--pages A,B,C] [--runs 11] [--entries 3]
//        [--scroll-seconds 3] [--budget 10]
// after `make build`, under `taskset` when the machine is shared. For each catalogue size it
// measures (A) the program's sale screen (Chromium: served by the fake shop; WebKitGTK: the
// desktop program in its window, pointed at the fake shop), (B) a plain page rendering every
// matching tile and (C) the same page rendering only the rows near the view (see
// catalogue_plain.mjs), all with one in-page probe (catalogue_probe.js), and prints a table.
// Paths default to the build tree; SHOP_FIXTURE_BIN, DIST_DIR, CHROMIUM_BIN, ARTEFACT_DIR,
// VELMORA_POS_BIN, WEBKIT_WEBDRIVER_BIN, MINIBROWSER_BIN and XVFB_RUN override them. The
// WebKitGTK part runs each page in its own Xvfb (xvfb-run) and WebKitWebDriver.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { bigProducts, bigSeed } from './catalogue_seed.mjs';
import { processes, pssKB, webkitWindow } from './webkit_window.mjs';
import { startPlain } from './catalogue_plain.mjs';
import { root } from './bench_paths.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const VELMORA_POS_BIN = process.env.VELMORA_POS_BIN ?? path.join(root, 'build/bin/velmora-pos');
const MINIBROWSER_BIN = process.env.MINIBROWSER_BIN ?? '/usr/lib/x86_64-linux-gnu/webkitgtk-6.0/MiniBrowser';
const { signInToShift, startShop } = await import('../harness.mjs');

const option = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const SIZES = option('products', '1000,5000,20000').split(',').map(Number);
const ENGINES = option('engines', 'chromium,webkit').split(',');
const PAGES = option('pages', 'A,B,C').split(',');
const RUNS = Number(option('runs', 11));
const ENTRIES = Number(option('entries', 3));
const SCROLL_SECONDS = Number(option('scroll-seconds', 3));
// A case's runs stop early once they have taken this long (one run at least), so that a
// page needing seconds a keystroke still lets the whole run end.
const BUDGET_MS = Number(option('budget', 10)) * 1000;
const PROBE = fs.readFileSync(path.join(here, 'catalogue_probe.js'), 'utf8');
const VIEW = { width: 1280, height: 900 };
const CHROMIUM_FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const CATALOG = '/api/tenant/pos-catalog';
const log = (line) => process.stderr.write(`${line}\n`);

// --- processes and their memory ---------------------------------------------------------

// The page's renderer: of this profile's renderers, the busiest; the spare one and the
// headless shell's own WebUI page never ran anything of the bench.
function chromiumMemory(profile) {
  const renderers = processes().filter((p) => p.cmd.includes(' --type=renderer ') &&
    p.cmd.includes(`--user-data-dir=${profile} `) && !p.cmd.includes('--top-chrome-webui'));
  if (renderers.length === 0) return { error: 'no renderer found' };
  const page = renderers.reduce((a, b) => (b.cpu > a.cpu ? b : a));
  return { kb: pssKB(page.pid), processes: 1, of: renderers.length };
}

// Every WebKitWebProcess under the driver (the bwrap wrappers around it are not counted).

// --- Chromium -----------------------------------------------------------------------------

async function collectGarbage(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.detach();
  return {};
}

async function chromiumTab() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-bench-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_BIN, headless: true, viewport: VIEW, locale: 'es-CO', args: CHROMIUM_FLAGS,
  });
  // The module's linear memory, caught where it is made, to split the renderer's memory.
  await context.addInitScript(() => {
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = async function (...args) {
      const made = await instantiate.apply(this, args);
      const instance = made.instance ?? made;
      window.__benchWasmMemory = Object.values(instance.exports).find((e) => e instanceof WebAssembly.Memory);
      return made;
    };
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    page,
    install: () => page.evaluate(PROBE),
    call: (name, arg) => page.evaluate(([n, a]) => window.__bench[n](a), [name, arg]),
    run: (body) => page.evaluate(`(() => { ${body} })()`),
    until: (body, timeout = 60000) => page.waitForFunction(`(() => { ${body} })()`, null, { timeout, polling: 'raf' }),
    // After a full collection, so that garbage the page will drop anyway is not counted.
    memory: async () => ({
      ...(await collectGarbage(page)),
      ...chromiumMemory(profile),
      ...(await page.evaluate(() => ({
        wasm: window.__benchWasmMemory?.buffer.byteLength,
        js: performance.memory?.usedJSHeapSize,
        jsTotal: performance.memory?.totalJSHeapSize,
        // Under this driver the renderer keeps a copy of every body the page fetched, even
        // after a collection (the module's file, fetched three more times from the page, adds
        // three resident regions of its size): part of the figure, not of the page's doing.
        fetched: performance.getEntriesByType('resource')
          .filter((e) => e.initiatorType === 'fetch').reduce((sum, e) => sum + e.decodedBodySize, 0),
      }))),
    }),
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// --- WebKitGTK over WebDriver --------------------------------------------------------------

async function webkitTab(binary, name) {
  return webkitWindow(binary, { name, view: VIEW, probe: PROBE, artefacts: path.join(process.env.ARTEFACT_DIR, 'catalogue_bench') });
}

// The desktop tests' road to the sale screen (till.hpp), through page scripts: WebKitWebDriver
// answers "unsupported operation" to keyboard and mouse actions on a GTK 4 window.
const byXPath = (xpath) => `document.evaluate(${JSON.stringify(xpath)}, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue`;
const exists = (xpath) => `return !!${byXPath(xpath)};`;
const shows = (text) => `return document.body.textContent.includes(${JSON.stringify(text)});`;
const atPath = (p) => `return location.pathname === ${JSON.stringify(p)};`;
async function fill(tab, xpath, text) {
  await tab.until(exists(xpath));
  await tab.run(`const el = ${byXPath(xpath)}; el.focus(); el.value = '';
    el.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'deleteContentBackward'}));
    for (const ch of ${JSON.stringify(text)}) {
      el.value += ch;
      el.dispatchEvent(new InputEvent('input', {bubbles: true, data: ch, inputType: 'insertText'}));
    }
    el.dispatchEvent(new Event('change', {bubbles: true})); return true;`);
}
async function click(tab, xpath) {
  await tab.until(exists(xpath));
  await tab.run(`const el = ${byXPath(xpath)}; el.scrollIntoView({block: 'center'}); el.click(); return true;`);
}
async function webkitToShift(tab, shop) {
  await tab.until("return !!document.querySelector('[data-shell], input[autocomplete=\"username\"], input[maxlength=\"12\"]')"
    + " && !document.querySelector('[data-update-gate]');", 120000);
  await tab.run(`window.__POS_BFF_BASE__ = ${JSON.stringify(shop.origin)}; return true;`);
  await fill(tab, "//input[@maxlength='12']", 'CAJADEMO0001');
  await click(tab, "//button[normalize-space()='Emparejar']");
  await tab.until(shows('Terminal emparejada'));
  await fill(tab, "//input[@autocomplete='username']", 'cajero');
  await fill(tab, "//input[@autocomplete='current-password']", 'cajero123');
  await click(tab, "//button[@type='submit']");
  await tab.until(atPath('/shift'));
}

// --- the measurements -------------------------------------------------------------------

// narrowPair: a search matching a few products and one more letter matching fewer (but
// some): "arroz 1 kg ref 1" then "…12" when that narrows this catalogue (not at 1000).
function narrowPair(products) {
  const hay = products.map((p) => [p.name, p.sku, p.barcode ?? '', ...Object.entries(p.attributes).flat()]
    .map((s) => s.toLowerCase()).join('\x1f'));
  const count = (q) => hay.reduce((n, h) => n + (h.includes(q) ? 1 : 0), 0);
  const fits = (a, b) => {
    const ca = count(a);
    const cb = count(b);
    return ca >= 2 && ca <= 200 && cb >= 1 && cb < ca ? { from: a, to: b, counts: [ca, cb] } : null;
  };
  const found = fits('arroz 1 kg ref 1', 'arroz 1 kg ref 12');
  if (found) return found;
  for (const stem of ['arroz 1 kg ref ', 'arroz 250 g ref ', 'leche 500 g ref ', 'arroz ref ', 'ref '])
    for (let d = 1; d <= 9; d++)
      for (let e = 0; e <= 9; e++) {
        const f = fits(`${stem}${d}`, `${stem}${d}${e}`);
        if (f) return f;
      }
  throw new Error('no narrowing search found');
}

const withTimeout = (promise, ms, what) => Promise.race([promise,
  new Promise((_, reject) => setTimeout(() => reject(new Error(`${what} took over ${ms / 1000} s`)), ms).unref())]);

// stage: one measurement; a failure is noted and the next one still runs.
async function stage(r, name, fn) {
  try {
    return await fn();
  } catch (e) {
    r.failed.push(`${name}: ${String(e.message ?? e).split('\n')[0]}`);
    log(`  ${name} failed: ${e.stack ?? e}`);
    return undefined;
  }
}

async function measure(tab, plan, r) {
  const call = (name, arg) => withTimeout(tab.call(name, arg), 180000, name);
  // Runs of one case until RUNS or `budget`.
  const repeat = async (body, budget = BUDGET_MS) => {
    const started = Date.now();
    for (let i = 0; i < RUNS && (i === 0 || Date.now() - started < budget); i++) await body(i);
  };
  r.layout = await stage(r, 'layout', () => call('layout'));
  await stage(r, 'memory', async () => {
    await call('search', '');
    r.dom = await call('dom');
    r.memory = await tab.memory();
  });
  // The order spares the plain page that renders everything a full render where it can:
  // each step starts from the search the one before left.
  await stage(r, 'keystrokes', () => repeat(async () => {
    r.keys.one.push(await call('keystroke', { from: '', to: 'a' }));
    r.keys.empty.push(await call('keystroke', { from: 'a', to: '' }));
  }, 2 * BUDGET_MS));
  await stage(r, 'scans', () => repeat(async (i) => {
    const p = plan.products[plan.products.length - 1 - i];
    r.scans.push({ ...(await call('scan', { code: p.barcode, name: p.name })), code: p.barcode });
  }));
  r.scroll = await stage(r, 'scroll', () => call('scroll', { seconds: SCROLL_SECONDS }));
  await stage(r, 'narrow keystrokes', () => repeat(async () => {
    r.keys.narrow.push(await call('keystroke', { from: plan.narrow.from, to: plan.narrow.to }));
  }));
  return r;
}

const emptyResult = () => ({ keys: { empty: [], one: [], narrow: [] }, scans: [], entries: [], failed: [] });

// The sale screen entered again from another page of the shell ("Ventas del turno"), through
// the history as the shell's links do it. A failed entry is kept as one and the next tried.
async function reenter(tab, r) {
  const call = (name, arg) => withTimeout(tab.call(name, arg), 180000, name);
  for (let i = 0; i < ENTRIES; i++) {
    const e = await stage(r, `re-entry ${i + 1}`, async () => {
      await tab.run("history.pushState({}, '', '/shift/sales'); dispatchEvent(new PopStateEvent('popstate')); return true;");
      await tab.until("return location.pathname === '/shift/sales' && !document.querySelector('input[aria-label=\"Buscar producto\"]');");
      await call('settle');
      return call('enter', { path: '/pos', request: CATALOG });
    });
    r.entries.push(e ?? { usable: null, refreshed: null, failed: true });
  }
}

async function saleScreen(engine, seedFile, plan, name) {
  const r = emptyResult();
  const shop = await startShop(seedFile);
  let tab;
  try {
    if (engine === 'chromium') {
      tab = await chromiumTab();
      const open = async (p = '/') => {
        await tab.page.goto(shop.origin + p);
        await tab.page.waitForFunction(() => document.body.firstElementChild !== null);
      };
      await signInToShift(tab.page, open);
      await tab.page.getByLabel('Base inicial de caja (efectivo)').fill('100000');
    } else {
      tab = await webkitTab(VELMORA_POS_BIN, name);
      await webkitToShift(tab, shop);
      await fill(tab, "//label[span[normalize-space()='Base inicial de caja (efectivo)']]//input", '100000');
    }
    // The first entry: the shift opened, the page goes to the sale screen with the catalogue the
    // sign-in downloaded (or none yet, if that download is still being stored).
    await tab.install();
    r.first = await withTimeout(tab.call('enter', {
      button: 'Abrir caja y continuar', path: '/pos', request: CATALOG, mayFetchNothing: true,
    }), 180000, 'enter');
    await tab.until(shows('Pan tajado'), 120000);
    await tab.call('settle', { quiet: 1000 });
    await measure(tab, plan, r);
    await reenter(tab, r);
    return r;
  } finally {
    await tab?.close().catch((e) => log(`closing: ${e.message}`));
    await shop.stop();
  }
}

async function plainPage(engine, plain, mode, layout, plan, name) {
  const url = `${plain.origin}/?mode=${mode}&w=${layout?.width ?? 720}&h=${layout?.height ?? 560}`;
  const tab = engine === 'chromium' ? await chromiumTab() : await webkitTab(MINIBROWSER_BIN, name);
  try {
    if (engine === 'chromium') await tab.page.goto(url);
    else await tab.go(url);
    await tab.until(`return document.body && document.body.dataset.ready === '${plan.products.length}';`, 120000);
    await tab.install();
    await tab.call('settle', { quiet: 1000 });
    return await measure(tab, plan, emptyResult());
  } finally {
    await tab.close().catch((e) => log(`closing: ${e.message}`));
  }
}

// --- the table ----------------------------------------------------------------------------

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => {
  const s = sorted(xs);
  return s.length === 0 ? null : s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fixed = (v, digits = 1) => (v === null || v === undefined || Number.isNaN(v) ? '–' : v.toFixed(digits));

// A figure of one page: [headline value (for the ratio), text].
function latency(list, pick = (x) => x.ms, wanted = RUNS) {
  const ok = (list ?? []).map(pick).filter((v) => typeof v === 'number');
  if (ok.length === 0) return [null, list?.length ? `none of ${list.length}` : '–'];
  const missing = list.length - ok.length;
  const count = list.length < wanted ? ` (n=${list.length})` : '';
  return [median(ok), `${fixed(median(ok))} / ${fixed(Math.max(...ok))}${missing ? ` (${missing} lost)` : ''}${count}`];
}

const single = (v) => (typeof v === 'number' ? [v, fixed(v)] : [null, '–']);

const FIGURES = [
  ['keystroke, empty search: median / max ms', (r) => latency(r.keys?.empty)],
  ['keystroke, one letter "a": median / max ms', (r) => latency(r.keys?.one)],
  ['keystroke, narrow search: median / max ms', (r) => latency(r.keys?.narrow)],
  // An engine may paint a frame after its tasks ran (WebKitGTK does): the frame after shows it.
  ['  the frame after, empty search: median / max ms', (r) => latency(r.keys?.empty, (x) => x.next)],
  ['  the frame after, "a": median / max ms', (r) => latency(r.keys?.one, (x) => x.next)],
  ['  the frame after, narrow: median / max ms', (r) => latency(r.keys?.narrow, (x) => x.next)],
  ['scan 13 digits + Enter -> cart: median / max ms', (r) => latency(r.scans)],
  ['scroll: frames per second', (r) => (r.scroll?.fps ? [r.scroll.fps, fixed(r.scroll.fps)] : [null, '–'])],
  ['scroll: frame intervals > 20 ms, %', (r) => (r.scroll?.frames
    ? [r.scroll.longShare * 100, fixed(r.scroll.longShare * 100)] : [null, '–'])],
  [`scroll: share of the grid passed in ${SCROLL_SECONDS} s, %`, (r) => (r.scroll?.max
    ? [100 * r.scroll.reached / r.scroll.max, fixed(100 * r.scroll.reached / r.scroll.max)] : [null, '–'])],
  ['renderer memory (Pss), MB', (r) => (r.memory?.kb ? [r.memory.kb / 1024, fixed(r.memory.kb / 1024)] : [null, '–'])],
  ['  of which the module\'s memory, MB', (r) => (r.memory?.wasm ? [r.memory.wasm / 2 ** 20, fixed(r.memory.wasm / 2 ** 20)] : [null, '–'])],
  ['  of which the script heap, MB', (r) => (r.memory?.jsTotal ? [r.memory.jsTotal / 2 ** 20, fixed(r.memory.jsTotal / 2 ** 20)] : [null, '–'])],
  ['  of which the script heap in use, MB', (r) => (r.memory?.js ? [r.memory.js / 2 ** 20, fixed(r.memory.js / 2 ** 20)] : [null, '–'])],
  ['  bodies the page fetched (the renderer keeps a copy), MB', (r) => (r.memory?.fetched ? [r.memory.fetched / 2 ** 20, fixed(r.memory.fetched / 2 ** 20)] : [null, '–'])],
  ['DOM elements, every product showing', (r) => (r.dom?.elements ? [r.dom.elements, String(r.dom.elements)] : [null, '–'])],
  ['first entry (shift opened) -> usable grid, ms', (r) => single(r.first?.usable)],
  ['first entry -> catalogue refresh done, ms (– when it downloads nothing)', (r) => single(r.first?.refreshed)],
  ['first entry -> first tile painted, ms', (r) => single(r.first?.firstTile)],
  ['re-entry -> first tile painted: median / max ms', (r) => (r.entries?.length ? latency(r.entries, (x) => x.firstTile, ENTRIES) : [null, '–'])],
  ['re-entry -> usable grid: median / max ms', (r) => (r.entries?.length ? latency(r.entries, (x) => x.usable, ENTRIES) : [null, '–'])],
  ['re-entry -> catalogue refresh done: median / max ms', (r) => (r.entries?.length ? latency(r.entries, (x) => x.refreshed, ENTRIES) : [null, '–'])],
];

function notes(name, r) {
  const out = [];
  if (r.skipped) return [];
  if (r.error) return [`${name}: failed: ${r.error}`];
  const failedKeys = Object.entries(r.keys).flatMap(([k, list]) => list.filter((x) => x.ms === null || x.error)
    .map((x) => `${k}: ${x.error ?? x.why}`));
  if (failedKeys.length) out.push(`${name}: keystrokes without a grid change: ${[...new Set(failedKeys)].join('; ')} (${failedKeys.length})`);
  const bad = r.scans.filter((s) => !s.ok);
  for (const s of bad) {
    out.push(`${name}: scan ${s.code}: ${s.error ?? (s.ms === null ? 'never reached the cart' : 'reached the cart')}`
      + `${s.typed !== undefined ? ` (field held "${s.typed}")` : ''}`
      + `${s.heldAtEnter !== undefined && s.heldAtEnter !== s.code ? `, field held "${s.heldAtEnter}" at Enter` : ''}`
      + `${s.fieldAfter ? `, field left holding "${s.fieldAfter}"` : ''}${s.banner ? `, banner "${s.banner}"` : ''}`);
  }
  if (r.scroll?.error) out.push(`${name}: scroll: ${r.scroll.error}`);
  if (r.memory?.error) out.push(`${name}: memory: ${r.memory.error}`);
  const entries = [...(r.first ? [['first entry', r.first]] : []), ...r.entries.map((e) => ['re-entry', e])];
  // A failed entry's reason is among the failed stages below.
  const incomplete = (x) => x.error || x.usable === null || (x.refreshed === null && x.fetched !== false);
  for (const [what, e] of entries.filter(([, x]) => !x.failed && incomplete(x)))
    out.push(`${name}: ${what}: ${e.error ?? e.why ?? 'incomplete'} (usable ${fixed(e.usable)} ms, catalogue answered ${fixed(e.answered)} ms)`);
  for (const f of r.failed ?? []) out.push(`${name}: ${f}`);
  return out;
}

function table(engine, size, plan, pages) {
  const names = ['A sale screen', 'B plain, all tiles', 'C plain, window'];
  const cells = FIGURES.map(([label, f]) => {
    const v = pages.map((r) => (r && !r.error ? f(r) : [null, r?.skipped ? 'not run' : 'failed']));
    const ratio = v[0][0] !== null && v[2][0] ? fixed(v[0][0] / v[2][0], 2) : '–';
    return [label, ...v.map((x) => x[1]), ratio];
  });
  const head = ['', ...names, 'A/C'];
  const widths = head.map((_, i) => Math.max(...[head, ...cells].map((row) => row[i].length)));
  const line = (row) => row.map((c, i) => (i === 0 ? c.padEnd(widths[i]) : c.padStart(widths[i]))).join('  ');
  const a = pages[0];
  const out = [
    `== ${engine}, ${size} products (narrow: "${plan.narrow.from}" (${plan.narrow.counts[0]}) -> "${plan.narrow.to}" (${plan.narrow.counts[1]}); `
      + `${RUNS} runs, ${ENTRIES} entries; grid ${a?.layout?.width ?? '?'}x${a?.layout?.height ?? '?'} px, `
      + `scroll step ${pages.map((r) => r?.scroll?.step ?? '?').join('/')} px, `
      + `${pages.map((r) => r?.layout?.columns ?? '?').join('/')} columns; load average ${os.loadavg().map((x) => x.toFixed(1)).join(' ')})`,
    line(head),
    ...cells.map(line),
  ];
  pages.forEach((r, i) => { if (r) out.push(...notes(names[i], r).map((n) => `  note: ${n}`)); });
  return out.join('\n');
}

// --- the run ------------------------------------------------------------------------------

const started = Date.now();
const printed = [];
for (const size of SIZES) {
  const products = bigProducts(size);
  const plan = { products, narrow: narrowPair(products) };
  const seedFile = bigSeed(size);
  const plain = await startPlain(products, process.env.DIST_DIR);
  try {
    for (const engine of ENGINES) {
      const pages = [];
      const attempt = async (what, fn) => {
        log(`${engine} ${size}: ${what} (${Math.round((Date.now() - started) / 1000)} s)`);
        try {
          return await fn();
        } catch (e) {
          log(`${engine} ${size}: ${what} failed: ${e.stack ?? e}`);
          return { error: String(e.message ?? e).split('\n')[0] };
        }
      };
      const skipped = () => ({ error: 'not run', skipped: true });
      pages.push(PAGES.includes('A') ? await attempt('A sale screen', () => saleScreen(engine, seedFile, plan, `${engine}-${size}-A`)) : skipped());
      const layout = pages[0].error ? null : pages[0].layout;
      pages.push(PAGES.includes('B') ? await attempt('B plain, all tiles', () => plainPage(engine, plain, 'all', layout, plan, `${engine}-${size}-B`)) : skipped());
      pages.push(PAGES.includes('C') ? await attempt('C plain, window', () => plainPage(engine, plain, 'window', layout, plan, `${engine}-${size}-C`)) : skipped());
      const t = table(engine, size, plan, pages);
      printed.push(t);
      console.log(`${t}\n`);
      if (process.env.BENCH_JSON) fs.appendFileSync(process.env.BENCH_JSON, `${JSON.stringify({ engine, size, pages })}\n`);
    }
  } finally {
    await plain.stop();
    fs.rmSync(path.dirname(seedFile), { recursive: true, force: true });
  }
}
log(`done in ${Math.round((Date.now() - started) / 1000)} s`);
// The harness registers node:test hooks; leaving at once keeps its empty report out of the table.
process.exit(0);
