#include "ui/components/pos/sync_queue_modal.hpp"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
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

namespace quillmark_ui::ui::components::pos::sync_queue_modal {

using namespace toolkit::dom;
using core::Result;
using core::Uuid;
using infrastructure::Task;
using infrastructure::storage::sale_store::offline_sale_customer_label;
using infrastructure::storage::sale_store::offline_sale_total;
using infrastructure::storage::sale_store::OfflineSale;
using infrastructure::storage::sale_store::OfflineSaleStatus;
using toolkit::reactive::Signal;

namespace {

constexpr const char* no_shift_text = "No hay turno activo.";

bool blank(const std::optional<std::string>& s) {
    return !s || core::text::trim(*s).empty();
}

// QueueState: the dialog's values while it is open. `alive` turns off when the dialog
// closes and `generation` lets only the newest reload write its answer; the per-card busy
// flags and errors are kept by sale id, so they outlast the list being drawn again.
struct QueueState {
    SyncQueueServices services;
    Signal<std::vector<OfflineSale>> items{std::vector<OfflineSale>{}};
    Signal<bool> loading{false};
    Signal<std::optional<std::string>> error{std::nullopt};
    Signal<std::optional<OfflineSale>> pending_discard{std::nullopt};
    Signal<std::optional<std::string>> discard_error{std::nullopt};
    Signal<std::map<Uuid, bool>> row_busy{std::map<Uuid, bool>{}};
    Signal<std::map<Uuid, std::string>> row_error{std::map<Uuid, std::string>{}};
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::shared_ptr<unsigned> generation = std::make_shared<unsigned>(0);
};

Task<void> load(QueueState s) {
    if (!*s.alive) co_return;
    const unsigned mine = ++*s.generation;
    auto current = [&s, mine] { return *s.alive && mine == *s.generation; };
    toolkit::reactive::batch([&] {
        s.loading.set(true);
        s.error.set(std::nullopt);
    });
    auto reading = s.services.active_shift();
    auto shift = co_await std::move(reading);
    if (!current()) co_return;
    if (!shift) {
        s.error.set(shift.error().display());
    } else if (!*shift) {
        s.items.set({});
        s.error.set(std::string(no_shift_text));
    } else {
        auto listing = s.services.list_queue_for_shift((*shift)->id);
        auto listed = co_await std::move(listing);
        if (!current()) co_return;
        if (listed) {
            s.items.set(std::move(*listed));
            auto refreshing = s.services.refresh_status();
            co_await std::move(refreshing);
            if (!current()) co_return;
        } else {
            s.error.set(listed.error().display());
        }
    }
    s.loading.set(false);
}

// reload: not tied to the view that asks (a card may leave the list the reload draws).
void reload(const QueueState& s) {
    toolkit::async::spawn_local([s] { return load(s); });
}

Task<void> retry_card(QueueState s, Uuid id) {
    auto retrying = s.services.retry_one(id);
    auto retried = co_await std::move(retrying);
    if (!*s.alive) co_return;
    toolkit::reactive::batch([&] {
        s.row_error.update([&](std::map<Uuid, std::string>& m) {
            if (retried)
                m.erase(id);
            else
                m[id] = retried.error().display();
        });
        s.row_busy.update([&](std::map<Uuid, bool>& m) { m.erase(id); });
    });
    reload(s);
}

void start_card_retry(const QueueState& s, const Uuid& id) {
    if (s.row_busy.with_untracked([&](const std::map<Uuid, bool>& m) { return m.count(id) > 0; })) return;
    s.row_busy.update([&](std::map<Uuid, bool>& m) { m[id] = true; });
    toolkit::async::spawn_local([s, id] { return retry_card(s, id); });
}

Task<Result<void>> retry_all_of_shift(SyncQueueServices services) {
    auto reading = services.active_shift();
    auto shift = co_await std::move(reading);
    if (!shift) co_return tl::unexpected(std::move(shift).error());
    if (!*shift) co_return tl::unexpected(core::PosError::message(no_shift_text));
    auto retrying = services.retry_all((*shift)->id);
    co_return co_await std::move(retrying);
}

std::string card_when_and_total(const OfflineSale& sale) {
    return format_local_time(sale.created_at) + " · " +
           core::money::format_cop_columbia(offline_sale_total(sale));
}

std::string discard_body(const OfflineSale& sale) {
    return fmt::format(
        "Esta venta no está en el servidor. Al descartarla no se podrá recuperar.\n\nTotal: {}\nCliente: "
        "{}\nError: {}",
        core::money::format_cop_columbia(offline_sale_total(sale)), offline_sale_customer_label(sale),
        blank(sale.last_error) ? std::string("Sin detalle de error") : *sale.last_error);
}

const char* const small_button =
    "rounded-lg border border-slate-300 bg-white px-3 py-1.5 text-xs font-medium text-slate-700 "
    "hover:bg-slate-50 disabled:opacity-50";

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
    const Uuid id = sale.get_untracked().local_id;
    auto status = [sale] { return sale.get().status; };
    auto busy = [s, id] {
        return s.row_busy.with([&](const std::map<Uuid, bool>& m) { return m.count(id) > 0; });
    };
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
                    return status() == OfflineSaleStatus::Pending || status() == OfflineSaleStatus::Failed;
                },
                [s, id, busy] {
                    return button(attr("type", "button"), cls(small_button), prop("disabled", busy),
                                  on("click", [s, id] { start_card_retry(s, id); }), "Reintentar");
                }),
            show([status] { return status() == OfflineSaleStatus::Failed; },
                 [s, sale] {
                     return button(
                         attr("type", "button"),
                         cls("rounded-lg border border-rose-300 bg-white px-3 py-1.5 text-xs font-medium "
                             "text-rose-700 hover:bg-rose-50"),
                         on("click", [s, sale] { s.pending_discard.set(sale.get_untracked()); }),
                         "Descartar");
                 })));
}

