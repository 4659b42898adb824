// The first road in Chromium against the fake shop: pairing the terminal, the cashier's
// sign-in, landing on "/shift" in the shell that fits the window, and leaving again; with
// what the page sends at each step (the shop's request log).
import assert from 'node:assert/strict';
import { CASHIER, TOKEN, apiRequests, e2e, header, look } from './harness.mjs';

const PAIRING_KEY = 'velmora.pos.paired_register_v1';
const REGISTER_ID = '5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11';

const tokenField = (page) => page.locator('input[maxlength="12"]');

async function gateOpen(page) {
  await page.locator('[data-update-gate]').waitFor({ state: 'detached' });
}

async function pair(page, token = TOKEN) {
  await tokenField(page).fill(token);
  await page.getByRole('button', { name: 'Emparejar' }).click();
}

async function signIn(page, password = CASHIER.password) {
  await page.getByLabel('Usuario cajero').fill(CASHIER.username);
  await page.getByLabel('PIN o contraseña').fill(password);
  await page.getByRole('button', { name: 'Ingresar al POS' }).click();
}

async function pairAndSignIn(page) {
  await pair(page);
  await page.getByText('Terminal emparejada').waitFor();
  await signIn(page);
  await page.waitForURL('**/shift');
}

e2e('pairs with the shop token, signs in and lands on /shift; a reload keeps the cashier in', async ({ page, shop, open }) => {
  await open('/');
  await gateOpen(page);
  await page.getByText('Empareja la terminal con su caja para empezar.').waitFor();
  await look(page, 'sign-in-token-1280');
  await pair(page);
  await page.getByText('Terminal emparejada').waitFor();
  await page.getByText('Caja 1', { exact: true }).waitFor();
  await page.getByText('Sede Centro').waitFor();
  await look(page, 'sign-in-form-1280');

  const [resolve] = await apiRequests(shop, '/pos/auth/resolve-token');
  const sent = JSON.parse(resolve.body);
  assert.equal(sent.token, TOKEN);
  assert.match(sent.deviceId, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  const stored = JSON.parse(await page.evaluate((k) => localStorage.getItem(k), PAIRING_KEY));
  assert.equal(stored.registerId, REGISTER_ID);
  assert.equal(stored.companyCode, 'DEMO');

  await signIn(page);
  await page.waitForURL('**/shift');
  const [login] = await apiRequests(shop, '/pos/auth/login');
  assert.deepEqual(JSON.parse(login.body), {
    companyCode: 'DEMO', username: CASHIER.username, password: CASHIER.password,
    registerId: REGISTER_ID, deviceId: sent.deviceId,
  });
  await page.getByText('Cajero Demo').first().waitFor();
  await look(page, 'shift-desktop-1280');

  await shop.reset();
  await page.reload();
  await page.getByText('Cajero Demo').first().waitFor();
  assert.equal(new URL(page.url()).pathname, '/shift');
  // The shell confirmed the session with the shop instead of sending the cashier away.
  const checks = await apiRequests(shop, '/pos/auth/session');
  assert.ok(checks.length >= 1);
});

e2e('short, wrong and unknown tokens and a wrong password each say why', async ({ page, shop, open }) => {
  await open('/');
  await gateOpen(page);
  const pairButton = page.getByRole('button', { name: 'Emparejar' });

  // Short: five characters cannot be sent.
  await tokenField(page).fill('ABC12');
  assert.equal(await pairButton.isDisabled(), true);

  // Wrong: what is not a letter or digit is dropped as it is typed.
  await tokenField(page).fill('');
  await tokenField(page).pressSequentially('CAJA-DEMO-01');
  assert.equal(await tokenField(page).inputValue(), 'CAJADEMO01');
  await pairButton.click();
  await page.getByText('El token no corresponde a ninguna caja activa.').waitFor();

  // Unknown: well formed, but no register has it; the field keeps it.
  await pair(page, 'ZZZZ9999ZZZZ');
  await page.getByText('El token no corresponde a ninguna caja activa.').waitFor();
  assert.equal(await tokenField(page).inputValue(), 'ZZZZ9999ZZZZ');
  assert.deepEqual((await apiRequests(shop, '/pos/auth/resolve-token')).map((r) => JSON.parse(r.body).token),
    ['CAJADEMO01', 'ZZZZ9999ZZZZ']);
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), PAIRING_KEY), null);
  await look(page, 'sign-in-unknown-token-1280');

  await pair(page);
  await page.getByText('Terminal emparejada').waitFor();
  await signIn(page, 'equivocada');
  await page.getByText('Velmora: Credenciales inválidas o sesión expirada. Verifica tu usuario y PIN.').waitFor();
  assert.equal(new URL(page.url()).pathname, '/');
  assert.equal(await page.getByLabel('Usuario cajero').inputValue(), CASHIER.username);
  const logins = await apiRequests(shop, '/pos/auth/login');
  assert.equal(logins.length, 1);
  assert.equal(JSON.parse(logins[0].body).password, 'equivocada');
  await look(page, 'sign-in-wrong-password-1280');
});

