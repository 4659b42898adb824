// Stock adjustments in Chromium against the fake shop: the single-product dialog for
// supervisors, the multi-line page for administrators, and cashiers without the right are
// sent to their home page. The product pickers read the local catalogue, which the sale
// screen fills: the posting roads visit "/pos" first, then adjust and check what was sent.
import assert from 'node:assert/strict';
import { apiRequests, e2e, fixtureControl, go, look, onOpenShift } from './harness.mjs';

const WAREHOUSES = [
  { warehouseId: '0a000000-0000-4000-8000-00000000000a', code: 'PRI', name: 'Principal' },
  { warehouseId: '0b000000-0000-4000-8000-00000000000b', code: null, name: 'Trastienda' },
];

async function signInWithShift(page, shop, open, roles) {
  await fixtureControl(shop, { cashierProfile: { roles, allowedWarehouses: WAREHOUSES } });
  await onOpenShift(page, open);
}

const field = (root, caption, tag) => root.locator('label', { hasText: caption }).locator(tag);

// Without a visit to the sale screen the local catalogue is empty: the forms stop at the
// product.
for (const width of [1280, 768]) {
  e2e(`a supervisor's single adjustment at ${width} px`, async ({ page, shop, open }) => {
    await signInWithShift(page, shop, open, ['Supervisor POS']);
    await go(page, '/inventory-adjust');
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Solo Supervisores · esta caja').waitFor();
    assert.equal(await field(dialog, 'Bodega', 'select').inputValue(), WAREHOUSES[0].warehouseId);
    await field(dialog, 'Bodega', 'select').selectOption({ label: 'Trastienda' });
    await field(dialog, 'Tipo', 'select').selectOption('DECREMENT');
    await field(dialog, 'Cantidad', 'input').fill('2,5');
    await field(dialog, 'Motivo', 'textarea').fill('Producto vencido');
    await dialog.getByRole('button', { name: 'Registrar ajuste' }).click();
    await dialog.getByText('Selecciona un producto.').waitFor();
    await look(page, `inventory-adjust-${width}`);
    assert.equal((await apiRequests(shop, '/api/Inventory/adjust')).length, 0);

    await dialog.getByRole('button', { name: 'Cancelar' }).click();
    await page.getByRole('button', { name: 'Nuevo ajuste' }).click();
    assert.equal(await field(dialog, 'Tipo', 'select').inputValue(), 'INCREMENT');  // a cancel resets it
    await go(page, '/inventory-adjust-admin');  // the multi-line page is for administrators only
    await page.waitForURL((u) => u.pathname === '/pos');
  }, { viewport: { width, height: 900 } });

  e2e(`an administrator's multi-line page at ${width} px`, async ({ page, shop, open }) => {
    await signInWithShift(page, shop, open, ['Admin POS']);
    await go(page, '/inventory-adjust-admin');
    await page.getByText('Multi-línea · un documento y asiento consolidado').waitFor();
    await page.getByRole('button', { name: '+ Nueva línea' }).click();
    assert.equal(await page.locator('tbody tr').count(), 2);
    await page.locator('tbody tr').nth(1).getByTitle('Eliminar línea').click();
    await page.getByPlaceholder('Conteo físico, merma, sobrante, etc.').fill('Conteo físico');
    await page.getByRole('button', { name: 'Ajustar inventario' }).click();
    await page.getByText('Agrega al menos una línea con producto y cantidad.').waitFor();
    await look(page, `inventory-admin-${width}`);
    await field(page, 'Bodega', 'select').selectOption('');
    await page.getByText('Selecciona una bodega para agregar productos.').waitFor();
    assert.equal((await apiRequests(shop, '/api/Inventory/adjust-bulk')).length, 0);
  }, { viewport: { width, height: 900 } });
}

e2e('a cashier without the right is sent home', async ({ page, shop, open }) => {
  await signInWithShift(page, shop, open, ['Cajero POS']);
  await go(page, '/inventory-adjust');
  await page.waitForURL((u) => u.pathname === '/pos');
  await go(page, '/inventory-adjust-admin');
  await page.waitForURL((u) => u.pathname === '/pos');
  assert.equal((await apiRequests(shop, '/api/Inventory/adjust')).length, 0);
});

const CAFE = 'c0ffee00-0000-4000-8000-000000000001';
const PAN = 'c0ffee00-0000-4000-8000-000000000002';

// withCatalogue: signed in with a shift, on the sale screen until the catalogue is there.
async function withCatalogue(page, shop, open, roles) {
  await signInWithShift(page, shop, open, roles);
  await page.getByText('Pan tajado').first().waitFor();
}

async function failNext(shop, path, status, body) {
  const r = await fetch(`${shop.origin}/__fixture/backoffice/fail`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ method: 'POST', path, status, body, times: 1 }),
  });
  assert.ok(r.ok);
}

