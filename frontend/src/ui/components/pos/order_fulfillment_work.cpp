// order_fulfillment_work: the fulfilment dialog's state and its work: the order, the
// payments, the shipping choice, the order's edit and the fulfilment itself; the dialog is
// assembled here from its markup (order_fulfillment_modal.cpp) and the cells it owns.
#include "ui/components/pos/order_fulfillment_modal.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "application/invoice_print_service.hpp"
#include "application/order_service.hpp"
#include "application/payment_commands.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/web/page.hpp"
#include "ui/components/pos/order_fulfillment_parts.hpp"
#include "ui/components/pos/order_fulfillment_rules.hpp"
#include "ui/components/pos/payment_drafts.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::components::pos::order_fulfillment_modal {

using namespace toolkit::dom;
using namespace order_fulfillment_rules;
using application::sales_orders::FulfillCall;
using application::sales_orders::FulfillOrderResponse;
using application::sales_orders::SalesOrders;
using core::Result;
using core::Uuid;
using core::money::format_cop_columbia;
using domain::auth::PosPaymentMethodConfig;
using domain::cart::CartLine;
using shipping_address_form::GeoPickOption;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
namespace cmd = application::payment_commands;

namespace {

// diagnose: a line in the page's console, where support reads what a fulfilment did.
void diagnose(const std::string& line) {
    toolkit::web::page().console_log(line);
}

// FulfilWork: one fulfilment, with what its receipt shows.
struct FulfilWork {
    std::shared_ptr<SalesOrders> orders;
    state::app_state::PosContext ctx;
    FulfillCall call;
    PosOrderDetail order;
    std::vector<CartLine> lines;
    toolkit::Fn<void()> on_done;
};

// fulfil_order: the fulfilment, its receipt and the page's reload. The outcome belongs to
// the order, not to the dialog: a late answer still opens the receipt and tells the page,
// even when the dialog was closed meanwhile. Answers the text the dialog shows.
Task<Result<std::string>> fulfil_order(FulfilWork w) {
    auto shift_reading = w.orders->active_shift_id();
    auto shift_id = co_await std::move(shift_reading);
    w.call.shift_id = shift_id.value_or(Uuid());
    diagnose(fmt::format("[pos] fulfill: request order={} wh={} register={} shift={}",
                         w.call.order_id.to_string(), w.call.warehouse_id.to_string(),
                         w.call.register_id->to_string(), w.call.shift_id.to_string()));
    auto sending = w.orders->fulfill(w.call);
    auto sent = co_await std::move(sending);
    if (!sent) {  // passed on by hand: the failure is written to the console first
        diagnose(fmt::format("[pos] fulfill-err {} (order={})", sent.error().display(),
                             w.call.order_id.to_string()));
        co_return tl::unexpected(sent.error());
    }
    if (const auto* invoice = std::get_if<FulfillOrderResponse>(&*sent)) {
        diagnose("[pos] fulfill-ok " + invoice->invoice_number);
        cmd::open_receipt(
            w.ctx, application::invoice_print_service::snapshot_from_order_fulfill(
                       invoice->sales_invoice_id, w.call.shift_id, w.order.customer_name,
                       invoice->invoice_number, invoice->total, w.lines, w.call.drafts, w.order.seller_name));
        std::string shown =
            fmt::format("Factura {} — {}", invoice->invoice_number, format_cop_columbia(invoice->total));
        w.on_done();
        co_return shown;
    }
    // Already processed: its invoice, when this shift has it, names what happened.
    auto looking = w.orders->fulfilled_orders(std::nullopt, w.call.shift_id, w.call.order_id);
    auto found = co_await std::move(looking);
    std::string shown = found && !found->empty()
                            ? "Orden ya facturada: " + found->front().invoice_number
                            : std::string("La orden ya fue procesada. Actualizando la lista…");
    w.on_done();
    co_return shown;
}

std::vector<CartLine> cart_lines(const PosOrderDetail& order,
                                 const std::vector<domain::product::CatalogProduct>& catalog) {
    std::vector<CartLine> lines;
    for (const auto& l : order.lines) lines.push_back(order_line_to_cart_line(l, catalog));
    return lines;
}

// fulfil_call: the call for these payments and this shipping choice; none without a paired
// register.
std::optional<FulfillCall> fulfil_call(Uuid warehouse,
                                       const std::optional<domain::auth::PosCashierIdentity>& session,
                                       const PosOrderDetail& order, std::vector<PaymentDraft> drafts,
                                       const std::optional<ShippingAddressDraft>& choice) {
    if (!session || !session->register_id) return std::nullopt;
    auto kept = kept_shipping(choice);
    return FulfillCall{.order_id = order.sales_order_id,
                       .warehouse_id = warehouse,
                       .shift_id = Uuid(),  // the open shift's, read when the fulfilment starts
                       .drafts = std::move(drafts),
                       .address = kept,
                       .register_id = session->register_id,
                       .update_customer_shipping = kept ? kept->save_to_customer : false};
}

// confirm_text: the compact layout's question before it fulfils.
std::string confirm_text(core::Decimal total, bool has_warehouse) {
    return fmt::format("¿Despachar y cobrar {} con los pagos registrados? {}", format_cop_columbia(total),
                       has_warehouse ? fmt::format("({})", "bodega configurada") : "");
}

// first_warehouse: the register's warehouse, the first the cashier may use.
std::optional<Uuid> first_warehouse(const std::optional<domain::auth::PosCashierIdentity>& cashier) {
    if (!cashier || cashier->allowed_warehouse_ids.empty()) return std::nullopt;
    return cashier->allowed_warehouse_ids.front();
}

using Catalog = toolkit::Fn<std::vector<domain::product::CatalogProduct>()>;

// EditRound: the order's line editor and how a round of editing starts.
struct EditRound {
    order_edit_section::OrderEditSectionProps edit;
    toolkit::Fn<void()> start;
};

// edit_round: a saved edit replaces the order and ends the round; a refused one says why.
EditRound edit_round(std::shared_ptr<SalesOrders> orders, Signal<PosOrderDetail> order,
                     Signal<std::optional<std::string>> error, Signal<bool> editing, Catalog catalog) {
    auto edit_lines = create_signal<std::vector<CartLine>>({});
    auto saving = action(
        [orders](Uuid id, std::vector<CartLine> lines) { return orders->update_order(id, std::move(lines)); },
        [=](const Result<PosOrderDetail>& saved) {
            if (!saved) return error.set(friendly_error(saved.error()));
            order.set(*saved);
            editing.set(false);
            edit_lines.set({});
        });
    // The edit lines are filled once per editing round, not whenever they are empty:
    // removing the last line must leave none, so that saving can refuse an empty order.
    auto start_edit = [=] {
        edit_lines.set(cart_lines(order.get_untracked(), toolkit::reactive::untrack(catalog)));
        editing.set(true);
    };
    auto save_edit = [=] {
        if (saving.pending()) return;
        auto lines = edit_lines.get_untracked();
        if (lines.empty()) return error.set(std::string("La orden debe tener al menos una línea."));
        error.set(std::nullopt);
        saving.run(order.get_untracked().sales_order_id, std::move(lines));
    };
    return {.edit = {.catalog = std::move(catalog),
                     .lines = edit_lines,
                     .search = create_signal(std::string()),
                     .focus_counter = create_signal<std::uint64_t>(0),
                     .feedback = create_signal<std::optional<order_edit_rules::EditFeedback>>(std::nullopt),
                     .saving = [saving] { return saving.pending(); },
                     .on_save = save_edit},
            .start = start_edit};
}

using FulfilAction = toolkit::async::Action<Result<std::string>, FulfilWork>;

// FulfilNow: what a fulfilment is made from.
struct FulfilNow {
    std::shared_ptr<SalesOrders> orders;
    state::app_state::PosContext ctx;
    Signal<PosOrderDetail> order;
    Signal<std::vector<PaymentDraft>> drafts;
    Signal<std::optional<std::string>> error;
    Catalog catalog;
    toolkit::Fn<std::optional<Uuid>()> warehouse;
    toolkit::Fn<std::optional<std::string>()> block_reason;
    FulfilAction fulfilling;
    toolkit::Fn<void()> on_done;
};

// fulfil_now: fulfils with this shipping choice, unless a guard says why not.
void fulfil_now(const FulfilNow& n, std::optional<ShippingAddressDraft> choice) {
    if (n.fulfilling.pending() || n.block_reason()) return;
    auto wh = toolkit::reactive::untrack(n.warehouse);
    if (!wh) return n.error.set(std::string("No hay bodega configurada en la caja."));
    n.error.set(std::nullopt);
    auto o = n.order.get_untracked();
    auto call = fulfil_call(*wh, cmd::cashier_untracked(n.ctx), o, n.drafts.get_untracked(), choice);
    if (!call) {
        n.error.set(
            std::string("No hay caja emparejada en esta sesión. Cierra sesión y vuelve a entrar con el "
                        "código de la caja."));
        diagnose("[pos] fulfill: guard-no-register");
        return;
    }
    auto lines = cart_lines(o, toolkit::reactive::untrack(n.catalog));
    n.fulfilling.run(FulfilWork{.orders = n.orders,
                                .ctx = n.ctx,
                                .call = std::move(*call),
                                .order = std::move(o),
                                .lines = std::move(lines),
                                .on_done = n.on_done});
}

// address_form: the props of the shipping address step; confirming goes back to the payment
// step and goes on with the typed address.
std::shared_ptr<shipping_address_form::ShippingAddressFormProps> address_form(
    Signal<PosOrderDetail> order, Signal<ShippingAddressDraft> shipping, Signal<FulfillStep> step,
    toolkit::Fn<void(std::optional<ShippingAddressDraft>)> continue_with) {
    return std::make_shared<shipping_address_form::ShippingAddressFormProps>(
        shipping_address_form::ShippingAddressFormProps{
            .order = order,
            .shipping_address = shipping,
            .dept_options = create_signal<std::vector<GeoPickOption>>({}),
            .city_options = create_signal<std::vector<GeoPickOption>>({}),
            .dept_panel_open = create_signal(false),
            .city_panel_open = create_signal(false),
            .dept_loading = create_signal(false),
            .city_loading = create_signal(false),
            .on_confirm = [step, continue_with, shipping] {
                step.set(FulfillStep::Payment);
                continue_with(shipping.get_untracked());
            }});
}

// read_catalogue: the products the order's lines are priced and edited from; none until read.
Catalog read_catalogue(std::shared_ptr<SalesOrders> orders) {
    auto products = resource([] { return 0; }, [orders](int) { return orders->catalogue(); });
    return [products] { return products.value().value_or(std::vector<domain::product::CatalogProduct>{}); };
}

// keep_a_payment: a dialog left without payments gets one for the order's total.
void keep_a_payment(Signal<std::vector<PaymentDraft>> drafts,
                    toolkit::reactive::Memo<std::vector<PosPaymentMethodConfig>> methods,
                    Signal<PosOrderDetail> order) {
    toolkit::reactive::create_effect([=] {
        if (!drafts.get().empty()) return;
        toolkit::reactive::untrack(
            [&] { drafts.set({new_draft(methods.get_untracked(), order.get_untracked().total)}); });
    });
}

// fulfil_action: the fulfilment, whose text shows as the success or whose failure as the error.
FulfilAction fulfil_action(Signal<std::optional<std::string>> error,
                           Signal<std::optional<std::string>> success) {
    return action([](FulfilWork work) { return fulfil_order(std::move(work)); },
                  [error, success](const Result<std::string>& done) {
                      if (done)
                          success.set(*done);
                      else
                          error.set(friendly_error(done.error()));
                  });
}

using ShippingChoice = toolkit::Fn<void(std::optional<ShippingAddressDraft>)>;

// AskFirst: where a shipping choice goes, and the compact layout's question about it.
struct AskFirst {
    ShippingChoice continue_with;
    FulfilConfirmationProps confirmation;
};

// ask_first: the desktop fulfils a shipping choice at once; the compact layout keeps it and
// asks first.
AskFirst ask_first(ShippingChoice fulfil, toolkit::Fn<std::string()> body, toolkit::Fn<bool()> busy) {
    auto confirming = create_signal(false);
    auto pending = create_signal<std::optional<PendingChoice>>(std::nullopt);
    auto layout = platform::use_pos_layout_signal();
    auto continue_with = [=](std::optional<ShippingAddressDraft> choice) {
        if (layout.get_untracked() != platform::PosLayout::Compact) return fulfil(std::move(choice));
        pending.set(PendingChoice{std::move(choice)});
        confirming.set(true);
    };
    return {.continue_with = continue_with,
            .confirmation = {.confirming = confirming,
                             .pending = pending,
                             .body = std::move(body),
                             .busy = std::move(busy),
                             .fulfil = std::move(fulfil)}};
}

}  // namespace

