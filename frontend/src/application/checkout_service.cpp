// checkout_service: the checks, the online post and the local record of a sale.
#include "application/checkout_service.hpp"

#include <utility>
#include <variant>

#include <fmt/format.h>

#include "application/customer_service.hpp"
#include "application/primary_payment.hpp"
#include "application/service_text.hpp"
#include "application/sync_service.hpp"
#include "application/tabs_service.hpp"
#include "core/time.hpp"
#include "infrastructure/api/checkout_api.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::application::checkout_service {

namespace checkout_api = infrastructure::api::checkout_api;
using domain::auth::PosCashierIdentity;
using domain::cart::CartTotals;
using domain::payment::PaymentMethodKind;
using infrastructure::wire_time::random_bytes;
using state::tabs_state::HoldTabs;
using sync_service::SyncService;
using tabs_service::TabsService;

namespace {

tl::unexpected<PosError> refuse(std::string text) {
    return tl::unexpected(PosError::message(std::move(text)));
}

struct InvoiceTerm {
    std::optional<Uuid> id;
    std::optional<std::string> text;
};

InvoiceTerm invoice_term(const domain::cart::PosCart& cart,
                         const std::optional<PosCashierIdentity>& session) {
    if (cart.selected_invoice_term_id)
        return {cart.selected_invoice_term_id, cart.selected_invoice_term_text};
    if (!session || session->invoice_terms.empty()) return {};
    const auto* term = &session->invoice_terms.front();
    for (const auto& t : session->invoice_terms)
        if (t.is_default) {
            term = &t;
            break;
        }
    return {term->id, term->content};
}

std::optional<Uuid> cost_center(const domain::cart::PosCart& cart,
                                const std::optional<PosCashierIdentity>& session) {
    if (cart.selected_cost_center_id) return cart.selected_cost_center_id;
    if (!session) return std::nullopt;
    for (const auto& c : session->allowed_cost_centers)
        if (c.is_default) return c.cost_center_id;
    if (session->allowed_cost_centers.size() == 1)
        return session->allowed_cost_centers.front().cost_center_id;
    return std::nullopt;
}

// The receipt's fields both outcomes share; the caller adds what only one of them knows.
InvoiceSnapshot base_snapshot(const CheckedSale& sale, const CartTotals& totals, const PaymentDraft& primary,
                              const std::optional<std::string>& term_text) {
    InvoiceSnapshot s{};
    s.document_id = sale.local_id;
    s.created_at = sale.created_at;
    s.lines = sale.tab.cart.lines;
    s.totals = totals;
    s.payment_kind = primary.method_kind;
    s.payments = sale.drafts;
    s.customer_name = sale.customer.label;
    s.customer_id = sale.customer.id;
    s.shift_id = sale.shift.id;
    s.received_amount = primary.received_amount;
    s.change_amount = primary.change_amount();
    s.reference = primary.reference;
    s.notes = term_text;
    return s;
}

Task<void> close_sold_tab(AppEnv env, Uuid tab_id, Uuid shift_id) {
    auto closing = TabsService::checkout_tab(env, tab_id, shift_id);
    if (auto closed = co_await std::move(closing); !closed)
        SyncService::log_warn(
            fmt::format("the sold tab left the screen but not the store: {}", closed.error().display()));
}

// discard: takes a refused sale out of the outbox; only a failed sale can be deleted.
Task<void> discard(AppEnv env, Uuid local_id) {
    auto failing = env.sale_store->mark_failed(local_id, "Rechazada por el servidor al cobrar.");
    auto done = co_await std::move(failing);
    if (done) {
        auto deleting = env.sale_store->delete_sale(local_id);
        done = co_await std::move(deleting);
    }
    if (!done)
        SyncService::log_warn(fmt::format("a refused sale stayed in the outbox: {}", done.error().display()));
}

}  // namespace

std::optional<CustomerDraft> sale_customer(const ParkedSale& tab) {
    if (tab.customer) return tab.customer;
    if (tab.customer_label && !service_text::is_blank(*tab.customer_label)) {
        CustomerDraft draft;
        draft.label = *tab.customer_label;
        return draft;
    }
    return std::nullopt;
}

Task<Result<CheckoutOutcomeView>> CheckoutService::submit_active_tab(AppEnv env) {
    auto tab = env.ctx.tabs.active_tab_untracked();
    if (!tab) co_return refuse("No hay una cuenta activa.");
    auto submitting = submit_tab(env, std::move(*tab));
    co_return co_await std::move(submitting);
}

