// app_state: PosContext's creation and its operations on the active tab.
#include "state/app_state.hpp"

#include "core/text.hpp"
#include "core/try.hpp"
#include "infrastructure/wire_time.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/context.hpp"
#include "toolkit/reactive/owner.hpp"

namespace quillmark_ui::state::app_state {

namespace storage = infrastructure::storage;
using toolkit::reactive::create_signal;

namespace {

std::optional<ParkedSale> find_tab(const std::vector<ParkedSale>& tabs, const std::optional<Uuid>& id) {
    if (!id) return std::nullopt;
    for (const auto& t : tabs)
        if (t.id == *id) return t;
    return std::nullopt;
}

void sync_method_with_first_draft(ParkedSale& tab) {
    if (tab.payment_drafts.empty())
        tab.payment_method.reset();
    else
        tab.payment_method = tab.payment_drafts.front().method_kind;
}

ActiveTabSelectors make_selectors(const Signal<std::vector<ParkedSale>>& tabs,
                                  const Signal<std::optional<Uuid>>& active_tab_id) {
    using toolkit::reactive::create_memo;
    ActiveTabSelectors s;
    s.tab = create_memo([tabs, active_tab_id] {
        auto id = active_tab_id.get();
        return tabs.with([&](const std::vector<ParkedSale>& all) { return find_tab(all, id); });
    });
    s.cart = create_memo([tab = s.tab] {
        return tab.with([](const std::optional<ParkedSale>& t) { return t ? t->cart : PosCart{}; });
    });
    s.drafts = create_memo([tab = s.tab] {
        return tab.with([](const std::optional<ParkedSale>& t) {
            return t ? t->payment_drafts : std::vector<PaymentDraft>{};
        });
    });
    s.totals = create_memo([cart = s.cart]() -> Result<CartTotals> {
        return cart.with([](const PosCart& c) -> Result<CartTotals> { return QM_TRY(c.totals()); });
    });
    return s;
}

}  // namespace

PosContext make_pos_context() {
    PosContext ctx{
        .session = {},
        .customer_draft = create_signal(CustomerDraft{}),
        .catalog = create_signal(domain::product::make_catalog_list()),
        .catalog_error = create_signal(std::optional<std::string>{}),
        .receipt = {},
        .tabs = create_signal(std::vector<ParkedSale>{}),
        .active_tab_id = create_signal(std::optional<Uuid>{}),
        .checkout_tab_id = create_signal(std::optional<Uuid>{}),
        .sale_store = storage::sale_store::build_default_store(),
        .shift_store = storage::shift_store::build_default_store(),
        .catalog_store = storage::catalog_store::build_default_store(),
        .parked_store = storage::parked_store::build_default_store(),
        .customer_cache = std::make_shared<CustomerCache>(),
        .clock = [] { return infrastructure::wire_time::utc_now(); },
        .active = {},  // made below, from the cells
    };
    ctx.active = make_selectors(ctx.tabs, ctx.active_tab_id);
    return ctx;
}

PosContext provide_pos_context() {
    PosContext ctx = make_pos_context();
    toolkit::reactive::provide_context(ctx);
    return ctx;
}

PosContext expect_pos_context() {
    return toolkit::reactive::expect_context<PosContext>();
}

// --- reading -------------------------------------------------------------------------

std::optional<ParkedSale> PosContext::active_tab() const {
    return active.tab.get();
}

std::optional<ParkedSale> PosContext::active_tab_untracked() const {
    auto id = active_tab_id.get_untracked();
    return tabs.with_untracked([&](const std::vector<ParkedSale>& all) { return find_tab(all, id); });
}

PosCart PosContext::active_cart() const {
    return active.cart.get();
}

CustomerDraft PosContext::current_customer() const {
    auto tab = active_tab();
    if (!tab) return customer_draft.get_untracked();
    if (tab->customer) return *tab->customer;
    if (tab->customer_label && !core::text::is_blank(*tab->customer_label)) {
        CustomerDraft draft;
        draft.label = *tab->customer_label;
        return draft;
    }
    return CustomerDraft{};
}

bool PosContext::has_selected_customer_untracked() const {
    auto tab = active_tab_untracked();
    if (!tab) return false;
    if (tab->customer && !core::text::is_blank(tab->customer->label)) return true;
    return tab->customer_label && !core::text::is_blank(*tab->customer_label);
}

bool PosContext::has_active_override() const {
    auto tab = active_tab();
    if (!tab || !tab->override_user_id || !tab->override_expires_at) return false;
    return *tab->override_expires_at > clock();
}

// --- changing ------------------------------------------------------------------------

std::optional<ParkedSale> PosContext::mutate_active(const toolkit::Fn<void(ParkedSale&)>& change) const {
    auto id = active_tab_id.get_untracked();
    if (!id) return std::nullopt;
    std::optional<ParkedSale> changed;
    tabs.update([&](std::vector<ParkedSale>& all) {
        for (auto& tab : all) {
            if (tab.id != *id) continue;
            change(tab);
            tab.updated_at = clock();
            changed = tab;
            return;
        }
    });
    return changed;
}

std::optional<ParkedSale> PosContext::update_active_cart(const toolkit::Fn<void(PosCart&)>& change) const {
    return mutate_active([&](ParkedSale& tab) { change(tab.cart); });
}

std::optional<ParkedSale> PosContext::update_draft(const Uuid& draft_id,
                                                   const toolkit::Fn<void(PaymentDraft&)>& change) const {
    return mutate_active([&](ParkedSale& tab) {
        for (auto& d : tab.payment_drafts) {
            if (d.id == draft_id) {
                change(d);
                break;
            }
        }
        sync_method_with_first_draft(tab);
    });
}

std::optional<ParkedSale> PosContext::add_draft(PaymentDraft draft) const {
    return mutate_active([&](ParkedSale& tab) {
        tab.checkout_deferred = false;
        tab.payment_method = draft.method_kind;
        tab.payment_drafts.push_back(draft);
    });
}

std::optional<ParkedSale> PosContext::remove_draft(const Uuid& draft_id) const {
    return mutate_active([&](ParkedSale& tab) {
        std::erase_if(tab.payment_drafts, [&](const PaymentDraft& d) { return d.id == draft_id; });
        sync_method_with_first_draft(tab);
    });
}

std::optional<ParkedSale> PosContext::replace_drafts(std::vector<PaymentDraft> drafts) const {
    return mutate_active([&](ParkedSale& tab) {
        if (!drafts.empty()) tab.checkout_deferred = false;
        tab.payment_drafts = drafts;
        sync_method_with_first_draft(tab);
    });
}

std::optional<ParkedSale> PosContext::set_checkout_deferred(bool value) const {
    return mutate_active([&](ParkedSale& tab) { tab.checkout_deferred = value; });
}

std::optional<ParkedSale> PosContext::set_payment_modal_open(bool value) const {
    return mutate_active([&](ParkedSale& tab) { tab.payment_modal_open = value; });
}

std::optional<ParkedSale> PosContext::set_supervisor_override(const Uuid& user_id,
                                                              const DateTime& expires_at) const {
    return mutate_active([&](ParkedSale& tab) {
        tab.override_user_id = user_id;
        tab.override_expires_at = expires_at;
    });
}

std::optional<ParkedSale> PosContext::set_active_invoice_term(std::optional<Uuid> term_id,
                                                              std::optional<std::string> term_text) const {
    return update_active_cart([&](PosCart& cart) {
        cart.selected_invoice_term_id = term_id;
        cart.selected_invoice_term_text = term_text;
    });
}

std::optional<ParkedSale> PosContext::set_active_cost_center(std::optional<Uuid> cost_center_id) const {
    return update_active_cart([&](PosCart& cart) { cart.selected_cost_center_id = cost_center_id; });
}

std::optional<ParkedSale> PosContext::set_line_discount(const Uuid& line_id, const Decimal& value,
                                                        DiscountKind kind) const {
    return update_active_cart([&](PosCart& cart) { cart.set_discount(line_id, value, kind); });
}

std::optional<ParkedSale> PosContext::set_line_gift_iva_payer(const Uuid& line_id, GiftIvaPayer payer) const {
    return update_active_cart([&](PosCart& cart) { cart.set_gift_iva_payer(line_id, payer); });
}

std::optional<ParkedSale> PosContext::set_active_customer(std::optional<CustomerDraft> customer) const {
    auto id = active_tab_id.get_untracked();
    if (!id) return std::nullopt;
    std::optional<ParkedSale> changed;
    tabs.update([&](std::vector<ParkedSale>& all) {
        for (auto& tab : all) {
            if (tab.id != *id) continue;
            std::optional<Uuid> old_id = tab.customer ? tab.customer->id : std::nullopt;
            std::optional<Uuid> new_id = customer ? customer->id : std::nullopt;
            if (old_id != new_id) {
                tab.payment_drafts.clear();
                tab.payment_method.reset();
                tab.checkout_deferred = false;
            }
            tab.customer = customer;
            tab.customer_label = customer ? std::optional<std::string>(customer->label) : std::nullopt;
            tab.updated_at = clock();
            changed = tab;
            return;
        }
    });
    customer_draft.set(customer ? *customer : CustomerDraft{});
    return changed;
}

std::optional<ParkedSale> PosContext::rename_tab(const Uuid& tab_id, std::string label) const {
    std::optional<ParkedSale> changed;
    tabs.update([&](std::vector<ParkedSale>& all) {
        for (auto& tab : all) {
            if (tab.id != tab_id) continue;
            tab.label = label;
            tab.updated_at = clock();
            changed = tab;
            return;
        }
    });
    return changed;
}

void PosContext::apply_catalog_products(std::vector<CatalogProduct> products) const {
    tabs.update([&](std::vector<ParkedSale>& all) {
        for (auto& tab : all) tab.cart.sync_products_from_catalog(products);
    });
    catalog.set(domain::product::make_catalog_list(std::move(products)));
    catalog_error.set(std::nullopt);
}

}  // namespace quillmark_ui::state::app_state
