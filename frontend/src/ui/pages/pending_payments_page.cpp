/*
 * Lists the invoices that still owe money in the open shift and takes one payment at a time
 * against them. A resource keyed on the shift's open state runs the listing; its answer feeds the
 * cards, the notice and an effect that keeps the payment form in step with the rows. One draft,
 * shared by all cards, holds the open form, and the action that sends it reloads the list on
 * success. What the page shows is chosen from the shift state, the errors and the rows together,
 * so a reload leaves cards in place.
 */
#include "ui/pages/pending_payments_page.hpp"

#include <algorithm>
#include <chrono>
#include <memory>

#include <fmt/format.h>

#include "application/pending_payments.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/kit/parts.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using application::pending_payments::Paid;
using application::pending_payments::PendingPayments;
using core::Decimal;
using core::Uuid;
using core::money::format_cop_columbia;
using domain::auth::PosPaymentMethodConfig;
using PendingInvoiceRow = application::pending_payments::PendingRow;
using core::Result;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_effect;
using toolkit::reactive::create_memo;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;
using toolkit::reactive::untrack;
using Text = std::optional<std::string>;

// Copies the enabled methods out of the session, so the result does not depend on the session's
// lifetime. No session gives an empty list, the same as a session with nothing enabled.
std::vector<PosPaymentMethodConfig> enabled_payment_methods(
    const std::optional<domain::auth::PosCashierIdentity>& session) {
    std::vector<PosPaymentMethodConfig> enabled;
    if (!session) return enabled;
    for (const auto& m : session->allowed_payment_methods)
        if (m.is_enabled) enabled.push_back(m);
    return enabled;
}

// Zero and negative amounts are refused, and the limit itself is accepted. With 10000 pending the
// limit is 10000.02: 10000.02 passes and 10000.03 does not. The sum is a checked value, so a limit
// that cannot be computed refuses the amount.
bool payable_amount(const Decimal& amount, const Decimal& pending) {
    if (!amount.is_positive()) return false;
    auto limit = pending + *Decimal::parse("0.02");
    return limit && amount <= *limit;
}

// The first entry with the id decides, even when it has no name: the search does not go on to look
// for a named one.
std::string payment_method_name(const std::vector<PosPaymentMethodConfig>& methods, const Uuid& method_id) {
    for (const auto& m : methods)
        if (m.pos_payment_method_id == method_id)
            return m.pos_payment_method_name ? *m.pos_payment_method_name : std::string("Other");
    return "Other";
}

namespace {

// Listed: one answer of the list: the owing invoices and the notice to show over them.
struct Listed {
    std::vector<PendingInvoiceRow> rows;
    Text notice;
};

// list_pending: nothing while no shift is open; else the open shift's owing invoices, with
// the server's warning or, without one, the shift's own sync notice as it is now.
Task<Result<Listed>> list_pending(std::shared_ptr<PendingPayments> service, state::app_state::PosContext ctx,
                                  bool open) {
    // Without an open shift neither the shift nor the invoices are asked for; the empty answer
    // also clears rows left from an earlier shift.
    if (!open) co_return Listed{};
    auto reading = service->active_shift();
    auto shift = co_await std::move(reading);
    // A failed read of the shift and an absent shift both end as an empty list, not as an error on
    // the page.
    if (!shift || !*shift) co_return Listed{};
    // Untracked because this is a one-time reading inside a task: the notice belongs to this
    // answer and does not change until the next one.
    Text notice = ctx.session.shift_sync_error().get_untracked();
    QM_CO_AWAIT_TRY(fetched, service->pending_for_shift((*shift)->id));
    // The server's warning takes the place of the shift's sync notice; the two are not joined.
    if (fetched.warning) notice = fetched.warning;
    co_return Listed{std::move(fetched.rows), std::move(notice)};
}

// PaymentDraft: the open payment form: the invoice it belongs to and what is typed in it.
struct PaymentDraft {
    // Empty means that no form is open. The draft is passed around by value, but its copies share
    // these signals, so a change made in a card is seen by the page's effect and by `pay`.
    Signal<std::optional<Uuid>> invoice{std::nullopt};
    // The last amount that could be read. It keeps its old value while the text does not parse, so
    // it must be used together with `amount_error`.
    Signal<Decimal> amount{Decimal{}};
    // Kept apart from the amount so that the field shows exactly what was typed, without
    // reformatting under the cursor.
    Signal<std::string> amount_text{std::string("0")};
    Signal<Text> amount_error{std::nullopt};    // the typed text does not read as an amount
    Signal<std::string> method{std::string()};  // the chosen method's id as the list writes it

