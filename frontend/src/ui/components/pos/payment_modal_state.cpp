// payment_modal_state: the payment dialog's state and reactions: defaults when it opens,
// the customer's credit, the first drafts, the confirmation rules and the checkout. The
// checkout is owned by the page, not the dialog: the dialog closes before it ends.
#include <chrono>
#include <memory>

#include "application/payment_commands.hpp"
#include "application/services.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "ui/components/pos/payment_modal_parts.hpp"

namespace quillmark_ui::ui::components::pos::payment_modal {

using namespace std::chrono_literals;
using toolkit::reactive::create_effect;
using toolkit::reactive::create_memo;
using toolkit::reactive::untrack;
namespace cmd = application::payment_commands;

std::optional<Uuid> parse_uuid(const std::string& text) {
    if (text.empty()) return std::nullopt;
    auto id = Uuid::parse(text);
    if (!id) return std::nullopt;
    return *id;
}

namespace {

// A customer's usable credit, kept with the customer it was asked for.
struct AskedCredit {
    std::optional<Uuid> customer;
    std::optional<CustomerCreditBalance> balance;
};

void store_selection(const StatePtr& s) {
    auto term_id = parse_uuid(s->term_choice.get_untracked());
    std::optional<std::string> term_text;
    if (term_id) {
        if (auto session = cmd::cashier_untracked(s->ctx))
            for (const auto& t : session->invoice_terms)
                if (t.id == *term_id) term_text = t.content;
    }
    cmd::choose_invoice_term(s->ctx, term_id, term_text);
    cmd::choose_cost_centre(s->ctx, parse_uuid(s->cost_choice.get_untracked()));
}

// The checkout runs to its end even when the dialog goes; only its answer is shown here.
// Its sold tab is gone by then; the dialog's flag is cleared only on a tab still active.
toolkit::async::Task<Sold> checkout_work(std::shared_ptr<application::sale_checkout::SaleCheckout> services,
                                         PosContext ctx, bool deferred, std::optional<Uuid> sold_tab) {
    auto submitting = services->submit_active_tab();
    auto result = co_await std::move(submitting);
    if (deferred) cmd::defer_checkout(ctx, false);
    if (!result) co_return result;
    cmd::close_payment_dialog_of(ctx, sold_tab);
    co_await toolkit::async::sleep(300ms);
    co_return result;
}

toolkit::async::Task<Result<AskedCredit>> ask_credit(
    std::shared_ptr<application::sale_checkout::SaleCheckout> services, std::optional<Uuid> customer) {
    if (!customer) co_return AskedCredit{};
    auto fetching = services->fetch_balance(*customer);
    auto balance = co_await std::move(fetching);
    AskedCredit out{customer, std::nullopt};
    if (balance && balance->total_available.is_positive()) out.balance = std::move(*balance);
    co_return out;
}

// defaults_on_open: the default term and cost centre, once per opening.
void defaults_on_open(const StatePtr& s, toolkit::reactive::Memo<bool> open) {
    create_effect([s, open, was_open = std::make_shared<bool>(false)] {
        const bool now = open.get();
        const bool opened = now && !*was_open;
        *was_open = now;
        if (!opened) return;
        untrack([&] {
            auto session = cmd::cashier_untracked(s->ctx);
            auto tab = cmd::sale_tab_untracked(s->ctx);
            if (!session || !tab) return;
            if (!tab->cart.selected_invoice_term_id)
                if (auto term = pick_default_invoice_term(session->invoice_terms))
                    tab = cmd::choose_invoice_term(s->ctx, term->id, term->content);
            if (!tab->cart.selected_cost_center_id)
                if (auto centre = pick_default_cost_center_id(session->allowed_cost_centers))
                    tab = cmd::choose_cost_centre(s->ctx, *centre);
            s->term_choice.set(tab->cart.selected_invoice_term_id
                                   ? tab->cart.selected_invoice_term_id->to_string()
                                   : std::string());
            s->term_preview.set(tab->cart.selected_invoice_term_text.value_or(""));
            s->cost_choice.set(tab->cart.selected_cost_center_id
                                   ? tab->cart.selected_cost_center_id->to_string()
                                   : std::string());
        });
    });
}

// The dialog's reactions: defaults when it opens, the customer's credit, the first drafts.
void install_reactions(const StatePtr& s) {
    auto open = create_memo([ctx = s->ctx] { return cmd::dialog_open(ctx); });
    auto customer_id = create_memo([ctx = s->ctx, open] {
        if (!open.get()) return std::optional<Uuid>();
        return cmd::sale_customer_id(ctx);
    });
    defaults_on_open(s, open);

    // Only a positive balance is kept; a failed request counts as none.
    auto asked = toolkit::async::resource(
        [customer_id] { return customer_id.get(); },
        [services = s->services](std::optional<Uuid> id) { return ask_credit(services, id); });
    s->credit = toolkit::reactive::create_derived([customer_id, asked] {
        auto id = customer_id.get();
        if (!id) return CreditState{std::nullopt, true, std::nullopt};
        auto got = asked.value();
        if (!got || got->customer != id) return CreditState{id, false, std::nullopt};
        return CreditState{id, true, got->balance};
    });
    create_effect([s, customer_id] {
        (void)customer_id.get();
        untrack([&] { s->credit_error.set(std::nullopt); });
    });

    create_effect([s, open, customer_id] {
        if (!open.get()) return;
        const Decimal total = cmd::sale_total(s->ctx);
        const auto id = customer_id.get();
        const auto credit = s->credit.get();
        untrack([&] {
            auto tab = cmd::sale_tab_untracked(s->ctx);
            if (!tab || tab->checkout_deferred || !total.is_positive()) return;
            if (tab->customer && (!credit.loaded || credit.customer != id)) return;
            const auto drafts = cmd::drafts(s->ctx);
            strip_stale_saldo_favor_drafts(drafts, credit.balance);
            tab = cmd::sale_tab_untracked(s->ctx);
            if (!tab || !tab->payment_drafts.empty()) return;
            const Methods methods = cmd::methods_untracked(s->ctx);
            if (credit.balance && domain::credit_balance::has_usable_saldo_favor(*credit.balance) &&
                !tab_has_saldo_favor_draft(*tab))
                (void)apply_customer_credit(drafts, *credit.balance, total, methods);
            else
                prepopulate_default_payment(drafts, total, methods);
        });
    });
}

}  // namespace

std::optional<std::string> block_reason(const StatePtr& s) {
    auto session = cmd::cashier(s->ctx);
    ConfirmInputs in;
    in.total = cmd::sale_total(s->ctx);
    in.drafts = cmd::drafts(s->ctx).list();
    in.partial_payments_allowed = session && session->allows_partial_payments;
    in.full_gift_sale = cmd::full_gift_sale(s->ctx);
    in.terms_required = session && !session->invoice_terms.empty();
    in.term_selected = parse_uuid(s->term_choice.get()).has_value();
    if (!s->unreadable.get().empty()) return std::string("Corrige el monto marcado para continuar.");
    return confirm_block_reason_inner(in);
}

void run_checkout(const StatePtr& s, bool deferred) {
    const auto sold_tab = cmd::sale_tab_id_untracked(s->ctx);
    s->processing.set(true);
    s->error.set(std::nullopt);
    store_selection(s);
    if (deferred) {
        cmd::drafts(s->ctx).replace({});
        cmd::defer_checkout(s->ctx, true);
    }
    s->checkout->run(deferred, sold_tab);
}

// confirm_sale: a payment no cashier is handed is confirmed first, naming its amount and change.
void confirm_sale(const StatePtr& s) {
    auto unlikely = unlikely_payment(cmd::drafts(s->ctx).list_untracked());
    if (unlikely) {
        s->unlikely.set(unlikely);
        return;
    }
    run_checkout(s, false);
}

// close_dialog: "Volver", "×" and Escape do nothing while the sale is being made: the
// sold tab must stay the one on screen until the answer comes.
void close_dialog(const StatePtr& s) {
    if (s->processing.get_untracked()) return;
    cmd::defer_checkout(s->ctx, false);
    cmd::close_payment_dialog(s->ctx);
}

StatePtr make_state() {
    auto s = std::make_shared<State>();
    s->ctx = state::app_state::expect_pos_context();
    s->services = application::services::use_service<application::sale_checkout::SaleCheckout>();
    // Owned by the page, not the dialog: the dialog closes before the busy state ends.
    std::weak_ptr<State> weak = s;
    s->checkout.emplace(toolkit::async::action(
        [services = s->services, ctx = s->ctx](bool deferred, std::optional<Uuid> sold_tab) {
            return checkout_work(services, ctx, deferred, sold_tab);
        },
        [weak](const Sold& result) {
            auto s = weak.lock();
            if (!s) return;
            if (!result) s->error.set(friendly_error(result.error()));
            s->processing.set(false);
        }));
    install_reactions(s);
    return s;
}

}  // namespace quillmark_ui::ui::components::pos::payment_modal
