// Sale screen timings in Chromium against the fake shop, run by hand (not a ctest test):
//   node tests/browser/bench/sale_screen_bench.mjs [--products 20000] [--keys 50] [--sales 10]
// after `make build`. It prints
//   (a) keystroke to filtered grid: from the search field's input event to the grid's DOM
//       changed (the first mutation of the product tiles) and to the next frame after it,
//       with the catalogue grown to --products products;
//   (b) confirm press to receipt: from the confirm button's click to the receipt dialog in the
//       DOM and to its next frame, with the shop answering at once; alternating with a plain
//       page in the same browser that posts the same sale and opens a plain dialog with the
//       shop's number, focused on its button, and the ratio of the two medians.
// Paths default to the build tree; SHOP_FIXTURE_BIN, DIST_DIR, CHROMIUM_BIN and ARTEFACT_DIR
// override them as in the browser tests; BENCH_VERBOSE=1 prints every keystroke's figures.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { bigSeed } from './catalogue_seed.mjs';
import './bench_paths.mjs';

const { apiRequests, onOpenShift, startShop } = await import('../harness.mjs');

const option = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const PRODUCTS = option('products', 20000);
const KEYS = option('keys', 50);
const SALES = option('sales', 10);
const SEARCH = 'Buscar por nombre o código de barras…';

const stats = (xs) => {
  if (xs.length === 0) return { n: 0 };
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.ceil(q * s.length) - 1)];
  return { n: s.length, median: at(0.5), p95: at(0.95), max: s[s.length - 1] };
};
const fmt = (o) => (o.n === 0 ? 'n=0' : `n=${o.n} median=${o.median.toFixed(1)} ms p95=${o.p95.toFixed(1)} ms max=${o.max.toFixed(1)} ms`);

async function withSaleScreen(fixture, viewport, body) {
  const shop = await startShop(fixture);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-bench-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_BIN, headless: true, viewport, locale: 'es-CO',
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  try {
    const open = async (p = '/') => {
      await page.goto(shop.origin + p);
      await page.waitForFunction(() => document.body.firstElementChild !== null);
    };
    await onOpenShift(page, open, '100000');
    await page.getByText('Pan tajado').first().waitFor({ timeout: 120000 });
    await body(page, shop, context);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
    await shop.stop();
  }
}

// In the page: one measurement armed per keystroke; the input event (seen first, in the
// capture phase) starts it, the first mutation under the grid ends the DOM part, and a
// frame plus a task after that ends the frame part.
function armKeystrokeProbe() {
  window.__probe = () => new Promise((resolve) => {
    let t0 = null;
    const onInput = () => { t0 = performance.now(); };
    document.addEventListener('input', onInput, { capture: true, once: true });
    const touchesGrid = (n) => n.nodeType === 1 && (n.matches('button') || n.querySelector?.('button') || n.className?.includes?.('grid-cols'));
    const mo = new MutationObserver((records) => {
      if (t0 === null) return;
      if (!records.some((r) => [...r.addedNodes, ...r.removedNodes].some(touchesGrid))) return;
      const dom = performance.now() - t0;
      mo.disconnect();
      requestAnimationFrame(() => setTimeout(() => resolve({ dom, frame: performance.now() - t0 }), 0));
    });
    mo.observe(document.body, { childList: true, subtree: true });
    setTimeout(() => { mo.disconnect(); resolve(null); }, 10000);
  });
}

async function keystrokes(page) {
  const queries = ['arroz 1 kg', 'leche 500', 'jabón ref 12', 'panela 2 kg', 'atún 250 g ref 3', 'chocolate 1'];
  const search = page.getByPlaceholder(SEARCH).first();
  const domTimes = [];
  const frameTimes = [];
  let misses = 0;
  for (let q = 0; domTimes.length + misses < KEYS; q++) {
    const query = queries[q % queries.length];
    await search.fill('');
    await page.waitForTimeout(300);
    await search.focus();
    for (const ch of query) {
      if (domTimes.length + misses >= KEYS) break;
      await page.evaluate(armKeystrokeProbe);
      const probe = page.evaluate(() => window.__probe());
      await page.keyboard.type(ch);
      const r = await probe;
      if (process.env.BENCH_VERBOSE) console.log(`  ${JSON.stringify(await search.inputValue())}: ${r ? `${r.dom.toFixed(1)} / ${r.frame.toFixed(1)} ms` : 'no change'}`);
      if (r) {
        domTimes.push(r.dom);
        frameTimes.push(r.frame);
      } else {
        misses++;
      }
    }
  }
  return { dom: stats(domTimes), frame: stats(frameTimes), misses };
}

// receiptProbe: in the page, the time from the next click to a dialog saying "Venta
// registrada" in the DOM, and to the frame after it.
function receiptProbe() {
  return new Promise((resolve) => {
    let t0 = null;
    document.addEventListener('click', () => { t0 = performance.now(); }, { capture: true, once: true });
    const seen = () => [...document.querySelectorAll('[role="dialog"]')].some((d) => d.textContent.includes('Venta registrada'));
    const mo = new MutationObserver(() => {
      if (t0 === null || !seen()) return;
      const dom = performance.now() - t0;
      mo.disconnect();
      requestAnimationFrame(() => setTimeout(() => resolve({ dom, frame: performance.now() - t0 }), 0));
    });
    mo.observe(document.body, { childList: true, subtree: true, characterData: true });
  });
}

