// payment_modal: the dialog's view. Its own state (errors, credit, selections) is rebuilt
// at every mount; what the cashier enters goes onto the active tab at once.
#include "ui/components/pos/payment_modal.hpp"

#include <algorithm>
#include <chrono>
#include <memory>

#include <fmt/format.h>

#include "application/sale_checkout.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::payment_modal {

using namespace toolkit::dom;
using namespace std::chrono_literals;
using core::money::format_cop_columbia;
using toolkit::reactive::create_effect;
using toolkit::reactive::create_memo;
using toolkit::reactive::create_signal;
using toolkit::reactive::ReadSignal;
using toolkit::reactive::Signal;
using toolkit::reactive::untrack;

namespace {

// Credit of the tab's customer: `loaded` is for `customer` only, so a balance of the
// previous customer never feeds the drafts of the next one.
struct CreditState {
    std::optional<Uuid> customer;
    bool loaded = true;
    std::optional<CustomerCreditBalance> balance;
};

// A customer's usable credit, kept with the customer it was asked for.
struct AskedCredit {
    std::optional<Uuid> customer;
    std::optional<CustomerCreditBalance> balance;
};

using Sold = Result<application::checkout_service::CheckoutOutcomeView>;

struct State {
    PosContext ctx;
    std::shared_ptr<application::sale_checkout::SaleCheckout> services;
    std::optional<toolkit::async::Action<Sold, bool, std::optional<Uuid>>> checkout;
    Signal<bool> processing{false};
    Signal<std::optional<std::string>> error{std::nullopt};
    Signal<std::string> term_choice{std::string()};
    Signal<std::string> term_preview{std::string()};
    Signal<std::string> cost_choice{std::string()};
    toolkit::reactive::Memo<CreditState> credit;
    Signal<std::optional<std::string>> credit_error{std::nullopt};
    // Rows whose typed amount does not read: the sale waits until each is mended.
    Signal<std::vector<Uuid>> unreadable{std::vector<Uuid>{}};
    // The confirmation of an amount no cashier is handed, while it is asked.
    Signal<std::optional<UnlikelyPayment>> unlikely{std::nullopt};
};
using StatePtr = std::shared_ptr<State>;

Methods methods_of(const PosContext& ctx) {
    auto s = ctx.session.cashier().get();
    return s ? s->allowed_payment_methods : Methods{};
}

Decimal total_of(const PosContext& ctx) {
    return ctx.tabs.active().totals.with(
        [](const Result<domain::cart::CartTotals>& t) { return t ? t->total : Decimal(0); });
}

Decimal paid_of(const std::vector<PaymentDraft>& drafts) {
    Decimal paid;
    for (const auto& d : drafts) paid = (paid + d.amount).value_or(paid);
    return paid;
}

Decimal positive_gap(const Decimal& a, const Decimal& b) {
    auto d = a - b;
    return d && d->is_positive() ? *d : Decimal(0);
}

bool terms_required(const PosContext& ctx) {
    auto s = ctx.session.cashier().get();
    return s && !s->invoice_terms.empty();
}

std::optional<Uuid> parse_uuid(const std::string& text) {
    if (text.empty()) return std::nullopt;
    auto id = Uuid::parse(text);
    if (!id) return std::nullopt;
    return *id;
}

void store_selection(const StatePtr& s) {
    auto term_id = parse_uuid(s->term_choice.get_untracked());
    std::optional<std::string> term_text;
    if (term_id) {
        if (auto session = s->ctx.session.cashier().get_untracked())
            for (const auto& t : session->invoice_terms)
                if (t.id == *term_id) term_text = t.content;
    }
    s->ctx.tabs.set_active_invoice_term(term_id, term_text);
    s->ctx.tabs.set_active_cost_center(parse_uuid(s->cost_choice.get_untracked()));
}

std::optional<std::string> block_reason(const StatePtr& s) {
    auto session = s->ctx.session.cashier().get();
    ConfirmInputs in;
    in.total = total_of(s->ctx);
    in.drafts = s->ctx.tabs.active().drafts.get();
    in.partial_payments_allowed = session && session->allows_partial_payments;
    in.full_gift_sale =
        s->ctx.tabs.active().cart.with([](const domain::cart::PosCart& c) { return is_full_gift_sale(c); });
    in.terms_required = session && !session->invoice_terms.empty();
    in.term_selected = parse_uuid(s->term_choice.get()).has_value();
    if (!s->unreadable.get().empty()) return std::string("Corrige el monto marcado para continuar.");
    return confirm_block_reason_inner(in);
}

// The checkout runs to its end even when the dialog goes; only its answer is shown here.
// Its sold tab is gone by then; the dialog's flag is cleared only on a tab still active.
toolkit::async::Task<Sold> checkout_work(std::shared_ptr<application::sale_checkout::SaleCheckout> services,
                                         PosContext ctx, bool deferred, std::optional<Uuid> sold_tab) {
    auto submitting = services->submit_active_tab();
    auto result = co_await std::move(submitting);
    if (deferred) ctx.tabs.set_checkout_deferred(false);
    if (!result) co_return result;
    if (ctx.tabs.active_id().get_untracked() == sold_tab) ctx.tabs.set_payment_modal_open(false);
    co_await toolkit::async::sleep(300ms);
    co_return result;
}

void run_checkout(const StatePtr& s, bool deferred) {
    const auto sold_tab = s->ctx.tabs.active_id().get_untracked();
    s->processing.set(true);
    s->error.set(std::nullopt);
    store_selection(s);
    if (deferred) {
        s->ctx.tabs.replace_drafts({});
        s->ctx.tabs.set_checkout_deferred(true);
    }
    s->checkout->run(deferred, sold_tab);
}

// confirm_sale: a payment no cashier is handed is confirmed first, naming its amount and change.
void confirm_sale(const StatePtr& s) {
    auto unlikely = unlikely_payment(s->ctx.tabs.active().drafts.get_untracked());
    if (unlikely) {
        s->unlikely.set(unlikely);
        return;
    }
    run_checkout(s, false);
}

// mark_unreadable: whether row `id` holds text that reads as no amount.
void mark_unreadable(const StatePtr& s, const Uuid& id, bool unreadable) {
    auto rows = s->unreadable.get_untracked();
    auto at = std::find(rows.begin(), rows.end(), id);
    if (unreadable == (at != rows.end())) return;
    if (unreadable)
        rows.push_back(id);
    else
        rows.erase(at);
    s->unreadable.set(std::move(rows));
}

// close_dialog: "Volver", "×" and Escape do nothing while the sale is being made: the
// sold tab must stay the one on screen until the answer comes.
void close_dialog(const StatePtr& s) {
    if (s->processing.get_untracked()) return;
    s->ctx.tabs.set_checkout_deferred(false);
    s->ctx.tabs.set_payment_modal_open(false);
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

// The dialog's reactions: defaults when it opens, the customer's credit, the first drafts.
void install_reactions(const StatePtr& s) {
    auto open = create_memo([ctx = s->ctx] {
        return ctx.tabs.active().tab.with(
            [](const std::optional<ParkedSale>& t) { return t && t->payment_modal_open; });
    });
    auto customer_id = create_memo([ctx = s->ctx, open] {
        if (!open.get()) return std::optional<Uuid>();
        return ctx.tabs.active().tab.with([](const std::optional<ParkedSale>& t) {
            return t && t->customer ? t->customer->id : std::optional<Uuid>();
        });
    });

    create_effect([s, open, was_open = std::make_shared<bool>(false)] {
        const bool now = open.get();
        const bool opened = now && !*was_open;
        *was_open = now;
        if (!opened) return;
        untrack([&] {
            auto session = s->ctx.session.cashier().get_untracked();
            auto tab = s->ctx.tabs.active_tab_untracked();
            if (!session || !tab) return;
            if (!tab->cart.selected_invoice_term_id)
                if (auto term = pick_default_invoice_term(session->invoice_terms))
                    tab = s->ctx.tabs.set_active_invoice_term(term->id, term->content);
            if (!tab->cart.selected_cost_center_id)
                if (auto centre = pick_default_cost_center_id(session->allowed_cost_centers))
                    tab = s->ctx.tabs.set_active_cost_center(*centre);
            s->term_choice.set(tab->cart.selected_invoice_term_id
                                   ? tab->cart.selected_invoice_term_id->to_string()
                                   : std::string());
            s->term_preview.set(tab->cart.selected_invoice_term_text.value_or(""));
            s->cost_choice.set(tab->cart.selected_cost_center_id
                                   ? tab->cart.selected_cost_center_id->to_string()
                                   : std::string());
        });
    });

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
        const Decimal total = total_of(s->ctx);
        const auto id = customer_id.get();
        const auto credit = s->credit.get();
        untrack([&] {
            auto tab = s->ctx.tabs.active_tab_untracked();
            if (!tab || tab->checkout_deferred || !total.is_positive()) return;
            if (tab->customer && (!credit.loaded || credit.customer != id)) return;
            strip_stale_saldo_favor_drafts(s->ctx, credit.balance);
            tab = s->ctx.tabs.active_tab_untracked();
            if (!tab || !tab->payment_drafts.empty()) return;
            auto session = s->ctx.session.cashier().get_untracked();
            Methods methods = session ? session->allowed_payment_methods : Methods{};
            if (credit.balance && domain::credit_balance::has_usable_saldo_favor(*credit.balance) &&
                !tab_has_saldo_favor_draft(*tab))
                (void)apply_customer_credit(s->ctx, *credit.balance, total, methods);
            else
                prepopulate_default_payment(s->ctx, total, methods);
        });
    });
}

