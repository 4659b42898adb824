/*
 * Builds the admin form that applies one stock adjustment with several product lines to a
 * warehouse. The page function owns the signals for warehouse, direction, date, reason and lines,
 * and the parts below receive handles to them, so nodes can be rebuilt without losing what was
 * typed. Each line is known by a numeric key: rows read and edit their line by looking that key up
 * in the shared vector, so keys must stay unique within it. Applying gathers the raw text into a
 * form, has it checked, and only then sends the request; success resets the lines and the reason,
 * while refusal leaves them for correction. The page also follows the session, which decides who
 * may use it and which warehouses are offered.
 */
#include "ui/pages/inventory_adjust_admin_page.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "application/inventory_adjustments.hpp"
#include "application/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/loading_overlay.hpp"
#include "ui/kit/fields.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/inventory_admin_lines.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using namespace inventory_admin_lines;
using application::inventory_adjustments::BulkInventoryAdjustmentResult;
using application::inventory_adjustments::InventoryAdjustments;
using components::pos::inventory_adjust_rules::warehouse_label;
using components::pos::inventory_adjust_rules::warehouses_from_session;
using core::Result;
using core::Uuid;
using domain::auth::PosWarehouseConfig;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

// Shared by the product search and the quantity and cost fields, so they look alike within a row.
const char* const admin_field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 bg-white focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500 disabled:opacity-50";

struct RowProps {
    // A snapshot from when the row was built; only its key is used. Reading other fields from it
    // would show old values, because edits go to lines and not to this copy.
    LineDraft draft;
    Signal<std::vector<LineDraft>> lines;
    toolkit::Fn<std::vector<CatalogProduct>()> catalog;
    // One signal for the whole table, holding the key of the line whose search is active, so two
    // rows cannot show suggestions at once.
    Signal<std::optional<std::uint64_t>> search_focus_key;
    toolkit::Fn<bool()> busy;
};

// edit_line: applies `change` to the line with `key`, if it is still there.
template <class F>
void edit_line(Signal<std::vector<LineDraft>> lines, std::uint64_t key, F change) {
    // Changes a copy and sets it back, so readers are notified once with a complete vector. The
    // untracked read keeps the calling event handler free of subscriptions.
    auto all = lines.get_untracked();
    auto it = std::find_if(all.begin(), all.end(), [key](const LineDraft& l) { return l.key == key; });
    // The line may have been deleted in the meantime; nothing is set then, so no reader is woken
    // for an edit without effect.
    if (it == all.end()) return;
    change(*it);
    lines.set(std::move(all));
}

