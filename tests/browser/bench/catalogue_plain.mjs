// The plain pages catalogue_bench.mjs sets beside the sale screen: the same products, tile
// markup and built stylesheet, in hand-written JavaScript, so a figure of the program can be
// told from what the browser itself costs. "/?mode=all" renders every matching tile;
// "/?mode=window" only the rows in and near the view (fixed pitch, the columns the CSS
// gives, three spare rows each side as the program's grid has). Both apply the search once a
// frame, as the sale screen does. `w` and `h` give the grid's scroller the size it has on
// the sale screen. Enter in the field looks the code up and adds a line to a simple cart.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const PAGE = String.raw`<!doctype html>
<html lang="es"><head><meta charset="utf-8"><title>Catálogo</title>
<link rel="stylesheet" href="/style.css"></head>
<body class="font-sans text-slate-800 bg-slate-50">
<div class="flex gap-3 p-3 items-start">
  <section class="min-w-0 flex flex-col gap-2 bg-white rounded-2xl border border-slate-200 p-3">
    <div class="relative">
      <input type="text" autocomplete="off" inputmode="numeric" placeholder="Buscar por nombre o código de barras…"
        aria-label="Buscar producto" class="w-full rounded-xl border border-slate-300 bg-white pl-10 pr-12 py-3 text-base text-slate-900 placeholder:text-slate-400 focus:outline-none focus:ring-2 focus:ring-indigo-500 focus:border-indigo-500">
    </div>
    <div id="scroller" class="h-full overflow-y-auto" style="overflow-anchor: none">
      <div id="grid" class="grid grid-cols-2 sm:grid-cols-3 lg:grid-cols-4 xl:grid-cols-5 gap-3"></div>
    </div>
  </section>
  <section class="w-full md:w-96 lg:w-[26rem] shrink-0 flex flex-col gap-3 bg-white rounded-2xl border border-slate-200 p-3">
    <h2 class="text-base font-semibold text-slate-900">Factura actual</h2>
    <div id="lines" class="flex flex-col gap-2"></div>
  </section>
</div>
<script>
const params = new URLSearchParams(location.search);
const windowed = params.get('mode') === 'window';
const field = document.querySelector('input');
const scroller = document.getElementById('scroller');
const grid = document.getElementById('grid');
scroller.style.width = (params.get('w') || 720) + 'px';
scroller.style.height = (params.get('h') || 560) + 'px';

const price = (s) => '$' + String(Math.round(Number(s))).replace(/\B(?=(\d{3})+(?!\d))/g, '.');
const number = (s) => String(Number(s));
const lower = (s) => s.toLowerCase();

// One skeleton, cloned per tile: the markup of the program's product card.
const skeleton = document.createElement('template');
skeleton.innerHTML = '<button type="button" class="group flex flex-col text-left rounded-xl border border-slate-200 bg-white overflow-hidden shadow-sm hover:border-indigo-300 hover:shadow focus:outline-none focus:ring-2 focus:ring-indigo-500">'
  + '<div class="relative w-full aspect-[4/3] bg-slate-100"></div>'
  + '<div class="flex flex-col gap-0.5 p-2.5 flex-1 min-h-0">'
  + '<span class="text-[11px] leading-4 min-h-4 uppercase tracking-wide text-slate-500 truncate"></span>'
  + '<span class="text-sm font-semibold text-slate-900 leading-snug min-h-[2.75em] line-clamp-2 break-words"></span>'
  + '<span class="text-xs leading-4 min-h-4 text-slate-500 line-clamp-1 break-words"></span>'
  + '<div class="mt-auto flex items-end justify-between gap-2 pt-1"><div class="flex flex-col min-w-0">'
  + '<span class="text-base font-bold text-slate-900"></span><span class="text-xs text-slate-500"></span></div>'
  + '<span aria-hidden="true" class="shrink-0 w-8 h-8 rounded-full bg-indigo-600 text-white text-lg font-bold flex items-center justify-center">+</span>'
  + '</div></div></button>';
const badge = (classes, text) => {
  const s = document.createElement('span');
  s.className = classes;
  s.textContent = text;
  return s;
};

function tile(p) {
  const b = skeleton.content.firstChild.cloneNode(true);
  const [picture, details] = b.children;
  if (p.imageUrl) {
    const img = document.createElement('img');
    img.src = p.imageUrl;
    img.alt = p.name;
    img.loading = 'lazy';
    img.className = 'absolute inset-0 w-full h-full object-cover';
    img.onerror = () => img.remove();
    picture.append(img);
  }
  if (Number(p.ivaPercent) > 0)
    picture.append(badge('absolute top-1.5 right-1.5 rounded-md bg-white/90 px-1.5 py-0.5 text-[11px] font-semibold text-slate-700 shadow-sm', 'IVA ' + number(p.ivaPercent) + '%'));
  if (!(Number(p.stock) > 0)) {
    const s = badge('absolute bottom-1.5 left-1.5 w-6 h-6 rounded-full bg-red-600 text-white text-sm font-bold flex items-center justify-center shadow', '!');
    s.title = 'Sin stock disponible';
    s.setAttribute('aria-label', 'Sin stock disponible');
    picture.append(s);
  }
  const [category, name, variant, bottom] = details.children;
  category.textContent = p.category;
  name.textContent = p.name;
  variant.textContent = Object.entries(p.attributes).map(([k, v]) => k + ': ' + v).join(' · ');
  const [amount, stock] = bottom.firstChild.children;
  amount.textContent = price(p.unitPrice);
  stock.textContent = 'Stock: ' + number(p.stock);
  b.onclick = () => addLine(p);
  return b;
}

