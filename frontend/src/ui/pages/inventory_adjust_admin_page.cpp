#include "ui/pages/inventory_adjust_admin_page.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/text.hpp"
#include "core/time.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/loading_overlay.hpp"
#include "ui/pages/inventory_admin_lines.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using namespace inventory_admin_lines;
using components::pos::inventory_adjust_services::InventoryAdjustServices;
using components::pos::inventory_adjust_services::warehouse_label;
using components::pos::inventory_adjust_services::warehouses_from_session;
using core::Uuid;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

const char* const admin_field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 bg-white focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500 disabled:opacity-50";
const char* const label_class = "text-sm font-medium text-slate-700";

struct RowProps {
    LineDraft draft;
    Signal<std::vector<LineDraft>> lines;
    Signal<std::vector<CatalogProduct>> catalog;
    Signal<std::optional<std::uint64_t>> search_focus_key;
    Signal<bool> busy;
};

// edit_line: applies `change` to the line with `key`, if it is still there.
template <class F>
void edit_line(Signal<std::vector<LineDraft>> lines, std::uint64_t key, F change) {
    auto all = lines.get_untracked();
    auto it = std::find_if(all.begin(), all.end(), [key](const LineDraft& l) { return l.key == key; });
    if (it == all.end()) return;
    change(*it);
    lines.set(std::move(all));
}

Node AdminAdjustLineRow(RowProps props) {
    auto key = props.draft.key;
    auto lines = props.lines;
    auto catalog = props.catalog;
    auto focus = props.search_focus_key;
    auto busy = props.busy;
    auto has_product = [lines, key] {
        auto all = lines.get();
        auto it = std::find_if(all.begin(), all.end(), [key](const LineDraft& l) { return l.key == key; });
        return it != all.end() && it->product.has_value();
    };
    auto suggestions = toolkit::reactive::create_memo([=] {
        auto all = lines.get();
        std::string search = row_search(all, key);
        if (focus.get() != key || core::text::is_blank(search) || has_product())
            return std::vector<CatalogProduct>{};
        return line_suggestions(catalog.get(), all, search);
    });

    auto product_cell = td(
        cls("px-2 py-2 align-top min-w-[14rem]"),
        show(
            has_product,
            [=] {
                return div(cls("flex items-center justify-between gap-2"),
                           span(cls("text-sm text-slate-900 break-words min-w-0"),
                                [lines, key] { return row_product_label(lines.get(), key); }),
                           button(attr("type", "button"),
                                  cls("shrink-0 text-xs font-medium text-indigo-700 hover:underline "
                                      "disabled:opacity-50"),
                                  attr("disabled", [busy] { return busy.get(); }),
                                  on("click",
                                     [lines, key] {
                                         edit_line(lines, key, [](LineDraft& l) {
                                             l.product.reset();
                                             l.search.clear();
                                         });
                                     }),
                                  "Cambiar"));
            },
            [=] {
                return input(attr("type", "search"), attr("autocomplete", "off"),
                             attr("placeholder", "SKU, código o nombre"), cls(admin_field_class),
                             prop("value", [lines, key] { return row_search(lines.get(), key); }),
                             on("focus", [focus, key] { focus.set(key); }),
                             on("input", [lines, focus, key](Event& e) {
                                 std::string text = e.target_value();
                                 edit_line(lines, key, [&text](LineDraft& l) {
                                     l.search = text;
                                     l.product.reset();
                                 });
                                 focus.set(key);
                             }));
            }),
        show([suggestions] { return !suggestions.get().empty(); },
             [=] {
                 return ul(cls("mt-1 max-h-56 overflow-y-auto rounded-lg border border-slate-200 bg-white "
                               "shadow-sm divide-y divide-slate-100"),
                           for_each([suggestions] { return suggestions.get(); },
                                    [](const CatalogProduct& p) { return p.id; },
                                    [=](const CatalogProduct& p) {
                                        return li(button(
                                            attr("type", "button"),
                                            cls("w-full text-left px-3 py-2 hover:bg-indigo-50 flex "
                                                "flex-col"),
                                            on("click",
                                               [lines, focus, key, p] {
                                                   edit_line(lines, key, [&p](LineDraft& l) {
                                                       l.product = p;
                                                       l.search.clear();
                                                   });
                                                   focus.set(std::nullopt);
                                               }),
                                            span(cls("text-sm text-slate-900 break-words"),
                                                 fmt::format("{} — {}", p.sku, p.name)),
                                            span(cls("text-xs text-slate-500"), "Stock: " + stock_text(p))));
                                    }));
             }));

    auto text_cell = [=](auto read, auto write, const char* placeholder) {
        return td(cls("px-2 py-2 align-top"),
                  input(attr("type", "text"), attr("inputmode", "decimal"), attr("placeholder", placeholder),
                        cls(std::string(admin_field_class) + " min-w-[6rem]"),
                        prop("value", [lines, key, read] { return read(lines.get(), key); }),
                        on("input", [lines, key, write](Event& e) {
                            std::string text = e.target_value();
                            edit_line(lines, key, [&](LineDraft& l) { write(l, text); });
                        })));
    };

    return tr(
        cls("border-t border-slate-100"), std::move(product_cell),
        td(cls("px-2 py-2 align-top text-sm text-slate-700 whitespace-nowrap"),
           [lines, key] { return row_stock_label(lines.get(), key); }),
        text_cell([](const std::vector<LineDraft>& all, std::uint64_t k) { return row_qty(all, k); },
                  [](LineDraft& l, const std::string& t) { l.qty = t; }, ""),
        text_cell([](const std::vector<LineDraft>& all, std::uint64_t k) { return row_cost(all, k); },
                  [](LineDraft& l, const std::string& t) { l.cost = t; }, "Opcional"),
        td(cls("px-2 py-2 align-top text-right"),
           button(attr("type", "button"), attr("title", "Eliminar línea"),
                  cls("px-2 text-xl leading-none text-slate-500 hover:text-red-600 disabled:opacity-50"),
                  attr("disabled", [busy] { return busy.get(); }),
                  on("click",
                     [lines, key] {
                         auto all = lines.get_untracked();
                         std::erase_if(all, [key](const LineDraft& l) { return l.key == key; });
                         if (all.empty()) all.push_back(empty_line(0));
                         lines.set(std::move(all));
                     }),
                  "×")));
}

}  // namespace

