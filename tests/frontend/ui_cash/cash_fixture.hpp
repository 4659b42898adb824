// CashFixture: an in-memory document, a fake page and a manual event loop for the cash
// movement views, with the cashier, records and finders their tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../common/view_fixture.hpp"
#include "../fakes/fake_cash_movements.hpp"
#include "../fakes/fake_suppliers.hpp"
#include "application/services.hpp"
#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/event_loop.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/router/router.hpp"
#include "toolkit/web/fake_page.hpp"

namespace cash_test {

using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::auth::PosCashierIdentity;

// Takes plain digits with no grouping, such as "15000"; strings like "15.000" in the tests are
// what a form receives or what a page prints. The parse result is unwrapped without a check, so
// pass literals that are known to parse.
inline Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}
inline Uuid uuid(const char* text) {
    return Uuid::parse(text).value();
}
// Every moment lies in March 2025 with zero seconds, so at(6, 9, 5) is what the pages print as
// 06/03/2025 09:05. The result is dereferenced unchecked, so the day and time must exist.
inline DateTime at(int day, unsigned hour, unsigned minute) {
    return *DateTime::from_civil(2025, 3, static_cast<unsigned>(day), hour, minute, 0);
}

// These ids tie the records together: the cashier's method, the drafts and the assertions on saved
// input compare equal because they use the same constants. Being inline, each is one object across
// the test sources that include this header.
inline const Uuid cash_method = uuid("a1b2c3d4-0001-4000-8000-000000000001");
inline const Uuid cash_account = uuid("11000000-0000-4000-8000-000000000001");
inline const Uuid store_one = uuid("b0000000-0000-4000-8000-000000000001");
inline const Uuid shift_id = uuid("5b000000-0000-4000-8000-000000000001");

// cashier: a supervisor with one cash method on account 110505 and one warehouse.
inline PosCashierIdentity cashier(std::vector<std::string> roles = {"Supervisor POS"}) {
    PosCashierIdentity id;
    id.user_id = uuid("3e8f1a2b-4c5d-4e6f-8a9b-0c1d2e3f4a5b");
    id.display_name = "Laura Gómez";
    id.roles = std::move(roles);
    quillmark_ui::domain::auth::PosPaymentMethodConfig m;
    m.pos_payment_method_id = cash_method;
    m.pos_payment_method_code = "EFE";
    m.pos_payment_method_name = "Efectivo";
    m.account_id = cash_account;
    m.account_code = "110505";
    m.account_name = "Caja general";
    m.is_default = true;
    // Exactly one method and one warehouse are allowed, which lets a test submit a form without
    // choosing either and still know the expected ids.
    id.allowed_payment_methods = {m};
    id.allowed_warehouse_ids = {store_one};
    return id;
}

// Wraps a ready value as a task. The value is taken by copy or move, so it lives in the
// coroutine's own frame and does not depend on the caller's argument still existing when the task
// runs.
template <class T>
toolkit::async::Task<T> answer(T value) {
    co_return value;
}

// A test first sets the answers on the fakes, then mounts the view, then acts on it through the
// helpers below. The fakes are held by shared pointer, so an answer changed after mounting is what
// the next request gets.
class CashFixture : public ViewFixture {
public:
    // mount: the view under a fresh PosContext holding `signed_in`.
    void mount(std::function<toolkit::dom::Node()> view,
               std::optional<PosCashierIdentity> signed_in = cashier()) {
        // Context, services and sign-in go into the first callable, apart from the view, because
        // the view looks them up while it renders. The cashier is captured by copy, but the
        // fixture by pointer, so it must outlive the mounted view.
        mount_under(
            [this, signed_in] {
                // Each mount replaces ctx, so after a second mount in one test it refers to the
                // latest context.
                ctx = quillmark_ui::state::app_state::provide_pos_context();
                quillmark_ui::application::services::provide_service<
                    quillmark_ui::application::suppliers::Suppliers>(suppliers);
                quillmark_ui::application::services::provide_service<
                    quillmark_ui::application::cash_movements::CashOutflows>(outflows);
                quillmark_ui::application::services::provide_service<
                    quillmark_ui::application::cash_movements::CashReceipts>(receipts);
                // With std::nullopt nobody is signed in; this is how a test renders the page
                // before a cashier is known.
                if (signed_in) ctx->session.sign_in(*signed_in);
            },
            std::move(view));
    }
    // titled: the button whose title is `title` (the icon buttons), the n-th of them.
    toolkit::dom::NodeId titled(std::string_view title, std::size_t n = 0) const {
        // The count n drops only on a matching title, since && skips n-- otherwise. With n = 1 the
        // first match compares 1 and lowers it to 0, and the second match compares 0 and is
        // returned.
        for (auto b : doc->find_all(doc->body(), "button"))
            if (doc->attribute(b, "title") == std::string(title) && n-- == 0) return b;
        return 0;
    }
    // option_named: the list entry whose text starts with `name`.
    toolkit::dom::NodeId option_named(std::string_view name) const {
        // The entries are buttons with the role "option". Matching by prefix allows an entry to
        // carry more text after the name, such as a document number.
        for (auto b : doc->find_all(doc->body(), "button"))
            if (doc->attribute(b, "role") == std::string("option") && doc->text_content(b).starts_with(name))
                return b;
        return 0;
    }
    // Finds input elements alone, by their whole placeholder; 0 stands for no such field, and
    // type() refuses it.
    toolkit::dom::NodeId field(std::string_view placeholder) const {
        for (auto n : doc->find_all(doc->body(), "input"))
            if (doc->attribute(n, "placeholder") == std::string(placeholder)) return n;
        return 0;
    }
    // Replaces the field's whole value instead of appending to it, then lets the page settle so
    // that the effects are visible to the next line. A failed assertion leaves this helper, not
    // the calling test.
    void type(toolkit::dom::NodeId node, const std::string& value) {
        ASSERT_NE(node, 0u);
        toolkit::dom::EventData typed;
        typed.value = value;
        doc->dispatch(node, "input", typed);
        settle();
    }
    // Takes the last form found, so a dialog's form has to come after any form of the page beneath
    // it. The emptiness check comes first because back() on an empty list is undefined.
    void submit() {
        auto forms = doc->find_all(doc->body(), "form");
        ASSERT_FALSE(forms.empty());
        doc->dispatch(forms.back(), "submit");
        settle();
    }
    std::string last_path() const {
        return page->history.empty() ? std::string() : page->history.back().path;
    }

    // Empty until mount has run, so read it only after mounting.
    std::optional<quillmark_ui::state::app_state::PosContext> ctx;
    // The parties the supplier selector finds and creates, provided under every view.
    std::shared_ptr<fakes::FakeSuppliers> suppliers = std::make_shared<fakes::FakeSuppliers>();
    // The cash movements the pages and dialogs read and write; the shift is open.
    std::shared_ptr<fakes::FakeCashOutflows> outflows =
        open_shift(std::make_shared<fakes::FakeCashOutflows>());
    std::shared_ptr<fakes::FakeCashReceipts> receipts =
        open_shift(std::make_shared<fakes::FakeCashReceipts>());

private:
    template <class Fake>
    static std::shared_ptr<Fake> open_shift(std::shared_ptr<Fake> fake) {
        // A filled optional means an open shift. A test that needs no shift assigns an empty
        // optional before it mounts the page.
        fake->shift = std::optional<Uuid>(shift_id);
        return fake;
    }
};

}  // namespace cash_test
