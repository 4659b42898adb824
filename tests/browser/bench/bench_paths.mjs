// The build tree's paths the benches default to, set before the browser tests' harness
// reads them; SHOP_FIXTURE_BIN, DIST_DIR, CHROMIUM_BIN and ARTEFACT_DIR override them.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
process.env.SHOP_FIXTURE_BIN ??= path.join(root, 'build/bin/shop-fixture');
process.env.DIST_DIR ??= path.join(root, 'build/dist');
process.env.CHROMIUM_BIN ??= '/usr/bin/chromium';
process.env.ARTEFACT_DIR ??= path.join(root, 'build/browser-artefacts');
