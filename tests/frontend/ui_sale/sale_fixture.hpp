// SaleFixture: an in-memory document, a fake page and the manual event loop for the sale
// screen's views, with a provided PosContext (its tabs written to a recording store) and
// small builders of cashiers, methods and cart lines.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../common/view_fixture.hpp"
#include "../fakes/fake_sale_actions.hpp"
#include "../fakes/fake_sale_checkout.hpp"
#include "../fakes/fake_sale_screen.hpp"
#include "../fakes/fake_sale_tabs.hpp"
#include "../services_tabs/fake_parked_store.hpp"
#include "application/app_env.hpp"
#include "application/services.hpp"
#include "application/shift_bar.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "infrastructure/storage/parked_store.hpp"
#include "infrastructure/task.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/event_loop.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/router/router.hpp"
#include "toolkit/web/fake_page.hpp"
#include "ui/pages/sale_prompts.hpp"

namespace sale_fixture {

using quillmark_ui::core::Decimal;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::auth::PosPaymentMethodConfig;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::customer::CustomerDraft;
using quillmark_ui::infrastructure::Task;
using quillmark_ui::infrastructure::storage::parked_store::ParkedSale;
using quillmark_ui::state::app_state::PosContext;
using toolkit::dom::NodeId;

// uuid_n: a readable fixed id, 00000000-0000-4000-8000-0000000000nn.
inline Uuid uuid_n(std::uint8_t n) {
    // Bytes 6 and 8 carry the version 4 and variant bits, so the id has the form of a valid random
    // UUID. The last byte prints in hex: uuid_n(90) ends in 5a, not 90.
    std::array<std::uint8_t, 16> b{};
    b[6] = 0x40;
    b[8] = 0x80;
    b[15] = n;
    return Uuid(b);
}

// Unwraps the parse result without checking it, so pass only literals known to be valid decimals.
inline Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}

// The id comes from `n` alone, so methods offered together need different numbers. Products built
// by line() draw from the same range: line(1, ...) has the same id as the cash method.
inline PosPaymentMethodConfig method(std::uint8_t n, std::string name, std::string code, std::string account,
                                     bool is_default) {
    PosPaymentMethodConfig m;
    m.pos_payment_method_id = uuid_n(n);
    m.pos_payment_method_name = std::move(name);
    m.pos_payment_method_code = std::move(code);
    m.account_code = std::move(account);
    m.is_default = is_default;
    return m;
}
// The default of the two methods; card_method() leaves the flag off so that a cashier holding both
// has a single default.
inline PosPaymentMethodConfig cash_method() {
    return method(1, "Efectivo", "EFECTIVO", "110505", true);
}
inline PosPaymentMethodConfig card_method() {
    return method(2, "Tarjeta", "TARJETA", "111005", false);
}

// Ids 90 and 91 stay clear of the methods' 1 and 2 and of the tab's 100 and 101. Cash comes first
// in the allowed list and is also the default, so a test that must tell "first" from "default"
// needs its own list.
inline PosCashierIdentity cashier() {
    PosCashierIdentity c;
    c.user_id = uuid_n(90);
    c.tenant_id = uuid_n(91);
    c.display_name = "Laura Gómez";
    c.internal_email = "laura@tienda.local";
    c.roles = {"Cajero POS"};
    c.allowed_payment_methods = {cash_method(), card_method()};
    return c;
}

// line: `qty` of product n at `price` (VAT included, 19 %).
inline CartLine line(std::uint8_t n, const char* price, const char* qty) {
    // The name and SKU show `n` in decimal while the id holds it in hex: line(12, "11900", "2") is
    // "Producto 12", "SKU-12", with an id ending in 0c. At 19 % included, its unit price of 11900
    // is 10000 plus 1900 of VAT. No discount is set.
    CartLine l;
    l.product.id = uuid_n(n);
    l.product.name = "Producto " + std::to_string(n);
    l.product.sku = "SKU-" + std::to_string(n);
    l.product.unit_price = dec(price);
    l.product.iva_percent = dec("19");
    l.quantity = dec(qty);
    return l;
}

