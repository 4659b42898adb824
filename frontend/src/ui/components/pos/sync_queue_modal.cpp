/*
 * Shows the sales of the open shift that are stored locally and lets the cashier retry or discard
 * them. Opening builds a QueueDialog, which creates one QueueState, a bundle of signals and the
 * list's resource that is copied into every part of the dialog. Changes do not edit the list in
 * place: a card retry, a retry of all or a discard goes to the SyncQueue service and then has the
 * list read again. That reading also refreshes the counters the header's pill uses.
 */
#include "ui/components/pos/sync_queue_modal.hpp"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "application/services.hpp"
#include "application/sync_queue.hpp"
#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/async_button.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/components/pos/status_chip.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::sync_queue_modal {

using namespace toolkit::dom;
using application::sync_queue::offline_sale_customer_label;
using application::sync_queue::offline_sale_total;
using application::sync_queue::OfflineSale;
using application::sync_queue::OfflineSaleStatus;
using application::sync_queue::SyncQueue;
using core::Result;
using core::Uuid;
using toolkit::async::Task;
using toolkit::reactive::Signal;

namespace {

// Used both for a list read without a shift and for a retry of all without one, so the cashier
// sees the same words.
constexpr const char* no_shift_text = "No hay turno activo.";

// Absent, empty and blanks-only texts are all the same here: no error detail worth showing.
bool blank(const std::optional<std::string>& s) {
    return !s || core::text::trim(*s).empty();
}

// Queue: the shift's sales as last read; `no_shift` when no shift was open.
struct Queue {
    std::vector<OfflineSale> items;
    bool no_shift = false;
};

// read_queue: the list, then the pill's counters recounted to follow it.
Task<core::TextResult<Queue>> read_queue(std::shared_ptr<SyncQueue> service) {
    // The service comes in by value, so the coroutine keeps it alive while it is suspended.
    auto reading = service->active_shift();
    auto shift = co_await std::move(reading);
    // Two different checks: here the question itself failed, while the next line deals with a good
    // answer that says no shift is open. Only the first is an error of the read.
    if (!shift) co_return tl::unexpected(shift.error().display());
    if (!*shift) co_return Queue{{}, true};
    auto listing = service->list_queue_for_shift(**shift);
    auto listed = co_await std::move(listing);
    if (!listed) co_return tl::unexpected(listed.error().display());
    // Runs after the list has been obtained, and its outcome is not looked at: the list is
    // returned either way.
    auto refreshing = service->refresh_status();
    co_await std::move(refreshing);
    co_return Queue{std::move(*listed), false};
}

using QueueRead = toolkit::async::Resource<int, core::TextResult<Queue>>;

// QueueState: the dialog's values while it is open. The per-card busy flags and errors are
// kept by sale id, so they outlast the list being drawn again.
struct QueueState {
    std::shared_ptr<SyncQueue> service;
    QueueRead queue;
    // Holds the whole sale and not just its id, because the confirmation shows its total, customer
    // and error. Having a value is also what keeps the confirmation open.
    Signal<std::optional<OfflineSale>> pending_discard{std::nullopt};
    Signal<std::optional<std::string>> discard_error{std::nullopt};
    // An id is busy when it is in the map, whatever the bool says; the end of a retry removes the
    // entry instead of setting it to false.
    Signal<std::map<Uuid, bool>> row_busy{std::map<Uuid, bool>{}};
    Signal<std::map<Uuid, std::string>> row_error{std::map<Uuid, std::string>{}};
    // retries: one run per card (see retry_card); set once the state is made.
    std::optional<toolkit::async::Jobs<void, Uuid>> retries{};

