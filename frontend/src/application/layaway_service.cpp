// layaway_service: the checks, the amounts and the requests of layaways.
#include "application/layaway_service.hpp"

#include <utility>

#include <fmt/format.h>

#include "application/service_text.hpp"
#include "core/money.hpp"
#include "infrastructure/api/layaway_api.hpp"

namespace quillmark_ui::application::layaway_service {

namespace layaway_api = infrastructure::api::layaway_api;
using core::PosError;
using domain::layaway::CreateSalesLayawayRequest;
using domain::layaway::SalesLayawayDepositRequest;

namespace {

const Decimal one_cent = *Decimal::parse("0.01");

tl::unexpected<PosError> refuse(std::string text) {
    return tl::unexpected(PosError::message(std::move(text)));
}

std::optional<Uuid> layaway_warehouse(const AppEnv& env, const domain::auth::PosCashierIdentity& session) {
    if (auto chosen = env.ctx.tabs.active_cart().selected_warehouse_id) return chosen;
    if (!session.allowed_warehouse_ids.empty()) return session.allowed_warehouse_ids.front();
    if (!session.allowed_warehouses.empty()) return session.allowed_warehouses.front().warehouse_id;
    return std::nullopt;
}

}  // namespace

core::CheckedResult<SalesLayawayDetail> layaway_detail(const CartLine& line,
                                                       const std::optional<Uuid>& warehouse_id) {
    auto discounted = QM_TRY(line.discounted_total());
    const Decimal amount = discounted.round_dp(2);
    const auto [net, tax] = core::money::split_included_tax(amount, line.product.iva_percent);
    auto unit = QM_TRY(net / line.quantity);

    SalesLayawayDetail d;
    d.product_variant_id = line.product.id;
    d.product_name = line.product.name;
    d.description = line.product.name;
    d.sku = line.product.sku;
    d.quantity = line.quantity;
    d.unit_price = unit.round_dp(4);
    d.tax_rate = line.product.iva_percent;
    d.sub_total = net;
    d.tax_amount = tax;
    d.line_total = amount;
    d.warehouse_id = warehouse_id;
    return d;
}

Task<Result<SalesLayaway>> LayawayService::create_from_cart(AppEnv env, Uuid customer_id,
                                                            std::string customer_label,
                                                            std::vector<CartLine> lines,
                                                            Decimal initial_deposit, Uuid payment_method_id) {
    if (service_text::is_consumidor_final(customer_label) || customer_id.is_nil())
        co_return refuse(
            "No se puede crear un apartado para Consumidor Final. Seleccione un cliente identificado.");
    if (lines.empty()) co_return refuse("El carrito está vacío. Agregue productos para apartar.");
    if (initial_deposit < one_cent) co_return refuse("El abono inicial debe ser mayor a cero.");
    if (payment_method_id.is_nil()) co_return refuse("Seleccione una forma de pago.");
    const auto session = env.ctx.session.cashier().get_untracked();
    if (!session) co_return refuse("Sesión POS no disponible.");
    if (!session->allows_layaway) co_return refuse("Esta caja no permite apartados.");
    if (session->is_order_mode()) co_return refuse("En modo orden no se pueden crear apartados.");
    QM_CO_AWAIT_TRY(shift, env.shift_store->get_active());
    if (!shift) co_return refuse("No hay turno abierto.");
    const std::optional<Uuid> warehouse = layaway_warehouse(env, *session);

    CreateSalesLayawayRequest request;
    Decimal total;
    for (const auto& line : lines) {
        if (!line.quantity.is_positive())
            co_return refuse("Todas las líneas deben tener cantidad mayor a cero.");
        if (line.is_gift_line())
            co_return refuse(
                "No se pueden apartar líneas en obsequio ($0). Quite el descuento o el producto.");
        if (!line.product.allow_sell_without_stock && line.quantity > line.product.stock_qty())
            co_return refuse(fmt::format("Stock insuficiente para «{}» (disponible {}, solicitado {}).",
                                         line.product.name, line.product.stock_qty().to_string(),
                                         line.quantity.to_string()));
        auto detail = layaway_detail(line, warehouse);
        if (!detail) co_return refuse(detail.error().message);
        if (!detail->line_total.is_positive())
            co_return refuse(
                fmt::format("La línea «{}» quedó en $0; no se puede apartar.", line.product.name));
        auto sum = total + detail->line_total;
        if (!sum) co_return refuse(sum.error().message);
        total = *sum;
        request.details.push_back(std::move(*detail));
    }
    auto ceiling = total + one_cent;
    if (!ceiling) co_return refuse(ceiling.error().message);
    if (initial_deposit > *ceiling) co_return refuse("El abono no puede superar el total del apartado.");

    request.customer_id = customer_id;
    request.warehouse_id = warehouse;
    request.seller_id = session->user_id;
    request.seller_name = session->display_name;
    request.pos_shift_server_id = shift->id;
    request.pos_register_id = session->register_id;
    SalesLayawayDepositRequest deposit;
    deposit.amount = initial_deposit;
    deposit.pos_payment_method_id = payment_method_id;
    deposit.pos_shift_server_id = shift->id;
    deposit.warehouse_id = warehouse;
    request.initial_deposit = std::move(deposit);
    auto creating = layaway_api::create(env.api, request);
    co_return co_await std::move(creating);
}

Task<Result<SalesLayaway>> LayawayService::add_deposit(AppEnv env, Uuid layaway_id, Decimal amount,
                                                       Uuid payment_method_id,
                                                       std::optional<Uuid> warehouse_id) {
    if (amount < one_cent) co_return refuse("El abono debe ser mayor a cero.");
    if (payment_method_id.is_nil()) co_return refuse("Seleccione una forma de pago.");
    QM_CO_AWAIT_TRY(shift, env.shift_store->get_active());
    if (!shift) co_return refuse("No hay turno abierto.");
    SalesLayawayDepositRequest deposit;
    deposit.amount = amount;
    deposit.pos_payment_method_id = payment_method_id;
    deposit.pos_shift_server_id = shift->id;
    deposit.warehouse_id = warehouse_id;
    auto posting = layaway_api::deposit(env.api, layaway_id, deposit);
    co_return co_await std::move(posting);
}

Task<Result<SalesLayaway>> LayawayService::complete(AppEnv env, Uuid layaway_id,
                                                    std::optional<CompleteSalesLayawayRequest> request) {
    const CompleteSalesLayawayRequest body = request.value_or(CompleteSalesLayawayRequest{});
    auto posting = layaway_api::complete(env.api, layaway_id, body);
    co_return co_await std::move(posting);
}

Task<Result<std::vector<SalesLayaway>>> LayawayService::list_by_customer(AppEnv env, Uuid customer_id) {
    auto fetching = layaway_api::fetch_by_customer(env.api, customer_id);
    co_return co_await std::move(fetching);
}

}  // namespace quillmark_ui::application::layaway_service
