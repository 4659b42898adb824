// Cash movements in Chromium against the fake shop: an expense with a picture of its
// voucher (a multipart upload), the voucher printed at 80 mm, a refund of customer credit,
// its correction and a void; then a cash receipt on an invoice found by its number and an
// advance. The cashier is a supervisor whose payment method books to a cash account.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { apiRequests, e2e, go, header, look, onOpenShift } from './harness.mjs';

const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64');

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
