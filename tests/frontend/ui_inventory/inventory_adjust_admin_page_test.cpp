// The administrators' multi-line adjustment: the line checks in their order, the lines'
// editing (suggestions, duplicates, removal) and the page after a saved adjustment.
#include "ui/pages/inventory_adjust_admin_page.hpp"

#include <gtest/gtest.h>

#include "inventory_fixture.hpp"
#include "ui/pages/inventory_admin_lines.hpp"

namespace inventory_adjust_admin_page_test {

using namespace inventory_test;
using namespace quillmark_ui::ui::pages::inventory_admin_lines;
using quillmark_ui::ui::pages::InventoryAdjustAdminPage;

namespace {

// Tests the multi-line adjustment at two levels: the checks and row helpers called directly on
// drafts built here, and the whole page driven through its table, fields and buttons. Drafts refer
// to products by their index in the small catalogue, and a draft without an index stands for a row
// where nothing was chosen. In the page tests, the shared fake records the requests sent and gives
// the answer set in `bulk_result`. The layout of a row changes once a product is picked, so the
// steps on a row must follow that order.
LineDraft line(std::uint64_t key, std::optional<int> product, const char* qty, const char* cost = "") {
    LineDraft l = empty_line(key);
    if (product) l.product = small_catalog()[static_cast<std::size_t>(*product)];
    l.qty = qty;
    l.cost = cost;
    return l;
}

// The reason is padded with spaces on purpose, so that the request test can see it trimmed. With
// valid lines the form passes every check.
BulkAdjustForm good_form(std::vector<LineDraft> lines) {
    return BulkAdjustForm{warehouse_a, "DECREMENT", "2025-03-01", " Conteo físico ", std::move(lines)};
}

TEST(BulkAdjustChecks, EachCheckInItsOrderGivesItsText) {
    // The role is written in lower case here and still counts as administrator, so role names are
    // compared without regard to case.
    auto admin = cashier({"admin pos"});
    struct Case {
        const char* what;
        std::optional<PosCashierIdentity> who;
        BulkAdjustForm form;
        const char* error;
    } cases[] = {
        {"nobody", std::nullopt, good_form({line(0, 0, "1")}),
         "Solo un Admin POS puede usar el ajuste multi-línea en esta caja."},
        {"a supervisor", cashier({"Supervisor POS"}), good_form({line(0, 0, "1")}),
         "Solo un Admin POS puede usar el ajuste multi-línea en esta caja."},
        {"register without the option", cashier({"Admin POS"}, false), good_form({line(0, 0, "1")}),
         "Solo un Admin POS puede usar el ajuste multi-línea en esta caja."},
        {"no warehouse", admin,
         BulkAdjustForm{std::nullopt, "INCREMENT", "2025-03-01", "x", {line(0, 0, "1")}},
         "Selecciona una bodega."},
        {"bad type", admin, BulkAdjustForm{warehouse_a, "", "2025-03-01", "x", {line(0, 0, "1")}},
         "Tipo de ajuste inválido."},
        {"blank reason", admin,
         BulkAdjustForm{warehouse_a, "INCREMENT", "2025-03-01", " \t", {line(0, 0, "1")}},
         "El motivo es obligatorio."},
        {"bad date", admin, BulkAdjustForm{warehouse_a, "INCREMENT", "2025-13-01", "x", {line(0, 0, "1")}},
         "Fecha inválida (usa AAAA-MM-DD)."},
        {"repeated product", admin, good_form({line(0, 0, "1"), line(1, 1, "1"), line(2, 0, "2")}),
         "Producto duplicado en las líneas: Café molido"},
        {"empty quantity", admin, good_form({line(0, 2, "")}), "Cantidad inválida para Leche."},
        {"zero quantity", admin, good_form({line(0, 2, "0")}), "Cantidad inválida para Leche."},
        {"negative cost", admin, good_form({line(0, 1, "1", "-5")}), "Costo inválido para Azúcar."},
        {"letters as cost", admin, good_form({line(0, 1, "1", "caro")}), "Costo inválido para Azúcar."},
        {"only lines without product", admin,
         good_form({line(0, std::nullopt, "4", "10"), line(1, std::nullopt, "")}),
         "Agrega al menos una línea con producto y cantidad."},
    };
    // Each row has a single fault in an otherwise good form, so the text shows which check refused
    // it. In the last row the second line has an empty quantity, yet no quantity error comes up,
    // because lines without a product are skipped before their numbers are read.
    for (const auto& c : cases) {
        auto r = check_bulk_adjustment(c.who, c.form);
        ASSERT_FALSE(r.has_value()) << c.what;
        EXPECT_EQ(r.error().display(), c.error) << c.what;
    }
}

TEST(BulkAdjustChecks, TheRequestHoldsTheLinesWithProductInPageOrder) {
    // The keys 4, 0, 2, 3 are out of order to show that the request follows the position of the
    // lines and not their keys. The second line has no product, so it is dropped and its
    // unreadable cost "x" causes no error.
    auto r = check_bulk_adjustment(cashier({"Admin POS"}),
                                   good_form({line(4, 2, "1,5", "0"), line(0, std::nullopt, "9", "x"),
                                              line(2, 0, "3", "  "), line(3, 1, "2", "2.500")}));
    // The error is read only when the assertion fails, as the streamed part is not evaluated
    // otherwise.
    ASSERT_TRUE(r.has_value()) << r.error().display();
    EXPECT_EQ(r->tenant_id, cashier({}).tenant_id);
    EXPECT_EQ(r->warehouse_id, warehouse_a);
    EXPECT_EQ(r->adjustment_type, "DECREMENT");
    // The plain day typed in the form is sent as noon UTC of that day.
    EXPECT_EQ(r->adjustment_date, "2025-03-01T12:00:00+00:00");
    EXPECT_EQ(r->reason, "Conteo físico");
    ASSERT_EQ(r->lines.size(), 3u);
    EXPECT_EQ(r->lines[0].product_variant_id, small_catalog()[2].id);
    // A comma is the decimal mark, so "1,5" is one and a half.
    EXPECT_EQ(r->lines[0].quantity, dec("1.5"));
    EXPECT_EQ(r->lines[0].new_average_cost, std::optional<Decimal>(dec("0")));  // zero is a cost
    EXPECT_EQ(r->lines[1].product_variant_id, small_catalog()[0].id);
    EXPECT_EQ(r->lines[1].new_average_cost, std::nullopt);  // blank: no new cost
    // A dot groups thousands in a cost, so "2.500" is 2500 and not two and a half.
    EXPECT_EQ(r->lines[2].new_average_cost, std::optional<Decimal>(dec("2500")));
}

TEST(BulkAdjustLines, RowHelpersReadTheLineByKey) {
    // The keys 7, 9 and 3 match no position in the list, so a helper that took the key for an
    // index would fail here.
    std::vector<LineDraft> lines{line(7, 0, "2", "10"), line(9, 1, ""), line(3, std::nullopt, "")};
    lines[2].search = "azu";
    EXPECT_EQ(row_product_label(lines, 7), "CAF-01 — Café molido");
    EXPECT_EQ(row_stock_label(lines, 7), "3");  // trailing zeros removed
    EXPECT_EQ(row_stock_label(lines, 9), "—");  // no cached stock
    EXPECT_EQ(row_stock_label(lines, 3), "—");  // no product
    EXPECT_EQ(row_product_label(lines, 3), "");
    EXPECT_EQ(row_qty(lines, 7), "2");
    EXPECT_EQ(row_cost(lines, 7), "10");
    EXPECT_EQ(row_search(lines, 3), "azu");
    // An unknown key gives an empty text instead of an error.
    EXPECT_EQ(row_search(lines, 42), "");
    // Suggestions never offer a product chosen on any line.
    auto offered = line_suggestions(small_catalog(), lines, "e");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].name, "Leche");
}

