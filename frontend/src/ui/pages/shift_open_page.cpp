#include "ui/pages/shift_open_page.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/loading_overlay.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using application::shift_cash_balance::ShiftCashBalance;
using core::money::format_cop_columbia;
using domain::shift::ShiftState;
using infrastructure::storage::sale_store::offline_sale_customer_label;
using infrastructure::storage::sale_store::offline_sale_total;
using state::app_state::PosContext;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

// The page's work outlives nothing: late answers find `alive` false and are dropped, while
// the services they called (an opening, a discard) still run to their end.
using Alive = std::shared_ptr<bool>;

Alive make_alive() {
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });
    return alive;
}

std::string home_path(const PosContext& ctx) {
    auto session = ctx.session.cashier().get_untracked();
    return session ? std::string(session->pos_home_path()) : std::string("/pos");
}

std::string two(unsigned v) {
    return fmt::format("{:02d}", v);
}

// The stored wall-clock time of a queued sale as it is, like the receipt prints it.
std::string format_sale_time(const core::DateTime& at) {
    auto d = at.date();
    return fmt::format("{}/{} {}:{}", two(d.day), two(d.month), two(at.hour()), two(at.minute()));
}

std::string money_or_dash(const core::DecimalResult& d) {
    return d ? format_cop_columbia(*d) : std::string("—");
}

bool blank(const std::optional<std::string>& s) {
    return !s || core::text::trim(*s).empty();
}

const char* const open_card_class =
    "w-full bg-white rounded-2xl shadow-sm border border-slate-200 p-5 flex flex-col gap-4";
const char* const primary_button =
    "w-full py-3 rounded-xl bg-indigo-600 text-white font-semibold hover:bg-indigo-700 disabled:opacity-50";

Node tile(const char* label, toolkit::Fn<std::string()> value) {
    return div(cls("rounded-xl bg-slate-50 border border-slate-200 p-3 flex flex-col gap-1"),
               span(cls("text-xs text-slate-500"), label),
               span(cls("text-xl font-semibold text-slate-900"), std::move(value)));
}

Node amount_row(const char* label, toolkit::Fn<std::string()> value, const char* classes = "text-slate-700") {
    return div(cls("flex justify-between gap-3 text-sm"), span(cls("text-slate-500"), label),
               span(cls(classes), std::move(value)));
}

Node CashierCard(PosContext ctx, Signal<std::optional<SaleCounts>> counts) {
    return div(
        cls(open_card_class),
        div(cls("flex flex-col gap-0.5"),
            span(cls("text-xs uppercase tracking-wide text-slate-500"), "Cajero"),
            span(cls("text-lg font-semibold text-slate-900 break-words"),
                 [ctx] {
                     auto s = ctx.session.cashier().get();
                     return s ? s->display_name : std::string("—");
                 }),
            span(cls("text-sm text-slate-500 break-all"),
                 [ctx] {
                     auto s = ctx.session.cashier().get();
                     return s ? s->internal_email : std::string();
                 })),
        show([counts] { return !counts.get().has_value(); },
             [] { return p(cls("text-sm text-slate-500"), "Cargando resumen local…"); },
             [counts] {
                 auto n = [counts](auto pick) {
                     return [counts, pick] {
                         auto c = counts.get();
                         return c ? std::to_string(pick(*c)) : std::string();
                     };
                 };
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
                                           return b.expenses.is_positive()
                                                      ? "-" + format_cop_columbia(b.expenses)
                                                      : format_cop_columbia(core::Decimal{});
                                       })),
                            amount_row("Efectivo estimado en caja", field([](const ShiftCashBalance& b) {
                                           return money_or_dash(b.net_in_drawer());
                                       }),
                                       "text-base font-bold text-slate-900"));
             }),
        button(attr("type", "button"), cls(primary_button),
               on("click", [ctx] { toolkit::router::navigate(home_path(ctx)); }), "Continuar turno"));
}

