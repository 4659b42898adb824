// The returns page in Chromium against the fake shop: a sale of the open shift is found in
// the shift's list and by number, a part of one line is returned (the request carries the
// typed units and the line's share of tax), the credit memo and the customer's balance are
// reported, and the shift's returns list it; a refused search and a refused return show
// their texts and keep the page usable.
import assert from 'node:assert/strict';
import { apiRequests, e2e, go, look, onOpenShift } from './harness.mjs';

const ANA = 'c1000000-0000-4000-8000-000000000001';

// openedShift: a cashier with an open shift; answers the shift's id as the shop got it.
async function openedShift(page, open, shop) {
  await onOpenShift(page, open);
  const [opened] = await apiRequests(shop, '/api/tenant/pos-shifts/open');
  return JSON.parse(opened.body).shiftId;
}

// sell: a sale of the shift posted as the page would (same origin, the page's session).
async function sell(page, shiftId) {
  return page.evaluate(async ({ shiftId, customerId }) => {
    const token = sessionStorage.getItem('velmora.pos.access_token_v1');
    const response = await fetch('/api/tenant/pos-checkout', {
      method: 'POST',
      credentials: 'include',
      headers: { 'Content-Type': 'application/json', ...(token ? { 'X-Pos-Access-Token': token } : {}) },
      body: JSON.stringify({
        localId: crypto.randomUUID(),
        shiftId,
        customerId,
        customerInline: { name: 'Ana Gómez' },
        lines: [
          { productVariantId: 'b0000000-0000-4000-8000-000000000001', description: 'Camiseta <b>básica</b>',
            quantity: '3', lineTotal: '30000.00', subTotal: '25210.08', taxAmount: '4789.92' },
          { productVariantId: 'b0000000-0000-4000-8000-000000000002', description: 'Gorra',
            quantity: '1', lineTotal: '15000.00', subTotal: '12605.04', taxAmount: '2394.96' },
        ],
        payments: [{ method: 'Cash', amount: '45000.00' }],
      }),
    });
    return response.json();
  }, { shiftId, customerId: ANA });
}

for (const width of [1280, 768]) {
  e2e(`returns part of a sale of the shift at ${width} px`, async ({ page, shop, open }) => {
    const shiftId = await openedShift(page, open, shop);
    const sale = await sell(page, shiftId);
    await go(page, '/returns');
    await page.getByRole('heading', { name: 'Devoluciones', exact: true }).waitFor();
    await page.getByText('No hay devoluciones en este turno.').waitFor();
    await page.getByRole('button', { name: new RegExp(sale.invoiceNumber) }).waitFor();
    await look(page, `returns-list-${width}`);

    // A number that does not exist, then the sale's own number.
    const search = page.getByPlaceholder('Número o código de barras (cualquier caja)');
    await search.fill('FV-99999');
    await search.press('Enter');
    await page.getByText('No se encontró una factura con ese número.').waitFor();
    await search.fill(sale.invoiceNumber);
    await page.getByRole('button', { name: 'Buscar' }).click();
    await page.getByText('Camiseta <b>básica</b>').waitFor();

    const quantities = page.locator('input[inputmode="decimal"]');
    await quantities.first().fill('5');
    await page.getByText('Pendiente: 3').waitFor();
    assert.equal(await quantities.first().inputValue(), '3');
    await quantities.first().fill('1');
    await page.getByText('$10.000', { exact: true }).first().waitFor();
    await look(page, `returns-lines-${width}`);

    await page.getByRole('button', { name: 'Confirmar devolución' }).click();
    await page.getByText('Total a devolver: $10.000').waitFor();
    await look(page, `returns-confirm-${width}`);
    await page.getByRole('button', { name: 'Sí, devolver' }).click();
    await page.getByText(/Devolución DV-\d+ registrada\. Total devuelto/).waitFor();
    await page.getByText(/Nota crédito NC-\d+ publicada por/).waitFor();
    await page.getByText(/Saldo a favor total del cliente: \$30\.000/).waitFor();

    const [sent] = await apiRequests(shop, '/api/tenant/pos-returns');
    const body = JSON.parse(sent.body);
    assert.equal(body.customerId, ANA);
    assert.equal(body.lines.length, 1);
    assert.equal(body.lines[0].quantity, '1');
    assert.equal(body.lines[0].taxAmount, '1596.64');
    assert.equal(body.lines[0].productName, 'Camiseta <b>básica</b>');

    // The voucher opens; once closed the return is listed and expands.
    await page.getByRole('heading', { name: 'Comprobante de devolución' }).waitFor();
    await look(page, `returns-voucher-${width}`);
    await page.getByRole('button', { name: 'Cerrar', exact: true }).last().click();
    await page.getByRole('row', { name: /DV-\d+/ }).first().waitFor();
    await page.getByRole('button', { name: 'Ver líneas' }).click();
    await page.getByText('Líneas devueltas').waitFor();
    await page.getByText('Devuelto: 1').waitFor();
    await look(page, `returns-done-${width}`);
  }, { viewport: { width, height: 900 } });
}

for (const width of [1280, 768]) {
  e2e(`returns units typed with a decimal comma at ${width} px`, async ({ page, shop, open }) => {
    const shiftId = await openedShift(page, open, shop);
    const sale = await sell(page, shiftId);
    await go(page, '/returns');
    await page.getByRole('button', { name: new RegExp(sale.invoiceNumber) }).click();
    const quantity = page.locator('input[inputmode="decimal"]').first();
    await quantity.fill('1,5');
    await page.getByText('$15.000', { exact: true }).first().waitFor();  // half of the line's 30.000
    assert.equal(await quantity.inputValue(), '1,5');
    await page.getByRole('button', { name: 'Confirmar devolución' }).click();
    await page.getByText('Total a devolver: $15.000').waitFor();
    await page.getByText('• 1.5 × Camiseta <b>básica</b>').waitFor();
    await look(page, `returns-comma-${width}`);
    await page.getByRole('button', { name: 'Sí, devolver' }).click();
    await page.getByText(/Devolución DV-\d+ registrada\. Total devuelto/).waitFor();
    const [sent] = await apiRequests(shop, '/api/tenant/pos-returns');
    const [line] = JSON.parse(sent.body).lines;
    assert.equal(line.quantity, '1.5');
    assert.equal(line.taxAmount, '2394.96');
  }, { viewport: { width, height: 900 } });
}

e2e('a refused return shows the server text and keeps the typed units', async ({ page, shop, open }) => {
  const shiftId = await openedShift(page, open, shop);
  const sale = await sell(page, shiftId);
  await fetch(`${shop.origin}/__fixture/backoffice/fail`, {
    method: 'POST',
    body: JSON.stringify({ method: 'POST', path: '/api/tenant/pos-returns', status: 422,
      body: JSON.stringify({ message: 'La factura está en revisión.' }), times: 1 }),
  });
  await go(page, '/returns');
  await page.getByRole('button', { name: new RegExp(sale.invoiceNumber) }).click();
  const quantities = page.locator('input[inputmode="decimal"]');
  await quantities.nth(1).fill('1');
  await page.getByRole('button', { name: 'Confirmar devolución' }).click();
  await page.getByRole('button', { name: 'Sí, devolver' }).click();
  await page.getByText(/Error al registrar: .*La factura está en revisión\./).waitFor();
  assert.equal(await quantities.nth(1).inputValue(), '1');
  await page.getByText('No hay devoluciones en este turno.').waitFor();
  await look(page, 'returns-refused-1280');
});