class InventoryAdjustAdminPageTest : public InventoryFixture {
protected:
    void open(std::optional<PosCashierIdentity> who) { open_page(who, InventoryAdjustAdminPage); }
    // Column 0 is the search box while the row has no product. After a pick the search box is
    // gone, so column 0 is the quantity and column 1 the cost.
    toolkit::dom::NodeId row_input(std::size_t row, std::size_t column) const {
        auto rows = doc->find_all(doc->find_all(doc->body(), "tbody").at(0), "tr");
        return doc->find_all(rows.at(row), "input").at(column);
    }
    std::size_t row_count() const {
        return doc->find_all(doc->find_all(doc->body(), "tbody").at(0), "tr").size();
    }
    // Searches in a row that has no product yet and clicks the matching suggestion. The text is
    // compared by its start, because a suggestion button also carries the stock after the name, as
    // in "LEC-03 — LecheStock: 12". If several buttons match, the last one is clicked.
    void pick(std::size_t row, const char* query, const char* suggestion) {
        doc->dispatch(row_input(row, 0), "focus");
        type(row_input(row, 0), query);
        toolkit::dom::NodeId hit = 0;
        for (auto b : doc->find_all(doc->body(), "button"))
            if (doc->text_content(b).rfind(suggestion, 0) == 0) hit = b;
        click(hit);
    }
};

