// SaleFrameFixture: the sale screen's frame components on the in-memory document, over a
// context with memory stores and the screen's prompts, a server scripted per path and the
// manual event loop.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../infrastructure/run_task.hpp"
#include "../services_session/routed_transport.hpp"
#include "application/app_env.hpp"
#include "application/sale_checkout.hpp"
#include "application/sale_tabs.hpp"
#include "application/services.hpp"
#include "application/shift_bar.hpp"
#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "infrastructure/storage/parked_store.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/context.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/web/fake_page.hpp"
#include "ui/pages/sale_prompts.hpp"

namespace frame {

using quillmark_ui::application::app_env::AppEnv;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::infrastructure::storage::parked_store::ParkedSale;
using quillmark_ui::infrastructure::storage::shift_store::ShiftLocal;
using quillmark_ui::state::app_state::PosContext;
using toolkit::dom::NodeId;

// Builds fixed sale data and gives tests a base class that mounts a view over an in-memory
// document, page, event loop and server. SetUp installs these as the process-wide backends, and
// mount then creates the environment inside a reactive root, provides the services and loads the
// tabs before the view is built. The store and cart helpers read env and ctx, which mount fills
// in, so they need a mounted view. The event helpers run the loop until idle after dispatching, so
// a test can check the outcome on its next line.
inline Decimal dec(const char* text) {
    // The parse result is dereferenced without a check, so the text has to be a valid decimal
    // literal.
    return *Decimal::parse(text);
}

// uuid_n: a readable fixed id, 00000000-0000-4000-8000-0000000000nn.
inline Uuid uuid_n(std::uint8_t n) {
    std::array<std::uint8_t, 16> b{};
    // The high half of byte 6 marks a version 4 UUID and the top bits of byte 8 the standard
    // variant. Only the last byte varies: uuid_n(101) ends in 65, which is 101 in hexadecimal.
    b[6] = 0x40;
    b[8] = 0x80;
    b[15] = n;
    return Uuid(b);
}

// The same instant as the 1700000000000 milliseconds that api() reports, so both clocks of the
// environment agree.
inline const DateTime now_utc = DateTime::from_unix(1700000000);
inline const Uuid shift_id = uuid_n(200);

// line: `quantity` of a product priced `price` (VAT included) at `iva` percent.
inline CartLine line(std::uint8_t n, const char* name, const char* price, const char* iva,
                     const char* quantity) {
    CartLine l;
    l.product.id = uuid_n(n);
    l.product.sku = std::string("SKU-") + std::to_string(n);
    l.product.name = name;
    l.product.unit_price = dec(price);
    l.product.iva_percent = dec(iva);
    // The stock is fixed and quantity is not compared with it, so a line may hold more than 100.
    l.product.stock = dec("100");
    l.quantity = dec(quantity);
    return l;
}

inline ParkedSale tab(std::uint8_t n, std::string label, std::vector<CartLine> lines = {}) {
    ParkedSale t;
    t.id = uuid_n(n);
    // All tabs belong to the shift that open_shift saves and stored_tabs asks for; under another
    // id the listing would not find them.
    t.shift_id = shift_id;
    t.label = std::move(label);
    t.cart.lines = std::move(lines);
    t.created_at = now_utc;
    t.updated_at = now_utc;
    return t;
}

class SaleFrameFixture : public ::testing::Test {
protected:
    // Replaces every backend with a new object, so calling TearDown and then SetUp inside one test
    // gives a fresh start for the next table case.
    void SetUp() override {
        doc = std::make_shared<toolkit::dom::MemoryDom>();
        toolkit::dom::set_backend(doc);
        page = std::make_shared<toolkit::web::FakePage>();
        toolkit::web::set_page(page);
        loop = std::make_shared<toolkit::async::ManualLoop>();
        toolkit::async::set_event_loop(loop);
        server = std::make_shared<fakes::RoutedTransport>("http://shop.test");
    }
    void TearDown() override {
        // The root goes first, while the document, page and loop are still installed for whatever
        // its cleanup touches.
        root.reset();
        loop->run_until_idle();
        // Checked after the drain, so that uses made during disposal or by leftover tasks are
        // counted too.
        EXPECT_EQ(doc->stale_uses(), 0u);
        toolkit::async::set_event_loop(nullptr);
        toolkit::web::set_page(nullptr);
        toolkit::dom::set_backend(nullptr);
    }

    // mount: the view over a fresh environment whose tabs are `tabs`, the first active.
    void mount(std::vector<ParkedSale> tabs, const std::function<toolkit::dom::Node()>& view) {
        // tabs and view are captured by value. Everything is provided inside the root and before
        // view() runs, because the components look up their services while they are being built.
        root.emplace(toolkit::dom::mount([this, tabs, view] {
            // The clock is a constant, so times taken from it do not depend on when the test runs.
            auto made = quillmark_ui::application::app_env::make_app_env(
                {}, [] { return now_utc; }, api());
            quillmark_ui::application::app_env::provide_app_env(made);
            quillmark_ui::application::services::provide_service(
                quillmark_ui::application::sale_checkout::live_sale_checkout(made));
            quillmark_ui::application::services::provide_service(
                quillmark_ui::application::sale_tabs::live_sale_tabs(made));
            quillmark_ui::application::services::provide_service(
                quillmark_ui::application::shift_bar::live_shift_bar(made));
            prompts.emplace();
            quillmark_ui::ui::pages::sale_prompts::provide_sale_prompts(*prompts);
            // Kept so that the test can reach the same stores and state as the mounted components
            // once mount has returned.
            env = made;
            ctx = made.ctx;
            // Loaded before the view is built, so the first rendering already has its tabs.
            ctx->tabs.show_loaded(tabs);
            return view();
        }));
        settle();
    }