Node OrderFulfillmentModal(OrderFulfillmentModalProps props) {
    auto m = std::make_shared<OrderFulfillmentModalProps>(std::move(props));
    auto ctx = state::app_state::expect_pos_context();
    auto orders = application::services::use_service<SalesOrders>();

    auto order = create_signal(m->order);
    auto step = create_signal(FulfillStep::Payment);
    auto drafts = create_signal<std::vector<PaymentDraft>>({});
    auto unreadable = create_signal<std::vector<Uuid>>({});
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    auto success = create_signal<std::optional<std::string>>(std::nullopt);
    auto shipping = create_signal(ShippingAddressDraft{});
    auto editing = create_signal(false);

    auto catalog = read_catalogue(orders);
    auto methods = toolkit::reactive::create_memo([ctx] { return enabled_methods(cmd::cashier(ctx)); });
    auto total = [order] { return order.get().total; };
    auto warehouse = [ctx] { return first_warehouse(cmd::cashier(ctx)); };
    auto paid = [drafts] { return payment_drafts::paid_of(drafts.get()); };
    auto block_reason = [order, drafts, unreadable]() -> std::optional<std::string> {
        if (!unreadable.get().empty()) return std::string("Corrige el monto marcado para continuar.");
        return fulfill_confirm_block_reason(order.get().total, drafts.get());
    };
    keep_a_payment(drafts, methods, order);

    auto fulfilling = fulfil_action(error, success);
    auto processing = [fulfilling] { return fulfilling.pending(); };
    auto fulfil = [n = FulfilNow{.orders = orders,
                                 .ctx = ctx,
                                 .order = order,
                                 .drafts = drafts,
                                 .error = error,
                                 .catalog = catalog,
                                 .warehouse = warehouse,
                                 .block_reason = block_reason,
                                 .fulfilling = fulfilling,
                                 .on_done = m->on_done}](std::optional<ShippingAddressDraft> choice) {
        fulfil_now(n, std::move(choice));
    };
    auto confirm_body = [total, warehouse] { return confirm_text(total(), warehouse().has_value()); };
    auto ask = ask_first(fulfil, confirm_body, processing);

    auto editor = edit_round(orders, order, error, editing, catalog);
    auto start_fulfil = [=] {
        if (fulfilling.pending() || block_reason()) return;
        diagnose("[pos] fulfill: paso-1-despacho");
        error.set(std::nullopt);
        shipping.set(shipping_draft_from_order(order.get_untracked()));
        step.set(FulfillStep::ShippingQuestion);
    };

    auto geo = address_form(order, shipping, step, ask.continue_with);
    return Frame(
        {.order = order,
         .body = {.step = step,
                  .payment = {.order = order,
                              .drafts = drafts,
                              .unreadable = unreadable,
                              .methods = methods,
                              .warehouse = warehouse,
                              .editing = editing,
                              .edit = editor.edit,
                              .start_edit = editor.start,
                              .paid = paid,
                              .error = error,
                              .success = success},
                  .address = geo,
                  .continue_with = ask.continue_with},
         .footer = {.block_reason = block_reason,
                    .processing = processing,
                    .ready = [block_reason,
                              warehouse] { return !block_reason().has_value() && warehouse().has_value(); },
                    .total = total,
                    .on_cancel = [m] { m->on_cancel(); },
                    .on_fulfil = start_fulfil},
         .confirmation = ask.confirmation,
         .on_cancel = [m] { m->on_cancel(); }});
}

}  // namespace quillmark_ui::ui::components::pos::order_fulfillment_modal
