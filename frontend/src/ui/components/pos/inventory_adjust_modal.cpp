// inventory_adjust_modal: the single-product stock adjustment dialog.
#include "ui/components/pos/inventory_adjust_modal.hpp"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "application/catalog_service.hpp"
#include "application/inventory_adjustments.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/async_button.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/kit/fields.hpp"
#include "ui/kit/form.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::inventory_adjust_modal {

using namespace toolkit::dom;
using application::catalog_service::CatalogService;
using application::inventory_adjustments::InventoryAdjustments;
using core::PosError;
using core::Result;
using core::Uuid;
using inventory_adjust_rules::adjustment_date_text;
using inventory_adjust_rules::warehouse_label;
using inventory_adjust_rules::warehouses_from_session;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Memo;

namespace {

// Upper limit of the rows offered under the search box; with 40 matches the first 12 are shown and
// the cashier has to narrow the text.
constexpr std::size_t max_suggestions = 12;

// The bare unexpected value converts to a Result of whatever type the calling check returns, so
// each refusal fits on one line.
tl::unexpected<PosError> refuse(std::string text) {
    return tl::unexpected(PosError::message(std::move(text)));
}

const char* const field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 bg-white focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500 disabled:opacity-50";
const char* const label_class = "text-sm font-medium text-slate-700";

}  // namespace

// Turns the typed form into a request, or into the text of the first rule it breaks. The order
// matters: the rights come first, and the later steps dereference the warehouse, product and
// quantity that the earlier ones proved present. It changes no state, so it can be called again
// after each correction.
Result<InventoryAdjustRequest> check_inventory_adjust(
    const std::optional<domain::auth::PosCashierIdentity>& cashier, const InventoryAdjustForm& form) {
    // A missing cashier is refused just like one without the right to adjust.
    if (!cashier || !cashier->can_adjust_inventory())
        return refuse("Solo un Supervisor puede ajustar inventario en esta caja.");
    if (!form.warehouse_id) return refuse("Selecciona una bodega.");
    const auto& allowed = cashier->allowed_warehouse_ids;
    // An empty list of allowed warehouses means no restriction, so the search runs only when the
    // list has entries.
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), *form.warehouse_id) == allowed.end())
        return refuse("La bodega no está habilitada en esta caja.");
    if (!form.selected_product) return refuse("Selecciona un producto.");
    // The quantity goes through the same parser as a cash amount. Unreadable text, zero and
    // negative numbers are all refused, so the sign of the movement lives only in the adjustment
    // type.
    auto quantity = core::money::parse_initial_cash(form.quantity_text);
    if (!quantity || !quantity->is_positive()) return refuse("Indica una cantidad válida mayor a cero.");
    if (form.adjustment_type != "INCREMENT" && form.adjustment_type != "DECREMENT")
        return refuse("Tipo de ajuste inválido.");
    const auto& stock = form.selected_product->stock;
    // Only a decrease is held against the stock, and only when the stock is known. With 5 in
    // stock, taking out 5 passes and leaves 0, while 6 is refused; a product without a stock
    // figure skips this check.
    if (form.adjustment_type == "DECREMENT" && stock && *quantity > *stock)
        return refuse(fmt::format("Stock insuficiente. Actual: {}, ajuste: \u2212{}.", stock->to_string(),
                                  quantity->to_string()));
    // The trimmed copy is both tested and sent, so a reason made of blanks counts as missing.
    std::string reason(core::text::trim(form.reason));
    if (reason.empty()) return refuse("El motivo es obligatorio.");
    auto date = adjustment_date_text(form.date_text);
    if (!date) return refuse("Fecha inválida (usa AAAA-MM-DD).");
    // The quantity stays positive here even for a decrease; whoever reads the request must take
    // the direction from the adjustment type.
    return InventoryAdjustRequest{*form.warehouse_id,   form.selected_product->id, *quantity,
                                  form.adjustment_type, std::move(reason),         *date};
}

