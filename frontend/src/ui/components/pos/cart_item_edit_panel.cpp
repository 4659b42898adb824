/*
 * Edits one cart line in a side drawer and decides what a save may do to it. An effect copies the
 * line from the active tab into text signals, and the buttons read those signals back without
 * tracking. Saving goes from text to checked values, then to the stock test, which may stop for a
 * confirmation, and then to apply_line_save. That last step writes quantity and price to the cart
 * before it weighs the discount against the payment method's limit. The cart stays the source of
 * truth: each change to it reloads the fields, so a save takes the discount text first.
 */
#include "ui/components/pos/cart_item_edit_panel.hpp"

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "application/cart_service.hpp"
#include "application/catalog_add_policy.hpp"
#include "core/ascii.hpp"
#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "domain/payment.hpp"
#include "domain/product.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::cart_item_edit_panel {

using namespace toolkit::dom;
using core::money::format_cop_columbia;
using core::money::gross_from_net_price;
using core::money::split_included_tax;
using domain::cart::CartLine;
using domain::payment::PaymentMethodKind;
using toolkit::reactive::Signal;

namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return core::ascii::iequals(a, b);
}

// read: a typed field as the cashier means it ("5.000" is five thousand, "1,5" one and a half).
std::optional<Decimal> read(std::string_view text) {
    // The parser's own error is dropped here; callers turn the empty result into the message of
    // the field they are reading.
    auto parsed = core::money::read_typed_amount(text);
    if (!parsed) return std::nullopt;
    return *parsed;
}

const char* const bad_quantity = "Cantidad inválida. Escribe un número (ejemplo: 2 o 1,5).";
const char* const bad_price = "Precio inválido. Escribe el precio sin IVA (ejemplo: 5.000).";
const char* const bad_discount = "Descuento inválido. Escribe un número (ejemplo: 10 o 1.000).";

// Normalizing drops trailing zeros, so a rate held as 19.00 is shown as 19. The loaded price text
// is built with this as well.
std::string plain(const Decimal& value) {
    return value.normalize().to_string();
}

// Lines are identified by their product id. The result is a copy of the line as it was at the
// call, so it has to be fetched again after a cart command. No tab, no id and no matching line all
// give an empty result.
std::optional<CartLine> line_in(const std::optional<state::app_state::ParkedSale>& tab,
                                const std::optional<Uuid>& id) {
    if (!tab || !id) return std::nullopt;
    for (const auto& l : tab->cart.lines)
        if (l.product.id == *id) return l;
    return std::nullopt;
}

// The order is a priority: dominant_max_percent tries the codes from left to right over all
// configurations. For a card draft, a TCRED configuration therefore wins over a TDEB one even when
// TDEB is listed first.
std::vector<std::string_view> candidate_codes(PaymentMethodKind kind) {
    switch (kind) {
        case PaymentMethodKind::Cash:
            return {"EFECTIVO", "CASH"};
        case PaymentMethodKind::Card:
            return {"TCRED", "TDEB", "CARD", "TARJETA"};
        case PaymentMethodKind::OnlineTransfer:
            return {"TRANS", "PSE", "NEQUI", "DAVIPLATA"};
        default:
            return {"OTRO", "OTHER"};
    }
}

// The price field as an override price (VAT included): blank sets none, so the catalogue
// price applies; unreadable or negative text is the price's error.
core::TextResult<std::optional<Decimal>> override_from_price_text(std::string_view text,
                                                                  const Decimal& iva_percent) {
    // Blank is a success that carries no price, which is different from the error below. A typed 0
    // is not blank: it passes the sign test and becomes an override of 0.
    if (core::text::trim(text).empty()) return std::nullopt;
    auto net = read(text);
    if (!net || net->is_negative()) return tl::unexpected(std::string(bad_price));
    // The conversion can fail on its own, for a net that reads well but has no usable gross, and
    // that is reported as a bad price too.
    auto gross = gross_from_net_price(*net, iva_percent);
    if (!gross) return tl::unexpected(std::string(bad_price));
    return gross->round_dp(2);
}

