// The layaways page in Chromium against the fake shop: a customer is found (the walk-in
// customer is never offered), their active layaways are listed with paid and owed amounts,
// a deposit is taken through its dialog and the balance read again, a paid one is settled
// and leaves the list; a refused settlement shows its text.
import assert from 'node:assert/strict';
import { apiRequests, e2e, go, look, onOpenShift } from './harness.mjs';

const ANA = 'c1000000-0000-4000-8000-000000000001';
const CASH = 'a1b2c3d4-0001-4000-8000-000000000001';

// layaway: one made for Ana as the cart would make it, with a first deposit.
async function layaway(page, total, deposit) {
  return page.evaluate(async ({ customerId, total, deposit, method }) => {
    const token = sessionStorage.getItem('velmora.pos.access_token_v1');
    const response = await fetch('/pos/layaways', {
      method: 'POST',
      credentials: 'include',
      headers: { 'Content-Type': 'application/json', ...(token ? { 'X-Pos-Access-Token': token } : {}) },
      body: JSON.stringify({
        customerId,
        details: [{ productVariantId: 'b0000000-0000-4000-8000-000000000001', quantity: '1', unitPrice: total,
          lineTotal: total }],
        initialDeposit: { amount: deposit, posPaymentMethodId: method },
      }),
    });
    return response.json();
  }, { customerId: ANA, total, deposit, method: CASH });
}

// pickAna: types the search once and picks Ana.
async function pickAna(page) {
  await page.getByPlaceholder('Buscar por nombre o documento…').fill('Ana');
  await page.getByRole('button', { name: 'Ana Gómez · 1020304050' }).click();
}

for (const width of [1280, 768]) {
  e2e(`lists a customer's layaways and settles a paid one at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    const owing = await layaway(page, '100000.00', '40000.00');
    const paid = await layaway(page, '30000.00', '30000.00');
    await page.evaluate(() => {
      history.pushState(null, '', '/layaways');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await page.getByText('Seleccione un cliente para ver sus apartados.').waitFor();
    await pickAna(page);
    assert.equal(await page.getByPlaceholder('Buscar por nombre o documento…').inputValue(), 'Ana Gómez (1020304050)');
    await page.getByText(owing.layawayNumber, { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Abonar' }).waitFor();
    await look(page, `layaways-list-${width}`);

    await page.getByRole('button', { name: 'Liquidar' }).click();
    await page.getByText(paid.layawayNumber, { exact: true }).waitFor({ state: 'detached' });
    assert.equal((await apiRequests(shop, `/pos/layaways/${paid.salesLayawayId}/complete`)).length, 1);
    await look(page, `layaways-settled-${width}`);
  }, { viewport: { width, height: 900 } });
}

for (const width of [1280, 768]) {
  e2e(`takes a deposit into a layaway and shows the new balance at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    const [opened] = await apiRequests(shop, '/api/tenant/pos-shifts/open');
    const owing = await layaway(page, '100000.00', '40000.00');
    await go(page, '/layaways');
    await pickAna(page);
    const row = page.getByRole('row', { name: new RegExp(owing.layawayNumber) });
    await row.getByText('$60.000').waitFor();
    await row.getByRole('button', { name: 'Abonar' }).click();

    const dialog = page.getByRole('dialog', { name: 'Abonar saldo' });
    await dialog.getByText('Saldo pendiente').waitFor();
    await dialog.getByText('El abono queda como anticipo vinculado al apartado.').waitFor();
    const amount = dialog.getByRole('textbox');
    assert.equal(await amount.inputValue(), '60000');
    await amount.fill('25.000');
    await dialog.getByText('Faltante: $35.000').waitFor();
    await look(page, `layaways-deposit-${width}`);
    await dialog.getByRole('button', { name: 'Confirmar' }).click();
    await dialog.waitFor({ state: 'detached' });
    await row.getByText('$35.000').waitFor();
    await row.getByText('$65.000').waitFor();

    const [sent] = await apiRequests(shop, `/pos/layaways/${owing.salesLayawayId}/deposit`);
    const body = JSON.parse(sent.body);
    assert.equal(Number(body.amount), 25000);
    assert.equal(body.posPaymentMethodId, CASH);
    assert.equal(body.posShiftServerId, JSON.parse(opened.body).shiftId);
    // The shop booked it as an advance of the layaway.
    const state = await (await fetch(`${shop.origin}/__fixture/backoffice/state`)).json();
    const kept = state.layaways[owing.salesLayawayId];
    assert.deepEqual(kept.advances.map((a) => a.totalAmount), ['40000.00', '25000.00']);
    await look(page, `layaways-deposited-${width}`);
  }, { viewport: { width, height: 900 } });
}

e2e('a refused settlement shows its text in place of the table', async ({ page, shop, open }) => {
  await onOpenShift(page, open);
  const paid = await layaway(page, '30000.00', '30000.00');
  await fetch(`${shop.origin}/__fixture/backoffice/fail`, {
    method: 'POST',
    body: JSON.stringify({ method: 'POST', path: `/pos/layaways/${paid.salesLayawayId}/complete`, status: 409,
      body: JSON.stringify({ message: 'El apartado está bloqueado.' }), times: 1 }),
  });
  await page.evaluate(() => {
    history.pushState(null, '', '/layaways');
    dispatchEvent(new PopStateEvent('popstate'));
  });
  await page.getByText('Seleccione un cliente para ver sus apartados.').waitFor();
  await pickAna(page);
  await page.getByRole('button', { name: 'Liquidar' }).click();
  await page.getByText(/El apartado está bloqueado\./).waitFor();
  await look(page, 'layaways-refused-1280');
  await page.getByRole('button', { name: 'Actualizar', exact: true }).click();
  await page.getByText(paid.layawayNumber, { exact: true }).waitFor();
});
