// A long record table in Chromium against the fake shop, run by hand (not a ctest test):
//   node tests/browser/bench/table_bench.mjs [--rows 500] [--runs 15] [--profile]
// after `make build`. The open shift gets --rows expenses; then, alternating in one browser,
//   (A) the program's expenses page: from its navigation to every row in the table and the
//       next frame after it;
//   (B) a plain page in the same origin and stylesheet: from a click, the same list request,
//       then the same table (the classes, texts and three icon buttons of the program's rows)
//       built with plain DOM calls, to the next frame;
// and prints the medians and their ratios, also from the last list answered to the rows in
// the document (the rows' own part). --profile writes a CPU profile of one (A) run to
// ARTEFACT_DIR/table_bench.cpuprofile (open it in Chromium's developer tools);
// BENCH_COUNT=1 prints the document calls each page makes, BENCH_VERBOSE=1 every (A) run.
// Paths default to the build tree; SHOP_FIXTURE_BIN, DIST_DIR, CHROMIUM_BIN and ARTEFACT_DIR
// override them as in the browser tests.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { root } from './bench_paths.mjs';

const { apiRequests, go, onOpenShift, startShop } = await import('../harness.mjs');

const option = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const ROWS = option('rows', 500);
const RUNS = option('runs', 15);
const PROFILE = process.argv.includes('--profile');
const CASH = 'a1b2c3d4-0001-4000-8000-000000000001';
const PAPELERIA = 'd0000000-0000-4000-8000-000000000001';

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// The default seed with a cashier who may manage expenses and a supplier to pay.
function seedFile() {
  const seed = JSON.parse(fs.readFileSync(path.join(root, 'tests/fixtures/shop_fixture/default_fixture.json'), 'utf8'));
  const profile = seed.cashier.profile;
  profile.roles = ['Supervisor POS'];
  profile.allowedPaymentMethods[0].accountId = '11000000-0000-4000-8000-000000000001';
  profile.allowedPaymentMethods[0].accountCode = '110505';
  profile.allowedPaymentMethods[0].accountName = 'Caja general';
  profile.allowedWarehouseIds = ['b0000000-0000-4000-8000-000000000001'];
  seed.partners = [{ id: PAPELERIA, name: 'Papelería El Punto', identificationType: 'NIT', identification: '800111222',
    phone: '6040000001', email: null, partnerCode: 'P-1', partnerType: 1 }];
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-table-')), 'seed.json');
  fs.writeFileSync(file, JSON.stringify(seed));
  return file;
}

// addExpenses: `count` expenses of the open shift, posted as the page would.
async function addExpenses(page, shiftId, count) {
  await page.evaluate(async ([n, body]) => {
    const token = sessionStorage.getItem('velmora.pos.access_token_v1');
    const headers = { 'Content-Type': 'application/json', ...(token ? { 'X-Pos-Access-Token': token } : {}) };
    for (let i = 0; i < n; i++) {
      const r = await fetch('/pos/expenses', { method: 'POST', credentials: 'include', headers,
        body: JSON.stringify({ ...body, amount: String(1000 + i * 10), description: `Gasto de prueba ${i + 1}` }) });
      if (!r.ok) throw new Error(`expense ${i}: ${r.status}`);
    }
  }, [count, { posShiftId: shiftId, businessPartnerId: PAPELERIA, posPaymentMethodId: CASH,
    purchaseExpenseAccountId: 'e0000000-0000-4000-8000-000000000001',
    warehouseId: 'b0000000-0000-4000-8000-000000000001' }]);
}

// tableDrawn (in the page): resolves once `rows` body rows are in the document, with the
// time from `t0` to that point and to the next frame after it.
function tableDrawn([rows, t0]) {
  return new Promise((resolve) => {
    const count = () => document.querySelectorAll('tbody tr').length;
    const check = () => {
      if (count() < rows) return false;
      const dom = performance.now() - t0;
      requestAnimationFrame(() => setTimeout(() => resolve({ dom, frame: performance.now() - t0 }), 0));
      return true;
    };
    if (check()) return;
    const mo = new MutationObserver(() => { if (check()) mo.disconnect(); });
    mo.observe(document.body, { childList: true, subtree: true });
  });
}

async function programRun(page) {
  const t = await page.evaluate(async ([rows, probe]) => {
    const drawn = new Function(`return (${probe})`)();
    performance.clearResourceTimings();
    const t0 = performance.now();
    const done = drawn([rows, t0]);
    history.pushState({}, '', '/expenses');
    dispatchEvent(new PopStateEvent('popstate'));
    const t = await done;
    // The rows' own part: from the last answer the table waits for (the shift's expenses,
    // then its refunds) to the rows in the document.
    const lists = performance.getEntriesByType('resource')
      .filter((r) => r.startTime >= t0 && /\/pos\/(expenses|credit-refunds|customer-credit-refunds)\b/.test(new URL(r.name).pathname));
    t.requests = lists.map((r) => [new URL(r.name).pathname.split('/').slice(-3, -1).join('/'), Math.round(r.responseEnd - t0)]);
    t.rows = lists.length ? t.dom - Math.max(...lists.map((r) => r.responseEnd - t0)) : NaN;
    return t;
  }, [ROWS, tableDrawn.toString()]);
  await go(page, '/pos');
  await page.getByPlaceholder('Buscar por nombre o código de barras…').first().waitFor();
  return t;
}