e2e('"Cambiar terminal" refused keeps the pairing; accepted removes it', async ({ page, open }) => {
  await open('/');
  await gateOpen(page);
  await pair(page);
  await page.getByText('Terminal emparejada').waitFor();

  const asked = [];
  page.once('dialog', (d) => { asked.push(d.message()); d.dismiss(); });
  await page.getByRole('button', { name: 'Cambiar terminal' }).click();
  assert.deepEqual(asked, ['¿Desemparejar esta terminal? Será necesario un nuevo token de caja para volver a usarla.']);
  await page.getByText('Terminal emparejada').waitFor();
  assert.notEqual(await page.evaluate((k) => localStorage.getItem(k), PAIRING_KEY), null);

  page.once('dialog', (d) => d.accept());
  await page.getByRole('button', { name: 'Cambiar terminal' }).click();
  await tokenField(page).waitFor();
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), PAIRING_KEY), null);
});

for (const [width, kind] of [[768, 'compact'], [769, 'desktop']]) {
  e2e(`a ${width} px window gets the ${kind} shell`, async ({ page, open }) => {
    await open('/');
    await gateOpen(page);
    await look(page, `sign-in-${width}`);
    await pairAndSignIn(page);
    await page.locator(`[data-shell="${kind}"]`).waitFor();
    assert.equal(await page.locator('[data-shell]').count(), 1);
    await page.getByText('Cajero Demo').first().waitFor();
    await look(page, `shift-${kind}-${width}`);
    if (kind === 'compact') {
      await page.getByRole('button', { name: 'Más' }).click();
      await page.getByText('Más opciones').waitFor();
      await look(page, `shift-compact-sheet-${width}`);
    } else {
      await page.getByRole('button', { name: 'Menú' }).click();
      await page.getByRole('link', { name: 'Historial cierres' }).first().waitFor();
      await look(page, `shift-desktop-menu-${width}`);
    }
  }, { viewport: { width, height: 900 } });
}

e2e('"Salir sin cerrar" goes back to sign-in and a reload does not sign the cashier in again', async ({ page, shop, open }) => {
  await open('/');
  await gateOpen(page);
  await pairAndSignIn(page);
  await page.getByRole('button', { name: 'Salir sin cerrar' }).click();
  await page.waitForURL((u) => u.pathname === '/');
  await page.getByRole('button', { name: 'Ingresar al POS' }).waitFor();
  assert.equal((await apiRequests(shop, '/pos/auth/logout')).length, 1);

  await page.reload();
  await gateOpen(page);
  await page.getByRole('button', { name: 'Ingresar al POS' }).waitFor();
  // Straight to a shell route: the shop no longer knows the session, so back to sign-in.
  await page.goto(shop.origin + '/shift');
  await page.waitForURL((u) => u.pathname === '/');
  await page.getByRole('button', { name: 'Ingresar al POS' }).waitFor();
});

e2e('the desktop refresh button reloads the session, then the catalogue past its cache', async ({ page, shop, open }) => {
  await open('/');
  await gateOpen(page);
  await pairAndSignIn(page);
  await shop.reset();
  const refresh = page.getByTitle('Actualizar productos, cuentas y configuración');
  await refresh.click();
  for (let i = 0; i < 100 && (await apiRequests(shop, '/api/tenant/pos-catalog')).length === 0; ++i)
    await page.waitForTimeout(50);
  const reloads = await apiRequests(shop, '/pos/auth/reload');
  const catalogue = await apiRequests(shop, '/api/tenant/pos-catalog');
  assert.equal(reloads.length, 1);
  assert.equal(catalogue.length, 1);
  // Past every cache: no validator of an earlier download is sent.
  assert.equal(header(catalogue[0], 'If-None-Match'), undefined);
  await page.waitForFunction(() => !document.querySelector('[title="Actualizar productos, cuentas y configuración"]').disabled);
});
