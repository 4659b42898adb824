// The shop failing under a sale, in Chromium against the fake shop: a dropped connection and
// an answer that never comes queue the sale (the 60 s limit runs on the page's timers, so the
// test moves the page clock instead of waiting); once the shop is back it holds the sale
// exactly once. The 401s are in selling_unauthorized.test.mjs.
import assert from 'node:assert/strict';
import {
  CHECKOUT, QUEUED, apiRequests, assertHeldOnce, chargeCoffee, e2e, fixtureControl, fixtureState,
  look, newSale, nextUploadPass, onOpenShift, openPayment, scanCoffee,
} from './harness.mjs';

for (const width of [1280, 768]) {
  e2e(`a dropped connection queues the sale, uploaded once when the shop is back, at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open, '100000');
    // Every post is dropped until the shop comes back: Chromium itself resends a post whose
    // reused connection was reset, so one drop alone may never reach the page.
    await fixtureControl(shop, { checkout: 'close' });
    await chargeCoffee(page, width);
    await page.getByText(QUEUED).first().waitFor();
    await look(page, `sale-receipt-dropped-${width}`);
    assert.deepEqual((await fixtureState(shop)).sales, {});
    await fixtureControl(shop, { checkout: 'created' });
    await nextUploadPass(page);
    const sent = await assertHeldOnce(shop);
    assert.ok(sent.length >= 2);
  }, { viewport: { width, height: 900 }, clock: true });
}

// The pill says the shop does not answer, with the queued sales. The page clock stands still
// once the sale is queued, so no pass of the loop's own can come: the upload that follows is
// the one the shop's first answer, or the browser's online event, brings.
const PAUSED_OFFLINE = [
  {
    name: 'the first answered request',
    width: 1280,
    async goOffline(context, shop) { await fixtureControl(shop, { checkout: 'close' }); },
    async comeBack(page, context, shop) {
      await fixtureControl(shop, { checkout: 'created' });
      await page.getByTitle('Actualizar productos y configuración').click();
    },
  },
  {
    name: 'the browser\'s online event',
    width: 768,
    async goOffline(context) { await context.setOffline(true); },
    async comeBack(page, context) { await context.setOffline(false); },
  },
];
for (const c of PAUSED_OFFLINE) {
  e2e(`offline, the pill says so and ${c.name} uploads the queued sale, at ${c.width} px`, async ({ page, shop, open, context }) => {
    await onOpenShift(page, open, '100000');
    await page.getByText('Pan tajado').first().waitFor();
    await c.goOffline(context, shop);
    await chargeCoffee(page, c.width);
    await page.getByText(QUEUED).first().waitFor();
    await newSale(page);
    const pill = page.getByTitle('Ver cola de sincronización');
    await pill.getByText('Sin conexión · 1 pendientes').waitFor();
    await look(page, `sale-offline-pill-${c.width}`);
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
    await c.comeBack(page, context, shop);
    await pill.getByText('Sincronizado').waitFor();
    await assertHeldOnce(shop);
  }, { viewport: { width: c.width, height: 900 }, clock: true });
}

e2e('no answer within 60 s queues the sale, uploaded once right after', async ({ page, shop, open }) => {
  await onOpenShift(page, open, '100000');
  await fixtureControl(shop, { checkoutQueue: ['hang', 'created'] });
  await page.clock.install();
  await scanCoffee(page, 1280);
  const dialog = await openPayment(page);
  // The page clock stands still from the confirm on, so the limit is measured in page time
  // alone, however slowly the machine gets to the post.
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  await dialog.getByRole('button', { name: 'Confirmar cobro $11.900' }).click();
  await expectEventually(async () => (await apiRequests(shop, CHECKOUT)).length === 1);
  await dialog.getByRole('button', { name: 'Procesando…' }).waitFor();
  await page.clock.fastForward(59000);
  assert.equal(await page.getByText(QUEUED).count(), 0);
  assert.ok(await dialog.getByRole('button', { name: 'Procesando…' }).isVisible());
  await page.clock.fastForward(1500);
  await page.getByText(QUEUED).first().waitFor();
  await page.clock.resume();
  await look(page, 'sale-receipt-timed-out-1280');
  await page.getByText('Sincronizado').first().waitFor({ timeout: 15000 });
  const sent = await assertHeldOnce(shop);
  assert.equal(sent.length, 2);
  // Ends the hanging answer so the shop stops at once.
  await shop.reset();
});

async function expectEventually(check, timeout = 10000) {
  const end = Date.now() + timeout;
  while (!(await check())) {
    if (Date.now() > end) throw new Error('condition not met in time');
    await new Promise((r) => setTimeout(r, 100));
  }
}
