// The receipt snapshots of documents other than a new sale: invoice reprints, orders, cash
// receipts and returns, field by field.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../services_sale/services_harness.hpp"
#include "application/invoice_print_service.hpp"
#include "application/return_voucher_print_service.hpp"
#include "application/voucher_print_service.hpp"
#include "domain/auth.hpp"

namespace snapshot_builders_test {

namespace {

using namespace fakes;
namespace ips = quillmark_ui::application::invoice_print_service;
namespace rvs = quillmark_ui::application::return_voucher_print_service;
namespace vps = quillmark_ui::application::voucher_print_service;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::invoice::InvoicePaymentLine;
using quillmark_ui::domain::invoice::ShiftReturnLine;
using quillmark_ui::domain::invoice::ShiftReturnSummary;
using quillmark_ui::domain::invoice_snapshot::InvoiceSnapshot;
using quillmark_ui::domain::payment::PaymentDraft;
using quillmark_ui::domain::payment::PaymentMethodKind;
using quillmark_ui::domain::receipt::PosReceipt;
using quillmark_ui::domain::return_order::PosReturnLineSubmit;

// One line whose figures agree: 2 x 119 = 238, which is 200 net plus 38 VAT. It is a bare object,
// so a test that needs the lines answer has to wrap it in brackets.
const std::string invoice_line = R"({"salesDetailId":")" + uuid_n(50).to_string() +
                                 R"(","productVariantId":")" + uuid_n(51).to_string() +
                                 R"(","productName":"Café","sku":"CF-1","quantity":"2","unitPrice":"119",)"
                                 R"("taxRate":"19","lineTotal":"238","subTotal":"200","taxAmount":"38"})";

class SnapshotTest : public ServicesHarness {
protected:
    Uuid invoice = uuid_n(40);
    Uuid shift = uuid_n(200);

    // Sets the display name alone, the part of the identity that these tests expect back as the
    // seller.
    void sign_in(std::string display_name) {
        PosCashierIdentity who;
        who.display_name = std::move(display_name);
        env.ctx.session.sign_in(who);
    }
    // Dereferences the published snapshot, so call it only after something has been shown. A test
    // that expects nothing must read the signal itself.
    InvoiceSnapshot shown() { return *env.ctx.receipt.snapshot().get_untracked(); }
};

TEST_F(SnapshotTest, AReprintWithUnreadablePaymentsPrintsTheMethodTextAsOnePaymentOfTheTotal) {
    // Answers are used in the order they are queued, so the payments answer has to come before the
    // lines answer, as in the two requests checked below.
    net.transport->fail("Failed to fetch");               // payments
    net.transport->reply(200, "[" + invoice_line + "]");  // lines
    auto shown_ok =
        run(ips::show_receipt_for_invoice(env, invoice, shift, "Ana", "FV-7", dec("238"), "Efectivo"));
    ASSERT_TRUE(shown_ok.has_value());
    // The failed payments request is counted as well, and the lines are still asked for after it.
    ASSERT_EQ(net.transport->requests.size(), 2u);
    EXPECT_NE(net.transport->requests[0].url.find("/invoice/" + invoice.to_string() + "/payments"),
              std::string::npos);
    EXPECT_NE(net.transport->requests[1].url.find("/invoice/" + invoice.to_string() + "/lines"),
              std::string::npos);

    const auto s = shown();
    // The method text stands in for the payments that could not be read: "Efectivo" is recognised
    // as cash and takes the full 238.
    ASSERT_EQ(s.payments.size(), 1u);
    EXPECT_EQ(s.payments[0].method_kind, PaymentMethodKind::Cash);
    EXPECT_EQ(s.payments[0].method_label, "Efectivo");
    EXPECT_EQ(s.payments[0].amount, dec("238"));
    EXPECT_EQ(s.payment_kind, PaymentMethodKind::Cash);
    EXPECT_EQ(s.document_id, invoice);
    EXPECT_EQ(s.document_number, "FV-7");
    EXPECT_EQ(s.status, "Paid");
    EXPECT_EQ(s.customer_name, "Ana");
    // The call receives only the customer's name, so there is no id to print.
    EXPECT_EQ(s.customer_id, std::nullopt);
    EXPECT_EQ(s.seller_name, std::nullopt);
    EXPECT_EQ(s.shift_id, shift);
    // No date is passed to the call either, so this is the harness's current time and not the date
    // of the invoice.
    EXPECT_EQ(s.created_at, at(1700000000));
    EXPECT_FALSE(s.is_order || s.is_cash_receipt || s.is_queued || s.is_return);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].product.id, uuid_n(51));
    EXPECT_EQ(s.lines[0].product.sku, "CF-1");
    EXPECT_EQ(s.lines[0].product.iva_percent, dec("19"));
    EXPECT_FALSE(s.lines[0].product.allow_sell_without_stock);
    EXPECT_EQ(s.totals.total, dec("238"));
    EXPECT_EQ(s.totals.total_iva, dec("38"));
}

