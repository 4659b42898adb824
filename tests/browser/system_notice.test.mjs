// The system notice in Chromium: with a desktop bridge whose local database did not open,
// the page shell shows "Aviso del sistema" with the database's reason, as text; "OK" hides it.
import assert from 'node:assert/strict';
import { e2e, look, pairAndSignIn } from './harness.mjs';

const DB_ERROR = 'unable to open database file <b>(código 14)</b>';

// A bridge as the desktop program gives it when its database failed to open: every
// database command fails, the diagnosis reports why.
function brokenDatabaseBridge(dbError) {
  const calls = [];
  window.__bridgeCalls = calls;
  const answers = {
    get_app_version: '1.0.62',
    can_install_update_in_app: true,
    detect_update_platform: 'windows-x64',
    pos_diagnose: {
      dbOk: false, dbError, dbPath: null, catalogProductCount: 0, hasActiveShift: false, activeShiftId: null,
      offlineSalesPending: 0, offlineSalesSyncing: 0, offlineSalesFailed: 0, appVersion: '1.0.62',
      appDataVersion: 0, lastMigrationError: null,
    },
  };
  window.__DESKHOST__ = {
    core: {
      invoke(command, args) {
        calls.push(command);
        if (command in answers) return Promise.resolve(answers[command]);
        return Promise.reject(`Base de datos no disponible: ${dbError}`);
      },
    },
  };
}

for (const width of [1280, 768]) {
  e2e(`a database that did not open is told in the system notice at ${width} px`, async ({ page, open }) => {
    await page.addInitScript(brokenDatabaseBridge, DB_ERROR);
    await pairAndSignIn(page, open);
    const notice = page.getByRole('dialog', { name: 'Aviso del sistema' });
    await notice.waitFor();
    // The reason is text: its markup is shown, never applied.
    await notice.getByText(`Base de datos local: ${DB_ERROR}`).waitFor();
    assert.equal(await notice.locator('b').count(), 0);
    assert.ok((await page.evaluate(() => window.__bridgeCalls)).includes('pos_diagnose'));
    await look(page, `system-notice-db-${width}`);

    await notice.getByRole('button', { name: 'OK' }).click();
    await notice.waitFor({ state: 'detached' });
    await look(page, `system-notice-dismissed-${width}`);
  }, { viewport: { width, height: 900 } });
}
