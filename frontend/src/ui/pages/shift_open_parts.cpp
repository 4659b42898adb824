/*
 * Lets a cashier deal with sales that failed to upload, and supplies the figure tile and home path
 * for other cards. A single async read gathers the queue's counts and failed sales, and the tiles,
 * the list and the read part of the error box derive from it. A retry runs straight from its row,
 * while a discard first puts the sale in a signal that opens a confirmation dialog. A finished
 * retry and a successful discard both refetch that read, so the screen follows the stored queue
 * instead of being patched in place.
 */
#include "ui/pages/shift_open_parts.hpp"

#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::pages::shift_open_parts {

using namespace toolkit::dom;
using application::shift_opening::offline_sale_customer_label;
using application::shift_opening::offline_sale_total;
using application::shift_opening::SaleCounts;
using application::shift_opening::ShiftOpening;
using core::Result;
using core::money::format_cop_columbia;
using OfflineSale = application::shift_opening::QueuedSale;
using state::app_state::PosContext;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

// The figure comes in as a function, so the tile stores no number and its text can follow the
// signals that function reads.
Node tile(const char* label, toolkit::Fn<std::string()> value) {
    return div(cls("rounded-xl bg-slate-50 border border-slate-200 p-3 flex flex-col gap-1"),
               span(cls("text-xs text-slate-500"), label),
               span(cls("text-xl font-semibold text-slate-900"), std::move(value)));
}

std::string home_path(const PosContext& ctx) {
    // Read untracked because the path is worked out once, at the click, and must not subscribe the
    // caller to session changes.
    auto session = ctx.session.cashier().get_untracked();
    return session ? std::string(session->pos_home_path()) : std::string("/pos");
}

