// The shift's sales and invoices pages in Chromium against the fake shop: after a sale online
// and one queued while the shop refused it, the sales page lists the shop's invoice with its
// totals and the queued sale with its retry; the invoices page finds an invoice by number;
// both reprint a receipt, and both show the shop's text when the invoice list fails.
import assert from 'node:assert/strict';
import {
  apiRequests, chargeCoffee, e2e, fixtureControl, go, look, newSale, onOpenShift,
} from './harness.mjs';

// reprinted: the receipt dialog a reprint opened shows the invoice and its line; closed after.
async function reprinted(page, number, name) {
  const dialog = page.getByRole('dialog');
  await dialog.getByText(`No. ${number}`).waitFor();
  await dialog.getByText('Café molido 250 g').first().waitFor();
  await look(page, name);
  await dialog.getByRole('button', { name: 'Cerrar' }).first().click();
  await dialog.waitFor({ state: 'detached' });
}

async function shiftIdOf(shop) {
  const [notice] = await apiRequests(shop, '/api/tenant/pos-shifts/open');
  return JSON.parse(notice.body).shiftId;
}

for (const width of [1280, 768]) {
  e2e(`the shift's sales and invoices list the day and reprint at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open, '100.000');
    const shiftId = await shiftIdOf(shop);
    await page.getByText('Pan tajado').first().waitFor();
    await chargeCoffee(page, width);
    await page.getByText('FV-1001').first().waitFor();
    await newSale(page);
    await fixtureControl(shop, { checkout: 'unavailable' });
    await chargeCoffee(page, width);
    await page.getByText('Sin conexión: la factura se asignará al sincronizar.').first().waitFor();
    await newSale(page);
    await fixtureControl(shop, { checkout: 'created' });

    await go(page, '/shift/sales');
    await page.getByText('Ventas del turno').first().waitFor();
    const row = page.locator('tbody tr', { hasText: 'FV-1001' });
    await row.waitFor();
    assert.match(await row.innerText(), /FV-1001\s+Consumidor Final[^\n]*\s+\$11\.900\s+Caja\s+Efectivo\s+\d\d:\d\d/);
    const queued = page.locator('li', { hasText: 'Pendiente' });
    await queued.waitFor();
    assert.match(await queued.innerText(), /Consumidor Final[\s\S]*\$11\.900 · /);
    assert.match(await page.locator('main').innerText(),
      /Facturas\s*1\s+Efectivo\s*\$11\.900\s+Tarjeta\s*\$0\s+Transferencia\s*\$0\s+Gran total\s*\$11\.900/);
    await look(page, `shift-sales-${width}`);

    await row.getByRole('button', { name: 'Imprimir' }).click();
    await reprinted(page, 'FV-1001', `shift-sales-reprint-${width}`);

    // The queued sale goes up from here, and leaves the section of what waits.
    await queued.getByRole('button', { name: 'Reintentar' }).click();
    await page.getByText('Pendientes de sincronizar').waitFor({ state: 'detached' });
    assert.equal(Object.keys((await (await fetch(`${shop.origin}/__fixture/state`)).json()).sales).length, 2);

    await page.getByRole('button', { name: 'Resumen del día' }).click();
    await page.getByText('Gran total del día').waitFor();
    await look(page, `shift-sales-day-${width}`);
    await page.getByRole('button', { name: 'Ocultar resumen' }).click();
    await page.getByRole('button', { name: 'Resumen del día' }).click();
    await page.getByText('Gran total del día').waitFor();
    assert.equal((await apiRequests(shop, '/api/tenant/pos-checkout/daily-summary')).length, 1);

    await go(page, '/shift/invoices');
    await page.getByText('Facturas del turno').first().waitFor();
    await page.locator('tbody tr', { hasText: 'FV-1002' }).waitFor();
    assert.equal(await page.locator('tbody tr').count(), 2);
    await look(page, `shift-invoices-${width}`);
    await page.getByPlaceholder('Buscar por número o cliente…').fill('fv-1002');
    await page.locator('tbody tr', { hasText: 'FV-1001' }).waitFor({ state: 'detached' });
    assert.equal(await page.locator('tbody tr').count(), 1);
    await page.locator('tbody tr', { hasText: 'FV-1002' }).getByRole('button', { name: 'Imprimir' }).click();
    await reprinted(page, 'FV-1002', `shift-invoices-reprint-${width}`);
    await page.getByPlaceholder('Buscar por número o cliente…').fill('nadie');
    await page.getByText('No hay facturas en este turno.').waitFor();
    assert.ok((await apiRequests(shop, `/api/tenant/pos-checkout/shift/${shiftId}/invoices`)).length >= 2);
  }, { viewport: { width, height: 900 } });
}

e2e('a failed invoice list shows the shop\'s text, as text, on both pages', async ({ page, shop, open }) => {
  await onOpenShift(page, open, '100.000');
  const shiftId = await shiftIdOf(shop);
  await page.getByText('Pan tajado').first().waitFor();
  await chargeCoffee(page, 1280);
  await page.getByText('FV-1001').first().waitFor();
  await newSale(page);
  const fail = (times) => fetch(`${shop.origin}/__fixture/backoffice/fail`, {
    method: 'POST',
    body: JSON.stringify({ method: 'GET', path: `/api/tenant/pos-checkout/shift/${shiftId}/invoices`, status: 500,
      body: '{"message":"Servidor <b>ocupado</b>"}', times }),
  });

  await fail(1);
  await go(page, '/shift/sales');
  await page.getByText(/^No se pudieron cargar las facturas: .*Servidor <b>ocupado<\/b>/).waitFor();
  await page.getByText('Aún no se han cobrado facturas en este turno.').waitFor();
  await look(page, 'shift-sales-failed-1280');

  await go(page, '/shift/invoices');
  await page.locator('tbody tr', { hasText: 'FV-1001' }).waitFor();
  await fail(1);
  await page.getByRole('button', { name: 'Actualizar', exact: true }).click();
  await page.getByText(/^No se pudieron cargar las facturas: .*Servidor <b>ocupado<\/b>/).waitFor();
  // The rows it showed stay.
  await page.locator('tbody tr', { hasText: 'FV-1001' }).waitFor();
  await look(page, 'shift-invoices-failed-1280');
  await page.getByRole('button', { name: 'Actualizar', exact: true }).click();
  await page.getByText(/^No se pudieron cargar las facturas/).waitFor({ state: 'detached' });
});
