// inventory_adjust_modal: the single-product stock adjustment dialog.
#include "ui/components/pos/inventory_adjust_modal.hpp"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "application/catalog_service.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/async_button.hpp"

namespace quillmark_ui::ui::components::pos::inventory_adjust_modal {

using namespace toolkit::dom;
using application::catalog_service::CatalogService;
using core::PosError;
using core::Uuid;
using inventory_adjust_services::adjustment_date_text;
using inventory_adjust_services::warehouse_label;
using inventory_adjust_services::warehouses_from_session;
using toolkit::reactive::create_signal;

namespace {

constexpr std::size_t max_suggestions = 12;

tl::unexpected<PosError> refuse(std::string text) {
    return tl::unexpected(PosError::message(std::move(text)));
}

const char* const field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 bg-white focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500 disabled:opacity-50";
const char* const label_class = "text-sm font-medium text-slate-700";

}  // namespace

core::Result<InventoryAdjustRequest> check_inventory_adjust(
    const std::optional<domain::auth::PosCashierIdentity>& cashier, const InventoryAdjustForm& form) {
    if (!cashier || !cashier->can_adjust_inventory())
        return refuse("Solo un Supervisor puede ajustar inventario en esta caja.");
    if (!form.warehouse_id) return refuse("Selecciona una bodega.");
    const auto& allowed = cashier->allowed_warehouse_ids;
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), *form.warehouse_id) == allowed.end())
        return refuse("La bodega no está habilitada en esta caja.");
    if (!form.selected_product) return refuse("Selecciona un producto.");
    auto quantity = core::money::parse_initial_cash(form.quantity_text);
    if (!quantity || !quantity->is_positive()) return refuse("Indica una cantidad válida mayor a cero.");
    if (form.adjustment_type != "INCREMENT" && form.adjustment_type != "DECREMENT")
        return refuse("Tipo de ajuste inválido.");
    const auto& stock = form.selected_product->stock;
    if (form.adjustment_type == "DECREMENT" && stock && *quantity > *stock)
        return refuse(fmt::format("Stock insuficiente. Actual: {}, ajuste: \u2212{}.", stock->to_string(),
                                  quantity->to_string()));
    std::string reason(core::text::trim(form.reason));
    if (reason.empty()) return refuse("El motivo es obligatorio.");
    auto date = adjustment_date_text(form.date_text);
    if (!date) return refuse("Fecha inválida (usa AAAA-MM-DD).");
    return InventoryAdjustRequest{*form.warehouse_id,   form.selected_product->id, *quantity,
                                  form.adjustment_type, std::move(reason),         *date};
}