// The plain page: the program's stylesheet, one button, and the table built on its click
// from the classes and icons the program's own rows carry.
function plainPage(stylesheet) {
  return `<!doctype html><html lang="es"><head><meta charset="utf-8"><title>plain</title>
<link rel="stylesheet" href="${stylesheet}"></head><body class="font-sans text-slate-800 bg-slate-50">
<button id="go">Ver gastos</button><div id="out" class="p-4"></div>
<script>
const SVG = 'http://www.w3.org/2000/svg';
const price = (s) => '$' + String(Math.round(Number(s))).replace(/\\B(?=(\\d{3})+(?!\\d))/g, '.');
const el = (tag, cls, text) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};
document.getElementById('go').onclick = async () => {
  const k = window.__classes;
  const r = await fetch(window.__listUrl, { credentials: 'include', headers: window.__headers });
  if (!r.ok) throw new Error('list ' + r.status);
  const list = await r.json();
  window.__answered = performance.now();
  const card = el('div', k.card);
  const table = el('table', k.table);
  const head = el('tr', k.head);
  for (const [i, title] of k.titles.entries()) head.append(el('th', k.th[i], title));
  const thead = el('thead', null);
  thead.append(head);
  table.append(thead);
  const body = el('tbody', null);
  for (const e of list) {
    const tr = el('tr', k.row);
    const texts = [e.voucherDate, price(e.amount), null, e.description ?? '—', e.reference ?? '—',
      e.posPaymentMethodName ?? '—', e.journalEntryNumber ?? '—'];
    texts.forEach((t, i) => {
      const td = el('td', k.td[i]);
      if (t === null) {
        const who = el('div', k.who);
        who.append(el('span', null, e.supplierName ?? '—'), el('span', k.detail, e.supplierIdentification ?? ''));
        td.append(who);
      } else {
        td.textContent = t;
      }
      tr.append(td);
    });
    const actions = el('td', k.td[7]);
    const box = el('div', k.actions);
    for (const [i, icon] of k.icons.entries()) {
      const b = el('button', k.buttons[i]);
      b.type = 'button';
      b.title = icon.label;
      b.setAttribute('aria-label', icon.label);
      const svg = document.createElementNS(SVG, 'svg');
      for (const [name, value] of icon.svg) svg.setAttribute(name, value);
      const line = document.createElementNS(SVG, 'path');
      line.setAttribute('d', icon.d);
      svg.append(line);
      b.append(svg);
      b.onclick = () => console.log(icon.label, e.expenseVoucherId);
      box.append(b);
    }
    actions.append(box);
    tr.append(actions);
    body.append(tr);
  }
  table.append(body);
  card.append(table);
  document.getElementById('out').replaceChildren(card);
};
</script></body></html>`;
}

// The classes of the program's table, read off its page so the plain one draws the same.
function programClasses() {
  const tbody = document.querySelector('tbody');
  const row = tbody.querySelector('tr');
  const table = tbody.closest('table');
  const cells = [...row.children];
  const who = cells[2].firstElementChild;
  const buttons = [...cells[7].querySelectorAll('button')];
  return {
    card: table.parentElement.className, table: table.className,
    head: table.querySelector('thead tr').className,
    th: [...table.querySelectorAll('thead th')].map((t) => t.className),
    titles: [...table.querySelectorAll('thead th')].map((t) => t.textContent),
    row: row.className, td: cells.map((c) => c.className),
    who: who ? who.className : '', detail: who && who.children[1] ? who.children[1].className : '',
    actions: cells[7].firstElementChild ? cells[7].firstElementChild.className : '',
    buttons: buttons.map((b) => b.className),
    icons: buttons.map((b) => ({ label: b.title, d: b.querySelector('path').getAttribute('d'),
      svg: [...b.querySelector('svg').attributes].map((a) => [a.name, a.value]) })),
    stylesheet: document.querySelector('link[rel="stylesheet"]').href,
  };
}

async function plainRun(plain) {
  return plain.evaluate(async ([rows, probe]) => {
    document.getElementById('out').replaceChildren();
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const drawn = new Function(`return (${probe})`)();
    const t0 = performance.now();
    const done = drawn([rows, t0]);
    document.getElementById('go').click();
    const t = await done;
    t.rows = t.dom - (window.__answered - t0);
    return t;
  }, [ROWS, tableDrawn.toString()]);
}