// ProductCell: the line's product with "Cambiar", or its search field and the suggestions
// while the field has the focus.
Node ProductCell(RowProps props, toolkit::Fn<bool()> has_product) {
    // The values are taken out of props so the closures below can capture them by copy; these
    // closures run long after this function has returned.
    auto key = props.draft.key;
    auto lines = props.lines;
    auto catalog = props.catalog;
    auto focus = props.search_focus_key;
    auto busy = props.busy;
    // Recomputed when the lines, the active search or the catalogue change. As a memo it is worked
    // out once for both the visibility test and the list itself.
    auto suggestions = toolkit::reactive::create_memo([=] {
        auto all = lines.get();
        std::string search = row_search(all, key);
        if (focus.get() != key || core::text::is_blank(search) || has_product())
            return std::vector<CatalogProduct>{};
        return line_suggestions(catalog(), all, search);
    });
    // Swaps between a label with its button and the search field, depending on whether the line
    // has a product; the suggestions follow beneath as a separate block.
    return td(cls("px-2 py-2 align-top min-w-[14rem]"),
              show(
                  has_product,
                  [=] {
                      return div(cls("flex items-center justify-between gap-2"),
                                 span(cls("text-sm text-slate-900 break-words min-w-0"),
                                      [lines, key] { return row_product_label(lines.get(), key); }),
                                 button(attr("type", "button"),
                                        cls("shrink-0 text-xs font-medium text-indigo-700 hover:underline "
                                            "disabled:opacity-50"),
                                        attr("disabled", busy),
                                        on("click",
                                           [lines, key] {
                                               // Clearing the product makes has_product false,
                                               // which brings back the search field, and clearing
                                               // the text makes that field start empty.
                                               edit_line(lines, key, [](LineDraft& l) {
                                                   l.product.reset();
                                                   l.search.clear();
                                               });
                                           }),
                                        "Cambiar"));
                  },
                  [=] {
                      // The value is bound to the line, so a reset of the line also empties the
                      // field. Nothing here clears the focus key on blur: clicking a suggestion
                      // takes the focus from the input, and the list must still exist when the
                      // click arrives.
                      return input(attr("type", "search"), attr("autocomplete", "off"),
                                   attr("placeholder", "SKU, código o nombre"), cls(admin_field_class),
                                   prop("value", [lines, key] { return row_search(lines.get(), key); }),
                                   on("focus", [focus, key] { focus.set(key); }),
                                   on("input", [lines, focus, key](Event& e) {
                                       std::string text = e.target_value();
                                       // Typing drops a chosen product just as choosing one clears
                                       // the text, so a line does not carry a product together
                                       // with unrelated search words.
                                       edit_line(lines, key, [&text](LineDraft& l) {
                                           l.search = text;
                                           l.product.reset();
                                       });
                                       // Choosing a product empties the focus key, so typing sets
                                       // it again to make sure that suggestions appear for this
                                       // line.
                                       focus.set(key);
                                   }));
                  }),
              show([suggestions] { return !suggestions.get().empty(); },
                   [=] {
                       return ul(
                           cls("mt-1 max-h-56 overflow-y-auto rounded-lg border border-slate-200 bg-white "
                               "shadow-sm divide-y divide-slate-100"),
                           for_each([suggestions] { return suggestions.get(); },
                                    [](const CatalogProduct& p) { return p.id; },
                                    [=](const CatalogProduct& p) {
                                        // The closure copies the product, because the list, and
                                        // with it the reference p, can be replaced before or
                                        // during the click.
                                        return li(button(
                                            attr("type", "button"),
                                            cls("w-full text-left px-3 py-2 hover:bg-indigo-50 flex "
                                                "flex-col"),
                                            on("click",
                                               [lines, focus, key, p] {
                                                   // Storing the product hides the search field through
                                                   // has_product. The stock shown in the row then comes
                                                   // from this stored copy of the product, looked up
                                                   // through the line.
                                                   edit_line(lines, key, [&p](LineDraft& l) {
                                                       l.product = p;
                                                       l.search.clear();
                                                   });
                                                   // Releases the active search, so no line offers
                                                   // suggestions until a search field is used again.
                                                   focus.set(std::nullopt);
                                               }),
                                            span(cls("text-sm text-slate-900 break-words"),
                                                 fmt::format("{} — {}", p.sku, p.name)),
                                            span(cls("text-xs text-slate-500"), "Stock: " + stock_text(p))));
                                    }));
                   }));
}

// Sets up one table row whose cells look their line up by key on each read. Edits in other rows
// replace the whole vector, but this row keeps showing its own line.
Node AdminAdjustLineRow(RowProps props) {
    auto key = props.draft.key;
    auto lines = props.lines;
    auto busy = props.busy;
    // A deleted line counts as having no product, so a computation that still runs once for a
    // removed row finds a valid answer instead of reading past the end.
    auto has_product = [lines, key] {
        auto all = lines.get();
        auto it = std::find_if(all.begin(), all.end(), [key](const LineDraft& l) { return l.key == key; });
        return it != all.end() && it->product.has_value();
    };
    // Makes the quantity and cost cells from a pair of functions, one that reads the field by key
    // and one that writes it. Both fields keep the text as typed; the decimal input mode merely
    // suggests a keyboard, so letters can still get in and are left for the check in apply.
    auto text_cell = [=](auto read, auto write, const char* placeholder) {
        return td(cls("px-2 py-2 align-top"),
                  input(attr("type", "text"), attr("inputmode", "decimal"), attr("placeholder", placeholder),
                        cls(std::string(admin_field_class) + " min-w-[6rem]"),
                        prop("value", [lines, key, read] { return read(lines.get(), key); }),
                        on("input", [lines, key, write](Event& e) {
                            std::string text = e.target_value();
                            // Capturing by reference is fine here because edit_line calls the
                            // function before it returns, while text is still alive.
                            edit_line(lines, key, [&](LineDraft& l) { write(l, text); });
                        })));
    };

    return tr(
        cls("border-t border-slate-100"), ProductCell(props, has_product),
        td(cls("px-2 py-2 align-top text-sm text-slate-700 whitespace-nowrap"),
           [lines, key] { return row_stock_label(lines.get(), key); }),
        text_cell([](const std::vector<LineDraft>& all, std::uint64_t k) { return row_qty(all, k); },
                  [](LineDraft& l, const std::string& t) { l.qty = t; }, ""),
        text_cell([](const std::vector<LineDraft>& all, std::uint64_t k) { return row_cost(all, k); },
                  [](LineDraft& l, const std::string& t) { l.cost = t; }, "Opcional"),
        td(cls("px-2 py-2 align-top text-right"),
           button(attr("type", "button"), attr("title", "Eliminar línea"),
                  cls("px-2 text-xl leading-none text-slate-500 hover:text-red-600 disabled:opacity-50"),
                  attr("disabled", busy),
                  on("click",
                     [lines, key] {
                         // Erases by key and not by position, since the row's position may have
                         // changed after earlier deletions.
                         auto all = lines.get_untracked();
                         std::erase_if(all, [key](const LineDraft& l) { return l.key == key; });
                         if (all.empty()) all.push_back(empty_line(0));
                         lines.set(std::move(all));
                     }),
                  "×")));
}

