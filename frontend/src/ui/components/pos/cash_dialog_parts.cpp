#include "ui/components/pos/cash_dialog_parts.hpp"

#include <memory>
#include <utility>

#include "core/ascii.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/add_expense_modal.hpp"
#include "ui/components/pos/searchable_list.hpp"

namespace quillmark_ui::ui::components::pos::cash_dialog_parts {

using namespace toolkit::dom;
using core::Uuid;

namespace {

DialogOptions dialog_options() {
    return DialogOptions{
        layers::dialog,
        "bg-black/40 flex items-end justify-center md:items-center print:hidden",
        "w-full md:max-w-xl max-h-[90vh] overflow-y-auto bg-white rounded-t-2xl md:rounded-2xl "
        "shadow-xl p-5 flex flex-col gap-4 outline-none",
        "",
        {}};
}

}  // namespace

std::string ascii_lower(std::string_view s) {
    return core::ascii::lower(s);
}

Node caption(const char* text, bool required) {
    return span(cls("text-xs font-medium text-slate-600"), text,
                required ? span(cls("text-red-600"), " *") : Node::fragment({}));
}

Node text_field(const char* caption_text, bool required, toolkit::reactive::Signal<std::string> value,
                const char* placeholder, bool decimal) {
    auto optional_attr = [](const char* name, const char* v) {
        return AttrArg{name, {}, v ? std::optional<std::string>(v) : std::nullopt};
    };
    return label(cls("flex flex-col gap-1"), caption(caption_text, required),
                 input(attr("type", "text"), optional_attr("inputmode", decimal ? "decimal" : nullptr),
                       optional_attr("placeholder", placeholder), cls(searchable_list::field_class),
                       bind_value(value)));
}

Node warehouse_field(toolkit::reactive::Signal<std::optional<Uuid>> warehouse_id,
                     toolkit::Fn<std::vector<domain::auth::PosWarehouseConfig>()> warehouses) {
    return dynamic([warehouse_id, warehouses] {
        auto stores = warehouses();
        if (stores.size() < 2) return Node::fragment({});
        std::vector<Node> options;
        options.reserve(stores.size());
        for (const auto& w : stores)
            options.push_back(option(attr("value", w.warehouse_id.to_string()),
                                     prop("selected",
                                          [warehouse_id, w] {
                                              auto cur = warehouse_id.get();
                                              return cur && *cur == w.warehouse_id;
                                          }),
                                     add_expense_modal::warehouse_label(w)));
        return label(cls("flex flex-col gap-1"), caption("Bodega", true),
                     select(cls(searchable_list::field_class),
                            on("change",
                               [warehouse_id](Event& e) {
                                   if (auto id = Uuid::parse(e.target_value())) warehouse_id.set(*id);
                               }),
                            std::move(options)));
    });
}

namespace {

Node dialog_footer(toolkit::Fn<bool()> busy, toolkit::Fn<void()> on_cancel, kit::Text submit_label) {
    return div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end pt-2"),
               kit::Button({.label = "Cancelar",
                            .on_click = std::move(on_cancel),
                            .tone = kit::Tone::Secondary,
                            .disabled = busy}),
               kit::Button({.label = std::move(submit_label), .disabled = busy, .submit = true}));
}

}  // namespace

Node CashMovementDialog(CashMovementDialogProps props) {
    auto d = std::make_shared<CashMovementDialogProps>(std::move(props));
    return show(d->is_open, [d] {
        return modal(dialog_options(), [d] {
            std::vector<Node> content;
            content.push_back(h2(cls("text-lg font-semibold text-slate-900"), d->title.node()));
            content.push_back(p(cls("text-sm text-slate-600"), d->subtitle.node()));
            content.push_back(kit::ErrorBox(d->error));
            for (auto& field : d->fields()) content.push_back(std::move(field));
            content.push_back(dialog_footer(d->busy, d->on_cancel, d->submit_label));
            return form(cls("flex flex-col gap-3"),
                        on("submit",
                           [d](Event& e) {
                               e.prevent_default();
                               d->save();
                           }),
                        std::move(content));
        });
    });
}

}  // namespace quillmark_ui::ui::components::pos::cash_dialog_parts