// An empty path means that the page did not navigate away. The second case shows that the
// destination depends on the cashier's roles, and the third that an administrator also needs the
// register's option.
TEST_F(InventoryAdjustAdminPageTest, OnlyAdministratorsStay) {
    struct Case {
        PosCashierIdentity who;
        const char* path;
    } cases[] = {
        {cashier({"Supervisor POS"}), "/pos"},
        {cashier({"Supervisor POS", "Cajero Gasto"}), "/expenses"},
        {cashier({"Admin POS"}, false), "/pos"},
        {cashier({"ADMIN POS"}), ""},
    };
    for (const auto& c : cases) {
        // The history outlives each mount, so without clearing it a cashier who stays would seem
        // to have been sent to the path of the case before.
        page->history.clear();
        open(c.who);
        EXPECT_EQ(last_path(), c.path);
        EXPECT_EQ(shows("Líneas del ajuste"), std::string(c.path).empty());
        // Takes the page down so that the next case mounts on an empty body.
        root.dispose();
    }
}

TEST_F(InventoryAdjustAdminPageTest, ATwoLineEntryIsSentAndThePageStartsAgain) {
    open(cashier({"Admin POS"}));
    ASSERT_EQ(row_count(), 1u);
    pick(0, "caf", "CAF-01 — Café molido");
    EXPECT_TRUE(shows("CAF-01 — Café molido"));
    // The second cell of the row is the stock, shown as "3" for a cached 3.000.
    EXPECT_EQ(doc->text_content(doc->find_all(doc->find_all(doc->body(), "tbody").at(0), "td").at(1)), "3");
    type(row_input(0, 0), "4");  // the quantity, now the first input of the row
    click(button("+ Nueva línea"));
    ASSERT_EQ(row_count(), 2u);
    doc->dispatch(row_input(1, 0), "focus");
    type(row_input(1, 0), "caf");  // the chosen product is not offered again
    // The stock text identifies the suggestion. The name would not do, since the first row already
    // shows it, and that row prints its stock without the "Stock:" prefix.
    EXPECT_FALSE(shows("Stock: 3"));
    type(row_input(1, 0), "leche");
    EXPECT_TRUE(shows("Stock: 12"));
    click(doc->find_by_text(doc->body(), "button", "LEC-03 — LecheStock: 12"));
    type(row_input(1, 0), "2");
    type(row_input(1, 1), "1.800");
    type(field("Razón del ajuste", "textarea"), "Compra sin factura");

    click(button("Ajustar inventario"));
    ASSERT_EQ(fake->bulk_sent.size(), 1u);
    const auto& sent = fake->bulk_sent[0];
    // Neither the type nor the warehouse was touched, so these are the page's starting values: an
    // entry into the first warehouse of the register.
    EXPECT_EQ(sent.adjustment_type, "INCREMENT");
    EXPECT_EQ(sent.warehouse_id, warehouse_a);
    ASSERT_EQ(sent.lines.size(), 2u);
    EXPECT_EQ(sent.lines[0].quantity, dec("4"));
    EXPECT_EQ(sent.lines[1].new_average_cost, std::optional<Decimal>(dec("1800")));

    EXPECT_TRUE(shows("Ajuste registrado: AJM-0001 (2 líneas)."));
    // A saved adjustment clears the lines and the reason, leaving one blank row.
    EXPECT_EQ(row_count(), 1u);
    EXPECT_FALSE(shows("CAF-01 — Café molido"));
    EXPECT_EQ(std::get<std::string>(*doc->property(field("Razón del ajuste", "textarea"), "value")), "");
    // The form now lacks both a reason and a product line, and the reason is the one reported,
    // which shows that it is checked before the lines.
    click(button("Ajustar inventario"));  // the reason was emptied
    EXPECT_TRUE(shows("El motivo es obligatorio."));
    EXPECT_EQ(fake->bulk_sent.size(), 1u);
}