Task<Result<CheckoutOutcomeView>> CheckoutService::submit_tab(AppEnv env, ParkedSale tab) {
    // Checks, in order; nothing is sent or stored until all pass.
    if (tab.cart.lines.empty()) co_return refuse("La cuenta está vacía.");
    auto customer = sale_customer(tab);
    if (!customer || service_text::is_blank(customer->label))
        co_return refuse("Selecciona un cliente antes de continuar.");
    auto resolving = resolve_active_shift(env);
    auto resolved = co_await std::move(resolving);
    // A disk that refuses even the reads refuses the sale's store too: say that, not the shift.
    if (!resolved && service_text::is_storage_fault(resolved.error().display()))
        co_return refuse(service_text::unsaved_sale_text(resolved.error().display()));
    QM_CO_TRY_VOID(resolved);
    ShiftLocal shift = std::move(*resolved);
    auto totals = tab.cart.totals();
    if (!totals) co_return refuse(totals.error().message);
    const auto session = env.ctx.session.cashier().get_untracked();
    const bool partial_allowed = session && session->allows_partial_payments;
    const bool credit_allowed = session && session->allows_credit_payments;
    const bool credit_sale = tab.checkout_deferred && credit_allowed;
    if (tab.checkout_deferred && !credit_allowed)
        co_return refuse("Esta caja no tiene habilitado el cobro a crédito.");
    const bool nothing_to_pay = !totals->total.is_positive();
    if (nothing_to_pay && tab.cart.is_full_gift_cart() && !tab.cart.is_gift_checkout_ready())
        co_return refuse("Confirma el obsequio en las líneas a $0 antes de cobrar.");
    const bool gift_checkout = nothing_to_pay && tab.cart.is_gift_checkout_ready();
    std::vector<PaymentDraft> drafts;
    if (!credit_sale && !gift_checkout) {
        drafts = tab.payment_drafts;
        if (drafts.empty()) {
            const PaymentMethodKind kind = tab.payment_method.value_or(PaymentMethodKind::Cash);
            PaymentDraft whole = PaymentDraft::make(kind, totals->total, random_bytes);
            if (kind == PaymentMethodKind::Cash) whole.received_amount = totals->total;
            drafts.push_back(std::move(whole));
        }
    }
    QM_CO_TRY_VOID(validate_payments(drafts, totals->total, partial_allowed, credit_sale || gift_checkout));

    // The values fixed for this sale.
    auto notes = service_text::customer_notes(customer->label);
    CheckedSale sale{std::move(tab),          std::move(shift),  Uuid::new_v4(random_bytes()),
                     core::time::local_now(), std::move(drafts), std::move(*customer),
                     std::move(notes)};
    std::optional<std::string> seller;
    if (session && !service_text::is_blank(session->display_name)) seller = session->display_name;
    const InvoiceTerm term = invoice_term(sale.tab.cart, session);
    const PaymentDraft primary =
        primary_payment::largest_draft(sale.drafts)
            .value_or(PaymentDraft::make(PaymentMethodKind::Other, Decimal(0), random_bytes));

    checkout_api::CheckoutInput input;
    input.local_id = sale.local_id;
    input.shift_id = sale.shift.id;
    input.created_at = sale.created_at;
    input.lines = sale.tab.cart.lines;
    input.payments = sale.drafts;
    input.customer = sale.customer;
    input.notes = sale.notes;
    input.warehouse_id = sale.tab.cart.selected_warehouse_id;
    input.invoice_term_id = term.id;
    input.cost_center_id = cost_center(sale.tab.cart, session);
    input.register_id = session ? session->register_id : std::nullopt;
    // The sale is in the outbox, held by this checkout, before it leaves the till, and the tab
    // names it: whatever stops the program from here on, the restart finds the sale once and
    // not its cart. A sale that cannot be stored here is not sent: the shop would hold a sale
    // the till's shift and cash never see, and the cart, still open, would be charged again.
    const Uuid tab_id = sale.tab.id;
    const Uuid shift_id = sale.shift.id;
    const Uuid local_id = sale.local_id;
    HoldTabs hold(env.ctx.tabs, tab_id);
    auto record = QM_CO_TRY(build_new_offline_sale(sale, seller));
    auto marking = env.ctx.tabs.mark_checkout(tab_id, local_id);
    if (auto marked = co_await std::move(marking); !marked)
        SyncService::log_warn(fmt::format("could not mark the tab of sale {}: {}", local_id.to_string(),
                                          marked.error().display()));
    auto saving = env.sale_store->save(std::move(record));
    if (auto saved = co_await std::move(saving); !saved) {
        auto unmarking = env.ctx.tabs.mark_checkout(tab_id, std::nullopt);
        (void)co_await std::move(unmarking);
        co_return refuse(service_text::unsaved_sale_text(saved.error().display()));
    }
    auto locking = env.sale_store->lock_one(local_id);
    auto locked = co_await std::move(locking);
    const bool held = locked && locked->has_value();

    Result<checkout_api::CheckoutOutcome> outcome =
        tl::unexpected(PosError::message("El envío de la venta quedó en la cola."));
    // Not held: the upload loop took it first and posts it itself.
    if (held) {
        auto posting = checkout_api::submit_now(env.api, std::move(input));
        outcome = co_await std::move(posting);
    }

    const bool unauthorized =
        outcome && std::holds_alternative<checkout_api::outcome::Unauthorized>(*outcome);
    const auto* rejected = outcome ? std::get_if<checkout_api::outcome::Rejected>(&*outcome) : nullptr;
    if (unauthorized || rejected) {
        // Refused: nothing of the sale stays, and its cart can be charged again.
        auto discarding = discard(env, local_id);
        co_await std::move(discarding);
        auto unmarking = env.ctx.tabs.mark_checkout(tab_id, std::nullopt);
        (void)co_await std::move(unmarking);
        if (unauthorized) {
            env.ctx.session.mark_auth_expired();
            co_return tl::unexpected(PosError::unauthorized());
        }
        co_return tl::unexpected(PosError::http(rejected->status, friendly_4xx(rejected->body)));
    }

    if (auto* accepted = outcome ? std::get_if<checkout_api::outcome::Accepted>(&*outcome) : nullptr) {
        const auto& answer = accepted->response;
        if (answer.created_new_customer_id && answer.customer_name) {
            domain::customer::CustomerSummary created;
            created.id = *answer.created_new_customer_id;
            created.name = *answer.customer_name;
            customer_service::CustomerService::cache_insert(env, created);
        }
        const auto stored_seller = answer.seller_name ? answer.seller_name : seller;
        CheckoutOutcomeView view{base_snapshot(sale, *totals, primary, term.text), local_id, false, {}};
        view.snapshot.document_number = answer.invoice_number;
        view.snapshot.status = answer.status;
        view.snapshot.seller_name = stored_seller;
        if (!view.snapshot.change_amount) view.snapshot.change_amount = answer.change_amount;
        if (answer.customer_id) view.snapshot.customer_id = answer.customer_id;
        // The server has the sale: from here on nothing may turn this into a failed
        // checkout, or the cashier would charge it again.
        auto marking_synced = env.sale_store->mark_synced(local_id, answer.sales_invoice_id.to_string(),
                                                          answer.invoice_number, stored_seller);
        if (auto marked = co_await std::move(marking_synced); !marked)
            SyncService::log_warn(
                fmt::format("mark_synced failed, the upload settles the sale: {}", marked.error().display()));
        env.ctx.receipt.show(view.snapshot);
        auto closing = close_sold_tab(env, tab_id, shift_id);
        co_await std::move(closing);
        auto refresh = SyncService::refresh_status(env);
        co_await std::move(refresh);
        co_return view;
    }

    // No answer, a failed one, or no request could be made: the sale waits in the outbox.
    CheckoutOutcomeView view{base_snapshot(sale, *totals, primary, term.text), local_id, true, {}};
    view.snapshot.status = "Queued";
    view.snapshot.seller_name = seller;
    view.snapshot.is_queued = true;
    if (held) {
        auto releasing = env.sale_store->release_lock(local_id);
        if (auto released = co_await std::move(releasing); !released)
            SyncService::log_warn(fmt::format("release_lock failed, the restart queues the sale: {}",
                                              released.error().display()));
    }
    env.ctx.receipt.show(view.snapshot);
    // The sold tab goes before the upload attempt, which may hang for its whole time limit.
    auto closing = close_sold_tab(env, tab_id, shift_id);
    co_await std::move(closing);
    auto refresh = SyncService::refresh_status(env);
    co_await std::move(refresh);
    auto flushing = SyncService::try_flush_one(env);
    (void)co_await std::move(flushing);
    co_return view;
}

