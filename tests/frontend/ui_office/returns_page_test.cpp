// The returns page: which invoices are offered, the typed quantities and their total, the
// search by number, the checks before a return, what a return sends and shows, and the
// shift's returns table.
#include "ui/pages/returns_page.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "../fakes/fake_returns.hpp"
#include "application/returns.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "office_page_fixture.hpp"
#include "ui/pages/returns_rules.hpp"

namespace returns_page_test {

using namespace quillmark_ui::ui::pages;
using namespace office_page_test;
using fakes::FakeReturns;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::money::format_cop_columbia;
using quillmark_ui::domain::credit_balance::CustomerCreditBalance;
using quillmark_ui::domain::invoice::InvoiceLineReturnInfo;
using Invoice = FakeReturns::Invoice;
using Line = FakeReturns::Line;
using ShiftReturn = FakeReturns::ShiftReturn;

namespace {

// As built, the invoice can be returned; tests change one field at a time to rule it out. The
// customer's id is 500 + n, so invoice 1 belongs to id(501). Without a customer just the id is
// missing and the name is still shown.
Invoice invoice(int n, std::string number, std::string customer, bool with_customer = true) {
    Invoice i;
    i.sales_invoice_id = id(n);
    i.invoice_number = std::move(number);
    i.customer_name = std::move(customer);
    if (with_customer) i.customer_id = id(500 + n);
    i.total = dec("119000");
    i.status = "Posted";
    i.source = "pos";
    i.entry_type = "sale";
    return i;
}

// Lines use 100 + n for their own id and 200 + n for the variant, so a request that mixed the two
// up would not match.
Line line(int n, const char* quantity, const char* returnable, const char* line_total, const char* tax) {
    Line l;
    l.sales_detail_id = id(100 + n);
    l.product_variant_id = id(200 + n);
    l.product_name = "Prenda " + std::to_string(n);
    l.quantity = dec(quantity);
    l.quantity_returnable = dec(returnable);
    // Worked out so that the three quantities agree: 2 sold with 0 left to return gives 2
    // returned.
    l.quantity_returned = *(dec(quantity) - dec(returnable));
    l.unit_price = dec("8403.36");
    l.line_total = dec(line_total);
    l.tax_amount = dec(tax);
    return l;
}

// fake: the shared fake with this page's usual answers: shift 9 open, no invoice found.
std::shared_ptr<FakeReturns> make_fake() {
    auto f = std::make_shared<FakeReturns>();
    f->shift = std::optional<Uuid>(id(9));
    f->found = tl::unexpected(PosError::http(404, ""));
    // In order: the return's id, its number, the total and the credit memo's number. Having a memo
    // is what makes the page go on to ask for the customer's balance.
    f->submitted = FakeReturns::Registered{id(40), "DV-7", dec("10000"), "NC-3"};
    return f;
}

// Tests fill the fake, open the page, choose an invoice and type quantities, then read both the
// screen and the requests the fake kept. Those that loop over cases put a new fake in place for
// each one.
class ReturnsPageTest : public OfficePageFixture {
protected:
    void open_page() {
        // Just the service is provided here, with no session: the shift comes from the fake's
        // answer.
        mount([this] {
            quillmark_ui::application::services::provide_service<quillmark_ui::application::returns::Returns>(
                fake);
            return ReturnsPage();
        });
    }
    // pick: the shift's invoice button showing `number`.
    void pick(const std::string& number) {
        // The button's text goes on after the number, so its beginning is compared. The first
        // match wins: "FV-1" would also take a button for FV-1001 if that came earlier.
        for (auto b : doc->find_all(doc->body(), "button"))
            if (doc->text_content(b).rfind(number, 0) == 0) return click(b);
        FAIL() << "no invoice " << number << " in: " << text();
    }
    // Found again at each call, because choosing an invoice or finishing a return loads the lines
    // anew and may replace the fields.
    std::vector<toolkit::dom::NodeId> quantity_fields() const { return inputs_with("inputmode", "decimal"); }
    // panel_box: the markup of the panel message, whose classes carry its tone.
    std::string panel_box() const {
        for (auto n : doc->find_all(doc->body(), "p"))
            if (doc->attribute(n, "role") == "status") return doc->html(n);
        return {};
    }
    // Two steps: the first button runs the checks and opens the confirmation, the second sends. If
    // a check fails there is no second button to press, so tests of the checks click the first by
    // themselves.
    void confirm() {
        click(button("Confirmar devolución"));
        click(button("Sí, devolver"));
    }

