#include "ui/pages/pos_orders_page.hpp"

#include <memory>
#include <string>
#include <vector>

#include "core/money.hpp"
#include "core/text.hpp"
#include "domain/shift.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/order_fulfillment_modal.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using components::pos::order_services::FulfilledOrderSummary;
using components::pos::order_services::OrderServices;
using components::pos::order_services::PosOrderDetail;
using components::pos::order_services::PosOrderSummary;
using core::Uuid;
using core::money::format_cop_columbia;
using domain::shift::ShiftState;
using toolkit::reactive::create_signal;

core::datetime::CivilDate orders_day(core::datetime::CivilDate today, bool yesterday) {
    if (!yesterday) return today;
    return core::datetime::civil_from_days(
        core::datetime::days_from_civil(today.year, today.month, today.day) - 1);
}

namespace {

const char* const orders_notice_box =
    "rounded-lg bg-amber-50 border border-amber-200 px-3 py-3 text-sm text-amber-800";

Node toggle(const char* text, toolkit::Fn<bool()> selected, toolkit::Fn<void()> press) {
    return button(attr("type", "button"),
                  attr("class",
                       [selected] {
                           return std::string(selected() ? "px-4 py-2 rounded-lg text-sm font-medium border "
                                                           "bg-indigo-600 text-white border-indigo-600"
                                                         : "px-4 py-2 rounded-lg text-sm font-medium border "
                                                           "bg-white text-indigo-700 border-indigo-300 "
                                                           "hover:bg-indigo-50");
                       }),
                  on("click", std::move(press)), text);
}

}  // namespace