// Here the payments are read but empty, and the method text is blank, so there is nothing to make
// a payment from. The kind still needs a value and falls back to cash.
TEST_F(SnapshotTest, AReprintWithoutPaymentsOrMethodTextPrintsNoPaymentAndCountsAsCash) {
    net.transport->reply(200, "[]");  // payments
    net.transport->reply(200, "[]");  // lines
    ASSERT_TRUE(run(ips::show_receipt_for_invoice(env, invoice, shift, "Ana", "FV-7", dec("5000"), "  "))
                    .has_value());
    const auto s = shown();
    EXPECT_TRUE(s.payments.empty());
    EXPECT_EQ(s.payment_kind, PaymentMethodKind::Cash);
    // No lines: the document's total with no VAT.
    EXPECT_EQ(s.totals.subtotal_base, dec("5000"));
    EXPECT_EQ(s.totals.total, dec("5000"));
    EXPECT_EQ(s.totals.total_iva, dec("0"));
}

TEST_F(SnapshotTest, AReprintWhoseLinesCannotBeReadShowsNothing) {
    // Payments can be replaced by the method text, but the lines have no substitute, so a failure
    // there ends the reprint.
    net.transport->reply(200, "[]");
    net.transport->reply(500, "boom");
    EXPECT_FALSE(
        run(ips::show_receipt_for_invoice(env, invoice, shift, "Ana", "FV-7", dec("1"), "Efectivo")));
    // The failed call must leave the snapshot unset, or a receipt without its lines could appear.
    EXPECT_FALSE(env.ctx.receipt.snapshot().get_untracked().has_value());
}

TEST_F(SnapshotTest, InvoicePaymentsBecomeDraftsOfTheirKind) {
    struct Case {
        std::optional<std::string> code;
        std::string label;
        std::optional<std::string> account;
        PaymentMethodKind kind;
        std::string shown_label;
    };
    // The code decides the kind when there is one, and the label decides when there is none. An
    // account starting with 13, after leading spaces, overrides both, so "  130505" gives Other
    // despite the code EFE, while 110513 stays cash. A blank label is replaced by the name of the
    // kind.
    const std::vector<Case> cases = {
        {"EFE", "Caja", std::nullopt, PaymentMethodKind::Cash, "Caja"},
        {std::nullopt, "Tarjeta", std::nullopt, PaymentMethodKind::Card, "Tarjeta"},
        {"EFE", "Crédito", "  130505", PaymentMethodKind::Other, "Crédito"},  // receivables
        {"EFE", "Caja", "110513", PaymentMethodKind::Cash, "Caja"},           // 13 further inside
        {"NEQUI", " ", std::nullopt, PaymentMethodKind::OnlineTransfer, "Transferencia"},
    };
    for (const auto& c : cases) {
        InvoicePaymentLine line;
        line.invoice_payment_id = uuid_n(1);
        line.pos_payment_method_id = uuid_n(2);
        line.method_code = c.code;
        line.method_label = c.label;
        line.account_code = c.account;
        line.amount = dec("1500.50");
        line.reference = "R-1";
        const PaymentDraft d = ips::payment_line_to_draft(line);
        EXPECT_EQ(d.method_kind, c.kind) << c.label;
        EXPECT_EQ(d.method_label, c.shown_label) << c.label;
        EXPECT_EQ(d.amount, dec("1500.50"));
        EXPECT_EQ(d.reference, "R-1");
        EXPECT_EQ(d.pos_payment_method_id, uuid_n(2));
        // An invoice payment line holds no amount handed over, so the draft leaves it empty
        // instead of repeating the amount paid.
        EXPECT_EQ(d.received_amount, std::nullopt);
    }
}

