/*
 * Draws a row of chips over the tab list in the shared context and turns clicks into switching,
 * renaming, closing and opening. Names, figures and highlighting are read from signals, so a
 * change in the tab state reaches the screen without redrawing the chip. Two cells steer the rest:
 * the checkout tab id, which blocks switching, opening and closing while it is set, and the bar's
 * rename cell, which holds the id of the chip being edited. Renames and switches go straight to
 * the context, while opening and closing run as asynchronous work on the tab service.
 */
#include "ui/components/pos/tabs_bar.hpp"

#include <memory>
#include <string>
#include <utility>

#include "application/app_env.hpp"
#include "application/sale_tabs.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"

namespace quillmark_ui::ui::components::pos::tabs_bar {

using namespace toolkit::dom;
using application::sale_tabs::SaleTabs;
using core::Uuid;
using state::app_state::PosContext;
using state::tabs_state::ParkedSale;
using toolkit::async::Task;
using toolkit::reactive::Signal;

namespace {

// held: a sale, an order or a layaway is being made from a tab; until it is answered the
// tabs are not switched, opened or closed, so its answer finds the tab it was made from.
bool held(const PosContext& ctx) {
    // Read without subscribing, because the callers are event handlers that need the value at the
    // moment of the click. The disabled attributes read the same cell with get() and so follow it.
    return ctx.tabs.checkout_tab_id().get_untracked().has_value();
}

// open_new: every click opens a tab, even while an earlier one is still being stored, so
// the opening is a job, not an action (which would drop a click made meanwhile). Its
// failures are not shown.
Task<void> open_new(std::shared_ptr<SaleTabs> tabs) {
    // The coroutine holds its own shared pointer, so the service stays alive across the wait even
    // if the bar is gone by then.
    auto opening = tabs->open_new();
    (void)co_await std::move(opening);
}

using Openings = toolkit::async::Jobs<void>;

void open_unless_held(const PosContext& ctx, const Openings& openings) {
    if (held(ctx)) return;
    openings.run();
}

// When the totals cannot be computed the count is still shown: three units then read "3 ít · —".
std::string chip_figures(const domain::cart::PosCart& cart) {
    auto totals = cart.totals();
    return std::to_string(tab_item_count(cart)) + " ít · " +
           (totals ? core::money::format_cop_columbia(totals->total) : std::string("—"));
}

Node rename_field(PosContext ctx, Signal<std::optional<Uuid>> editing_id, Uuid id, std::string current) {
    // Typing changes this private copy; the tab keeps its old label until commit runs.
    auto typed = toolkit::reactive::create_signal(std::move(current));
    // Only the first of Enter, Escape and leaving the field counts: the field goes away
    // with the rename mode, and a late blur must not store anything.
    auto commit = [ctx, editing_id, id, typed] {
        // The rename cell is shared, so this also drops the typed text when another chip has taken
        // over the rename mode.
        if (editing_id.get_untracked() != id) return;
        // " Mesa 4 " is stored as "Mesa 4". A blank entry keeps the old label but still ends the
        // rename mode.
        std::string label(core::text::trim(typed.get_untracked()));
        if (!label.empty()) ctx.tabs.rename_tab(id, std::move(label));
        editing_id.set(std::nullopt);
    };
    // The field sits inside the chip, so its clicks are stopped here; otherwise placing the cursor
    // would switch tabs and double-clicking a word would set the rename cell again.
    return input(attr("type", "text"), attr("aria-label", "Nombre de la cuenta"),
                 cls("w-28 rounded border border-indigo-300 px-1 py-0.5 text-sm text-slate-900"),
                 bind_value(typed), autofocus(), on("click", [](Event& e) { e.stop_propagation(); }),
                 on("dblclick", [](Event& e) { e.stop_propagation(); }), on_key(keys::enter, commit),
                 on_key(keys::escape,
                        [editing_id, id](Event& e) {
                            e.stop_propagation();
                            // Clearing the cell is what cancels: the blur that may follow no
                            // longer finds its id there and stores nothing.
                            if (editing_id.get_untracked() == id) editing_id.set(std::nullopt);
                        }),
                 on("blur", commit));
}

}  // namespace

// Adds up whole quantities, so lines of 2 and 3 give 5. A line whose quantity has no 64-bit
// integer value, or whose addition would overflow, is skipped and the count so far is kept.
long long tab_item_count(const domain::cart::PosCart& cart) {
    long long count = 0;
    for (const auto& line : cart.lines) {
        auto whole = line.quantity.to_i64();
        long long sum = 0;
        if (whole && !__builtin_add_overflow(count, *whole, &sum)) count = sum;
    }
    // Negative quantities can pull the sum below zero; 2 and -5 would give -3, which is reported
    // as 0.
    return count < 0 ? 0 : count;
}

Node TabChip(TabChipProps props) {
    auto ctx = props.ctx;
    auto editing_id = props.editing_id;
    auto tab = props.tab;
    // Read once without subscribing: the bar keys its rows by this id, so it stays the same for
    // the life of the chip and the handlers can capture it.
    const Uuid id = tab.with_untracked([](const ParkedSale& t) { return t.id; });
    auto asking = toolkit::reactive::create_signal(false);
    // The chip's own close: its failures are not shown, and the work ends even when the chip
    // goes away with its tab.
    auto closing = toolkit::async::action([tabs = props.tabs, id] { return tabs->close(id); });
    // The hold is tested again here because a checkout may have started while the confirmation was
    // open.
    auto close = [ctx, closing] {
        if (!held(ctx)) closing.run();
    };
    // This one subscribes, so the highlight moves when another tab becomes active.
    auto active = [ctx, id] { return ctx.tabs.active_id().get() == id; };
    return div(
        cls("group relative shrink-0 flex items-center gap-2 rounded-lg border px-3 py-1.5 cursor-pointer "
            "select-none"),
        class_if("border-indigo-500", active), class_if("bg-indigo-50", active),
        class_if("border-slate-200", [active] { return !active(); }),
        class_if("bg-white", [active] { return !active(); }), attr("role", "button"),
        attr("aria-disabled",
             [ctx] { return std::string(ctx.tabs.checkout_tab_id().get().has_value() ? "true" : "false"); }),
        on("click",
           [ctx, id] {
               if (!held(ctx)) ctx.tabs.activate(id);
           }),
        on("dblclick",
           [editing_id, id](Event& e) {
               // A double click arrives after two ordinary clicks, so the chip has normally been
               // activated before its name is edited. Renaming does not look at the hold.
               e.stop_propagation();
               editing_id.set(id);
           }),
        div(cls("flex flex-col leading-tight"),
            show([editing_id, id] { return editing_id.get() == id; },
                 [ctx, editing_id, id, tab] {
                     // The label is taken untracked as the starting text, so a later change to the
                     // tab does not overwrite what is being typed.
                     return rename_field(ctx, editing_id, id,
                                         tab.with_untracked([](const ParkedSale& t) { return t.label; }));
                 },
                 [tab] {
                     return span(
                         cls("text-sm font-medium text-slate-900 whitespace-nowrap max-w-[10rem] truncate"),
                         [tab] { return tab.with([](const ParkedSale& t) { return t.label; }); });
                 }),
            span(cls("text-xs text-slate-500 whitespace-nowrap"),
                 [tab] { return tab.with([](const ParkedSale& t) { return chip_figures(t.cart); }); })),
        button(
            attr("type", "button"), attr("title", "Cerrar cuenta"),
            cls("w-6 h-6 rounded-full text-xs text-slate-500 hover:bg-rose-100 hover:text-rose-700 opacity-0 "
                "group-hover:opacity-100 focus:opacity-100"),
            attr("disabled", [ctx] { return ctx.tabs.checkout_tab_id().get().has_value(); }),
            on("click",
               [ctx, tab, asking, close](Event& e) {
                   // Without this the click would reach the chip as well and activate the tab that
                   // is being closed.
                   e.stop_propagation();
                   if (held(ctx)) return;
                   // The test is on lines, not on the displayed count: a cart whose count shows 0
                   // but which still has a line is asked about. An empty cart closes at once.
                   if (tab.with_untracked([](const ParkedSale& t) { return !t.cart.lines.empty(); }))
                       asking.set(true);
                   else
                       close();
               }),
            on("dblclick", [](Event& e) { e.stop_propagation(); }), "✕"),
        confirm_action_modal::ConfirmActionModal({
            [asking] { return asking.get(); },
            [] { return std::string("Cerrar cuenta"); },
            [] { return std::string("Esta cuenta tiene productos sin cobrar. ¿Cerrarla y descartarla?"); },
            [] { return std::string("Cerrar"); },
            [] { return std::string("Cancelar"); },
            [] { return false; },
            [asking, close] {
                // The question goes away first, whatever happens to the close; if a checkout now
                // holds the tabs, the tab simply stays.
                asking.set(false);
                close();
            },
            [asking] { asking.set(false); },
        }));
}

Node TabsBar() {
    auto ctx = application::app_env::expect_app_env().ctx;
    auto tabs = application::services::use_service<SaleTabs>();
    // Created once here and handed to the chips, which is what lets a double click on one chip end
    // the editing of another.
    auto editing_id = toolkit::reactive::create_signal(std::optional<Uuid>());
    auto openings = toolkit::async::jobs([tabs] { return open_new(tabs); });
    // Rows are matched by tab id, so a chip and its open question stay with their tab when the
    // list changes around it.
    return div(
        cls("flex items-center gap-2 overflow-x-auto py-1"),
        for_each([ctx] { return ctx.tabs.all().get(); },
                 [](const infrastructure::storage::parked_sale::ParkedSale& t) { return t.id; },
                 [ctx, tabs, editing_id](
                     toolkit::reactive::ReadSignal<infrastructure::storage::parked_sale::ParkedSale> tab,
                     toolkit::reactive::ReadSignal<std::size_t>) {
                     // The chip is drawn once; only its name and figures follow the tab.
                     return TabChip({.tab = tab, .editing_id = editing_id, .ctx = ctx, .tabs = tabs});
                 }),
        button(
            attr("type", "button"), attr("title", "Abrir nueva cuenta"),
            cls("shrink-0 rounded-lg border border-dashed border-slate-300 px-3 py-2 text-sm text-slate-600 "
                "hover:bg-slate-50 whitespace-nowrap disabled:opacity-50"),
            attr("disabled", [ctx] { return ctx.tabs.checkout_tab_id().get().has_value(); }),
            on("click", [ctx, openings] { open_unless_held(ctx, openings); }), "+ Nueva cuenta"));
}

}  // namespace quillmark_ui::ui::components::pos::tabs_bar