// HeadFields: the warehouse, direction and date the whole adjustment shares.
Node HeadFields(toolkit::reactive::Memo<std::vector<PosWarehouseConfig>> warehouses,
                Signal<std::string> warehouse, Signal<std::string> type, Signal<std::string> date) {
    return div(
        cls("bg-white rounded-2xl border border-slate-200 shadow-sm p-4 grid grid-cols-1 gap-3 "
            "md:grid-cols-3"),
        kit::Select({.label = "Bodega *",
                     .value = warehouse,
                     .options =
                         [warehouses] {
                             // Rebuilt from the session's warehouses, with the "Selecciona…"
                             // choice first. The values are UUID text, which has_warehouse,
                             // add_line and apply parse again.
                             std::vector<SelectOption> options{{"", "Selecciona…"}};
                             for (const auto& w : warehouses.get())
                                 options.push_back({w.warehouse_id.to_string(), warehouse_label(w)});
                             return options;
                         },
                     .look = kit::FieldLook::Form}),
        kit::Select({.label = "Tipo *",
                     .value = type,
                     .options =
                         [] {
                             // The codes are what the signal stores and apply hands to the check;
                             // the Spanish labels are only shown. The page starts with
                             // "INCREMENT", so that code must remain among the options.
                             return std::vector<SelectOption>{{"INCREMENT", "Entrada (incremento)"},
                                                              {"DECREMENT", "Salida (decremento)"}};
                         },
                     .look = kit::FieldLook::Form}),
        kit::TextField({.label = "Fecha *", .value = date, .type = "date", .look = kit::FieldLook::Form}));
}

// What the line table needs from the page. It is passed on to each row except for has_warehouse
// and add_line, which belong to the table as a whole.
struct LinesProps {
    Signal<std::vector<LineDraft>> lines;
    toolkit::Fn<std::vector<CatalogProduct>()> catalog;
    Signal<std::optional<std::uint64_t>> search_focus_key;
    toolkit::Fn<bool()> busy;
    toolkit::Fn<bool()> has_warehouse;
    toolkit::Fn<void()> add_line;
};