TEST_F(SnapshotTest, AReprintedLinePrintsTheInvoicesOwnTotalsWhicheverWayItsUnitPriceIsWritten) {
    // Each row gives the line as the shop writes it, then what must be printed. A null base or VAT
    // means that the value is not checked for that row.
    struct Case {
        const char* quantity;
        const char* unit_price;  // the shop's `unitPrice`: without VAT, or with it
        const char* line_total;
        const char* sub_total;
        const char* tax_amount;
        const char* printed_unit;
        const char* total;
        const char* base;
        // The printed unit is the line total divided by the quantity: 11900 / 1, 238 / 2 and 10000
        // / 3 = 3333.33. The third row matters most, because 3 x 3333.33 is 9999.99 and the total
        // must still be 10000. With quantity 0 there is nothing to divide by, so the written price
        // of 500 is kept.
        const char* iva;
    } cases[] = {
        {"1", "10000", "11900", "10000", "1900", "11900", "11900", "10000", "1900"},  // the fake shop
        {"2", "119", "238", "200", "38", "119", "238", "200", "38"},
        {"3", "2801.12", "10000", "8403.36", "1596.64", "3333.33", "10000", nullptr, nullptr},
        {"0", "500", "0", "0", "0", "500", "0", "0", "0"},
    };
    for (const auto& c : cases) {
        // Leaves out the variant id and the sku, so the record must also be readable without them.
        const std::string json =
            R"({"salesDetailId":")" + uuid_n(50).to_string() + R"(","productName":"Café","quantity":")" +
            c.quantity + R"(","unitPrice":")" + c.unit_price + R"(","taxRate":"19","lineTotal":")" +
            c.line_total + R"(","subTotal":")" + c.sub_total + R"(","taxAmount":")" + c.tax_amount + R"("})";
        auto detail =
            quillmark_ui::core::record::from_json<quillmark_ui::domain::invoice::InvoiceLineDetail>(json);
        ASSERT_TRUE(detail.has_value()) << json;
        CartLine line = ips::line_detail_to_cart(*detail);
        EXPECT_EQ(line.product.unit_price, dec(c.printed_unit)) << c.unit_price;
        // The second argument is the document's total, the figure used when there are no lines.
        // With one line present, the totals have to agree with that line.
        auto totals = ips::totals_from_lines({line}, dec(c.line_total));
        EXPECT_EQ(totals.total, dec(c.total)) << c.unit_price;
        if (c.base) {
            EXPECT_EQ(totals.subtotal_base, dec(c.base)) << c.unit_price;
        }
        if (c.iva) {
            EXPECT_EQ(totals.total_iva, dec(c.iva)) << c.unit_price;
        }
    }
}