const char* const field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm focus:outline-none focus:ring-2 "
    "focus:ring-indigo-500";
const char* const label_class = "text-xs font-medium text-slate-600";

bool row_is_credit_method(const PaymentDraft& d, const Methods& methods) {
    for (const auto& m : methods)
        if (d.pos_payment_method_id && m.pos_payment_method_id == *d.pos_payment_method_id)
            return is_credit_method(m);
    return false;
}

std::string received_text(const PaymentDraft& d) {
    return d.received_amount ? amount_text(*d.received_amount) : std::string();
}

// EditDraft: changes the row's draft in the active tab.
using EditDraft = toolkit::Fn<void(const toolkit::Fn<void(PaymentDraft&)>&)>;

// method_cell: the row's payment method: its label for a balance in favour, a choice otherwise.
Node method_cell(ReadSignal<PaymentDraft> draft, toolkit::Fn<Methods()> allowed_methods,
                 Signal<std::string> method_choice, EditDraft edit, toolkit::Fn<void()> refresh_received) {
    return show(
        [draft] { return is_saldo_favor_kind(draft.get().method_kind); },
        [draft] {
            return div(cls("px-3 py-2 rounded-lg bg-emerald-50 text-emerald-800 text-sm"),
                       [draft] { return draft.get().method_label.value_or(""); });
        },
        [allowed_methods, method_choice, edit, refresh_received] {
            return select(
                cls(field_class), attr("aria-label", "Forma de pago"),
                bind_select(
                    method_choice,
                    [allowed_methods] {
                        std::vector<SelectOption> options;
                        for (const auto& m : allowed_methods())
                            options.push_back({m.pos_payment_method_id.to_string(), method_option_text(m)});
                        return options;
                    }),
                on("change", [allowed_methods, edit, refresh_received](Event& e) {
                    auto chosen = Uuid::parse(e.target_value());
                    if (!chosen) return;
                    for (const auto& m : allowed_methods())
                        if (m.pos_payment_method_id == *chosen) {
                            edit([&](PaymentDraft& d) { apply_method(d, m); });
                            refresh_received();
                            return;
                        }
                }));
        });
}