// The gross the VAT hint shows, following the price text as it is typed.
Decimal hinted_gross(std::string_view text, const CartLine& line) {
    // Unlike a save, the hint has no error to show, so each case falls back to a price. Blank or
    // negative text shows the catalogue price; unreadable text, or a net that cannot be converted,
    // shows the line's current price. With 19% VAT, a typed 5.000 gives 5950.
    if (core::text::trim(text).empty()) return line.product.unit_price;
    auto net = read(text);
    if (!net) return line.effective_unit_price();
    if (net->is_negative()) return line.product.unit_price;
    auto gross = gross_from_net_price(*net, line.product.iva_percent);
    return gross ? *gross : line.effective_unit_price();
}

std::string over_stock_text(const CartLine& line, const Decimal& quantity) {
    // Zero or negative stock gets its own wording, because a figure would not help there. With 3
    // in stock and 5 typed, the second text names both numbers.
    Decimal stock = line.product.stock_qty();
    if (!stock.is_positive())
        return "\"" + line.product.name + "\" no tiene stock disponible.\n¿Deseas guardar cantidad " +
               plain(quantity) + " de todas formas?";
    return "\"" + line.product.name + "\" superaría el stock disponible (" + plain(stock) +
           ").\n¿Deseas guardar cantidad " + plain(quantity) + " de todas formas?";
}

// EditorState: what the cashier types in the drawer; reloaded from the cart.
struct EditorState {
    // Handlers capture this struct by value, so its copies must share state. The signals do, and
    // the loaded price text sits behind a shared_ptr so that a reload reaches the copies held by
    // the handlers.
    Signal<std::string> quantity_text{std::string()};
    Signal<std::string> price_text{std::string()};
    // The price text as loaded from the cart: left as it is, the line keeps its price (the
    // net shown is rounded, and turning it back into a gross would move round prices).
    std::shared_ptr<std::string> loaded_price_text = std::make_shared<std::string>();
    Signal<std::string> discount_text{std::string()};
    Signal<std::string> kind{std::string("%")};
    // The message shown at the top of the drawer; an empty optional hides the box.
    Signal<std::optional<std::string>> error{std::nullopt};
    // The quantity waiting for the cashier's confirmation. Holding a value is what opens the stock
    // dialog, and clearing it closes the dialog.
    Signal<std::optional<Decimal>> over_stock{std::nullopt};
};

// edited_override: the override price a save stores: the line's own when the price text was
// not changed, else what the text says.
core::TextResult<std::optional<Decimal>> edited_override(const EditorState& st, const CartLine& line) {
    const std::string text = st.price_text.get_untracked();
    // The comparison is on the exact text, so typing a change and then undoing it counts as no
    // change. A line without an override then stays without one instead of getting the catalogue
    // price fixed as its override.
    if (text == *st.loaded_price_text) return line.override_price;
    return override_from_price_text(text, line.product.iva_percent);
}

// Edits: the editor's fields as a save applies them.
struct Edits {
    Decimal quantity;
    std::optional<Decimal> price;
};

// read_edits: every field read before anything changes, so text that does not read (or a
// number the field cannot take) shows its error and leaves the line as it was.
core::TextResult<Edits> read_edits(const EditorState& st, const CartLine& line) {
    const std::string quantity_text = st.quantity_text.get_untracked();
    auto quantity = read(quantity_text);
    // Blank quantity is refused by a test of its own. The sign is not checked here, because save
    // gives zero and negative quantities a meaning: they remove the line.
    if (core::text::trim(quantity_text).empty() || !quantity)
        return tl::unexpected(std::string(bad_quantity));
    auto price = QM_TRY(edited_override(st, line));
    // The discount is only validated here and is not part of Edits; apply_line_save reads the same
    // text again together with its kind.
    auto discount = read(st.discount_text.get_untracked());
    if (!discount || discount->is_negative()) return tl::unexpected(std::string(bad_discount));
    return Edits{*quantity, std::move(price)};
}