// Lines: "+ Nueva línea" and the lines' table once a warehouse is chosen.
Node Lines(LinesProps props) {
    auto busy = props.busy;
    auto has_warehouse = props.has_warehouse;
    // A fragment adds no element of its own, so the heading bar and the table become direct
    // children of the form's column and take its spacing.
    return Node::fragment({
        div(cls("flex items-center justify-between gap-3"),
            h2(cls("text-base font-semibold text-slate-900"), "Líneas del ajuste"),
            button(attr("type", "button"),
                   cls("px-3 py-2 rounded-lg border border-indigo-300 text-indigo-700 text-sm font-medium "
                       "hover:bg-indigo-50 disabled:opacity-50"),
                   attr("disabled", [busy, has_warehouse] { return busy() || !has_warehouse(); }),
                   on("click", props.add_line), "+ Nueva línea")),
        show(
            has_warehouse,
            [props] {
                // Rows are keyed by the line's key. Each keystroke replaces the whole vector, and
                // the stable key lets the existing row and its input stay, so the field being
                // typed in does not lose the cursor.
                return div(cls("bg-white rounded-2xl border border-slate-200 shadow-sm overflow-x-auto"),
                           table(cls("w-full text-left"),
                                 thead(tr(cls("text-xs uppercase tracking-wide text-slate-500"),
                                          th(cls("px-2 py-2"), "Producto"), th(cls("px-2 py-2"), "Stock"),
                                          th(cls("px-2 py-2"), "Cantidad"),
                                          th(cls("px-2 py-2"), "Nuevo costo"), th(cls("px-2 py-2")))),
                                 tbody(for_each([lines = props.lines] { return lines.get(); },
                                                [](const LineDraft& l) { return l.key; },
                                                [props](const LineDraft& l) {
                                                    // Only the key is taken from the copied draft; the
                                                    // shared signals passed beside it are what the row
                                                    // displays and edits.
                                                    return AdminAdjustLineRow(
                                                        {.draft = l,
                                                         .lines = props.lines,
                                                         .catalog = props.catalog,
                                                         .search_focus_key = props.search_focus_key,
                                                         .busy = props.busy});
                                                }))));
            },
            [] {
                return p(cls("text-sm text-slate-500 rounded-xl border border-dashed border-slate-300 p-4"),
                         "Selecciona una bodega para agregar productos.");
            }),
    });
}

Node AdminHeader() {
    return header(
        cls("flex items-center gap-3 px-4 py-3 bg-white border-b border-slate-200"),
        button(attr("type", "button"), cls("text-sm font-medium text-indigo-700 hover:underline"),
               on("click", [] { toolkit::router::navigate("/pos"); }), "← Volver"),
        div(cls("flex flex-col"), h1(cls("text-lg font-semibold text-slate-900"), "Ajuste admin"),
            span(cls("text-xs text-slate-500"), "Multi-línea · un documento y asiento consolidado")));
}

// read_catalogue: the catalogue once the page may be used (none before).
Task<Result<std::vector<CatalogProduct>>> read_catalogue(
    std::shared_ptr<InventoryAdjustments> inventory, std::optional<std::vector<PosWarehouseConfig>> usable) {
    // Only the presence of the warehouse list matters here, and its contents are not used for the
    // query. An absent list means the cashier may not use the page, and no request is made.
    if (!usable) co_return std::vector<CatalogProduct>{};
    auto reading = inventory->catalogue();
    co_return co_await std::move(reading);
}

// follow_warehouses: while none is chosen, the register's first warehouse is.
void follow_warehouses(toolkit::reactive::Memo<bool> can_admin,
                       toolkit::reactive::Memo<std::vector<PosWarehouseConfig>> warehouses,
                       Signal<std::string> warehouse) {
    // Depends on the permission and the warehouse list alone, so it runs when the session brings
    // new ones and not when the user picks a warehouse.
    toolkit::reactive::create_effect([=] {
        if (!can_admin.get()) return;
        auto list = warehouses.get();
        // Setting the warehouse inside untrack keeps this effect from depending on the signal it
        // writes, which would make it trigger itself.
        toolkit::reactive::untrack([&] {
            // Fills in a default only when the current text is not a UUID. With warehouses A and
            // B, A is set at first; once the user picks B, a later session update leaves B in
            // place. An empty list changes nothing.
            if (!Uuid::parse(warehouse.get_untracked()) && !list.empty())
                warehouse.set(list.front().warehouse_id.to_string());
        });
    });
}

// page_catalogue: the catalogue, read again whenever the register's warehouses change.
toolkit::Fn<std::vector<CatalogProduct>()> page_catalogue(
    std::shared_ptr<InventoryAdjustments> inventory, toolkit::reactive::Memo<bool> can_admin,
    toolkit::reactive::Memo<std::vector<PosWarehouseConfig>> warehouses) {
    // The source value carries the warehouses so that a change in them counts as a new source and
    // starts a new read; without permission it is nullopt.
    auto catalogue =
        resource([=] { return can_admin.get() ? std::optional(warehouses.get()) : std::nullopt; },
                 [inventory](std::optional<std::vector<PosWarehouseConfig>> usable) {
                     return read_catalogue(inventory, std::move(usable));
                 });
    // While there is no value the rows get an empty catalogue, so a search simply finds no
    // suggestions.
    return [catalogue] { return catalogue.value().value_or(std::vector<CatalogProduct>{}); };
}