// field_error: the message under a typed amount that does not read.
Node field_error(Signal<std::optional<std::string>> error) {
    return show([error] { return error.get().has_value(); },
                [error] {
                    return p(cls("text-xs text-red-700"), attr("role", "alert"),
                             [error] { return error.get().value_or(""); });
                });
}

// received_field: what the customer hands over, for a cash row. Text that does not read
// leaves the row as it was and shows why.
Node received_field(Signal<std::string> received, Signal<std::optional<std::string>> error, EditDraft edit,
                    toolkit::Fn<void(bool)> mark) {
    return label(cls("flex flex-col gap-1"), span(cls(label_class), "Recibido del cliente"),
                 input(attr("type", "text"), attr("inputmode", "decimal"), attr("name", "recibido"),
                       attr("placeholder", "0"), cls(field_class), bind_value(received),
                       on("input",
                          [edit, error, mark](Event& e) {
                              auto read = read_payment_amount(e.target_value());
                              error.set(read ? std::nullopt : std::optional(read.error()));
                              mark(!read);
                              if (!read) return;
                              auto value = parse_received_amount(e.target_value());
                              edit([&](PaymentDraft& d) { d.received_amount = value; });
                          })),
                 field_error(error));
}

// reference_field: the voucher or authorisation of a card or transfer row.
Node reference_field(Signal<std::string> reference, EditDraft edit) {
    return label(cls("flex flex-col gap-1"), span(cls(label_class), "Referencia / Autorización"),
                 input(attr("type", "text"), attr("name", "referencia"),
                       attr("placeholder", "Comprobante, autorización…"), cls(field_class),
                       bind_value(reference), on("input", [edit](Event& e) {
                           auto text = std::string(core::text::trim(e.target_value()));
                           edit([&](PaymentDraft& d) {
                               d.reference = text.empty() ? std::nullopt : std::optional(text);
                           });
                       })));
}

