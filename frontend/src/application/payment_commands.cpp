// payment_commands: the payment dialog's reads and changes (see the header).
#include "application/payment_commands.hpp"

namespace quillmark_ui::application::payment_commands {

// Reading with get() ties the running computation to the session, so it runs again when the
// cashier changes. Code that must not rerun takes the untracked twin.
std::optional<PosCashierIdentity> cashier(const PosContext& ctx) {
    return ctx.session.cashier().get();
}

std::optional<PosCashierIdentity> cashier_untracked(const PosContext& ctx) {
    return ctx.session.cashier().get_untracked();
}

// With nobody signed in the list is empty rather than an error; tracking comes through cashier.
Methods methods(const PosContext& ctx) {
    auto s = cashier(ctx);
    return s ? s->allowed_payment_methods : Methods{};
}

Methods methods_untracked(const PosContext& ctx) {
    auto s = cashier_untracked(ctx);
    return s ? s->allowed_payment_methods : Methods{};
}

// A total of 0 can mean a sale worth nothing or totals that failed to compute; the two look alike
// to the caller.
Decimal sale_total(const PosContext& ctx) {
    return ctx.tabs.active().totals.with(
        [](const core::Result<domain::cart::CartTotals>& t) { return t ? t->total : Decimal(0); });
}

bool full_gift_sale(const PosContext& ctx) {
    return ctx.tabs.active().cart.with([](const domain::cart::PosCart& c) { return c.is_full_gift_cart(); });
}

// The flag lives on the tab, so the answer follows the active tab; without one the dialog counts
// as closed.
bool dialog_open(const PosContext& ctx) {
    return ctx.tabs.active().tab.with(
        [](const std::optional<ParkedSale>& t) { return t.has_value() && t->payment_modal_open; });
}

// Empty in three cases: no active tab, a tab without a customer, or a customer who has no id.
std::optional<Uuid> sale_customer_id(const PosContext& ctx) {
    return ctx.tabs.active().tab.with([](const std::optional<ParkedSale>& t) {
        return t && t->customer ? t->customer->id : std::optional<Uuid>();
    });
}

std::optional<ParkedSale> sale_tab_untracked(const PosContext& ctx) {
    return ctx.tabs.active_tab_untracked();
}

std::optional<Uuid> sale_tab_id_untracked(const PosContext& ctx) {
    return ctx.tabs.active_id().get_untracked();
}

draft_commands::DraftCommands drafts(const PosContext& ctx) {
    return draft_commands::active_tab_drafts(ctx.tabs);
}

std::optional<ParkedSale> choose_invoice_term(const PosContext& ctx, std::optional<Uuid> id,
                                              std::optional<std::string> text) {
    return ctx.tabs.set_active_invoice_term(id, std::move(text));
}

std::optional<ParkedSale> choose_cost_centre(const PosContext& ctx, std::optional<Uuid> id) {
    return ctx.tabs.set_active_cost_center(id);
}

void defer_checkout(const PosContext& ctx, bool deferred) {
    (void)ctx.tabs.set_checkout_deferred(deferred);
}

void close_payment_dialog(const PosContext& ctx) {
    (void)ctx.tabs.set_payment_modal_open(false);
}

// For work that ends late: if it began on one tab and the cashier has since moved to another, the
// ids differ and the other tab's dialog stays open. An empty id matches only when no tab is
// active.
void close_payment_dialog_of(const PosContext& ctx, const std::optional<Uuid>& tab) {
    if (ctx.tabs.active_id().get_untracked() == tab) close_payment_dialog(ctx);
}

void open_receipt(const PosContext& ctx, domain::invoice_snapshot::InvoiceSnapshot snapshot) {
    ctx.receipt.show(std::move(snapshot));
}

}  // namespace quillmark_ui::application::payment_commands
