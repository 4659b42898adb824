// Invoice snapshot: what the receipt derives from it (heading, number, barcode, seller),
// deep copies; and the defaults of the tenant information and the shift state.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "domain/invoice_snapshot.hpp"
#include "domain/shift.hpp"
#include "domain/tenant_info.hpp"
#include "sale_fixtures.hpp"

namespace invoice_snapshot_test {

namespace {

using namespace quillmark_ui::domain::invoice_snapshot;
using quillmark_ui::domain::payment::PaymentMethodKind;
using quillmark_ui::domain::shift::ShiftState;
using quillmark_ui::domain::tenant_info::TenantPosInfo;

// Stands for the snapshot's separate flags, so that a test row can name one kind of document.
enum class Doc { Invoice, Queued, Order, Return, CashReceipt };

// At most one flag is set, and none for a plain invoice. The optional fields stay unset, so each
// row adds only what it needs.
InvoiceSnapshot snapshot(Doc doc) {
    // The first eight hex digits matter: rows without any number expect them in upper case,
    // 1A2B3C4D, as the printed number.
    auto id = Uuid::parse("1a2b3c4d-0000-4000-8000-000000000001");
    InvoiceSnapshot s{};
    s.document_id = *id;
    s.payment_kind = PaymentMethodKind::Cash;
    s.is_queued = doc == Doc::Queued;
    s.is_order = doc == Doc::Order;
    s.is_return = doc == Doc::Return;
    s.is_cash_receipt = doc == Doc::CashReceipt;
    return s;
}

// Checks three derivations on the same snapshot, because they do not follow one rule: the barcode
// can be missing or differ from the printed number.
TEST(ReceiptDerivations, HeadingNumberAndBarcodePerDocument) {
    struct Case {
        const char* name;
        Doc doc;
        std::optional<std::string> document_number;
        std::optional<std::string> return_number;
        std::optional<std::string> journal_entry;
        std::optional<std::string> title;
        const char* heading;
        const char* number;
        std::optional<std::string> barcode;
    };
    // A return prints its own number and falls back to the document number. A cash receipt prints
    // RC-1 but encodes the journal entry AS-9 when there is one. A queued sale with a number gets
    // the normal heading, yet no barcode. In the last row two spaces count as a number for the
    // heading and the printed text, but not for the barcode.
    const Case cases[] = {
        {"invoice", Doc::Invoice, "FE-10", {}, {}, {}, "Factura de venta", "FE-10", "FE-10"},
        {"invoice without number",
         Doc::Invoice,
         {},
         {},
         {},
         {},
         "Documento de ingreso (pendiente de sincronizar)",
         "1A2B3C4D",
         std::nullopt},
        {"queued sale",
         Doc::Queued,
         {},
         {},
         {},
         {},
         "Documento de ingreso (pendiente de sincronizar)",
         "1A2B3C4D",
         std::nullopt},
        {"queued sale with a number has no barcode",
         Doc::Queued,
         "FE-11",
         {},
         {},
         {},
         "Factura de venta",
         "FE-11",
         std::nullopt},
        {"published order", Doc::Order, "OV-3", {}, {}, {}, "ORDEN", "OV-3", "OV-3"},
        {"return voucher",
         Doc::Return,
         "FE-10",
         "DEV-2",
         {},
         {},
         "Comprobante de devolución",
         "DEV-2",
         "DEV-2"},
        {"return without its number",
         Doc::Return,
         "FE-10",
         {},
         {},
         {},
         "Comprobante de devolución",
         "FE-10",
         "FE-10"},
        {"cash receipt",
         Doc::CashReceipt,
         "RC-1",
         {},
         "AS-9",
         "Anticipo de cliente",
         "Anticipo de cliente",
         "RC-1",
         "AS-9"},
        {"cash receipt without title or entry",
         Doc::CashReceipt,
         "RC-1",
         {},
         {},
         {},
         "Cobro de cliente",
         "RC-1",
         "RC-1"},
        {"blank number gives no barcode",
         Doc::Invoice,
         "  ",
         {},
         {},
         {},
         "Factura de venta",
         "  ",
         std::nullopt},
    };
    for (const auto& c : cases) {
        // Built anew for each row, so no number or title carries over from the row before.
        InvoiceSnapshot s = snapshot(c.doc);
        s.document_number = c.document_number;
        s.return_number = c.return_number;
        s.journal_entry_number = c.journal_entry;
        s.receipt_title = c.title;
        EXPECT_EQ(receipt_heading(s), c.heading) << c.name;
        EXPECT_EQ(receipt_number(s), c.number) << c.name;
        EXPECT_EQ(receipt_barcode_value(s), c.barcode) << c.name;
    }
}

// The steps go from nothing known, to a cashier only, to both; the last one shows that the
// snapshot's own seller wins over the cashier passed in.
TEST(ReceiptDerivations, SellerFallsBackToTheCashierThenADash) {
    InvoiceSnapshot s = snapshot(Doc::Invoice);
    EXPECT_EQ(receipt_seller_name(s, std::nullopt), "—");
    EXPECT_EQ(receipt_seller_name(s, std::string("Ana")), "Ana");
    s.seller_name = "Luis";
    EXPECT_EQ(receipt_seller_name(s, std::string("Ana")), "Luis");
}

// Changes the copy in two ways, by editing a line and by adding one, so shared storage would show
// up in the original as a new quantity or a second line.
TEST(InvoiceSnapshotCopy, IsDeep) {
    InvoiceSnapshot a = snapshot(Doc::Invoice);
    quillmark_ui::domain::cart::CartLine line;
    line.product = sale_fixtures::product(1, "500");
    line.quantity = sale_fixtures::dec("1");
    a.lines.push_back(line);
    InvoiceSnapshot b = a;
    b.lines[0].quantity = sale_fixtures::dec("9");
    b.lines.push_back(line);
    EXPECT_EQ(a.lines.size(), 1u);
    EXPECT_EQ(a.lines[0].quantity, sale_fixtures::dec("1"));
}

TEST(TenantAndShift, Defaults) {
    TenantPosInfo info;
    EXPECT_TRUE(info.tenant_id.is_nil());
    EXPECT_TRUE(info.company_name.empty());
    EXPECT_FALSE(info.nit || info.address || info.phone || info.logo_url || info.logo_base64);
    EXPECT_NE(ShiftState::NoOpenShift, ShiftState::Open);
    // Value initialisation of an enum gives zero, so NoOpenShift has to keep the value 0.
    // Reordering the enumerators could make a default state read as an open shift.
    EXPECT_EQ(ShiftState{}, ShiftState::NoOpenShift);
}

}  // namespace

}  // namespace invoice_snapshot_test