namespace {

// The stored wall-clock time of a queued sale as it is, like the receipt prints it.
std::string format_sale_time(const core::DateTime& at) {
    // 7 March at 09:05 gives "07/03 09:05". The year is dropped and no zone conversion takes
    // place.
    auto d = at.date();
    return fmt::format("{:02d}/{:02d} {:02d}:{:02d}", d.day, d.month, at.hour(), at.minute());
}

// Absent, empty and whitespace-only texts count alike, so a row or dialog does not show an empty
// error.
bool blank(const std::optional<std::string>& s) {
    return !s || core::text::trim(*s).empty();
}

// ReviewRead: the queue's counts and its failed sales, each as far as it could be read,
// and the last failure's text.
struct ReviewRead {
    // Optional so that unread counts stay distinct from zeros: without a value the tiles are
    // hidden rather than shown as 0.
    std::optional<SaleCounts> counts;
    std::vector<OfflineSale> failed;
    // One slot for both reads, so when both fail the text of the failed-sales read replaces that
    // of the counts.
    std::optional<std::string> error;
};

// Always answers with a value: each failure is folded into the error field, so one broken read
// does not hide what the other returned. The service is taken by value, which keeps it alive in
// the coroutine while it is suspended.
Task<Result<ReviewRead>> read_review(std::shared_ptr<ShiftOpening> service) {
    ReviewRead r;
    auto counting = service->sale_counts();
    auto c = co_await std::move(counting);
    if (c)
        r.counts = *c;
    else
        r.error = c.error().display();
    // Asks for at most 100 sales, while the "Con error" tile uses the separate count. With 130
    // failed sales the tile can therefore say 130 over a list of 100.
    auto listing = service->failed_sales(100);
    auto list = co_await std::move(listing);
    if (list)
        r.failed = std::move(*list);
    else
        r.error = list.error().display();
    co_return r;
}

// One set of callbacks serves all the rows. Both flags belong to the card's actions, not to a
// sale, so a retry in flight disables the buttons of each row.
struct FailedSaleProps {
    toolkit::Fn<bool()> retrying;
    toolkit::Fn<bool()> discarding;
    toolkit::Fn<void(core::Uuid)> retry;
    // Only selects the sale for the dialog; the discard itself waits for the confirmation.
    toolkit::Fn<void(OfflineSale)> choose;
};

// The click handlers copy the id or the whole sale, since the reference may be gone by the time of
// a click. "Eliminar" is disabled during a retry as well as a discard, so a sale cannot be picked
// for discarding while a retry is under way.
Node FailedSaleItem(const OfflineSale& s, FailedSaleProps p) {
    return li(cls("rounded-xl border border-slate-200 p-3 flex flex-col gap-2"),
              span(cls("font-medium text-slate-900 break-words"), offline_sale_customer_label(s)),
              span(cls("text-sm text-slate-600"),
                   format_cop_columbia(offline_sale_total(s)) + " · " + format_sale_time(s.created_at)),
              blank(s.last_error) ? Node::fragment({})
                                  : span(cls("text-xs text-red-700 break-words"), *s.last_error),
              div(cls("flex gap-2"),
                  button(attr("type", "button"),
                         cls("flex-1 py-2 rounded-lg border border-slate-300 text-slate-700 "
                             "disabled:opacity-50"),
                         attr("disabled", p.retrying),
                         on("click", [retry = p.retry, id = s.local_id] { retry(id); }), "Reintentar"),
                  button(attr("type", "button"),
                         cls("flex-1 py-2 rounded-lg border border-red-200 text-red-700 "
                             "disabled:opacity-50"),
                         attr("disabled", [p] { return p.retrying() || p.discarding(); }),
                         on("click", [choose = p.choose, s] { choose(s); }), "Eliminar")));
}

// The chosen sale doubles as the open flag: setting it opens the dialog and clearing it closes it,
// so the two cannot disagree.
Node DiscardConfirm(Signal<std::optional<OfflineSale>> chosen, toolkit::Fn<bool()> discarding,
                    toolkit::Fn<void()> confirm) {
    return components::pos::confirm_action_modal::ConfirmActionModal({
        .is_open = [chosen] { return chosen.get().has_value(); },
        .title = "Descartar venta fallida",
        .body =
            [chosen] {
                auto s = chosen.get();
                // The body can be asked for while no sale is chosen, so that case must give a text
                // instead of reading an empty optional.
                if (!s) return std::string();
                return fmt::format(
                    "Esta venta no está en el servidor. Al descartarla no se podrá recuperar.\n\nTotal: "
                    "{}\nCliente: "
                    "{}\nError: {}",
                    format_cop_columbia(offline_sale_total(*s)), offline_sale_customer_label(*s),
                    blank(s->last_error) ? std::string("Sin detalle de error") : *s->last_error);
            },
        .confirm_label = "Descartar",
        .cancel_label = "",
        .busy = discarding,
        .on_confirm = std::move(confirm),
        .on_cancel =
            [chosen, discarding] {
                // Cancelling is ignored while a discard runs, which keeps the sale on screen until
                // the outcome is known.
                if (!discarding()) chosen.set(std::nullopt);
            },
    });
}

}  // namespace

