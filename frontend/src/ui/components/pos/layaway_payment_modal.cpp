/*
 * Renders the deposit dialog and holds the amount and method rules behind it. The typed amount and
 * the chosen method live as text in two form fields, filled again at each opening and parsed
 * whenever a rule needs them. The same check decides whether the confirm button is enabled and
 * builds the value handed to `on_confirm`, while the hint under the field uses the same one-cent
 * comparisons, so the two agree on what is too much. Busy, error and open state come from the
 * caller's props, which the closures share through one pointer.
 */
#include "ui/components/pos/layaway_payment_modal.hpp"

#include <memory>

#include "core/error.hpp"
#include "core/money.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/async_button.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/kit/form.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::layaway_payment_modal {

using namespace toolkit::dom;
using core::money::format_cop_columbia;
using core::money::parse_initial_cash;
using toolkit::reactive::Signal;

namespace {

// Payments are compared with one cent of tolerance.
const Decimal cent = *Decimal::parse("0.01");

// over: `a` is more than a cent above `b`; told apart by their difference, which at the
// edges of the range is still exact where `b` plus a cent would not be.
bool over(const Decimal& a, const Decimal& b) {
    // With `b` at 100, 100.01 is not over, since the difference is exactly a cent, but 100.02 is.
    // If the subtraction itself fails, the plain comparison decides.
    auto above = a - b;
    return above ? *above > cent : a > b;
}
// under: `a` is more than a cent below `b`.
bool under(const Decimal& a, const Decimal& b) {
    return over(b, a);
}

constexpr const char* field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-lg text-slate-900 focus:outline-none "
    "focus:ring-2 "
    "focus:ring-indigo-500 disabled:bg-slate-100";

// Each class string keeps the same minimum height, so the dialog does not jump when the hint
// appears or goes away.
const char* hint_class(HintTone tone) {
    switch (tone) {
        case HintTone::Red:
            return "min-h-[1.25rem] text-sm text-red-600";
        case HintTone::Amber:
            return "min-h-[1.25rem] text-sm text-amber-600";
        case HintTone::Green:
            return "min-h-[1.25rem] text-sm text-emerald-600";
        // Leaves the switch for the neutral grey below, which also serves as the return the
        // function needs after the switch.
        case HintTone::None:
            break;
    }
    return "min-h-[1.25rem] text-sm text-slate-500";
}

}  // namespace

std::vector<PosPaymentMethodConfig> enabled_payment_methods(const state::app_state::PosContext& ctx) {
    return ctx.session.cashier().with([](const std::optional<domain::auth::PosCashierIdentity>& session) {
        std::vector<PosPaymentMethodConfig> out;
        // Without a session the list is empty, and `can_confirm` then keeps the confirm button
        // disabled.
        if (!session) return out;
        for (const auto& m : session->allowed_payment_methods)
            if (m.is_enabled) out.push_back(m);
        return out;
    });
}

std::string payment_label(const PosPaymentMethodConfig& method) {
    if (method.pos_payment_method_name) return *method.pos_payment_method_name;
    if (method.pos_payment_method_code) return *method.pos_payment_method_code;
    return "Forma de pago";
}

// Does not look at `is_enabled` itself, so the list must already be filtered, as
// `enabled_payment_methods` does. With several defaults the earliest in the list wins; an empty
// list gives none.
std::optional<Uuid> initial_method(const std::vector<PosPaymentMethodConfig>& methods) {
    for (const auto& m : methods)
        if (m.is_default) return m.pos_payment_method_id;
    if (!methods.empty()) return methods.front().pos_payment_method_id;
    return std::nullopt;
}

std::string amount_field_text(const Decimal& amount) {
    Decimal whole = amount.round_dp(0);
    // A maximum with cents that rounds up would put an amount the dialog refuses into the
    // field: it is written exactly instead, with the Colombian decimal comma.
    if (over(whole, amount)) {
        // For example 1500.75 rounds to 1501, which is 0.25 over, so the field gets "1500,75". An
        // amount of 1500 is not over its own rounding and is written as the whole number.
        std::string exact = amount.normalize().to_string();
        for (char& c : exact)
            if (c == '.') c = ',';
        return exact;
    }
    return whole.to_string();
}

