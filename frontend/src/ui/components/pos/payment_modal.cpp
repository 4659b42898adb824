// payment_modal: the dialog's view: its heading, the customer's balance in favour, the
// payment rows (the shared payments editor), the totals, the invoice term, the cost centre
// and the footer with its confirmations. Its state and reactions are in
// payment_modal_state.cpp; it changes the tab only through the payment commands.
#include "ui/components/pos/payment_modal.hpp"

#include <fmt/format.h>

#include "application/payment_commands.hpp"
#include "core/money.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/components/pos/payment_drafts.hpp"
#include "ui/components/pos/payment_modal_parts.hpp"
#include "ui/components/pos/payments_editor.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::payment_modal {

using namespace toolkit::dom;
using core::money::format_cop_columbia;
using toolkit::reactive::untrack;
namespace cmd = application::payment_commands;
namespace sums = payment_drafts;

const char* const field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm focus:outline-none focus:ring-2 "
    "focus:ring-indigo-500";
const char* const label_class = "text-xs font-medium text-slate-600";

namespace {

// False while there is no cashier session. Both the term section and the footer's button for
// finishing without payment depend on it, so they agree on whether a term is needed.
bool terms_required(const PosContext& ctx) {
    auto s = cmd::cashier(ctx);
    return s && !s->invoice_terms.empty();
}

// Sums the rows afresh at each call, so a closure that calls it sees the current payments; a
// failed sum is passed on for the caller to show.
sums::Sum paid(const PosContext& ctx) {
    return sums::paid_of(cmd::drafts(ctx).list());
}

// The amount is a function, not a text, so it can change while the line itself stays in place.
Node summary_line(const char* label_text, toolkit::Fn<std::string()> value, const char* value_class) {
    return div(cls("flex justify-between gap-4"), span(cls("text-slate-600"), label_text),
               span(cls(value_class), std::move(value)));
}

// CreditLines: what the balance in favour covers of this sale, and what is left.
Node CreditLines(StatePtr s, const CustomerCreditBalance& balance, const Decimal& total) {
    // These amounts and the texts below are fixed when the block is built. CreditSection builds it
    // again for a new balance or total, so nothing here has to follow the sale by itself.
    const Decimal to_apply = domain::credit_balance::total_credit_to_apply(balance, total);
    const Decimal unused = domain::credit_balance::unused_credit_after_sale(balance, total);
    const Decimal rest = domain::credit_balance::cash_remainder_after_credit(balance, total);
    // The section can be shown with a positive total available and still have no memo or advance
    // behind it. In that case the red message appears and the button is disabled. Only the lists
    // are tested, not their amounts: one memo with nothing available is left out of the lines
    // below but still counts as linked.
    const bool nothing_linked = balance.memos.empty() && balance.advances.empty();
    std::vector<Node> parts;
    parts.push_back(p(cls("font-medium"), fmt::format("En esta venta se aplicará {} de saldo a favor.",
                                                      format_cop_columbia(to_apply))));
    for (const auto& a : balance.advances)
        if (a.amount_available.is_positive())
            parts.push_back(p(cls("text-xs"), fmt::format("Anticipo {} — {} disponible", a.display_number,
                                                          format_cop_columbia(a.amount_available))));
    for (const auto& m : balance.memos)
        if (m.amount_available.is_positive())
            parts.push_back(p(cls("text-xs"), fmt::format("{} — {} disponible", m.credit_memo_number,
                                                          format_cop_columbia(m.amount_available))));
    // Written only when the balance is larger than the sale and something would remain; a balance
    // that the sale uses up needs no such line.
    if (balance.total_available > total && unused.is_positive())
        parts.push_back(
            p(cls("text-xs"),
              fmt::format("Saldo total disponible: {} (quedarán {} sin usar en esta venta).",
                          format_cop_columbia(balance.total_available), format_cop_columbia(unused))));
    if (rest.is_positive())
        parts.push_back(
            p(cls("text-xs"), fmt::format("Faltarán {} en otra forma de pago.", format_cop_columbia(rest))));
    if (nothing_linked)
        parts.push_back(p(cls("text-xs text-red-700"),
                          "No se pudo vincular la nota crédito. Recarga o revisa en admin."));
    // The text has a fallback because it is read apart from the condition that shows it, and the
    // error may have been cleared in between.
    parts.push_back(show(
        [s] { return s->credit_error.get().has_value(); },
        [s] { return p(cls("text-xs text-red-700"), [s] { return s->credit_error.get().value_or(""); }); }));
    parts.push_back(button(
        attr("type", "button"),
        cls("self-start px-3 py-2 rounded-lg bg-emerald-600 text-white text-sm disabled:opacity-50"),
        attr("disabled", nothing_linked),
        on("click",
           [s, balance, total] {
               // The old error is cleared first, so a second try that succeeds does not leave the
               // earlier message standing.
               s->credit_error.set(std::nullopt);
               // Uses the balance and total captured when the block was built, the same ones the
               // button's label was worked out from. The payments go in through the draft commands
               // that the editor also uses, so the new rows show up there and in the totals. The
               // methods are read untracked because this is a click, not a view.
               auto applied =
                   apply_customer_credit(cmd::drafts(s->ctx), balance, total, cmd::methods_untracked(s->ctx));
               if (!applied) s->credit_error.set(applied.error());
           }),
        fmt::format("Usar saldo a favor ({})", format_cop_columbia(to_apply))));
    return div(cls("rounded-xl border border-emerald-200 bg-emerald-50 text-emerald-900 p-3 flex flex-col "
                   "gap-1 text-sm"),
               Node::fragment(std::move(parts)));
}

Node SummaryBox(StatePtr s) {
    auto ctx = s->ctx;
    // `missing` and `overpaid` are the same subtraction with the sides swapped, so at most one is
    // positive. For a total of 50000 with 70000 paid, `missing` is 0 and `overpaid` is 20000, and
    // only "Vuelto" shows. If the payments overflow, both are errors, and both lines show with the
    // error text in place of an amount.
    auto missing = [ctx] { return sums::shortfall(cmd::sale_total(ctx), paid(ctx)); };
    auto overpaid = [ctx] { return sums::shortfall(paid(ctx), cmd::sale_total(ctx)); };
    return div(cls("flex flex-col gap-2"),
               kit::TotalsCard(
                   {summary_line(
                        "Total", [ctx] { return format_cop_columbia(cmd::sale_total(ctx)); },
                        "font-semibold text-slate-900"),
                    summary_line(
                        "Pagado", [ctx] { return sums::shown(paid(ctx)); }, "font-semibold text-slate-900"),
                    show([missing] { return sums::worth_a_line(missing()); },
                         [missing] {
                             return summary_line(
                                 "Falta", [missing] { return sums::shown(missing()); },
                                 "font-semibold text-red-700");
                         }),
                    show([overpaid] { return sums::worth_a_line(overpaid()); },
                         [overpaid] {
                             return summary_line(
                                 "Vuelto", [overpaid] { return sums::shown(overpaid()); },
                                 "font-semibold text-emerald-700");
                         })}),
               kit::Notice({.message = [ctx, missing]() -> std::optional<std::string> {
                   auto session = cmd::cashier(ctx);
                   auto m = missing();
                   // An overflow gives no notice here, as the summary lines already carry its
                   // text. `m` has to be tested for an error before its amount is read.
                   if (!session || !session->allows_partial_payments || !m || !m->is_positive())
                       return std::nullopt;
                   return fmt::format(
                       "Quedan {} por cobrar. La factura quedará como pago parcial y el saldo se "
                       "registrará en cuenta por cobrar.",
                       sums::shown(*m));
               }}));
}

Node CreditSection(StatePtr s) {
    // A positive balance is not enough: some of it must also apply to the current total. The first
    // test guards the reads of the balance that follow it.
    auto shown = [s] {
        auto c = s->credit.get();
        return c.balance && c.balance->total_available.is_positive() &&
               domain::credit_balance::total_credit_to_apply(*c.balance, cmd::sale_total(s->ctx))
                   .is_positive();
    };
    return show(shown, [s] {
        // The balance is read here without a test of its own, which relies on this content being
        // built only while the condition above holds.
        return dynamic([s] { return CreditLines(s, *s->credit.get().balance, cmd::sale_total(s->ctx)); });
    });
}

Node TermSection(StatePtr s) {
    auto ctx = s->ctx;
    // The first entry has an empty value, so the list can stand with no term chosen. The terms are
    // read from the session inside the closure, not copied once when the section is built.
    auto options = [ctx] {
        std::vector<SelectOption> out{{"", "-- Selecciona el término --"}};
        if (auto session = cmd::cashier(ctx))
            for (const auto& t : session->invoice_terms)
                out.push_back({t.id.to_string(), invoice_term_option_text(t)});
        return out;
    };
    // The raw value is kept in `term_choice` for the list itself, while the sale receives the
    // parsed id together with the term's text. An id that is not among the session's terms, or a
    // session that has gone, still reaches the sale as an id, but without text, and the preview is
    // emptied. The session is read untracked because this is an event handler.
    auto chosen = [s](Event& e) {
        auto id = parse_uuid(e.target_value());
        s->term_choice.set(e.target_value());
        std::optional<std::string> content;
        if (auto session = cmd::cashier_untracked(s->ctx); session && id)
            for (const auto& t : session->invoice_terms)
                if (t.id == *id) content = t.content;
        cmd::choose_invoice_term(s->ctx, id, content);
        s->term_preview.set(content.value_or(""));
    };
    return show([ctx] { return terms_required(ctx); },
                [s, options, chosen] {
                    return div(
                        cls("flex flex-col gap-1"), span(cls(label_class), "Términos de factura"),
                        select(cls(field_class), attr("aria-label", "Términos de factura"),
                               bind_select(s->term_choice, options), on("change", chosen)),
                        show([s] { return !s->term_preview.get().empty(); },
                             [s] {
                                 return div(
                                     cls("rounded-lg bg-slate-50 border border-slate-200 p-2 text-xs "
                                         "text-slate-700"),
                                     span(cls("font-medium block"), "Vista previa"),
                                     p(cls("whitespace-pre-line"), [s] { return s->term_preview.get(); }));
                             }));
                });
}

Node CostCentreSection(StatePtr s) {
    auto ctx = s->ctx;
    // A centre is labelled by its name, else its code, else left blank. A blank label can still be
    // chosen, since the option's value is the id.
    auto options = [ctx] {
        std::vector<SelectOption> out{{"", "-- Selecciona el centro de costo --"}};
        if (auto session = cmd::cashier(ctx))
            for (const auto& c : session->allowed_cost_centers)
                out.push_back({c.cost_center_id.to_string(), c.name.value_or(c.code.value_or(""))});
        return out;
    };
    // The section is left out both without a session and when the cashier has no cost centres to
    // choose from.
    return show(
        [ctx] {
            auto session = cmd::cashier(ctx);
            return session && !session->allowed_cost_centers.empty();
        },
        [s, options] {
            return div(cls("flex flex-col gap-1"), span(cls(label_class), "Centro de costo"),
                       select(cls(field_class), attr("aria-label", "Centro de costo"),
                              bind_select(s->cost_choice, options), on("change", [s](Event& e) {
                                  // As with the terms, the list keeps the raw value and the sale
                                  // gets the parsed id, so both have to be updated together.
                                  s->cost_choice.set(e.target_value());
                                  cmd::choose_cost_centre(s->ctx, parse_uuid(e.target_value()));
                              })));
        });
}

// UnlikelyConfirmation: the question before a payment no cashier is handed is sent.
Node UnlikelyConfirmation(StatePtr s) {
    // The dialog's texts may be asked for when no question is pending, so an empty payment stands
    // in for the missing one.
    auto asked = [s] { return s->unlikely.get().value_or(UnlikelyPayment{}); };
    return confirm_action_modal::ConfirmActionModal({
        .is_open = [s] { return s->unlikely.get().has_value(); },
        .title = "¿El monto es correcto?",
        .body =
            [asked] {
                auto u = asked();
                return fmt::format(
                    "Monto: {}\nCambio: {}\nEs más de lo que se recibe en una caja. Revisa que no se "
                    "haya escaneado o escrito un número de más.",
                    format_cop_columbia(u.amount), format_cop_columbia(u.change));
            },
        .confirm_label =
            [asked] {
                auto u = asked();
                return fmt::format("Registrar {} con cambio {}", format_cop_columbia(u.amount),
                                   format_cop_columbia(u.change));
            },
        .cancel_label = "Corregir",
        .on_confirm =
            [s] {
                // The question is withdrawn first, which closes it whatever happens next. The sale
                // may have changed while it was open, so the same tests as on the confirm button
                // are made again before anything is sent. It then goes straight to `run_checkout`,
                // not back through `confirm_sale`, where the footer's button starts.
                s->unlikely.set(std::nullopt);
                if (s->processing.get_untracked() || untrack([&] { return block_reason(s).has_value(); }))
                    return;
                run_checkout(s, false);
            },
        .on_cancel = [s] { s->unlikely.set(std::nullopt); },
    });
}

// Processing is tested first, so its text replaces the others while a checkout runs; a full gift
// sale comes next because it has no payments to report. Received and change are taken from one
// reading of the rows. For a sale of 40000 with a single cash row of that amount and 50000
// received, the label says 40000 charged and 50000 received. A sum that overflows puts its error
// text into the label.
std::string confirm_label(const StatePtr& s) {
    if (s->processing.get()) return "Procesando…";
    if (cmd::full_gift_sale(s->ctx)) return "Confirmar obsequio ($0)";
    auto drafts = cmd::drafts(s->ctx).list();
    return fmt::format("Confirmar cobro {} · Recibido {} · Cambio {}",
                       format_cop_columbia(cmd::sale_total(s->ctx)), sums::shown(sums::received_of(drafts)),
                       sums::shown(sums::change_of(drafts)));
}

Node Footer(StatePtr s) {
    auto ctx = s->ctx;
    // Needs a cashier allowed to sell on credit and a total above zero. If the session has invoice
    // terms, one must also be chosen: with two terms configured the button stays hidden until the
    // choice parses as an id, and with none it shows at once.
    auto deferred_shown = [s, ctx] {
        auto session = cmd::cashier(ctx);
        if (!session || !session->allows_credit_payments || !cmd::sale_total(ctx).is_positive()) return false;
        return !terms_required(ctx) || parse_uuid(s->term_choice.get()).has_value();
    };
    auto processing = [s] { return s->processing.get(); };
    return div(
        cls("border-t border-slate-200 p-4 flex flex-col gap-2"),
        kit::Notice({.message = [s] { return block_reason(s); }}),
        show(deferred_shown,
             [s, processing] {
                 return button(
                     attr("type", "button"),
                     cls("w-full py-2 rounded-xl border border-indigo-300 text-indigo-700 font-medium "
                         "disabled:opacity-50"),
                     attr("disabled", processing),
                     on("click",
                        [s] {
                            // Tested again at the click, since a second click can arrive before
                            // the button is drawn as disabled. The `true` marks the sale as
                            // finished without payment; the confirmed path above passes `false`.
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
                   attr("disabled", processing), on("click", [s] { close_dialog(s); }), "Volver"),
            kit::Button({.label = [s] { return confirm_label(s); },
                         .on_click =
                             [s] {
                                 // Repeats the condition of `.disabled` below, so the two must be
                                 // changed together. Here the state is read untracked, because a
                                 // click handler should not subscribe to what it reads.
                                 if (s->processing.get_untracked() ||
                                     untrack([&] { return block_reason(s).has_value(); }))
                                     return;
                                 confirm_sale(s);
                             },
                         .disabled = [s] { return s->processing.get() || block_reason(s).has_value(); },
                         .large = true,
                         .place = "flex-1",
                         .name = "confirmar-cobro"})),
        UnlikelyConfirmation(s));
}

Node GiftNotice() {
    return div(cls("rounded-xl border border-violet-200 bg-violet-50 text-violet-900 p-3 text-sm"),
               p(cls("font-semibold"), "Venta de obsequio ($0)"),
               p("No se registra pago. Solo se descontará inventario y se publicará la factura como "
                 "pagada/cerrada."));
}

Node Body(StatePtr s) {
    auto ctx = s->ctx;
    // The editor works on the tab's own drafts, so there is no second copy to bring into line with
    // the totals or the credit button. `new_draft` is handed the missing amount and proposes a
    // cash row for it; it reads the methods untracked, as it runs on request, while `.methods` is
    // tracked so that the choices follow the configuration.
    auto editor = payments_editor::PaymentsEditor({.commands = cmd::drafts(ctx),
                                                   .methods = [ctx] { return cmd::methods(ctx); },
                                                   .unreadable = s->unreadable,
                                                   .look = payments_editor::RowLook::Sale,
                                                   .new_draft =
                                                       [ctx](const Decimal& missing) {
                                                           return default_cash_draft(
                                                               missing, cmd::methods_untracked(ctx));
                                                       },
                                                   .total = [ctx] { return cmd::sale_total(ctx); }});
    // The heading and the footer stand outside the scrolling part, so the confirm button and the
    // reason that blocks it stay in sight however many payment rows there are.
    return Node::fragment({
        div(cls("flex items-center justify-between px-4 py-3 border-b border-slate-200"),
            h2(cls("text-lg font-semibold text-slate-900"), "Cobro de la cuenta"),
            button(attr("type", "button"), attr("aria-label", "Cerrar"),
                   cls("w-9 h-9 rounded-full hover:bg-slate-100 text-xl text-slate-500 disabled:opacity-50"),
                   attr("disabled", [s] { return s->processing.get(); }),
                   on("click", [s] { close_dialog(s); }), "×")),
        div(cls("flex-1 min-h-0 overflow-y-auto p-4 flex flex-col gap-4"),
            show([ctx] { return cmd::full_gift_sale(ctx); }, [] { return GiftNotice(); }), CreditSection(s),
            std::move(editor), SummaryBox(s), kit::ErrorBox([s] { return s->error.get(); }), TermSection(s),
            CostCentreSection(s)),
        Footer(s),
    });
}

}  // namespace

Node PaymentModal() {
    // The state is made once, outside `show`, so closing the dialog does not by itself discard it:
    // the choices and messages it holds are still there at the next opening unless something
    // resets them.
    auto s = make_state();
    auto ctx = s->ctx;
    return show([ctx] { return cmd::dialog_open(ctx); },
                [s] {
                    // Escape, the × and "Volver" all go through `close_dialog`, so any rule about
                    // leaving the dialog belongs there and not in the separate handlers.
                    auto options = kit::dialog_options({.label = "Cobro de la cuenta",
                                                        .width = kit::DialogWidth::Wide,
                                                        .shape = kit::DialogShape::FullScreen,
                                                        .on_escape = [s] { close_dialog(s); }});
                    return modal(std::move(options), [s] { return Body(s); });
                });
}

}  // namespace quillmark_ui::ui::components::pos::payment_modal