Node InventoryAdjustAdminPageWith(InventoryAdjustServices services) {
    auto ctx = state::app_state::expect_pos_context();
    // The request always finishes; a page that has gone only drops its answer.
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });

    auto can_admin = toolkit::reactive::create_memo([ctx] {
        auto s = ctx.session.cashier().get();
        return s && s->can_adjust_inventory_admin();
    });
    auto warehouses = toolkit::reactive::create_memo(
        [ctx] { return warehouses_from_session(ctx.session.cashier().get()); });
    auto warehouse_text = create_signal(std::string());
    auto adjustment_type = create_signal(std::string("INCREMENT"));
    auto date_text = create_signal(core::time::today_local_date_string());
    auto reason = create_signal(std::string());
    auto next_line_key = create_signal<std::uint64_t>(1);
    auto lines = create_signal(std::vector<LineDraft>{empty_line(0)});
    auto catalog = create_signal<std::vector<CatalogProduct>>({});
    auto busy = create_signal(false);
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    auto success_message = create_signal<std::optional<std::string>>(std::nullopt);
    auto search_focus_key = create_signal<std::optional<std::uint64_t>>(std::nullopt);
    auto has_warehouse = [warehouse_text] { return Uuid::parse(warehouse_text.get()).has_value(); };

    toolkit::reactive::create_effect([ctx] {
        auto s = ctx.session.cashier().get();
        if (s && !s->can_adjust_inventory_admin()) toolkit::router::navigate(std::string(s->pos_home_path()));
    });

    toolkit::reactive::create_effect([=] {
        if (!can_admin.get()) return;
        auto list = warehouses.get();
        toolkit::reactive::untrack([&] {
            if (!Uuid::parse(warehouse_text.get_untracked()) && !list.empty())
                warehouse_text.set(list.front().warehouse_id.to_string());
        });
        toolkit::async::spawn_local([services, alive, catalog]() -> toolkit::async::Task<void> {
            auto reading = services.catalog_all();
            auto products = co_await std::move(reading);
            if (*alive && products) catalog.set(std::move(*products));
        });
    });

    auto add_line = [=] {
        if (busy.get_untracked() || !Uuid::parse(warehouse_text.get_untracked())) return;
        auto all = lines.get_untracked();
        all.push_back(empty_line(next_line_key.get_untracked()));
        next_line_key.set(next_line_key.get_untracked() + 1);
        lines.set(std::move(all));
    };

    auto apply = [=] {
        if (busy.get_untracked()) return;
        auto parsed = Uuid::parse(warehouse_text.get_untracked());
        BulkAdjustForm form{parsed ? std::optional<Uuid>(*parsed) : std::nullopt,
                            adjustment_type.get_untracked(), date_text.get_untracked(),
                            reason.get_untracked(), lines.get_untracked()};
        auto request = check_bulk_adjustment(ctx.session.cashier().get_untracked(), form);
        if (!request) {
            error.set(request.error().display());
            return;
        }
        busy.set(true);
        error.set(std::nullopt);
        success_message.set(std::nullopt);
        toolkit::async::spawn_local([=, request = *request]() -> toolkit::async::Task<void> {
            auto sending = services.adjust_bulk(request);
            auto sent = co_await std::move(sending);
            if (!*alive) co_return;
            busy.set(false);
            if (!sent) {
                error.set(sent.error().display());
                co_return;
            }
            std::string reference =
                sent->reference_number.empty() ? std::string("OK") : sent->reference_number;
            success_message.set(
                fmt::format("Ajuste registrado: {} ({} líneas).", reference, sent->line_count));
            lines.set(std::vector<LineDraft>{empty_line(0)});
            next_line_key.set(1);
            reason.set(std::string());
        });
    };

    auto box = [](Signal<std::optional<std::string>> text, const char* classes) {
        return show(
            [text] { return text.get().has_value(); },
            [text, classes] { return div(cls(classes), [text] { return text.get().value_or(""); }); });
    };

    auto form_view = [=] {
        return div(
            cls("w-full max-w-4xl mx-auto px-4 py-6 flex flex-col gap-4"),
            box(error,
                "rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm text-red-700 break-words"),
            box(success_message,
                "rounded-lg bg-emerald-50 border border-emerald-200 px-3 py-2 text-sm text-emerald-800"),
            div(cls("bg-white rounded-2xl border border-slate-200 shadow-sm p-4 grid grid-cols-1 gap-3 "
                    "md:grid-cols-3"),
                label(cls("flex flex-col gap-1"), span(cls(label_class), "Bodega *"),
                      select(cls(admin_field_class),
                             bind_select(
                                 warehouse_text,
                                 [warehouses] {
                                     std::vector<SelectOption> options{{"", "Selecciona…"}};
                                     for (const auto& w : warehouses.get())
                                         options.push_back({w.warehouse_id.to_string(), warehouse_label(w)});
                                     return options;
                                 }))),
                label(
                    cls("flex flex-col gap-1"), span(cls(label_class), "Tipo *"),
                    select(cls(admin_field_class), bind_select(adjustment_type,
                                                               [] {
                                                                   return std::vector<SelectOption>{
                                                                       {"INCREMENT", "Entrada (incremento)"},
                                                                       {"DECREMENT", "Salida (decremento)"}};
                                                               }))),
                label(cls("flex flex-col gap-1"), span(cls(label_class), "Fecha *"),
                      input(attr("type", "date"), cls(admin_field_class), bind_value(date_text)))),
            div(cls("flex items-center justify-between gap-3"),
                h2(cls("text-base font-semibold text-slate-900"), "Líneas del ajuste"),
                button(
                    attr("type", "button"),
                    cls("px-3 py-2 rounded-lg border border-indigo-300 text-indigo-700 text-sm font-medium "
                        "hover:bg-indigo-50 disabled:opacity-50"),
                    attr("disabled", [busy, has_warehouse] { return busy.get() || !has_warehouse(); }),
                    on("click", add_line), "+ Nueva línea")),
            show(
                has_warehouse,
                [=] {
                    return div(
                        cls("bg-white rounded-2xl border border-slate-200 shadow-sm overflow-x-auto"),
                        table(cls("w-full text-left"),
                              thead(tr(cls("text-xs uppercase tracking-wide text-slate-500"),
                                       th(cls("px-2 py-2"), "Producto"), th(cls("px-2 py-2"), "Stock"),
                                       th(cls("px-2 py-2"), "Cantidad"), th(cls("px-2 py-2"), "Nuevo costo"),
                                       th(cls("px-2 py-2")))),
                              tbody(for_each(
                                  [lines] { return lines.get(); }, [](const LineDraft& l) { return l.key; },
                                  [=](const LineDraft& l) {
                                      return AdminAdjustLineRow({l, lines, catalog, search_focus_key, busy});
                                  }))));
                },
                [] {
                    return p(
                        cls("text-sm text-slate-500 rounded-xl border border-dashed border-slate-300 p-4"),
                        "Selecciona una bodega para agregar productos.");
                }),
            label(cls("flex flex-col gap-1"), span(cls(label_class), "Razón del ajuste *"),
                  textarea(attr("rows", "3"), attr("placeholder", "Conteo físico, merma, sobrante, etc."),
                           cls(admin_field_class), bind_value(reason))),
            button(attr("type", "button"),
                   cls("w-full py-3 rounded-xl bg-indigo-600 text-white font-semibold hover:bg-indigo-700 "
                       "disabled:opacity-50"),
                   attr("disabled", [busy, has_warehouse] { return busy.get() || !has_warehouse(); }),
                   on("click", apply), "Ajustar inventario"));
    };

    return div(
        cls("relative min-h-full bg-slate-50 flex flex-col"),
        header(cls("flex items-center gap-3 px-4 py-3 bg-white border-b border-slate-200"),
               button(attr("type", "button"), cls("text-sm font-medium text-indigo-700 hover:underline"),
                      on("click", [] { toolkit::router::navigate("/pos"); }), "← Volver"),
               div(cls("flex flex-col"), h1(cls("text-lg font-semibold text-slate-900"), "Ajuste admin"),
                   span(cls("text-xs text-slate-500"), "Multi-línea · un documento y asiento consolidado"))),
        show([can_admin] { return can_admin.get(); }, form_view),
        components::LoadingOverlay([busy] { return busy.get(); },
                                   std::string("Aplicando ajuste de inventario…")));
}

Node InventoryAdjustAdminPage() {
    return InventoryAdjustAdminPageWith(
        components::pos::inventory_adjust_services::page_inventory_adjust_services());
}

}  // namespace quillmark_ui::ui::pages
