// Cash movements in Chromium against the fake shop: an expense with a picture of its
// voucher (a multipart upload), the voucher printed at 80 mm, a refund of customer credit,
// its correction and a void; then a cash receipt on an invoice found by its number and an
// advance. A correction whose new expense fails is retried without a second void, or
// cancelled with the list read again; a late invoice list never lands under another
// customer; every voucher prints on one page; the tables keep their actions on screen.
// The cashier is a supervisor whose payment method books to a cash account.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  apiRequests, backofficeFail, backofficeRelease, e2e, go, header, look, onOpenShift, printedPages, shopSaw,
} from './harness.mjs';

const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64');

const ANA = 'c1000000-0000-4000-8000-000000000001';
const BRUNO = 'c2000000-0000-4000-8000-000000000002';
const CASH = 'a1b2c3d4-0001-4000-8000-000000000001';
const PAPELERIA = 'd0000000-0000-4000-8000-000000000001';

// fixture: the default seed with a supervisor on a cash account and a customer-side party.
function fixture() {
  const seed = JSON.parse(fs.readFileSync(new URL('../fixtures/shop_fixture/default_fixture.json', import.meta.url)));
  const profile = seed.cashier.profile;
  profile.roles = ['Supervisor POS'];
  profile.allowedPaymentMethods[0].accountId = '11000000-0000-4000-8000-000000000001';
  profile.allowedPaymentMethods[0].accountCode = '110505';
  profile.allowedPaymentMethods[0].accountName = 'Caja general';
  profile.allowedPaymentMethods[1].accountIsCashOrBank = false;
  profile.allowedWarehouseIds = ['b0000000-0000-4000-8000-000000000001'];
  seed.partners = [
    { id: 'd0000000-0000-4000-8000-000000000001', name: 'Papelería El Punto', identificationType: 'NIT',
      identification: '800111222', phone: '6040000001', email: null, partnerCode: 'P-1', partnerType: 1 },
    { id: 'c1000000-0000-4000-8000-000000000001', name: 'Ana Gómez', identificationType: 'CC',
      identification: '1020304050', phone: '3001234567', email: 'ana@demo.test', partnerCode: 'C-1', partnerType: 0 },
  ];
  seed.customers = [
    { id: ANA, name: 'Ana Gómez', identificationType: 'CC', identification: '1020304050', phone: '3001234567',
      email: 'ana@demo.test', partnerCode: 'C-1' },
    { id: BRUNO, name: 'Bruno Díaz', identificationType: 'CC', identification: '7080901020', phone: null,
      email: null, partnerCode: 'C-2' },
  ];
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-cash-')), 'fixture.json');
  fs.writeFileSync(file, JSON.stringify(seed));
  return file;
}
const FIXTURE = fixture();

async function backoffice(shop) {
  return (await fetch(`${shop.origin}/__fixture/backoffice/state`)).json();
}

async function pickPaymentSource(dialog) {
  await dialog.getByPlaceholder('Buscar forma de pago…').click();
  await dialog.getByRole('option', { name: 'Efectivo — Caja general' }).click();
}

