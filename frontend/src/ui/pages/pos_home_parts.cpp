// pos_home_parts: pieces of the sale screen shared by both layouts.
#include "ui/pages/pos_home_parts.hpp"

#include <fmt/format.h>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/layers.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/components/pos/cart_item_edit_panel.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/components/pos/gift_iva_modal.hpp"
#include "ui/components/pos/layaway_payment_modal.hpp"
#include "ui/components/pos/payment_modal.hpp"
#include "ui/components/pos/product_grid.hpp"
#include "ui/components/pos/product_search_bar.hpp"
#include "ui/components/pos/supervisor_override_modal.hpp"
#include "ui/components/pos/warehouse_picker_modal.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::pages::pos_home_parts {

using namespace toolkit::dom;

// Builds the pieces of the sale screen that both layouts place: notices, catalogue area, search
// field and dialogs. The pieces read the model's signals inside functions, so they follow a change
// without the layout's help. What the cashier does goes back through the model's functions or
// signals, and those changes open or close the pieces in turn. The handlers hold the model by
// shared pointer, so it lives at least as long as they do. The flags passed in cover the
// differences between the compact and the desktop layout.
Node WarehouseLine(PosHomeModelPtr m) {
    return p(cls("text-xs text-slate-500"), attr("title", "Bodega activa"),
             [m] { return fmt::format("Bodega: {}", m->warehouse_label.get()); });
}

// The two notices have separate signals, so both can be on screen at once and each closes alone.
Node Banners(PosHomeModelPtr m) {
    return Node::fragment({
        show([m] { return m->scan_feedback.get().has_value(); },
             [m] {
                 // The fallback covers a read after the notice was cleared but before its node is
                 // gone; it gives an empty text and no success.
                 auto success = [m] { return m->scan_feedback.get().value_or(ScanBanner{}).success; };
                 // Colours and text are functions because one notice can replace another while the
                 // box stays up: a success after a failure turns it from amber to green.
                 return div(
                     cls("flex items-center justify-between gap-2 rounded-lg border px-3 py-2 text-sm"),
                     class_if("bg-emerald-50", success), class_if("border-emerald-200", success),
                     class_if("text-emerald-800", success),
                     class_if("bg-amber-50", [success] { return !success(); }),
                     class_if("border-amber-200", [success] { return !success(); }),
                     class_if("text-amber-900", [success] { return !success(); }), attr("role", "status"),
                     span([m] { return m->scan_feedback.get().value_or(ScanBanner{}).text; }),
                     button(attr("type", "button"), attr("aria-label", "Cerrar aviso"), cls("px-2"),
                            on("click", [m] { m->scan_feedback.set(std::nullopt); }), "×"));
             }),
        show([m] { return m->out_of_stock_name.get().has_value(); },
             [m] {
                 // An alert is announced at once by a screen reader, while the status above waits
                 // its turn: here the product did not reach the cart.
                 return div(
                     cls("flex items-center justify-between gap-2 rounded-lg border border-red-200 bg-red-50 "
                         "px-3 py-2 text-sm text-red-800"),
                     attr("role", "alert"), span([m] {
                         return fmt::format("Sin stock: {}", m->out_of_stock_name.get().value_or(""));
                     }),
                     button(attr("type", "button"), attr("aria-label", "Cerrar aviso"), cls("px-2"),
                            on("click", [m] { m->out_of_stock_name.set(std::nullopt); }), "×"));
             }),
    });
}

Node CatalogueArea(PosHomeModelPtr m, bool compact) {
    // The block below depends on this flag and not on the list itself, so a new filter result
    // reaches the grid through the grid's own function instead of through this block.
    auto empty = toolkit::reactive::create_memo(
        [m] { return m->shown.with([](const auto& s) { return s->empty(); }); });
    return dynamic([m, compact, empty] {
        // Tested before emptiness: while the first load runs the list is empty too, and the empty
        // message with its retry button would be premature.
        if (m->catalog_waiting.get())
            return div(
                cls("flex flex-col items-center justify-center gap-3 py-16 text-slate-500"),
                div(cls("w-8 h-8 rounded-full border-4 border-slate-200 border-t-indigo-600 animate-spin")),
                p("Cargando catálogo…"));
        if (empty.get())
            return div(
                cls("flex flex-col items-center justify-center gap-3 py-16 text-center px-4"),
                p(cls("text-lg font-semibold text-slate-700"), "Catálogo vacío"),
                compact ? Node()
                        : p(cls("text-sm text-slate-500 max-w-md"),
                            "No hay productos en caché ni se pudo sincronizar con el servidor. Verifica la "
                            "conexión y que la sesión POS siga activa."),
                kit::Button({.label = compact ? "Reintentar" : "Reintentar sincronización",
                             .on_click = [m] { refresh_screen(m); }}));
        // Clicks go through add_from_grid, so a tile obeys the same policy as a scan and gives the
        // focus back to the search field.
        return components::pos::product_grid::ProductGrid(
            {[m] { return m->shown.get(); },
             [m](const CatalogProduct& product) { add_from_grid(m, product); }});
    });
}

Node WarehousePicker(PosHomeModelPtr m) {
    return show([m] { return m->warehouse_picker_open.get(); },
                [m] {
                    // The ids and labels are read when the picker is built and are paired by
                    // position. Choosing and cancelling both close it through the model, which
                    // also drops the pending product.
                    return components::pos::warehouse_picker_modal::WarehousePickerModal(
                        {picker_warehouses(*m), picker_labels(*m),
                         [m](core::Uuid id) { select_warehouse(m, id); }, [m] { cancel_warehouse(m); }});
                });
}

