// The receipt as each kind of document prints it, the dialog around it, and the print that
// waits for the logo.
#include "ui/components/pos/receipt_modal.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/app_state.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "ui/components/pos/receipt_print.hpp"

namespace receipt_modal_test {

using namespace toolkit::dom;
using namespace std::chrono_literals;
using namespace quillmark_ui::ui::components::pos::receipt_modal;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::cart::DiscountKind;
using quillmark_ui::domain::payment::PaymentDraft;
using quillmark_ui::domain::payment::PaymentMethodKind;
using quillmark_ui::domain::tenant_info::TenantPosInfo;
using quillmark_ui::state::app_state::PosContext;
namespace receipt_print = quillmark_ui::ui::components::pos::receipt_print;

namespace {

// value() requires text that parses, so every literal passed here has to be a valid decimal.
Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}
Uuid uuid(const char* text) {
    return Uuid::parse(text).value();
}

// Gives every line the same product id, which is fine here because the tests tell lines apart by
// name and sku. The discount keeps its default, so a line has none until a test sets one.
CartLine line(const char* name, const char* sku, const char* price, const char* qty) {
    CartLine l;
    l.product.id = uuid("11111111-2222-4333-8444-555555555555");
    l.product.name = name;
    l.product.sku = sku;
    l.product.unit_price = dec(price);
    l.quantity = dec(qty);
    return l;
}

// Leaves the received amount, the label and the reference unset; a test fills in those it wants
// printed.
PaymentDraft draft(PaymentMethodKind kind, const char* amount) {
    PaymentDraft d;
    d.method_kind = kind;
    d.amount = dec(amount);
    return d;
}

// The plain sale that the other documents are copied from and then altered. The totals agree with
// each other: 10084 net plus 1916 IVA is 12000, the price of the one line. The document id matters
// too, since the queued case expects its first eight characters as the number.
InvoiceSnapshot sale() {
    InvoiceSnapshot s{};
    s.document_id = uuid("3f2a9c1e-7b4d-4e8f-9a1b-2c3d4e5f6a7b");
    // The receipt prints this as 07/03/2025, 18:05: day first, 24-hour clock, seconds dropped.
    s.created_at = *DateTime::from_civil(2025, 3, 7, 18, 5, 9);
    s.lines = {line("Café molido", "CAF-500", "12000", "1")};
    // Positional, in the order subtotal, IVA, total, discounts; swapping two values would compile
    // and only show up as wrong printed amounts.
    s.totals = {dec("10084"), dec("1916"), dec("12000"), dec("0")};
    s.payment_kind = PaymentMethodKind::Cash;
    s.customer_name = "Consumidor final";
    s.document_number = "FV-1001";
    return s;
}

class ReceiptTest : public ::testing::Test {
protected:
    // The DOM backend and the event loop are process-wide, so both are installed before a test
    // mounts anything.
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
        loop = std::make_shared<toolkit::async::ManualLoop>();
        toolkit::async::set_event_loop(loop);
    }
    // The order matters: the tree is unmounted while the backend and the loop are still installed,
    // and stale_uses is read after that so it also covers the unmounting. The globals are cleared
    // last so that nothing leaks into the next test.
    void TearDown() override {
        root.reset();
        EXPECT_EQ(doc->stale_uses(), 0u);
        receipt_print::set_receipt_print_surface(nullptr);
        toolkit::async::set_event_loop(nullptr);
        set_backend(nullptr);
    }

    // Provides the context inside the mount, before the view is built, so the view can find it,
    // and keeps it in ctx so that the test can drive the same state from outside.
    void mount_with(std::function<Node()> view) {
        root.emplace(mount([this, view] {
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            return view();
        }));
    }
    // The receipt alone, with the shop and the cashier as given.
    std::string receipt_text(const InvoiceSnapshot& s, std::optional<TenantPosInfo> tenant = std::nullopt,
                             std::string cashier = "") {
        // emplace would build the new tree before dropping the old one, so without this reset two
        // receipts would be mounted at once. It also means that any dialog mounted earlier in the
        // test is gone after this call.
        root.reset();
        mount_with([this, s, tenant, cashier] {
            // Shop and cashier are put in the session before the body is built, so the first
            // render already has them.
            if (tenant) ctx->session.show_tenant(*tenant);
            if (!cashier.empty()) {
                quillmark_ui::domain::auth::PosCashierIdentity who{};
                who.display_name = cashier;
                ctx->session.sign_in(who);
            }
            return ReceiptBody(s);
        });
        return doc->text_content(doc->body());
    }
    // Returns 0 when no dialog is in the page, which the tests use as "closed".
    NodeId panel() const {
        for (NodeId n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "role") == "dialog") return n;
        return 0;
    }

    std::shared_ptr<MemoryDom> doc;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    std::optional<toolkit::reactive::Root> root;
    std::optional<PosContext> ctx;
};

