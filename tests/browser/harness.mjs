// The browser tests' harness: each test starts its own fake shop server (serving the built
// front end and the API on one 127.0.0.1 origin, ephemeral port) and its own browser context
// in the file's one headless Chromium (Debian's), and stops both when it ends. A failing test
// keeps a screenshot of the page and the shop's request log under the artefact folder.
//
// Set by tests/browser/CMakeLists.txt: SHOP_FIXTURE_BIN, DIST_DIR, CHROMIUM_BIN, ARTEFACT_DIR.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, test } from 'node:test';
import { chromium } from 'playwright-core';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run the tests through ctest)`);
  return value;
};

export const TOKEN = 'CAJADEMO0001';
export const CASHIER = { username: 'cajero', password: 'cajero123' };

const CHROMIUM_FLAGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// startShop: the fake shop on an ephemeral port, once it accepts connections; `fixture`
// names another seed file than the default one.
export async function startShop(fixture) {
  const args = ['--port', '0', '--dist', env('DIST_DIR')];
  if (fixture) args.push('--fixture', fixture);
  const child = spawn(env('SHOP_FIXTURE_BIN'), args, {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('shop-fixture did not start')), 15000);
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    child.on('exit', (code) => reject(new Error(`shop-fixture exited with ${code}`)));
  });
  if (port === 1420) throw new Error('the fixture must never use port 1420');
  const origin = `http://127.0.0.1:${port}`;
  return {
    origin,
    async requests() {
      const r = await fetch(`${origin}/__fixture/requests`);
      return r.json();
    },
    async reset() {
      await fetch(`${origin}/__fixture/reset`, { method: 'POST' });
    },
    async stop() {
      if (child.exitCode !== null) return;
      const gone = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await gone;
    },
  };
}

// apiRequests: the logged requests to one path (the served files are not logged).
export async function apiRequests(shop, pathname) {
  return (await shop.requests()).filter((r) => r.path === pathname);
}

// header: a logged request's header, its name matched without case.
export function header(request, name) {
  const found = Object.entries(request.headers).find(([k]) => k.toLowerCase() === name.toLowerCase());
  return found ? found[1] : undefined;
}

// One Chromium per test file, started by its first test and closed after its last; every
// test gets a context of its own (its own storage, cookies and cache), which is what a fresh
// profile gave, without a browser start per test.
let sharedBrowser;
function browserProcess() {
  sharedBrowser ??= chromium.launch({
    executablePath: env('CHROMIUM_BIN'),
    headless: true,
    args: CHROMIUM_FLAGS,
  });
  return sharedBrowser;
}
after(async () => {
  if (sharedBrowser) await (await sharedBrowser).close();
});

async function startBrowser(viewport) {
  const browser = await browserProcess();
  const context = await browser.newContext({ viewport, locale: 'es-CO' });
  const page = await context.newPage();
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
  return {
    context,
    page,
    consoleLines,
    async close() {
      await context.close();
    },
  };
}

const slug = (name) => name.replace(/[^A-Za-z0-9]+/g, '-').replace(/^-|-$/g, '').slice(0, 80);

export function artefactDir() {
  const dir = env('ARTEFACT_DIR');
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// e2e: a test with a fresh shop and browser; `body` gets {shop, page, context, open}.
// With `clock`, the page's timers run on Playwright's clock from the first load on (time flows
// as usual until a test moves it), so a test can skip a pause instead of waiting it out.
export function e2e(name, body, { viewport = { width: 1280, height: 800 }, fixture, timeout = 90000, clock = false } = {}) {
  test(name, { timeout }, async () => {
    const shop = await startShop(fixture);
    const browser = await startBrowser(viewport);
    if (clock) await browser.page.clock.install();
    const h = {
      shop,
      page: browser.page,
      context: browser.context,
      // open: loads a path of the served front end and waits for the interface to mount.
      async open(pathname = '/') {
        await browser.page.goto(shop.origin + pathname);
        await browser.page.waitForFunction(() => document.body.firstElementChild !== null);
      },
    };
    try {
      await body(h);
    } catch (error) {
      const base = path.join(artefactDir(), slug(name));
      await browser.page.screenshot({ path: `${base}.png`, fullPage: true }).catch(() => {});
      const log = await shop.requests().catch((e) => `request log unavailable: ${e}`);
      fs.writeFileSync(`${base}.requests.json`, JSON.stringify(log, null, 2));
      fs.writeFileSync(`${base}.console.txt`, browser.consoleLines.join('\n'));
      throw error;
    } finally {
      await browser.close();
      await shop.stop();
    }
  });
}

// look: a screenshot kept for a person to look at (not compared by any test).
export async function look(page, name) {
  const dir = path.join(artefactDir(), 'looks');
  fs.mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: path.join(dir, `${name}.png`) });
}

