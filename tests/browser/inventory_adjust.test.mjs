// Stock adjustments in Chromium against the fake shop: the single-product dialog for
// supervisors, the multi-line page for administrators, and cashiers without the right are
// sent to their home page.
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

// The product lists come from the local catalogue, which the sale screen fills; until it
// has, the forms stop at the product, and what is sent is covered by the native tests.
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
