// The main road of a sale in Chromium against the fake shop: a scanned code adds the product,
// the payment dialog takes cash with change, and the receipt shows the shop's number; the
// request carried the line, the payment and the totals.
import assert from 'node:assert/strict';
import {
  QUEUED, apiRequests, chargeCoffee, checkoutLocalIds, e2e, fixtureControl, fixtureState, look,
  nextUploadPass, onOpenShift, openPayment, scanCoffee, scanKeys,
} from './harness.mjs';

e2e('a sale the shop cannot take (5xx) is queued, then uploaded exactly once', async ({ page, shop, open }) => {
  await onOpenShift(page, open, '100000');
  await fixtureControl(shop, { checkout: 'unavailable' });
  await chargeCoffee(page, 1280);
  await page.getByText(QUEUED).first().waitFor();
  await look(page, 'sale-receipt-queued-1280');
  await fixtureControl(shop, { checkout: 'created' });
  await nextUploadPass(page);
  const posted = (await fixtureState(shop)).sales;
  assert.equal(Object.keys(posted).length, 1);
  // The refused checkout, the immediate retry after queueing and the loop's upload: always the
  // same local sale, which the shop holds once.
  const sent = await checkoutLocalIds(shop);
  assert.ok(sent.length >= 2);
  assert.deepEqual(new Set(sent), new Set(Object.keys(posted)));
}, { clock: true });

for (const width of [1280, 768]) {
  e2e(`a scanned product paid in cash with change, online, at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open, '100000');
    await page.getByText('Pan tajado').first().waitFor();
    await look(page, `sale-empty-${width}`);
    const search = page.locator('input[type="search"], input[placeholder*="Buscar"]').first();
    await search.waitFor();
    await search.focus();
    await scanKeys(page, '7700000000011');
    await look(page, `sale-scanned-${width}`);
    if (width < 769) await page.getByRole('button', { name: /^Ver carrito/ }).click();
    const dialog = await openPayment(page);
    await dialog.getByLabel('Recibido del cliente').fill('20000');
    await look(page, `sale-payment-${width}`);
    await dialog.getByRole('button', { name: 'Confirmar cobro $11.900' }).click();
    await page.getByText('FV-1001').first().waitFor();
    await look(page, `sale-receipt-${width}`);

    await page.getByText('Vuelto').first().waitFor();
    if (width === 1280) {
      // On paper: the receipt alone, 80 mm wide, with its barcode.
      await page.emulateMedia({ media: 'print' });
      const area = page.locator('#pos-receipt-print-area');
      assert.ok(await area.locator('svg').first().isVisible());
      assert.equal(await page.locator('[data-shell]').evaluate((el) => getComputedStyle(el).visibility), 'hidden');
      await look(page, 'sale-receipt-print-80mm');
      await page.emulateMedia({ media: 'screen' });
    }

    const checkouts = await apiRequests(shop, '/api/tenant/pos-checkout');
    assert.equal(checkouts.length, 1);
    const sent = JSON.parse(checkouts[0].body);
    assert.equal(sent.lines.length, 1);
    assert.deepEqual(
      [sent.lines[0].quantity, sent.lines[0].unitPriceWithTax, sent.lines[0].subTotal, sent.lines[0].taxAmount, sent.lines[0].lineTotal],
      ['1', '11900', '10000', '1900', '11900']);
    assert.deepEqual(sent.payments.map((p) => [p.method, p.amount, p.receivedAmount, p.changeAmount]),
      [['Cash', '11900', '20000', '8100']]);
  }, { viewport: { width, height: 900 } });
}

// Part by card, the rest in cash with change: the shop's number on the receipt, both payments
// with the cash row's change, and the request carrying both drafts as the dialog left them.
for (const width of [1280, 768]) {
  e2e(`a sale paid by card and in cash with change, online, at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open, '100000');
    await scanCoffee(page, width);
    const dialog = await openPayment(page);
    const rows = dialog.locator('[data-draft]');
    await rows.first().waitFor();
    assert.equal(await rows.count(), 1);
    await rows.nth(0).getByLabel('Monto').fill('6900');
    await rows.nth(0).getByLabel('Recibido del cliente').fill('10000');
    await dialog.getByRole('button', { name: '+ Agregar otra forma de pago' }).click();
    await rows.nth(1).waitFor();
    // The new row takes what is missing.
    assert.equal(await rows.nth(1).getByLabel('Monto').inputValue(), '5000');
    await rows.nth(1).getByLabel('Forma de pago').selectOption({ label: 'Tarjeta' });
    await rows.nth(1).getByLabel('Referencia / Autorización').fill('AUT-778');
    assert.equal(await rows.nth(1).getByLabel('Recibido del cliente').count(), 0);
    await look(page, `sale-two-payments-${width}`);
    await dialog.getByRole('button', { name: 'Confirmar cobro $11.900' }).click();

    await page.getByText('FV-1001').first().waitFor();
    const receipt = page.getByRole('dialog').filter({ hasText: 'Venta registrada' }).first();
    await receipt.getByText('Formas de pago:').first().waitFor();
    const text = (await receipt.innerText()).replace(/\s+/g, ' ');
    for (const part of ['Efectivo $6.900', 'Recibido $10.000', 'Vuelto $3.100', 'Tarjeta $5.000', 'Ref AUT-778', 'TOTAL: $11.900'])
      assert.ok(text.includes(part), `the receipt shows "${part}": ${text}`);
    await look(page, `sale-two-payments-receipt-${width}`);

    const checkouts = await apiRequests(shop, '/api/tenant/pos-checkout');
    assert.equal(checkouts.length, 1);
    const sent = JSON.parse(checkouts[0].body);
    assert.deepEqual(sent.payments, [
      { posPaymentMethodId: 'a1b2c3d4-0001-4000-8000-000000000001', method: 'Cash', amount: '6900', receivedAmount: '10000', changeAmount: '3100' },
      { posPaymentMethodId: 'a1b2c3d4-0001-4000-8000-000000000002', method: 'Card', amount: '5000', reference: 'AUT-778' },
    ]);
    assert.deepEqual(
      [sent.lines[0].subTotal, sent.lines[0].taxAmount, sent.lines[0].lineTotal],
      ['10000', '1900', '11900']);
    const held = (await fixtureState(shop)).sales;
    assert.deepEqual(Object.keys(held), [sent.localId]);
    assert.equal(held[sent.localId].answer.changeAmount, '3100.00');
  }, { viewport: { width, height: 900 } });
}
