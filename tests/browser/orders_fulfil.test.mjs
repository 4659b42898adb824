// The sales-orders page in Chromium against the fake shop: an order published through the
// shop's order route is opened, charged in cash and dispatched to an address whose city is
// picked from the geography search; the receipt opens and the order moves to "Facturadas".
import assert from 'node:assert/strict';
import { apiRequests, e2e, fixtureControl, go, look, onOpenShift } from './harness.mjs';

const WAREHOUSE = '0a000000-0000-4000-8000-00000000000a';

async function signInWithShift(page, shop, open) {
  await fixtureControl(shop, {
    cashierProfile: { allowOrderPaymentFromPos: true, allowedWarehouseIds: [WAREHOUSE] },
  });
  await onOpenShift(page, open);
}

// publishOrder: what a register in order mode sends, posted with the signed-in session.
async function publishOrder(page) {
  return page.evaluate(async () => {
    const token = sessionStorage.getItem('velmora.pos.access_token_v1');
    const r = await fetch('/pos/orders', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Pos-Access-Token': token },
      body: JSON.stringify({
        localId: crypto.randomUUID(),
        clientCreatedAt: new Date().toISOString(),
        customerInline: { name: 'Ana <b>Ruiz</b>', address: 'Cra 1 # 2-3', city: 'Medellín',
          department: 'Antioquia', phone: '3001112233', email: 'ana@correo.com' },
        lines: [{ productVariantId: 'c0ffee00-0000-4000-8000-000000000001', description: 'Café molido 250 g',
          quantity: '2', unitPriceWithTax: '11900', lineTotal: '23800' }],
      }),
    });
    return r.json();
  });
}

for (const width of [1280, 768]) {
  e2e(`an order is charged and dispatched to a searched city at ${width} px`, async ({ page, shop, open }) => {
    await signInWithShift(page, shop, open);
    const published = await publishOrder(page);
    assert.ok(published.orderNumber);
    await go(page, '/orders');
    await page.getByText(published.orderNumber).waitFor();
    await page.getByText('Ana <b>Ruiz</b>').first().waitFor();  // shown as text
    await look(page, `orders-pending-${width}`);

    await page.getByRole('button', { name: /Ver detalle y cobrar/ }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Facturación: Antioquia, Medellín, Cra 1 # 2-3').waitFor();
    await look(page, `orders-fulfil-payment-${width}`);
    await dialog.locator('label', { hasText: 'Recibido del cliente' }).locator('input').fill('30000');
    await dialog.getByRole('button', { name: 'Despachar y cobrar $23.800' }).click();
    await dialog.getByText('¿Deseas agregar una dirección de despacho?').waitFor();
    await dialog.getByRole('button', { name: 'Sí' }).click();

    const city = dialog.getByRole('searchbox', { name: 'Ciudad / municipio' });
    await city.fill('');
    await city.fill('Bel');
    await dialog.getByRole('button', { name: /Bello/ }).click();
    await dialog.getByText('Seleccionado en catálogo').first().waitFor();
    await dialog.getByPlaceholder('Calle, número, barrio, complemento…').fill('Calle 50 # 40-10');
    await look(page, `orders-fulfil-address-${width}`);
    await dialog.getByRole('button', { name: 'Confirmar y despachar' }).click();

    await page.getByText('Orden despachada y facturada.').waitFor();
    await look(page, `orders-fulfilled-receipt-${width}`);
    const [fulfil] = await apiRequests(shop, `/pos/orders/${published.salesOrderId}/fulfill`);
    const body = JSON.parse(fulfil.body);
    assert.equal(body.warehouseId, WAREHOUSE);
    assert.equal(body.payments.length, 1);
    assert.equal(Number(body.payments[0].amount), 23800);
    assert.equal(body.shippingCity, 'Bello');
    assert.equal(body.shippingDepartment, 'Antioquia');
    assert.equal(body.shippingAddress, 'Calle 50 # 40-10');
    const states = await apiRequests(shop, '/pos/geo/cities');
    assert.ok(states.some((r) => r.query.includes('stateCode=05')));
  }, { viewport: { width, height: 900 } });
}