const shop = await startShop(seedFile());
const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-table-chromium-'));
const context = await chromium.launchPersistentContext(profileDir, {
  executablePath: process.env.CHROMIUM_BIN, headless: true, viewport: { width: 1280, height: 900 }, locale: 'es-CO',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
try {
  const page = context.pages()[0] ?? (await context.newPage());
  const open = async (p = '/') => {
    await page.goto(shop.origin + p);
    await page.waitForFunction(() => document.body.firstElementChild !== null);
  };
  await onOpenShift(page, open);
  const shiftId = JSON.parse((await apiRequests(shop, '/api/tenant/pos-shifts/open'))[0].body).shiftId;
  await addExpenses(page, shiftId, ROWS);
  await programRun(page);  // warm-up
  // The classes for the plain page, off the program's own table.
  await go(page, '/expenses');
  await page.waitForFunction((n) => document.querySelectorAll('tbody tr').length >= n, ROWS);
  const classes = await page.evaluate(programClasses);
  const [listed] = (await apiRequests(shop, `/pos/expenses/shift/${shiftId}`)).slice(-1);
  const headers = Object.fromEntries(Object.entries(listed.headers).filter(([k]) => /^x-pos-access-token$/i.test(k)));
  await go(page, '/pos');

  const plain = await context.newPage();
  await plain.route(`${shop.origin}/__plain_table`, (r) => r.fulfill({ contentType: 'text/html', body: plainPage(classes.stylesheet) }));
  await plain.goto(`${shop.origin}/__plain_table`);
  await plain.evaluate(([k, url, h]) => { window.__classes = k; window.__listUrl = url; window.__headers = h; },
    [classes, `/pos/expenses/shift/${shiftId}`, headers]);
  await plainRun(plain);  // warm-up

  if (process.env.BENCH_COUNT) {
    const wrap = () => {
      window.__ops = {};
      const count = (proto, name) => {
        const f = proto[name];
        proto[name] = function (...a) { window.__ops[name] = (window.__ops[name] || 0) + 1; return f.apply(this, a); };
      };
      for (const n of ['setAttribute', 'insertBefore', 'appendChild', 'append', 'addEventListener', 'removeChild', 'focus'])
        count(n === 'focus' ? HTMLElement.prototype : n === 'addEventListener' ? EventTarget.prototype : n === 'setAttribute' ? Element.prototype : Node.prototype, n);
      for (const n of ['createElement', 'createElementNS', 'createTextNode']) count(Document.prototype, n);
    };
    for (const [name, pg, run] of [['program', page, programRun], ['plain', plain, plainRun]]) {
      await pg.evaluate(wrap);
      await pg.evaluate(() => { window.__ops = {}; });
      await run(pg);
      console.log(name, JSON.stringify(await pg.evaluate(() => window.__ops)));
    }
  }
  const app = [];
  const base = [];
  for (let i = 0; i < RUNS; i++) {
    await page.bringToFront();
    app.push(await programRun(page));
    if (process.env.BENCH_VERBOSE) console.log(JSON.stringify(app[app.length - 1]));
    await plain.bringToFront();
    base.push(await plainRun(plain));
  }
  if (PROFILE) {
    await page.bringToFront();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
    await programRun(page);
    const { profile } = await cdp.send('Profiler.stop');
    fs.mkdirSync(process.env.ARTEFACT_DIR, { recursive: true });
    const out = path.join(process.env.ARTEFACT_DIR, 'table_bench.cpuprofile');
    fs.writeFileSync(out, JSON.stringify(profile));
    console.log(`profile: ${out}`);
  }
  const fmt = (xs) => `median ${median(xs).toFixed(1)} ms (min ${Math.min(...xs).toFixed(1)}, max ${Math.max(...xs).toFixed(1)})`;
  console.log(`${ROWS} expenses, ${RUNS} alternating runs, load ${os.loadavg()[0].toFixed(1)}`);
  console.log(`(A) program, rows in DOM:   ${fmt(app.map((t) => t.dom))}`);
  console.log(`(A) program, next frame:    ${fmt(app.map((t) => t.frame))}`);
  console.log(`(B) plain, rows in DOM:     ${fmt(base.map((t) => t.dom))}`);
  console.log(`(B) plain, next frame:      ${fmt(base.map((t) => t.frame))}`);
  console.log(`(A) program, answer to rows: ${fmt(app.map((t) => t.rows))}`);
  console.log(`(B) plain, answer to rows:   ${fmt(base.map((t) => t.rows))}`);
  console.log(`ratio, answer to rows:      ${(median(app.map((t) => t.rows)) / median(base.map((t) => t.rows))).toFixed(2)} x`);
  console.log(`ratio, next frame:          ${(median(app.map((t) => t.frame)) / median(base.map((t) => t.frame))).toFixed(2)} x`);
} finally {
  await context.close();
  await shop.stop();
}
