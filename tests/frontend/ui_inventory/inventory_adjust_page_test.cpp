// The cashiers' stock adjustment: the order of the form's checks, who may use the page,
// and the dialog's life across a save, a failure and a cancel.
#include "ui/pages/inventory_adjust_page.hpp"

#include <gtest/gtest.h>

#include "core/time.hpp"
#include "inventory_fixture.hpp"
#include "ui/components/pos/inventory_adjust_modal.hpp"

namespace inventory_adjust_page_test {

using namespace inventory_test;
using quillmark_ui::ui::components::pos::inventory_adjust_modal::check_inventory_adjust;
using quillmark_ui::ui::components::pos::inventory_adjust_modal::InventoryAdjustForm;
using quillmark_ui::ui::pages::InventoryAdjustPage;

namespace {

// Tests the single-product adjustment, first through its check function and then through the page
// with its dialog. The check turns a form and a cashier into either a request or a message, and
// this form is the valid starting point from which the cases change one field at a time. The page
// tests fill the dialog, press its buttons and look at what the shared fake received. The fake can
// also hold back its answer, which lets a test look at the dialog while a save is still running.
InventoryAdjustForm good_form() {
    return InventoryAdjustForm{warehouse_a, small_catalog()[0],    "2",
                               "DECREMENT", "  Rotura en bodega ", "2025-03-07"};
}

TEST(InventoryAdjustChecks, EachCheckInItsOrderGivesItsText) {
    auto supervisor = cashier({"supervisor pos"});
    struct Case {
        const char* what;
        std::optional<PosCashierIdentity> who;
        // Spoils one field of a fresh good form. It stays empty in the cases where the cashier is
        // what is wrong.
        std::function<void(InventoryAdjustForm&)> change;
        const char* error;
    } cases[] = {
        {"nobody signed in", std::nullopt, [](auto&) {},
         "Solo un Supervisor puede ajustar inventario en esta caja."},
        {"plain cashier", cashier({"Cajero POS"}), [](auto&) {},
         "Solo un Supervisor puede ajustar inventario en esta caja."},
        {"register without the option", cashier({"Admin POS"}, false), [](auto&) {},
         "Solo un Supervisor puede ajustar inventario en esta caja."},
        {"no warehouse", supervisor, [](auto& f) { f.warehouse_id.reset(); }, "Selecciona una bodega."},
        {"no product", supervisor, [](auto& f) { f.selected_product.reset(); }, "Selecciona un producto."},
        {"blank quantity", supervisor, [](auto& f) { f.quantity_text = ""; },
         "Indica una cantidad válida mayor a cero."},
        {"zero", supervisor, [](auto& f) { f.quantity_text = "0"; },
         "Indica una cantidad válida mayor a cero."},
        {"negative", supervisor, [](auto& f) { f.quantity_text = "-2"; },
         "Indica una cantidad válida mayor a cero."},
        {"letters", supervisor, [](auto& f) { f.quantity_text = "dos"; },
         "Indica una cantidad válida mayor a cero."},
        {"unknown type", supervisor, [](auto& f) { f.adjustment_type = "SET"; }, "Tipo de ajuste inválido."},
        {"exit above the cached stock", supervisor, [](auto& f) { f.quantity_text = "5"; },
         "Stock insuficiente. Actual: 3.000, ajuste: \u22125."},
        {"reason of spaces", supervisor, [](auto& f) { f.reason = "   "; }, "El motivo es obligatorio."},
        {"not a date", supervisor, [](auto& f) { f.date_text = "07/03/2025"; },
         "Fecha inválida (usa AAAA-MM-DD)."},
        {"no such day", supervisor, [](auto& f) { f.date_text = "2025-02-30"; },
         "Fecha inválida (usa AAAA-MM-DD)."},
    };
    for (const auto& c : cases) {
        // Built again for every case, so that one change does not carry over into the next.
        auto form = good_form();
        c.change(form);
        auto r = check_inventory_adjust(c.who, form);
        ASSERT_FALSE(r.has_value()) << c.what;
        // The kind shows that the form itself refused, as opposed to an error brought back from
        // the server or the network.
        EXPECT_EQ(r.error().kind(), PosError::Kind::Message) << c.what;
        // For the stock case, 5 is taken out of a cached 3.000. The text keeps the stock's three
        // decimals and writes the minus as U+2212, not as a hyphen, so a plain "-5" would not
        // match.
        EXPECT_EQ(r.error().display(), c.error) << c.what;
    }
}

TEST(InventoryAdjustChecks, WarehouseMustBeAmongTheRegistersWhenItHasAList) {
    // This role passes too when the register allows adjustments, although the refusal text speaks
    // only of a Supervisor.
    auto who = cashier({"Cajero Gasto"});
    auto form = good_form();
    EXPECT_TRUE(check_inventory_adjust(who, form).has_value());  // an empty list allows any
    // The check reads this list of ids and not `allowed_warehouses`, which the fixture fills with
    // both warehouses. The good form uses warehouse A, so a list with only B refuses it.
    who.allowed_warehouse_ids = {warehouse_b};
    EXPECT_EQ(check_inventory_adjust(who, form).error().display(),
              "La bodega no está habilitada en esta caja.");
    who.allowed_warehouse_ids = {warehouse_b, warehouse_a};
    EXPECT_TRUE(check_inventory_adjust(who, form).has_value());
}

TEST(InventoryAdjustChecks, TheRequestCarriesTheFormAsTheServerWantsIt) {
    struct Case {
        const char* typed;
        const char* type;
        // An index into the small catalogue: 0 has 3.000 in stock, 1 has no cached stock and 2 has
        // 12.
        int product;
        const char* quantity;
    } cases[] = {
        {"2", "DECREMENT", 0, "2"},     {"3", "DECREMENT", 0, "3"},  // the whole cached stock
        {"5", "INCREMENT", 0, "5"},      // an entry is never checked against stock
        {"500", "DECREMENT", 1, "500"},  // no cached stock: the server decides
        {"1,5", "INCREMENT", 2, "1.5"},  // a decimal comma
    };
    // The stock limit is inclusive: taking out 3 of 3.000 passes, while 5 was refused in the test
    // above. The same 5 passes as an entry, and 500 passes as an exit when there is no stock to
    // compare with.
    for (const auto& c : cases) {
        auto form = good_form();
        form.quantity_text = c.typed;
        form.adjustment_type = c.type;
        form.selected_product = small_catalog()[static_cast<std::size_t>(c.product)];
        auto r = check_inventory_adjust(cashier({"Supervisor POS"}), form);
        // The error is read only on failure, when the result really holds one.
        ASSERT_TRUE(r.has_value()) << c.typed << " " << r.error().display();
        EXPECT_EQ(r->warehouse_id, warehouse_a);
        EXPECT_EQ(r->product_variant_id, small_catalog()[static_cast<std::size_t>(c.product)].id);
        EXPECT_EQ(r->quantity, dec(c.quantity)) << c.typed;
        EXPECT_EQ(r->adjustment_type, c.type);
        // The good form pads its reason with spaces, and the request carries it trimmed.
        EXPECT_EQ(r->reason, "Rotura en bodega");
        EXPECT_EQ(r->adjustment_date, "2025-03-07T12:00:00+00:00");
    }
}

class InventoryAdjustPageTest : public InventoryFixture {
protected:
    void open(std::optional<PosCashierIdentity> who) { open_page(who, InventoryAdjustPage); }
    // Gives 0 when no dialog is on the page, so the tests compare with 0 to tell open from closed.
    toolkit::dom::NodeId dialog() const {
        for (auto n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "role") == "dialog") return n;
        return 0;
    }
    toolkit::dom::NodeId search() const {
        for (auto n : doc->find_all(doc->body(), "input"))
            if (doc->attribute(n, "placeholder") == "Nombre, SKU o código…") return n;
        return 0;
    }
    // fill: a product from the suggestions, a quantity and a reason.
    void fill(const char* query, const char* suggestion, const char* qty, const char* why) {
        // The product comes first because the suggestions appear from the typed query. The button
        // text is compared whole, and name and SKU follow each other without a space, as in
        // "LecheLEC-03".
        type(search(), query);
        toolkit::dom::NodeId hit = 0;
        for (auto b : doc->find_all(dialog(), "button"))
            if (doc->text_content(b) == suggestion) hit = b;
        click(hit);
        type(field("Cantidad", "input"), qty);
        type(field("Motivo", "textarea"), why);
    }
};

// The expense role leads to the expenses page only when the register forbids adjustments; with the
// option on, the same role in capitals stays. With nobody signed in the page does not navigate at
// all.
TEST_F(InventoryAdjustPageTest, CashiersWithoutTheRightAreSentHome) {
    struct Case {
        std::optional<PosCashierIdentity> who;
        const char* path;  // empty: stays
    } cases[] = {
        {cashier({"Cajero Gasto"}, false), "/expenses"},
        {cashier({"Cajero POS"}), "/pos"},
        {cashier({"Admin POS"}, false), "/pos"},
        {cashier({"CAJERO GASTO"}), ""},
        {cashier({"Supervisor POS"}), ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // Paths from an earlier case would otherwise be read as this one's.
        page->history.clear();
        open(c.who);
        EXPECT_EQ(last_path(), c.path);
        root.dispose();
    }
}

TEST_F(InventoryAdjustPageTest, TheDialogOpensAtOnceWithTheFirstWarehouseTodayAndTheCatalogue) {
    open(cashier({"Supervisor POS"}));
    ASSERT_NE(dialog(), 0u);
    EXPECT_TRUE(shows("Solo Supervisores · esta caja"));
    auto bodega = field("Bodega", "select");
    EXPECT_EQ(std::get<std::string>(*doc->property(bodega, "value")), warehouse_a.to_string());
    auto options = doc->find_all(bodega, "option");
    // Both warehouses of the cashier are listed. The second has no code, so its option shows the
    // name alone, without the dash.
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(doc->text_content(options[0]), "PRI — Principal");
    EXPECT_EQ(doc->text_content(options[1]), "Trastienda");
    EXPECT_EQ(std::get<std::string>(*doc->property(field("Fecha", "input"), "value")),
              quillmark_ui::core::time::today_local_date_string());
    // Opening the page reads the catalogue once.
    EXPECT_EQ(fake->catalog_reads, 1);
    // A blank search lists the catalogue; typing narrows it by name, SKU or code.
    EXPECT_TRUE(shows("CAF-01"));
    EXPECT_TRUE(shows("LEC-03"));
    type(search(), "azu");
    EXPECT_FALSE(shows("LEC-03"));
    EXPECT_TRUE(shows("AZU-02"));
}

TEST_F(InventoryAdjustPageTest, ASavedExitClosesTheDialogAndTheNextOneKeepsTheType) {
    open(cashier({"Supervisor POS"}));
    // Type and warehouse are both moved away from their starting values, so that the second dialog
    // can show whether they were kept.
    choose(field("Tipo", "select"), "DECREMENT");
    choose(field("Bodega", "select"), warehouse_b.to_string());
    fill("caf", "Café molidoCAF-01", "2", "  Rotura ");
    EXPECT_TRUE(shows("Café molido (CAF-01)"));
    click(button("Registrar ajuste"));
    ASSERT_EQ(fake->adjusted.size(), 1u);
    const auto& sent = fake->adjusted[0];
    EXPECT_EQ(sent.warehouse_id, warehouse_b);
    EXPECT_EQ(sent.adjustment_type, "DECREMENT");
    EXPECT_EQ(sent.reason, "Rotura");
    EXPECT_EQ(sent.quantity, dec("2"));
    EXPECT_EQ(dialog(), 0u);
    EXPECT_TRUE(shows("Ajuste registrado correctamente."));

    // Opening a new dialog clears the success message. The type and warehouse carry over from the
    // saved movement, while quantity and product start empty.
    click(button("Nuevo ajuste"));
    ASSERT_NE(dialog(), 0u);
    EXPECT_FALSE(shows("Ajuste registrado correctamente."));
    EXPECT_EQ(std::get<std::string>(*doc->property(field("Tipo", "select"), "value")), "DECREMENT");
    EXPECT_EQ(std::get<std::string>(*doc->property(field("Bodega", "select"), "value")),
              warehouse_b.to_string());
    EXPECT_EQ(std::get<std::string>(*doc->property(field("Cantidad", "input"), "value")), "");
    EXPECT_FALSE(shows("Café molido (CAF-01)"));

    click(button("Cancelar"));  // a cancel resets the type
    EXPECT_EQ(dialog(), 0u);
    // Only a cancel brings the type back to an entry; the save before it did not.
    click(button("Nuevo ajuste"));
    EXPECT_EQ(std::get<std::string>(*doc->property(field("Tipo", "select"), "value")), "INCREMENT");
}

TEST_F(InventoryAdjustPageTest, ARefusalIsShownAndNothingIsSent) {
    open(cashier({"Supervisor POS"}));
    choose(field("Tipo", "select"), "DECREMENT");
    // Taking 5 out of a cached 3.000 is refused by the form's own check, so the fake receives
    // nothing and the dialog stays open.
    fill("caf", "Café molidoCAF-01", "5", "Conteo");
    click(button("Registrar ajuste"));
    EXPECT_TRUE(shows("Stock insuficiente. Actual: 3.000, ajuste: \u22125."));
    EXPECT_TRUE(fake->adjusted.empty());
    ASSERT_NE(dialog(), 0u);
}

TEST_F(InventoryAdjustPageTest, AFailedSaveKeepsEverythingAndBusyBlocksClosing) {
    // With `hold` set, the fake leaves the save unanswered in `pending`, and the dialog stays busy
    // until the test sets a result there.
    fake->hold = true;
    open(cashier({"Supervisor POS"}));
    fill("leche", "LecheLEC-03", "4", "Sobrante");
    click(button("Registrar ajuste"));
    ASSERT_TRUE(fake->pending.has_value());
    EXPECT_TRUE(shows("Guardando…"));
    EXPECT_TRUE(disabled(button("Cancelar")));
    click(doc->find_by_text(dialog(), "button", "×"));  // does nothing while busy
    ASSERT_NE(dialog(), 0u);

    // The answer arrives through a signal, so the page has to settle before its new state is read.
    fake->pending->set(tl::unexpected(PosError::http(422, "La cantidad supera el stock disponible.")));
    settle();
    EXPECT_TRUE(shows("Velmora: La cantidad supera el stock disponible."));
    EXPECT_FALSE(disabled(button("Registrar ajuste")));
    EXPECT_TRUE(shows("Leche (LEC-03)"));
    click(button("Registrar ajuste"));  // everything was kept: the retry sends the same movement
    ASSERT_EQ(fake->adjusted.size(), 2u);
    EXPECT_EQ(fake->adjusted[1].quantity, dec("4"));
    EXPECT_EQ(fake->adjusted[1].reason, "Sobrante");
    // `hold` is still on, so the retry waits as well. It must be answered before the dialog can be
    // closed, because the close button does nothing while a save is running.
    fake->pending->set(tl::unexpected(PosError::network("sin red")));
    settle();

    click(doc->find_by_text(dialog(), "button", "×"));
    EXPECT_EQ(dialog(), 0u);
    // Closing after a failure must not read as a success.
    EXPECT_FALSE(shows("Ajuste registrado correctamente."));
}

TEST_F(InventoryAdjustPageTest, WithoutTheRightThePageShowsNoFormButTheDialogExplains) {
    open(std::nullopt);  // nobody signed in: nothing moves, the dialog refuses
    EXPECT_FALSE(shows("Nuevo ajuste"));
    ASSERT_NE(dialog(), 0u);
    // The button still works for a visitor without the right. The refusal comes from the check
    // when it is pressed, and nothing reaches the service.
    click(button("Registrar ajuste"));
    EXPECT_TRUE(shows("Solo un Supervisor puede ajustar inventario en esta caja."));
    EXPECT_TRUE(fake->adjusted.empty());
}

}  // namespace

}  // namespace inventory_adjust_page_test