Node ShiftOpenNewCard(Signal<bool> loading, Signal<std::optional<std::string>> err,
                      Signal<std::string> initial_cash_str, toolkit::Fn<void()> submit) {
    return form(
        cls(open_card_class),
        on("submit",
           [submit](Event& e) {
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
        show([err] { return err.get().has_value(); },
             [err] {
                 return div(cls("rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm text-red-700"),
                            [err] { return err.get().value_or(""); });
             }),
        button(attr("type", "button"), cls(primary_button),
               attr("disabled", [loading] { return loading.get(); }), on("click", [submit] { submit(); }),
               "Abrir caja y continuar"));
}

Node ShiftPendingReviewCard(ShiftOpenServices services, PosContext ctx) {
    auto alive = make_alive();
    auto counts = create_signal<std::optional<SaleCounts>>(std::nullopt);
    auto failed = create_signal<std::vector<OfflineSale>>({});
    auto loading = create_signal(true);
    auto busy = create_signal(false);
    auto discarding = create_signal(false);
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    auto chosen = create_signal<std::optional<OfflineSale>>(std::nullopt);

    auto reload = std::make_shared<toolkit::Fn<void()>>();
    *reload = [=] {
        loading.set(true);
        error.set(std::nullopt);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto counting = services.count_status();
            auto c = co_await std::move(counting);
            if (!*alive) co_return;
            if (c)
                counts.set(*c);
            else
                error.set(c.error().display());
            auto listing = services.list_failed(100);
            auto list = co_await std::move(listing);
            if (!*alive) co_return;
            if (list)
                failed.set(std::move(*list));
            else
                error.set(list.error().display());
            loading.set(false);
        });
    };
    (*reload)();

    auto retry = [=](core::Uuid id) {
        if (busy.get_untracked()) return;
        busy.set(true);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto retrying = services.retry_one(id);
            auto r = co_await std::move(retrying);
            if (!*alive) co_return;
            if (!r) error.set(r.error().display());
            busy.set(false);
            (*reload)();
        });
    };
    auto confirm_discard = [=] {
        auto sale = chosen.get_untracked();
        if (!sale || discarding.get_untracked()) return;
        discarding.set(true);
        toolkit::async::spawn_local([=, id = sale->local_id]() -> toolkit::async::Task<void> {
            auto discarding_call = services.discard_failed(id);
            auto r = co_await std::move(discarding_call);
            if (!*alive) co_return;
            if (r) {
                chosen.set(std::nullopt);
                discarding.set(false);
                (*reload)();
            } else {
                error.set(r.error().display());
                discarding.set(false);
            }
        });
    };

    auto tiles = [counts](auto pick) {
        return [counts, pick] {
            auto c = counts.get();
            return c ? std::to_string(pick(*c)) : std::string();
        };
    };

    return div(
        cls(open_card_class),
        span(cls("text-xs font-semibold uppercase tracking-wide text-amber-700"), "Ventas pendientes"),
        h2(cls("text-xl font-bold text-slate-900"), "Revisa lo que quedó por sincronizar"),
        p(cls("text-sm text-slate-600"),
          "Hay ventas locales de turnos anteriores. Las pendientes se suben solas; las fallidas puedes "
          "reintentarlas "
          "o descartarlas."),
        show([counts] { return counts.get().has_value(); },
             [tiles] {
                 return div(cls("grid grid-cols-3 gap-3"),
                            tile("En cola", tiles([](const SaleCounts& c) { return c.pending + c.syncing; })),
                            tile("Con error", tiles([](const SaleCounts& c) { return c.failed; })),
                            tile("OK sync", tiles([](const SaleCounts& c) { return c.synced; })));
             }),
        show([error] { return error.get().has_value(); },
             [error] {
                 return div(cls("rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm text-red-700"),
                            [error] { return error.get().value_or(""); });
             }),
        dynamic([=] {
            if (loading.get()) return p(cls("text-sm text-slate-500"), "Cargando pendientes…");
            if (failed.get().empty())
                return p(cls("text-sm text-slate-600"),
                         "No hay ventas fallidas. Las que estén en cola se sincronizan en segundo plano.");
            return ul(
                cls("flex flex-col gap-2 max-h-[40vh] overflow-y-auto"),
                for_each(
                    [failed] { return failed.get(); }, [](const OfflineSale& s) { return s.local_id; },
                    [=](const OfflineSale& s) {
                        return li(
                            cls("rounded-xl border border-slate-200 p-3 flex flex-col gap-2"),
                            span(cls("font-medium text-slate-900 break-words"),
                                 offline_sale_customer_label(s)),
                            span(cls("text-sm text-slate-600"), format_cop_columbia(offline_sale_total(s)) +
                                                                    " · " + format_sale_time(s.created_at)),
                            blank(s.last_error)
                                ? Node::fragment({})
                                : span(cls("text-xs text-red-700 break-words"), *s.last_error),
                            div(cls("flex gap-2"),
                                button(attr("type", "button"),
                                       cls("flex-1 py-2 rounded-lg border border-slate-300 text-slate-700 "
                                           "disabled:opacity-50"),
                                       attr("disabled", [busy] { return busy.get(); }),
                                       on("click", [retry, id = s.local_id] { retry(id); }), "Reintentar"),
                                button(attr("type", "button"),
                                       cls("flex-1 py-2 rounded-lg border border-red-200 text-red-700 "
                                           "disabled:opacity-50"),
                                       attr("disabled",
                                            [busy, discarding] { return busy.get() || discarding.get(); }),
                                       on("click", [chosen, s] { chosen.set(s); }), "Eliminar")));
                    }));
        }),
        button(attr("type", "button"), cls(primary_button),
               on("click", [ctx] { toolkit::router::navigate(home_path(ctx)); }), "Ir al POS"),
        components::pos::confirm_action_modal::ConfirmActionModal({
            [chosen] { return chosen.get().has_value(); },
            [] { return std::string("Descartar venta fallida"); },
            [chosen] {
                auto s = chosen.get();
                if (!s) return std::string();
                return fmt::format(
                    "Esta venta no está en el servidor. Al descartarla no se podrá recuperar.\n\nTotal: "
                    "{}\nCliente: "
                    "{}\nError: {}",
                    format_cop_columbia(offline_sale_total(*s)), offline_sale_customer_label(*s),
                    blank(s->last_error) ? std::string("Sin detalle de error") : *s->last_error);
            },
            [] { return std::string("Descartar"); },
            [] { return std::string(); },
            [discarding] { return discarding.get(); },
            confirm_discard,
            [chosen, discarding] {
                if (!discarding.get_untracked()) chosen.set(std::nullopt);
            },
        }));
}

}  // namespace

