// The big catalogue the benches sell from: the default seed with its catalogue grown to
// `count` products, the two known ones first (the scanned coffee stays where the tests
// expect it), then generated ones whose names share words so that each typed letter
// narrows the grid. Shared by the two sale screen benches.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const WORDS = ['Arroz', 'Leche', 'Jabón', 'Aceite', 'Galletas', 'Atún', 'Frijol', 'Panela',
  'Chocolate', 'Harina', 'Salsa', 'Queso', 'Yogur', 'Avena', 'Lenteja', 'Detergente'];
const SIZES = ['250 g', '500 g', '1 kg', '2 kg', '1 L', '3 L'];

export function defaultSeed() {
  return JSON.parse(fs.readFileSync(path.join(root, 'tests/fixtures/shop_fixture/default_fixture.json'), 'utf8'));
}

// bigProducts: the catalogue as the shop sends it.
export function bigProducts(count) {
  const products = [...defaultSeed().catalog.products];
  for (let i = products.length; i < count; i++) {
    const hex = i.toString(16).padStart(12, '0');
    products.push({
      id: `b0000000-0000-4000-8000-${hex}`,
      barcode: `77${String(i).padStart(11, '0')}`,
      sku: `GEN-${i}`,
      name: `${WORDS[i % WORDS.length]} ${SIZES[Math.floor(i / WORDS.length) % SIZES.length]} ref ${i}`,
      category: 'Despensa',
      unitPrice: String(1000 + (i % 50) * 100),
      ivaPercent: i % 3 === 0 ? '19' : '0',
      imageUrl: null,
      stock: String(1 + (i % 40)),
      allowSellWithoutStock: false,
      attributes: {},
      groupIds: [],
    });
  }
  return products;
}

// bigSeed: a seed file for the fake shop (--fixture) holding bigProducts(count).
export function bigSeed(count) {
  const seed = defaultSeed();
  seed.catalog = { etag: `"catalog-bench-${count}"`, products: bigProducts(count) };
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-bench-')), 'seed.json');
  fs.writeFileSync(file, JSON.stringify(seed));
  return file;
}