// pairAndSignIn: pairs the terminal with the default token and signs the cashier in.
export async function pairAndSignIn(page, open) {
  await open('/');
  await page.locator('[data-update-gate]').waitFor({ state: 'detached' });
  await page.locator('input[maxlength="12"]').fill(TOKEN);
  await page.getByRole('button', { name: 'Emparejar' }).click();
  await page.getByText('Terminal emparejada').waitFor();
  await page.getByLabel('Usuario cajero').fill(CASHIER.username);
  await page.getByLabel('PIN o contraseña').fill(CASHIER.password);
  await page.getByRole('button', { name: 'Ingresar al POS' }).click();
}

// signInToShift: the two steps above, then the shift page.
export async function signInToShift(page, open) {
  await pairAndSignIn(page, open);
  await page.waitForURL('**/shift');
}

// openShift: opens the shift from the shift page (with the cash base typed when given) and
// waits until the page moved on.
export async function openShift(page, base) {
  if (base !== undefined) await page.getByLabel('Base inicial de caja (efectivo)').fill(base);
  await page.getByRole('button', { name: 'Abrir caja y continuar' }).click();
  await page.waitForURL((u) => u.pathname !== '/shift');
}

// onOpenShift: the two steps above, from a fresh terminal to a cashier with an open shift.
export async function onOpenShift(page, open, base) {
  await signInToShift(page, open);
  await openShift(page, base);
}

// go: the front end's own navigation (no page load), as a link inside the shell does it; a
// guard may send the page elsewhere afterwards.
export async function go(page, pathname) {
  await page.evaluate((p) => {
    history.pushState({}, '', p);
    dispatchEvent(new PopStateEvent('popstate'));
  }, pathname);
}

// fixtureState: what the fake shop holds (posted sales keyed by local id, and the rest).
export async function fixtureState(shop) {
  const r = await fetch(`${shop.origin}/__fixture/state`);
  return r.json();
}

// fixtureControl: sets the fake shop's answer modes (see its routes_control.cpp).
export async function fixtureControl(shop, body) {
  const r = await fetch(`${shop.origin}/__fixture/control`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  if (!r.ok) throw new Error(`fixture control answered ${r.status}`);
}

// backofficeFail: the next requests to a back-office path answer as `body` says (status,
// body, times; `query` narrows them; `hold` keeps them until backofficeRelease, then they
// are answered as usual). See the fixture's backoffice_routes.cpp.
export async function backofficeFail(shop, body) {
  const r = await fetch(`${shop.origin}/__fixture/backoffice/fail`, { method: 'POST', body: JSON.stringify(body) });
  if (!r.ok) throw new Error(`backoffice fail answered ${r.status}`);
}
export async function backofficeRelease(shop) {
  await fetch(`${shop.origin}/__fixture/backoffice/release`, { method: 'POST' });
}

// shopSaw: waits until the shop has logged a request that `match` accepts, and answers it.
export async function shopSaw(shop, match) {
  for (;;) {
    const found = (await shop.requests()).find(match);
    if (found) return found;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// printedPages: how many pages printing the page gives (its PDF, at the stylesheet's page size).
export async function printedPages(page) {
  const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
  return (pdf.toString('latin1').match(/\/Type\s*\/Page(?![a-z])/g) || []).length;
}

// The sale screen's steps, shared by the selling, full-day and shift-page tests.
export const CHECKOUT = '/api/tenant/pos-checkout';
export const QUEUED = 'Sin conexión: la factura se asignará al sincronizar.';

// scanCoffee: "Café molido 250 g" ($11.900) typed into the search field as a scanner does, then
// (compact layout) the cart brought to the front.
// scanKeys: `code` and Enter as a scanner types them into whatever has the focus, 5 ms a key.
// Each key carries the time it was typed, as a real scanner's do: typed one by one through the
// driver, a key's time would be when the page got round to it, and a busy page would spread a
// burst into what reads as typing by hand.
const cdpSessions = new WeakMap();
export async function scanKeys(page, code) {
  if (!cdpSessions.has(page)) cdpSessions.set(page, await page.context().newCDPSession(page));
  const cdp = cdpSessions.get(page);
  const start = Date.now() / 1000;
  const keys = [...code].map((ch) => ({ key: ch, text: ch }));
  keys.push({ key: 'Enter', code: 'Enter', text: '\r', windowsVirtualKeyCode: 13, nativeVirtualKeyCode: 13 });
  for (const [i, k] of keys.entries()) {
    const timestamp = start + i * 0.005;
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...k, timestamp });
    const { text, ...up } = k;
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...up, timestamp: timestamp + 0.001 });
  }
}