    // The placeholder's empty string does not parse as an id, so it counts as no choice. Reads are
    // untracked because this is called when a payment is sent, not while drawing.
    std::optional<Uuid> chosen_method() const {
        auto parsed = Uuid::parse(method.get_untracked());
        return parsed ? std::optional<Uuid>(*parsed) : std::nullopt;
    }
    // Fills the form with the full pending amount and the first enabled method. With no methods
    // the earlier choice is left as it was.
    void open(const PendingInvoiceRow& row, const std::vector<PosPaymentMethodConfig>& methods) const {
        amount.set(row.amount_pending);
        amount_text.set(core::money::typed_text(row.amount_pending));
        amount_error.set(std::nullopt);
        if (!methods.empty()) method.set(methods.front().pos_payment_method_id.to_string());
        // Set last: this is what makes the card show its form, which then appears with the fields
        // already filled for this invoice.
        invoice.set(row.sales_invoice_id);
    }
    // type_amount: the typed text kept; the amount follows it as the cashier means it
    // ("50.000" is fifty thousand). Text that does not read shows why and cannot be sent.
    void type_amount(const std::string& typed) const {
        // The text is stored before it is read, so even text that fails to parse stays in the
        // field for correction.
        amount_text.set(typed);
        auto parsed = core::money::read_typed_amount(typed);
        amount_error.set(parsed ? Text() : Text(parsed.error()));
        // On failure the amount stays behind the text. Typing "50.000" and then letters leaves
        // fifty thousand here, and only `amount_error` keeps it from being sent.
        if (parsed) amount.set(*parsed);
    }
};

// Paying: what a card needs to open its form and pay.
struct Paying {
    PaymentDraft draft;
    toolkit::reactive::Memo<std::vector<PosPaymentMethodConfig>> methods;
    // Shared by the cards: while one payment runs, the buttons that open, cancel or send a form
    // are disabled on each of them.
    toolkit::Fn<bool()> busy;
    // Takes the row by value, so the payment works on the invoice as it stood at the click, even
    // if a reload changes the card meanwhile.
    toolkit::Fn<void(PendingInvoiceRow)> pay;
};

using Row = toolkit::reactive::ReadSignal<PendingInvoiceRow>;

// Edits the shared draft rather than state of its own, so what was typed survives if the form's
// nodes are removed and built again while the draft still names this invoice.
Node PaymentForm(Paying p, Row row) {
    auto d = p.draft;
    const char* field =
        "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm text-slate-900 bg-white "
        "focus:outline-none focus:ring-2 focus:ring-indigo-500";
    auto options = [methods = p.methods] {
        // The first option has an empty value, which parses to no id and so keeps the "Registrar"
        // button disabled while it is selected.
        std::vector<SelectOption> options{{"", "--"}};
        // A tracked read: the options are built again when the session's methods change.
        for (const auto& m : methods.get())
            options.push_back({m.pos_payment_method_id.to_string(), m.pos_payment_method_name.value_or("")});
        return options;
    };
    return div(
        cls("flex flex-col gap-3 border-t border-slate-100 pt-3"),
        div(cls("grid gap-3 sm:grid-cols-2"),
            label(cls("flex flex-col gap-1"), span(cls("text-xs font-medium text-slate-600"), "Monto"),
                  input(attr("type", "text"), attr("inputmode", "decimal"), attr("autocomplete", "off"),
                        cls(field), prop("value", [d] { return d.amount_text.get(); }),
                        on("input", [d](Event& e) { d.type_amount(e.target_value()); })),
                  show([d] { return d.amount_error.get().has_value(); },
                       [d] {
                           // The outer `show` only follows whether there is an error; the text is
                           // read by its own function, so one message can replace another in the
                           // same span.
                           return span(cls("text-xs text-red-700"), attr("role", "alert"),
                                       [d] { return d.amount_error.get().value_or(""); });
                       })),
            label(cls("flex flex-col gap-1"),
                  span(cls("text-xs font-medium text-slate-600"), "Forma de pago"),
                  select(cls(field), bind_select(d.method, options)))),
        div(cls("flex gap-2"),
            kit::Button({.label = "Cancelar",
                         .on_click = [d] { d.invoice.set(std::nullopt); },
                         .tone = kit::Tone::Secondary,
                         .disabled = p.busy,
                         .place = "flex-1"}),
            kit::Button({.label =
                             [busy = p.busy] {
                                 return busy() ? std::string("Registrando…") : std::string("Registrar");
                             },
                         .on_click = [pay = p.pay, row] { pay(row.get_untracked()); },
                         .disabled =
                             [d, busy = p.busy] {
                                 // Disabled while a payment runs, without a valid method, with
                                 // unreadable text or with an amount that is not positive. The
                                 // text error is tested separately because the amount still holds
                                 // the last readable value. The upper limit depends on the row and
                                 // is tested in `pay`.
                                 return busy() || !Uuid::parse(d.method.get()) ||
                                        d.amount_error.get().has_value() || !d.amount.get().is_positive();
                             },
                         .place = "flex-1"})));
}

// Draws one invoice from a row signal, so a reload that changes its pending amount updates the
// text in place and leaves an open form alone.
Node PendingCard(Paying p, Row row) {
    // Read once, untracked: the list keys its cards by this id, so it stays the same for the
    // card's whole life while the other fields may change.
    auto id = row.get_untracked().sales_invoice_id;
    // A missing or blank name gives an empty string, which hides the line instead of leaving the
    // label "Vendedor: " alone.
    auto seller = [row] {
        auto r = row.get();
        return r.seller_name && !core::text::is_blank(*r.seller_name) ? "Vendedor: " + *r.seller_name
                                                                      : std::string();
    };
    return div(
        cls("bg-white rounded-2xl border border-slate-200 shadow-sm p-4 flex flex-col gap-3"),
        div(cls("flex justify-between gap-3"),
            div(cls("flex flex-col gap-0.5 min-w-0"),
                span(cls("font-bold text-slate-900 break-all"), [row] { return row.get().invoice_number; }),
                span(cls("text-sm text-slate-600 break-words"), [row] { return row.get().customer_name; }),
                show([seller] { return !seller().empty(); },
                     [seller] { return span(cls("text-xs text-slate-500 break-words"), seller); })),
            div(cls("flex flex-col items-end shrink-0"), span(cls("text-xs text-slate-500"), "Pendiente"),
                span(cls("text-lg font-semibold text-slate-900 whitespace-nowrap"),
                     [row] { return format_cop_columbia(row.get().amount_pending); }))),
        show(
            [d = p.draft, id] {
                // The draft names one invoice at most, so opening a form on another card closes
                // this one.
                auto open = d.invoice.get();
                return open && *open == id;
            },
            [p, row] { return PaymentForm(p, row); },
            [p, row] {
                return kit::Button(
                    {.label = [row] { return "Pagar " + row.get().invoice_number; },
                     .on_click = [p, row] { p.draft.open(row.get_untracked(), p.methods.get_untracked()); },
                     .disabled = p.busy,
                     .place = "self-start"});
            }));
}

// The same `loading` drives the label and the disabled state, so the button cannot ask for a
// second reload while one is running, including one started by the timer.
Node PageTop(toolkit::Fn<bool()> loading, toolkit::Fn<void()> reload) {
    return div(
        cls("sticky top-0 z-10 -mx-4 px-4 py-3 bg-slate-50/95 backdrop-blur border-b border-slate-200 "
            "flex "
            "items-center justify-between gap-3"),
        h1(cls("text-xl font-bold text-slate-900"), "Pagos pendientes"),
        kit::Button(
            {.label =
                 [loading] { return loading() ? std::string("Actualizando…") : std::string("Actualizar"); },
             .on_click = std::move(reload),
             .tone = kit::Tone::Secondary,
             .disabled = loading}));
}

// The states exclude one another; the order in which they are tested is set where the page
// computes its content.
enum class Content { NoShift, Loading, Failed, Empty, Rows };

struct ContentProps {
    toolkit::Fn<Content()> content;
    // Kept as a function so the error box can follow a changed message without the content state
    // changing.
    toolkit::Fn<Text()> error;
    toolkit::Fn<std::vector<PendingInvoiceRow>()> rows;
    Paying paying;
};

Node PendingContent(ContentProps p) {
    // Rebuilds only on what the switch reads. The rows are handed to the list as a function and
    // not read here, so new rows do not tear down the cards.
    return dynamic([p] {
        switch (p.content()) {
            case Content::NoShift:
                return kit::Notice(kit::NoticeTone::Warning, "Abre un turno para ver cobros pendientes.");
            case Content::Loading:
                // Written with its namespace because the props are also called `p` here and hide
                // the tag function.
                return toolkit::dom::p(cls("text-sm text-slate-500"), "Cargando…");
            case Content::Failed:
                return kit::ErrorBox(p.error);
            case Content::Empty:
                return toolkit::dom::p(cls("text-sm text-slate-500"),
                                       "No hay facturas pendientes en este turno.");
            case Content::Rows:
                break;
        }
        // Cards are matched by invoice id across reloads: an invoice that is still listed keeps
        // its card, with its form and focus, even if its position changes.
        return div(cls("flex flex-col gap-3"),
                   for_each(
                       p.rows, [](const PendingInvoiceRow& r) { return r.sales_invoice_id; },
                       [paying = p.paying](Row row, toolkit::reactive::ReadSignal<std::size_t>) {
                           return PendingCard(paying, row);
                       }));
    });
}

}  // namespace

