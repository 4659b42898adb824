/*
 * Runs the orders page on three resources, each driven by a signal: an ask for each of the two
 * lists and `asked_order` for the detail. A shift sync started with the page clears `resolving`;
 * from then on an effect makes a fresh ask for the shown tab when the tab, the day, the permission
 * or the shift changes. Pressing a pending row sets `asked_order`, and the detail that comes back
 * opens the fulfilment dialog. Finishing there clears the order and asks for both lists again.
 * Invoiced rows share one reprint action, with `printing` naming the row at work.
 */
#include "ui/pages/pos_orders_page.hpp"

#include <memory>
#include <string>
#include <vector>

#include "application/sales_orders.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "domain/shift.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/order_fulfillment_modal.hpp"
#include "ui/kit/parts.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using application::sales_orders::FulfilledOrderSummary;
using application::sales_orders::PosOrderDetail;
using application::sales_orders::PosOrderSummary;
using application::sales_orders::SalesOrders;
using core::Result;
using core::Uuid;
using core::datetime::CivilDate;
using core::money::format_cop_columbia;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

core::datetime::CivilDate orders_day(core::datetime::CivilDate today, bool yesterday) {
    if (!yesterday) return today;
    // Stepping back through a day count, not through the day field, gets month and year ends
    // right: 2024-03-01 gives 2024-02-29, and 2025-01-01 gives 2024-12-31.
    return core::datetime::civil_from_days(
        core::datetime::days_from_civil(today.year, today.month, today.day) - 1);
}