export async function scanCoffee(page, width) {
  // In the compact layout the cart stays in front after a sale; scanning starts from the products.
  if (width < 769) await page.getByRole('button', { name: 'Productos', exact: true }).click();
  await page.getByText('Pan tajado').first().waitFor();
  await page.getByPlaceholder('Buscar por nombre o código de barras…').first().focus();
  await scanKeys(page, '7700000000011');
  if (width < 769) await page.getByRole('button', { name: /^Ver carrito/ }).click();
}

// openPayment: "Cobrar" for the final consumer; answers the payment dialog.
export async function openPayment(page) {
  await page.getByRole('button', { name: /^Cobrar/ }).first().click();
  await page.getByRole('button', { name: 'Usar Consumidor final' }).first().click();
  await page.getByRole('button', { name: /^Cobrar/ }).first().click();
  return page.getByRole('dialog');
}

// chargeCoffee: the coffee scanned and paid in cash, with `received` typed when given (exact
// otherwise); the confirm press is the last step, so the caller decides what the shop answers.
export async function chargeCoffee(page, width, received) {
  await scanCoffee(page, width);
  const dialog = await openPayment(page);
  if (received) await dialog.getByLabel('Recibido del cliente').fill(received);
  await dialog.getByRole('button', { name: 'Confirmar cobro $11.900' }).click();
}

// nextUploadPass: the upload loop's next pass, brought forward over its 30 s pause (the test
// runs with `clock`); answers once the pass has run, when `Sincronizado` (or `text`) shows.
// The loop starts its pause only when a pass ends: a pass that was running when the clock
// jumped (the loop's own timer may come due while the test works) pauses afterwards, so the
// clock jumps again until a pass shows the text.
export async function nextUploadPass(page, text = 'Sincronizado') {
  const shown = page.getByText(text).first();
  for (let jump = 0; jump < 3; ++jump) {
    await page.clock.fastForward(30000);
    if (await shown.waitFor({ timeout: 10000 }).then(() => true, () => false)) return;
  }
  throw new Error(`no upload pass showed "${text}" after three jumps of 30 s of the page clock`);
}

// newSale: closes the receipt dialog.
export async function newSale(page) {
  await page.getByRole('button', { name: 'Nueva venta' }).click();
  await page.waitForFunction(() => !document.querySelector('[role="dialog"]'));
}

// checkoutLocalIds: the local id of every checkout post, in order.
export async function checkoutLocalIds(shop) {
  return (await apiRequests(shop, CHECKOUT)).map((r) => JSON.parse(r.body).localId);
}

// assertHeldOnce: the shop holds exactly one sale, the one every checkout post carried;
// answers the posts' local ids.
export async function assertHeldOnce(shop) {
  const held = (await fixtureState(shop)).sales;
  const sent = await checkoutLocalIds(shop);
  assert.equal(Object.keys(held).length, 1);
  assert.deepEqual(new Set(sent), new Set(Object.keys(held)));
  return sent;
}