// Plain substring search. The page text joins neighbouring elements without a separator, so an
// expected string such as "IVA:$1.916" spans a label and its value and also proves that they are
// adjacent.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(ReceiptTest, EachKindOfDocumentPrintsItsHeadingNumberTotalsAndEnding) {
    InvoiceSnapshot queued = sale();
    queued.document_number.reset();
    queued.is_queued = true;

    // The credit memo number holds only spaces and must count as missing, so its label is not
    // printed. The cash draft is there to prove that a return prints no payment section even when
    // it has payments.
    InvoiceSnapshot ret = sale();
    ret.is_return = true;
    ret.return_number = "DV-7";
    ret.returned_invoice_number = "FV-1001";
    ret.credit_memo_number = "  ";
    ret.payments = {draft(PaymentMethodKind::Cash, "12000")};

    // A collection has no items, so the item table, the item count and the tax breakdown all
    // disappear. It carries both a document number and a journal entry number: RC-3 is printed as
    // the number while AS-55 goes into the barcode.
    InvoiceSnapshot collection = sale();
    collection.is_cash_receipt = true;
    collection.lines.clear();
    collection.document_number = "RC-3";
    collection.receipt_title = "Abono a cartera";
    collection.journal_entry_number = "AS-55";
    collection.notes = "Pago de FV-1\nSaldo: 0";

    InvoiceSnapshot order = sale();
    order.is_order = true;
    order.document_number = "OV-9";

    // One row per kind of document: text that must appear, text that must not, and the barcode
    // value, where nullopt means that no barcode is drawn.
    struct Case {
        const char* name;
        InvoiceSnapshot snapshot;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        std::optional<std::string> barcode;
    } cases[] = {
        {"synced sale",
         sale(),
         {"Factura de venta", "No. FV-1001", "Fecha de elaboración: 07/03/2025, 18:05", "Total bruto:$12.000",
          "Descuentos:$0", "Subtotal:$10.084", "IVA:$1.916", "TOTAL:$12.000", "Forma de pago: Efectivo",
          "¡Gracias por su compra!"},
         {"Sin conexión", "Pendiente de sincronizar", "Asiento:"},
         "FV-1001"},
        {"queued sale",
         queued,
         {"Documento de ingreso (pendiente de sincronizar)", "No. 3F2A9C1E",
          "Sin conexión: la factura se asignará al sincronizar.",
          "Pendiente de sincronizar — sin código de barras aún."},
         {"Factura de venta"},
         std::nullopt},
        {"return",
         ret,
         {"Comprobante de devolución", "No. DV-7", "Factura: FV-1001", "TOTAL DEVUELTO:$12.000",
          "Devolución registrada."},
         {"Nota crédito:", "Formas de pago:", "Forma de pago:", "Efectivo", "¡Gracias"},
         "DV-7"},
        {"collection",
         collection,
         {"Abono a cartera", "No. RC-3", "Asiento: AS-55", "Pago de FV-1\nSaldo: 0", "TOTAL:$12.000"},
         {"Ít.", "Total Ítems", "Total bruto:", "IVA:"},
         "AS-55"},
        {"order", order, {"ORDEN", "No. OV-9", "Total Ítems: 1"}, {"Factura de venta"}, "OV-9"},
    };
    // The case name and the whole receipt text go into the failure message, since one loop covers
    // all the documents.
    for (const auto& c : cases) {
        std::string text = receipt_text(c.snapshot);
        for (const auto& p : c.present) EXPECT_TRUE(has(text, p)) << c.name << ": " << p << "\n" << text;
        for (const auto& a : c.absent) EXPECT_FALSE(has(text, a)) << c.name << ": " << a << "\n" << text;
        auto svgs = doc->find_all(doc->body(), "svg");
        if (c.barcode) {
            // ASSERT rather than EXPECT, because the next line indexes the first element.
            ASSERT_EQ(svgs.size(), 1u) << c.name;
            EXPECT_EQ(doc->attribute(svgs[0], "aria-label"), "Código de barras " + *c.barcode) << c.name;
        } else {
            EXPECT_TRUE(svgs.empty()) << c.name;
        }
        // The helper is checked apart from the drawing, so the value and the svg label cannot
        // drift apart unnoticed.
        EXPECT_EQ(barcode_value_for_snapshot(c.snapshot), c.barcode) << c.name;
        // The print area has to be the outermost element of the receipt body and carry this exact
        // id.
        EXPECT_EQ(doc->attribute(doc->children(doc->body()).at(0), "id"), "pos-receipt-print-area") << c.name;
    }
}

