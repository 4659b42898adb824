/*
 * Asks who bears the VAT of a cart line that became a gift and writes the answer to the cart. Both
 * entry points draw the same body: one mounts it bare, the other wraps it in a dialog shown while
 * the asked product is found in the active tab. The lookup uses tracked reads, so a change of
 * question or tab redraws or removes the body. The click handlers read untracked; confirming
 * stores the payer and then closes the question, while the correction button only closes it.
 */
#include "ui/components/pos/gift_iva_modal.hpp"

#include <optional>
#include <string>

#include "application/cart_service.hpp"
#include "core/money.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/sale_prompts.hpp"

namespace quillmark_ui::ui::components::pos::gift_iva_modal {

using namespace toolkit::dom;
using domain::cart::CartLine;
using domain::cart::GiftIvaPayer;
using pages::sale_prompts::SalePrompts;
using state::app_state::PosContext;

namespace {

// Both reads come before the early return, so a reactive caller depends on the question and on the
// tab even when one of them is empty. The result is a copy of the line, or nothing when no product
// is asked about, no tab is active or the product has left the cart.
std::optional<CartLine> asked_line(const PosContext& ctx, const SalePrompts& prompts) {
    auto id = prompts.gift_iva_line().get();
    auto tab = ctx.till.tab.get();
    if (!id || !tab) return std::nullopt;
    // The question holds a product id, not a line position, so the first line with that product
    // answers it.
    for (const auto& l : tab->cart.lines)
        if (l.product.id == *id) return l;
    return std::nullopt;
}

// The VAT of a gift is shown in whole pesos, rounded half to even like every money text.
std::string gift_iva_text(const CartLine& line) {
    auto amount = line.gift_iva_amount();
    return amount ? core::money::format_cop_columbia(*amount) : std::string("—");
}

// The payer cell comes from the caller because the dynamic block below rebuilds its nodes on each
// change; a cell created inside it would fall back to its starting value.
Node gift_body(PosContext ctx, SalePrompts prompts, toolkit::reactive::Signal<std::string> payer) {
    return dynamic([ctx, prompts, payer] {
        auto line = asked_line(ctx, prompts);
        if (!line) return Node::fragment({});
        const bool with_iva = line->product.iva_percent.is_positive();
        auto bill = [ctx, prompts, payer, with_iva] {
            // The id is read again at the click, so a question that was closed in the meantime
            // changes nothing in the cart.
            auto id = prompts.gift_iva_line().get_untracked();
            if (!id) return;
            // The select counts only for a product with VAT: at 19 % "Company" gives Company and
            // any other text gives Customer. At 0 % the result is Company, whatever the select
            // last held.
            GiftIvaPayer chosen = with_iva && payer.get_untracked() == "Company" ? GiftIvaPayer::Company
                                  : with_iva                                     ? GiftIvaPayer::Customer
                                                                                 : GiftIvaPayer::Company;
            application::cart_service::CartCommands(ctx.tabs).set_gift_iva_payer(*id, chosen);
            prompts.close_gift_iva();
        };
        std::vector<Node> parts;
        parts.push_back(h2(cls("text-lg font-semibold text-slate-900"),
                           with_iva ? "Obsequio / IVA" : "Factura de obsequio"));
        parts.push_back(p(cls("font-medium text-slate-800 break-words"), line->product.name));
        parts.push_back(p(cls("text-sm text-slate-600"), "Precio de venta (con descuento aplicado): $0"));
        parts.push_back(p(cls("text-sm text-slate-600"), "Cantidad: " + line->quantity.to_string()));
        if (with_iva) {
            parts.push_back(div(
                cls("rounded-lg bg-slate-50 border border-slate-200 p-3 flex flex-col gap-1"),
                span(cls("text-xs text-slate-500"), "Valor IVA (referencia sobre la base bruta de la línea)"),
                span(cls("text-lg font-semibold text-slate-900"), gift_iva_text(*line))));
            parts.push_back(label(
                cls("flex flex-col gap-1"),
                span(cls("text-sm font-medium text-slate-700"), "¿Quién asumirá el IVA de este producto?"),
                select(cls("w-full rounded-lg border border-slate-300 px-3 py-2"), bind_select(payer, [] {
                           // The first text of each pair is the value that the billing handler
                           // compares; renaming "Company" here alone would make every taxed gift
                           // go to the customer.
                           return std::vector<SelectOption>{{"Customer", "Mi cliente"},
                                                            {"Company", "Mi empresa"}};
                       }))));
        } else {
            parts.push_back(
                p(cls("text-sm text-slate-600"),
                  "Esta línea queda en $0 (producto sin IVA). Solo se moverá inventario; no habrá "
                  "ingreso por ventas."));
        }
        // The column is reversed on narrow screens, so the billing button, second in the code,
        // stands on top there and at the right on wide ones.
        parts.push_back(div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"),
                            kit::Button({.label = "No es obsequio, quiero corregir el valor",
                                         .on_click = [prompts] { prompts.close_gift_iva(); },
                                         .tone = kit::Tone::Secondary}),
                            kit::Button({.label = "Facturar obsequio", .on_click = bill})));
        return div(cls("flex flex-col gap-3"), std::move(parts));
    });
}

}  // namespace

Node GiftIvaModalBody() {
    return gift_body(state::app_state::expect_pos_context(), pages::sale_prompts::expect_sale_prompts(),
                     toolkit::reactive::create_signal(std::string("Customer")));
}

Node GiftIvaModal() {
    auto ctx = state::app_state::expect_pos_context();
    auto prompts = pages::sale_prompts::expect_sale_prompts();
    // Kept outside the dialog, so the choice survives between openings.
    auto payer = toolkit::reactive::create_signal(std::string("Customer"));
    // The condition needs the line itself, not just an open question, so switching to a tab
    // without that product hides the dialog.
    return show([ctx, prompts] { return asked_line(ctx, prompts).has_value(); },
                [ctx, prompts, payer] {
                    DialogOptions options{
                        layers::dialog,
                        "bg-black/40 flex items-end justify-center md:items-center print:hidden",
                        "w-full md:max-w-md bg-white rounded-t-2xl md:rounded-2xl shadow-xl p-5 "
                        "outline-none",
                        "",
                        {}};
                    return modal(std::move(options),
                                 [ctx, prompts, payer] { return gift_body(ctx, prompts, payer); });
                });
}

}  // namespace quillmark_ui::ui::components::pos::gift_iva_modal