// With a maximum of 50000, "60000" gives the red limit, "20000" the amber line with 30000 missing,
// and "50000" the green one. Zero and unreadable text give no hint, so a half-typed amount is not
// scolded.
AmountHint amount_hint(std::string_view amount_text, const Decimal& max) {
    auto amount = parse_initial_cash(amount_text);
    if (!amount) return {};
    if (over(*amount, max)) return {"No puede superar " + format_cop_columbia(max) + ".", HintTone::Red};
    if (*amount >= cent && under(*amount, max)) {
        // The subtraction can fail; its error text then takes the place of the missing amount.
        auto missing = max - *amount;
        if (!missing) return {missing.error().message, HintTone::Red};
        return {"Faltante: " + format_cop_columbia(*missing), HintTone::Amber};
    }
    // An amount within a cent of the maximum on either side counts as covering it: 99.99 does for
    // 100. The positive test keeps a zero maximum from being reported as covered.
    if (!under(*amount, max) && max.is_positive()) return {"Cubre el saldo.", HintTone::Green};
    return {};
}

core::TextResult<LayawayPaymentConfirm> check_layaway_payment(std::string_view amount_text,
                                                              const Decimal& max,
                                                              const std::optional<Uuid>& method) {
    // An unreadable amount leaves the function here with the parser's own message.
    const Decimal amount = QM_TRY(parse_initial_cash(amount_text));
    if (amount < cent) return tl::unexpected(std::string("Indique un abono mayor a cero."));
    // Uses the same tolerance as the red hint, so an amount up to one cent above the maximum
    // passes both.
    if (over(amount, max))
        return tl::unexpected("El abono no puede superar " + format_cop_columbia(max) + ".");
    // Checked last, so a problem with the amount is reported before a missing method.
    if (!method) return tl::unexpected(std::string("Seleccione una forma de pago."));
    return LayawayPaymentConfirm{amount, *method};
}

namespace {

using Props = std::shared_ptr<LayawayPaymentModalProps>;

// The maximum is read inside a closure so the figure can follow it; the label and the hint are
// plain text taken when the summary is built.
Node PaymentSummary(const Props& m) {
    std::vector<Node> summary;
    summary.push_back(span(cls("text-sm text-slate-600"), m->total_label));
    summary.push_back(
        span(cls("text-3xl font-bold text-slate-900"), [m] { return format_cop_columbia(m->max_amount()); }));
    if (m->hint) summary.push_back(p(cls("text-xs text-slate-500"), *m->hint));
    return div(cls("rounded-xl bg-slate-50 border border-slate-200 p-4 flex flex-col gap-1"),
               std::move(summary));
}

Node AmountField(const Props& m, Signal<std::string> amount_text, toolkit::Fn<bool()> busy) {
    return label(
        cls("flex flex-col gap-1"), span(cls("text-sm font-medium text-slate-700"), "Monto del abono"),
        input(attr("type", "text"), attr("inputmode", "decimal"), attr("autocomplete", "off"),
              cls(field_class), attr("disabled", busy), bind_value(amount_text),
              on("input",
                 [m, amount_text](Event& e) {
                     // Above the maximum, the field is brought back to it.
                     auto typed = parse_initial_cash(e.target_value());
                     // An event handler needs only the current maximum, so it is read without
                     // subscribing to it.
                     const Decimal max = toolkit::reactive::untrack(m->max_amount);
                     // This comparison is strict, without the cent of tolerance: with a maximum of
                     // 50000, 50000.01 is brought back to "50000" although the check would accept
                     // it. With a maximum of zero or less the text is left as typed and the check
                     // refuses it.
                     if (typed && max.is_positive() && *typed > max) amount_text.set(amount_field_text(max));
                 })),
        p(attr("class",
               [m, amount_text] {
                   // Tone and text are both worked out from the same amount and maximum, so the
                   // colour matches the message.
                   return std::string(hint_class(amount_hint(amount_text.get(), m->max_amount()).tone));
               }),
          [m, amount_text] { return amount_hint(amount_text.get(), m->max_amount()).text; }));
}

Node MethodField(state::app_state::PosContext ctx, Signal<std::string> method_text,
                 toolkit::Fn<bool()> busy) {
    return label(
        cls("flex flex-col gap-1"), span(cls("text-sm font-medium text-slate-700"), "Forma de pago"),
        select(cls("w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 "
                   "disabled:bg-slate-100"),
               attr("disabled", busy), bind_select(method_text, [ctx] {
                   std::vector<SelectOption> options{{"", "Seleccione…"}};
                   // Each option carries the method's id as text, which `chosen` parses back into
                   // an id.
                   for (const auto& method : enabled_payment_methods(ctx))
                       options.push_back({method.pos_payment_method_id.to_string(), payment_label(method)});
                   return options;
               })));
}

// `busy` locks the cancel button and switches the confirm label. Confirm is disabled through
// `can_confirm` alone, which therefore has to include the busy test itself.
struct ActionsProps {
    toolkit::Fn<bool()> busy;
    toolkit::Fn<bool()> can_confirm;
    toolkit::Fn<void()> cancel;
    toolkit::Fn<void()> confirm;
};

Node ModalActions(ActionsProps a) {
    return div(
        cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"),
        kit::Button(
            {.label = "Cancelar", .on_click = a.cancel, .tone = kit::Tone::Secondary, .disabled = a.busy}),
        kit::Button(
            {.label = [busy =
                           a.busy] { return async_button::button_label(busy(), "Confirmar", "Procesando…"); },
             .on_click = a.confirm,
             .disabled = [can_confirm = a.can_confirm] { return !can_confirm(); }}));
}

}  // namespace