TEST_F(InventoryAdjustAdminPageTest, AnEmptyReferenceReadsOkAndAFailureKeepsTheForm) {
    // The answer must be set before the button is clicked, since the fake replies with whatever is
    // set at that time.
    fake->bulk_result = BulkInventoryAdjustmentResult{"", 1, std::nullopt, std::nullopt};
    open(cashier({"Admin POS"}));
    pick(0, "azu", "AZU-02 — Azúcar");
    type(row_input(0, 0), "1");
    type(field("Razón del ajuste", "textarea"), "Merma");
    click(button("Ajustar inventario"));
    EXPECT_TRUE(shows("Ajuste registrado: OK (1 líneas)."));

    fake->bulk_result = tl::unexpected(PosError::http(422, "La cantidad supera el stock disponible."));
    // The page started again after the save, so the line and the reason have to be entered a
    // second time.
    pick(0, "azu", "AZU-02 — Azúcar");
    type(row_input(0, 0), "1");
    type(field("Razón del ajuste", "textarea"), "Merma");
    click(button("Ajustar inventario"));
    EXPECT_TRUE(shows("Velmora: La cantidad supera el stock disponible."));
    // The message of the earlier success must not stay beside the new error.
    EXPECT_FALSE(shows("Ajuste registrado"));
    EXPECT_TRUE(shows("AZU-02 — Azúcar"));
    fake->bulk_result = BulkInventoryAdjustmentResult{"AJM-0002", 1, std::nullopt, std::nullopt};
    click(button("Ajustar inventario"));  // a retry sends the same form
    // Three requests in all: the first save, the refused one and its retry. Nothing is retyped
    // before the retry, so the reason and line checked next prove that the failure kept the form.
    ASSERT_EQ(fake->bulk_sent.size(), 3u);
    EXPECT_EQ(fake->bulk_sent[2].reason, "Merma");
    EXPECT_EQ(fake->bulk_sent[2].lines.size(), 1u);
    EXPECT_TRUE(shows("Ajuste registrado: AJM-0002 (1 líneas)."));
}

TEST_F(InventoryAdjustAdminPageTest, RemovingTheOnlyLineLeavesAnEmptyOneAndNoWarehouseHidesTheTable) {
    open(cashier({"Admin POS"}));
    pick(0, "caf", "CAF-01 — Café molido");
    // The table never goes below one row: removing the last one puts an empty one in its place.
    click(doc->find_by_text(doc->body(), "button", "×"));
    ASSERT_EQ(row_count(), 1u);
    EXPECT_FALSE(shows("CAF-01 — Café molido"));

    // The empty value stands for no warehouse. Both adding lines and sending depend on a
    // warehouse, so both buttons are disabled.
    choose(field("Bodega", "select"), "");
    EXPECT_TRUE(shows("Selecciona una bodega para agregar productos."));
    EXPECT_TRUE(disabled(button("+ Nueva línea")));
    EXPECT_TRUE(disabled(button("Ajustar inventario")));
}

}  // namespace

}  // namespace inventory_adjust_admin_page_test