TEST_F(ReceiptTest, ItemLinesShowQuantityPricesNameAndOnlyRealDiscounts) {
    InvoiceSnapshot s = sale();
    // 2 × 10000 is 20000, and 10 percent off takes 2000, so the line prints $18.000. The unit
    // price column keeps the undiscounted $10.000.
    CartLine discounted = line("Queso <b>doble</b>", "QSO-1", "10000", "2");
    discounted.discount_value = dec("10");
    discounted.discount_kind = DiscountKind::Percent;
    // An amount discount comes off the whole line, not off each unit: 1.5 × 3000 is 4500, less 500
    // gives $4.000.
    CartLine by_amount = line("Pan", "PAN-2", "3000", "1.5");
    by_amount.discount_value = dec("500");
    by_amount.discount_kind = DiscountKind::Amount;
    s.lines = {line("Café molido", "CAF-500", "12000", "1"), discounted, by_amount};
    std::string text = receipt_text(s);
    EXPECT_TRUE(has(text, "Ít.Cant.Vr. UnitValor"));
    // Reads as item 1, then "1 UNI", then the unit price and the line value; the next rows start
    // with "22 UNI" and "31.5 UNI" for the same reason.
    EXPECT_TRUE(has(text, "11 UNI$12.000$12.000Café molido / CAF-500"));
    EXPECT_TRUE(has(text, "22 UNI$10.000$18.000Queso <b>doble</b> / QSO-1Desc. 10% (-$2.000)"));
    EXPECT_TRUE(has(text, "31.5 UNI$3.000$4.000Pan / PAN-2Desc. 500$ (-$500)"));
    EXPECT_TRUE(has(text, "Total Ítems: 3"));
    // The first "Desc." in the text must be the one of the second line. The dot keeps the
    // "Descuentos:" total from matching.
    EXPECT_EQ(text.find("Desc."), text.find("Desc. 10%"));  // the undiscounted line has none
    EXPECT_TRUE(doc->find_all(doc->body(), "b").empty());   // names are text, never markup
}