    quillmark_ui::infrastructure::api::http_client::ApiEnv api() {
        quillmark_ui::infrastructure::api::http_client::ApiEnv a;
        a.transport = server;
        a.timer = quillmark_ui::application::app_env::loop_timer();
        // The address matches the one the scripted server was created with in SetUp.
        a.base_url = [] { return std::string("http://shop.test"); };
        // No token is to be sent and none is available, so a test needs no signed-in session to
        // reach the server.
        a.send_access_token = [] { return false; };
        a.access_token = [] { return std::optional<std::string>(); };
        a.now_unix_ms = [] { return std::int64_t{1700000000000}; };
        return a;
    }

    void open_shift() {
        // The shift has the id that tab() writes into its carts, which is what links the two in
        // the stores.
        ShiftLocal shift{shift_id, now_utc, std::nullopt, std::nullopt, uuid_n(201), uuid_n(202), dec("0")};
        auto saving = env->shift_store->save(shift);
        (void)fakes::run_now(std::move(saving));
    }
    // stored_tabs: the shift's tabs as the parked-cart store holds them.
    std::vector<ParkedSale> stored_tabs() {
        // Reads the store and not ctx, so it shows what was saved. A failed listing makes value()
        // throw, which fails the test.
        auto listing = env->parked_store->list(shift_id);
        return fakes::run_now(std::move(listing)).value();
    }

    void settle() { loop->run_until_idle(); }
    // Texts of neighbouring elements are joined without a separator: the label "Cuenta 1" followed
    // by "3 ít" reads "Cuenta 13 ít".
    std::string text() const { return doc->text_content(doc->body()); }
    bool shows(std::string_view s) const { return text().find(s) != std::string::npos; }
    NodeId button(std::string_view label) const { return doc->find_by_text(doc->body(), "button", label); }
    std::vector<NodeId> all(std::string_view tag) const { return doc->find_all(doc->body(), tag); }
    // Throws when the document has too few inputs, so a wrong index ends the test at once.
    NodeId input_at(std::size_t i) const { return all("input").at(i); }
    std::string value_of(NodeId node) const {
        // Typed text lives in the property, not in the attribute. A node without the property
        // reads as an empty string.
        auto v = doc->property(node, "value");
        return v ? std::get<std::string>(*v) : std::string();
    }
    // As in HTML, the presence of the attribute disables the node, whatever its value.
    bool disabled(NodeId node) const { return doc->attribute(node, "disabled").has_value(); }
    void click(NodeId node) {
        // Node 0 means that nothing was found. The assertion leaves only this helper; the test is
        // marked as failed but continues with its next line.
        ASSERT_NE(node, 0u);
        doc->dispatch(node, "click");
        settle();
    }
    void click(std::string_view label) {
        NodeId b = button(label);
        // Checked here as well, so that the failure message names the missing label.
        ASSERT_NE(b, 0u) << label;
        click(b);
    }
    void type(NodeId node, const std::string& value) {
        // The property is set before the event, as in a browser, so a handler sees the new text
        // whether it reads the node or the event. The whole value is replaced at once.
        doc->set_property(node, "value", value);
        doc->dispatch(node, "input", {.value = value});
        settle();
    }
    void choose(NodeId select, const std::string& value) {
        // Same order as in type(), but a select reports its new value through "change".
        doc->set_property(select, "value", value);
        doc->dispatch(select, "change", {.value = value});
        settle();
    }
    void key(NodeId node, const char* name) {
        doc->dispatch(node, "keydown", {.key = name});
        settle();
    }
    std::optional<CartLine> cart_line(std::uint8_t n) const {
        // Read untracked because a test runs outside any reactive computation.
        auto t = ctx->tabs.active_tab_untracked();
        if (!t) return std::nullopt;
        for (const auto& l : t->cart.lines)
            if (l.product.id == uuid_n(n)) return l;
        // An empty result means either no active tab or no line with that product; the caller gets
        // a copy of a found line.
        return std::nullopt;
    }

    std::shared_ptr<toolkit::dom::MemoryDom> doc;
    std::shared_ptr<toolkit::web::FakePage> page;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    std::shared_ptr<fakes::RoutedTransport> server;
    // Keeps the mounted view alive; a second mount replaces it.
    std::optional<toolkit::reactive::Root> root;
    // ctx and env are empty until mount has run.
    std::optional<PosContext> ctx;
    std::optional<AppEnv> env;
    // The sale screen's questions, as the screen provides them to these components.
    std::optional<quillmark_ui::ui::pages::sale_prompts::SalePrompts> prompts;
};

}  // namespace frame
