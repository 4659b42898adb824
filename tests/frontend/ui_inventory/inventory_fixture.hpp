// InventoryFixture: the shell fixture with the shared fake of the stock adjustments over a
// small catalogue, and cashiers of each kind, shared by the two adjustment screens' tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fakes/fake_inventory_adjustments.hpp"
#include "../shell/shell_fixture.hpp"
#include "application/services.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "state/app_state.hpp"

namespace inventory_test {

using quillmark_ui::application::inventory_adjustments::BulkInventoryAdjustmentRequest;
using quillmark_ui::application::inventory_adjustments::BulkInventoryAdjustmentResult;
using quillmark_ui::application::inventory_adjustments::InventoryAdjustments;
using quillmark_ui::application::inventory_adjustments::InventoryAdjustRequest;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::auth::PosWarehouseConfig;
using quillmark_ui::domain::product::CatalogProduct;

// Gives the adjustment tests their common data and page handling: a catalogue of three products,
// cashiers with chosen roles, and helpers that mount a page and work its fields. Opening a page
// first sets up the context, the session and the fake service, and only then builds the view. The
// fake is shared between fixture and page, so a test can prepare answers in it and read afterwards
// what was sent. The parsing helpers take the value without looking for an error, so they are
// meant for well-formed literals only.
inline Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}
inline Uuid uuid(const char* text) {
    return Uuid::parse(text).value();
}

inline const Uuid warehouse_a = uuid("0a000000-0000-4000-8000-00000000000a");
inline const Uuid warehouse_b = uuid("0b000000-0000-4000-8000-00000000000b");

// Without a stock the field is left unset, which the screens treat as not known and not as zero.
// Price and tax are the same for all products, as the tests here do not depend on them.
inline CatalogProduct product(const char* id, const char* sku, const char* name,
                              std::optional<const char*> stock) {
    CatalogProduct p;
    p.id = uuid(id);
    p.sku = sku;
    p.name = name;
    p.unit_price = dec("1000");
    p.iva_percent = dec("19");
    if (stock) p.stock = dec(*stock);
    return p;
}

// Tests pick products by position, so the order matters: 0 has stock, 1 has none cached and 2 has
// 12. The text "3.000" keeps its decimals because one screen prints them and the other strips
// them.
inline std::vector<CatalogProduct> small_catalog() {
    return {product("11111111-1111-4111-8111-111111111111", "CAF-01", "Café molido", "3.000"),
            product("22222222-2222-4222-8222-222222222222", "AZU-02", "Azúcar", std::nullopt),
            product("33333333-3333-4333-8333-333333333333", "LEC-03", "Leche", "12")};
}

// Roles are stored exactly as given, so tests can vary their case. The list of allowed warehouse
// ids is not filled, which means no restriction. The second warehouse has no code, to cover labels
// made from the name alone.
inline PosCashierIdentity cashier(std::vector<std::string> roles, bool register_allows = true) {
    PosCashierIdentity id;
    id.user_id = uuid("3e8f1a2b-4c5d-4e6f-8a9b-0c1d2e3f4a5b");
    id.tenant_id = uuid("7a000000-0000-4000-8000-000000000007");
    id.display_name = "Laura Gómez";
    id.roles = std::move(roles);
    id.allows_inventory_adjustment = register_allows;
    id.allowed_warehouses = {PosWarehouseConfig{warehouse_a, std::string("PRI"), std::string("Principal")},
                             PosWarehouseConfig{warehouse_b, std::nullopt, std::string("Trastienda")}};
    return id;
}

class InventoryFixture : public ShellFixture {
protected:
    template <class View>
    void open_page(std::optional<PosCashierIdentity> who, View view) {
        // The order inside the mount matters: the context, the session and the service must be in
        // place before `view()` runs, since the page looks at the cashier and the service as it is
        // built. Without a cashier nobody is signed in.
        mount([this, who, view] {
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            if (who) ctx->session.sign_in(*who);
            quillmark_ui::application::services::provide_service<InventoryAdjustments>(fake);
            return view();
        });
    }
    // disabled: the attribute the views set, or the property.
    bool disabled(toolkit::dom::NodeId node) const {
        return doc->attribute(node, "disabled").has_value() || ShellFixture::disabled(node);
    }
    // An empty result means that nothing was navigated since the history was last cleared.
    std::string last_path() const {
        return page->history.empty() ? std::string() : page->history.back().path;
    }
    // Sends the whole text as the new value, so typing twice replaces the first text. A missing
    // field fails the test, but the assertion leaves only this helper and the test goes on.
    void type(toolkit::dom::NodeId field, const std::string& text) {
        ASSERT_NE(field, 0u);
        toolkit::dom::EventData typed;
        typed.value = text;
        doc->dispatch(field, "input", typed);
        settle();
    }
    // Takes the value of the option, not its visible text.
    void choose(toolkit::dom::NodeId select, const std::string& value) {
        ASSERT_NE(select, 0u);
        toolkit::dom::EventData changed;
        changed.value = value;
        doc->dispatch(select, "change", changed);
        settle();
    }
    toolkit::dom::NodeId nth(const char* tag, std::size_t i) const {
        auto all = doc->find_all(doc->body(), tag);
        return i < all.size() ? all[i] : 0;
    }
    // field: the input, select or textarea inside the label whose text starts with `caption`.
    toolkit::dom::NodeId field(std::string_view caption, const char* tag) const {
        // Only the start of the label is compared, because its text also includes what is inside
        // it, such as the options of a select. A matching label without the wanted tag is passed
        // over and the search goes on.
        for (auto l : doc->find_all(doc->body(), "label"))
            if (doc->text_content(l).rfind(caption, 0) == 0) {
                auto inner = doc->find_all(l, tag);
                if (!inner.empty()) return inner[0];
            }
        return 0;
    }

    // The lambda runs at once and fills the catalogue before any page is mounted. GoogleTest
    // builds a new fixture for each test, so recorded requests and prepared answers do not leak
    // between tests.
    std::shared_ptr<fakes::FakeInventoryAdjustments> fake = [] {
        auto f = std::make_shared<fakes::FakeInventoryAdjustments>();
        f->catalog = small_catalog();
        return f;
    }();
    // Empty until a page is opened, since the context is created inside the mount.
    std::optional<quillmark_ui::state::app_state::PosContext> ctx;
};

}  // namespace inventory_test