void close_editor(const SalePrompts& prompts, const EditorState& st) {
    // Batched so that observers see the message, the stock question and the editing line go in one
    // update. Nothing is written to the cart, so edits not yet saved are lost.
    toolkit::reactive::batch([&] {
        st.error.set(std::nullopt);
        st.over_stock.set(std::nullopt);
        prompts.close_line_editor();
    });
}

// Runs the checks from the cheapest refusal to the one that needs an answer. Until apply_line_save
// or remove_line is called the cart is untouched, so each early return leaves the line as it was.
void save(const PosContext& ctx, const SalePrompts& prompts, const EditorState& st) {
    auto id = prompts.editing_line().get_untracked();
    if (!id) return;
    auto line = line_in(ctx.tabs.active_tab_untracked(), id);
    // The line may have left the active tab while the drawer was open; there is nothing to save
    // to, so the editor just closes.
    if (!line) {
        prompts.close_line_editor();
        return;
    }
    auto edits = read_edits(st, *line);
    if (!edits) {
        st.error.set(std::move(edits).error());
        return;
    }
    const Decimal quantity = edits->quantity;
    // This comes after read_edits, so a quantity of 0 removes the line only if the price and
    // discount also read well; otherwise their error is shown and the line stays.
    if (!quantity.is_positive()) {
        application::cart_service::CartCommands(ctx.tabs).remove_line(*id);
        prompts.close_line_editor();
        return;
    }
    const auto price = edits->price;
    // The typed quantity replaces the line's quantity and is not added to it, so the old quantity
    // is left out of the test and 0 is passed in its place.
    if (!application::catalog_add_policy::exceeds_available_stock(line->product, Decimal(0), quantity)) {
        st.error.set(std::nullopt);
        // The discount text and kind are read into arguments before the call. apply_line_save
        // changes the cart first, and that change reloads these signals with the stored discount.
        apply_line_save(ctx, prompts, *id, quantity, price, st.discount_text.get_untracked(),
                        DiscountKind::from_api(st.kind.get_untracked()));
        return;
    }
    // A product that may not be sold without stock is refused outright; only the others reach the
    // question below.
    if (!line->product.allow_sell_without_stock) {
        st.error.set("Stock insuficiente. Disponible: " + plain(line->product.stock_qty()) + ".");
        return;
    }
    st.error.set(std::nullopt);
    // Ends the save for now. The dialog opens on this value, and confirm_over_stock takes over if
    // the cashier accepts; cancelling only clears the value.
    st.over_stock.set(quantity);
}

void confirm_over_stock(const PosContext& ctx, const SalePrompts& prompts, const EditorState& st) {
    // Read before the signal is cleared on the next line. This is the quantity the dialog named,
    // and it is the one saved, whatever read_edits returns for the quantity below.
    Decimal quantity = st.over_stock.get_untracked().value_or(Decimal(0));
    st.over_stock.set(std::nullopt);
    auto id = prompts.editing_line().get_untracked();
    if (!id) return;
    auto line = line_in(ctx.tabs.active_tab_untracked(), id);
    if (!line) {
        prompts.close_line_editor();
        return;
    }
    // Price and discount are read again because Edits was not kept across the dialog. A failure is
    // shown in the drawer, as in save.
    auto edits = read_edits(st, *line);
    if (!edits) {
        st.error.set(std::move(edits).error());
        return;
    }
    // The stock test is not repeated, since the cashier has just answered it. The discount limit
    // still applies inside this call.
    apply_line_save(ctx, prompts, *id, quantity, edits->price, st.discount_text.get_untracked(),
                    DiscountKind::from_api(st.kind.get_untracked()));
}

const char* field_class = "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900";
const char* caption_class = "text-sm font-medium text-slate-700";

