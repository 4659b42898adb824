// The access-token header on the real page: a request carries X-Pos-Access-Token when token
// mode is on and a token is stored, and none when either is off. The request is the
// sign-in page's pairing request; the shop's request log shows its headers.
import assert from 'node:assert/strict';
import { TOKEN, apiRequests, e2e, header } from './harness.mjs';

const TOKEN_KEY = 'velmora.pos.access_token_v1';

const cases = [
  { name: 'token mode on with a stored token', mode: 'true', token: 'tok-123', header: 'tok-123' },
  { name: 'token mode on without a token', mode: 'true', token: null, header: undefined },
  { name: 'token mode off with a stored token', mode: 'false', token: 'tok-123', header: undefined },
  { name: 'token mode given as the text "yes"', mode: '"yes"', token: 'tok-123', header: 'tok-123' },
];

for (const c of cases) {
  e2e(`access-token header: ${c.name}`, async ({ page, shop, open }) => {
    // The page shell as a build with this token mode would serve it.
    await page.route(/\/[^.]*$/, async (route) => {
      if (route.request().resourceType() !== 'document') return route.continue();
      const answer = await route.fetch();
      const html = (await answer.text()).replace(/window\.__POS_USE_TOKEN_AUTH__ = [^;]*;/,
        `window.__POS_USE_TOKEN_AUTH__ = ${c.mode};`);
      await route.fulfill({ response: answer, body: html });
    });
    if (c.token) await page.addInitScript(([k, v]) => sessionStorage.setItem(k, v), [TOKEN_KEY, c.token]);
    await open('/');
    await page.locator('[data-update-gate]').waitFor({ state: 'detached' });
    await page.locator('input[maxlength="12"]').fill(TOKEN);
    await page.getByRole('button', { name: 'Emparejar' }).click();
    await page.getByText('Terminal emparejada').waitFor();
    const [sent] = await apiRequests(shop, '/pos/auth/resolve-token');
    assert.equal(header(sent, 'X-Pos-Access-Token'), c.header);
  });
}