// The pending product is itself the open state: there is no second flag that could disagree with
// it, and clearing it closes the question.
Node StockConfirmation(PosHomeModelPtr m, bool compact) {
    return components::pos::confirm_action_modal::ConfirmActionModal({
        [m] { return m->pending_stock_confirmation.get().has_value(); },
        [] { return std::string("Producto sin stock"); },
        [m, compact] {
            // Empty once the product is cleared, in case the text is read again while the dialog
            // closes. The compact layout puts the question on a line of its own.
            auto product = m->pending_stock_confirmation.get();
            return product ? stock_question(*product, compact) : std::string();
        },
        [] { return std::string("Agregar"); },
        [] { return std::string("Cancelar"); },
        [] { return false; },
        [m] { confirm_stock_add(m); },
        [m] { cancel_stock_add(m); },
    });
}

Node SearchBar(PosHomeModelPtr m, bool visually_hidden) {
    // The field shares the model's search signal, so a code placed there by scan_read shows in it
    // and a single match empties it. Its submit takes the same path as a scan.
    components::pos::product_search_bar::ProductSearchBarProps props{
        m->search,
        // The compact cart's hidden field is built when the cart comes to the front, after
        // the counter moved: it takes the focus as it is placed.
        true,
        visually_hidden,
        [m](std::string text) { scan_submit(m, std::move(text)); },
        [m] { return static_cast<std::uint64_t>(m->focus_nonce.get()); },
    };
    // The hidden field gets no group selector. Groups already chosen still filter the grid, since
    // the model keeps them.
    if (!visually_hidden) {
        props.product_groups = [m] { return m->product_groups.get(); };
        props.selected_group_ids = m->selected_group_ids;
    }
    return components::pos::product_search_bar::ProductSearchBar(std::move(props));
}

namespace {
Node LayawayDialog(PosHomeModelPtr m) {
    namespace lp = components::pos::layaway_payment_modal;
    // The dialog works on the same open and error signals that open_layaway resets and
    // submit_layaway hands on. Cancelling just lowers the flag; the mount reaction sees it fall,
    // clears the charging notice and returns the focus.
    return lp::LayawayPaymentModal({
        "Apartar",
        "Total del apartado",
        [m] { return m->total.get(); },
        std::string("Se reservan todos los productos del carrito. El abono queda como anticipo del cliente."),
        m->layaway_open,
        [m] { return m->primary.processing.get(); },
        m->layaway_error,
        [] { return std::optional<core::Decimal>(); },
        [m](lp::LayawayPaymentConfirm c) { submit_layaway(m, c.amount, c.pos_payment_method_id); },
        [m] { m->layaway_open.set(false); },
    });
}
// ChargingNotice: over the payment dialog, so the cashier reads it there; it takes no pointer.
Node ChargingNotice(PosHomeModelPtr m) {
    // It has no timer or close button: it leaves when the payment or layaway dialog closes and the
    // mount reactions clear the signal.
    return show([m] { return m->charging_notice.get().has_value(); },
                [m] {
                    // A z-index counts only within its own stacking context, so the notice is
                    // moved out of the layout's tree, where an ancestor could hold it below the
                    // dialog.
                    return portal([m] {
                        return div(
                            cls("fixed inset-x-0 bottom-24 flex justify-center px-4 pointer-events-none "
                                "print:hidden"),
                            style("z-index", std::to_string(layers::notice)),
                            p(attr("role", "status"),
                              cls("max-w-md rounded-lg border border-amber-300 bg-amber-50 px-4 py-3 "
                                  "text-sm font-medium text-amber-900 shadow-lg"),
                              [m] { return m->charging_notice.get().value_or(""); }));
                    });
                });
}
}  // namespace

// Place it once per layout: a second set would follow the same signals, and the layaway dialog and
// the notice would show twice.
Node ScreenDialogs(PosHomeModelPtr m) {
    return Node::fragment({
        ChargingNotice(m), components::pos::payment_modal::PaymentModal(), LayawayDialog(m),
        components::pos::supervisor_override_modal::SupervisorOverrideModal(),
        components::pos::gift_iva_modal::GiftIvaModal(),
        components::pos::cart_item_edit_panel::CartItemEditPanel(),
        // The receipt dialog is the page shell's: a second one here would stack on it and
        // repeat its print area.
    });
}

// The handler keeps the pointer and not the characters, and reads it each time the alert is built,
// so the text must outlive the page, as a string literal does.
Node CustomerAlert(PosHomeModelPtr m, const char* text) {
    return show(
        [m] { return m->primary.customer_required_alert.get(); },
        [m, text] {
            return div(
                cls("rounded-lg border border-red-200 bg-red-50 p-3 flex flex-col gap-2"),
                p(cls("text-sm text-red-800"), text),
                kit::Button(
                    {.label = "Usar Consumidor final",
                     .on_click = [m] { (void)pos_actions::apply_consumidor_final(m->screen, m->primary); },
                     .tone = kit::Tone::Danger,
                     .place = "self-start"}));
        });
}

Node PrimaryMessage(PosHomeModelPtr m) {
    return show(
        [m] { return m->primary.message.get().has_value(); },
        [m] {
            // The text is a function, so a new message replaces the old one in place. There is no
            // close button: the box goes when the signal is emptied.
            return p(cls("rounded-lg bg-amber-50 border border-amber-200 text-amber-900 text-sm px-3 py-2"),
                     [m] { return m->primary.message.get().value_or(""); });
        });
}

}  // namespace quillmark_ui::ui::pages::pos_home_parts