for (const width of [1280, 768]) {
  e2e(`an expense with its picture, a refund, its correction and a void at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    await go(page, '/expenses');
    await page.getByText('No hay gastos en este turno.').waitFor();
    await look(page, `expenses-empty-${width}`);

    await page.getByRole('button', { name: '+ Nueva salida' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Registrar gasto').first().waitFor();
    await dialog.getByPlaceholder('Buscar cliente o proveedor…').fill('Pap');
    await dialog.getByRole('option', { name: /Papelería El Punto/ }).click();
    await dialog.getByPlaceholder('Buscar cuenta por código o nombre…').waitFor();
    assert.equal(await dialog.getByPlaceholder('Buscar cuenta por código o nombre…').inputValue(), '519530 — Útiles y papelería');
    await pickPaymentSource(dialog);
    await dialog.locator('input[type=file]').setInputFiles({ name: 'factura.png', mimeType: 'image/png', buffer: PNG });
    await dialog.getByPlaceholder('Ej: 15000').fill('15.000');
    await dialog.getByPlaceholder('Ej: Papelería, reembolso…').fill('Resmas de papel');
    await look(page, `expense-dialog-${width}`);
    await dialog.getByRole('button', { name: 'Registrar gasto' }).click();

    await page.getByText('Comprobante de gasto', { exact: true }).waitFor();
    const [created] = await apiRequests(shop, '/pos/expenses');
    const sent = JSON.parse(created.body);
    assert.equal(sent.amount, '15000');
    assert.equal(sent.description, 'Resmas de papel');
    assert.equal(sent.paymentSourceAccountId, '11000000-0000-4000-8000-000000000001');
    assert.equal(sent.warehouseId, 'b0000000-0000-4000-8000-000000000001');
    assert.equal(sent.businessPartnerId, 'd0000000-0000-4000-8000-000000000001');
    const state = await backoffice(shop);
    const expense = Object.values(state.expenses)[0];
    const uploads = await apiRequests(shop, `/pos/expenses/${expense.expenseVoucherId}/attachments`);
    assert.equal(uploads.length, 1);
    assert.match(header(uploads[0], 'Content-Type'), /^multipart\/form-data; boundary=/);
    const [attachment] = Object.values(state.attachments);
    assert.equal(attachment.fileName, 'factura.png');
    assert.equal(attachment.contentType, 'image/png');
    assert.equal(attachment.size, PNG.length);
    await look(page, `expense-voucher-${width}`);

    // The voucher alone, on the 80 mm roll.
    await page.emulateMedia({ media: 'print' });
    const box = await page.locator('#pos-cash-outflow-print').boundingBox();
    assert.ok(box.width > 250 && box.width < 290, `72 mm wide, got ${box.width}px`);
    assert.ok(box.x < 2 && box.y < 2);
    await look(page, `expense-voucher-print-${width}`);
    await page.emulateMedia({ media: 'screen' });
    await page.getByRole('dialog').getByRole('button', { name: 'Cerrar', exact: true }).last().click();
    await page.getByText('Adj.').waitFor();

    // A refund of part of Ana's credit.
    await page.getByRole('button', { name: '+ Nueva salida' }).click();
    await dialog.getByPlaceholder('Buscar cliente o proveedor…').fill('Ana');
    await dialog.getByRole('option', { name: /Ana Gómez/ }).click();
    await dialog.getByText('Saldo a favor: ').waitFor();
    await dialog.getByRole('button', { name: 'Asignar saldo / Reembolsar' }).click();
    assert.equal(await dialog.getByPlaceholder('Ej: 15000').inputValue(), '20000');
    await pickPaymentSource(dialog);
    await dialog.getByPlaceholder('Ej: 15000').fill('5.000');
    await look(page, `refund-dialog-${width}`);
    await dialog.getByRole('button', { name: 'Registrar reembolso' }).click();
    await page.getByText('Reembolso a cliente', { exact: true }).waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Cerrar', exact: true }).last().click();
    await page.getByRole('heading', { name: 'Reembolsos de saldo a favor' }).waitFor();

    // Its correction: the old refund is voided, then the new one is created.
    const refundRow = page.locator('tr', { hasText: 'Ana Gómez' });
    await refundRow.getByRole('button', { name: 'Corregir' }).click();
    await dialog.getByText('Corregir reembolso').waitFor();
    await dialog.getByPlaceholder('Ej: 15000').fill('6.000');
    await dialog.getByRole('button', { name: 'Registrar reembolso' }).click();
    await page.getByText('Reembolso a cliente', { exact: true }).waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Cerrar', exact: true }).last().click();
    const log = (await shop.requests()).map((r) => `${r.method} ${r.path}`);
    const voidAt = log.findIndex((l) => /^POST \/pos\/customer-credit-refunds\/[0-9a-f-]{36}\/void$/.test(l));
    const creates = log.flatMap((l, i) => (l === 'POST /pos/customer-credit-refunds' ? [i] : []));
    assert.equal(creates.length, 2);
    assert.ok(creates[0] < voidAt && voidAt < creates[1]);
    const refunds = Object.values((await backoffice(shop)).refunds);
    assert.deepEqual(refunds.map((r) => [r.amountPaid, r.status]).sort(), [['5000.00', 2], ['6000.00', 0]]);
    await page.locator('tr', { hasText: '$6.000' }).waitFor();

    // Voiding the expense.
    const expenseRow = page.locator('tr', { hasText: 'Resmas de papel' });
    await expenseRow.getByRole('button', { name: 'Anular' }).click();
    await page.getByText('Se generará un asiento de reversa. El historial se conserva como anulado. ¿Continuar?').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Anular', exact: true }).click();
    await expenseRow.getByText('Anulado').waitFor();
    assert.equal((await apiRequests(shop, `/pos/expenses/${expense.expenseVoucherId}/void`)).length, 1);
    await page.getByText('$6.000', { exact: true }).last().waitFor();
    await look(page, `expenses-list-${width}`);
  }, { viewport: { width, height: 900 }, fixture: FIXTURE });

  e2e(`a cash receipt on an invoice found by its number, and an advance at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    await go(page, '/receipts');
    await page.getByText('No hay cobros en este turno.').waitFor();
    await page.getByRole('button', { name: '+ Nuevo cobro' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByPlaceholder('Número o escaneo…').fill('FV-900');
    await dialog.getByRole('button', { name: 'Buscar' }).click();
    await dialog.getByText('Ana Gómez').waitFor();
    await dialog.locator('button[aria-pressed="true"]').waitFor();
    assert.equal(await dialog.getByPlaceholder('Ej: 150000').inputValue(), '50000.00');
    assert.equal(await dialog.getByPlaceholder('Ej: Abono factura pendiente…').inputValue(), 'Abono factura FV-900');
    await dialog.getByPlaceholder('Ej: 150000').fill('20.000');
    await look(page, `receipt-dialog-invoice-${width}`);
    await dialog.getByRole('button', { name: 'Registrar cobro' }).click();
    // The voucher of the saved receipt opens by itself.
    await page.getByText('Abono / cobro de cliente').waitFor();
    await look(page, `receipt-voucher-${width}`);
    let [sent] = (await apiRequests(shop, '/pos/receipts')).map((r) => JSON.parse(r.body));
    assert.equal(sent.salesInvoiceId, 'f1000000-0000-4000-8000-000000000001');
    assert.equal(sent.customerId, 'c1000000-0000-4000-8000-000000000001');
    assert.equal(sent.amount, '20000');
    assert.equal(sent.cashAccountId, '11000000-0000-4000-8000-000000000001');
    await page.keyboard.press('Escape');

    await page.getByRole('button', { name: '+ Nuevo cobro' }).click();
    await dialog.getByPlaceholder('Buscar cliente por nombre o documento…').fill('Ana');
    await dialog.getByRole('option', { name: /Ana Gómez/ }).click();
    await dialog.getByText('FV-900').waitFor();
    await dialog.getByPlaceholder('Ej: 150000').fill('7.500');
    await dialog.getByRole('button', { name: 'Registrar cobro' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Imprimir' }).waitFor();
    const posted = (await apiRequests(shop, '/pos/receipts')).map((r) => JSON.parse(r.body));
    assert.equal(posted.length, 2);
    assert.equal(posted[1].salesInvoiceId, undefined);
    assert.equal(posted[1].description, 'Anticipo cliente');
    assert.equal(posted[1].amount, '7500');
    await page.keyboard.press('Escape');
    await page.getByText('Total cobros (activos)').waitFor();
    await page.getByText('$27.500').waitFor();
    await look(page, `receipts-list-${width}`);
  }, { viewport: { width, height: 900 }, fixture: FIXTURE });
}

// expenseOf: an expense of the open shift posted as the page would (same origin, its session).
async function expenseOf(page, shiftId, amount, description) {
  return page.evaluate(async (body) => {
    const token = sessionStorage.getItem('velmora.pos.access_token_v1');
    const response = await fetch('/pos/expenses', {
      method: 'POST',
      credentials: 'include',
      headers: { 'Content-Type': 'application/json', ...(token ? { 'X-Pos-Access-Token': token } : {}) },
      body: JSON.stringify(body),
    });
    return response.json();
  }, { posShiftId: shiftId, amount, description, businessPartnerId: PAPELERIA, posPaymentMethodId: CASH,
    purchaseExpenseAccountId: 'e0000000-0000-4000-8000-000000000001', warehouseId: 'b0000000-0000-4000-8000-000000000001' });
}

// actionsOnScreen: every row's actions lie inside the window, and the wide columns show only
// outside the compact layout (at most 768 px).
async function actionsOnScreen(page, width, wideHeadings) {
  for (const button of await page.getByRole('button', { name: 'Imprimir' }).all()) {
    const box = await button.boundingBox();
    assert.ok(box && box.x >= 0 && box.x + box.width <= width, `"Imprimir" at ${box && box.x} of ${width}`);
  }
  for (const heading of wideHeadings)
    assert.equal(await page.getByRole('columnheader', { name: heading }).isVisible(), width > 768, heading);
}

const UNAVAILABLE = { method: 'POST', path: '/pos/expenses', status: 503,
  body: JSON.stringify({ message: 'Servicio no disponible.' }), times: 1 };

for (const width of [1280, 768]) {
  e2e(`a correction whose new expense failed is retried without a second void, or cancelled at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    const shiftId = JSON.parse((await apiRequests(shop, '/api/tenant/pos-shifts/open'))[0].body).shiftId;
    const resmas = await expenseOf(page, shiftId, '15000', 'Resmas de papel');
    const taxi = await expenseOf(page, shiftId, '8000', 'Taxi');
    await go(page, '/expenses');
    await page.getByText('Taxi', { exact: true }).waitFor();
    await actionsOnScreen(page, width, ['Pagado desde', 'Asiento']);
    await look(page, `expenses-table-${width}`);
    const dialog = page.getByRole('dialog');

    // The new expense fails once: the retry creates it and voids nothing again.
    await backofficeFail(shop, UNAVAILABLE);
    await page.locator('tr', { hasText: 'Resmas de papel' }).getByRole('button', { name: 'Corregir' }).click();
    await dialog.getByText('Corregir gasto').waitFor();
    await dialog.getByPlaceholder('Ej: 15000').fill('16.000');
    await dialog.getByRole('button', { name: 'Registrar gasto' }).click();
    await dialog.getByText(/Servicio no disponible\./).waitFor();
    await dialog.getByRole('button', { name: 'Registrar gasto' }).click();
    await page.getByText('Comprobante de gasto', { exact: true }).waitFor();
    assert.equal(await printedPages(page), 1);
    assert.equal((await apiRequests(shop, `/pos/expenses/${resmas.expenseVoucherId}/void`)).length, 1);
    const retried = (await apiRequests(shop, '/pos/expenses')).slice(2).map((r) => JSON.parse(r.body));
    assert.deepEqual(retried.map((b) => [b.amount, b.reference]),
      [['16000', `Corrige gasto ${resmas.expenseVoucherId.replaceAll('-', '').slice(0, 8)}`],
        ['16000', `Corrige gasto ${resmas.expenseVoucherId.replaceAll('-', '').slice(0, 8)}`]]);
    await page.getByRole('dialog').getByRole('button', { name: 'Cerrar', exact: true }).last().click();

    // Cancelled after the failure: the list is read again and shows the old one voided.
    await backofficeFail(shop, UNAVAILABLE);
    const taxiRow = page.locator('tr', { hasText: 'Taxi' });
    await taxiRow.getByRole('button', { name: 'Corregir' }).click();
    await dialog.getByText('Corregir gasto').waitFor();
    await dialog.getByRole('button', { name: 'Registrar gasto' }).click();
    await dialog.getByText(/Servicio no disponible\./).waitFor();
    await look(page, `expense-correction-failed-${width}`);
    await dialog.getByRole('button', { name: 'Cancelar' }).click();
    await taxiRow.getByText('Anulado').waitFor();
    assert.equal(await taxiRow.getByRole('button', { name: 'Corregir' }).count(), 0);
    await page.locator('tr', { hasText: 'Resmas de papel' }).getByText('Anulado').first().waitFor();
    await page.getByText('Total salidas (gastos + reembolsos)').waitFor();
    await page.getByText('$16.000', { exact: true }).last().waitFor();
    assert.equal((await apiRequests(shop, `/pos/expenses/${taxi.expenseVoucherId}/void`)).length, 1);
    await look(page, `expenses-after-corrections-${width}`);
  }, { viewport: { width, height: 900 }, fixture: FIXTURE });

  e2e(`a late invoice list of one customer never lands under another at ${width} px`, async ({ page, shop, open }) => {
    await onOpenShift(page, open);
    await go(page, '/receipts');
    await page.getByText('No hay cobros en este turno.').waitFor();
    await backofficeFail(shop, { method: 'GET', path: '/pos/receipts/pending-invoices', query: `customerId=${ANA}`,
      hold: true, times: 1 });
    await page.getByRole('button', { name: '+ Nuevo cobro' }).click();
    const dialog = page.getByRole('dialog');
    const customerField = dialog.getByPlaceholder('Buscar cliente por nombre o documento…');
    await customerField.fill('Ana');
    await dialog.getByRole('option', { name: /Ana Gómez/ }).click();
    await dialog.getByText('Cargando facturas…').waitFor();
    await shopSaw(shop, (r) => r.path === '/pos/receipts/pending-invoices' && r.query.includes(ANA));
    await dialog.getByRole('button', { name: 'Quitar cliente' }).click();
    await customerField.fill('Bru');
    await dialog.getByRole('option', { name: /Bruno Díaz/ }).click();
    await dialog.getByText('Sin facturas pendientes — este cobro se registrará como anticipo.').waitFor();

    // Ana's list answers now, under Bruno.
    const late = page.waitForResponse((r) => r.url().includes(`customerId=${ANA}`));
    await backofficeRelease(shop);
    await (await late).finished();
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.equal(await dialog.getByText('FV-900').count(), 0);
    await dialog.getByText('Sin facturas pendientes — este cobro se registrará como anticipo.').waitFor();
    await look(page, `receipt-late-list-${width}`);

    await dialog.getByPlaceholder('Ej: 150000').fill('5.000');
    await dialog.getByRole('button', { name: 'Registrar cobro' }).click();
    await page.getByText('Anticipo de cliente').waitFor();
    const [sent] = (await apiRequests(shop, '/pos/receipts')).map((r) => JSON.parse(r.body));
    assert.equal(sent.customerId, BRUNO);
    assert.equal(sent.salesInvoiceId, undefined);
    // The voucher prints alone, on one page.
    assert.equal(await printedPages(page), 1);
    await page.keyboard.press('Escape');
    await page.getByText('Bruno Díaz').first().waitFor();
    await actionsOnScreen(page, width, ['Asiento']);
    await look(page, `receipts-table-${width}`);
  }, { viewport: { width, height: 900 }, fixture: FIXTURE });
}