// A test calls mount_with_context first, then sign_in or open_tab, because both of these work
// through the context that mounting stores. The fakes exist as soon as the fixture does, so their
// answers can be prepared before the view is built.
class SaleFixture : public ViewFixture {
protected:
    void TearDown() override {
        // The view goes first, while the context and the backends its reactions may use are still
        // there; the context follows, and the backends are released last.
        dispose_view();
        ctx.reset();
        release_backends();
    }

    // mount_with_context: provides a fresh environment (and its PosContext), the sale
    // screen's prompts and its fake services, then builds `view` below it.
    void mount_with_context(std::function<toolkit::dom::Node()> view) {
        mount_under(
            [this] {
                // The store is the fixture's own recording one, so writes made through the tabs
                // can be read from `parked`. The clock is frozen at 2023-11-14 22:13:20 UTC, which
                // keeps anything derived from the time repeatable.
                auto env = quillmark_ui::application::app_env::make_app_env(
                    {.parked_store = parked},
                    [] { return quillmark_ui::core::DateTime::from_unix(1700000000); },
                    quillmark_ui::application::app_env::page_api_env());
                quillmark_ui::application::app_env::provide_app_env(env);
                // Kept so that sign_in and open_tab change the state the mounted view reads.
                ctx = env.ctx;
                // Replaces the prompts built with the fixture by ones created during this mount,
                // and provides that same member, so a test inspects the prompts its view uses.
                prompts = quillmark_ui::ui::pages::sale_prompts::SalePrompts{};
                quillmark_ui::ui::pages::sale_prompts::provide_sale_prompts(prompts);
                // The interface is named explicitly because the member points to the fake type;
                // the view asks for the interface and must find the fake under it.
                quillmark_ui::application::services::provide_service<
                    quillmark_ui::application::sale_screen::SaleScreen>(sale_screen);
                quillmark_ui::application::services::provide_service<
                    quillmark_ui::application::sale_actions::SaleActions>(sale_actions);
                quillmark_ui::application::services::provide_service<
                    quillmark_ui::application::sale_checkout::SaleCheckout>(sale_checkout);
                quillmark_ui::application::services::provide_service<
                    quillmark_ui::application::sale_tabs::SaleTabs>(sale_tabs);
                // Unlike the four services above, this one is not a fake: it is built from the
                // environment just provided and so shares its context.
                quillmark_ui::application::services::provide_service(
                    quillmark_ui::application::shift_bar::live_shift_bar(env));
            },
            std::move(view));
    }
    // Needs a mounted view, as `ctx` is empty before that. Settling afterwards lets the view react
    // before the test looks at it.
    void sign_in(PosCashierIdentity c) {
        ctx->session.sign_in(std::move(c));
        settle();
    }
    // open_tab: one active tab with these lines and customer.
    void open_tab(std::vector<CartLine> lines, std::optional<CustomerDraft> customer) {
        // The ids are fixed, so a second call builds a tab with the same id, 100, rather than
        // another account.
        ParkedSale tab;
        tab.id = uuid_n(100);
        tab.shift_id = uuid_n(101);
        tab.label = "Cuenta 1";
        tab.cart.lines = std::move(lines);
        // The label is copied before the customer is moved into the tab on the next line; in the
        // other order it would be read from a moved-from value.
        if (customer) tab.customer_label = customer->label;
        tab.customer = std::move(customer);
        ctx->tabs.show_loaded({tab});
        settle();
    }

    // Empty until mount_with_context fills it and again after TearDown; the helpers dereference it
    // without a check.
    std::optional<PosContext> ctx;
    // parked: the store the tabs write to; a test reads what reached it.
    std::shared_ptr<fakes::RecordingParkedStore> parked = std::make_shared<fakes::RecordingParkedStore>();
    quillmark_ui::ui::pages::sale_prompts::SalePrompts prompts;
    std::shared_ptr<fakes::FakeSaleScreen> sale_screen = std::make_shared<fakes::FakeSaleScreen>();
    std::shared_ptr<fakes::FakeSaleActions> sale_actions = std::make_shared<fakes::FakeSaleActions>();
    std::shared_ptr<fakes::FakeSaleCheckout> sale_checkout = std::make_shared<fakes::FakeSaleCheckout>();
    std::shared_ptr<fakes::FakeSaleTabs> sale_tabs = std::make_shared<fakes::FakeSaleTabs>();
};

}  // namespace sale_fixture