    std::shared_ptr<FakeReturns> fake = make_fake();
};

}  // namespace

TEST(ReturnsRules, InvoicesOfferedAndTheirFilter) {
    // Any one of the entry type, the source or the status is enough to keep an invoice out of the
    // list; each of these three has one of them changed.
    auto voided = invoice(2, "FV-2", "Beto");
    voided.entry_type = "void";
    auto void_source = invoice(3, "FV-3", "Carla");
    void_source.source = "void";
    auto cancelled = invoice(4, "FV-4", "Dora");
    cancelled.status = "Cancelled";
    auto lower_cancelled = invoice(5, "FV-5", "Elsa");
    lower_cancelled.status = "cancelled";
    std::vector<Invoice> all{
        invoice(1, "FV-1001", "Ana Gómez"), voided, void_source, cancelled, lower_cancelled,
        invoice(6, "FV-2002", "Luis")};
    // The filter drops the spaces around it, ignores case and looks in both the number and the
    // customer: "  fv-10 " finds FV-1001 and "ANA" finds Ana Gómez. The order of the list is kept.
    struct Case {
        const char* filter;
        std::vector<std::string> numbers;
    } cases[] = {
        {"", {"FV-1001", "FV-5", "FV-2002"}},  // the shift's list compares the status exactly
        {"  fv-10 ", {"FV-1001"}},
        {"ANA", {"FV-1001"}},
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& i : filter_returnable_invoices(all, c.filter)) got.push_back(i.invoice_number);
        EXPECT_EQ(got, c.numbers) << "filter '" << c.filter << "'";
    }
    // With true the rule is that of a search by number, stricter than the list's: the same invoice
    // that the empty filter lets through is refused here.
    EXPECT_FALSE(is_returnable_invoice(lower_cancelled, true));  // a search ignores case
    EXPECT_FALSE(is_returnable_invoice(cancelled, true));
    EXPECT_TRUE(is_returnable_invoice(all[0], true));
}

