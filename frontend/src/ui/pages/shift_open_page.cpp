/*
 * Takes the cashier from arrival to an open shift. A resource confirms the session and looks for a
 * shift to resume; an effect turns its answer into a move to "/", the form for a new shift, or the
 * resume card once the balance and tabs have been tried. Submitting the form parses the amount,
 * opens the shift and recounts the queued sales, which leads to the review card or to the
 * cashier's home. The page mode signal picks the card shown, while the cashier card above it stays
 * in place.
 */
#include "ui/pages/shift_open_page.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "application/services.hpp"
#include "application/shift_opening.hpp"
#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/loading_overlay.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/kit/form.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/shift_open_parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using application::shift_cash_balance::ShiftCashBalance;
using application::shift_opening::offline_sale_customer_label;
using application::shift_opening::offline_sale_total;
using application::shift_opening::SaleCounts;
using application::shift_opening::ShiftOpening;
using core::Result;
using core::money::format_cop_columbia;
using domain::shift::ShiftState;
using OfflineSale = application::shift_opening::QueuedSale;
using ShiftLocal = application::shift_opening::Shift;
using state::app_state::PosContext;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;
using namespace shift_open_parts;

namespace {

// Pads to two digits: 7 gives "07", 12 stays "12". Longer values are not cut.
std::string two(unsigned v) {
    return fmt::format("{:02d}", v);
}

// An amount that could not be computed shows as a dash, so it is not mistaken for zero.
std::string money_or_dash(const core::DecimalResult& d) {
    return d ? format_cop_columbia(*d) : std::string("—");
}

// The value is a function, so its text can follow a signal while the row itself stays.
Node amount_row(const char* label, toolkit::Fn<std::string()> value, const char* classes = "text-slate-700") {
    return div(cls("flex justify-between gap-3 text-sm"), span(cls("text-slate-500"), label),
               span(cls(classes), std::move(value)));
}

// Shows who is signed in and how many sales are stored by sync state. The counts arrive as a
// function because they are empty at first and are replaced after a shift is opened.
Node CashierCard(PosContext ctx, toolkit::Fn<std::optional<SaleCounts>()> counts) {
    return div(
        cls(open_card_class),
        div(cls("flex flex-col gap-0.5"),
            span(cls("text-xs uppercase tracking-wide text-slate-500"), "Cajero"),
            span(cls("text-lg font-semibold text-slate-900 break-words"),
                 [ctx] {
                     // Without a cashier the name shows a dash and the email below stays blank.
                     auto s = ctx.session.cashier().get();
                     return s ? s->display_name : std::string("—");
                 }),
            span(cls("text-sm text-slate-500 break-all"),
                 [ctx] {
                     auto s = ctx.session.cashier().get();
                     return s ? s->internal_email : std::string();
                 })),
        show([counts] { return !counts().has_value(); },
             [] { return p(cls("text-sm text-slate-500"), "Cargando resumen local…"); },
             [counts] {
                 // Builds the text function of one tile from a picker of its number. The counts
                 // are read again on each call, so a tile follows a recount; the check inside
                 // covers a call made when they are empty.
                 auto n = [counts](auto pick) {
                     return [counts, pick] {
                         auto c = counts();
                         return c ? std::to_string(pick(*c)) : std::string();
                     };
                 };
                 // Sales being sent still count as pending here: 3 pending and 1 syncing show 4
                 // under "Pendientes sync".
                 return div(
                     cls("grid grid-cols-2 gap-3"),
                     tile("Pendientes sync", n([](const SaleCounts& c) { return c.pending + c.syncing; })),
                     tile("Sincronizadas", n([](const SaleCounts& c) { return c.synced; })),
                     tile("Con error", n([](const SaleCounts& c) { return c.failed; })),
                     div(cls("rounded-xl bg-slate-50 border border-slate-200 p-3 flex flex-col gap-1"),
                         span(cls("text-xs text-slate-500"), "Resumen"),
                         span(cls("text-xs text-slate-600"),
                              "Totales en pesos del cierre los calcula la cuadre al cerrar.")));
             }));
}

// Each of the two blocks of figures appears only once its signal has a value, so a shift whose
// balance could not be read still shows its opening data and the button to continue. The home path
// is worked out at the click.
Node ShiftResumeCard(PosContext ctx, Signal<std::optional<ShiftLocal>> active_shift,
                     Signal<std::optional<ShiftCashBalance>> cash_balance) {
    return div(
        cls(open_card_class),
        span(cls("text-xs font-semibold uppercase tracking-wide text-emerald-700"), "Turno en curso"),
        h2(cls("text-xl font-bold text-slate-900"), "Continúa gestionando tu caja"),
        p(cls("text-sm text-slate-600"),
          "Tus ventas y cuentas en espera se conservan aunque salgas sin cerrar. Cierra el turno en el "
          "reporte "
          "cuando termines el día."),
        show([active_shift] { return active_shift.get().has_value(); },
             [active_shift] {
                 return div(cls("flex flex-col gap-1"),
                            amount_row("Apertura",
                                       [active_shift] {
                                           auto s = active_shift.get();
                                           return s ? format_shift_opened_at(s->opened_at) : std::string();
                                       }),
                            amount_row("Base inicial", [active_shift] {
                                auto s = active_shift.get();
                                return s ? format_cop_columbia(s->initial_cash) : std::string();
                            }));
             }),
        show([cash_balance] { return cash_balance.get().has_value(); },
             [cash_balance] {
                 // Same scheme as the tiles of the cashier card: the balance is read at each call
                 // and a missing one gives an empty text.
                 auto field = [cash_balance](auto pick) {
                     return [cash_balance, pick] {
                         auto b = cash_balance.get();
                         return b ? pick(*b) : std::string();
                     };
                 };
                 return div(cls("flex flex-col gap-1 border-t border-slate-200 pt-3"),
                            amount_row("+ Ventas en efectivo", field([](const ShiftCashBalance& b) {
                                           return format_cop_columbia(b.cash_sales);
                                       })),
                            amount_row("+ Cobros", field([](const ShiftCashBalance& b) {
                                           return format_cop_columbia(b.receipts);
                                       })),
                            amount_row("- Gastos del turno", field([](const ShiftCashBalance& b) {
                                           // The minus sign is put in front by hand: expenses of
                                           // 5000 show as "-" and the formatted 5000. Zero takes
                                           // the other branch, so it never reads as a negative
                                           // zero.
                                           return b.expenses.is_positive()
                                                      ? "-" + format_cop_columbia(b.expenses)
                                                      : format_cop_columbia(core::Decimal{});
                                       })),
                            amount_row("Efectivo estimado en caja", field([](const ShiftCashBalance& b) {
                                           // The net amount is a result that may fail, unlike the
                                           // three figures above, hence the dash.
                                           return money_or_dash(b.net_in_drawer());
                                       }),
                                       "text-base font-bold text-slate-900"));
             }),
        kit::Button({.label = "Continuar turno",
                     .on_click = [ctx] { toolkit::router::navigate(home_path(ctx)); },
                     .large = true}));
}

// The text signal belongs to the page, so what was typed does not depend on this card staying
// mounted. Loading and error come as functions, and the button and error box follow them without
// the form being rebuilt.
Node ShiftOpenNewCard(toolkit::Fn<bool()> loading, toolkit::Fn<std::optional<std::string>()> err,
                      Signal<std::string> initial_cash_str, toolkit::Fn<void()> submit) {
    return form(cls(open_card_class),
                on("submit",
                   [submit](Event& e) {
                       // Without this the browser would submit the form itself and load a page,
                       // losing the application's state. Enter in the field arrives here, and the
                       // button calls the same submit.
                       e.prevent_default();
                       submit();
                   }),
                h2(cls("text-xl font-bold text-slate-900"), "Abrir turno en caja"),
                label(cls("flex flex-col gap-1"),
                      span(cls("text-sm font-medium text-slate-700"), "Base inicial de caja (efectivo)"),
                      input(attr("type", "text"), attr("inputmode", "decimal"), attr("placeholder", "0"),
                            cls("w-full rounded-xl border border-slate-300 px-4 py-3 text-lg text-slate-900 "
                                "focus:outline-none focus:ring-2 focus:ring-indigo-500"),
                            bind_value(initial_cash_str))),
                p(cls("text-xs text-slate-500"),
                  "Efectivo con el que arranca el turno. Puede ser 0 si no hay base inicial."),
                kit::ErrorBox(err),
                kit::Button({.label = "Abrir caja y continuar",
                             .on_click = [submit] { submit(); },
                             .disabled = loading,
                             .large = true}));
}

// Checked: what the mount found: no session, no shift to resume, or the one to resume.
struct Checked {
    // The defaults mean signed in with nothing to resume, which leads to the form for a new shift.
    // When signed_out is true, resume is empty.
    bool signed_out = false;
    std::optional<ShiftLocal> resume;
};

// check_session_and_shift: the session confirmed (none, or none known here: signed out),
// then the terminal's shift to resume.
Task<Result<Checked>> check_session_and_shift(std::shared_ptr<ShiftOpening> service, PosContext ctx) {
    auto resolving = service->resolve_session();
    auto session = co_await std::move(resolving);
    // A session answer that is empty signs out even if a cashier is known here. A failed request
    // does so only when no cashier is known, so a terminal that cannot reach the session check can
    // go on with the cashier it has.
    if ((session && !*session) || (!session && !ctx.session.cashier().get_untracked()))
        co_return Checked{.signed_out = true, .resume = std::nullopt};
    auto evaluating = service->evaluate_shift();
    auto outcome = co_await std::move(evaluating);
    // The pointer looks into outcome, which must stay alive until the shift is copied out below.
    // It is null both when the evaluation failed and when it gave something other than a shift to
    // resume; both cases end as nothing to resume.
    const auto* resume = outcome ? std::get_if<application::shift_service::ResumeShift>(&*outcome) : nullptr;
    if (!resume) co_return Checked{};
    co_return Checked{.resume = resume->shift};
}

// resume_shift: the resumed shift's cash balance (none when unreadable), once its tabs are loaded.
Task<Result<std::optional<ShiftCashBalance>>> resume_shift(std::shared_ptr<ShiftOpening> service,
                                                           ShiftLocal shift) {
    // The shift goes to the balance first and gives its id to the tabs afterwards, so it must not
    // be moved away here.
    auto balancing = service->cash_balance(shift);
    auto balance = co_await std::move(balancing);
    // Awaited although its answer is dropped: the resume card, with its button to leave the page,
    // appears after this task ends, so the tabs have been tried by then.
    auto tabs = service->load_tabs(shift.id);
    (void)co_await std::move(tabs);
    // An unreadable balance becomes a success without a value, not an error, so it does not keep
    // the cashier from resuming.
    co_return balance ? std::optional<ShiftCashBalance>(*balance) : std::nullopt;
}

}  // namespace