Task<Result<ShiftLocal>> CheckoutService::resolve_active_shift(AppEnv env) {
    auto reading = env.shift_store->get_active();
    auto shift = co_await std::move(reading);
    if (!shift)
        co_return refuse(fmt::format("No se pudo leer el turno local: {}. Cierra y reabre el turno.",
                                     shift.error().display()));
    if (!*shift) co_return refuse("No hay un turno abierto. Abra un turno antes de cobrar.");
    co_return std::move(**shift);
}

Task<Result<ShiftLocal>> CheckoutService::resolve_active_shift_public(AppEnv env) {
    auto resolving = resolve_active_shift(std::move(env));
    co_return co_await std::move(resolving);
}

Task<Result<void>> CheckoutService::persist_synced(AppEnv env, CheckedSale sale,
                                                   std::string server_invoice_id,
                                                   std::string server_invoice_number,
                                                   std::optional<std::string> seller_name) {
    auto record = QM_CO_TRY(build_new_offline_sale(sale, seller_name));
    QM_CO_AWAIT_TRY_VOID(env.sale_store->save(std::move(record)));
    auto marking = env.sale_store->mark_synced(sale.local_id, std::move(server_invoice_id),
                                               std::move(server_invoice_number), std::move(seller_name));
    auto marked = co_await std::move(marking);
    if (!marked)
        SyncService::log_warn(
            fmt::format("mark_synced failed, the upload settles the sale: {}", marked.error().display()));
    co_return Result<void>{};
}

Task<Result<void>> CheckoutService::persist_offline(AppEnv env, CheckedSale sale,
                                                    std::optional<std::string> seller_name) {
    auto record = QM_CO_TRY(build_new_offline_sale(sale, seller_name));
    auto saving = env.sale_store->save(std::move(record));
    co_return co_await std::move(saving);
}

}  // namespace quillmark_ui::application::checkout_service