std::string format_shift_opened_at(const core::DateTime& at) {
    auto d = at.date();
    return fmt::format("{}/{}/{} {}:{}", two(d.day), two(d.month), d.year, two(at.hour()), two(at.minute()));
}

Node ShiftOpenPageWith(ShiftOpenServices services) {
    auto ctx = state::app_state::expect_pos_context();
    auto alive = make_alive();
    auto loading = create_signal(false);
    auto err = create_signal<std::optional<std::string>>(std::nullopt);
    auto counts = create_signal<std::optional<SaleCounts>>(std::nullopt);
    auto initial_cash_str = create_signal(std::string("0"));
    auto page_mode = create_signal(ShiftPageMode::Checking);
    auto active_shift = create_signal<std::optional<ShiftLocal>>(std::nullopt);
    auto cash_balance = create_signal<std::optional<ShiftCashBalance>>(std::nullopt);

    toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
        auto counting = services.count_status();
        auto c = co_await std::move(counting);
        if (!*alive) co_return;
        if (c) counts.set(*c);

        auto resolving = services.resolve_session();
        auto session = co_await std::move(resolving);
        if (!*alive) co_return;
        if ((session && !*session) || (!session && !ctx.session.cashier().get_untracked())) {
            toolkit::router::navigate("/");
            co_return;
        }

        auto evaluating = services.evaluate_shift();
        auto outcome = co_await std::move(evaluating);
        if (!*alive) co_return;
        const auto* resume =
            outcome ? std::get_if<application::shift_service::ResumeShift>(&*outcome) : nullptr;
        if (!resume) {
            page_mode.set(ShiftPageMode::OpenNew);
            co_return;
        }
        ShiftLocal shift = resume->shift;
        active_shift.set(shift);
        ctx.session.mark_shift_open();
        auto balancing = services.cash_balance(shift);
        auto balance = co_await std::move(balancing);
        if (!*alive) co_return;
        if (balance) cash_balance.set(*balance);
        auto tabs = services.load_tabs(shift.id);
        co_await std::move(tabs);
        if (!*alive) co_return;
        page_mode.set(ShiftPageMode::Resume);
    });

    auto submit = [=] {
        if (loading.get_untracked()) return;
        auto cash = core::money::parse_initial_cash(initial_cash_str.get_untracked());
        if (!cash) {
            err.set(cash.error());
            return;
        }
        loading.set(true);
        err.set(std::nullopt);
        toolkit::async::spawn_local([=, amount = *cash]() -> toolkit::async::Task<void> {
            auto opening = services.open_shift(amount);
            auto opened = co_await std::move(opening);
            if (!*alive) co_return;
            if (!opened) {
                err.set(opened.error().display());
                loading.set(false);
                co_return;
            }
            ctx.session.mark_shift_open();
            std::string home = home_path(ctx);
            auto counting = services.count_status();
            auto c = co_await std::move(counting);
            if (!*alive) co_return;
            if (c) counts.set(*c);
            if (c && c->pending + c->syncing + c->failed > 0)
                page_mode.set(ShiftPageMode::PendingReview);
            else
                toolkit::router::navigate(home);
            loading.set(false);
        });
    };

    return div(
        cls("safe-pt min-h-full bg-slate-50 flex justify-center px-4 py-6 md:py-10"),
        div(cls("w-full max-w-lg flex flex-col gap-4"), CashierCard(ctx, counts), dynamic([=] {
                switch (page_mode.get()) {
                    case ShiftPageMode::Checking:
                        return div(cls(open_card_class),
                                   p(cls("text-sm text-slate-600"), "Verificando turno activo…"));
                    case ShiftPageMode::Resume:
                        return ShiftResumeCard(ctx, active_shift, cash_balance);
                    case ShiftPageMode::OpenNew:
                        return ShiftOpenNewCard(loading, err, initial_cash_str, submit);
                    case ShiftPageMode::PendingReview:
                        return ShiftPendingReviewCard(services, ctx);
                }
                return Node::fragment({});
            })),
        components::LoadingOverlay([loading] { return loading.get(); }, std::string("Abriendo turno…")));
}

Node ShiftOpenPage() {
    return ShiftOpenPageWith(page_shift_open_services());
}

}  // namespace quillmark_ui::ui::pages
