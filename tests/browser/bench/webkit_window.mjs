// One WebKitGTK window driven over WebDriver, for the benches: WebKitWebDriver in its own
// Xvfb with one session of `binary` (the program, or MiniBrowser for a bare page); the data,
// cache and config folders are a fresh private folder and no session or accessibility bus
// is reachable, as the desktop tests start it. WEBKIT_WEBDRIVER_BIN and XVFB_RUN override
// the tools' paths.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const WEBKIT_WEBDRIVER_BIN = process.env.WEBKIT_WEBDRIVER_BIN ?? '/usr/bin/WebKitWebDriver';
const XVFB_RUN = process.env.XVFB_RUN ?? 'xvfb-run';

// processes: every process of the machine, with its parent, its CPU ticks and command line.
export function processes() {
  const out = [];
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      // Chromium rewrites its command line into one string: matched as text.
      const cmd = fs.readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0').join(' ');
      out.push({ pid: Number(name), ppid: Number(f[1]), cpu: Number(f[11]) + Number(f[12]), cmd });
    } catch {
      // gone meanwhile
    }
  }
  return out;
}
export const pssKB = (pid) => Number(/^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);

// subtree: `root` and every process under it.
export function subtree(root, all = processes()) {
  const under = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all) if (!under.has(p.pid) && under.has(p.ppid)) { under.add(p.pid); grew = true; }
  }
  return all.filter((p) => under.has(p.pid));
}

// webkitMemory: the proportional set size of the web processes under `rootPid`.
export function webkitMemory(rootPid) {
  const web = subtree(rootPid).filter((p) => /^\S*\/WebKitWebProcess /.test(p.cmd));
  if (web.length === 0) return { error: 'no WebKitWebProcess found' };
  let kb = 0;
  for (const p of web) kb += pssKB(p.pid);
  return { kb, processes: web.length };
}

// browserPid: the session's browser under the driver's process tree.
function browserPid(driverPid, binary) {
  const found = subtree(driverPid).find((p) => p.cmd.startsWith(`${binary} `));
  return found ? found.pid : null;
}

const freePort = () => new Promise((resolve, reject) => {
  const s = net.createServer();
  s.on('error', reject);
  s.listen(0, '127.0.0.1', () => {
    const { port } = s.address();
    s.close(() => resolve(port));
  });
});

export async function webkitWindow(binary, { name, view, probe = '', artefacts }) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-bench-webkit-'));
  for (const sub of ['data', 'cache', 'config', 'state']) fs.mkdirSync(path.join(home, sub));
  let port = await freePort();
  while (port === 1420) port = await freePort();
  const env = {
    ...process.env, XDG_DATA_HOME: path.join(home, 'data'), XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'), XDG_STATE_HOME: path.join(home, 'state'), NO_AT_BRIDGE: '1',
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(home, 'no-bus')}`,
  };
  const logFd = fs.openSync(path.join(home, 'driver.log'), 'w');
  const driver = spawn(XVFB_RUN, ['-a', '-s', '-screen 0 1600x1200x24', WEBKIT_WEBDRIVER_BIN, `--port=${port}`, '--host=local'],
    { env, detached: true, stdio: ['ignore', logFd, logFd] });
  fs.closeSync(logFd);
  const exited = new Promise((resolve) => driver.once('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  const http = async (method, tail, body) => {
    const r = await fetch(base + tail, { method, headers: { 'Content-Type': 'application/json' }, body: body && JSON.stringify(body) });
    const j = await r.json();
    if (!r.ok) throw new Error(`WebDriver ${method} ${tail}: ${j.value?.error}: ${j.value?.message}`);
    return j.value;
  };
  // The driver's log (the browser's own output with it) is kept: a crash shows there.
  const stop = async () => {
    try { process.kill(-driver.pid, 'SIGTERM'); } catch { /* gone */ }
    await exited;
    fs.mkdirSync(artefacts, { recursive: true });
    fs.copyFileSync(path.join(home, 'driver.log'), path.join(artefacts, `${name}.log`));
    fs.rmSync(home, { recursive: true, force: true });
  };
  let session;
  try {
    for (const started = Date.now(); ;) {
      const ready = await fetch(`${base}/status`).then((r) => r.ok, () => false);
      if (ready) break;
      if (Date.now() - started > 30000) throw new Error('WebKitWebDriver did not come up');
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    session = (await http('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
    })).sessionId;
  } catch (e) {
    await stop();
    throw e;
  }
  const s = `/session/${session}`;
  await http('POST', `${s}/timeouts`, { script: 600000, pageLoad: 120000 });
  await http('POST', `${s}/window/rect`, view);
  const execute = (script, args = []) => http('POST', `${s}/execute/sync`, { script, args });
  const tab = {
    execute,
    install: () => execute(`${probe}; return true;`),
    call: (name, arg) => http('POST', `${s}/execute/async`, {
      script: 'const done = arguments[arguments.length - 1];'
        + 'Promise.resolve().then(() => window.__bench[arguments[0]](arguments[1]))'
        + '.then(done, (e) => done({ error: String(e && e.stack || e) }));',
      args: [name, arg ?? null],
    }),
    run: (body) => execute(body),
    // The page's state polled from here: scripts cannot outlive a page load.
    async until(body, timeout = 60000) {
      for (const started = Date.now(); ;) {
        const v = await execute(body).catch(() => false);
        if (v) return v;
        if (Date.now() - started > timeout) throw new Error(`timed out waiting for: ${body}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
    go: (url) => http('POST', `${s}/url`, { url }),
    memory: () => webkitMemory(driver.pid),
    // The browser's process and its children, for what the whole window costs.
    browserPid: () => browserPid(driver.pid, binary),
    async close() {
      await http('DELETE', s).catch(() => {});
      await stop();
    },
  };
  return tab;
}