TEST_F(ReceiptTest, HeaderComesFromTheShopAndTheSellerFallsBackToTheCashier) {
    TenantPosInfo shop;
    shop.company_name = "Tienda La Esquina";
    shop.nit = "900123456-7";
    // Spaces only, to be treated like an address that was not given.
    shop.address = "   ";
    shop.phone = "3001234567";
    // The padding must be trimmed before the value becomes the image source, as the src check
    // below shows.
    shop.logo_base64 = "  data:image/png;base64,AAAA  ";
    std::string text = receipt_text(sale(), shop, "Laura Gómez");
    EXPECT_TRUE(has(text, "Tienda La Esquina"));
    EXPECT_TRUE(has(text, "NIT: 900123456-7tel.3001234567"));  // the blank address is left out
    EXPECT_TRUE(has(text, "Cliente:Consumidor finalC.C / NIT:—Vendedor:Laura Gómez"));
    auto imgs = doc->find_all(doc->body(), "img");
    ASSERT_EQ(imgs.size(), 1u);
    EXPECT_EQ(doc->attribute(imgs[0], "src"), "data:image/png;base64,AAAA");
    EXPECT_EQ(doc->attribute(imgs[0], "alt"), "Logo empresa");

    // A seller named on the document wins over the signed-in cashier; the cashier is used only
    // when the document names none.
    InvoiceSnapshot with_seller = sale();
    with_seller.seller_name = "Pedro";
    EXPECT_TRUE(has(receipt_text(with_seller, std::nullopt, "Laura"), "Vendedor:Pedro"));
    // With neither shop nor cashier the header falls back to "EMPRESA" and the seller to a dash.
    text = receipt_text(sale());
    EXPECT_TRUE(has(text, "EMPRESA"));
    EXPECT_TRUE(has(text, "Vendedor:—"));
    // The trailing space is deliberate: the customer row prints "NIT:—" without one, so only the
    // shop's own line could match.
    EXPECT_FALSE(has(text, "NIT: "));
    EXPECT_TRUE(doc->find_all(doc->body(), "img").empty());

    // A missing and a blank logo both give no source, although a url is set in each case.
    // Otherwise the data field is used trimmed, whatever kind of address it holds.
    struct LogoCase {
        std::optional<std::string> logo;
        std::optional<std::string> src;
    } logos[] = {
        {std::nullopt, std::nullopt}, {" \t", std::nullopt}, {" https://x/l.png", "https://x/l.png"}};
    for (const auto& c : logos) {
        TenantPosInfo t;
        t.logo_base64 = c.logo;
        t.logo_url = "https://x/url.png";  // the receipt shows only the data field
        EXPECT_EQ(tenant_logo_img_src(t), c.src);
    }
}

TEST_F(ReceiptTest, PaymentsWithDraftsAndWithoutThem) {
    InvoiceSnapshot s = sale();
    // 10000 received for 8000 prints a change of $2.000. The exact draft that follows prints what
    // was received but no change line at all.
    PaymentDraft cash = draft(PaymentMethodKind::Cash, "8000");
    cash.received_amount = dec("10000");
    PaymentDraft exact = draft(PaymentMethodKind::Cash, "1000");
    exact.received_amount = dec("1000");
    // The draft's own label replaces the name of the payment kind, so "Datáfono" is printed
    // instead of "Tarjeta".
    PaymentDraft card = draft(PaymentMethodKind::Card, "3000");
    card.method_label = "Datáfono";
    card.reference = "AUT-9";
    s.payments = {cash, exact, card};
    // Once there are drafts each one prints its own reference, and the reference of the document
    // itself is left out.
    s.reference = "NO-IMPRIMIR";
    std::string text = receipt_text(s);
    EXPECT_TRUE(
        has(text,
            "Formas de pago:Efectivo$8.000Recibido$10.000Vuelto$2.000Efectivo$1.000Recibido$1.000Datáfono"
            "$3.000RefAUT-9"));
    EXPECT_FALSE(has(text, "NO-IMPRIMIR"));
    EXPECT_FALSE(has(text, "Forma de pago:"));

    // With no drafts the receipt uses the document's single payment kind, received amount and
    // reference. Here a change of $0 is printed, unlike the exact draft above, which omits the
    // line.
    InvoiceSnapshot single = sale();
    single.payment_kind = PaymentMethodKind::Card;
    single.received_amount = dec("50000");
    single.reference = "REF-1";
    text = receipt_text(single);
    EXPECT_TRUE(has(text, "Forma de pago: TarjetaRecibido:$50.000Vuelto:$0Ref.: REF-1"));

    // A return ignores the received amount but still prints the reference.
    InvoiceSnapshot ret = sale();
    ret.is_return = true;
    ret.received_amount = dec("50000");
    ret.reference = "DEV-REF";
    text = receipt_text(ret);
    EXPECT_FALSE(has(text, "Recibido"));
    EXPECT_TRUE(has(text, "Ref.: DEV-REF"));
}

TEST_F(ReceiptTest, NotesOfASalePrintAsTypedBeforeTheBarcode) {
    InvoiceSnapshot s = sale();
    s.notes = "Entregar en bodega\n<i>urgente</i>";
    std::string text = receipt_text(s);
    // Checks the order in one string: the notes with their line break kept, then the barcode's
    // caption, then the closing thanks.
    EXPECT_TRUE(has(text, "Entregar en bodega\n<i>urgente</i>FV-1001¡Gracias"));
    EXPECT_TRUE(doc->find_all(doc->body(), "i").empty());
    // Blank notes must add nothing; if they were printed, their two spaces would sit right before
    // the caption.
    s.notes = "  ";
    EXPECT_FALSE(has(receipt_text(s), "  FV-1001"));
}