TEST(ReturnsRules, TypedQuantityAndEstimatedTotal) {
    auto l = line(1, "3", "3", "10000", "1596.64");
    // The line has 3 left, so readable numbers end up between 0 and 3: "1.000,5" is 1000.5 and
    // becomes 3. Text that cannot be read gives no value at all, which is not the same as zero.
    struct Case {
        const char* typed;
        std::optional<const char*> stored;
    } cases[] = {{"5", "3"},
                 {"-1", "0"},
                 {"1.5", "1.5"},
                 {"2", "2"},
                 // The decimal comma, as cashiers type it, also after thousand points.
                 {"1,5", "1.5"},
                 {"2,75", "2.75"},
                 {"1.000,5", "3"},
                 {"1,2,3", std::nullopt},
                 {"abc", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) {
        auto q = typed_quantity(c.typed, l);
        ASSERT_EQ(q.has_value(), c.stored.has_value()) << c.typed;
        if (q) {
            EXPECT_EQ(*q, dec(*c.stored)) << c.typed;
        }
    }

    // Neither of these may add to the total: this one has nothing left to return, and the next was
    // sold with quantity 0, by which its amount cannot be divided.
    auto done = line(2, "2", "0", "5000", "0");
    auto no_quantity = line(3, "0", "1", "7000", "0");
    std::vector<Line> lines{l, done, no_quantity};
    ReturnQuantities typed{{l.sales_detail_id, dec("1")},
                           {done.sales_detail_id, dec("1")},
                           {no_quantity.sales_detail_id, dec("1")}};
    // 10000 × 1 / 3 = 3333.33. The other two lines also have 1 typed and still add nothing.
    EXPECT_EQ(*total_to_return(lines, typed), dec("3333.33"));  // 1 of 3 of 10000
    typed[l.sales_detail_id] = dec("7");                        // lowered to what is left
    EXPECT_EQ(*total_to_return(lines, typed), dec("10000"));
    // A negative quantity counts as zero and does not take away from the total.
    typed[l.sales_detail_id] = dec("-2");
    EXPECT_EQ(*total_to_return(lines, typed), dec("0"));
}

TEST(ReturnsRules, SearchFailureTexts) {
    // A 404 has its own text. A 400 shows the server's "error" when that is text, and otherwise
    // the body as it came, as with the number 7. Other failures show their own text after a
    // general opening.
    struct Case {
        PosError error;
        std::string shown;
    } cases[] = {
        {PosError::http(404, "{}"), "No se encontró una factura con ese número."},
        {PosError::http(400, R"({"error":"Número con formato inválido."})"), "Número con formato inválido."},
        {PosError::http(400, R"({"error":7})"), R"({"error":7})"},
        {PosError::http(400, "Petición inválida"), "Petición inválida"},
        {PosError::network("sin red"),
         "No se pudo buscar la factura: " + PosError::network("sin red").display()},
        {PosError::http(500, "x"), "No se pudo buscar la factura: " + PosError::http(500, "x").display()},
    };
    for (const auto& c : cases) EXPECT_EQ(search_failure_text(c.error), c.shown) << c.error.display();
}

TEST_F(ReturnsPageTest, TypingKeepsTheQuantityBetweenZeroAndWhatIsLeft) {
    fake->invoices = std::vector<Invoice>{invoice(1, "FV-1", "Ana")};
    fake->lines[id(1)] = std::vector<Line>{line(1, "3", "3", "10000", "1596.64")};
    open_page();
    pick("FV-1");
    auto fields = quantity_fields();
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(value_of(fields[0]), "0");
    // The cases run one after another on the same field, so their order matters: "dos" cannot be
    // read and leaves the 2 typed just before, hence 10000 × 2 / 3 = 6666.67 once more.
    struct Case {
        const char* typed;
        const char* shown;
        const char* total;
    } cases[] = {{"1", "1", "3333.33"},  {"5", "3", "10000"},       {"-1", "0", "0"},
                 {"2", "2", "6666.67"},  {"dos", "dos", "6666.67"},  // letters keep the stored 2
                 {"1,5", "1,5", "5000"},                             // the decimal comma is the value used
                 {"4,5", "3", "10000"}};
    for (const auto& c : cases) {
        type(fields[0], c.typed);
        // A quantity out of range is rewritten in the field, as 5 becomes 3, while one that is
        // merely unreadable stays as typed so the cashier can correct it.
        EXPECT_EQ(value_of(fields[0]), c.shown) << c.typed;
        EXPECT_TRUE(shows("Total estimado a devolver" + format_cop_columbia(dec(c.total))))
            << c.typed << ": " << text();
    }
}

TEST_F(ReturnsPageTest, AFullyReturnedLineShowsItsBadgeAndNoField) {
    auto done = line(1, "2", "0", "10000", "0");
    // The earlier return of both units, which the page lists under the line with its number.
    done.returns.push_back(InvoiceLineReturnInfo{id(60), "DV-1", dec("2"), {}});
    auto open = line(2, "1", "1", "5000", "0");
    fake->invoices = std::vector<Invoice>{invoice(1, "FV-1", "Ana"), invoice(2, "FV-2", "Beto")};
    fake->lines[id(1)] = std::vector<Line>{done, open};
    fake->lines[id(2)] = std::vector<Line>{done};
    open_page();
    pick("FV-1");
    EXPECT_TRUE(shows("Devuelta — 2 ud.")) << text();
    EXPECT_TRUE(shows("Devuelto: 2"));
    EXPECT_TRUE(shows("↳ Devolución DV-1 · 2 ud."));
    EXPECT_EQ(quantity_fields().size(), 1u);  // only the line with units left
    // This invoice has nothing but the returned line, so a message takes the place of the fields.
    pick("FV-2");
    EXPECT_TRUE(shows("Todas las prendas de esta factura ya fueron devueltas.")) << text();
    EXPECT_TRUE(quantity_fields().empty());
}

TEST_F(ReturnsPageTest, ChecksBeforeTheConfirmationOpens) {
    fake->invoices =
        std::vector<Invoice>{invoice(1, "FV-1", "Ana"), invoice(2, "FV-2", "Sin cliente", false)};
    fake->lines[id(1)] = std::vector<Line>{line(1, "3", "3", "10000", "0")};
    fake->lines[id(2)] = std::vector<Line>{line(2, "3", "3", "10000", "0")};
    open_page();
    pick("FV-1");
    // Nothing has been typed, so each quantity is still 0 and the confirmation must not open.
    click(button("Confirmar devolución"));
    EXPECT_TRUE(shows("Indica al menos una cantidad mayor a cero para devolver."));
    EXPECT_EQ(button("Sí, devolver"), 0u);
    pick("FV-2");
    type(quantity_fields().at(0), "1");
    click(button("Confirmar devolución"));
    EXPECT_TRUE(
        shows("Esta factura no tiene cliente asociado; no se puede registrar la devolución desde el POS."));
    EXPECT_EQ(button("Sí, devolver"), 0u);
    // Neither attempt got as far as the service.
    EXPECT_TRUE(fake->requests.empty());
}

TEST_F(ReturnsPageTest, AReturnSendsTheTypedLinesAndReportsTheCreditMemo) {
    auto no_variant = line(2, "1", "1", "4000", "638.66");
    // A line without variant can be typed and appears in the confirmation, but it is left out of
    // the request and of the names in the final message.
    no_variant.product_variant_id.reset();
    auto first = line(1, "3", "3", "10000", "1596.64");
    auto third = line(3, "2", "2", "6000", "958");
    fake->invoices = std::vector<Invoice>{invoice(1, "FV-1", "Ana")};
    fake->lines[id(1)] = std::vector<Line>{first, no_variant, third};
    CustomerCreditBalance credit;
    credit.total_available = dec("25000");
    fake->balance = credit;
    open_page();
    pick("FV-1");
    auto fields = quantity_fields();
    ASSERT_EQ(fields.size(), 3u);
    type(fields[0], "1");
    type(fields[1], "1");
    // The confirmation lists the lines with a quantity: the first two have 1, the third was left
    // at 0.
    click(button("Confirmar devolución"));
    EXPECT_TRUE(shows("Factura: FV-1")) << text();
    EXPECT_TRUE(shows("• 1 × Prenda 1"));
    EXPECT_TRUE(shows("• 1 × Prenda 2"));
    EXPECT_FALSE(shows("× Prenda 3"));
    // The table has already been read on opening the page, so the check further down counts from
    // here.
    const int returns_before = fake->returns_calls;
    click(button("Sí, devolver"));

    ASSERT_EQ(fake->requests.size(), 1u);
    const auto& sent = fake->requests[0];
    EXPECT_EQ(sent.sales_invoice_id, id(1));
    EXPECT_EQ(sent.customer_id, id(501));
    EXPECT_FALSE(sent.notes);
    ASSERT_EQ(sent.lines.size(), 1u);  // the line without variant is not sent
    EXPECT_EQ(sent.lines[0].sales_detail_id, id(101));
    EXPECT_EQ(sent.lines[0].quantity, dec("1"));
    // The line's tax in proportion to the units returned: 1596.64 × 1 / 3 = 532.21, rounded to
    // cents.
    EXPECT_EQ(sent.lines[0].tax_amount, dec("532.21"));
    // The balance is asked for the invoice's customer, once, and supplies the $25.000 at the end
    // of the message.
    EXPECT_EQ(fake->balance_asked, std::vector<Uuid>{id(501)});
    EXPECT_TRUE(
        shows("Devolución DV-7 registrada. Total devuelto $10.000. Prenda(s) devuelta(s): Prenda 1. Nota "
              "crédito NC-3 publicada por $10.000. Saldo a favor total del cliente: $25.000 (disponible "
              "para próximas compras)."))
        << text();
    EXPECT_EQ(button("Sí, devolver"), 0u);  // closed
    // The message's tone shows just in its classes: green here, amber when the page itself stops
    // the return, red when the service refuses it.
    EXPECT_NE(panel_box().find("text-emerald-800"), std::string::npos) << panel_box();
    EXPECT_EQ(fake->returns_calls, returns_before + 1);
    EXPECT_EQ(fake->lines_asked.size(), 2u);  // loaded again, nothing typed
    EXPECT_EQ(value_of(quantity_fields().at(0)), "0");
    ASSERT_EQ(fake->vouchers.size(), 1u);
    // The voucher goes by the return's number together with the open shift.
    EXPECT_EQ(fake->vouchers[0], std::make_pair(std::string("DV-7"), id(9)));
}

TEST_F(ReturnsPageTest, WithoutCreditMemoNeitherTheMemoNorTheBalanceIsShown) {
    fake->invoices = std::vector<Invoice>{invoice(1, "FV-1", "Ana")};
    fake->lines[id(1)] = std::vector<Line>{line(1, "3", "3", "10000", "0")};
    fake->submitted = FakeReturns::Registered{id(40), "DV-8", dec("3333.33"), std::nullopt};
    fake->shift = std::optional<Uuid>();  // voucher with the nil shift id
    fake->invoices = std::vector<Invoice>{};
    // The shift lists no invoices, so this one can be reached through the search alone.
    fake->found = invoice(1, "FV-1", "Ana");
    open_page();
    type(input_with("Número o código de barras (cualquier caja)"), " FV-1 ");
    // Enter in the field searches just as the "Buscar" button does.
    press_enter(input_with("Número o código de barras (cualquier caja)"));
    type(quantity_fields().at(0), "1");
    confirm();
    // 3333.33 is shown without its cents.
    EXPECT_TRUE(shows("Devolución DV-8 registrada. Total devuelto $3.333. Prenda(s) devuelta(s): Prenda 1."))
        << text();
    EXPECT_FALSE(shows("Nota crédito"));
    // Without a memo the balance is not even asked for, rather than asked and then hidden.
    EXPECT_TRUE(fake->balance_asked.empty());
    ASSERT_EQ(fake->vouchers.size(), 1u);
    EXPECT_TRUE(fake->vouchers[0].second.is_nil());
}

TEST_F(ReturnsPageTest, RefusedReturnsKeepTheInvoiceAndTheTypedQuantities) {
    auto only = line(1, "1", "1", "4000", "0");
    // The only line has no variant, so after the confirmation nothing is left to send and the page
    // stops by itself.
    only.product_variant_id.reset();
    fake->invoices = std::vector<Invoice>{invoice(1, "FV-1", "Ana"), invoice(2, "FV-2", "Beto")};
    fake->lines[id(1)] = std::vector<Line>{only};
    fake->lines[id(2)] = std::vector<Line>{line(2, "3", "3", "9000", "0")};
    fake->submitted = tl::unexpected(PosError::http(422, "La factura ya fue devuelta."));
    open_page();
    pick("FV-1");
    type(quantity_fields().at(0), "1");
    confirm();
    EXPECT_TRUE(shows("No hay líneas devolvibles (falta variante de producto).")) << text();
    EXPECT_TRUE(fake->requests.empty());
    EXPECT_NE(panel_box().find("text-amber-800"), std::string::npos) << panel_box();

    pick("FV-2");
    type(quantity_fields().at(0), "2");
    confirm();
    EXPECT_TRUE(shows("Error al registrar: " + PosError::http(422, "La factura ya fue devuelta.").display()))
        << text();
    EXPECT_EQ(button("Sí, devolver"), 0u);
    // The confirmation has closed, but the quantity stays so the cashier can try again without
    // typing it anew.
    EXPECT_EQ(value_of(quantity_fields().at(0)), "2");
    EXPECT_NE(panel_box().find("text-red-700"), std::string::npos) << panel_box();
    EXPECT_EQ(fake->lines_asked.size(), 2u);  // not reloaded
    EXPECT_FALSE(disabled(button("Confirmar devolución")));
}

TEST_F(ReturnsPageTest, SearchingByNumber) {
    auto cancelled = invoice(3, "FV-3", "Carla");
    // In capitals, unlike the other spellings used above, to show that a search ignores the case
    // of the status.
    cancelled.status = "CANCELLED";
    // The first case has an invoice ready to be found, and still the blank text must give the
    // message: the text is checked before its result can count.
    struct Case {
        const char* typed;
        Result<Invoice> found;
        std::string message;  // empty: the invoice is selected
    } cases[] = {
        {"   ", invoice(1, "FV-1", "Ana"), "Ingresa o escanea el número de factura."},
        {"FV-3", cancelled, "La factura está anulada y no se puede devolver."},
        {"FV-404", tl::unexpected(PosError::http(404, "")), "No se encontró una factura con ese número."},
        {"FV-?", tl::unexpected(PosError::http(400, R"({"error":"Número inválido."})")), "Número inválido."},
        {"FV-1", invoice(1, "FV-1", "Ana"), ""},
    };
    for (const auto& c : cases) {
        fake = make_fake();
        fake->found = c.found;
        fake->lines[id(1)] = std::vector<Line>{line(1, "1", "1", "1000", "0")};
        open_page();
        type(input_with("Número o código de barras (cualquier caja)"), c.typed);
        click(button("Buscar"));
        if (c.message.empty()) {
            EXPECT_TRUE(shows("Prenda 1")) << text();
            // The typed number is searched once, as it stands.
            EXPECT_EQ(fake->searched, std::vector<std::string>{"FV-1"});
        } else {
            EXPECT_TRUE(shows(c.message)) << c.typed << ": " << text();
            // No invoice was selected, so the panel still asks for one.
            EXPECT_TRUE(shows("Selecciona una factura del turno o búscala por número.")) << c.typed;
        }
        root.dispose();
    }
}

TEST_F(ReturnsPageTest, ALateAnswerForAnEarlierInvoiceIsDropped) {
    fake->invoices = std::vector<Invoice>{invoice(1, "FV-1", "Ana"), invoice(2, "FV-2", "Beto")};
    fake->lines[id(1)] = std::vector<Line>{line(1, "1", "1", "1000", "0")};
    fake->lines[id(2)] = std::vector<Line>{line(2, "1", "1", "2000", "0")};
    // FV-1 is chosen first but answers last, at 500 ms against 100 ms for FV-2, so its lines
    // arrive when the other invoice is already on screen.
    fake->lines_delay_ms[id(1)] = 500;
    fake->lines_delay_ms[id(2)] = 100;
    open_page();
    pick("FV-1");
    pick("FV-2");
    // Past both delays, so the late answer has had its chance to overwrite the newer one.
    advance(std::chrono::milliseconds(600));
    EXPECT_TRUE(shows("Prenda 2")) << text();
    EXPECT_FALSE(shows("Prenda 1"));
}

TEST_F(ReturnsPageTest, LoadingFailuresAreShownWhereTheyBelong) {
    struct Case {
        // Two levels: the outer one can fail, the inner one can be empty, and empty means that no
        // shift is open.
        Result<std::optional<Uuid>> shift;
        Result<std::vector<Invoice>> invoices;
        Result<std::vector<ShiftReturn>> returns;
        std::vector<std::string> shown;
    } cases[] = {
        {std::optional<Uuid>(),
         std::vector<Invoice>{},
         std::vector<ShiftReturn>{},
         {"No hay turno activo. Abre turno para registrar devoluciones.",
          "No hay devoluciones en este turno."}},
        {std::optional<Uuid>(id(9)),
         tl::unexpected(PosError::network("sin red")),
         tl::unexpected(PosError::network("caído")),
         {"No se pudieron cargar las facturas del turno: " + PosError::network("sin red").display(),
          "No se pudieron cargar las devoluciones: " + PosError::network("caído").display()}},
    };
    for (const auto& c : cases) {
        fake = make_fake();
        fake->shift = c.shift;
        fake->invoices = c.invoices;
        fake->returns = c.returns;
        open_page();
        for (const auto& s : c.shown) EXPECT_TRUE(shows(s)) << s << " in " << text();
        // Expected in both cases: a failed load also leaves the list empty, and its error is shown
        // beside this text and does not replace it.
        EXPECT_TRUE(shows("No hay facturas del turno que coincidan."));
        root.dispose();
    }
}

TEST_F(ReturnsPageTest, TheShiftsReturnsExpandOneAtATimeAndReprint) {
    ShiftReturn a;
    a.return_id = id(31);
    a.return_number = "DV-1";
    a.invoice_number = "FV-1";
    a.customer_name = "Ana";
    a.amount = dec("10000");
    a.created_at = *quillmark_ui::core::DateTime::from_civil(2025, 3, 7, 18, 5, 0);
    a.lines.push_back({id(201), "Camisa <b>azul</b>", dec("1"), dec("8403.36"), dec("1596.64")});
    // A copy, so the two differ just in what is changed below: no invoice number, which shows as a
    // dash, and no lines.
    ShiftReturn b = a;
    b.return_id = id(32);
    b.return_number = "DV-2";
    b.invoice_number.reset();
    // With the first return this makes 15000.50, shown in the total as $15.000.
    b.amount = dec("5000.50");
    b.lines.clear();
    fake->returns = std::vector<ShiftReturn>{a, b};
    open_page();
    EXPECT_TRUE(shows("07/03/2025 18:05DV-1FV-1Ana$10.000")) << text();
    EXPECT_TRUE(shows("DV-2—Ana"));
    EXPECT_TRUE(shows("Total devoluciones$15.000"));

    // Takes the buttons that have the attribute at all, whether open or closed, in the order of
    // the rows. It is called again for each click, since opening a row may replace its button.
    auto toggles = [this] {
        std::vector<toolkit::dom::NodeId> found;
        for (auto n : doc->find_all(doc->body(), "button"))
            if (doc->attribute(n, "aria-expanded")) found.push_back(n);
        return found;
    };
    click(toggles().at(0));
    EXPECT_TRUE(shows("Líneas devueltasCamisa <b>azul</b>1 ud.$8.403 c/u")) << text();
    EXPECT_NE(button_named("Ocultar líneas"), 0u);
    // Opening the second return closes the first, so at most one row is open and "Ocultar líneas"
    // names a single button.
    click(toggles().at(1));
    EXPECT_FALSE(shows("Camisa"));
    EXPECT_TRUE(shows("Sin líneas para mostrar."));
    click(button_named("Ocultar líneas"));
    EXPECT_FALSE(shows("Líneas devueltas"));

    auto prints = doc->find_all(doc->body(), "button");
    // The print buttons are told apart by their title; the two found are in the order of the rows,
    // so the second belongs to DV-2.
    std::vector<toolkit::dom::NodeId> print_buttons;
    for (auto n : prints)
        if (doc->attribute(n, "title") == "Imprimir") print_buttons.push_back(n);
    ASSERT_EQ(print_buttons.size(), 2u);
    click(print_buttons[1]);
    ASSERT_EQ(fake->reprints.size(), 1u);
    // A reprint passes the return's number and the open shift, the same pair as the voucher
    // printed after a new return.
    EXPECT_EQ(fake->reprints[0], std::make_pair(std::string("DV-2"), id(9)));
}

}  // namespace returns_page_test