TEST_F(SnapshotTest, OrdersPrintAsPaidDocumentsOrAsPublishedOrders) {
    std::vector<CartLine> lines = {ips::line_detail_to_cart(
        *quillmark_ui::core::record::from_json<quillmark_ui::domain::invoice::InvoiceLineDetail>(
            invoice_line))};
    // The last argument supplies the bytes of the draft's id, which keeps the ids fixed from run
    // to run.
    auto cash = PaymentDraft::make(PaymentMethodKind::Cash, dec("100"), [] { return uuid_n(7).bytes(); });
    // 150 handed over for 100 would mean change of 50. This is set to show that it does not reach
    // the document when another payment is the main one.
    cash.received_amount = dec("150");
    auto card = PaymentDraft::make(PaymentMethodKind::Card, dec("138"), [] { return uuid_n(8).bytes(); });
    card.reference = "VOUCH";

    // The payments of 100 and 138 add up to the total of 238. The larger one supplies the
    // document's kind and reference, while both stay in the list of payments.
    auto paid = ips::snapshot_from_order_fulfill(invoice, shift, "Ana", "FV-9", dec("238"), lines,
                                                 {cash, card}, "Luis");
    EXPECT_EQ(paid.status, "Paid");
    EXPECT_EQ(paid.seller_name, "Luis");
    EXPECT_EQ(paid.payment_kind, PaymentMethodKind::Card);  // the largest payment
    EXPECT_EQ(paid.reference, "VOUCH");
    // Received amount and change go with the main payment. That is the card here, so the cash
    // figures are not printed at document level.
    EXPECT_EQ(paid.received_amount, std::nullopt);
    EXPECT_EQ(paid.change_amount, std::nullopt);
    EXPECT_EQ(paid.payments.size(), 2u);
    EXPECT_FALSE(paid.is_order);

    sign_in("Marta");
    // The outcome holds two different ids, and the document takes the second, 61. They are set
    // apart here so that a mix-up would show.
    quillmark_ui::application::order_service::OrderOutcomeView outcome{"OV-3", uuid_n(60), uuid_n(61),
                                                                       dec("238"), false};
    auto order = ips::snapshot_from_published_order(env.ctx.session.cashier(), shift, outcome, "Ana", lines);
    EXPECT_TRUE(order.is_order);
    EXPECT_EQ(order.document_id, uuid_n(61));
    EXPECT_EQ(order.document_number, "OV-3");
    EXPECT_EQ(order.status, "Orden publicada");
    EXPECT_EQ(order.seller_name, "Marta");
    // A published order has not been paid, so its payment list is empty and the kind is only a
    // default value. Use is_order to tell it from a cash sale.
    EXPECT_EQ(order.payment_kind, PaymentMethodKind::Cash);
    EXPECT_TRUE(order.payments.empty());
    EXPECT_EQ(order.totals.total, dec("238"));

    // A display name of spaces counts as no seller, so the receipt gets no blank seller line.
    sign_in("  ");
    EXPECT_EQ(
        ips::snapshot_from_published_order(env.ctx.session.cashier(), shift, outcome, "Ana", {}).seller_name,
        std::nullopt);
}

// Builds a receipt with no accounting entry number and no reference, so the values used in their
// place can be tested. The id starts with letters because the short document number is expected in
// capitals, which digits alone would not show.
PosReceipt receipt_of(std::string type, std::int32_t status) {
    PosReceipt r;
    r.customer_receipt_voucher_id = *Uuid::parse("abcdef12-3456-4789-8abc-def012345678");
    r.voucher_date = at(1690000000);
    r.amount = dec("50000");
    r.receipt_type = std::move(type);
    r.status = status;
    r.customer_id = uuid_n(9);
    r.customer_name = "Ana";
    r.description = "Abono factura";
    r.pos_payment_method_id = uuid_n(3);
    r.pos_payment_method_code = "EFE";
    return r;
}