TEST_F(ReceiptTest, DialogTitleAndCloseButtonsFollowTheDocument) {
    // The dialog component stays mounted for the whole test; it draws a panel only while the
    // context holds a receipt.
    mount_with([] { return ReceiptModal(); });
    EXPECT_EQ(panel(), 0u);
    InvoiceSnapshot ret = sale();
    ret.is_return = true;
    InvoiceSnapshot collection = sale();
    collection.is_cash_receipt = true;
    InvoiceSnapshot order = sale();
    order.is_order = true;
    struct Case {
        InvoiceSnapshot snapshot;
        const char* title;
        const char* close;
    } cases[] = {{sale(), "Venta registrada", "Nueva venta"},
                 {ret, "Comprobante de devolución", "Cerrar"},
                 {collection, "Comprobante de cobro", "Cerrar"},
                 {order, "Orden", "Nueva venta"}};
    // Runs every document through both ways of closing: index 0 is the × in the header, index 1
    // the labelled button. Each round must empty the receipt state as well as remove the panel, so
    // that the next show starts from a closed dialog.
    for (std::size_t closer = 0; closer < 2; ++closer) {
        for (const auto& c : cases) {
            ctx->receipt.show(c.snapshot);
            ASSERT_NE(panel(), 0u) << c.title;
            EXPECT_EQ(doc->text_content(doc->find_all(panel(), "h2").at(0)), c.title);
            auto buttons = doc->find_all(panel(), "button");
            // The indexes below depend on this count and on the order ×, close, print.
            ASSERT_EQ(buttons.size(), 3u);
            EXPECT_EQ(doc->text_content(buttons[0]), "×");
            EXPECT_EQ(doc->attribute(buttons[0], "aria-label"), "Cerrar");
            EXPECT_EQ(doc->text_content(buttons[1]), c.close);
            EXPECT_EQ(doc->text_content(buttons[2]), "Imprimir");
            doc->dispatch(buttons[closer], "click");
            EXPECT_FALSE(ctx->receipt.snapshot().get_untracked()) << c.title;
            EXPECT_EQ(panel(), 0u);
        }
    }
    // A second document while the dialog is open replaces the first; one print area only.
    ctx->receipt.show(sale());
    ctx->receipt.show(order);
    EXPECT_EQ(doc->text_content(doc->find_all(panel(), "h2").at(0)), "Orden");
    // A second element with this id would make the print area ambiguous, so they are counted over
    // the whole page and not only inside the panel.
    std::size_t areas = 0;
    for (NodeId n : doc->find_all(doc->body(), "div"))
        if (doc->attribute(n, "id") == std::string("pos-receipt-print-area")) ++areas;
    EXPECT_EQ(areas, 1u);
    NodeId overlay = doc->parent_of(panel());
    EXPECT_NE(doc->attribute(overlay, "class")->find("receipt-modal-overlay"), std::string::npos);
}

// A sale the shop took but this till could not keep: the dialog says so, the print does not.
TEST_F(ReceiptTest, AWarningAboutTheLocalCopyShowsAboveTheReceiptAndIsNeverPrinted) {
    mount_with([] { return ReceiptModal(); });
    InvoiceSnapshot warned = sale();
    warned.store_warning = "No se pudo guardar en esta caja.";
    // The sale without a warning goes first. The order matters, because the check at the end of
    // the warned round unmounts the dialog.
    for (const auto& [snapshot, shown] : {std::pair{sale(), false}, std::pair{warned, true}}) {
        ctx->receipt.show(snapshot);
        ASSERT_NE(panel(), 0u);
        std::vector<NodeId> alerts;
        for (NodeId n : doc->find_all(panel(), "p"))
            if (doc->attribute(n, "role") == std::string("alert")) alerts.push_back(n);
        ASSERT_EQ(alerts.size(), shown ? 1u : 0u);
        if (!shown) continue;
        EXPECT_EQ(doc->text_content(alerts[0]), "No se pudo guardar en esta caja.");
        // The class hides the alert on paper; the next check shows that the receipt body does not
        // contain the text either.
        EXPECT_NE(doc->attribute(alerts[0], "class")->find("print:hidden"), std::string::npos);
        // receipt_text replaces the mounted dialog and ctx with a lone receipt. It therefore has
        // to stay the last step of the last round: a later show would find no dialog listening.
        EXPECT_FALSE(has(receipt_text(snapshot), "No se pudo guardar"));
    }
}