Node LayawayPaymentModal(LayawayPaymentModalProps props) {
    // The props move into shared ownership because the closures below go on using them after this
    // function returns.
    auto m = std::make_shared<LayawayPaymentModalProps>(std::move(props));
    auto ctx = state::app_state::expect_pos_context();
    // Created once with the dialog; loaded afresh at every opening.
    ui::kit::Form form;
    auto amount_text = form.field();
    auto method_text = form.field();

    // A tracked read: a reactive caller such as the button's disabled state follows the selection,
    // while handlers wrap it in `untrack`.
    auto chosen = [method_text]() -> std::optional<Uuid> { return Uuid::parse(method_text.get()); };
    auto can_confirm = [m, ctx, amount_text, chosen] {
        if (m->busy()) return false;
        // Needed besides the check below, because `method_text` can still hold an id when no
        // method is enabled any longer.
        if (enabled_payment_methods(ctx).empty()) return false;
        return check_layaway_payment(amount_text.get(), m->max_amount(), chosen()).has_value();
    };
    auto cancel = [m] {
        // Escape also runs this closure and has no disabled attribute to stop it, so the busy test
        // has to be here and not only on the buttons.
        if (m->busy()) return;
        m->open.set(false);
        m->on_cancel();
    };
    auto confirm = [m, amount_text, chosen, can_confirm] {
        // Tested again at the moment of the click, so confirming does not rest on the button's
        // disabled state being up to date.
        if (!toolkit::reactive::untrack(can_confirm)) return;
        m->error.set(std::nullopt);
        // Runs the check again to obtain the parsed amount and method, since `can_confirm` yields
        // only a yes or no.
        auto checked =
            check_layaway_payment(amount_text.get_untracked(), toolkit::reactive::untrack(m->max_amount),
                                  toolkit::reactive::untrack(chosen));
        if (!checked) return m->error.set(std::move(checked).error());
        m->on_confirm(*checked);
    };
    // The first enabled default method, and the suggested amount, else the whole maximum.
    on_open([m] { return m->open.get(); },
            [m, ctx, form, amount_text, method_text] {
                m->error.set(std::nullopt);
                auto method = initial_method(enabled_payment_methods(ctx));
                form.load(method_text, method ? method->to_string() : std::string());
                const Decimal max = m->max_amount();
                // The suggestion function may be empty, so it is tested before being called.
                std::optional<Decimal> suggested = m->suggested_amount ? m->suggested_amount() : std::nullopt;
                // With a maximum of 50000, a suggestion of 20000 fills in "20000", while a
                // suggestion of zero or none at all fills in "50000". If the maximum is not
                // positive either, the field is left blank.
                if (suggested && suggested->is_positive())
                    form.load(amount_text, amount_field_text(*suggested));
                else if (max.is_positive())
                    form.load(amount_text, amount_field_text(max));
                else
                    form.load(amount_text, std::string());
            });

    auto busy = [m] { return m->busy(); };
    // The fields and handlers are created outside `show`, so they belong to the dialog as a whole
    // and not to one opening of its content.
    return show(
        [m] { return m->open.get(); },
        [=] {
            auto options = kit::dialog_options({.label = m->title, .scrolls = true, .on_escape = cancel});
            return modal(std::move(options), [=] {
                return Node::fragment({
                    div(cls("flex items-start justify-between gap-3"),
                        h2(cls("text-lg font-semibold text-slate-900"), m->title),
                        button(attr("type", "button"), attr("aria-label", "Cerrar"), attr("title", "Cerrar"),
                               cls("shrink-0 w-8 h-8 rounded-full text-slate-500 hover:bg-slate-100 text-xl "
                                   "leading-none disabled:opacity-50"),
                               attr("disabled", busy), on("click", cancel), "×")),
                    PaymentSummary(m),
                    AmountField(m, amount_text, busy),
                    MethodField(ctx, method_text, busy),
                    kit::ErrorBox([m] { return m->error.get(); }),
                    ModalActions(
                        {.busy = busy, .can_confirm = can_confirm, .cancel = cancel, .confirm = confirm}),
                });
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::layaway_payment_modal