Node PosOrdersPageBody(OrderServices services) {
    auto ctx = state::app_state::expect_pos_context();
    // Loads and fulfilments end where they end; a page that has gone drops their answers.
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });

    auto resolving = create_signal(true);
    auto tab = create_signal(OrdersTab::Pending);
    auto yesterday = create_signal(false);
    auto pending = create_signal<std::vector<PosOrderSummary>>({});
    auto fulfilled = create_signal<std::vector<FulfilledOrderSummary>>({});
    auto loading = create_signal(true);
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    auto open_order = create_signal<std::optional<PosOrderDetail>>(std::nullopt);
    auto detail_loading = create_signal(false);
    auto notice = create_signal<std::optional<std::string>>(std::nullopt);
    auto printing = create_signal<std::optional<Uuid>>(std::nullopt);

    auto allowed = [ctx] {
        auto s = ctx.session.cashier().get();
        return s && s->allow_order_payment_from_pos;
    };
    auto shift_open = [ctx] { return ctx.session.shift_state().get() == ShiftState::Open; };

    auto load_pending = [=] {
        if (ctx.session.shift_state().get_untracked() != ShiftState::Open) {
            pending.set({});
            loading.set(false);
            return;
        }
        loading.set(true);
        error.set(std::nullopt);
        const bool asked_yesterday = yesterday.get_untracked();
        auto day = orders_day(services.today(), asked_yesterday);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto fetching = services.fetch_pending(day);
            auto answer = co_await std::move(fetching);
            // A late list of the other day must not replace the one chosen now.
            if (!*alive || yesterday.get_untracked() != asked_yesterday) co_return;
            if (answer)
                pending.set(std::move(*answer));
            else
                error.set(answer.error().display());
            loading.set(false);
        });
    };
    auto load_fulfilled = [=] {
        if (ctx.session.shift_state().get_untracked() != ShiftState::Open) {
            fulfilled.set({});
            return;
        }
        loading.set(true);
        error.set(std::nullopt);
        const bool asked_yesterday = yesterday.get_untracked();
        auto day = orders_day(services.today(), asked_yesterday);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto reading = services.active_shift_id();
            auto shift_id = co_await std::move(reading);
            auto fetching = services.fetch_fulfilled(day, shift_id, std::nullopt);
            auto answer = co_await std::move(fetching);
            if (!*alive || yesterday.get_untracked() != asked_yesterday) co_return;
            if (answer)
                fulfilled.set(std::move(*answer));
            else
                error.set(answer.error().display());
            loading.set(false);
        });
    };
    auto load_tab = [=] {
        if (tab.get_untracked() == OrdersTab::Pending)
            load_pending();
        else
            load_fulfilled();
    };

    toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
        auto syncing = services.sync_shift();
        co_await std::move(syncing);
        if (!*alive) co_return;
        resolving.set(false);
    });
    toolkit::reactive::create_effect([=] {
        (void)tab.get();
        (void)yesterday.get();
        if (resolving.get() || !allowed() || !shift_open()) return;
        toolkit::reactive::untrack(load_tab);
    });

    // The order asked for last: an earlier one answering late must not open in its place.
    auto asked_order = create_signal(Uuid());
    auto open_detail = [=](Uuid id) {
        asked_order.set(id);
        detail_loading.set(true);
        error.set(std::nullopt);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto fetching = services.fetch_detail(id);
            auto answer = co_await std::move(fetching);
            if (!*alive || asked_order.get_untracked() != id) co_return;
            if (answer)
                open_order.set(std::move(*answer));
            else
                error.set(answer.error().display());
            detail_loading.set(false);
        });
    };
    auto reprint = [=](FulfilledOrderSummary row) {
        printing.set(row.sales_invoice_id);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto reading = services.active_shift_id();
            auto shift_id = co_await std::move(reading);
            auto showing = services.reprint(shift_id.value_or(Uuid()), row);
            (void)co_await std::move(showing);
            if (*alive) printing.set(std::nullopt);
        });
    };
    auto on_done = [=] {
        if (!*alive) return;
        open_order.set(std::nullopt);
        notice.set(std::string("Orden despachada y facturada."));
        load_pending();
        load_fulfilled();
    };

    auto pending_row = [=](const PosOrderSummary& o) {
        bool seller = o.seller_name && !core::text::is_blank(*o.seller_name);
        return li(button(
            attr("type", "button"),
            cls("w-full text-left rounded-xl border border-slate-200 bg-white p-4 hover:border-indigo-300 "
                "hover:bg-indigo-50 flex flex-col gap-2"),
            on("click", [open_detail, id = o.sales_order_id] { open_detail(id); }),
            div(cls("flex items-start justify-between gap-3"),
                div(cls("flex flex-col min-w-0"),
                    span(cls("font-bold text-slate-900 break-words"), o.order_number),
                    span(cls("text-sm text-slate-700 break-words"), o.customer_name),
                    seller ? span(cls("text-xs text-slate-500 break-words"), "Vendedor: " + *o.seller_name)
                           : Node::fragment({})),
                div(cls("flex flex-col items-end shrink-0"), span(cls("text-xs text-slate-500"), "Total"),
                    span(cls("font-semibold text-slate-900"), format_cop_columbia(o.total)))),
            span(cls("text-sm font-medium text-indigo-700"), "Ver detalle y cobrar →")));
    };
    auto fulfilled_row = [=](const FulfilledOrderSummary& f) {
        bool voided = f.invoice_status == "Cancelled";
        return li(
            cls("rounded-xl border border-slate-200 bg-white p-4 flex items-start justify-between gap-3"),
            div(cls("flex flex-col min-w-0"),
                div(cls("flex flex-wrap items-center gap-2"),
                    span(cls("font-bold text-slate-900 break-words"),
                         f.order_number + " → " + f.invoice_number),
                    voided
                        ? span(cls("text-xs font-semibold px-2 py-0.5 rounded-full bg-red-100 text-red-700"),
                               "Anulada")
                        : Node::fragment({})),
                span(cls("text-sm text-slate-700 break-words"), f.customer_name),
                span(cls("text-sm font-semibold text-slate-900"), format_cop_columbia(f.total))),
            voided
                ? Node::fragment({})
                : button(
                      attr("type", "button"),
                      cls("shrink-0 px-3 py-2 rounded-lg border border-slate-300 text-sm text-slate-700 "
                          "hover:bg-slate-50 disabled:opacity-50"),
                      attr("disabled", [printing, id = f.sales_invoice_id] { return printing.get() == id; }),
                      on("click", [reprint, f] { reprint(f); }), [printing, id = f.sales_invoice_id] {
                          return printing.get() == id ? std::string("Imprimiendo…") : std::string("Imprimir");
                      }));
    };

    auto list_area = [=] {
        return dynamic([=]() -> Node {
            if (!allowed())
                return div(cls(orders_notice_box),
                           "Esta caja no tiene habilitado el cobro de órdenes desde el POS.");
            if (resolving.get()) return p(cls("text-sm text-slate-500"), "Cargando…");
            if (!shift_open())
                return div(cls(orders_notice_box), "Abre un turno para ver órdenes pendientes.");
            if (loading.get()) return p(cls("text-sm text-slate-500"), "Cargando…");
            if (error.get() && !open_order.get())
                return div(cls("rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm text-red-700 "
                               "break-words"),
                           error.get().value_or(""));
            if (tab.get() == OrdersTab::Fulfilled) {
                if (fulfilled.get().empty())
                    return p(cls("text-sm text-slate-500"), "No hay órdenes facturadas para esta fecha.");
                return ul(cls("flex flex-col gap-2"),
                          for_each([fulfilled] { return fulfilled.get(); },
                                   [](const FulfilledOrderSummary& f) { return f.sales_invoice_id; },
                                   fulfilled_row));
            }
            if (pending.get().empty())
                return p(cls("text-sm text-slate-500"), "No hay órdenes pendientes para esta fecha.");
            return ul(cls("flex flex-col gap-2"),
                      for_each([pending] { return pending.get(); },
                               [](const PosOrderSummary& o) { return o.sales_order_id; }, pending_row));
        });
    };

    return div(
        cls("min-h-full bg-slate-50 flex flex-col"),
        div(cls("sticky top-0 z-10 flex items-center justify-between gap-3 px-4 py-3 bg-white border-b "
                "border-slate-200"),
            h1(cls("text-lg font-semibold text-slate-900"), "Órdenes POS"),
            button(
                attr("type", "button"),
                cls("px-3 py-2 rounded-lg border border-slate-300 text-sm text-slate-700 hover:bg-slate-50"),
                on("click", load_tab), "Actualizar")),
        div(cls("w-full max-w-3xl mx-auto px-4 py-4 flex flex-col gap-4"),
            div(cls("flex flex-wrap items-center gap-2"),
                toggle(
                    "Pendientes", [tab] { return tab.get() == OrdersTab::Pending; },
                    [tab] { tab.set(OrdersTab::Pending); }),
                toggle(
                    "Facturadas", [tab] { return tab.get() == OrdersTab::Fulfilled; },
                    [tab] { tab.set(OrdersTab::Fulfilled); })),
            p(cls("text-sm text-slate-600"),
              [tab] {
                  return tab.get() == OrdersTab::Pending
                             ? std::string("Órdenes POS que publicaste, confirmadas y sin despachar.")
                             : std::string("Órdenes facturadas — reimprimir recibo.");
              }),
            div(cls("flex gap-2"),
                toggle(
                    "Hoy", [yesterday] { return !yesterday.get(); }, [yesterday] { yesterday.set(false); }),
                toggle(
                    "Ayer", [yesterday] { return yesterday.get(); }, [yesterday] { yesterday.set(true); })),
            show([notice] { return notice.get().has_value(); },
                 [notice] {
                     return div(cls("rounded-lg bg-emerald-50 border border-emerald-200 px-3 py-2 text-sm "
                                    "text-emerald-800"),
                                [notice] { return notice.get().value_or(""); });
                 }),
            show([detail_loading] { return detail_loading.get(); },
                 [] { return p(cls("text-sm text-slate-500"), "Cargando orden…"); }),
            list_area(),
            button(attr("type", "button"),
                   cls("w-full py-3 rounded-xl border border-slate-300 bg-white text-slate-800 font-medium "
                       "hover:bg-slate-50"),
                   on("click", [] { toolkit::router::navigate("/pos"); }), "Volver al POS")),
        dynamic([=]() -> Node {
            auto o = open_order.get();
            if (!o) return Node::fragment({});
            return toolkit::reactive::untrack([&] {
                return components::pos::order_fulfillment_modal::OrderFulfillmentModal(
                    {*o, on_done, [open_order] { open_order.set(std::nullopt); }, services});
            });
        }));  // receipts open in the page shell's one receipt dialog
}

Node PosOrdersPage() {
    auto services = components::pos::order_services::page_order_services();
    auto layout = platform::use_pos_layout_signal();
    return dynamic([layout, services]() -> Node {
        if (layout.get() == platform::PosLayout::Compact)
            return div(
                cls("pos-compact-page h-full flex flex-col"),
                div(cls("pos-compact-scroll flex-1 min-h-0 overflow-y-auto"), PosOrdersPageBody(services)));
        return PosOrdersPageBody(services);
    });
}

}  // namespace quillmark_ui::ui::pages
