// The sale screen as a cashier uses it all day, in Chromium against the fake shop: a scanner
// types into whatever has the focus, so after a tile, a tab switch, the compact cart and a sale
// its digits must land in the cart; a dialog opened from the line editor is on top and takes
// the pointer; amounts typed as the screen writes them ("20.000") are read as written; a
// quantity change keeps the line's price; a reprint prints the sale's own totals.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  CHECKOUT, apiRequests, artefactDir, e2e, go, look, newSale, onOpenShift, openPayment, scanCoffee, scanKeys,
} from './harness.mjs';

const COFFEE = '7700000000011';
const viewportOf = (width) => ({ width, height: width < 769 ? 1024 : 800 });

// scan: a code typed at scanner speed into whatever has the focus, then Enter.
async function scan(page, code) {
  await scanKeys(page, code);
}

// chargedTotal: waits until the primary button (or the compact "Ver carrito") charges `total`.
async function chargedTotal(page, total) {
  const money = total.replace('.', '\\.').replace('$', '\\$');
  await page.getByRole('button', { name: new RegExp(`^(Cobrar|Ver carrito ·) ${money}`) }).first().waitFor();
}

// focusIsInDialog: whether the focus is inside an open dialog.
const focusIsInDialog = (page) => page.evaluate(() => !!document.activeElement?.closest('[role="dialog"]'));