namespace {

const char* const orders_notice_box =
    "rounded-lg bg-amber-50 border border-amber-200 px-3 py-3 text-sm text-amber-800";

// The button keeps no state of its own. Its class is a function, so the highlight follows the
// signals that `selected` reads, and `press` is expected to set those same signals.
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

// ListAsk: one load of a list for a day; a new load is a new ask, so a late answer of an
// earlier one is dropped.
struct ListAsk {
    CivilDate day;
    // Tells apart two asks for the same day: {2025-05-02, 3} and {2025-05-02, 4} compare unequal,
    // so a refresh counts as a change of the resource's source. With the day alone, asking again
    // for the same day would look like no change.
    std::uint64_t round = 0;
    friend bool operator==(const ListAsk&, const ListAsk&) = default;
};

// The service is held by a shared pointer passed by value, which keeps it alive while the
// coroutine is suspended, even if the page is gone by then. The other readers below do the same.
Task<Result<std::vector<PosOrderSummary>>> read_pending(std::shared_ptr<SalesOrders> orders,
                                                        std::optional<ListAsk> ask) {
    // No ask is answered with an empty success, not an error, and without calling the service.
    if (!ask) co_return std::vector<PosOrderSummary>{};
    auto fetching = orders->pending_orders(ask->day);
    co_return co_await std::move(fetching);
}

Task<Result<std::vector<FulfilledOrderSummary>>> read_fulfilled(std::shared_ptr<SalesOrders> orders,
                                                                std::optional<ListAsk> ask) {
    if (!ask) co_return std::vector<FulfilledOrderSummary>{};
    // The shift is read anew for each ask, and has to be known before the list can be requested.
    // It is passed on as it was read; an absent one is not checked for here.
    auto reading = orders->active_shift_id();
    auto shift_id = co_await std::move(reading);
    auto fetching = orders->fulfilled_orders(ask->day, shift_id, std::nullopt);
    co_return co_await std::move(fetching);
}

Task<Result<std::optional<PosOrderDetail>>> read_detail(std::shared_ptr<SalesOrders> orders,
                                                        std::optional<Uuid> id) {
    // Gives three distinct outcomes: no order asked for is a success holding nothing, an order
    // read is a success holding the detail, and a failed read is an error. The dialog opens on the
    // second alone.
    if (!id) co_return std::optional<PosOrderDetail>{};
    QM_CO_AWAIT_TRY(answer, orders->order_detail(*id));
    co_return std::optional<PosOrderDetail>(std::move(answer));
}

Task<Result<void>> reprint_row(std::shared_ptr<SalesOrders> orders, FulfilledOrderSummary row) {
    auto reading = orders->active_shift_id();
    auto shift_id = co_await std::move(reading);
    // Without an active shift a default Uuid takes its place, so the reprint is requested either
    // way and the service decides what comes of it.
    auto showing = orders->reprint(shift_id.value_or(Uuid()), std::move(row));
    co_return co_await std::move(showing);
}

Node PendingRow(const PosOrderSummary& o, toolkit::Fn<void()> open) {
    // A seller name that is present but blank counts as none, so the row never shows "Vendedor: "
    // with nothing after it. The presence test must come first, because the second operand
    // dereferences the optional.
    bool seller = o.seller_name && !core::text::is_blank(*o.seller_name);
    return li(
        button(attr("type", "button"),
               cls("w-full text-left rounded-xl border border-slate-200 bg-white p-4 hover:border-indigo-300 "
                   "hover:bg-indigo-50 flex flex-col gap-2"),
               on("click", std::move(open)),
               div(cls("flex items-start justify-between gap-3"),
                   div(cls("flex flex-col min-w-0"),
                       span(cls("font-bold text-slate-900 break-words"), o.order_number),
                       span(cls("text-sm text-slate-700 break-words"), o.customer_name),
                       seller ? span(cls("text-xs text-slate-500 break-words"), "Vendedor: " + *o.seller_name)
                              : Node::fragment({})),
                   div(cls("flex flex-col items-end shrink-0"), span(cls("text-xs text-slate-500"), "Total"),
                       span(cls("font-semibold text-slate-900"), format_cop_columbia(o.total)))),
               span(cls("text-sm font-medium text-indigo-700"), "Ver detalle y cobrar →")));
}

Node FulfilledRow(const FulfilledOrderSummary& f, Signal<std::optional<Uuid>> printing,
                  toolkit::Fn<void()> reprint) {
    // A cancelled invoice stays in the list with its "Anulada" badge but gets no print button. The
    // comparison is exact, including case.
    bool voided = f.invoice_status == "Cancelled";
    // Copied out because the closures below outlive this call, while `f` is only a reference.
    auto id = f.sales_invoice_id;
    return li(
        cls("rounded-xl border border-slate-200 bg-white p-4 flex items-start justify-between gap-3"),
        div(cls("flex flex-col min-w-0"),
            div(cls("flex flex-wrap items-center gap-2"),
                span(cls("font-bold text-slate-900 break-words"), f.order_number + " → " + f.invoice_number),
                voided ? span(cls("text-xs font-semibold px-2 py-0.5 rounded-full bg-red-100 text-red-700"),
                              "Anulada")
                       : Node::fragment({})),
            span(cls("text-sm text-slate-700 break-words"), f.customer_name),
            span(cls("text-sm font-semibold text-slate-900"), format_cop_columbia(f.total))),
        voided ? Node::fragment({})
               : button(attr("type", "button"),
                        cls("shrink-0 px-3 py-2 rounded-lg border border-slate-300 text-sm text-slate-700 "
                            "hover:bg-slate-50 disabled:opacity-50"),
                        attr("disabled", [printing, id] { return printing.get() == id; }),
                        on("click", std::move(reprint)), [printing, id] {
                            return printing.get() == id ? std::string("Imprimiendo…")
                                                        : std::string("Imprimir");
                        }));
}

// The lists come as functions, not vectors, so that the rows can be read again whenever a resource
// brings a new answer.
struct OrderRowsProps {
    Signal<OrdersTab> tab;
    toolkit::Fn<std::vector<PosOrderSummary>()> pending;
    toolkit::Fn<std::vector<FulfilledOrderSummary>()> fulfilled;
    Signal<std::optional<Uuid>> printing;
    toolkit::Fn<void(Uuid)> open;
    toolkit::Fn<void(FulfilledOrderSummary)> reprint;
};

// OrderRows: the rows of the tab shown, or why there are none.
Node OrderRows(OrderRowsProps r) {
    // This runs inside the dynamic block of ListArea, so reading the tab and the list here makes
    // the area rebuild when either changes.
    if (r.tab.get() == OrdersTab::Fulfilled) {
        if (r.fulfilled().empty())
            return p(cls("text-sm text-slate-500"), "No hay órdenes facturadas para esta fecha.");
        // Rows are keyed by invoice here and by sales order in the pending list. Reprinting needs
        // the whole summary, so each closure keeps a copy of `f`, whereas opening a pending order
        // needs only its id.
        return ul(cls("flex flex-col gap-2"),
                  for_each(
                      r.fulfilled, [](const FulfilledOrderSummary& f) { return f.sales_invoice_id; },
                      [r](const FulfilledOrderSummary& f) {
                          return FulfilledRow(f, r.printing, [reprint = r.reprint, f] { reprint(f); });
                      }));
    }
    if (r.pending().empty())
        return p(cls("text-sm text-slate-500"), "No hay órdenes pendientes para esta fecha.");
    return ul(cls("flex flex-col gap-2"),
              for_each(
                  r.pending, [](const PosOrderSummary& o) { return o.sales_order_id; },
                  [open = r.open](const PosOrderSummary& o) {
                      return PendingRow(o, [open, id = o.sales_order_id] { open(id); });
                  }));
}

// Notices: the fulfilment just done, and the order being read.
Node Notices(Signal<std::optional<std::string>> notice, toolkit::Fn<bool()> reading) {
    return Node::fragment({
        kit::Notice({.message = [notice] { return notice.get(); }, .tone = kit::NoticeTone::Success}),
        show(std::move(reading), [] { return p(cls("text-sm text-slate-500"), "Cargando orden…"); }),
    });
}

// FulfilmentDialog: the dialog of the order read last, made anew for each order.
Node FulfilmentDialog(toolkit::Fn<std::optional<PosOrderDetail>()> open_order, toolkit::Fn<void()> on_done,
                      toolkit::Fn<void()> on_cancel) {
    return dynamic([=]() -> Node {
        // Reading the order here ties the dialog to it: clearing `asked_order` empties the detail,
        // and the empty fragment returned next is what closes the dialog.
        auto o = open_order();
        if (!o) return Node::fragment({});
        // Signals read while the modal is being built must not subscribe the surrounding block.
        // Otherwise a change in one of them would rebuild the dialog and lose whatever state it
        // holds.
        return toolkit::reactive::untrack([&] {
            return components::pos::order_fulfillment_modal::OrderFulfillmentModal(
                {.order = *o, .on_done = on_done, .on_cancel = on_cancel});
        });
    });
}

// Filters: the tab and the day the lists are asked for.
Node Filters(Signal<OrdersTab> tab, Signal<bool> yesterday) {
    // These buttons only set the two signals. The loading follows from the effect in
    // PosOrdersPageBody, which watches both.
    return Node::fragment({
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
    });
}

// ListState: what the list area decides on, before the rows.
struct ListState {
    // The fields stand in the order in which ListArea tests them; the first state that applies
    // hides those after it.
    toolkit::Fn<bool()> allowed;
    toolkit::Fn<bool()> resolving;
    toolkit::Fn<bool()> shift_open;
    toolkit::Fn<bool()> loading;
    toolkit::Fn<std::optional<std::string>()> error;
    toolkit::Fn<Node()> rows;
};

Node ListArea(ListState s) {
    return dynamic([s]() -> Node {
        if (!s.allowed())
            return div(cls(orders_notice_box),
                       "Esta caja no tiene habilitado el cobro de órdenes desde el POS.");
        // Tested before the shift, so that a shift not yet synced is not reported as closed.
        if (s.resolving()) return p(cls("text-sm text-slate-500"), "Cargando…");
        if (!s.shift_open()) return div(cls(orders_notice_box), "Abre un turno para ver órdenes pendientes.");
        // Tested before the error, so that a new load shows progress instead of the failure it is
        // retrying.
        if (s.loading()) return p(cls("text-sm text-slate-500"), "Cargando…");
        if (auto e = s.error()) return kit::Notice(kit::NoticeTone::Error, *e);
        return s.rows();
    });
}

Node PageBar(toolkit::Fn<void()> refresh) {
    return div(
        cls("sticky top-0 z-10 flex items-center justify-between gap-3 px-4 py-3 bg-white border-b "
            "border-slate-200"),
        h1(cls("text-lg font-semibold text-slate-900"), "Órdenes POS"),
        button(attr("type", "button"),
               cls("px-3 py-2 rounded-lg border border-slate-300 text-sm text-slate-700 hover:bg-slate-50"),
               on("click", std::move(refresh)), "Actualizar"));
}

// BackToPos: the way back to the sale screen, under the lists.
Node BackToPos() {
    return button(attr("type", "button"),
                  cls("w-full py-3 rounded-xl border border-slate-300 bg-white text-slate-800 font-medium "
                      "hover:bg-slate-50"),
                  on("click", [] { toolkit::router::navigate("/pos"); }), "Volver al POS");
}

using PendingRead = toolkit::async::Resource<std::optional<ListAsk>, Result<std::vector<PosOrderSummary>>>;
using FulfilledRead =
    toolkit::async::Resource<std::optional<ListAsk>, Result<std::vector<FulfilledOrderSummary>>>;
using DetailRead = toolkit::async::Resource<std::optional<Uuid>, Result<std::optional<PosOrderDetail>>>;
using Reprint = toolkit::async::Action<Result<void>, FulfilledOrderSummary>;

// Signals, resources and the action are handles: the copies taken here and in the closures below
// refer to the same state as those of PosOrdersPageBody.
struct OrderListsProps {
    toolkit::Fn<bool()> allowed;
    Signal<bool> resolving;
    toolkit::Fn<bool()> shift_open;
    Signal<OrdersTab> tab;
    PendingRead pending;
    FulfilledRead fulfilled;
    DetailRead detail;
    Signal<std::optional<Uuid>> asked_order;
    Signal<std::optional<Uuid>> printing;
    Reprint reprint;
};

// OrderLists: the list area of the tab shown, whose rows open an order or reprint an invoice.
Node OrderLists(OrderListsProps l) {
    auto tab = l.tab;
    auto pending = l.pending;
    auto fulfilled = l.fulfilled;
    auto detail = l.detail;
    auto asked_order = l.asked_order;
    auto printing = l.printing;
    auto reprint = l.reprint;
    // A list without a value, before its first answer or after a failure, reads as empty. ListArea
    // calls this only once loading and errors are ruled out, so that case is not mistaken for a
    // day without orders.
    auto rows = [=] {
        return OrderRows(
            {.tab = tab,
             .pending = [pending] { return pending.value().value_or(std::vector<PosOrderSummary>{}); },
             .fulfilled =
                 [fulfilled] { return fulfilled.value().value_or(std::vector<FulfilledOrderSummary>{}); },
             .printing = printing,
             .open =
                 [asked_order, detail](Uuid id) {
                     // The same order again asks again (after a failed read).
                     if (asked_order.get_untracked() == id) return detail.refetch();
                     // Setting the signal is all that starts the read. The dialog appears later,
                     // when the detail arrives.
                     asked_order.set(id);
                 },
             .reprint =
                 [printing, reprint](FulfilledOrderSummary f) {
                     // One reprint at a time. A second one would move `printing` to its own row,
                     // and the end of the first would then clear that mark while the second was
                     // still running.
                     if (reprint.pending()) return;
                     // Set before the run, because the action's completion callback clears it and
                     // must come after.
                     printing.set(f.sales_invoice_id);
                     reprint.run(std::move(f));
                 }});
    };
    // None while an order is open: its dialog is what shows.
    auto list_error = [=]() -> std::optional<std::string> {
        if (detail.value().value_or(std::nullopt)) return std::nullopt;
        // Only the shown tab's failure is reported; the other one appears when its tab is chosen.
        auto e = tab.get() == OrdersTab::Pending ? pending.error() : fulfilled.error();
        // A failed detail is considered only when the list itself is fine. As ListArea shows an
        // error in place of the rows, it hides the list until the next load clears it.
        if (!e) e = detail.error();
        return e ? std::optional(e->display()) : std::nullopt;
    };
    return ListArea(
        {.allowed = l.allowed,
         .resolving = [resolving = l.resolving] { return resolving.get(); },
         .shift_open = l.shift_open,
         .loading = [=] { return tab.get() == OrdersTab::Pending ? pending.loading() : fulfilled.loading(); },
         .error = list_error,
         .rows = rows});
}

}  // namespace

