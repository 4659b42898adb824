// The in-page half of catalogue_bench.mjs: the same script is put into every page measured
// (the sale screen and both plain pages, in Chromium and in WebKitGTK), so that every figure
// is taken the same way. It finds the search field, the grid's scroller and the cart by what
// the pages share (the field's label, the grid's classes, the "Factura actual" heading), and
// answers each measurement as a promise of plain JSON.
(() => {
  if (window.__bench) return;
  const now = () => performance.now();
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(now())));
  // afterFrame: once the frame after this point has been presented (a task after its callbacks).
  const afterFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(now()), 0)));
  const visible = (el) => !!el && el.getClientRects().length > 0;

  function field() {
    return [...document.querySelectorAll('input[aria-label="Buscar producto"]')].find(visible) ?? null;
  }
  function grid() {
    return [...document.querySelectorAll('div.grid.grid-cols-2')].find(visible) ?? null;
  }
  function cart() {
    const h = [...document.querySelectorAll('h2')].find((e) => e.textContent.trim() === 'Factura actual');
    return h ? h.closest('section') : null;
  }
  function tileCount() {
    const g = grid();
    return g ? g.querySelectorAll('button').length : 0;
  }

  // put: the field's text replaced, with the input event a browser sends for it.
  function put(el, value, data = null) {
    const shorter = value.length < el.value.length;
    el.value = value;
    el.dispatchEvent(new InputEvent('input', {
      bubbles: true, data, inputType: shorter ? 'deleteContentBackward' : 'insertText',
    }));
  }

  // settle: until the page has drawn frames for `quiet` ms with no gap above `gap` ms.
  async function settle({ quiet = 200, gap = 50, timeout = 60000 } = {}) {
    const start = now();
    let last = await frame();
    let calmSince = last;
    for (;;) {
      const t = await frame();
      if (t - last > gap) calmSince = t;
      last = t;
      if (t - calmSince >= quiet) return { ms: t - start };
      if (t - start > timeout) return { ms: t - start, timeout: true };
    }
  }

  // search: the field set to `value` (when it holds something else) and the page settled.
  async function search(value) {
    const el = field();
    if (!el) return { error: 'no search field' };
    if (el.value !== value) put(el, value);
    await settle();
    return { value: el.value, tiles: tileCount() };
  }

  // keystroke: from `from` (set and settled first) to `to` with one input event; the time
  // from just before the dispatch to the frame that shows the grid's changed tiles, checked
  // after each frame's callbacks (the page may answer in its own frame callback).
  async function keystroke({ from, to, timeout = 30000 }) {
    await search(from);
    const el = field();
    const g = grid();
    if (!el || !g) return { error: 'no search field or grid' };
    let changedAt = null;
    const mo = new MutationObserver(() => { changedAt ??= now(); });
    mo.observe(g, { childList: true, subtree: true, characterData: true });
    const changed = () => {
      if (changedAt === null && mo.takeRecords().length > 0) changedAt = now();
      return changedAt !== null;
    };
    const t0 = now();
    put(el, to, to.slice(-1) || null);
    for (;;) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const t = await new Promise((resolve) => setTimeout(() => resolve(now()), 0));
      if (changed()) {
        mo.disconnect();
        // The frame after, for an engine that paints after the frame's tasks have run.
        const next = await frame();
        return { ms: t - t0, dom: changedAt - t0, next: next - t0, tiles: tileCount() };
      }
      if (t - t0 > timeout) {
        mo.disconnect();
        return { ms: null, why: 'the grid did not change', tiles: tileCount() };
      }
    }
  }

  // scan: `code` typed a character every `gap` ms, then Enter; the time from the Enter to
  // the product's name in the cart. Then what the field holds once the page settled.
  async function scan({ code, name, gap = 5, timeout = 10000, typingLimit = 10000 }) {
    await search('');
    const el = field();
    const c = cart();
    if (!el || !c) return { error: 'no search field or cart' };
    el.focus();
    const inCart = () => c.textContent.includes(name);
    if (inCart()) return { error: `"${name}" is in the cart already` };
    let inCartAt = null;
    let resolveSeen;
    const seen = new Promise((resolve) => { resolveSeen = resolve; });
    const mo = new MutationObserver(() => {
      if (inCartAt === null && inCart()) {
        inCartAt = now();
        resolveSeen();
      }
    });
    mo.observe(c, { childList: true, subtree: true, characterData: true });
    const typedFrom = now();
    for (let i = 0; i < code.length; i++) {
      if (i > 0) await new Promise((resolve) => setTimeout(resolve, gap));
      // A page that draws a frame between two digits, each a long one, would take minutes.
      if (now() - typedFrom > typingLimit) {
        mo.disconnect();
        const typed = el.value;
        await search('');
        return { ms: null, error: `typing given up after ${i} digits and ${Math.round(now() - typedFrom)} ms`, typed };
      }
      put(el, el.value + code[i], code[i]);
    }
    await new Promise((resolve) => setTimeout(resolve, gap));
    const heldAtEnter = el.value;
    const t0 = now();
    for (const type of ['keydown', 'keyup'])
      el.dispatchEvent(new KeyboardEvent(type, { key: 'Enter', code: 'Enter', bubbles: true, cancelable: true }));
    const timer = new Promise((resolve) => setTimeout(resolve, timeout));
    await Promise.race([seen, timer]);
    mo.disconnect();
    await settle({ timeout: 5000 });
    const banner = [...document.querySelectorAll('[role="status"], [role="alert"]')]
      .map((e) => e.textContent.trim()).filter(Boolean).join(' | ').slice(0, 160);
    return {
      ms: inCartAt === null ? null : inCartAt - t0,
      typing: t0 - typedFrom,
      heldAtEnter,
      fieldAfter: el.value,
      ok: inCartAt !== null && heldAtEnter === code && el.value === '',
      banner,
    };
  }

  // scroll: the grid's scroller from the top down by one fixed step a frame, sized to reach
  // the bottom in `seconds` at 60 frames a second; stops at the bottom or after `seconds`.
  async function scroll({ seconds = 3, long = 20 }) {
    await search('');
    const g = grid();
    const s = g && g.parentElement;
    if (!s) return { error: 'no grid' };
    s.scrollTop = 0;
    await settle();
    const step = Math.max(1, Math.ceil((s.scrollHeight - s.clientHeight) / (seconds * 60)));
    const times = [];
    const start = await frame();
    times.push(start);
    let bottom = false;
    while (!bottom && now() - start < seconds * 1000) {
      s.scrollTop += step;
      const t = await frame();
      times.push(t);
      bottom = s.scrollTop + s.clientHeight >= s.scrollHeight - 1;
    }
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    const elapsed = times[times.length - 1] - start;
    const reached = s.scrollTop;
    const max = s.scrollHeight - s.clientHeight;
    s.scrollTop = 0;
    await settle();
    return {
      fps: gaps.length / (elapsed / 1000),
      longShare: gaps.filter((d) => d > long).length / Math.max(1, gaps.length),
      worst: Math.max(0, ...gaps),
      frames: gaps.length,
      step,
      bottom,
      reached,
      max,
    };
  }

  function dom() {
    return { elements: document.getElementsByTagName('*').length, tiles: tileCount() };
  }

  function layout() {
    const g = grid();
    const s = g && g.parentElement;
    if (!s) return { error: 'no grid' };
    const r = s.getBoundingClientRect();
    return {
      width: Math.round(r.width), height: Math.round(r.height),
      columns: getComputedStyle(g).gridTemplateColumns.split(' ').length,
      viewport: [innerWidth, innerHeight],
    };
  }

  // enter: the sale screen coming up, from the navigation to `path`: either the page's own
  // (after a press on the button with text `button`) or a history entry pushed here, as the
  // page's links do it. `usable` is the first frame with tiles
  // in which a keystroke (a space, which the search trims away) gets its frame within
  // `usableWithin` ms; `refreshed` is the end of the last frame gap above `gap` ms after the
  // catalogue request's answer came in (the page's main thread free again), taken once the
  // page then stayed calm for `calm` ms. With `mayFetchNothing` (the first entry after a
  // sign-in, which shows the catalogue the sign-in downloaded), an entry that has sent no
  // request `quiet` ms after it became usable ends there, with no `refreshed`.
  async function enter({ button, path, request, usableWithin = 100, gap = 50, calm = 1000, timeout = 60000,
                         mayFetchNothing = false, quiet = 3000 }) {
    const b = button && [...document.querySelectorAll('button')].find((e) => e.textContent.trim() === button);
    if (button && !b) return { error: `no "${button}" button` };
    const started = now();
    let t0 = null;
    const seenPush = (url) => {
      if (t0 === null && url != null && new URL(url, location.href).pathname === path) t0 = now();
    };
    const push = history.pushState;
    const replace = history.replaceState;
    history.pushState = function (state, title, url) { seenPush(url); return push.apply(this, arguments); };
    history.replaceState = function (state, title, url) { seenPush(url); return replace.apply(this, arguments); };
    const restore = () => {
      history.pushState = push;
      history.replaceState = replace;
    };
    const entry = () => performance.getEntriesByType('resource').find((x) => x.name.includes(request) && x.startTime >= started);
    let answered = null;
    const po = new PerformanceObserver((list) => {
      for (const e of list.getEntries())
        if (answered === null && e.name.includes(request) && e.startTime >= started) answered = e.responseEnd;
    });
    po.observe({ type: 'resource' });
    let answeredAt = null;
    let firstTile = null;
    let usable = null;
    let trying = false;
    let spaced = false;
    let lastGapEnd = null;
    if (b) {
      b.click();
    } else {
      t0 = now();
      history.pushState({}, '', path);
      dispatchEvent(new PopStateEvent('popstate'));
    }
    let last = now();
    for (;;) {
      const t = await frame();
      // A navigation not made through the history API shows here first.
      if (t0 === null && location.pathname === path) t0 = t;
      if (answered === null) answered = entry()?.responseEnd ?? null;
      if (answered !== null && answeredAt === null) answeredAt = t;
      if (answered !== null && t > answered && t - last > gap) lastGapEnd = t;
      last = t;
      if (t0 !== null && firstTile === null && location.pathname === path && tileCount() > 0) firstTile = t - t0;
      if (t0 !== null && usable === null && !trying && location.pathname === path && tileCount() > 0 && field()) {
        trying = true;
        const el = field();
        const sent = now();
        spaced = !spaced;
        put(el, spaced ? ' ' : '', spaced ? ' ' : null);
        afterFrame().then((done) => {
          if (done - sent <= usableWithin) usable ??= sent - t0;
          trying = false;
        });
      }
      if (mayFetchNothing && usable !== null && !trying && answered === null && t - (t0 + usable) >= quiet) {
        po.disconnect();
        restore();
        if (field().value !== '') put(field(), '');
        await settle();
        return { firstTile, usable, refreshed: null, answered: null, waited: t0 - started, fetched: false };
      }
      const free = answered === null ? null : Math.max(answeredAt, lastGapEnd ?? 0);
      if (usable !== null && !trying && free !== null && t - free >= calm) {
        po.disconnect();
        restore();
        if (field().value !== '') put(field(), '');
        await settle();
        return { firstTile, usable, refreshed: free - t0, answered: answered - t0, waited: t0 - started };
      }
      if (t - started > timeout) {
        po.disconnect();
        restore();
        const rel = (v) => (v === null || t0 === null ? null : v - t0);
        return { firstTile, usable, refreshed: null, answered: rel(answered), why: t0 === null ? `never at ${path}` : 'timed out' };
      }
    }
  }

  window.__bench = { settle, search, keystroke, scan, scroll, dom, layout, enter };
})();