// The plain page: the same post, and a dialog built by hand with the shop's number.
const PLAIN_RECEIPT = `<!doctype html><meta charset="utf-8"><title>plain</title>
<button id="confirm">Confirmar cobro</button>
<script>
document.getElementById('confirm').onclick = async () => {
  const sale = Object.assign({}, window.__sale, { localId: crypto.randomUUID() });
  const r = await fetch('/api/tenant/pos-checkout', {
    method: 'POST', credentials: 'include', headers: window.__headers, body: JSON.stringify(sale) });
  const answer = await r.json();
  const d = document.createElement('div');
  d.setAttribute('role', 'dialog');
  d.innerHTML = '<h2>Venta registrada</h2><p></p><button>Nueva venta</button>';
  d.querySelector('p').textContent = answer.invoiceNumber;
  d.querySelector('button').onclick = () => d.remove();
  document.body.append(d);
  d.querySelector('button').focus();
};
</script>`;

async function appSale(page) {
  const search = page.getByPlaceholder(SEARCH).first();
  await search.focus();
  await page.keyboard.type('7700000000011');
  await page.keyboard.press('Enter');
  await page.getByRole('button', { name: /^Cobrar/ }).first().click();
  const consumer = page.getByRole('button', { name: 'Usar Consumidor final' }).first();
  if (await consumer.isVisible()) {
    await consumer.click();
    await page.getByRole('button', { name: /^Cobrar/ }).first().click();
  }
  const confirm = page.getByRole('dialog').getByRole('button', { name: 'Confirmar cobro $11.900' });
  await confirm.waitFor();
  const probe = page.evaluate(receiptProbe);
  await confirm.click();
  const t = await probe;
  await page.getByRole('button', { name: 'Nueva venta' }).last().click();
  await page.getByRole('dialog').waitFor({ state: 'detached' }).catch(() => {});
  return t;
}

async function plainSale(plain) {
  const probe = plain.evaluate(receiptProbe);
  await plain.locator('#confirm').click();
  const t = await probe;
  await plain.getByRole('button', { name: 'Nueva venta' }).click();
  return t;
}

async function confirmToReceipt(page, shop, context) {
  const app = [];
  const base = [];
  app.push(await appSale(page));  // the first sale gives the plain page its body and headers
  const [sent] = (await apiRequests(shop, '/api/tenant/pos-checkout')).slice(-1);
  const headers = Object.fromEntries(Object.entries(sent.headers)
    .filter(([k]) => /^(content-type|x-pos-access-token)$/i.test(k)));
  const plain = await context.newPage();
  await plain.route(`${shop.origin}/__plain_receipt`, (r) => r.fulfill({ contentType: 'text/html', body: PLAIN_RECEIPT }));
  await plain.goto(`${shop.origin}/__plain_receipt`);
  await plain.evaluate(([sale, h]) => { window.__sale = sale; window.__headers = h; }, [JSON.parse(sent.body), headers]);
  await plainSale(plain);  // warm-up
  for (let i = 0; i < SALES; i++) {
    await page.bringToFront();
    app.push(await appSale(page));
    await plain.bringToFront();
    base.push(await plainSale(plain));
  }
  return {
    dom: stats(app.map((t) => t.dom)), frame: stats(app.map((t) => t.frame)),
    plainDom: stats(base.map((t) => t.dom)), plainFrame: stats(base.map((t) => t.frame)),
  };
}

if (KEYS > 0) {
const seedFile = bigSeed(PRODUCTS);
console.log(`catalogue of ${PRODUCTS} products: ${seedFile}`);
await withSaleScreen(seedFile, { width: 1280, height: 900 }, async (page) => {
  const tiles = await page.locator('[data-shell] .grid button').count().catch(() => -1);
  console.log(`grid tiles with an empty search: ${tiles}`);
  const k = await keystrokes(page);
  console.log(`(a) keystroke -> grid DOM:   ${fmt(k.dom)}`);
  console.log(`(a) keystroke -> next frame: ${fmt(k.frame)}${k.misses ? ` (${k.misses} keystrokes changed nothing)` : ''}`);
});
}
if (SALES > 0) await withSaleScreen(undefined, { width: 1280, height: 900 }, async (page, shop, context) => {
  const c = await confirmToReceipt(page, shop, context);
  console.log(`(b) confirm -> receipt DOM:   ${fmt(c.dom)}`);
  console.log(`(b) confirm -> next frame:    ${fmt(c.frame)}`);
  console.log(`(b) plain dialog DOM:         ${fmt(c.plainDom)}`);
  console.log(`(b) plain dialog next frame:  ${fmt(c.plainFrame)}`);
  console.log(`(b) ratio, next frame:        ${(c.frame.median / c.plainFrame.median).toFixed(2)} x`);
});