// DraftRow: one payment row; the `lead` row (the first one) takes the focus in its amount
// field as it is placed, so the dialog opens there and not on "×" (a scanner's Enter would
// close it).
Node DraftRow(StatePtr s, ReadSignal<PaymentDraft> draft, toolkit::Fn<Methods()> allowed_methods, bool lead) {
    const PaymentDraft first = draft.get_untracked();
    const Uuid id = first.id;
    auto amount = create_signal(amount_text(first.amount));
    auto received = create_signal(received_text(first));
    auto reference = create_signal(first.reference.value_or(""));
    auto amount_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto received_error = create_signal<std::optional<std::string>>(std::nullopt);
    toolkit::Fn<void(bool)> mark = [s, id, amount_error, received_error](bool) {
        mark_unreadable(
            s, id, amount_error.get_untracked().has_value() || received_error.get_untracked().has_value());
    };
    toolkit::reactive::on_cleanup([s, id] { mark_unreadable(s, id, false); });
    auto method_choice =
        create_signal(first.pos_payment_method_id ? first.pos_payment_method_id->to_string() : std::string());
    EditDraft edit = [s, id](const toolkit::Fn<void(PaymentDraft&)>& change) {
        s->ctx.tabs.update_draft(id, change);
    };
    auto shows_received = [draft, allowed_methods] {
        auto d = draft.get();
        return d.method_kind == PaymentMethodKind::Cash && !row_is_credit_method(d, allowed_methods());
    };
    auto shows_reference = [draft, allowed_methods] {
        auto d = draft.get();
        return d.method_kind != PaymentMethodKind::Cash && !is_saldo_favor_kind(d.method_kind) &&
               !row_is_credit_method(d, allowed_methods());
    };
    auto refresh_received = [draft, received, received_error, mark] {
        received.set(received_text(draft.get_untracked()));
        received_error.set(std::nullopt);
        mark(false);
    };
    Node method = method_cell(draft, allowed_methods, method_choice, edit, refresh_received);

    return div(
        cls("rounded-xl border border-slate-200 p-3 flex flex-col gap-2"), attr("data-draft", id.to_string()),
        div(cls("flex items-end gap-2"),
            div(cls("flex-1 min-w-0 flex flex-col gap-1"), span(cls(label_class), "Forma de pago"),
                std::move(method)),
            button(attr("type", "button"), attr("title", "Quitar"),
                   cls("px-3 py-2 rounded-lg border border-red-200 text-red-700 text-sm hover:bg-red-50"),
                   on("click", [s, id] { s->ctx.tabs.remove_draft(id); }), "Eliminar")),
        div(cls("grid grid-cols-1 sm:grid-cols-2 gap-2"),
            label(cls("flex flex-col gap-1"), span(cls(label_class), "Monto"),
                  input(attr("type", "text"), attr("inputmode", "decimal"), attr("name", "monto"),
                        cls(field_class), bind_value(amount), autofocus(lead),
                        on("input",
                           [edit, refresh_received, amount_error, mark](Event& e) {
                               auto value = read_payment_amount(e.target_value());
                               amount_error.set(value ? std::nullopt : std::optional(value.error()));
                               mark(!value);
                               if (!value) return;
                               edit([&](PaymentDraft& d) { apply_amount(d, *value); });
                               refresh_received();
                           })),
                  field_error(amount_error)),
            show(shows_received, [received, received_error, edit,
                                  mark] { return received_field(received, received_error, edit, mark); }),
            show(shows_reference, [reference, edit] { return reference_field(reference, edit); })),
        show([draft, allowed_methods] { return row_is_credit_method(draft.get(), allowed_methods()); },
             [] {
                 return p(cls("text-xs text-amber-800 bg-amber-50 rounded-lg px-3 py-2"),
                          "Venta a crédito (cuenta 13). No se registra cobro automático; la factura queda "
                          "por cobrar.");
             }));
}