Node PosOrdersPageBody() {
    auto ctx = state::app_state::expect_pos_context();
    auto orders = application::services::use_service<SalesOrders>();

    // Starts true, so the list area shows "Cargando…" and the effect below holds back until the
    // first sync has ended.
    auto resolving = create_signal(true);
    auto tab = create_signal(OrdersTab::Pending);
    auto yesterday = create_signal(false);
    // Both asks start empty, so the resources have nothing to request until the effect or a
    // refresh sets one.
    auto pending_ask = create_signal<std::optional<ListAsk>>(std::nullopt);
    auto fulfilled_ask = create_signal<std::optional<ListAsk>>(std::nullopt);
    auto asked_order = create_signal<std::optional<Uuid>>(std::nullopt);
    auto notice = create_signal<std::optional<std::string>>(std::nullopt);
    auto printing = create_signal<std::optional<Uuid>>(std::nullopt);
    // Shared because `load` is copied into several closures, which must all advance one counter.
    // It also serves both lists, so no round number is used twice on this page.
    auto rounds = std::make_shared<std::uint64_t>(0);

    auto pending = resource([pending_ask] { return pending_ask.get(); },
                            [orders](std::optional<ListAsk> ask) { return read_pending(orders, ask); });
    auto fulfilled = resource([fulfilled_ask] { return fulfilled_ask.get(); },
                              [orders](std::optional<ListAsk> ask) { return read_fulfilled(orders, ask); });
    // The order asked for last: an earlier one answering late never opens in its place.
    auto detail = resource([asked_order] { return asked_order.get(); },
                           [orders](std::optional<Uuid> id) { return read_detail(orders, id); });
    // Flattens two levels of absence: a detail not answered yet and an answer for no order both
    // become an empty optional.
    auto open_order = [detail] { return detail.value().value_or(std::nullopt); };

    // No cashier counts as not allowed. The read is tracked, so the effect and the list area both
    // respond when the cashier changes.
    auto allowed = [ctx] {
        auto s = ctx.session.cashier().get();
        return s && s->allow_order_payment_from_pos;
    };
    auto shift_open = [ctx] { return ctx.till.shift_open.get(); };
    // load: a fresh ask for the day chosen now, or none (an empty list) without an open shift.
    auto load = [=](Signal<std::optional<ListAsk>> ask) {
        // A failed detail is not shown over a fresh list.
        if (toolkit::reactive::untrack([detail] { return detail.error().has_value(); }))
            asked_order.set(std::nullopt);
        if (!ctx.till.shift_open.get_untracked()) return ask.set(std::nullopt);
        // Today is taken at each load, so a page left open past midnight moves on to the new date
        // at its next load. With "Ayer" chosen on 2025-03-01, the third load asks for {2025-02-28,
        // 3}.
        ask.set(ListAsk{orders_day(orders->today(), yesterday.get_untracked()), ++*rounds});
    };
    // Asks only for the shown tab's list; the other one is asked for when its tab is chosen.
    auto load_tab = [=] { load(tab.get_untracked() == OrdersTab::Pending ? pending_ask : fulfilled_ask); };

    // The result is ignored on purpose of the flag: `resolving` is cleared after a failure too,
    // since otherwise the page would stay at "Cargando…". What is shown next depends on the shift
    // state in the context.
    auto sync = action([orders] { return orders->sync_shift(); },
                       [resolving](const Result<void>&) { resolving.set(false); });
    sync.run();
    // The tab and the day are read here only to subscribe to them, because `load_tab` reads them
    // untracked. Without these two reads, choosing another tab or day would load nothing.
    toolkit::reactive::create_effect([=] {
        (void)tab.get();
        (void)yesterday.get();
        // The test stops at the first condition that blocks, and later signals are then not
        // subscribed to. That is enough: the blocking one is, and its change runs the effect again
        // to test the rest.
        if (resolving.get() || !allowed() || !shift_open()) return;
        // Untracked, so that nothing read during the load becomes another trigger of this effect.
        toolkit::reactive::untrack(load_tab);
    });

    // The mark is cleared whether the reprint succeeded or failed, which enables the row's button
    // again.
    auto reprint = action([orders](FulfilledOrderSummary row) { return reprint_row(orders, std::move(row)); },
                          [printing](const Result<void>&) { printing.set(std::nullopt); });
    auto on_done = [=] {
        // Clearing the order closes the dialog before the lists are asked for again.
        asked_order.set(std::nullopt);
        notice.set(std::string("Orden despachada y facturada."));
        // Both lists are reloaded whichever tab is shown, because the order leaves the pending
        // ones and joins the invoiced ones.
        load(pending_ask);
        load(fulfilled_ask);
    };

    return div(cls("min-h-full bg-slate-50 flex flex-col"), PageBar(load_tab),
               div(cls("w-full max-w-3xl mx-auto px-4 py-4 flex flex-col gap-4"), Filters(tab, yesterday),
                   Notices(notice, [detail] { return detail.loading(); }),
                   OrderLists({.allowed = allowed,
                               .resolving = resolving,
                               .shift_open = shift_open,
                               .tab = tab,
                               .pending = pending,
                               .fulfilled = fulfilled,
                               .detail = detail,
                               .asked_order = asked_order,
                               .printing = printing,
                               .reprint = reprint}),
                   BackToPos()),
               FulfilmentDialog(open_order, on_done, [asked_order] {
                   // Cancelling only closes the dialog; the lists are kept as they are.
                   asked_order.set(std::nullopt);
               }));  // receipts open in the page shell's one receipt dialog
}

Node PosOrdersPage() {
    auto layout = platform::use_pos_layout_signal();
    // The body is built inside this block, so a change of layout makes it anew: tab, day and open
    // order start over and the shift is synced again. A tracked read placed directly in
    // PosOrdersPageBody, outside a closure, would cause the same rebuild.
    return dynamic([layout]() -> Node {
        if (layout.get() == platform::PosLayout::Compact)
            return div(cls("pos-compact-page h-full flex flex-col"),
                       div(cls("pos-compact-scroll flex-1 min-h-0 overflow-y-auto"), PosOrdersPageBody()));
        return PosOrdersPageBody();
    });
}

}  // namespace quillmark_ui::ui::pages