Node ShiftPendingReviewCard(std::shared_ptr<ShiftOpening> service, PosContext ctx) {
    // The key is the constant 0, so it never changes and cannot cause a new read; later reads come
    // from refetch.
    auto review = toolkit::async::resource([] { return 0; }, [service](int) { return read_review(service); });
    // Kept apart from the read's own error because a discard fails without a new read, so there is
    // no fresh review to carry its text.
    auto discard_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto chosen = create_signal<std::optional<OfflineSale>>(std::nullopt);
    // A reload clears what went wrong before it.
    auto reload = [review, discard_error] {
        discard_error.set(std::nullopt);
        review.refetch();
    };
    // A failed retry shows in the sale's own error once the list is read again.
    auto retrying = toolkit::async::action([service](core::Uuid id) { return service->retry(id); },
                                           [reload](const Result<void>&) { reload(); });
    // Success closes the dialog and reads the queue again. Failure leaves the chosen sale set, so
    // the dialog stays open and the cashier can confirm again or cancel.
    auto discarding = toolkit::async::action([service](core::Uuid id) { return service->discard_failed(id); },
                                             [chosen, reload, discard_error](const Result<void>& r) {
                                                 if (r) {
                                                     chosen.set(std::nullopt);
                                                     reload();
                                                 } else {
                                                     discard_error.set(r.error().display());
                                                 }
                                             });
    auto counts = [review] {
        return review.with_value([](const auto& r) { return r ? r->counts : std::nullopt; });
    };
    auto error = [review, discard_error]() -> std::optional<std::string> {
        // A discard error comes first, even during a load. The read's error is held back while
        // loading, so a message from the previous read does not linger over the new one.
        if (auto e = discard_error.get()) return e;
        if (review.loading()) return std::nullopt;
        return review.with_value([](const auto& r) { return r ? r->error : std::nullopt; });
    };
    // Turns a picker of one number into the text function a tile wants. Each tile looks the counts
    // up again when evaluated, and gives an empty text if they are missing.
    auto tiles = [counts](auto pick) {
        return [counts, pick] {
            auto c = counts();
            return c ? std::to_string(pick(*c)) : std::string();
        };
    };
    FailedSaleProps item{.retrying = [retrying] { return retrying.pending(); },
                         .discarding = [discarding] { return discarding.pending(); },
                         .retry = [retrying](core::Uuid id) { retrying.run(id); },
                         .choose = [chosen](OfflineSale s) { chosen.set(std::move(s)); }};

    return div(
        cls(open_card_class),
        span(cls("text-xs font-semibold uppercase tracking-wide text-amber-700"), "Ventas pendientes"),
        h2(cls("text-xl font-bold text-slate-900"), "Revisa lo que quedó por sincronizar"),
        p(cls("text-sm text-slate-600"),
          "Hay ventas locales de turnos anteriores. Las pendientes se suben solas; las fallidas puedes "
          "reintentarlas "
          "o descartarlas."),
        show([counts] { return counts().has_value(); },
             [tiles] {
                 // Sales being uploaded still count as queued: 2 pending and 1 syncing show as 3.
                 return div(cls("grid grid-cols-3 gap-3"),
                            tile("En cola", tiles([](const SaleCounts& c) { return c.pending + c.syncing; })),
                            tile("Con error", tiles([](const SaleCounts& c) { return c.failed; })),
                            tile("OK sync", tiles([](const SaleCounts& c) { return c.synced; })));
             }),
        kit::ErrorBox(error), dynamic([review, item] {
            if (review.loading()) return p(cls("text-sm text-slate-500"), "Cargando pendientes…");
            // A function rather than a fetched vector, because for_each takes its source that way
            // and matches rows to sales by local_id.
            auto failed = [review] {
                return review.with_value(
                    [](const auto& r) { return r ? r->failed : std::vector<OfflineSale>{}; });
            };
            if (failed().empty())
                return p(cls("text-sm text-slate-600"),
                         "No hay ventas fallidas. Las que estén en cola se sincronizan en segundo plano.");
            return ul(cls("flex flex-col gap-2 max-h-[40vh] overflow-y-auto"),
                      for_each(
                          failed, [](const OfflineSale& s) { return s.local_id; },
                          [item](const OfflineSale& s) { return FailedSaleItem(s, item); }));
        }),
        kit::Button({.label = "Ir al POS",
                     .on_click = [ctx] { toolkit::router::navigate(home_path(ctx)); },
                     .large = true}),
        DiscardConfirm(
            chosen, [discarding] { return discarding.pending(); },
            [chosen, discarding] {
                auto sale = chosen.get_untracked();
                // Covers a confirmation without a chosen sale and a second click during a discard,
                // so the same sale is not sent twice. The dialog is closed by the action's
                // callback, not here.
                if (!sale || discarding.pending()) return;
                discarding.run(sale->local_id);
            }));
}

}  // namespace quillmark_ui::ui::pages::shift_open_parts