Node DraftRowsView(StatePtr s, toolkit::Fn<Methods()> allowed_methods) {
    auto ctx = s->ctx;
    return div(
        cls("flex flex-col gap-3"),
        show([ctx] { return ctx.tabs.active().drafts.with([](const auto& d) { return d.empty(); }); },
             [] { return p(cls("text-sm text-slate-500"), "Agrega una forma de pago para continuar."); }),
        for_each([ctx] { return ctx.tabs.active().drafts.get(); }, [](const PaymentDraft& d) { return d.id; },
                 [s, allowed_methods](ReadSignal<PaymentDraft> draft, ReadSignal<std::size_t> index) {
                     return DraftRow(s, draft, allowed_methods, index.get_untracked() == 0);
                 }));
}

Node summary_line(const char* label_text, toolkit::Fn<std::string()> value, const char* value_class) {
    return div(cls("flex justify-between gap-4"), span(cls("text-slate-600"), label_text),
               span(cls(value_class), std::move(value)));
}

Node SummaryBox(StatePtr s) {
    auto ctx = s->ctx;
    auto missing = [ctx] { return positive_gap(total_of(ctx), paid_of(ctx.tabs.active().drafts.get())); };
    auto overpaid = [ctx] { return positive_gap(paid_of(ctx.tabs.active().drafts.get()), total_of(ctx)); };
    return div(
        cls("flex flex-col gap-2"),
        div(cls("rounded-xl bg-slate-50 border border-slate-200 p-3 flex flex-col gap-1 text-sm"),
            summary_line(
                "Total", [ctx] { return format_cop_columbia(total_of(ctx)); },
                "font-semibold text-slate-900"),
            summary_line(
                "Pagado", [ctx] { return format_cop_columbia(paid_of(ctx.tabs.active().drafts.get())); },
                "font-semibold text-slate-900"),
            show([missing] { return missing().is_positive(); },
                 [missing] {
                     return summary_line(
                         "Falta", [missing] { return format_cop_columbia(missing()); },
                         "font-semibold text-red-700");
                 }),
            show([overpaid] { return overpaid().is_positive(); },
                 [overpaid] {
                     return summary_line(
                         "Vuelto", [overpaid] { return format_cop_columbia(overpaid()); },
                         "font-semibold text-emerald-700");
                 })),
        show(
            [ctx, missing] {
                auto session = ctx.session.cashier().get();
                return session && session->allows_partial_payments && missing().is_positive();
            },
            [missing] {
                return p(
                    cls("text-sm text-amber-800 bg-amber-50 border border-amber-200 rounded-lg px-3 py-2"),
                    [missing] {
                        return fmt::format(
                            "Quedan {} por cobrar. La factura quedará como pago parcial y el "
                            "saldo se registrará en cuenta por cobrar.",
                            format_cop_columbia(missing()));
                    });
            }));
}