// editLine: opens the line editor of the one line in the cart (compact: on the cart panel).
async function editLine(page, width) {
  if (width < 769) await page.getByRole('button', { name: /^Carrito \(/ }).click();
  await page.getByTitle('Editar línea').first().click();
  const editor = page.getByRole('dialog').filter({ hasText: 'Precio unitario (sin IVA)' });
  await editor.waitFor();
  return editor;
}

// galletasFixture: the default shop with one more product at a round price with 19 % VAT,
// whose price without VAT does not come back to it when rounded.
function galletasFixture() {
  const seed = JSON.parse(fs.readFileSync('../fixtures/shop_fixture/default_fixture.json', 'utf8'));
  seed.catalog.products.push({
    id: 'c0ffee00-0000-4000-8000-000000000003', barcode: '7700000000035', sku: 'GAL-01',
    name: 'Galletas', category: 'Despensa', unitPrice: '4000', ivaPercent: '19', imageUrl: null,
    stock: '40', allowSellWithoutStock: false, attributes: {}, groupIds: [],
  });
  const file = path.join(artefactDir(), 'galletas_fixture.json');
  fs.writeFileSync(file, JSON.stringify(seed));
  return file;
}

// bigFixture: the default shop with its catalogue grown to `count` products (barcodes
// 77 + eleven digits of the product's number, names "Producto {n}").
function bigFixture(count) {
  const seed = JSON.parse(fs.readFileSync('../fixtures/shop_fixture/default_fixture.json', 'utf8'));
  for (let i = seed.catalog.products.length; i < count; i++) {
    seed.catalog.products.push({
      id: `b0000000-0000-4000-8000-${i.toString(16).padStart(12, '0')}`, barcode: `77${String(i).padStart(11, '0')}`,
      sku: `GEN-${i}`, name: `Producto ${i}`, category: 'Despensa', unitPrice: String(1000 + i), ivaPercent: '19',
      imageUrl: null, stock: '5', allowSellWithoutStock: false, attributes: {}, groupIds: [],
    });
  }
  seed.catalog.etag = `"catalog-${count}"`;
  const file = path.join(artefactDir(), `catalog_${count}_fixture.json`);
  fs.writeFileSync(file, JSON.stringify(seed));
  return file;
}

for (const width of [1280, 768]) {
  e2e(`codes scanned back to back into 5,000 products land in the cart with every digit at ${width} px`, async ({ page, open }) => {
    await onOpenShift(page, open);
    await page.getByText('Producto 10').first().waitFor();
    await page.getByPlaceholder('Buscar por nombre o código de barras…').first().focus();
    await scan(page, '7700000004321');
    await scan(page, '7700000004999');
    await scan(page, '77000000049990');  // one digit too many: found by nothing
    await page.getByText('Código no encontrado: 77000000049990').first().waitFor();
    await chargedTotal(page, '$11.320');  // products 4321 ($5.321) and 4999 ($5.999), once each
  }, { viewport: viewportOf(width), fixture: bigFixture(5000) });

  e2e(`a scan lands in the cart after a tile, a tab switch, the cart panel and a sale at ${width} px`, async ({ page, open }) => {
    await onOpenShift(page, open);
    await page.getByText('Pan tajado').first().waitFor();
    await page.getByRole('button', { name: /Pan tajado/ }).first().click();
    await scan(page, COFFEE);  // no click into the search field first
    await chargedTotal(page, '$16.900');  // the bread once, the coffee once

    await page.getByRole('button', { name: '+ Nueva cuenta' }).click();
    await page.getByText('Cuenta 2').first().waitFor();
    await page.getByRole('button', { name: /Cuenta 1/ }).first().click();
    await chargedTotal(page, '$16.900');
    await scan(page, COFFEE);
    await chargedTotal(page, '$28.800');

    // Compact: the cart panel comes up, and its hidden field takes the scan.
    if (width < 769) await page.getByRole('button', { name: /^Ver carrito/ }).click();
    await scan(page, COFFEE);
    await chargedTotal(page, '$40.700');

    const dialog = await openPayment(page);
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('name')), 'monto');
    await dialog.getByRole('button', { name: 'Confirmar cobro $40.700' }).click();
    await page.getByText('Venta registrada').waitFor();
    assert.ok(await focusIsInDialog(page), 'the receipt holds the focus, not the next cart behind it');
    await look(page, `scanner-after-sale-${width}`);
    await newSale(page);
    await scan(page, COFFEE);
    await chargedTotal(page, '$11.900');  // the next cart (Cuenta 2 was empty)
  }, { viewport: viewportOf(width) });

  e2e(`the supervisor dialog opened from the line editor is on top and takes the pointer at ${width} px`, async ({ page, open }) => {
    await onOpenShift(page, open);
    await scanCoffee(page, width);
    const editor = await editLine(page, width);
    await editor.getByPlaceholder('0').fill('15');
    await editor.getByRole('button', { name: 'Guardar' }).click();
    const supervisor = page.getByRole('dialog', { name: 'Necesita supervisor' });
    await supervisor.waitFor();
    await look(page, `supervisor-over-editor-${width}`);
    // Playwright's click fails when another layer would take the pointer.
    await supervisor.getByRole('button', { name: 'Cancelar' }).click({ timeout: 5000 });
    await supervisor.waitFor({ state: 'detached' });
    assert.ok(await editor.isVisible(), 'the editor stays open');

    await editor.getByPlaceholder('0').fill('15');
    await editor.getByRole('button', { name: 'Guardar' }).click();
    await supervisor.getByLabel('Usuario').fill('supervisora');
    await supervisor.getByLabel('Contraseña').fill('super123');
    await supervisor.getByRole('button', { name: 'Autorizar' }).click({ timeout: 5000 });
    await supervisor.waitFor({ state: 'detached' });
    await editor.waitFor({ state: 'detached' });
    await page.getByText('Descuento (15%)').first().waitFor();
  }, { viewport: viewportOf(width) });

  e2e(`"20.000" typed in the payment dialog is twenty thousand at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    await scanCoffee(page, width);
    const dialog = await openPayment(page);
    await dialog.getByLabel('Monto').fill('20.000');
    await dialog.getByText('Pagado').waitFor();
    assert.match(await dialog.innerText(), /Pagado\s*\$20\.000[\s\S]*Vuelto\s*\$8\.100/);
    await dialog.getByLabel('Monto').fill('11.900');
    await dialog.getByLabel('Recibido del cliente').fill('20.000');
    await dialog.getByRole('button', { name: 'Confirmar cobro $11.900' }).click();
    await page.getByText('Venta registrada').waitFor();
    const receipt = await page.getByRole('dialog').innerText();
    assert.match(receipt, /Recibido\s*\$20\.000\s*Vuelto\s*\$8\.100/);
    const [posted] = await apiRequests(shop, CHECKOUT);
    const [payment] = JSON.parse(posted.body).payments;
    assert.deepEqual([Number(payment.amount), Number(payment.receivedAmount), Number(payment.changeAmount)],
      [11900, 20000, 8100]);
  }, { viewport: viewportOf(width) });

  e2e(`a quantity changed in the line editor keeps a round price at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    await page.getByText('Galletas').first().waitFor();
    await page.getByRole('button', { name: /Galletas/ }).first().click();
    const editor = await editLine(page, width);
    await editor.getByLabel('Cantidad').fill('2');
    await editor.getByRole('button', { name: 'Guardar' }).click();
    await editor.waitFor({ state: 'detached' });
    await page.getByText('$4.000 c/u').first().waitFor();
    assert.equal(await page.getByText('(precio ajustado)').count(), 0);
    await look(page, `quantity-keeps-price-${width}`);
    const dialog = await openPayment(page);
    await dialog.getByRole('button', { name: 'Confirmar cobro $8.000' }).click();
    await page.getByText('Venta registrada').waitFor();
    const [posted] = await apiRequests(shop, CHECKOUT);
    const [line] = JSON.parse(posted.body).lines;
    assert.deepEqual([Number(line.unitPriceWithTax), Number(line.lineTotal)], [4000, 8000]);
  }, { viewport: viewportOf(width), fixture: galletasFixture() });

  e2e(`a reprint prints the sale's own totals at ${width} px`, async ({ page, open }) => {
    await onOpenShift(page, open);
    await scanCoffee(page, width);
    const dialog = await openPayment(page);
    await dialog.getByRole('button', { name: 'Confirmar cobro $11.900' }).click();
    await page.getByText('FV-1001').first().waitFor();
    // The receipt's figures, from the lines' header to the total (the product's name line is
    // left out: the shop's invoice line carries no SKU).
    const figures = (text) => /Ít\.[\s\S]*?TOTAL:\s*\S+/.exec(text)?.[0].split('\n').filter((l) => !l.includes('Café')).join('\n');
    const sold = figures(await page.getByRole('dialog').innerText());
    assert.match(sold, /TOTAL:\s*\$11\.900/);
    await newSale(page);

    for (const [route, title] of [['/shift/sales', 'Ventas del turno'], ['/shift/invoices', 'Facturas del turno']]) {
      await go(page, route);
      await page.getByText(title).first().waitFor();
      await page.locator('tbody tr', { hasText: 'FV-1001' }).getByRole('button', { name: 'Imprimir' }).click();
      const reprint = page.getByRole('dialog');
      await reprint.getByText('No. FV-1001').waitFor();
      assert.equal(figures(await reprint.innerText()), sold, route);
      await look(page, `reprint-totals-${route.replaceAll('/', '-')}-${width}`);
      await reprint.getByRole('button', { name: 'Cerrar' }).first().click();
      await reprint.waitFor({ state: 'detached' });
    }
  }, { viewport: viewportOf(width) });
}
