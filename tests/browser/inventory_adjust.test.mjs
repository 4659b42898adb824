// Stock adjustments in Chromium against the fake shop: a supervisor records one exit of one
// product, an administrator one entry of several lines, and cashiers without the right are
// sent to their home page.
import assert from 'node:assert/strict';
import { CASHIER, TOKEN, apiRequests, e2e, look } from './harness.mjs';

const WAREHOUSES = [
  { warehouseId: '0a000000-0000-4000-8000-00000000000a', code: 'PRI', name: 'Principal' },
  { warehouseId: '0b000000-0000-4000-8000-00000000000b', code: null, name: 'Trastienda' },
];
const CAFE = 'c0ffee00-0000-4000-8000-000000000001';
const PAN = 'c0ffee00-0000-4000-8000-000000000002';

// go: moves to a path inside the running page (the stores of a plain browser page live only
// as long as the page).
async function go(page, pathname) {
  await page.evaluate((p) => {
    history.pushState({}, '', p);
    dispatchEvent(new PopStateEvent('popstate'));
  }, pathname);
}

async function signInWithShift(page, shop, open, roles) {
  await fetch(`${shop.origin}/__fixture/control`, {
    method: 'POST',
    body: JSON.stringify({ cashierProfile: { roles, allowedWarehouses: WAREHOUSES } }),
  });
  await open('/');
  await page.locator('[data-update-gate]').waitFor({ state: 'detached' });
  await page.locator('input[maxlength="12"]').fill(TOKEN);
  await page.getByRole('button', { name: 'Emparejar' }).click();
  await page.getByText('Terminal emparejada').waitFor();
  await page.getByLabel('Usuario cajero').fill(CASHIER.username);
  await page.getByLabel('PIN o contraseña').fill(CASHIER.password);
  await page.getByRole('button', { name: 'Ingresar al POS' }).click();
  await page.waitForURL('**/shift');
  await page.getByRole('button', { name: 'Abrir caja y continuar' }).click();
  await page.waitForURL((u) => u.pathname !== '/shift');
}

const field = (root, caption, tag) => root.locator('label', { hasText: caption }).locator(tag);

for (const width of [1280, 768]) {
  e2e(`a supervisor records one exit at ${width} px`, async ({ page, shop, open }) => {
    await signInWithShift(page, shop, open, ['Supervisor POS']);
    await go(page, '/inventory-adjust');
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Solo Supervisores · esta caja').waitFor();
    await dialog.getByText('PAN-01').waitFor();  // the local catalogue is listed
    await field(dialog, 'Bodega', 'select').selectOption({ label: 'Trastienda' });
    await field(dialog, 'Tipo', 'select').selectOption('DECREMENT');
    await dialog.getByPlaceholder('Nombre, SKU o código…').fill('pan');
    await dialog.getByRole('button', { name: /Pan tajado/ }).click();
    await dialog.getByText('Pan tajado (PAN-01)').waitFor();

    // More than the cached stock is refused before anything is sent.
    await field(dialog, 'Cantidad', 'input').fill('12');
    await field(dialog, 'Motivo', 'textarea').fill('  Producto vencido  ');
    await dialog.getByRole('button', { name: 'Registrar ajuste' }).click();
    await dialog.getByText('Stock insuficiente. Actual: 10, ajuste: \u221212.').waitFor();
    await look(page, `inventory-adjust-refused-${width}`);
    assert.equal((await apiRequests(shop, '/api/Inventory/adjust')).length, 0);

    await field(dialog, 'Cantidad', 'input').fill('2,5');
    await dialog.getByRole('button', { name: 'Registrar ajuste' }).click();
    await page.getByText('Ajuste registrado correctamente.').waitFor();
    await look(page, `inventory-adjust-done-${width}`);
    const [sent] = await apiRequests(shop, '/api/Inventory/adjust');
    const body = JSON.parse(sent.body);
    assert.deepEqual(Object.keys(body),
      ['warehouseId', 'productVariantId', 'quantity', 'adjustmentType', 'reason', 'adjustmentDate']);
    assert.equal(body.warehouseId, WAREHOUSES[1].warehouseId);
    assert.equal(body.productVariantId, PAN);
    assert.equal(body.quantity, '2.5');
    assert.equal(body.adjustmentType, 'DECREMENT');
    assert.equal(body.reason, 'Producto vencido');
    assert.match(body.adjustmentDate, /^\d{4}-\d{2}-\d{2}T12:00:00\+00:00$/);

    // The next adjustment keeps the exit type; the multi-line page is for administrators only.
    await page.getByRole('button', { name: 'Nuevo ajuste' }).click();
    assert.equal(await field(dialog, 'Tipo', 'select').inputValue(), 'DECREMENT');
    await go(page, '/inventory-adjust-admin');
    await page.waitForURL((u) => u.pathname === '/pos');
  }, { viewport: { width, height: 900 } });

  e2e(`an administrator adjusts several lines at once at ${width} px`, async ({ page, shop, open }) => {
    await signInWithShift(page, shop, open, ['Admin POS']);
    await go(page, '/inventory-adjust-admin');
    await page.getByText('Multi-línea · un documento y asiento consolidado').waitFor();
    const rows = page.locator('tbody tr');
    await rows.nth(0).getByPlaceholder('SKU, código o nombre').fill('caf');
    await page.getByRole('button', { name: /CAF-250 — Café molido 250 g/ }).click();
    await rows.nth(0).locator('input').nth(0).fill('4');
    await page.getByRole('button', { name: '+ Nueva línea' }).click();
    await rows.nth(1).getByPlaceholder('SKU, código o nombre').fill('pan');
    await page.getByRole('button', { name: /PAN-01 — Pan tajado/ }).click();
    await rows.nth(1).locator('input').nth(0).fill('6');
    await rows.nth(1).getByPlaceholder('Opcional').fill('3.200');
    await page.getByPlaceholder('Conteo físico, merma, sobrante, etc.').fill('Conteo físico');
    await look(page, `inventory-admin-filled-${width}`);

    await page.getByRole('button', { name: 'Ajustar inventario' }).click();
    await page.getByText(/Ajuste registrado: AJM-\S+ \(2 líneas\)\./).waitFor();
    await look(page, `inventory-admin-done-${width}`);
    const [sent] = await apiRequests(shop, '/api/Inventory/adjust-bulk');
    const body = JSON.parse(sent.body);
    assert.equal(body.warehouseId, WAREHOUSES[0].warehouseId);
    assert.equal(body.adjustmentType, 'INCREMENT');
    assert.equal(body.reason, 'Conteo físico');
    assert.deepEqual(body.lines, [
      { productVariantId: CAFE, quantity: '4' },
      { productVariantId: PAN, quantity: '6', newAverageCost: '3200' },
    ]);
    assert.equal(await rows.count(), 1);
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
