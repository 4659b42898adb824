// Amounts typed as a Colombian cashier writes them, in Chromium against the fake shop: thousand
// points in a line's price and on "Pendientes" are thousands, a decimal comma in a quantity is
// a fraction, and the shop receives the plain decimal text.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { apiRequests, artefactDir, e2e, go, look, onOpenShift } from './harness.mjs';

const INVOICE = 'f1000000-0000-4000-8000-000000000001';
const PAY_PATH = `/api/tenant/pos-checkout/${INVOICE}/apply-payment`;

// tintoFixture: the default shop with an untaxed $18.900 product, so a price typed without VAT
// is the line's price as it stands.
function tintoFixture() {
  const seed = JSON.parse(fs.readFileSync('../fixtures/shop_fixture/default_fixture.json', 'utf8'));
  seed.catalog.products.push({
    id: 'c0ffee00-0000-4000-8000-000000000004', barcode: '7700000000042', sku: 'TIN-01',
    name: 'Tinto grande', category: 'Bebidas', unitPrice: '18900', ivaPercent: '0', imageUrl: null,
    stock: '40', allowSellWithoutStock: true, attributes: {}, groupIds: [],
  });
  const file = path.join(artefactDir(), 'tinto_fixture.json');
  fs.writeFileSync(file, JSON.stringify(seed));
  return file;
}

// addAndEdit: adds the product named `name` from the grid and opens its line's editor.
async function addAndEdit(page, width, name) {
  await page.getByRole('button', { name: new RegExp(name) }).first().click();
  if (width < 769) await page.getByRole('button', { name: /^Carrito \(/ }).click();
  await page.getByTitle('Editar línea').first().click();
  const editor = page.getByRole('dialog').filter({ hasText: 'Precio unitario (sin IVA)' });
  await editor.waitFor();
  return editor;
}

// saved: presses "Guardar" and waits for the editor to close.
async function saved(editor) {
  await editor.getByRole('button', { name: 'Guardar' }).click();
  await editor.waitFor({ state: 'detached', timeout: 5000 }).catch(() => {
    throw new Error('the line editor stayed open after "Guardar"');
  });
}

for (const width of [1280, 768]) {
  e2e(`"5.000" as a line's price makes the line $5.000 at ${width} px`, async ({ page, open }) => {
    await onOpenShift(page, open);
    await page.getByText('Tinto grande').first().waitFor();
    const editor = await addAndEdit(page, width, 'Tinto grande');
    await editor.getByLabel('Precio unitario (sin IVA)').fill('5.000');
    await saved(editor);
    await page.getByText('$5.000 c/u (precio ajustado)').first().waitFor({ timeout: 5000 }).catch(() => {
      throw new Error('the line never showed "$5.000 c/u (precio ajustado)"');
    });
    await look(page, `amounts-price-${width}`);
  }, { viewport: { width, height: 900 }, fixture: tintoFixture() });

  e2e(`"1,5" as a line's quantity gives one and a half at ${width} px`, async ({ page, open }) => {
    await onOpenShift(page, open);
    await page.getByText('Pan tajado').first().waitFor();
    const editor = await addAndEdit(page, width, 'Pan tajado');
    await editor.getByLabel('Cantidad').fill('1,5');
    await saved(editor);
    // $5.000 each: one and a half is $7.500.
    await page.getByText('1.5 u.').first().waitFor({ timeout: 5000 }).catch(() => {
      throw new Error('the line never showed its quantity as "1.5 u."');
    });
    await page.getByText('$7.500').first().waitFor();
    await page.getByTitle('Editar línea').first().click();
    const again = page.getByRole('dialog').filter({ hasText: 'Precio unitario (sin IVA)' });
    assert.equal(await again.getByLabel('Cantidad').inputValue(), '1,5');
    await look(page, `amounts-quantity-${width}`);
  }, { viewport: { width, height: 900 } });

  e2e(`"50.000" on "Pendientes" posts 50000 at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    await go(page, '/pending-payments');
    await page.getByRole('button', { name: 'Pagar FV-900' }).click();
    const amount = page.getByLabel('Monto');
    await amount.fill('50.000');
    await page.getByRole('button', { name: 'Registrar', exact: true }).click();
    // A payment the shop took closes the form. Not the button: while the payment is sent it
    // reads "Registrando…", and a wait for "Registrar" to go would end before the shop has it.
    await amount.waitFor({ state: 'detached', timeout: 5000 })
      .catch(() => { throw new Error('the payment form stayed open after "Registrar"'); });
    const sent = await apiRequests(shop, PAY_PATH);
    assert.equal(sent.length, 1);
    assert.equal(JSON.parse(sent[0].body).payments[0].amount, '50000');
    await look(page, `amounts-pending-${width}`);
  }, { viewport: { width, height: 900 } });
}