Node queue_body(QueueState s) {
    auto state = toolkit::reactive::create_memo([s] {
        if (s.loading.get()) return 0;
        return s.items.with([](const std::vector<OfflineSale>& v) { return v.empty(); }) ? 1 : 2;
    });
    return dynamic([s, state] {
        switch (state.get()) {
            case 0:
                return p(cls("py-6 text-center text-sm text-slate-500"), "Cargando…");
            case 1:
                return p(cls("py-6 text-center text-sm text-slate-500"),
                         "No hay ventas pendientes de sincronizar.");
            default:
                return div(
                    cls("flex flex-col gap-2"),
                    for_each([s] { return s.items.get(); },
                             [](const OfflineSale& sale) { return sale.local_id; },
                             [s](toolkit::reactive::ReadSignal<OfflineSale> sale,
                                 toolkit::reactive::ReadSignal<std::size_t>) { return sale_card(s, sale); }));
        }
    });
}

}  // namespace

std::string format_local_time(const core::DateTime& at) {
    auto d = at.date();
    return fmt::format("{:02d}/{:02d} {:02d}:{:02d}", d.day, d.month, at.hour(), at.minute());
}

Node SyncQueueModal(SyncQueueModalProps props) {
    return SyncQueueModalWith(sync_queue_services(), std::move(props));
}

Node SyncQueueModalWith(SyncQueueServices services, SyncQueueModalProps props) {
    auto is_open = props.is_open;
    return show(
        [is_open] { return is_open.get(); },
        [services, is_open] {
            QueueState s{services};
            toolkit::reactive::on_cleanup([alive = s.alive] { *alive = false; });
            auto retry_all = toolkit::async::action([services] { return retry_all_of_shift(services); });
            auto discard =
                toolkit::async::action([services](Uuid id) { return services.discard_failed(id); });
            toolkit::reactive::create_effect([s, retry_all] {
                if (retry_all.result()) reload(s);
            });
            toolkit::reactive::create_effect([s, discard] {
                auto r = discard.result();
                if (!r) return;
                if (!r->has_value()) {
                    s.discard_error.set(r->error().display());
                    return;
                }
                s.pending_discard.set(std::nullopt);
                reload(s);
            });
            reload(s);

            auto close = [s, is_open, retry_all, discard] {
                if (retry_all.pending() || discard.pending()) return;
                s.discard_error.set(std::nullopt);
                s.pending_discard.set(std::nullopt);
                is_open.set(false);
            };
            DialogOptions options{layers::dialog, "bg-black/40 print:hidden", "h-full w-full outline-none",
                                  "Cola de sincronización", close};
            return modal(std::move(options), [s, retry_all, discard, close] {
                return Node::fragment({
                    div(cls("flex h-full w-full items-end justify-center md:items-center md:p-4"),
                        on("click", close),
                        div(cls("flex max-h-[90vh] w-full flex-col gap-3 rounded-t-2xl bg-slate-50 p-4 "
                                "shadow-xl "
                                "md:max-w-lg md:rounded-2xl"),
                            on("click", [](Event& e) { e.stop_propagation(); }),
                            div(cls("flex items-start justify-between gap-3"),
                                div(h2(cls("text-lg font-semibold text-slate-900"), "Cola de sincronización"),
                                    p(cls("text-sm text-slate-500"),
                                      "Ventas locales pendientes de subir al servidor.")),
                                button(attr("type", "button"), attr("aria-label", "Cerrar"),
                                       cls("rounded-lg px-2 text-2xl leading-none text-slate-500 "
                                           "hover:bg-slate-200"),
                                       on("click", close), "×")),
                            red_box([s] { return s.error.get(); }),
                            // A failed retry-all stays in view through the reload that follows it.
                            red_box([retry_all] {
                                auto e = retry_all.error();
                                return e ? std::optional<std::string>(e->display()) : std::nullopt;
                            }),
                            div(cls("min-h-0 flex-1 overflow-y-auto"), queue_body(s)),
                            div(cls("flex flex-wrap justify-end gap-2"),
                                button(attr("type", "button"), cls(small_button),
                                       on("click", [s] { reload(s); }), "Actualizar"),
                                button(attr("type", "button"),
                                       cls("rounded-lg bg-indigo-600 px-3 py-1.5 text-xs font-semibold "
                                           "text-white "
                                           "hover:bg-indigo-700 disabled:opacity-50"),
                                       prop("disabled", [retry_all] { return retry_all.pending(); }),
                                       on("click", [retry_all] { retry_all.run(); }),
                                       [retry_all] {
                                           return async_button::button_label(
                                               retry_all.pending(), "Reintentar todas", "Sincronizando…");
                                       })))),
                    confirm_action_modal::ConfirmActionModal({
                        [s] { return s.pending_discard.get().has_value(); },
                        [] { return std::string("Descartar venta fallida"); },
                        [s] {
                            auto sale = s.pending_discard.get();
                            std::string text = sale ? discard_body(*sale) : std::string();
                            if (auto e = s.discard_error.get()) text += "\n\n" + *e;
                            return text;
                        },
                        [] { return std::string("Descartar"); },
                        [] { return std::string(); },
                        [discard] { return discard.pending(); },
                        [s, discard] {
                            auto sale = s.pending_discard.get_untracked();
                            if (!sale) return;
                            s.discard_error.set(std::nullopt);
                            discard.run(sale->local_id);
                        },
                        [s] {
                            s.discard_error.set(std::nullopt);
                            s.pending_discard.set(std::nullopt);
                        },
                    }),
                });
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::sync_queue_modal
