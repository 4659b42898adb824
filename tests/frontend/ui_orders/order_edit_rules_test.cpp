// The rules of "Editar orden": what a submitted search text, a result button and a typed
// quantity do to the lines being edited, as tables over a small catalogue.
#include "ui/components/pos/order_edit_rules.hpp"

#include <gtest/gtest.h>

#include "orders_fixture.hpp"
#include "ui/components/pos/order_fulfillment_rules.hpp"

namespace order_edit_rules_test {

namespace {

using namespace orders_test;
using namespace quillmark_ui::ui::components::pos::order_edit_rules;
using quillmark_ui::ui::components::pos::order_fulfillment_rules::order_line_to_cart_line;

// The order's two coffees (3 in stock) as the dialog starts editing them.
std::vector<CartLine> order_lines() {
    // Each call builds a fresh vector, so edits made in one case can't leak into the next. The
    // coffee starts at quantity 2, which leaves room for exactly one more before the stock of 3
    // runs out.
    return {order_line_to_cart_line(detail().lines.at(0), small_catalog())};
}

// Joins the lines in their stored order, so one string comparison checks products, quantities and
// sequence together; no lines give an empty string.
std::string quantities(const std::vector<CartLine>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += (out.empty() ? "" : ", ") + l.product.name + " x" + l.quantity.to_string();
    return out;
}

TEST(OrderEditRules, ASubmittedTextAddsOneProductOrSaysWhyNot) {
    struct Case {
        const char* name;
        int coffees_before;  // extra coffees scanned before the text
        const char* text;
        // True whenever the text identified a single product, even if the stock then refused it;
        // it does not mean that a line was added.
        bool one_product;
        // Empty when there is nothing to tell the cashier, as for a blank text.
        std::optional<EditFeedback> feedback;
        const char* lines_after;
    };
    const Case cases[] = {
        {"barcode", 0, "7700000000011\t", true, EditFeedback{true, "+ Café molido"}, "Café molido x3"},
        {"past the stock", 1, "7700000000011", true, EditFeedback{false, "Sin stock: Café molido"},
         "Café molido x3"},
        {"none in stock", 0, "7700000000042", true, EditFeedback{false, "Sin stock: Té verde"},
         "Café molido x2"},
        {"a name that is one product", 0, "integral", true, EditFeedback{true, "+ Pan integral"},
         "Café molido x2, Pan integral x1"},
        {"several", 0, "pan", false,
         EditFeedback{false, "Varios productos coinciden; seleccione en la grilla"}, "Café molido x2"},
        {"unknown", 0, " 999 ", false, EditFeedback{false, "Código no encontrado: 999"}, "Café molido x2"},
        {"blank", 0, "   ", false, std::nullopt, "Café molido x2"},
    };
    for (const auto& c : cases) {
        auto lines = order_lines();
        // With one extra scan the coffee goes from 2 to 3 and uses up the stock, so the text under
        // test asks for a fourth, is refused and leaves the line at x3.
        for (int i = 0; i < c.coffees_before; ++i)
            (void)submit_edit_search(lines, small_catalog(), "7700000000011");
        auto submitted = submit_edit_search(lines, small_catalog(), c.text);
        EXPECT_EQ(submitted.one_product, c.one_product) << c.name;
        EXPECT_EQ(submitted.feedback, c.feedback) << c.name;
        // Checked for refused texts too: a refusal must leave the lines exactly as they were.
        EXPECT_EQ(quantities(lines), c.lines_after) << c.name;
    }
}

TEST(OrderEditRules, AResultButtonAddsUnlessTheStockRefuses) {
    auto lines = order_lines();
    auto catalog = small_catalog();
    EXPECT_EQ(add_to_edit(lines, catalog[1]), std::nullopt);  // sold without stock
    // A repeated add raises the existing line instead of appending another, hence the single "Pan
    // tajado x2" below.
    EXPECT_EQ(add_to_edit(lines, catalog[1]), std::nullopt);
    EXPECT_EQ(add_to_edit(lines, catalog[3]), (EditFeedback{false, "Sin stock: Té verde"}));
    EXPECT_EQ(quantities(lines), "Café molido x2, Pan tajado x2");
    // The added product takes the catalogue's data; the order's own line keeps its price.
    EXPECT_EQ(lines[1].product.unit_price, dec("5000"));
    EXPECT_EQ(lines[0].product.unit_price, dec("11900"));
}

TEST(OrderEditRules, ATypedQuantityReplacesTheLinesWhenItCan) {
    struct Case {
        const char* text;
        bool applied;
        std::optional<EditFeedback> feedback;
        const char* coffee_after;
    };
    // The typed number replaces the 2 on the line and is not added to it: "3" gives 3, while "4"
    // exceeds the stock and keeps 2. Comma and dot both work as the decimal mark. Zero, negative
    // and empty texts are refused without a message; only a text that is no number gets the format
    // hint.
    const Case cases[] = {
        {"3", true, std::nullopt, "3"},
        {"1", true, std::nullopt, "1"},
        {"2,5", true, std::nullopt, "2.5"},
        {"4", false, EditFeedback{false, "Sin stock: Café molido"}, "2"},
        {"0", false, std::nullopt, "2"},
        {"-1", false, std::nullopt, "2"},
        {"", false, std::nullopt, "2"},
        {"1.5", true, std::nullopt, "1.5"},
        {"dos", false, EditFeedback{false, "Cantidad inválida. Escribe un número (ejemplo: 1,5)."}, "2"},
    };
    const Uuid coffee = small_catalog()[0].id;
    for (const auto& c : cases) {
        auto lines = order_lines();
        auto changed = set_edit_quantity(lines, coffee, c.text);
        EXPECT_EQ(changed.applied, c.applied) << c.text;
        EXPECT_EQ(changed.feedback, c.feedback) << c.text;
        // "0" must not act as a removal: at(0) throws if the line is gone.
        EXPECT_EQ(lines.at(0).quantity.to_string(), c.coffee_after) << c.text;
    }

    // A product sold without stock takes any quantity; removal leaves no line behind.
    auto lines = order_lines();
    ASSERT_EQ(add_to_edit(lines, small_catalog()[1]), std::nullopt);
    EXPECT_TRUE(set_edit_quantity(lines, small_catalog()[1].id, "40").applied);
    remove_from_edit(lines, coffee);
    EXPECT_EQ(quantities(lines), "Pan tajado x40");
    // Removing the last line is allowed at this level and leaves an empty list; the dialog is what
    // refuses to save an order without lines.
    remove_from_edit(lines, small_catalog()[1].id);
    EXPECT_TRUE(lines.empty());
}

TEST(OrderEditRules, AtMostSixResults) {
    std::vector<CatalogProduct> many;
    for (int i = 0; i < 9; ++i) {
        auto p = small_catalog()[1];
        // The loop index supplies the last digit of the id, so the nine copies differ only by id
        // and each id keeps a valid length. More than ten copies would need another scheme.
        p.id = Uuid::parse("c0ffee00-0000-4000-8000-00000000010" + std::to_string(i)).value();
        many.push_back(p);
    }
    // An empty search text matches all nine products, and the list is cut to six.
    EXPECT_EQ(edit_search_results(many, "").size(), 6u);
    EXPECT_EQ(edit_search_results(small_catalog(), "té").size(), 1u);
}

}  // namespace

}  // namespace order_edit_rules_test