TEST_F(SnapshotTest, ACashReceiptPrintsAsACollectionVoucher) {
    auto r = receipt_of("Abono", 0);
    // The third value is the amount applied to the invoice, and the two add up to the receipt's
    // 50000. The last value, 5000 on the second invoice, is not printed in the notes.
    r.applied_invoices.push_back({uuid_n(20), "FV-1", dec("30000"), at(1690000000), dec("0")});
    r.applied_invoices.push_back({uuid_n(21), "FV-2", dec("20000"), at(1690000000), dec("5000")});
    vps::show_receipt_voucher_print(env, r, shift);
    const auto s = shown();
    EXPECT_TRUE(s.is_cash_receipt);
    EXPECT_EQ(s.document_id, r.customer_receipt_voucher_id);
    EXPECT_EQ(s.document_number, "ABCDEF12");  // no accounting entry: the short id in capitals
    EXPECT_EQ(s.journal_entry_number, std::nullopt);
    EXPECT_EQ(s.status, "Posted");
    EXPECT_EQ(s.receipt_title, "Abono / cobro de cliente");
    // The date comes from the voucher itself, unlike the invoice reprint, which carries the
    // current time.
    EXPECT_EQ(s.created_at, at(1690000000));
    EXPECT_EQ(s.customer_name, "Ana");
    EXPECT_EQ(s.customer_id, uuid_n(9));
    EXPECT_EQ(s.payment_kind, PaymentMethodKind::Cash);
    ASSERT_EQ(s.payments.size(), 1u);
    EXPECT_EQ(s.payments[0].method_label, "EFE");
    EXPECT_EQ(s.payments[0].pos_payment_method_id, uuid_n(3));
    EXPECT_EQ(s.reference, "Abono factura");  // no reference: the description
    // The description comes first, then one row for each invoice with the amount applied to it.
    // Amounts use a point for thousands and show no decimals.
    EXPECT_EQ(s.notes, "Abono factura\nAplicado a:\nFV-1 — $30.000\nFV-2 — $20.000");
    // A collection carries no VAT, so the base is the full amount and there are no product lines.
    EXPECT_EQ(s.totals.subtotal_base, dec("50000"));
    EXPECT_EQ(s.totals.total_iva, dec("0"));
    EXPECT_TRUE(s.lines.empty());

    // The opposite case: the type is in capitals, the status is 2, the entry number and reference
    // are present, and the description, customer and method are missing.
    auto advance = receipt_of("ANTICIPO", 2);
    advance.journal_entry_number = "CE-44";
    advance.reference = "TRX";
    advance.description = " ";
    advance.customer_name.reset();
    advance.pos_payment_method_code.reset();
    // Builds the snapshot without publishing it, so the one shown above stays as it was.
    auto v = vps::receipt_voucher_snapshot(advance, shift);
    EXPECT_EQ(v.receipt_title, "Anticipo de cliente");
    EXPECT_EQ(v.status, "Anulado");
    // An accounting entry number takes the place of the short id and is also kept in its own
    // field.
    EXPECT_EQ(v.document_number, "CE-44");
    EXPECT_EQ(v.journal_entry_number, "CE-44");
    EXPECT_EQ(v.reference, "TRX");
    EXPECT_EQ(v.customer_name, "Cliente");
    // A blank description and no applied invoices leave an empty text, without the heading for the
    // invoices.
    EXPECT_EQ(v.notes, "");
    EXPECT_EQ(v.payments[0].method_label, "Cobro");
    // Without a method code the kind cannot be told, so it becomes Other, and the label falls back
    // to "Cobro".
    EXPECT_EQ(v.payment_kind, PaymentMethodKind::Other);
}

