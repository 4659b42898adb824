// The pending-payments page in Chromium against the fake shop: the shift's invoice that
// still owes is listed, an amount above what it owes is not sent, a payment posts the
// typed amount with the chosen method and the list reloads with what is left; the 25 s
// refresh leaves the form being typed into as it is; a refused payment shows its text in
// place of the list until "Actualizar" brings it back.
import assert from 'node:assert/strict';
import { apiRequests, e2e, go, look, onOpenShift } from './harness.mjs';

const INVOICE = 'f1000000-0000-4000-8000-000000000001';
const PAY_PATH = `/api/tenant/pos-checkout/${INVOICE}/apply-payment`;

async function onPendingPage(page, open) {
  await onOpenShift(page, open);
  await go(page, '/pending-payments');
}

for (const width of [1280, 768]) {
  e2e(`pays part of a pending invoice at ${width} px`, async ({ page, shop, open }) => {
    await onPendingPage(page, open);
    await page.getByText('FV-900', { exact: true }).waitFor();
    await page.getByText('Vendedor: Cajero Demo').waitFor();
    await look(page, `pending-list-${width}`);

    await page.getByRole('button', { name: 'Pagar FV-900' }).click();
    const amount = page.getByLabel('Monto');
    assert.equal(await amount.inputValue(), '50000');
    await amount.fill('50000.03');
    await page.getByRole('button', { name: 'Registrar', exact: true }).click();
    await amount.fill('20.000');  // thousand points: twenty thousand as well
    await amount.fill('20000');
    await look(page, `pending-form-${width}`);
    assert.equal((await apiRequests(shop, PAY_PATH)).length, 0);

    await page.getByRole('button', { name: 'Registrar', exact: true }).click();
    await page.getByRole('button', { name: 'Pagar FV-900' }).waitFor();
    await page.getByText('$30.000').waitFor();
    const [sent] = await apiRequests(shop, PAY_PATH);
    const body = JSON.parse(sent.body);
    assert.equal(body.registerId, null);
    assert.equal(body.payments.length, 1);
    assert.equal(body.payments[0].method, 'Efectivo');
    assert.equal(Number(body.payments[0].amount), 20000);
    assert.equal(body.payments[0].posPaymentMethodId, 'a1b2c3d4-0001-4000-8000-000000000001');
    await look(page, `pending-paid-${width}`);
  }, { viewport: { width, height: 900 } });
}

for (const width of [1280, 768]) {
  e2e(`the 25 s refresh keeps the form being typed into at ${width} px`, async ({ page, shop, open }) => {
    await onPendingPage(page, open);
    await page.getByText('$50.000').waitFor();
    await page.getByRole('button', { name: 'Pagar FV-900' }).click();
    const amount = page.getByLabel('Monto');
    await amount.fill('20000');
    // Another register takes 10.000 meanwhile; the refresh brings what is left.
    await page.evaluate(async (path) => {
      const token = sessionStorage.getItem('velmora.pos.access_token_v1');
      await fetch(path, {
        method: 'POST',
        credentials: 'include',
        headers: { 'Content-Type': 'application/json', ...(token ? { 'X-Pos-Access-Token': token } : {}) },
        body: JSON.stringify({ payments: [{ method: 'Efectivo', amount: '10000' }] }),
      });
    }, PAY_PATH);
    await page.clock.fastForward(25000);
    await page.getByText('$40.000').waitFor();
    assert.equal(await amount.inputValue(), '20000');
    assert.ok(await amount.evaluate((field) => field === document.activeElement), 'the field keeps the focus');
    await look(page, `pending-refreshed-${width}`);
    await page.getByRole('button', { name: 'Registrar', exact: true }).click();
    await page.getByText('$20.000').waitFor();
    const sent = (await apiRequests(shop, PAY_PATH)).map((r) => JSON.parse(r.body).payments[0].amount);
    assert.deepEqual(sent.map(Number), [10000, 20000]);
  }, { viewport: { width, height: 900 }, clock: true });
}

e2e('a refused payment shows its text until the list is reloaded', async ({ page, shop, open }) => {
  await onPendingPage(page, open);
  await fetch(`${shop.origin}/__fixture/backoffice/fail`, {
    method: 'POST',
    body: JSON.stringify({ method: 'POST', path: PAY_PATH, status: 409,
      body: JSON.stringify({ message: 'El saldo cambió; actualiza.' }), times: 1 }),
  });
  await page.getByRole('button', { name: 'Pagar FV-900' }).click();
  await page.getByLabel('Monto').fill('1000');
  await page.getByRole('button', { name: 'Registrar', exact: true }).click();
  await page.getByText(/El saldo cambió; actualiza\./).waitFor();
  assert.equal(await page.getByText('FV-900', { exact: true }).count(), 0);
  await look(page, 'pending-refused-1280');
  await page.getByRole('button', { name: 'Actualizar', exact: true }).click();
  await page.getByText('FV-900', { exact: true }).waitFor();
  assert.equal(await page.getByLabel('Monto').inputValue(), '1000');
});