namespace {

// ProductPicker: the chosen product with "Cambiar", or the catalogue's suggestions for the
// search text.
Node ProductPicker(Signal<std::optional<CatalogProduct>> selected, Signal<std::string> query,
                   Memo<std::vector<CatalogProduct>> suggestions) {
    // The selection cell alone decides which of the two views is mounted, so choosing a row or
    // pressing "Cambiar" needs no other switch.
    return show(
        [selected] { return selected.get().has_value(); },
        [selected] {
            return div(cls("flex items-center justify-between gap-3 rounded-lg border border-indigo-200 "
                           "bg-indigo-50 px-3 py-2"),
                       span(cls("text-sm font-medium text-slate-900 break-words min-w-0"),
                            [selected] {
                                // The text is computed from the cell each time, and the empty
                                // result covers the moment when the selection is cleared while
                                // this label still exists.
                                auto p = selected.get();
                                return p ? fmt::format("{} ({})", p->name, p->sku) : std::string();
                            }),
                       button(attr("type", "button"),
                              cls("shrink-0 text-sm font-medium text-indigo-700 hover:underline"),
                              on("click", [selected] { selected.set(std::nullopt); }), "Cambiar"));
        },
        [=] {
            return ul(
                cls("max-h-48 overflow-y-auto rounded-lg border border-slate-200 divide-y "
                    "divide-slate-100"),
                for_each(
                    [suggestions] { return suggestions.get(); }, [](const CatalogProduct& p) { return p.id; },
                    [=](const CatalogProduct& p) {
                        return li(button(attr("type", "button"),
                                         cls("w-full text-left px-3 py-2 hover:bg-indigo-50 flex flex-col"),
                                         on("click",
                                            [selected, query, p] {
                                                // The row keeps its own copy of the product, so the
                                                // choice stays valid when the suggestions change.
                                                // Emptying the search text afterwards makes
                                                // "Cambiar" start a new search instead of returning
                                                // to the old one.
                                                selected.set(p);
                                                query.set(std::string());
                                            }),
                                         span(cls("text-sm text-slate-900 break-words"), p.name),
                                         span(cls("text-xs text-slate-500 break-all"), p.sku)));
                    }));
        });
}

// MovementFields: the direction, quantity, date and reason of the movement.
struct MovementFieldsProps {
    // Holds "INCREMENT" or "DECREMENT", the two texts the check accepts.
    Signal<std::string> type;
    // Raw text as typed; it becomes a number only when the movement is saved.
    Signal<std::string> quantity;
    // Bound to a date input, which gives its value as year, month and day joined by hyphens, or an
    // empty text when no date is set.
    Signal<std::string> date;
    Signal<std::string> reason;
};

// The cell holds the warehouse id as text, since that is what a select works with; saving parses
// it back into an id.
Node WarehouseField(Memo<std::vector<domain::auth::PosWarehouseConfig>> warehouses,
                    Signal<std::string> cell) {
    return kit::Select({.label = "Bodega",
                        .value = cell,
                        .options =
                            [warehouses] {
                                std::vector<SelectOption> options;
                                // Reading the memo inside the options callback lets the list
                                // follow a change of cashier.
                                for (const auto& w : warehouses.get())
                                    options.push_back({w.warehouse_id.to_string(), warehouse_label(w)});
                                return options;
                            },
                        .look = kit::FieldLook::Form});
}

Node MovementFields(MovementFieldsProps f) {
    return Node::fragment({
        div(cls("grid grid-cols-2 gap-3"),
            kit::Select({.label = "Tipo",
                         .value = f.type,
                         .options =
                             [] {
                                 // These values must stay equal to the texts compared in
                                 // check_inventory_adjust, otherwise saving is refused as an
                                 // invalid type; the labels are free to change.
                                 return std::vector<SelectOption>{{"INCREMENT", "Entrada (+)"},
                                                                  {"DECREMENT", "Salida (\u2212)"}};
                             },
                         .look = kit::FieldLook::Form}),
            kit::TextField({.label = "Cantidad",
                            .value = f.quantity,
                            .inputmode = "decimal",
                            .look = kit::FieldLook::Form})),
        kit::TextField({.label = "Fecha", .value = f.date, .type = "date", .look = kit::FieldLook::Form}),
        kit::TextField({.label = "Motivo", .value = f.reason, .rows = 3, .look = kit::FieldLook::Form}),
    });
}

Node DialogHeading(toolkit::Fn<void()> close) {
    return div(
        cls("flex items-start justify-between gap-3"),
        div(cls("flex flex-col"), h2(cls("text-lg font-semibold text-slate-900"), "Ajuste de inventario"),
            span(cls("text-xs text-slate-500"), "Solo Supervisores · esta caja")),
        button(attr("type", "button"), attr("aria-label", "Cerrar"),
               cls("text-2xl leading-none text-slate-500 hover:text-slate-800 px-2"), on("click", close),
               "×"));
}

// The busy callback is passed on instead of a plain bool, so both buttons and the label can follow
// the sending while the dialog stays mounted.
Node DialogButtons(toolkit::Fn<bool()> busy, toolkit::Fn<void()> close, toolkit::Fn<void()> save) {
    return div(
        cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"),
        kit::Button({.label = "Cancelar", .on_click = close, .tone = kit::Tone::Secondary, .disabled = busy}),
        kit::Button(
            {.label = [busy] { return async_button::button_label(busy(), "Registrar ajuste", "Guardando…"); },
             .on_click = save,
             .disabled = busy}));
}

// read_catalogue: the products for the opening `round` of the dialog; none before the first.
Task<Result<std::vector<CatalogProduct>>> read_catalogue(std::shared_ptr<InventoryAdjustments> inventory,
                                                         std::uint64_t round) {
    // The resource also asks for round 0, before any opening; answering with an empty list spares
    // a catalogue request for a dialog that may never be used.
    if (round == 0) co_return std::vector<CatalogProduct>{};
    // The service pointer is a by-value parameter, so the coroutine holds its own share and the
    // service outlives the wait.
    auto reading = inventory->catalogue();
    co_return co_await std::move(reading);
}

}  // namespace

