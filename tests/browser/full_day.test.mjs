// A cashier's whole day in Chromium against the fake shop: the shift opens with a cash base,
// one sale is paid in cash with change online, another is queued while the shop refuses
// checkouts and uploaded from the close page once the shop is back; the report then counts
// both, and the close with the counted cash answers a voucher whose figures follow the day.
import assert from 'node:assert/strict';
import {
  apiRequests, chargeCoffee, e2e, fixtureControl, go, look, newSale, onOpenShift,
} from './harness.mjs';

// assertRows: each label followed by its value in a block's text.
function assertRows(text, rows) {
  const escape = (t) => t.replace(/[.*+?^$()|[\]\\]/g, '\\$&');
  for (const [label, value] of rows) assert.match(text, new RegExp(`${escape(label)}\\s*${escape(value)}`), label);
}

// openReport: the close page, once its report and queue counts are read.
async function openReport(page) {
  await go(page, '/report');
  await page.getByText('Cierre del día').waitFor();
  await page.getByText('Totales confirmados por el servidor.').waitFor();
}

for (const width of [1280, 768]) {
  e2e(`a day: open, sell online and offline, upload, count and close at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open, '100.000');
    const [notice] = await apiRequests(shop, '/api/tenant/pos-shifts/open');
    const shiftId = JSON.parse(notice.body).shiftId;
    await page.getByText('Pan tajado').first().waitFor();

    await chargeCoffee(page, width, '20000');
    await page.getByText('FV-1001').first().waitFor();
    await page.getByText('Vuelto').first().waitFor();
    await newSale(page);

    await fixtureControl(shop, { checkout: 'unavailable' });
    await chargeCoffee(page, width);
    await page.getByText('Sin conexión: la factura se asignará al sincronizar.').first().waitFor();
    await newSale(page);
    await fixtureControl(shop, { checkout: 'created' });

    // The queued sale holds the close until it is uploaded; the page's retry sends it.
    await openReport(page);
    const close = page.getByRole('button', { name: 'Cerrar turno' });
    const warning = page.getByText(/^No puedes cerrar el turno\. Hay 1 ventas pendientes de sincronizar\./);
    await warning.waitFor();
    assert.equal(await close.isDisabled(), true);
    await look(page, `day-report-pending-${width}`);
    for (let i = 0; i < 5 && (await warning.isVisible()); ++i) {
      // Pressed again when the upload loop held the sale at that moment.
      await page.getByRole('button', { name: 'Reintentar sincronización' }).click();
      await warning.waitFor({ state: 'detached', timeout: 3000 }).catch(() => {});
    }
    await warning.waitFor({ state: 'detached' });
    assert.equal(await close.isDisabled(), false);
    const posted = (await (await fetch(`${shop.origin}/__fixture/state`)).json()).sales;
    assert.equal(Object.keys(posted).length, 2);
    const sent = (await apiRequests(shop, '/api/tenant/pos-checkout')).map((r) => JSON.parse(r.body));
    assert.deepEqual(new Set(sent.map((s) => s.localId)), new Set(Object.keys(posted)));
    assert.ok(sent.every((s) => s.shiftId === shiftId));

    // Read again, the report counts both sales.
    await go(page, '/pos');
    await page.getByText('Pan tajado').first().waitFor();
    await openReport(page);
    const report = page.locator('#pos-shift-report-print-area');
    assertRows(await report.innerText(), [
      ['Base inicial de caja', '$100.000'],
      ['+ Ventas en efectivo', '$23.800'],
      ['Efectivo neto en caja', '$123.800'],
      ['Ventas (cantidad)', '2'],
      ['Total ventas', '$23.800'],
      ['Efectivo estimado en caja', '$23.800'],
      ['Sincronizadas / pendientes / fallidas', '2 / 0 / 0'],
    ]);
    await page.getByText('Efectivo estimado en caja (turno abierto)').waitFor();
    await look(page, `day-report-${width}`);

    await page.getByLabel('Efectivo real contado en caja').fill('123.000');
    await page.getByLabel('Notas del cierre (opcional)').fill('Faltan monedas de 200');
    await close.click();
    const card = page.locator('#pos-shift-close-voucher-print');
    await card.getByText('Faltante').waitFor();
    assertRows(await card.innerText(), [
      ['Efectivo ventas', '$23.800'],
      ['Tarjeta', '$0'],
      ['Total', '$23.800'],
      ['Base + efectivo esperado', '$123.800'],
      ['Efectivo contado', '$123.000'],
      ['Diferencia', '-$800'],
    ]);
    await look(page, `day-close-voucher-${width}`);

    const [request] = await apiRequests(shop, '/api/tenant/pos-shifts/close-with-voucher');
    const body = JSON.parse(request.body);
    assert.equal(body.shiftId, shiftId);
    assert.equal(Number(body.actualCash), 123000);
    assert.equal(body.notes, 'Faltan monedas de 200');
    const { vouchers } = await (await fetch(`${shop.origin}/__fixture/backoffice/state`)).json();
    const [voucher] = Object.values(vouchers);
    assert.deepEqual(
      [voucher.initialCash, voucher.cashSales, voucher.expectedCash, voucher.actualCash, voucher.discrepancy],
      ['100000.00', '23800.00', '123800.00', '123000.00', '-800.00']);
  }, { viewport: { width, height: 900 } });
}