Node PendingPaymentsPageBody() {
    auto ctx = state::app_state::expect_pos_context();
    auto service = application::services::use_service<PendingPayments>();
    auto is_open = [ctx] { return ctx.till.shift_open.get(); };
    // What is on screen (the cards, an open form with its focus, the error, the notice) stays
    // until a reload's answer replaces it: a timer's reload must not take a form away from
    // the cashier typing into it.
    auto listed = resource(is_open, [service, ctx](bool open) { return list_pending(service, ctx, open); });
    // Lives in the page body, outside the cards, so it outlasts a card that is removed and built
    // again.
    PaymentDraft draft;
    // Kept apart from the list's own error because the two end differently: this one is cleared
    // when the next list answer or failure arrives.
    auto pay_error = create_signal<Text>(std::nullopt);
    // Follows the signed-in cashier, so the forms and `pay` work with the same current list of
    // methods.
    auto methods = create_memo([ctx] { return enabled_payment_methods(ctx.session.cashier().get()); });

    // An answer (or failure) of the list replaces a payment's error; one that no longer lists
    // the invoice whose form is open closes that form, so it never moves onto another row.
    create_effect([listed, draft, pay_error] {
        // Nothing is judged while a reload runs: an open form is compared only with a finished
        // answer. The tracked reads here make the effect run again when loading ends.
        if (listed.loading()) return;
        const bool failed = listed.error().has_value();
        // The block reads and writes the page's own signals. Untracked, it does not subscribe the
        // effect to them, so opening a form or setting a payment error does not run it again and
        // wipe that error at once.
        untrack([&] {
            pay_error.set(std::nullopt);
            auto open = draft.invoice.get_untracked();
            // A failed reload says nothing about which invoices still owe, so the form stays open.
            if (failed || !open) return;
            // An answer without a value counts as not listing the invoice. For example, with the
            // form open on A, an answer holding A and B keeps it, while one holding only B closes
            // it.
            bool still = listed.with_value([&](const std::optional<Listed>& l) {
                return l && std::any_of(l->rows.begin(), l->rows.end(), [&](const PendingInvoiceRow& r) {
                           return r.sales_invoice_id == *open;
                       });
            });
            if (!still) draft.invoice.set(std::nullopt);
        });
    });
    // The arguments are taken by value, so typing or a reload during the request does not change
    // what is being sent.
    auto paying = toolkit::async::action(
        [service](PendingInvoiceRow row, Uuid method_id, std::string name, Decimal amount) {
            // The register sent is the one recorded on the invoice's row, not one looked up for
            // this terminal.
            return service->apply_payment(row.sales_invoice_id, row.pos_register_id, method_id,
                                          std::move(name), amount);
        },
        [draft, listed, pay_error](const Result<Paid>& paid) {
            // On success the form is closed first and the list is then reloaded to show what is
            // still owed; the rows are not adjusted locally.
            if (paid) {
                draft.invoice.set(std::nullopt);
                listed.refetch();
            } else {
                // The draft is left untouched, so the typed amount and method are there again once
                // the error gives way to the cards.
                pay_error.set(paid.error().display());
            }
        });
    // Repeats the button's checks on the values at the moment of the click and adds the row's
    // limit. With 20000 pending, 20001 is readable and positive, yet it is stopped here and no
    // request is made.
    auto pay = [draft, methods, paying](PendingInvoiceRow row) {
        auto method_id = draft.chosen_method();
        Decimal amount = draft.amount.get_untracked();
        if (paying.pending() || !method_id || draft.amount_error.get_untracked() ||
            !payable_amount(amount, row.amount_pending))
            return;
        // The name is looked up from the current methods, so a method disabled since it was chosen
        // is sent under the fallback name.
        paying.run(row, *method_id, payment_method_name(methods.get_untracked(), *method_id), amount);
    };
    // Owned by the page: it stops when the page goes away.
    toolkit::async::set_interval(std::chrono::milliseconds(25000), [listed, ctx] {
        // The timer keeps running while the shift is closed but asks for nothing. Opening the
        // shift reloads by itself, because the open state is the resource's source.
        if (ctx.till.shift_open.get_untracked()) listed.refetch();
    });

    // A payment's error comes before the list's, so the answer to the cashier's own action is the
    // one shown.
    auto error = [listed, pay_error]() -> Text {
        if (auto e = pay_error.get()) return e;
        auto e = listed.error();
        return e ? Text(e->display()) : std::nullopt;
    };
    // Before the first answer there is no value, and the list counts as empty.
    auto rows = [listed] {
        return listed.with_value(
            [](const std::optional<Listed>& l) { return l ? l->rows : std::vector<PendingInvoiceRow>{}; });
    };
    // The order of the tests matters. A closed shift hides old rows and errors, and an error hides
    // the rows. Loading is shown only when there are no rows: with three cards on screen a reload
    // stays at Rows throughout. As a memo it passes on only a changed state, so the cards are not
    // rebuilt.
    auto content = create_memo([=] {
        if (!is_open()) return Content::NoShift;
        if (error()) return Content::Failed;
        if (rows().empty()) return listed.loading() ? Content::Loading : Content::Empty;
        return Content::Rows;
    });
    auto notice = [listed, ctx]() -> Text {
        // A failed list has no notice of its own, so the shift's sync error is read live here;
        // otherwise the notice is the one that came with the rows on screen.
        if (listed.error()) return ctx.session.shift_sync_error().get();
        return listed.with_value([](const std::optional<Listed>& l) { return l ? l->notice : std::nullopt; });
    };

    return div(
        cls("flex flex-col gap-4 max-w-3xl mx-auto w-full px-4 pb-6"),
        PageTop([listed] { return listed.loading(); }, [listed] { listed.refetch(); }),
        p(cls("text-sm text-slate-600"),
          "Solo facturas con saldo pendiente. Las órdenes sin despachar están en Órdenes."),
        kit::Notice({.message = notice}),
        PendingContent({.content = [content] { return content.get(); },
                        .error = error,
                        .rows = rows,
                        .paying = {.draft = draft,
                                   .methods = methods,
                                   .busy = [paying] { return paying.pending(); },
                                   .pay = pay}}),
        button(attr("type", "button"),
               cls("self-start px-4 py-2 rounded-lg border border-slate-300 bg-white text-sm font-medium "
                   "text-slate-700 hover:bg-slate-50"),
               on("click", [] { toolkit::router::navigate("/pos"); }), "Volver al POS"));
}

Node PendingPaymentsPage() {
    // The layout is a signal because it can change after the page is built; only the class
    // functions below read it.
    auto layout = platform::use_pos_layout_signal();
    auto compact = [layout] { return layout.get() == platform::PosLayout::Compact; };
    // One block whose classes follow the layout, so a late measurement never rebuilds the body.
    return div(class_if("pos-compact-page", compact), class_if("pos-compact-scroll", compact),
               class_if("h-full", compact), class_if("overflow-y-auto", compact), PendingPaymentsPageBody());
}

}  // namespace quillmark_ui::ui::pages