// Day, month, hour and minute are padded and the year is printed as it is: day 5 of month 3 at
// 9:07 reads "05/03/", the year, then "09:07".
std::string format_shift_opened_at(const core::DateTime& at) {
    auto d = at.date();
    return fmt::format("{}/{}/{} {}:{}", two(d.day), two(d.month), d.year, two(at.hour()), two(at.minute()));
}

Node ShiftOpenPage() {
    auto ctx = state::app_state::expect_pos_context();
    auto service = application::services::use_service<ShiftOpening>();
    // The source is constant, so the counts are read when the page is built and do not refresh by
    // themselves; the recount after an opening writes its answer into this resource.
    auto counts =
        toolkit::async::resource([] { return 0; }, [service](int) { return service->sale_counts(); });
    // The page stays in Checking until the effect below has an answer, so no form can be sent
    // before the session and shift are known.
    auto page_mode = create_signal(ShiftPageMode::Checking);
    auto active_shift = create_signal<std::optional<ShiftLocal>>(std::nullopt);
    auto cash_balance = create_signal<std::optional<ShiftCashBalance>>(std::nullopt);
    // The field starts as "0", so a form sent untouched submits that text as the initial cash.
    kit::Form form;
    auto initial_cash_str = form.field("0");

    // The mode changes to Resume whether or not there is a balance. The first star opens the
    // result and the second the optional, so both are tested before the value is taken.
    auto resuming = toolkit::async::action(
        [service](ShiftLocal shift) { return resume_shift(service, std::move(shift)); },
        [cash_balance, page_mode](const Result<std::optional<ShiftCashBalance>>& b) {
            if (b && *b) cash_balance.set(**b);
            page_mode.set(ShiftPageMode::Resume);
        });
    auto checked = toolkit::async::resource(
        [] { return 0; }, [service, ctx](int) { return check_session_and_shift(service, ctx); });
    // Only the check's answer is tracked. The rest runs untracked, so signals read while
    // navigating or resuming do not make the effect run again and start a second resume.
    toolkit::reactive::create_effect([checked, ctx, active_shift, page_mode, resuming] {
        auto c = checked.value();
        // No answer yet: the effect runs again when one arrives.
        if (!c) return;
        toolkit::reactive::untrack([&] {
            if (c->signed_out) {
                toolkit::router::navigate("/");
            } else if (!c->resume) {
                page_mode.set(ShiftPageMode::OpenNew);
            } else {
                // The shift is stored and the session marked before the resume starts, so both are
                // in place when its callback shows the card. The mode is left to that callback.
                active_shift.set(c->resume);
                ctx.session.mark_shift_open();
                resuming.run(*c->resume);
            }
        });
    });

    // After an opening: the review when sales wait in the queue, else the cashier's home.
    auto recount = toolkit::async::action([service] { return service->sale_counts(); },
                                          [ctx, counts, page_mode](const Result<SaleCounts>& c) {
                                              std::string home = home_path(ctx);
                                              // Puts the fresh counts into the cashier card
                                              // without another request.
                                              if (c) counts.set_value(*c);
                                              // Synced sales do not count: 1 pending, 0 syncing
                                              // and 2 failed make 3 and open the review, while 40
                                              // synced alone go home. A failed recount also goes
                                              // home, since the shift is already open by then.
                                              if (c && c->pending + c->syncing + c->failed > 0)
                                                  page_mode.set(ShiftPageMode::PendingReview);
                                              else
                                                  toolkit::router::navigate(home);
                                          });
    auto opening =
        toolkit::async::action([service](core::Decimal amount) { return service->open_shift(amount); },
                               [ctx, form, recount](const Result<void>& opened) {
                                   // On failure the mode is untouched, so the form stays with its
                                   // text and the error, ready for another try.
                                   if (!opened) {
                                       form.fail(opened.error().display());
                                       return;
                                   }
                                   // Marked before the recount, whose answer may navigate away, so
                                   // the next page already finds the session with an open shift.
                                   ctx.session.mark_shift_open();
                                   recount.run();
                               });
    // Covers both steps, the opening and the recount after it, so the button stays disabled and
    // the overlay visible through each of them.
    auto loading = [opening, recount] { return opening.pending() || recount.pending(); };
    // Captures by copy because the form calls it after this function has returned; references to
    // these locals would dangle.
    auto submit = [=] {
        // The submit event and the button both lead here, so a call that comes while an opening is
        // under way is dropped and does not open a second shift.
        if (loading()) return;
        // Read untracked, as an event handler needs the text of this moment and no subscription.
        // When the text is not accepted as an amount, nothing is sent.
        auto cash = form.accept(core::money::parse_initial_cash(initial_cash_str.get_untracked()));
        if (!cash) return;
        opening.run(*cash);
    };

    return div(cls("safe-pt min-h-full bg-slate-50 flex justify-center px-4 py-6 md:py-10"),
               div(cls("w-full max-w-lg flex flex-col gap-4"),
                   CashierCard(ctx, [counts] { return counts.value(); }), dynamic([=] {
                       // The mode is the one signal read directly here, so the card is replaced
                       // when the mode changes and not at each key typed or change of loading.
                       switch (page_mode.get()) {
                           case ShiftPageMode::Checking:
                               return div(cls(open_card_class),
                                          p(cls("text-sm text-slate-600"), "Verificando turno activo…"));
                           case ShiftPageMode::Resume:
                               return ShiftResumeCard(ctx, active_shift, cash_balance);
                           case ShiftPageMode::OpenNew:
                               return ShiftOpenNewCard(
                                   loading, [form] { return form.error(); }, initial_cash_str, submit);
                           case ShiftPageMode::PendingReview:
                               return ShiftPendingReviewCard(service, ctx);
                       }
                       // Each mode listed above returns its own card; this empty node gives the
                       // function a result for a value outside them.
                       return Node::fragment({});
                   })),
               components::LoadingOverlay(loading, std::string("Abriendo turno…")));
}

}  // namespace quillmark_ui::ui::pages