function addLine(p) {
  const line = document.createElement('div');
  line.className = 'flex justify-between text-sm text-slate-900';
  line.append(badge('font-medium', p.name), badge('', price(p.unitPrice)));
  document.getElementById('lines').append(line);
}

let products = [];
let haystacks = [];
let anyInStock = false;
let shown = [];

// Matching as the program's search does it: trimmed, lower-case, anywhere in the name,
// code, barcode or attributes; an empty search shows what is in stock.
function filter(text) {
  const q = lower(text.trim());
  const out = [];
  for (let i = 0; i < products.length; i++) {
    const keep = q === '' ? !anyInStock || Number(products[i].stock) > 0 : haystacks[i].includes(q);
    if (keep) out.push(i);
  }
  return out;
}

// Every matching tile, built anew.
function renderAll() {
  const f = document.createDocumentFragment();
  for (const i of shown) f.append(tile(products[i]));
  grid.replaceChildren(f);
}

// The window: rows of one pitch, measured once from a built row. A tile that stays in the
// window stays in the page untouched; only the rows entering or leaving it change.
let pitch = 0;
let columns = 1;
let built = { list: null, from: 0, to: 0 };
function measure() {
  columns = getComputedStyle(grid).gridTemplateColumns.split(' ').length;
  const first = grid.querySelector('button');
  if (first) pitch = first.offsetHeight + parseFloat(getComputedStyle(grid).rowGap || '0');
}
function renderWindow() {
  const rows = Math.ceil(shown.length / columns);
  let firstRow = 0;
  let endRow = Math.min(rows, 6);
  if (pitch > 0) {
    firstRow = Math.max(0, Math.floor(scroller.scrollTop / pitch) - 3);
    endRow = Math.min(rows, Math.ceil((scroller.scrollTop + scroller.clientHeight) / pitch) + 3);
    firstRow = Math.min(firstRow, endRow);
  }
  const from = firstRow * columns;
  const to = Math.min(shown.length, endRow * columns);
  const old = built;
  if (old.list !== shown || from >= old.to || to <= old.from) {
    const f = document.createDocumentFragment();
    for (let k = from; k < to; k++) f.append(tile(products[shown[k]]));
    grid.replaceChildren(f);
  } else {
    for (let k = old.from; k < from; k++) grid.firstChild.remove();
    for (let k = to; k < old.to; k++) grid.lastChild.remove();
    const before = document.createDocumentFragment();
    for (let k = from; k < old.from; k++) before.append(tile(products[shown[k]]));
    grid.prepend(before);
    const after = document.createDocumentFragment();
    for (let k = old.to; k < to; k++) after.append(tile(products[shown[k]]));
    grid.append(after);
  }
  built = { list: shown, from, to };
  grid.style.paddingTop = firstRow * pitch + 'px';
  grid.style.paddingBottom = (rows - endRow) * pitch + 'px';
}

function render() {
  if (!windowed) return renderAll();
  renderWindow();
  if (pitch === 0 && shown.length > 0) {
    measure();
    renderWindow();
  }
}

// oncePerFrame: a call that runs fn in the next frame's animation callbacks; every call
// before that frame comes to one run.
function oncePerFrame(fn) {
  let pending = false;
  return () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      fn();
    });
  };
}

// The search applies once a frame at most, as on the sale screen: a scanner's digits a few
// milliseconds apart cost one render, not one each.
const schedule = oncePerFrame(() => {
  shown = filter(field.value);
  render();
});
field.addEventListener('input', schedule);
// The window follows the scroll in the frame's animation callbacks, from the offset that
// frame paints, as the sale screen's grid measures it. Rendered in the scroll event itself, a
// flick of more than the spare rows a frame would paint the rows of the frame before, off
// screen, and the frame would show only the padding.
const followScroll = oncePerFrame(renderWindow);
scroller.addEventListener('scroll', () => { if (windowed) followScroll(); });
field.addEventListener('keydown', (e) => {
  if (e.key !== 'Enter') return;
  e.preventDefault();
  const code = field.value.trim();
  const p = products.find((x) => x.barcode === code) ?? products.find((x) => x.sku.toUpperCase() === code.toUpperCase());
  if (!p) return;
  addLine(p);
  field.value = '';
  schedule();
});

fetch('/products.json').then((r) => r.json()).then((list) => {
  products = list;
  haystacks = list.map((p) => [p.name, p.sku, p.barcode ?? '', ...Object.entries(p.attributes).flat()].map(lower).join('\x1f'));
  anyInStock = list.some((p) => Number(p.stock) > 0);
  shown = filter('');
  render();
  document.body.dataset.ready = String(products.length);
});
</script>
</body></html>
`;

// startPlain: the server for `products`, on an ephemeral port of 127.0.0.1; the stylesheet
// is the built one in `dist`.
export async function startPlain(products, dist) {
  const css = fs.readdirSync(dist).find((f) => /^style-.*\.css$/.test(f));
  if (!css) throw new Error(`no style-*.css in ${dist}`);
  const files = {
    '/': ['text/html; charset=utf-8', PAGE],
    '/style.css': ['text/css', fs.readFileSync(path.join(dist, css))],
    '/products.json': ['application/json', JSON.stringify(products)],
  };
  const server = http.createServer((req, res) => {
    const file = files[new URL(req.url, 'http://x').pathname];
    if (!file) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': file[0], 'Cache-Control': 'no-store' }).end(file[1]);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  if (port === 1420) throw new Error('the plain pages must never use port 1420');
  return {
    origin: `http://127.0.0.1:${port}`,
    stop: () => new Promise((resolve) => server.close(resolve)),
  };
}