Node drawer(PosContext ctx, SalePrompts prompts, EditorState st,
            toolkit::reactive::Memo<std::optional<CartLine>> line) {
    // Gives the closures below a line to read even when the memo holds none; they then show the
    // fields of a default line.
    auto now = [line] { return line.get().value_or(CartLine{}); };
    auto attributes = [now] {
        return domain::product::format_variant_attributes(now().product.attributes).value_or("");
    };
    return Node::fragment({
        div(cls("flex items-start justify-between gap-3 p-5 border-b border-slate-200"),
            div(cls("min-w-0 flex flex-col gap-0.5"),
                h2(cls("text-lg font-semibold text-slate-900 break-words"),
                   [now] { return now().product.name; }),
                span(cls("text-xs text-slate-500 break-all"), [now] { return now().product.sku; }),
                show([attributes] { return !attributes().empty(); },
                     [attributes] { return span(cls("text-xs text-slate-500"), attributes); })),
            button(
                attr("type", "button"), attr("aria-label", "Cerrar"),
                cls("shrink-0 w-9 h-9 rounded-full text-2xl leading-none text-slate-500 hover:bg-slate-100"),
                on("click", [prompts, st] { close_editor(prompts, st); }), "×")),
        div(cls("flex-1 min-h-0 overflow-y-auto p-5 flex flex-col gap-4"),
            show([st] { return st.error.get().has_value(); },
                 [st] {
                     return div(cls("rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-sm "
                                    "text-amber-800"),
                                [st] { return st.error.get().value_or(""); });
                 }),
            label(cls("flex flex-col gap-1"), span(cls(caption_class), "Precio unitario (sin IVA)"),
                  input(attr("type", "text"), attr("inputmode", "decimal"), cls(field_class),
                        bind_value(st.price_text))),
            p(cls("text-xs text-slate-500"),
              [now] {
                  // The hint describes the catalogue price, so it uses the product's unit price
                  // and not the line's override. This is the price that a blank field brings back.
                  CartLine l = now();
                  return "Vacío = catálogo sin IVA (" +
                         format_cop_columbia(
                             split_included_tax(l.product.unit_price, l.product.iva_percent).first) +
                         ")";
              }),
            div(cls("rounded-lg bg-slate-50 border border-slate-200 px-3 py-2 flex flex-col gap-1 text-sm"),
                div(cls("flex justify-between gap-3 text-slate-600"),
                    span([now] { return "IVA (" + plain(now().product.iva_percent) + "%) c/u"; }),
                    span([now, st] {
                        // Tracks both the line and the price text, so the figure follows typing. A
                        // gross of 5950 at 19% splits into 5000 net and 950 VAT, and the second
                        // part is shown.
                        CartLine l = now();
                        Decimal gross = hinted_gross(st.price_text.get(), l);
                        return format_cop_columbia(split_included_tax(gross, l.product.iva_percent).second);
                    })),
                div(cls("flex justify-between gap-3 font-medium text-slate-900"),
                    span("Equivale c/u (con IVA)"), span([now, st] {
                        return format_cop_columbia(hinted_gross(st.price_text.get(), now()));
                    }))),
            label(cls("flex flex-col gap-1"), span(cls(caption_class), "Cantidad"),
                  input(attr("type", "text"), attr("inputmode", "decimal"), cls(field_class),
                        bind_value(st.quantity_text), on("input", [st] { st.error.set(std::nullopt); }))),
            div(cls("flex flex-col gap-1"), span(cls(caption_class), "Descuento"),
                div(cls("flex"),
                    input(attr("type", "text"), attr("inputmode", "decimal"), attr("placeholder", "0"),
                          cls("min-w-0 flex-1 rounded-l-lg border border-slate-300 px-3 py-2 text-slate-900"),
                          bind_value(st.discount_text)),
                    select(cls("rounded-r-lg border border-l-0 border-slate-300 bg-slate-50 px-3 py-2"),
                           bind_select(st.kind,
                                       [] {
                                           // The values double as the API strings of DiscountKind:
                                           // loading writes as_api into the signal and saving
                                           // passes it to from_api. Changing a value here would
                                           // break that round trip.
                                           return std::vector<SelectOption>{{"%", "%"}, {"$", "$"}};
                                       }))))),
        div(cls("flex gap-2 justify-end p-5 border-t border-slate-200"),
            kit::Button({.label = "Cerrar",
                         .on_click = [prompts, st] { close_editor(prompts, st); },
                         .tone = kit::Tone::Secondary}),
            kit::Button({.label = "Guardar", .on_click = [ctx, prompts, st] { save(ctx, prompts, st); }})),
        confirm_action_modal::ConfirmActionModal({
            [st] { return st.over_stock.get().has_value(); },
            [] { return std::string("Producto sin stock"); },
            [st, now] { return over_stock_text(now(), st.over_stock.get().value_or(Decimal(0))); },
            [] { return std::string("Guardar"); },
            [] { return std::string("Cancelar"); },
            [] { return false; },
            [ctx, prompts, st] { confirm_over_stock(ctx, prompts, st); },
            [st] { st.over_stock.set(std::nullopt); },
        }),
    });
}

}  // namespace

