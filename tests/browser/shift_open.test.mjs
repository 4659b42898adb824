// The shift opening page in Chromium against the fake shop: a typed initial cash opens the
// shift with the amount the cashier meant, the opening notice carries it, and the page goes on
// to the home path once nothing waits in the upload queue.
import assert from 'node:assert/strict';
import { apiRequests, e2e, look, signInToShift } from './harness.mjs';

for (const width of [1280, 768]) {
  e2e(`opens a shift with "140.000" as 140000 at ${width} px`, async ({ page, shop, open }) => {
    await signInToShift(page, open);
    await page.getByText('Abrir turno en caja').waitFor();
    await page.getByText('Sincronizadas').waitFor();
    await look(page, `shift-open-new-${width}`);

    const field = page.getByLabel('Base inicial de caja (efectivo)');
    await field.fill('doce');
    await page.getByRole('button', { name: 'Abrir caja y continuar' }).click();
    await page.getByText('Monto inválido. Usa solo números (ejemplo: 140000).').waitFor();
    await look(page, `shift-open-invalid-${width}`);
    assert.equal((await apiRequests(shop, '/api/tenant/pos-shifts/open')).length, 0);

    await field.fill('140.000');
    await page.getByRole('button', { name: 'Abrir caja y continuar' }).click();
    await page.waitForURL((u) => u.pathname === '/pos');
    const [notice] = await apiRequests(shop, '/api/tenant/pos-shifts/open');
    const sent = JSON.parse(notice.body);
    assert.equal(Number(sent.initialCash), 140000);
    assert.equal(sent.terminalLabel, 'deskhost-pos');

  }, { viewport: { width, height: 900 } });
}