using Send = toolkit::async::Action<Result<BulkInventoryAdjustmentResult>, BulkInventoryAdjustmentRequest>;

// SentForm: what a sent adjustment tells and what it starts anew.
struct SentForm {
    // These are handles to the page's own signals, so writing through a copy of this struct
    // updates what the form shows.
    Signal<std::optional<std::string>> error;
    Signal<std::optional<std::string>> success;
    Signal<std::vector<LineDraft>> lines;
    // Must be reset together with lines: it has to stay above each key in use, or two rows would
    // answer to the same key.
    Signal<std::uint64_t> next_line_key;
    Signal<std::string> reason;
};

// send_adjustment: a refused adjustment says why; a registered one is told and the form starts
// anew, keeping the warehouse, direction and date.
Send send_adjustment(std::shared_ptr<InventoryAdjustments> inventory, SentForm f) {
    // Takes the request by value and moves it on, so the form's signals can change while it is
    // being sent without altering what was asked for.
    return action(
        [inventory](BulkInventoryAdjustmentRequest request) {
            return inventory->adjust_bulk(std::move(request));
        },
        [f](const Result<BulkInventoryAdjustmentResult>& sent) {
            // A refusal touches only the error; lines and reason stay so the user can correct them
            // and apply again.
            if (!sent) return f.error.set(sent.error().display());
            // A registered adjustment may come back without a reference, and the message then says
            // "OK" in its place. With reference "AJ-7" and 3 lines it reads "Ajuste registrado:
            // AJ-7 (3 líneas)."
            std::string reference =
                sent->reference_number.empty() ? std::string("OK") : sent->reference_number;
            f.success.set(fmt::format("Ajuste registrado: {} ({} líneas).", reference, sent->line_count));
            // The blank line takes key 0, and the counter then goes back to 1, the same state the
            // page starts in. Resetting only one of them would break the uniqueness of later keys
            // or let them keep growing.
            f.lines.set(std::vector<LineDraft>{empty_line(0)});
            f.next_line_key.set(1);
            f.reason.set(std::string());
        });
}

// Holds signals for what the user edits and the nested LinesProps for the table. The button reads
// busy and has_warehouse from that nested part, so both follow the same conditions.
struct AdjustFormProps {
    Signal<std::optional<std::string>> error;
    Signal<std::optional<std::string>> success;
    toolkit::reactive::Memo<std::vector<PosWarehouseConfig>> warehouses;
    Signal<std::string> warehouse;
    Signal<std::string> type;
    Signal<std::string> date;
    LinesProps lines;
    Signal<std::string> reason;
    toolkit::Fn<void()> apply;
};

// AdjustForm: the last adjustment's outcome, the shared fields, the lines, the reason and the
// button that applies it.
Node AdjustForm(AdjustFormProps f) {
    auto busy = f.lines.busy;
    auto has_warehouse = f.lines.has_warehouse;
    // The outcome stands above the fields, in separate boxes for error and success. The apply
    // button is disabled while a request runs and until a warehouse is chosen.
    return div(cls("w-full max-w-4xl mx-auto px-4 py-6 flex flex-col gap-4"),
               kit::ErrorBox([error = f.error] { return error.get(); }),
               kit::Notice({.message = [success = f.success] { return success.get(); },
                            .tone = kit::NoticeTone::Success}),
               HeadFields(f.warehouses, f.warehouse, f.type, f.date), Lines(f.lines),
               kit::TextField({.label = "Razón del ajuste *",
                               .value = f.reason,
                               .placeholder = "Conteo físico, merma, sobrante, etc.",
                               .rows = 3,
                               .look = kit::FieldLook::Form}),
               kit::Button({.label = "Ajustar inventario",
                            .on_click = f.apply,
                            .disabled = [busy, has_warehouse] { return busy() || !has_warehouse(); },
                            .large = true}));
}

}  // namespace