namespace {

// The page as the print sees it: a logo in some state, its events fired by the test.
struct FakeSurface : receipt_print::ReceiptPrintSurface {
    // Returned by logo() as it stands, so a test sets it before asking for a print.
    receipt_print::ReceiptLogo state = receipt_print::ReceiptLogo::Absent;
    std::vector<std::function<void()>> listeners;
    int prints = 0;
    receipt_print::ReceiptLogo logo() override { return state; }
    void on_logo_settled(toolkit::Fn<void()> fn) override { listeners.push_back(std::move(fn)); }
    void print() override { ++prints; }
    // Calls every listener and keeps them all, so a second call imitates another event from the
    // same logo. A listener must not register a new one from here, as that would grow the vector
    // during the loop.
    void settle() {
        for (auto& fn : listeners) fn();
    }
};

}  // namespace

TEST_F(ReceiptTest, PrintWaitsForTheLogoAtMostFourSeconds) {
    using receipt_print::ReceiptLogo;
    auto surface = std::make_shared<FakeSurface>();
    receipt_print::set_receipt_print_surface(surface);
    auto prints = receipt_prints();

    // With no logo, or one already loaded, the print happens within the call itself: no listener
    // is registered and the loop does not have to run.
    for (ReceiptLogo state : {ReceiptLogo::Absent, ReceiptLogo::Loaded}) {
        surface->state = state;
        surface->prints = 0;
        print_receipt_when_logo_ready(prints);
        EXPECT_EQ(surface->prints, 1);
        EXPECT_TRUE(surface->listeners.empty());
    }

    // The logo answers (load or error alike): one print, the later timer does nothing.
    surface->state = ReceiptLogo::Loading;
    surface->prints = 0;
    print_receipt_when_logo_ready(prints);
    // Runs the work that is ready without moving the clock, which shows that the print really
    // waits and is not merely deferred by one turn.
    loop->run_until_idle();
    EXPECT_EQ(surface->prints, 0);
    surface->settle();
    EXPECT_EQ(surface->prints, 1);
    surface->settle();  // the error after the load
    // Reaches the four-second limit after the logo has already answered; the count must stay at
    // one.
    loop->advance(4000ms);
    EXPECT_EQ(surface->prints, 1);

    // The logo never answers.
    surface->listeners.clear();
    surface->prints = 0;
    print_receipt_when_logo_ready(prints);
    // Pins the limit to the millisecond: nothing at 3999 ms, the print at 4000 ms. A logo that
    // answers after that must not print again.
    loop->advance(3999ms);
    EXPECT_EQ(surface->prints, 0);
    loop->advance(1ms);
    EXPECT_EQ(surface->prints, 1);
    surface->settle();
    EXPECT_EQ(surface->prints, 1);

    // Two presses while loading: each has its own flag.
    surface->listeners.clear();
    surface->prints = 0;
    print_receipt_when_logo_ready(prints);
    print_receipt_when_logo_ready(prints);
    surface->settle();
    loop->advance(4000ms);
    // Two presses give two prints. A flag shared between them would give one, and no flag at all
    // would give four: two from the logo and two from the timers.
    EXPECT_EQ(surface->prints, 2);
}

TEST_F(ReceiptTest, ImprimirPrintsWithoutClosingTheDialog) {
    // The logo state starts as Absent, so the click prints at once and the clock need not be
    // advanced.
    auto surface = std::make_shared<FakeSurface>();
    receipt_print::set_receipt_print_surface(surface);
    mount_with([] { return ReceiptModal(); });
    ctx->receipt.show(sale());
    doc->dispatch(doc->find_by_text(panel(), "button", "Imprimir"), "click");
    EXPECT_EQ(surface->prints, 1);
    // The receipt is still in the state, so the cashier can print it again or close the dialog.
    EXPECT_TRUE(ctx->receipt.snapshot().get_untracked());
}

}  // namespace receipt_modal_test