Node CreditSection(StatePtr s) {
    auto ctx = s->ctx;
    auto shown = [s] {
        auto c = s->credit.get();
        return c.balance && c.balance->total_available.is_positive() &&
               domain::credit_balance::total_credit_to_apply(*c.balance, total_of(s->ctx)).is_positive();
    };
    return show(shown, [s, ctx] {
        return dynamic([s, ctx] {
            auto balance = *s->credit.get().balance;
            const Decimal total = total_of(ctx);
            const Decimal to_apply = domain::credit_balance::total_credit_to_apply(balance, total);
            const Decimal unused = domain::credit_balance::unused_credit_after_sale(balance, total);
            const Decimal rest = domain::credit_balance::cash_remainder_after_credit(balance, total);
            const bool nothing_linked = balance.memos.empty() && balance.advances.empty();
            std::vector<Node> parts;
            parts.push_back(
                p(cls("font-medium"), fmt::format("En esta venta se aplicará {} de saldo a favor.",
                                                  format_cop_columbia(to_apply))));
            for (const auto& a : balance.advances)
                if (a.amount_available.is_positive())
                    parts.push_back(
                        p(cls("text-xs"), fmt::format("Anticipo {} — {} disponible", a.display_number,
                                                      format_cop_columbia(a.amount_available))));
            for (const auto& m : balance.memos)
                if (m.amount_available.is_positive())
                    parts.push_back(p(cls("text-xs"), fmt::format("{} — {} disponible", m.credit_memo_number,
                                                                  format_cop_columbia(m.amount_available))));
            if (balance.total_available > total && unused.is_positive())
                parts.push_back(p(
                    cls("text-xs"),
                    fmt::format("Saldo total disponible: {} (quedarán {} sin usar en esta venta).",
                                format_cop_columbia(balance.total_available), format_cop_columbia(unused))));
            if (rest.is_positive())
                parts.push_back(p(cls("text-xs"), fmt::format("Faltarán {} en otra forma de pago.",
                                                              format_cop_columbia(rest))));
            if (nothing_linked)
                parts.push_back(p(cls("text-xs text-red-700"),
                                  "No se pudo vincular la nota crédito. Recarga o revisa en admin."));
            parts.push_back(show([s] { return s->credit_error.get().has_value(); },
                                 [s] {
                                     return p(cls("text-xs text-red-700"),
                                              [s] { return s->credit_error.get().value_or(""); });
                                 }));
            parts.push_back(button(
                attr("type", "button"),
                cls("self-start px-3 py-2 rounded-lg bg-emerald-600 text-white text-sm disabled:opacity-50"),
                attr("disabled", nothing_linked),
                on("click",
                   [s, balance, total] {
                       s->credit_error.set(std::nullopt);
                       auto session = s->ctx.session.cashier().get_untracked();
                       auto applied = apply_customer_credit(
                           s->ctx, balance, total, session ? session->allowed_payment_methods : Methods{});
                       if (!applied) s->credit_error.set(applied.error());
                   }),
                fmt::format("Usar saldo a favor ({})", format_cop_columbia(to_apply))));
            return div(
                cls("rounded-xl border border-emerald-200 bg-emerald-50 text-emerald-900 p-3 flex flex-col "
                    "gap-1 text-sm"),
                Node::fragment(std::move(parts)));
        });
    });
}

Node TermSection(StatePtr s) {
    auto ctx = s->ctx;
    return show(
        [ctx] { return terms_required(ctx); },
        [s, ctx] {
            return div(
                cls("flex flex-col gap-1"), span(cls(label_class), "Términos de factura"),
                select(cls(field_class), attr("aria-label", "Términos de factura"),
                       bind_select(
                           s->term_choice,
                           [ctx] {
                               std::vector<SelectOption> options{{"", "-- Selecciona el término --"}};
                               if (auto session = ctx.session.cashier().get())
                                   for (const auto& t : session->invoice_terms)
                                       options.push_back({t.id.to_string(), invoice_term_option_text(t)});
                               return options;
                           }),
                       on("change",
                          [s](Event& e) {
                              auto id = parse_uuid(e.target_value());
                              s->term_choice.set(e.target_value());
                              std::optional<std::string> content;
                              if (auto session = s->ctx.session.cashier().get_untracked(); session && id)
                                  for (const auto& t : session->invoice_terms)
                                      if (t.id == *id) content = t.content;
                              s->ctx.tabs.set_active_invoice_term(id, content);
                              s->term_preview.set(content.value_or(""));
                          })),
                show([s] { return !s->term_preview.get().empty(); },
                     [s] {
                         return div(
                             cls("rounded-lg bg-slate-50 border border-slate-200 p-2 text-xs text-slate-700"),
                             span(cls("font-medium block"), "Vista previa"),
                             p(cls("whitespace-pre-line"), [s] { return s->term_preview.get(); }));
                     }));
        });
}

