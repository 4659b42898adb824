// order_service: the checks and the publication of a sales order.
#include "application/order_service.hpp"

#include <utility>

#include "application/checkout_service.hpp"
#include "application/service_text.hpp"
#include "application/tabs_service.hpp"
#include "core/time.hpp"
#include "infrastructure/api/orders_api.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::application::order_service {

namespace orders_api = infrastructure::api::orders_api;
using checkout_service::CheckoutService;
using core::PosError;

namespace {

tl::unexpected<PosError> refuse(std::string text) {
    return tl::unexpected(PosError::message(std::move(text)));
}

}  // namespace

Result<FulfilOutcome> read_fulfil_outcome(
    const Result<infrastructure::api::http_client::HttpResponse>& answer) {
    auto invoice = orders_api::read_fulfill_answer(answer);
    if (invoice) return FulfilOutcome{std::move(*invoice)};
    // The server says an order left its pending state only in its message (a 409 without one
    // reads "La orden ya fue despachada."); this is the one place that reads it.
    const PosError& error = invoice.error();
    const std::string& text = error.text();
    // Only an error of kind Message is searched, and the match is case-sensitive. "La orden ya fue
    // despachada." contains "despachada" and becomes AlreadyProcessed, a success value; the same
    // words in an error of another kind are passed on as an error.
    if (error.kind() == PosError::Kind::Message &&
        (text.find("despachada") != std::string::npos || text.find("Confirmada") != std::string::npos))
        return FulfilOutcome{AlreadyProcessed{}};
    // Passed on by hand: the error was read above before it is given back.
    return tl::unexpected(std::move(invoice).error());
}

// A request that could not be built ends here with its own error and nothing is posted. The answer
// to the post is deliberately not unwrapped: a failed one must still reach read_fulfil_outcome,
// which decides whether it means an order already processed.
Task<Result<FulfilOutcome>> OrderService::send_fulfil(infrastructure::api::http_client::ApiEnv api,
                                                      Result<infrastructure::api::JsonRequest> request) {
    auto built = QM_CO_TRY(std::move(request));
    auto posting =
        infrastructure::api::http_client::post_json_raw(api, std::move(built.url), std::move(built.body));
    auto answer = co_await std::move(posting);
    co_return read_fulfil_outcome(answer);
}

// Works on a copy of the tab active at the call, so switching tabs during the waits does not
// change which sale is published.
Task<Result<OrderOutcomeView>> OrderService::submit_active_tab(AppEnv env) {
    auto tab = env.ctx.tabs.active_tab_untracked();
    if (!tab) co_return refuse("No hay una cuenta activa.");
    auto submitting = submit_tab(env, std::move(*tab));
    co_return co_await std::move(submitting);
}

Task<Result<OrderOutcomeView>> OrderService::submit_tab(AppEnv env, ParkedSale tab) {
    if (tab.cart.lines.empty()) co_return refuse("La cuenta está vacía.");
    // A copy taken before the waits: the order mode checked here and the warehouse and register
    // used further down belong to the same cashier.
    const auto session = env.ctx.session.cashier().get_untracked();
    if (!session) co_return refuse("No hay sesión de cajero.");
    if (!session->is_order_mode()) co_return refuse("Esta caja no está en modo orden de venta.");
    QM_CO_AWAIT_TRY(shift, CheckoutService::resolve_active_shift_public(env));
    auto customer = checkout_service::sale_customer(tab);
    if (!customer || service_text::is_blank(customer->label))
        co_return refuse("Seleccione un cliente o Consumidor final antes de publicar.");
    // Consumidor final may go without an id; any other label needs one. A name that was typed but
    // not picked from the list has a label and no id, and is refused here.
    if (!service_text::is_consumidor_final(customer->label) && !customer->id)
        co_return refuse("Seleccione el cliente en la lista o créelo con «+ Crear cliente».");

    // Made anew on each call, sent with the order and handed back in the outcome as local_id.
    const Uuid local_id = Uuid::new_v4(infrastructure::wire_time::random_bytes());
    const Uuid tab_id = tab.id;
    // Stays in scope to the end of the coroutine, so it spans both the publication and the closing
    // of the tab, and is released on a failed publication too.
    state::tabs_state::HoldTabs hold(env.ctx.tabs, tab_id);
    // The tab's own warehouse comes first, then the first one the cashier is allowed. With
    // neither, the order goes out with no warehouse.
    std::optional<Uuid> warehouse = tab.cart.selected_warehouse_id;
    if (!warehouse && !session->allowed_warehouse_ids.empty())
        warehouse = session->allowed_warehouse_ids.front();
    const std::vector<domain::cart::CartLine> lines = tab.cart.lines;
    const std::optional<domain::customer::NewCustomer> no_new_customer;
    QM_CO_AWAIT_TRY(published, orders_api::create_pos_order(
                                   env.api, local_id, shift.id, core::time::local_now(), lines, *customer,
                                   no_new_customer, service_text::customer_notes(customer->label), warehouse,
                                   session->register_id));
    // An order the server already had stays on its tab: the cashier sees it was not new.
    if (!published.already_existed) {
        // The result of closing is dropped: the server has the order by now, so its outcome is
        // reported whether or not the tab closed.
        auto closing = tabs_service::TabsService::checkout_tab(env, tab_id, shift.id);
        (void)co_await std::move(closing);
    }
    co_return OrderOutcomeView{published.order_number, local_id, published.sales_order_id, published.total,
                               published.already_existed};
}

}  // namespace quillmark_ui::application::order_service
