// The close of a shift in Chromium against the fake shop: the report of a shift with one sale
// on the server, a refused count, the close with the counted cash (what is sent), the voucher
// printing alone, and the voucher found again in the history with its shift's sales.
import assert from 'node:assert/strict';
import { apiRequests, e2e, go, look, onOpenShift } from './harness.mjs';

// sellOnServer: one cash sale of the shift, posted as the sale screen would.
async function sellOnServer(page, shiftId, amount) {
  const status = await page.evaluate(async ({ shiftId, amount }) => {
    const r = await fetch('/api/tenant/pos-checkout', {
      method: 'POST',
      credentials: 'include',
      headers: { 'Content-Type': 'application/json',
        'X-Pos-Access-Token': sessionStorage.getItem('velmora.pos.access_token_v1') ?? '' },
      body: JSON.stringify({ localId: crypto.randomUUID(), shiftId, clientCreatedAt: new Date().toISOString(),
        lines: [{ description: 'Café', quantity: '1', lineTotal: amount, subTotal: amount, taxAmount: '0' }],
        payments: [{ method: 'Cash', amount }] }),
    });
    return r.status;
  }, { shiftId, amount });
  assert.equal(status, 201);
}

for (const width of [1280, 768]) {
  e2e(`closes a shift with a counted cash and prints its voucher alone at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open, '100.000');
    const [notice] = await apiRequests(shop, '/api/tenant/pos-shifts/open');
    const shiftId = JSON.parse(notice.body).shiftId;
    await sellOnServer(page, shiftId, '20000');

    await go(page, '/report');
    await page.getByText('Cierre del día').waitFor();
    await page.getByText('Totales confirmados por el servidor.').waitFor();
    const report = page.locator('#pos-shift-report-print-area');
    assert.match(await report.innerText(), /Base inicial de caja\s*\$100\.000/);
    assert.match(await report.innerText(), /Efectivo neto en caja\s*\$120\.000/);
    await look(page, `shift-report-${width}`);

    const counted = page.getByLabel('Efectivo real contado en caja');
    await counted.fill('ciento veinte');
    await page.getByRole('button', { name: 'Cerrar turno' }).click();
    await page.getByText('Monto inválido. Usa solo números (ejemplo: 140000).').waitFor();
    assert.equal((await apiRequests(shop, '/api/tenant/pos-shifts/close-with-voucher')).length, 0);

    await counted.fill('120.000');
    await page.getByLabel('Notas del cierre (opcional)').fill('   ');
    await page.getByRole('button', { name: 'Cerrar turno' }).click();
    const card = page.locator('#pos-shift-close-voucher-print');
    await card.getByText('Cuadrado').waitFor();
    const [close] = await apiRequests(shop, '/api/tenant/pos-shifts/close-with-voucher');
    const sent = JSON.parse(close.body);
    assert.equal(sent.shiftId, shiftId);
    assert.equal(Number(sent.actualCash), 120000);
    assert.equal('notes' in sent, false);
    // The voucher stays: the guard does not send the cashier away.
    assert.equal(new URL(page.url()).pathname, '/report');
    assert.match(await card.innerText(), /Efectivo contado\s*\$120\.000/);
    await look(page, `shift-close-voucher-${width}`);

    await page.evaluate(() => { window.__prints = 0; window.print = () => { window.__prints += 1; }; });
    await page.getByRole('button', { name: 'Imprimir voucher' }).click();
    await page.waitForFunction(() => window.__prints === 1);
    await page.emulateMedia({ media: 'print' });
    assert.equal(await report.evaluate((e) => getComputedStyle(e).display), 'none');
    assert.equal(await card.evaluate((e) => getComputedStyle(e).visibility), 'visible');
    await page.emulateMedia({ media: 'screen' });
    await page.getByRole('button', { name: 'Imprimir', exact: true }).click();
    await page.waitForFunction(() => window.__prints === 2);
    await page.emulateMedia({ media: 'print' });
    assert.equal(await card.evaluate((e) => getComputedStyle(e).display), 'none');
    assert.notEqual(await report.evaluate((e) => getComputedStyle(e).display), 'none');
    await page.emulateMedia({ media: 'screen' });

    await go(page, '/shift/history');
    await page.getByText('Historial de cierres').waitFor();
    await page.getByRole('button', { name: /CT-/ }).first().click();
    await page.locator('#pos-shift-close-history-print').getByText('Voucher de cierre').waitFor();
    await page.getByText(/· FV-\d+/).waitFor();
    await look(page, `shift-history-detail-${width}`);
  }, { viewport: { width, height: 900 } });
}

e2e('a failed close says why and can be tried again', async ({ page, shop, open }) => {
  await onOpenShift(page, open, '100.000');
  await fetch(`${shop.origin}/__fixture/backoffice/fail`, {
    method: 'POST',
    body: JSON.stringify({ method: 'POST', path: '/api/tenant/pos-shifts/close-with-voucher', status: 500,
      body: '{"message":"Servidor ocupado"}', times: 1 }),
  });
  await go(page, '/report');
  await page.getByText('Cierre del día').waitFor();
  await page.getByLabel('Efectivo real contado en caja').fill('100.000');
  await page.getByRole('button', { name: 'Cerrar turno' }).click();
  await page.getByText(/^Error al cerrar: /).waitFor();
  await look(page, 'shift-close-failed-1280');
  await page.getByRole('button', { name: 'Cerrar turno' }).click();
  await page.locator('#pos-shift-close-voucher-print').getByText('Cuadrado').waitFor();
  assert.equal((await apiRequests(shop, '/api/tenant/pos-shifts/close-with-voucher')).length, 2);
});
