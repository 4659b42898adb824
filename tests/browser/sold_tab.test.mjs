// Two open carts and a shop slow to answer: the sale (or the published order) takes away the
// tab it was made from, never the one on screen when the answer comes, and while it is out the
// cashier cannot leave that tab (the payment dialog's "Volver", "×" and Escape do nothing, the
// tab chips do not switch).
import assert from 'node:assert/strict';
import { CHECKOUT, e2e, fixtureControl, fixtureState, look, onOpenShift, openPayment, scanCoffee } from './harness.mjs';

const WAREHOUSE = '0a000000-0000-4000-8000-00000000000a';

// holdRequests: posts to `path` wait until `release` is called; `arrived` settles with the first.
async function holdRequests(page, path) {
  let release;
  let arrive;
  const released = new Promise((resolve) => { release = resolve; });
  const arrived = new Promise((resolve) => { arrive = resolve; });
  await page.route(`**${path}`, async (route) => {
    if (route.request().method() !== 'POST') return route.continue();
    arrive();
    await released;
    await route.continue();
  });
  return { release, arrived };
}

// twoCarts: Cuenta 1 holds the coffee, Cuenta 2 the bread; Cuenta 1 is on screen.
async function twoCarts(page, width) {
  await scanCoffee(page, width);
  await page.getByRole('button', { name: '+ Nueva cuenta' }).click();
  await page.getByText('Cuenta 2').first().waitFor();
  if (width < 769) await page.getByRole('button', { name: 'Productos', exact: true }).click();
  await page.getByRole('button', { name: /Pan tajado/ }).first().click();
  await page.getByRole('button', { name: /Cuenta 1/ }).first().click();
  if (width < 769) await page.getByRole('button', { name: /^Ver carrito/ }).click();
}

function chip(page, label) {
  return page.locator('[role="button"][aria-disabled]', { hasText: label });
}

for (const width of [1280, 768]) {
  e2e(`a sale answered late takes away its own tab and keeps the other at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    await twoCarts(page, width);
    const held = await holdRequests(page, CHECKOUT);
    const dialog = await openPayment(page);
    await dialog.getByRole('button', { name: 'Confirmar cobro $11.900' }).click();
    await held.arrived;
    await dialog.getByRole('button', { name: 'Procesando…' }).first().waitFor();
    assert.ok(await dialog.getByRole('button', { name: 'Volver' }).isDisabled());
    assert.ok(await dialog.getByRole('button', { name: 'Cerrar' }).isDisabled());
    await page.keyboard.press('Escape');
    assert.equal(await chip(page, 'Cuenta 2').getAttribute('aria-disabled'), 'true');
    await look(page, `sold-tab-processing-${width}`);
    assert.ok(await dialog.isVisible());

    held.release();
    await page.getByText('Venta registrada').waitFor();
    await page.getByRole('button', { name: 'Nueva venta' }).click();
    await chip(page, 'Cuenta 2').waitFor();
    assert.equal(await chip(page, 'Cuenta 1').count(), 0);
    assert.equal(await chip(page, 'Cuenta 2').getAttribute('aria-disabled'), 'false');
    // The bread's cart is the one left, and it still charges the bread.
    await page.getByRole('button', { name: /^Cobrar \$5\.000/ }).first().waitFor();
    assert.equal(Object.keys((await fixtureState(shop)).sales).length, 1);
  }, { viewport: { width, height: width < 769 ? 1024 : 800 } });
}

e2e('an order published late takes away its own tab, and the tabs hold still meanwhile', async ({ page, shop, open }) => {
  await fixtureControl(shop, {
    cashierProfile: { registerMode: 'order', allowOrderPaymentFromPos: true, allowedWarehouseIds: [WAREHOUSE] },
  });
  await onOpenShift(page, open);
  await twoCarts(page, 1280);
  await page.getByPlaceholder('Buscar cliente por nombre, NIT, teléfono…').first().fill('Ana');
  await page.getByRole('button', { name: /Ana Gómez/ }).first().click();
  const held = await holdRequests(page, '/pos/orders');
  await page.getByRole('button', { name: 'Publicar Orden $11.900' }).first().click();
  await held.arrived;
  await chip(page, 'Cuenta 2').click({ force: true });  // a cashier's click, taken or not
  assert.equal(await chip(page, 'Cuenta 2').getAttribute('aria-disabled'), 'true');
  assert.ok(await page.getByRole('button', { name: '+ Nueva cuenta' }).isDisabled());

  held.release();
  await page.getByText(/Orden \S+ publicada \(\$11\.900\)/).first().waitFor();
  await chip(page, 'Cuenta 2').waitFor();
  assert.equal(await chip(page, 'Cuenta 1').count(), 0);
  await page.getByRole('button', { name: /Publicar Orden \$5\.000/ }).first().waitFor();
});
