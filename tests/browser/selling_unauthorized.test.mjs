// A 401 under a sale, in Chromium against the fake shop: to the checkout it refuses the sale
// (nothing stored, the cart kept); to the upload of a queued sale it pauses uploading. Either
// way the session-expired notice leads to the sign-in page, and after signing in again the
// shop ends up holding the sale exactly once.
import assert from 'node:assert/strict';
import {
  CASHIER, CHECKOUT, QUEUED, apiRequests, assertHeldOnce, chargeCoffee, e2e, fixtureControl,
  fixtureState, look, nextUploadPass, onOpenShift,
} from './harness.mjs';

// signInAgain: from the session-expired notice through the sign-in page back to the sale
// screen (the terminal stays paired and the shift open). The sign-in leads to the shift page,
// whose shell moves on to the sale screen by itself once it has read the open shift; the
// page's "Continuar turno" may show meanwhile, but it goes away with that move, so the test
// waits for the move instead of pressing it.
async function signInAgain(page) {
  await page.getByRole('button', { name: 'Ir al login' }).click();
  await page.getByLabel('Usuario cajero').fill(CASHIER.username);
  await page.getByLabel('PIN o contraseña').fill(CASHIER.password);
  await page.getByRole('button', { name: 'Ingresar al POS' }).click();
  await page.waitForURL((u) => u.pathname === '/pos').catch((e) => {
    throw new Error(`after signing in again the shell did not move to /pos (at ${page.url()}): ${e.message}`);
  });
}

e2e('a 401 to the checkout refuses the sale and keeps the cart; charged again after signing in, at 768 px', async ({ page, shop, open }) => {
  await onOpenShift(page, open, '100000');
  await fixtureControl(shop, { checkoutQueue: ['unauthorized'] });
  await chargeCoffee(page, 768);
  await page.getByRole('heading', { name: 'Sesión expirada' }).waitFor();
  await look(page, 'sale-unauthorized-768');
  // Nothing stored or queued: the dialog shows the refusal and the tab keeps its line.
  await page.getByText('Velmora: Sesión expirada. Vuelve a iniciar sesión.').first().waitFor();
  assert.equal(await page.getByText(QUEUED).count(), 0);
  assert.deepEqual((await fixtureState(shop)).sales, {});
  await signInAgain(page);
  // The stored tab brings the payment dialog back with its draft; signing in again does not
  // resend a refused sale: the cashier confirms it once more.
  const confirm = page.getByRole('dialog').getByRole('button', { name: 'Confirmar cobro $11.900' });
  await confirm.waitFor();
  assert.equal((await apiRequests(shop, CHECKOUT)).length, 1);
  await confirm.click();
  await page.getByText('FV-1001').first().waitFor();
  const held = (await fixtureState(shop)).sales;
  assert.equal(Object.keys(held).length, 1);
  assert.equal((await apiRequests(shop, CHECKOUT)).length, 2);
}, { viewport: { width: 768, height: 900 } });

e2e('a 401 to the upload of a queued sale pauses uploading until the cashier signs in again', async ({ page, shop, open }) => {
  await onOpenShift(page, open, '100000');
  await fixtureControl(shop, { checkoutQueue: ['unavailable', 'unauthorized'] });
  await chargeCoffee(page, 1280);
  await page.getByText(QUEUED).first().waitFor();
  await page.getByRole('heading', { name: 'Sesión expirada' }).waitFor();
  await look(page, 'sale-upload-unauthorized-1280');
  assert.deepEqual((await fixtureState(shop)).sales, {});
  await signInAgain(page);
  // The loop's next pass uploads the kept sale.
  await nextUploadPass(page);
  const sent = await assertHeldOnce(shop);
  assert.equal(sent.length, 3);
}, { clock: true });