Node CostCentreSection(StatePtr s) {
    auto ctx = s->ctx;
    return show(
        [ctx] {
            auto session = ctx.session.cashier().get();
            return session && !session->allowed_cost_centers.empty();
        },
        [s, ctx] {
            return div(
                cls("flex flex-col gap-1"), span(cls(label_class), "Centro de costo"),
                select(cls(field_class), attr("aria-label", "Centro de costo"),
                       bind_select(
                           s->cost_choice,
                           [ctx] {
                               std::vector<SelectOption> options{{"", "-- Selecciona el centro de costo --"}};
                               if (auto session = ctx.session.cashier().get())
                                   for (const auto& c : session->allowed_cost_centers)
                                       options.push_back({c.cost_center_id.to_string(),
                                                          c.name.value_or(c.code.value_or(""))});
                               return options;
                           }),
                       on("change", [s](Event& e) {
                           s->cost_choice.set(e.target_value());
                           s->ctx.tabs.set_active_cost_center(parse_uuid(e.target_value()));
                       })));
        });
}

Node Footer(StatePtr s) {
    auto ctx = s->ctx;
    auto full_gift = [ctx] {
        return ctx.tabs.active().cart.with([](const auto& c) { return is_full_gift_sale(c); });
    };
    auto deferred_shown = [s, ctx] {
        auto session = ctx.session.cashier().get();
        if (!session || !session->allows_credit_payments || !total_of(ctx).is_positive()) return false;
        return !terms_required(ctx) || parse_uuid(s->term_choice.get()).has_value();
    };
    return div(
        cls("border-t border-slate-200 p-4 flex flex-col gap-2"),
        show([s] { return block_reason(s).has_value(); },
             [s] {
                 return p(
                     cls("text-sm text-amber-800 bg-amber-50 border border-amber-200 rounded-lg px-3 py-2"),
                     [s] { return block_reason(s).value_or(""); });
             }),
        show(deferred_shown,
             [s] {
                 return button(
                     attr("type", "button"),
                     cls("w-full py-2 rounded-xl border border-indigo-300 text-indigo-700 font-medium "
                         "disabled:opacity-50"),
                     attr("disabled", [s] { return s->processing.get(); }),
                     on("click",
                        [s] {
                            if (!s->processing.get_untracked()) run_checkout(s, true);
                        }),
                     [s] {
                         return s->processing.get() ? std::string("Procesando…")
                                                    : std::string("Finalizar sin pago (pendiente de cobro)");
                     });
             }),
        div(cls("flex gap-2"),
            button(attr("type", "button"),
                   cls("px-4 py-3 rounded-xl border border-slate-300 text-slate-700 disabled:opacity-50"),
                   attr("disabled", [s] { return s->processing.get(); }),
                   on("click", [s] { close_dialog(s); }), "Volver"),
            kit::Button({.label =
                             [s, ctx, full_gift] {
                                 if (s->processing.get()) return std::string("Procesando…");
                                 if (full_gift()) return std::string("Confirmar obsequio ($0)");
                                 auto drafts = ctx.tabs.active().drafts.get();
                                 return fmt::format("Confirmar cobro {} · Recibido {} · Cambio {}",
                                                    format_cop_columbia(total_of(ctx)),
                                                    format_cop_columbia(received_of(drafts)),
                                                    format_cop_columbia(change_of(drafts)));
                             },
                         .on_click =
                             [s] {
                                 if (s->processing.get_untracked() ||
                                     untrack([&] { return block_reason(s).has_value(); }))
                                     return;
                                 confirm_sale(s);
                             },
                         .disabled = [s] { return s->processing.get() || block_reason(s).has_value(); },
                         .large = true,
                         .place = "flex-1",
                         .name = "confirmar-cobro"})),
        confirm_action_modal::ConfirmActionModal({
            .is_open = [s] { return s->unlikely.get().has_value(); },
            .title = "¿El monto es correcto?",
            .body =
                [s] {
                    auto u = s->unlikely.get().value_or(UnlikelyPayment{});
                    return fmt::format(
                        "Monto: {}\nCambio: {}\nEs más de lo que se recibe en una caja. Revisa que no se "
                        "haya escaneado o escrito un número de más.",
                        format_cop_columbia(u.amount), format_cop_columbia(u.change));
                },
            .confirm_label =
                [s] {
                    auto u = s->unlikely.get().value_or(UnlikelyPayment{});
                    return fmt::format("Registrar {} con cambio {}", format_cop_columbia(u.amount),
                                       format_cop_columbia(u.change));
                },
            .cancel_label = "Corregir",
            .on_confirm =
                [s] {
                    s->unlikely.set(std::nullopt);
                    if (s->processing.get_untracked() || untrack([&] { return block_reason(s).has_value(); }))
                        return;
                    run_checkout(s, false);
                },
            .on_cancel = [s] { s->unlikely.set(std::nullopt); },
        }));
}