// The cells, the memos and the action are created here, outside the dialog content, so they last
// from one opening to the next. Opening prepares the cells and raises the round, which loads the
// catalogue; typing filters it; saving checks the cells and sends the request; success closes the
// dialog and then informs the caller.
Node InventoryAdjustModal(InventoryAdjustModalProps props) {
    auto open = props.open;
    auto on_success = std::move(props.on_success);
    auto ctx = state::app_state::expect_pos_context();
    auto inventory = application::services::use_service<InventoryAdjustments>();

    kit::Form form;
    auto product_query = form.field();
    auto quantity_text = form.field();
    auto reason = form.field();
    // The warehouse and the direction outlive a saved movement; only a cancel resets the type.
    auto warehouse_text = create_signal(std::string());
    auto adjustment_type = create_signal(std::string("INCREMENT"));
    auto date_text = create_signal(core::time::today_local_date_string());
    auto selected_product = create_signal<std::optional<CatalogProduct>>(std::nullopt);
    // Counts the openings. Its value matters only as a change that makes the catalogue resource
    // run again, and as the zero that means "not opened yet".
    auto rounds = create_signal<std::uint64_t>(0);

    auto warehouses = toolkit::reactive::create_memo(
        [ctx] { return warehouses_from_session(ctx.session.cashier().get()); });
    // The catalogue is read afresh each time the dialog opens.
    auto catalogue = resource([rounds] { return rounds.get(); },
                              [inventory](std::uint64_t round) { return read_catalogue(inventory, round); });
    // Typing only filters the list already loaded and sends no new request. While the catalogue
    // has no value, the filter gets an empty list and there is nothing to suggest.
    auto suggestions = toolkit::reactive::create_memo([catalogue, product_query] {
        auto found = CatalogService::filter(catalogue.value().value_or(std::vector<CatalogProduct>{}),
                                            product_query.get());
        // The size test is needed because resize would also lengthen a shorter list with blank
        // products.
        if (found.size() > max_suggestions) found.resize(max_suggestions);
        return found;
    });

    on_open([open] { return open.get(); },
            [=] {
                // A text that parses as an id is kept, so the cashier's last warehouse stays
                // chosen. Otherwise the first warehouse of the session is taken; when there is
                // none, the text is left alone and saving asks for a warehouse.
                if (!Uuid::parse(warehouse_text.get_untracked())) {
                    auto list = warehouses.get_untracked();
                    if (!list.empty()) warehouse_text.set(list.front().warehouse_id.to_string());
                }
                // Set again at each opening, because a till left running past midnight would still
                // hold the date from when the component was created.
                date_text.set(core::time::today_local_date_string());
                selected_product.set(std::nullopt);
                form.reset();
                // The first opening moves the counter from 0 to 1 and so starts the first real
                // read. The untracked read keeps this callback from depending on the counter it
                // writes.
                rounds.set(rounds.get_untracked() + 1);
            });

    auto send =
        action([inventory](InventoryAdjustRequest request) { return inventory->adjust(std::move(request)); },
               [=](const Result<void>& sent) {
                   // A failed sending leaves the dialog open with everything typed, so the cashier
                   // can correct it or try again.
                   if (!sent) return form.fail(sent.error().display());
                   // The dialog is closed before the callback runs, and the callback may be
                   // absent. This path sets the cell directly instead of calling close, which
                   // would put the direction back to "INCREMENT".
                   open.set(false);
                   if (on_success) on_success();
               });
    auto close = [=] {
        // The cancel button is disabled while sending, but the cross and the Escape key also end
        // up here, so the guard has to be in the handler. It keeps the dialog open until the
        // answer can be shown.
        if (send.pending()) return;
        open.set(false);
        adjustment_type.set(std::string("INCREMENT"));
    };
    auto save = [=] {
        // Stops a second save while one is in flight, even if the click arrives before the button
        // is drawn as disabled; otherwise the same movement could be sent twice.
        if (send.pending()) return;
        // Text that is not an id becomes an empty warehouse, which the check reports as a missing
        // choice instead of failing here.
        auto parsed = Uuid::parse(warehouse_text.get_untracked());
        InventoryAdjustForm typed{parsed ? std::optional<Uuid>(*parsed) : std::nullopt,
                                  selected_product.get_untracked(),
                                  quantity_text.get_untracked(),
                                  adjustment_type.get_untracked(),
                                  reason.get_untracked(),
                                  date_text.get_untracked()};
        // The cashier is read at the moment of saving, so the rights of whoever is signed in now
        // decide, not of the one who opened the dialog.
        auto request = check_inventory_adjust(ctx.session.cashier().get_untracked(), typed);
        if (!request) return form.fail(request.error().display());
        // Removes the message of an earlier attempt before sending, so an old refusal is not shown
        // beside "Guardando…".
        form.clear_error();
        send.run(std::move(*request));
    };
    // Asks the action on each call, so a reactive reader of this callback is updated when the
    // sending starts and ends.
    auto busy = [send] { return send.pending(); };

    // The dialog content exists only while the open cell is true. The caller owns that cell and
    // opens the dialog by setting it.
    return show([open] { return open.get(); },
                [=] {
                    // Escape gets the same handler as the cancel button, so it also waits for a
                    // running request and resets the direction.
                    auto options = kit::dialog_options({.label = "Ajuste de inventario",
                                                        .width = kit::DialogWidth::Large,
                                                        .scrolls = true,
                                                        .on_escape = close});
                    return modal(std::move(options), [=] {
                        return Node::fragment({
                            DialogHeading(close),
                            kit::ErrorBox([form] { return form.error(); }),
                            WarehouseField(warehouses, warehouse_text),
                            div(cls("flex flex-col gap-1"), span(cls(label_class), "Buscar producto"),
                                input(attr("type", "search"), attr("autocomplete", "off"),
                                      attr("placeholder", "Nombre, SKU o código…"), cls(field_class),
                                      bind_value(product_query)),
                                ProductPicker(selected_product, product_query, suggestions)),
                            MovementFields({.type = adjustment_type,
                                            .quantity = quantity_text,
                                            .date = date_text,
                                            .reason = reason}),
                            DialogButtons(busy, close, save),
                        });
                    });
                });
}

}  // namespace quillmark_ui::ui::components::pos::inventory_adjust_modal