TEST_F(SnapshotTest, AReturnJustMadePrintsTaxInclusiveUnitPrices) {
    sign_in("Marta");
    quillmark_ui::domain::invoice::ShiftInvoiceSummary inv;
    inv.invoice_number = "FV-5";
    inv.customer_name = "  ";
    inv.customer_id = uuid_n(9);
    // The values after the name are the quantity, the net unit price and the tax of the whole
    // line. The second line has quantity 0 to exercise the division by quantity.
    std::vector<PosReturnLineSubmit> lines = {
        {uuid_n(1), uuid_n(2), "Café", dec("2"), dec("100"), dec("38"), {}},
        {uuid_n(3), uuid_n(4), "Té", dec("0"), dec("100"), dec("0"), {}}};
    quillmark_ui::domain::return_order::PosReturnResponse answer{uuid_n(70), "DV-1", dec("238"), "NC-9"};
    rvs::show_return_voucher_print(env, inv, lines, answer, shift);
    const auto s = shown();
    EXPECT_TRUE(s.is_return);
    EXPECT_EQ(s.document_id, uuid_n(70));
    EXPECT_EQ(s.document_number, "DV-1");
    EXPECT_EQ(s.return_number, "DV-1");
    EXPECT_EQ(s.credit_memo_number, "NC-9");
    EXPECT_EQ(s.returned_invoice_number, "FV-5");
    EXPECT_EQ(s.status, "Returned");
    EXPECT_EQ(s.payment_kind, PaymentMethodKind::Other);
    EXPECT_EQ(s.customer_name, "Cliente");
    EXPECT_EQ(s.customer_id, uuid_n(9));
    EXPECT_EQ(s.seller_name, "Marta");
    // A return just made is dated with the current time; a reprint from the shift list keeps its
    // own date.
    EXPECT_EQ(s.created_at, at(1700000000));
    EXPECT_EQ(s.notes, "Factura original: FV-5\nNota crédito: NC-9");
    ASSERT_EQ(s.lines.size(), 2u);
    // The line's tax is shared among its units: 100 + 38 / 2 = 119.00. With quantity 0 there is
    // nothing to share it among, so the second line keeps 100.00.
    EXPECT_EQ(s.lines[0].product.unit_price.to_string(), "119.00");
    EXPECT_EQ(s.lines[0].override_price->to_string(), "119.00");
    EXPECT_EQ(s.lines[1].product.unit_price.to_string(), "100.00");
    // The printed price already includes the tax, so the rate is zero; a rate of 19 would mark the
    // price as holding tax to be split again.
    EXPECT_EQ(s.lines[0].product.iva_percent, dec("0"));
    EXPECT_TRUE(s.lines[0].product.allow_sell_without_stock);
    EXPECT_EQ(s.lines[0].product.stock, dec("0"));
    // With the rate at zero the VAT cannot come from the products. It is the sum of the submitted
    // taxes, 38 + 0, and the base is what remains of the answer's total, 238 - 38 = 200.
    EXPECT_EQ(s.totals.total_iva, dec("38"));
    EXPECT_EQ(s.totals.subtotal_base, dec("200"));
    EXPECT_EQ(s.totals.total, dec("238"));
}

TEST_F(SnapshotTest, AReturnReprintedFromTheShiftList) {
    ShiftReturnSummary r;
    r.return_id = uuid_n(71);
    r.return_number = "DV-2";
    r.customer_id = uuid_n(9);
    r.customer_name = "Ana";
    r.amount = dec("30");
    r.created_at = at(1695000000);
    // A line with no product id and a blank name, which get the nil id and "Producto". Its tax of
    // 40 is set above the return's amount of 30 on purpose.
    r.lines.push_back(ShiftReturnLine{std::nullopt, " ", dec("1"), dec("10"), dec("40")});
    rvs::show_return_voucher_from_summary(env, r, shift);
    const auto s = shown();
    // This return has no invoice number, so a dash takes its place both here and in the notes.
    EXPECT_EQ(s.returned_invoice_number, "—");
    EXPECT_EQ(s.notes, "Factura original: —");  // no credit note
    EXPECT_EQ(s.created_at, at(1695000000));
    EXPECT_EQ(s.seller_name, std::nullopt);  // nobody signed in
    EXPECT_EQ(s.lines[0].product.name, "Producto");
    EXPECT_EQ(s.lines[0].product.id, Uuid());
    // 30 - 40 would be -10, so the base stops at zero while the tax is still printed in full. The
    // base and the tax therefore do not add up to the total in this case.
    EXPECT_EQ(s.totals.subtotal_base, dec("0"));  // the tax exceeds the total
    EXPECT_EQ(s.totals.total_iva, dec("40"));
}

}  // namespace

}  // namespace snapshot_builders_test