Decimal discount_percent(const Decimal& gross, const Decimal& value, DiscountKind kind) {
    if (!gross.is_positive() || !value.is_positive()) return Decimal(0);
    // A percent needs no gross beyond the test above: 15 stays 15, and 150 becomes 100.
    if (kind == DiscountKind::Percent) return value < Decimal(100) ? value : Decimal(100);
    // Capping the amount first keeps the result at 100 or less. With a gross of 20000, an amount
    // of 5000 gives 25, and 30000 is taken as 20000 and gives 100.
    const Decimal& taken = value < gross ? value : gross;
    auto percent = taken * Decimal(100) / gross;
    // If the division has no result the discount counts as total, the strictest reading, so it
    // cannot slip under a limit.
    return percent ? *percent : Decimal(100);
}

Decimal dominant_max_percent(const PosContext& ctx) {
    // Read without tracking, as this is a decision made at the moment of saving and not something
    // to redraw.
    auto configs = ctx.session.cashier().with_untracked([](const auto& s) {
        return s ? s->allowed_payment_methods : std::vector<domain::auth::PosPaymentMethodConfig>{};
    });
    if (configs.empty()) return Decimal(100);
    // The strictest configured limit is the fallback for a sale whose payment method is not known
    // yet.
    Decimal smallest = configs.front().max_discount_percent;
    for (const auto& c : configs)
        if (c.max_discount_percent < smallest) smallest = c.max_discount_percent;

    auto tab = ctx.tabs.active_tab_untracked();
    if (!tab || tab->payment_drafts.empty()) return smallest;
    // With cash 30000 and card 20000, cash is dominant and its limit applies even if the card's is
    // lower. The test uses >=, so a later draft of equal amount takes over.
    const domain::payment::PaymentDraft* dominant = &tab->payment_drafts.front();
    for (const auto& d : tab->payment_drafts)
        if (d.amount >= dominant->amount) dominant = &d;

    // Codes are the outer loop, which gives the code order precedence over the configuration
    // order. Configurations without a code are skipped.
    for (auto code : candidate_codes(dominant->method_kind))
        for (const auto& c : configs)
            if (c.pos_payment_method_code && equal_ignoring_ascii_case(*c.pos_payment_method_code, code))
                return c.max_discount_percent;
    return smallest;
}