Node InventoryAdjustAdminPage() {
    auto ctx = state::app_state::expect_pos_context();
    auto inventory = application::services::use_service<InventoryAdjustments>();

    // A memo passes on only a changed answer, so a session update that leaves the permission as it
    // was does not read the catalogue again on its account.
    auto can_admin = toolkit::reactive::create_memo([ctx] {
        auto s = ctx.session.cashier().get();
        return s && s->can_adjust_inventory_admin();
    });
    auto warehouses = toolkit::reactive::create_memo(
        [ctx] { return warehouses_from_session(ctx.session.cashier().get()); });
    auto warehouse_text = create_signal(std::string());
    auto adjustment_type = create_signal(std::string("INCREMENT"));
    // Starts at the local calendar day. It is computed once when the page is built, so a page left
    // open past midnight keeps the earlier date until the user changes it.
    auto date_text = create_signal(core::time::today_local_date_string());
    auto reason = create_signal(std::string());
    // Starts at 1 because the first line, created just below, already has key 0.
    auto next_line_key = create_signal<std::uint64_t>(1);
    auto lines = create_signal(std::vector<LineDraft>{empty_line(0)});
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    auto success_message = create_signal<std::optional<std::string>>(std::nullopt);
    auto search_focus_key = create_signal<std::optional<std::uint64_t>>(std::nullopt);
    // Reads the signal with tracking, so the table and the buttons react when a warehouse is
    // chosen. The handlers below parse the untracked text instead.
    auto has_warehouse = [warehouse_text] { return Uuid::parse(warehouse_text.get()).has_value(); };

    // Leaves only when a session is known to lack the permission; while there is none, the page
    // stays with the form hidden. The destination comes from the session, as the home path can
    // differ by cashier.
    toolkit::reactive::create_effect([ctx] {
        auto s = ctx.session.cashier().get();
        if (s && !s->can_adjust_inventory_admin()) toolkit::router::navigate(std::string(s->pos_home_path()));
    });
    follow_warehouses(can_admin, warehouses, warehouse_text);
    auto catalog = page_catalogue(inventory, can_admin, warehouses);

    auto send = send_adjustment(inventory, {.error = error,
                                            .success = success_message,
                                            .lines = lines,
                                            .next_line_key = next_line_key,
                                            .reason = reason});
    auto busy = [send] { return send.pending(); };

    auto add_line = [=] {
        if (send.pending() || !Uuid::parse(warehouse_text.get_untracked())) return;
        auto all = lines.get_untracked();
        all.push_back(empty_line(next_line_key.get_untracked()));
        next_line_key.set(next_line_key.get_untracked() + 1);
        lines.set(std::move(all));
    };
    auto apply = [=] {
        // Stops a second click from registering the adjustment twice while the first request is
        // still running.
        if (send.pending()) return;
        auto parsed = Uuid::parse(warehouse_text.get_untracked());
        // A warehouse that does not parse goes in as an empty optional, so check_bulk_adjustment
        // receives the incomplete form and can refuse it with its own message.
        BulkAdjustForm form{parsed ? std::optional<Uuid>(*parsed) : std::nullopt,
                            adjustment_type.get_untracked(), date_text.get_untracked(),
                            reason.get_untracked(), lines.get_untracked()};
        // Turns the typed text into a request or an error. The current session goes in too, so the
        // check sees the cashier as of now and not as of when the page was built.
        auto request = check_bulk_adjustment(ctx.session.cashier().get_untracked(), form);
        if (!request) return error.set(request.error().display());
        // Both messages are cleared before sending, so whatever shows afterwards belongs to this
        // attempt.
        error.set(std::nullopt);
        success_message.set(std::nullopt);
        send.run(std::move(*request));
    };

    // Called by show when the cashier may use the page. The signals are created outside it, so
    // hiding the form and showing it again keeps the entered values.
    auto form_view = [=] {
        return AdjustForm({.error = error,
                           .success = success_message,
                           .warehouses = warehouses,
                           .warehouse = warehouse_text,
                           .type = adjustment_type,
                           .date = date_text,
                           .lines = {.lines = lines,
                                     .catalog = catalog,
                                     .search_focus_key = search_focus_key,
                                     .busy = busy,
                                     .has_warehouse = has_warehouse,
                                     .add_line = add_line},
                           .reason = reason,
                           .apply = apply});
    };

    // The outer box is positioned, which gives the overlay something to cover. Header and overlay
    // do not depend on the permission; only the form does.
    return div(cls("relative min-h-full bg-slate-50 flex flex-col"), AdminHeader(),
               show([can_admin] { return can_admin.get(); }, form_view),
               components::LoadingOverlay(busy, std::string("Aplicando ajuste de inventario…")));
}

}  // namespace quillmark_ui::ui::pages
