// The sales-orders page in Chromium against the fake shop: an order published through the
// shop's order route is opened, charged in cash and dispatched to an address whose city is
// picked from the geography search; the receipt opens and the order moves to "Facturadas"
// (the compact layout confirms before it charges). And the whole road of an order:
// published from the sale screen of a register in order mode, edited in the fulfilment
// dialog (a scanned product, a changed quantity), then charged and dispatched.
import assert from 'node:assert/strict';
import { apiRequests, e2e, fixtureControl, go, look, onOpenShift, scanCoffee, scanKeys } from './harness.mjs';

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

// confirmDispatch: the compact layout's question before it charges.
async function confirmDispatch(page, total) {
  const confirm = page.getByRole('dialog').filter({ hasText: 'Confirmar despacho y cobro' });
  await confirm.getByText(`¿Despachar y cobrar ${total} con los pagos registrados? (bodega configurada)`).waitFor();
  await confirm.getByRole('button', { name: 'Despachar y cobrar', exact: true }).click();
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
    if (width <= 768) await confirmDispatch(page, '$23.800');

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

const ANA = 'c1000000-0000-4000-8000-000000000001';
const CAFE = 'c0ffee00-0000-4000-8000-000000000001';
const PAN = 'c0ffee00-0000-4000-8000-000000000002';

// publishFromSaleScreen: the sale screen of a register in order mode: a scanned coffee for
// Ana Gómez, published (the compact layout asks first, then offers the voucher: "No").
async function publishFromSaleScreen(page, width) {
  await scanCoffee(page, width);
  const compact = width <= 768;
  await page.getByPlaceholder('Buscar cliente por nombre, NIT, teléfono…').first().fill('Ana');
  await page.getByRole('button', { name: /Ana Gómez/ }).first().click();
  await look(page, `order-sale-screen-${width}`);
  if (compact) {
    await page.getByRole('button', { name: 'Publicar orden $11.900' }).click();
    await page.getByText('¿Publicar orden por $11.900 con 1 producto(s) y cliente «Ana Gómez»?').waitFor();
    await page.getByRole('button', { name: 'Publicar orden', exact: true }).click();
    await page.getByText('¿Imprimir comprobante de orden? (No es factura electrónica.)').waitFor();
    await page.getByRole('button', { name: 'No', exact: true }).click();
  } else {
    await page.getByRole('button', { name: 'Publicar Orden $11.900' }).first().click();
  }
  const notice = page.getByText(/Orden \S+ publicada \(\$11\.900\)/).first();
  await notice.waitFor();
  return /Orden (\S+) publicada/.exec(await notice.textContent())[1];
}

for (const width of [1280, 768]) {
  e2e(`an order from the sale screen is edited, charged and dispatched at ${width} px`, async ({ page, shop, open }) => {
    await fixtureControl(shop, {
      cashierProfile: { registerMode: 'order', allowOrderPaymentFromPos: true, allowedWarehouseIds: [WAREHOUSE] },
    });
    await onOpenShift(page, open);
    const number = await publishFromSaleScreen(page, width);
    const [published] = await apiRequests(shop, '/pos/orders');
    const order = JSON.parse(published.body);
    assert.equal(order.customerId, ANA);
    assert.equal(order.warehouseId, WAREHOUSE);
    assert.deepEqual(order.lines.map((l) => [l.productVariantId, Number(l.quantity)]), [[CAFE, 1]]);

    await go(page, '/orders');
    await page.getByText(number).waitFor();
    await page.getByRole('button', { name: /Ver detalle y cobrar/ }).click();
    const dialog = page.getByRole('dialog', { name: 'Despachar y cobrar' });
    await dialog.getByRole('button', { name: 'Editar orden' }).click();
    // A scanner types fast and ends with Enter; the SKU names the bread.
    await dialog.getByRole('textbox', { name: 'Buscar producto' }).focus();
    await scanKeys(page, 'PAN-01');
    await dialog.getByText('+ Pan tajado').waitFor();
    await dialog.getByRole('textbox', { name: 'Cantidad de Café molido' }).fill('2');
    await look(page, `order-edit-${width}`);
    await dialog.getByRole('button', { name: 'Guardar cambios' }).click();
    await dialog.getByRole('button', { name: 'Editar orden' }).waitFor();
    await dialog.getByRole('button', { name: 'Despachar y cobrar $28.800' }).waitFor();
    await dialog.getByText('El pago no cubre el total de la orden.').waitFor();
    const puts = (await shop.requests()).filter((r) => r.method === 'PUT' && r.path.startsWith('/pos/orders/'));
    assert.equal(puts.length, 1);
    const edit = JSON.parse(puts[0].body);
    assert.deepEqual(edit.lines.map((l) => [l.productVariantId, Number(l.quantity), Number(l.lineTotal)]),
      [[CAFE, 2, 23800], [PAN, 1, 5000]]);
    assert.equal(edit.notes, undefined);

    // The payment still holds the old total until the cashier raises it.
    await dialog.locator('label', { hasText: 'Monto' }).locator('input').fill('28800');
    await dialog.locator('label', { hasText: 'Recibido del cliente' }).locator('input').fill('30000');
    await look(page, `order-edited-payment-${width}`);
    await dialog.getByRole('button', { name: 'Despachar y cobrar $28.800' }).click();
    await dialog.getByRole('button', { name: 'Sí' }).click();
    // Ana has no address on file: the department comes from the search, then the city.
    const department = dialog.getByRole('searchbox', { name: 'Departamento' });
    await department.fill('Antio');
    await dialog.getByRole('button', { name: 'Antioquia' }).click();
    const city = dialog.getByRole('searchbox', { name: 'Ciudad / municipio' });
    await city.fill('Bel');
    await dialog.getByRole('button', { name: /Bello/ }).click();
    await dialog.getByPlaceholder('Calle, número, barrio, complemento…').fill('Calle 50 # 40-10');
    await dialog.getByRole('button', { name: 'Confirmar y despachar' }).click();
    if (width <= 768) {
      await page.getByText('Confirmar despacho y cobro').waitFor();
      await look(page, `order-confirm-dispatch-${width}`);
      assert.equal((await shop.requests()).filter((r) => r.path.endsWith('/fulfill')).length, 0);
      await confirmDispatch(page, '$28.800');
    }
    await page.getByText('Orden despachada y facturada.').waitFor();
    await look(page, `order-edited-receipt-${width}`);

    const [fulfil] = (await shop.requests()).filter((r) => r.path.endsWith('/fulfill'));
    assert.equal(fulfil.path, `${puts[0].path}/fulfill`);
    const body = JSON.parse(fulfil.body);
    assert.equal(body.warehouseId, WAREHOUSE);
    assert.equal(body.shiftId, order.shiftId);
    assert.equal(body.registerId, order.registerId);
    assert.match(body.fulfillLocalId, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.equal(body.payments.length, 1);
    assert.equal(Number(body.payments[0].amount), 28800);
    assert.equal(Number(body.payments[0].receivedAmount), 30000);
    assert.equal(body.shippingAddress, 'Calle 50 # 40-10');
    assert.equal(body.shippingDepartment, 'Antioquia');
    assert.equal(body.shippingCity, 'Bello');
    assert.equal(body.shippingContactName, 'Ana Gómez');
    assert.equal(body.updateCustomerShipping, true);
  }, { viewport: { width, height: 900 } });
}