    // Before there is a value this is an empty list, so callers need not tell "not read yet" from
    // "nothing queued"; queue_body checks loading for that.
    std::vector<OfflineSale> items() const {
        return queue.with_value(
            [](const std::optional<Queue>& q) { return q ? q->items : std::vector<OfflineSale>{}; });
    }
    // error: why the last read failed, or that no shift is open; none while reading.
    std::optional<std::string> error() const {
        // The loading check comes first so that the message of the previous read disappears while
        // a new one is under way.
        if (queue.loading()) return std::nullopt;
        if (auto e = queue.error()) return e;
        // A missing shift arrives as a successful read with no items, so it has to be looked for
        // in the value and not in the error.
        if (queue.with_value([](const std::optional<Queue>& q) { return q && q->no_shift; }))
            return std::string(no_shift_text);
        return std::nullopt;
    }
};

// retry_card: the card's outcome is kept by sale id and the list read again. It is a job:
// cards retry side by side, and the list it reloads may no longer draw the card.
Task<void> retry_card(QueueState s, Uuid id) {
    // `s` and `id` are parameters by value, so they stay valid across this wait even if the card
    // that started the retry is gone.
    auto retrying = s.service->retry_one(id);
    auto retried = co_await std::move(retrying);
    // Batched so that the card shows its outcome and becomes idle in one step, not in two redraws.
    toolkit::reactive::batch([&] {
        s.row_error.update([&](std::map<Uuid, std::string>& m) {
            if (retried)
                m.erase(id);
            else
                m[id] = retried.error().display();
        });
        // Done on success and on failure alike. An id left behind would block this card, since
        // start_card_retry ignores busy ones.
        s.row_busy.update([&](std::map<Uuid, bool>& m) { m.erase(id); });
    });
    // Also after a failure, because the attempt may have changed the sale's stored status,
    // attempts or last error.
    s.queue.refetch();
}

void start_card_retry(const QueueState& s, const Uuid& id) {
    // Ignores a second click on a card whose retry is still running; other cards are not affected.
    if (s.row_busy.with_untracked([&](const std::map<Uuid, bool>& m) { return m.count(id) > 0; })) return;
    // Marked before the job starts, so there is no moment in which the retry runs and the button
    // can still be pressed. retry_card takes the mark away.
    s.row_busy.update([&](std::map<Uuid, bool>& m) { m[id] = true; });
    s.retries->run(id);
}

// Asks for the shift again instead of using the one the list was read with, so the retry goes to
// the shift open at the time of the click. A failure to learn the shift is returned as the
// action's error.
Task<Result<void>> retry_all_of_shift(std::shared_ptr<SyncQueue> service) {
    QM_CO_AWAIT_TRY(shift, service->active_shift());
    if (!shift) co_return tl::unexpected(core::PosError::message(no_shift_text));
    auto retrying = service->retry_all(*shift);
    co_return co_await std::move(retrying);
}

std::string card_when_and_total(const OfflineSale& sale) {
    return format_local_time(sale.created_at) + " · " +
           core::money::format_cop_columbia(offline_sale_total(sale));
}

// The text warns that the loss is final and then lists what identifies the sale. A blank
// last_error is replaced by "Sin detalle de error", so the line does not end after its colon.
std::string discard_body(const OfflineSale& sale) {
    return fmt::format(
        "Esta venta no está en el servidor. Al descartarla no se podrá recuperar.\n\nTotal: {}\nCliente: "
        "{}\nError: {}",
        core::money::format_cop_columbia(offline_sale_total(sale)), offline_sale_customer_label(sale),
        blank(sale.last_error) ? std::string("Sin detalle de error") : *sale.last_error);
}

// `text` is evaluated both to decide whether the box shows and to fill it. The value_or("") covers
// the inner function running while the value is absent, where dereferencing would be undefined.
Node red_box(toolkit::Fn<std::optional<std::string>()> text) {
    return show([text] { return text().has_value(); },
                [text] {
                    return p(
                        cls("rounded-lg border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-800 "
                            "break-words"),
                        [text] { return text().value_or(""); });
                });
}

Node sale_card(QueueState s, toolkit::reactive::ReadSignal<OfflineSale> sale) {
    // Read once: the list is keyed by local_id, so a card keeps its id for life while the rest of
    // the sale may change through the signal.
    const Uuid id = sale.get_untracked().local_id;
    auto status = [sale] { return sale.get().status; };
    auto busy = [s, id] {
        return s.row_busy.with([&](const std::map<Uuid, bool>& m) { return m.count(id) > 0; });
    };
    // The outcome of a retry made from this dialog, kept apart from last_error, which comes with
    // the sale from the stored queue. A card can show both.
    auto card_error = [s, id] {
        return s.row_error.with([&](const std::map<Uuid, std::string>& m) -> std::optional<std::string> {
            auto it = m.find(id);
            if (it == m.end()) return std::nullopt;
            return it->second;
        });
    };
    return div(
        cls("flex flex-col gap-1.5 rounded-xl border border-slate-200 bg-white p-3"),
        attr("data-sale", id.short_id()),
        div(cls("flex items-center gap-2"), dynamic([status] { return status_chip::StatusChip(status()); }),
            span(cls("font-mono text-[11px] text-slate-500"), id.short_id())),
        p(cls("truncate text-sm font-semibold text-slate-900"),
          [sale] { return offline_sale_customer_label(sale.get()); }),
        p(cls("text-xs text-slate-600"), [sale] { return card_when_and_total(sale.get()); }),
        p(cls("text-xs text-slate-500"), [sale] { return fmt::format("Intentos: {}", sale.get().attempts); }),
        show([sale] { return !blank(sale.get().last_error); },
             [sale] {
                 return p(cls("rounded-lg border border-rose-200 bg-rose-50 px-2 py-1 text-xs text-rose-800 "
                              "break-words"),
                          [sale] { return sale.get().last_error.value_or(""); });
             }),
        show([card_error] { return card_error().has_value(); },
             [card_error] {
                 return p(cls("text-xs text-rose-700 break-words"),
                          [card_error] { return card_error().value_or(""); });
             }),
        div(cls("flex flex-wrap justify-end gap-2"),
            show(
                [status] {
                    // Pending sales can be retried by hand as well as failed ones. A sale in
                    // neither status gets no retry button, and "Descartar" is narrower still:
                    // failed sales only.
                    return status() == OfflineSaleStatus::Pending || status() == OfflineSaleStatus::Failed;
                },
                [s, id, busy] {
                    return kit::Button({.label = "Reintentar",
                                        .on_click = [s, id] { start_card_retry(s, id); },
                                        .tone = kit::Tone::Secondary,
                                        .disabled = busy,
                                        .compact = true});
                }),
            show([status] { return status() == OfflineSaleStatus::Failed; },
                 [s, sale] {
                     // Discards nothing yet: it stores the sale as it is now, which opens the
                     // confirmation.
                     return button(
                         attr("type", "button"),
                         cls("rounded-lg border border-rose-300 bg-white px-3 py-1.5 text-xs font-medium "
                             "text-rose-700 hover:bg-rose-50"),
                         on("click", [s, sale] { s.pending_discard.set(sale.get_untracked()); }),
                         "Descartar");
                 })));
}

// Reduces the resource to 0 (reading), 1 (nothing to list) or 2 (a list). The body depends on that
// number, so a new list that is still state 2 updates the cards through for_each without
// rebuilding the container.
Node queue_body(QueueState s) {
    auto state = toolkit::reactive::create_memo([s] {
        if (s.queue.loading()) return 0;
        return s.queue.with_value([](const std::optional<Queue>& q) { return !q || q->items.empty(); }) ? 1
                                                                                                        : 2;
    });
    return dynamic([s, state] {
        switch (state.get()) {
            case 0:
                return p(cls("py-6 text-center text-sm text-slate-500"), "Cargando…");
            case 1:
                return p(cls("py-6 text-center text-sm text-slate-500"),
                         "No hay ventas pendientes de sincronizar.");
            default:
                // Keyed by local_id, so a sale that remains in the list keeps its card and
                // receives its new data through the signal.
                return div(
                    cls("flex flex-col gap-2"),
                    for_each([s] { return s.items(); }, [](const OfflineSale& sale) { return sale.local_id; },
                             [s](toolkit::reactive::ReadSignal<OfflineSale> sale,
                                 toolkit::reactive::ReadSignal<std::size_t>) { return sale_card(s, sale); }));
        }
    });
}

using RetryAll = toolkit::async::Action<Result<void>>;
using Discard = toolkit::async::Action<Result<void>, Uuid>;

Node queue_heading(toolkit::Fn<void()> close) {
    return div(cls("flex items-start justify-between gap-3"),
               div(h2(cls("text-lg font-semibold text-slate-900"), "Cola de sincronización"),
                   p(cls("text-sm text-slate-500"), "Ventas locales pendientes de subir al servidor.")),
               button(attr("type", "button"), attr("aria-label", "Cerrar"),
                      cls("rounded-lg px-2 text-2xl leading-none text-slate-500 "
                          "hover:bg-slate-200"),
                      on("click", std::move(close)), "×"));
}

Node queue_buttons(QueueState s, RetryAll retry_all) {
    return div(cls("flex flex-wrap justify-end gap-2"),
               kit::Button({.label = "Actualizar",
                            .on_click = [s] { s.queue.refetch(); },
                            .tone = kit::Tone::Secondary,
                            .compact = true}),
               kit::Button({.label =
                                [retry_all] {
                                    // The label and the disabled flag read the same pending state,
                                    // so "Sincronizando…" and a button that cannot be pressed go
                                    // together.
                                    return async_button::button_label(retry_all.pending(), "Reintentar todas",
                                                                      "Sincronizando…");
                                },
                            .on_click = [retry_all] { retry_all.run(); },
                            .disabled = [retry_all] { return retry_all.pending(); },
                            .compact = true}));
}

// The outer div fills the whole dialog, so a click beside the sheet lands on it and closes. The
// inner div stops its own clicks from bubbling up; without that, pressing a button in the sheet
// would close the dialog too.
Node queue_panel(QueueState s, RetryAll retry_all, toolkit::Fn<void()> close) {
    return div(cls("flex h-full w-full items-end justify-center md:items-center md:p-4"), on("click", close),
               div(cls("flex max-h-[90vh] w-full flex-col gap-3 rounded-t-2xl bg-slate-50 p-4 "
                       "shadow-xl "
                       "md:max-w-lg md:rounded-2xl"),
                   on("click", [](Event& e) { e.stop_propagation(); }), queue_heading(close),
                   red_box([s] { return s.error(); }),
                   // A failed retry-all stays in view through the reload that follows it.
                   red_box([retry_all] {
                       // Comes from the action and not from the list's resource, which is why
                       // reloading the list does not clear it.
                       auto e = retry_all.error();
                       return e ? std::optional<std::string>(e->display()) : std::nullopt;
                   }),
                   div(cls("min-h-0 flex-1 overflow-y-auto"), queue_body(s)), queue_buttons(s, retry_all)));
}

Node discard_confirmation(QueueState s, Discard discard) {
    return confirm_action_modal::ConfirmActionModal({
        .is_open = [s] { return s.pending_discard.get().has_value(); },
        .title = "Descartar venta fallida",
        .body =
            [s] {
                // Both signals are read tracked: a failed discard adds its message under the same
                // text while the confirmation stays open.
                auto sale = s.pending_discard.get();
                std::string text = sale ? discard_body(*sale) : std::string();
                if (auto e = s.discard_error.get()) text += "\n\n" + *e;
                return text;
            },
        .confirm_label = "Descartar",
        .busy = [discard] { return discard.pending(); },
        .on_confirm =
            [s, discard] {
                // Takes the sale from the state at the time of the click and does nothing if there
                // is none left. The old error is cleared first, so that it is not shown during the
                // new attempt.
                auto sale = s.pending_discard.get_untracked();
                if (!sale) return;
                s.discard_error.set(std::nullopt);
                discard.run(sale->local_id);
            },
        .on_cancel =
            [s] {
                // The error goes with the sale it belongs to; left behind, it would appear in the
                // confirmation of the next one.
                s.discard_error.set(std::nullopt);
                s.pending_discard.set(std::nullopt);
            },
    });
}

// QueueDialog: the dialog while open; the list is read when it opens.
Node QueueDialog(Signal<bool> is_open) {
    auto service = application::services::use_service<SyncQueue>();
    // The source is a constant, so the list is read once on opening and after that only when
    // someone calls refetch: "Actualizar", a card retry, a retry of all or a discard.
    QueueState s{service,
                 toolkit::async::resource([] { return 0; }, [service](int) { return read_queue(service); })};
    // The state captured here is a copy made before `retries` has a value. That is enough because
    // retry_card does not use it; start_card_retry does, and it gets the copies made after this
    // line.
    s.retries.emplace(toolkit::async::jobs([s](Uuid id) { return retry_card(s, id); }));
    // The result is ignored and the list reloaded in both cases, as some sales may have gone up
    // before a failure. The error itself is shown by queue_panel.
    auto retry_all = toolkit::async::action([service] { return retry_all_of_shift(service); },
                                            [s](const Result<void>&) { s.queue.refetch(); });
    auto discard = toolkit::async::action([service](Uuid id) { return service->discard_failed(id); },
                                          [s](const Result<void>& r) {
                                              // A refused discard keeps pending_discard set, so
                                              // the confirmation stays open with the reason and
                                              // can be tried again.
                                              if (!r) {
                                                  s.discard_error.set(r.error().display());
                                                  return;
                                              }
                                              // Closes the confirmation first and then reloads, so
                                              // the discarded sale leaves the list with the next
                                              // read.
                                              s.pending_discard.set(std::nullopt);
                                              s.queue.refetch();
                                          });
    auto close = [s, is_open, retry_all, discard] {
        // The dialog cannot be closed by ×, Escape or a click outside while a retry of all or a
        // discard is running, so their outcome still has a place to be shown.
        if (retry_all.pending() || discard.pending()) return;
        s.discard_error.set(std::nullopt);
        s.pending_discard.set(std::nullopt);
        is_open.set(false);
    };
    DialogOptions options{.layer = layers::dialog,
                          .backdrop_class = "bg-black/40 print:hidden",
                          .panel_class = "h-full w-full outline-none",
                          .label = "Cola de sincronización",
                          .on_escape = close};
    // The confirmation is a sibling of the panel, so its clicks do not bubble through the panel's
    // closing handler.
    return modal(std::move(options), [s, retry_all, discard, close] {
        return Node::fragment({queue_panel(s, retry_all, close), discard_confirmation(s, discard)});
    });
}

}  // namespace

// Day, month, hour and minute with two digits and no year: 5 March at 9:07 gives "05/03 09:07".
std::string format_local_time(const core::DateTime& at) {
    auto d = at.date();
    return fmt::format("{:02d}/{:02d} {:02d}:{:02d}", d.day, d.month, at.hour(), at.minute());
}

// Each opening builds a new QueueDialog, so errors, busy marks and a half-made discard do not
// carry over from the previous one.
Node SyncQueueModal(SyncQueueModalProps props) {
    auto is_open = props.is_open;
    return show([is_open] { return is_open.get(); }, [is_open] { return QueueDialog(is_open); });
}

}  // namespace quillmark_ui::ui::components::pos::sync_queue_modal