for (const width of [1280, 768]) {
  e2e(`a supervisor's exit of one product is posted at ${width} px`, async ({ page, shop, open }) => {
    await withCatalogue(page, shop, open, ['Supervisor POS']);
    await go(page, '/inventory-adjust');
    const dialog = page.getByRole('dialog');
    await field(dialog, 'Bodega', 'select').selectOption({ label: 'Trastienda' });
    await dialog.getByPlaceholder('Nombre, SKU o código…').fill('caf');
    await dialog.getByRole('button', { name: /Café molido/ }).click();
    await dialog.getByText('Café molido 250 g (CAF-250)').waitFor();
    await field(dialog, 'Tipo', 'select').selectOption('DECREMENT');
    await field(dialog, 'Cantidad', 'input').fill('30');
    await field(dialog, 'Motivo', 'textarea').fill('  Producto vencido  ');
    await field(dialog, 'Fecha', 'input').fill('2026-03-01');
    await dialog.getByRole('button', { name: 'Registrar ajuste' }).click();
    await dialog.getByText('Stock insuficiente. Actual: 25, ajuste: \u221230.').waitFor();
    assert.equal((await apiRequests(shop, '/api/Inventory/adjust')).length, 0);

    // The shop refuses once: its reason is shown and the form stays filled for a retry.
    await field(dialog, 'Cantidad', 'input').fill('2,5');
    await failNext(shop, '/api/Inventory/adjust', 422,
      JSON.stringify({ title: 'No se pudo ajustar', detail: 'Bodega en conteo físico.' }));
    await dialog.getByRole('button', { name: 'Registrar ajuste' }).click();
    await dialog.getByText(/Bodega en conteo físico\./).waitFor();
    await look(page, `inventory-adjust-refused-${width}`);
    assert.equal(await field(dialog, 'Cantidad', 'input').inputValue(), '2,5');
    await dialog.getByRole('button', { name: 'Registrar ajuste' }).click();
    await page.getByText('Ajuste registrado correctamente.').waitFor();
    await look(page, `inventory-adjust-done-${width}`);

    const sent = await apiRequests(shop, '/api/Inventory/adjust');
    assert.equal(sent.length, 2);
    const body = JSON.parse(sent[1].body);
    assert.deepEqual(Object.keys(body),
      ['warehouseId', 'productVariantId', 'quantity', 'adjustmentType', 'reason', 'adjustmentDate']);
    assert.equal(body.warehouseId, WAREHOUSES[1].warehouseId);
    assert.equal(body.productVariantId, CAFE);
    assert.equal(body.quantity, '2.5');
    assert.equal(body.adjustmentType, 'DECREMENT');
    assert.equal(body.reason, 'Producto vencido');
    assert.match(body.adjustmentDate, /^2026-03-01T12:00:00(\+00:00|Z)$/);
    // After a success the next adjustment keeps the direction chosen last.
    await page.getByRole('button', { name: 'Nuevo ajuste' }).click();
    assert.equal(await field(dialog, 'Tipo', 'select').inputValue(), 'DECREMENT');
  }, { viewport: { width, height: 900 } });

  e2e(`an administrator's two-line entry is posted at ${width} px`, async ({ page, shop, open }) => {
    await withCatalogue(page, shop, open, ['Admin POS']);
    await go(page, '/inventory-adjust-admin');
    const rows = page.locator('tbody tr');
    await rows.nth(0).getByPlaceholder('SKU, código o nombre').fill('CAF');
    await page.getByRole('button', { name: /CAF-250 — Café molido/ }).click();
    await rows.nth(0).locator('input[inputmode="decimal"]').nth(0).fill('3');
    await rows.nth(0).getByPlaceholder('Opcional').fill('9500');
    await page.getByRole('button', { name: '+ Nueva línea' }).click();
    await rows.nth(1).getByPlaceholder('SKU, código o nombre').fill('a');
    await page.getByRole('button', { name: /PAN-01 — Pan tajado/ }).waitFor();
    // A product already on a line is not offered again.
    assert.equal(await page.getByRole('button', { name: /CAF-250 — Café molido/ }).count(), 0);
    await page.getByRole('button', { name: /PAN-01 — Pan tajado/ }).click();
    await rows.nth(1).locator('input[inputmode="decimal"]').nth(0).fill('4');
    await page.getByPlaceholder('Conteo físico, merma, sobrante, etc.').fill('Conteo físico');
    await look(page, `inventory-admin-lines-${width}`);
    await page.getByRole('button', { name: 'Ajustar inventario' }).click();
    const done = page.getByText(/^Ajuste registrado: AJM-\d+ \(2 líneas\)\.$/);
    await done.waitFor();
    await look(page, `inventory-admin-done-${width}`);
    assert.equal(await rows.count(), 1);
    assert.equal(await page.getByPlaceholder('Conteo físico, merma, sobrante, etc.').inputValue(), '');

    const [sent] = await apiRequests(shop, '/api/Inventory/adjust-bulk');
    const body = JSON.parse(sent.body);
    assert.deepEqual(Object.keys(body),
      ['tenantId', 'warehouseId', 'adjustmentType', 'adjustmentDate', 'reason', 'lines']);
    assert.equal(body.warehouseId, WAREHOUSES[0].warehouseId);
    assert.equal(body.adjustmentType, 'INCREMENT');
    assert.equal(body.reason, 'Conteo físico');
    assert.deepEqual(body.lines, [
      { productVariantId: CAFE, quantity: '3', newAverageCost: '9500' },
      { productVariantId: PAN, quantity: '4' },
    ]);
  }, { viewport: { width, height: 900 } });
}

