// The scanner in Chromium against the fake shop: it types a code a few milliseconds a key and
// presses Enter wherever the focus is. Its code goes to the cart from the receipt and from
// the customer just chosen, replaces an unknown code, and while the sale is charged changes
// nothing in the payment dialog nor in the sale the shop receives; keys typed by hand still
// filter the catalogue.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { CHECKOUT, apiRequests, artefactDir, e2e, look, onOpenShift, openPayment, scanKeys } from './harness.mjs';

const WATER = '7702090000016';
const JUICE = '7702090000030';
const viewportOf = (width) => ({ width, height: width < 769 ? 1024 : 800 });

// scannerFixture: the default shop with water at $2.000 and juice at $3.500, both without VAT.
function scannerFixture() {
  const seed = JSON.parse(fs.readFileSync('../fixtures/shop_fixture/default_fixture.json', 'utf8'));
  const item = (n, barcode, name, unitPrice) => ({
    id: `c0ffee00-0000-4000-8000-00000000010${n}`, barcode, sku: `BEB-0${n}`, name, category: 'Bebidas',
    unitPrice, ivaPercent: '0', imageUrl: null, stock: '40', allowSellWithoutStock: false, attributes: {},
    groupIds: [],
  });
  seed.catalog.products.push(item(1, WATER, 'Agua 600 ml', '2000'), item(2, JUICE, 'Jugo de naranja', '3500'));
  seed.catalog.etag = '"catalog-scanner"';
  const file = path.join(artefactDir(), 'scanner_fixture.json');
  fs.writeFileSync(file, JSON.stringify(seed));
  return file;
}

// scan: a code at scanner speed, then Enter, wherever the focus is.
async function scan(page, code) {
  await scanKeys(page, code);
}

// until: waits for the page to reach a state; a failure names the state.
async function until(page, what, fn, arg) {
  try {
    await page.waitForFunction(fn, arg, { timeout: 15000 });
  } catch (error) {
    throw new Error(`waited for ${what}: ${error.message}`);
  }
}

// cartTotal: waits until the primary button (or the compact "Ver carrito") charges `total`.
async function cartTotal(page, total) {
  await until(page, `the cart to total ${total}`, (t) => [...document.querySelectorAll('button')].some(
    (b) => b.offsetParent !== null && new RegExp(`^(Cobrar|Ver carrito ·) \\${t}`).test(b.innerText.trim())), total);
}

// readyToScan: the catalogue on screen.
async function readyToScan(page) {
  await page.getByText('Agua 600 ml').first().waitFor();
}

// toCart: the compact layout brings the cart to the front (the desktop shows it beside).
async function toCart(page, width) {
  if (width < 769) await page.getByRole('button', { name: /^Ver carrito/ }).click();
}

for (const width of [1280, 768]) {
  const options = { viewport: viewportOf(width), fixture: scannerFixture() };

  e2e(`a scan while charging changes nothing in the dialog nor the sale at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    await readyToScan(page);
    await scan(page, WATER);
    await cartTotal(page, '$2.000');
    await toCart(page, width);
    const dialog = await openPayment(page);
    await dialog.locator('input[name="monto"]').first().waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('name')), 'monto');
    const fields = () => dialog.locator('input, select, textarea').evaluateAll((els) => els.map((e) => e.value));
    const before = await fields();

    await scan(page, JUICE);
    await page.getByText(`Código ${JUICE} leído: no se agregó porque se está cobrando.`).waitFor();
    assert.deepEqual(await fields(), before);
    await look(page, `scan-while-charging-${width}`);
    await dialog.getByRole('button', { name: 'Confirmar cobro $2.000' }).click();
    await page.getByText('Venta registrada').first().waitFor();

    const sent = JSON.parse((await apiRequests(shop, CHECKOUT))[0].body);
    assert.deepEqual(sent.lines.map((l) => l.quantity), ['1']);
    assert.deepEqual(sent.payments.map((p) => [p.method, p.amount, p.receivedAmount]), [['Cash', '2000', '2000']]);
  }, options);

  e2e(`a scan on the receipt starts the next sale with that product at ${width} px`, async ({ page, open }) => {
    await onOpenShift(page, open);
    await readyToScan(page);
    await scan(page, WATER);
    await cartTotal(page, '$2.000');
    await toCart(page, width);
    const dialog = await openPayment(page);
    await dialog.getByRole('button', { name: 'Confirmar cobro $2.000' }).click();
    await page.getByText('Venta registrada').first().waitFor();

    await scan(page, JUICE);
    await until(page, 'the receipt to close', () => !document.querySelector('[role="dialog"]'));
    await cartTotal(page, '$3.500');
  }, options);

  e2e(`a scan right after choosing the customer lands in the cart at ${width} px`, async ({ page, open }) => {
    await onOpenShift(page, open);
    await readyToScan(page);
    await scan(page, WATER);
    await cartTotal(page, '$2.000');
    await toCart(page, width);
    const customerSearch = page.getByPlaceholder('Buscar cliente por nombre, NIT, teléfono…');
    await customerSearch.click();
    await page.getByRole('button', { name: 'Consumidor Final', exact: true }).click();
    await customerSearch.waitFor({ state: 'detached' });
    await until(page, 'the focus back on the search field',
      () => document.activeElement?.getAttribute('aria-label') === 'Buscar producto');

    await scan(page, JUICE);
    await cartTotal(page, '$5.500');
  }, options);

  e2e(`two scans after an unknown code add both products at ${width} px`, async ({ page, open }) => {
    await onOpenShift(page, open);
    await readyToScan(page);
    await scan(page, '9999999999997');
    await page.getByText('Código no encontrado: 9999999999997').waitFor();
    await scan(page, WATER);
    await cartTotal(page, '$2.000');
    await scan(page, JUICE);
    await cartTotal(page, '$5.500');
    const search = page.getByPlaceholder('Buscar por nombre o código de barras…').first();
    assert.equal(await search.inputValue(), '');
  }, options);

  e2e(`typing by hand in the search field still filters at ${width} px`, async ({ page, open }) => {
    await onOpenShift(page, open);
    await readyToScan(page);
    const search = page.getByPlaceholder('Buscar por nombre o código de barras…').first();
    await search.click();
    await page.keyboard.type('Jugo', { delay: 150 });
    assert.equal(await search.inputValue(), 'Jugo');
    await until(page, 'the grid to show only the juice', () => {
      const text = document.body.innerText;
      return text.includes('Jugo de naranja') && !text.includes('Agua 600 ml');
    });
    await page.keyboard.press('Enter');
    await cartTotal(page, '$3.500');
  }, options);
}