Node InventoryAdjustModal(InventoryAdjustModalProps props) {
    auto m = std::make_shared<InventoryAdjustModalProps>(std::move(props));
    auto ctx = state::app_state::expect_pos_context();
    // A save that outlives the dialog still runs to its end; only its view updates stop.
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });

    auto warehouse_text = create_signal(std::string());
    auto product_query = create_signal(std::string());
    auto catalog_products = create_signal<std::vector<CatalogProduct>>({});
    auto selected_product = create_signal<std::optional<CatalogProduct>>(std::nullopt);
    auto quantity_text = create_signal(std::string());
    auto adjustment_type = create_signal(std::string("INCREMENT"));
    auto reason = create_signal(std::string());
    auto date_text = create_signal(core::time::today_local_date_string());

    auto warehouses = toolkit::reactive::create_memo(
        [ctx] { return warehouses_from_session(ctx.session.cashier().get()); });
    auto suggestions = toolkit::reactive::create_memo([catalog_products, product_query] {
        auto found = CatalogService::filter(catalog_products.get(), product_query.get());
        if (found.size() > max_suggestions) found.resize(max_suggestions);
        return found;
    });

    toolkit::reactive::create_effect([=] {
        if (!m->open.get()) return;
        toolkit::reactive::untrack([&] {
            if (!Uuid::parse(warehouse_text.get_untracked())) {
                auto list = warehouses.get_untracked();
                if (!list.empty()) warehouse_text.set(list.front().warehouse_id.to_string());
            }
            date_text.set(core::time::today_local_date_string());
        });
        toolkit::async::spawn_local([m, alive, catalog_products]() -> toolkit::async::Task<void> {
            auto reading = m->services.catalog_all();
            auto products = co_await std::move(reading);
            if (*alive && products) catalog_products.set(std::move(*products));
        });
    });

    auto clear_fields = [=] {
        selected_product.set(std::nullopt);
        product_query.set(std::string());
        quantity_text.set(std::string());
        reason.set(std::string());
    };
    auto close = [=] {
        if (m->busy.get_untracked()) return;
        m->open.set(false);
        m->error.set(std::nullopt);
        clear_fields();
        adjustment_type.set(std::string("INCREMENT"));
    };
    auto save = [=] {
        if (m->busy.get_untracked()) return;
        auto parsed = Uuid::parse(warehouse_text.get_untracked());
        InventoryAdjustForm form{parsed ? std::optional<Uuid>(*parsed) : std::nullopt,
                                 selected_product.get_untracked(),
                                 quantity_text.get_untracked(),
                                 adjustment_type.get_untracked(),
                                 reason.get_untracked(),
                                 date_text.get_untracked()};
        auto request = check_inventory_adjust(ctx.session.cashier().get_untracked(), form);
        if (!request) {
            m->error.set(request.error().display());
            return;
        }
        m->busy.set(true);
        m->error.set(std::nullopt);
        toolkit::async::spawn_local(
            [m, alive, clear_fields, request = *request]() -> toolkit::async::Task<void> {
                auto sending = m->services.adjust(request);
                auto sent = co_await std::move(sending);
                if (!*alive) co_return;
                m->busy.set(false);
                if (!sent) {
                    m->error.set(sent.error().display());
                    co_return;
                }
                m->open.set(false);
                clear_fields();
                if (m->on_success) m->on_success();
            });
    };

    auto product_picker = [=] {
        return show(
            [selected_product] { return selected_product.get().has_value(); },
            [selected_product] {
                return div(cls("flex items-center justify-between gap-3 rounded-lg border border-indigo-200 "
                               "bg-indigo-50 px-3 py-2"),
                           span(cls("text-sm font-medium text-slate-900 break-words min-w-0"),
                                [selected_product] {
                                    auto p = selected_product.get();
                                    return p ? fmt::format("{} ({})", p->name, p->sku) : std::string();
                                }),
                           button(attr("type", "button"),
                                  cls("shrink-0 text-sm font-medium text-indigo-700 hover:underline"),
                                  on("click", [selected_product] { selected_product.set(std::nullopt); }),
                                  "Cambiar"));
            },
            [=] {
                return ul(cls("max-h-48 overflow-y-auto rounded-lg border border-slate-200 divide-y "
                              "divide-slate-100"),
                          for_each([suggestions] { return suggestions.get(); },
                                   [](const CatalogProduct& p) { return p.id; },
                                   [=](const CatalogProduct& p) {
                                       return li(button(
                                           attr("type", "button"),
                                           cls("w-full text-left px-3 py-2 hover:bg-indigo-50 flex flex-col"),
                                           on("click",
                                              [selected_product, product_query, p] {
                                                  selected_product.set(p);
                                                  product_query.set(std::string());
                                              }),
                                           span(cls("text-sm text-slate-900 break-words"), p.name),
                                           span(cls("text-xs text-slate-500 break-all"), p.sku)));
                                   }));
            });
    };

    return show(
        [m] { return m->open.get(); },
        [=] {
            DialogOptions options{
                layers::dialog, "bg-black/40 flex items-end justify-center md:items-center print:hidden",
                "w-full md:max-w-lg max-h-[95vh] overflow-y-auto bg-white rounded-t-2xl md:rounded-2xl "
                "shadow-xl p-5 flex flex-col gap-4 outline-none",
                "Ajuste de inventario", close};
            return modal(std::move(options), [=] {
                auto busy = m->busy;
                auto error = m->error;
                return Node::fragment({
                    div(cls("flex items-start justify-between gap-3"),
                        div(cls("flex flex-col"),
                            h2(cls("text-lg font-semibold text-slate-900"), "Ajuste de inventario"),
                            span(cls("text-xs text-slate-500"), "Solo Supervisores · esta caja")),
                        button(attr("type", "button"), attr("aria-label", "Cerrar"),
                               cls("text-2xl leading-none text-slate-500 hover:text-slate-800 px-2"),
                               on("click", close), "×")),
                    show([error] { return error.get().has_value(); },
                         [error] {
                             return div(cls("rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm "
                                            "text-red-700 break-words"),
                                        [error] { return error.get().value_or(""); });
                         }),
                    label(cls("flex flex-col gap-1"), span(cls(label_class), "Bodega"),
                          select(
                              cls(field_class),
                              bind_select(
                                  warehouse_text,
                                  [warehouses] {
                                      std::vector<SelectOption> options;
                                      for (const auto& w : warehouses.get())
                                          options.push_back({w.warehouse_id.to_string(), warehouse_label(w)});
                                      return options;
                                  }))),
                    div(cls("flex flex-col gap-1"), span(cls(label_class), "Buscar producto"),
                        input(attr("type", "search"), attr("autocomplete", "off"),
                              attr("placeholder", "Nombre, SKU o código…"), cls(field_class),
                              bind_value(product_query)),
                        product_picker()),
                    div(cls("grid grid-cols-2 gap-3"),
                        label(cls("flex flex-col gap-1"), span(cls(label_class), "Tipo"),
                              select(cls(field_class), bind_select(adjustment_type,
                                                                   [] {
                                                                       return std::vector<SelectOption>{
                                                                           {"INCREMENT", "Entrada (+)"},
                                                                           {"DECREMENT", "Salida (\u2212)"}};
                                                                   }))),
                        label(cls("flex flex-col gap-1"), span(cls(label_class), "Cantidad"),
                              input(attr("type", "text"), attr("inputmode", "decimal"), cls(field_class),
                                    bind_value(quantity_text)))),
                    label(cls("flex flex-col gap-1"), span(cls(label_class), "Fecha"),
                          input(attr("type", "date"), cls(field_class), bind_value(date_text))),
                    label(cls("flex flex-col gap-1"), span(cls(label_class), "Motivo"),
                          textarea(attr("rows", "3"), cls(field_class), bind_value(reason))),
                    div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"),
                        button(attr("type", "button"),
                               cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700 "
                                   "disabled:opacity-50"),
                               attr("disabled", [busy] { return busy.get(); }), on("click", close),
                               "Cancelar"),
                        button(attr("type", "button"),
                               cls("px-4 py-2 rounded-lg bg-indigo-600 text-white font-semibold "
                                   "hover:bg-indigo-700 disabled:opacity-50"),
                               attr("disabled", [busy] { return busy.get(); }), on("click", save),
                               [busy] {
                                   return async_button::button_label(busy.get(), "Registrar ajuste",
                                                                     "Guardando…");
                               })),
                });
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::inventory_adjust_modal