Node Body(StatePtr s) {
    auto ctx = s->ctx;
    toolkit::Fn<Methods()> allowed_methods = [ctx] { return methods_of(ctx); };
    auto add_draft = [s] {
        auto session = s->ctx.session.cashier().get_untracked();
        Methods methods = session ? session->allowed_payment_methods : Methods{};
        Decimal missing = untrack([&] {
            return positive_gap(total_of(s->ctx), paid_of(s->ctx.tabs.active().drafts.get_untracked()));
        });
        s->ctx.tabs.add_draft(default_cash_draft(missing, methods));
    };
    return Node::fragment({
        div(cls("flex items-center justify-between px-4 py-3 border-b border-slate-200"),
            h2(cls("text-lg font-semibold text-slate-900"), "Cobro de la cuenta"),
            button(attr("type", "button"), attr("aria-label", "Cerrar"),
                   cls("w-9 h-9 rounded-full hover:bg-slate-100 text-xl text-slate-500 disabled:opacity-50"),
                   attr("disabled", [s] { return s->processing.get(); }),
                   on("click", [s] { close_dialog(s); }), "×")),
        div(cls("flex-1 min-h-0 overflow-y-auto p-4 flex flex-col gap-4"),
            show(
                [ctx] {
                    return ctx.tabs.active().cart.with([](const auto& c) { return is_full_gift_sale(c); });
                },
                [] {
                    return div(
                        cls("rounded-xl border border-violet-200 bg-violet-50 text-violet-900 p-3 text-sm"),
                        p(cls("font-semibold"), "Venta de obsequio ($0)"),
                        p("No se registra pago. Solo se descontará inventario y se publicará la factura como "
                          "pagada/cerrada."));
                }),
            CreditSection(s), DraftRowsView(s, allowed_methods),
            button(
                attr("type", "button"),
                cls("self-start px-3 py-2 rounded-lg border border-dashed border-indigo-300 text-indigo-700 "
                    "text-sm hover:bg-indigo-50"),
                on("click", add_draft), "+ Agregar otra forma de pago"),
            SummaryBox(s), kit::ErrorBox([s] { return s->error.get(); }), TermSection(s),
            CostCentreSection(s)),
        Footer(s),
    });
}

}  // namespace

Node PaymentModal() {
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
    auto ctx = s->ctx;
    return show(
        [ctx] {
            return ctx.tabs.active().tab.with(
                [](const std::optional<ParkedSale>& t) { return t.has_value() && t->payment_modal_open; });
        },
        [s] {
            DialogOptions options{
                layers::dialog, "bg-black/40 flex items-stretch justify-center md:items-center print:hidden",
                "w-full h-full md:h-auto md:max-h-[92vh] md:max-w-2xl bg-white md:rounded-2xl "
                "shadow-xl flex flex-col outline-none",
                "Cobro de la cuenta", [s] { close_dialog(s); }};
            return modal(std::move(options), [s] { return Body(s); });
        });
}

}  // namespace quillmark_ui::ui::components::pos::payment_modal