void apply_line_save(PosContext ctx, SalePrompts prompts, Uuid line_id, Decimal quantity,
                     std::optional<Decimal> override_price, std::string discount_text, DiscountKind kind) {
    application::cart_service::CartCommands commands(ctx.tabs);
    // Must come before the discount is computed: the percent depends on the new quantity and
    // price, and the line is fetched again below to see them.
    commands.set_line(line_id, quantity, override_price);
    auto line = line_in(ctx.tabs.active_tab_untracked(), line_id);
    if (!line) {
        prompts.close_line_editor();
        return;
    }
    // A text that does not read counts as no discount. The drawer has already refused such text,
    // so this matters to other callers.
    Decimal value = read(discount_text).value_or(Decimal(0));
    auto gross = line->effective_unit_price() * line->quantity;
    // A line too large to price counts as fully discounted, so the limit still applies.
    Decimal percent =
        gross ? discount_percent(*gross, value, kind) : (value.is_positive() ? Decimal(100) : Decimal(0));
    Decimal maximum = dominant_max_percent(ctx);
    // A discount equal to the limit passes. With a limit of 10 and a gross of 20000, an amount of
    // 2000 is applied, while 2001 is 10.005% and is held unless the permission or an active
    // override lifts the limit.
    if (percent > maximum && !ctx.session.has_permission(override_discount_permission) &&
        !ctx.tabs.has_active_override()) {
        // The request carries the discount as typed and the limit it broke. The stored discount is
        // not changed and the editor is not closed here.
        prompts.hold_discount(pages::sale_prompts::PendingDiscountRequest{line_id, value, kind, maximum});
        return;
    }
    commands.set_discount(line_id, value, kind);
    // Follows set_discount because it is given the tab as it stands after the discount, and comes
    // before the editor closes.
    prompts.maybe_prompt_gift_iva_after_discount(ctx.till.tab.get(), line_id);
    prompts.close_line_editor();
}

Node CartItemEditPanelBody() {
    auto ctx = state::app_state::expect_pos_context();
    auto prompts = pages::sale_prompts::expect_sale_prompts();
    EditorState st;
    // Tracks the tab and the editing line, so the drawer shows cart changes made elsewhere.
    auto line = toolkit::reactive::create_memo(
        [ctx, prompts] { return line_in(ctx.till.tab.get(), prompts.editing_line().get()); });
    // Any change of the line or of the active tab reloads the fields from the cart.
    toolkit::reactive::create_effect([ctx, prompts, st] {
        auto l = line_in(ctx.till.tab.get(), prompts.editing_line().get());
        // Without a line the fields keep their last text; the drawer itself is hidden by the
        // condition at the end.
        if (!l) return;
        toolkit::reactive::batch([&] {
            // Loaded in the typed format, so that an untouched field reads back as a number when
            // saved.
            st.quantity_text.set(core::money::typed_text(l->quantity));
            *st.loaded_price_text =
                plain(split_included_tax(l->effective_unit_price(), l->product.iva_percent).first);
            // Set from the stored copy so that both are identical after a load; edited_override
            // relies on that to recognise an untouched price.
            st.price_text.set(*st.loaded_price_text);
            st.discount_text.set(l->discount_value.is_positive() ? core::money::typed_text(l->discount_value)
                                                                 : std::string());
            st.kind.set(std::string(l->discount_kind.as_api()));
            st.error.set(std::nullopt);
            st.over_stock.set(std::nullopt);
        });
    });
    DialogOptions options{layers::drawer,
                          "bg-black/40 flex justify-end print:hidden",
                          "h-full w-full max-w-md bg-white shadow-xl flex flex-col outline-none",
                          "",
                          {}};
    // The editing id can be set while the active tab has no such line, for example after a tab
    // change; the layer then has no drawer in it.
    return modal(std::move(options), [ctx, prompts, st, line] {
        return show([line] { return line.get().has_value(); },
                    [ctx, prompts, st, line] { return drawer(ctx, prompts, st, line); });
    });
}

Node CartItemEditPanel() {
    auto prompts = pages::sale_prompts::expect_sale_prompts();
    // The body, with its signals and effect, is built only while a line is being edited, and each
    // body starts with its own EditorState.
    return show([prompts] { return prompts.editing_line().get().has_value(); },
                [] { return CartItemEditPanelBody(); });
}

}  // namespace quillmark_ui::ui::components::pos::cart_item_edit_panel
