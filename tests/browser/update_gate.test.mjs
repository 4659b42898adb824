// The update gate in a plain browser page: without an update-service key it opens at once
// and never asks for a check; with a key but no desktop bridge the check fails and the
// interface stays closed behind "Reintentar", which checks again.
import assert from 'node:assert/strict';
import { e2e, look } from './harness.mjs';

// The version the module was built with: the project's, which ctest passes.
const VERSION = process.env.VELMORA_VERSION;
assert.ok(VERSION, 'VELMORA_VERSION is not set (ctest sets it)');

// withApiKey: serves the page shell with an update-service key set, as a build with one would.
async function withApiKey(page, key) {
  await page.route(/\/[^.]*$/, async (route) => {
    if (route.request().resourceType() !== 'document') return route.continue();
    const answer = await route.fetch();
    const html = (await answer.text()).replace('window.__POS_API_KEY__ = ""', `window.__POS_API_KEY__ = ${JSON.stringify(key)}`);
    await route.fulfill({ response: answer, body: html });
  });
}

e2e('without a key the gate opens at once and the sign-in page is usable', async ({ page, open }) => {
  await open('/');
  await page.locator('[data-update-gate]').waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => window.__POS_API_KEY__), '');
  assert.equal(await page.getByText('Actualización obligatoria').count(), 0);
});

e2e('with a key and no desktop bridge the check fails behind Reintentar', async ({ page, open }) => {
  await withApiKey(page, 'test-key');
  await open('/');
  const gate = page.locator('[data-update-gate]');
  await gate.getByRole('heading', { name: 'Actualización obligatoria' }).waitFor();
  const failure =
    "No se pudo validar versión: Comando Deskhost 'check_update' no disponible en modo navegador puro.";
  await gate.getByText(failure).waitFor();
  await gate.getByText(`Tu versión instalada: ${VERSION}`).waitFor();
  const update = gate.getByRole('button', { name: 'Actualizar ahora' });
  assert.equal(await update.isDisabled(), true);
  await look(page, 'update-gate-failed-1280');

  // The layer takes every click: nothing beneath it can be reached.
  const topmost = await page.evaluate(() => {
    const el = document.elementFromPoint(20, 20);
    return !!el && !!el.closest('[data-update-gate]');
  });
  assert.equal(topmost, true);

  await gate.getByRole('button', { name: 'Reintentar' }).click();
  await gate.getByText(failure).waitFor();
  await gate.getByRole('button', { name: 'Reintentar' }).waitFor();
});
