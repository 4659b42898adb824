// layaway_service: turns the active cart into a layaway (goods put aside for a named
// customer against an initial deposit) and takes its later deposits. The rules of a
// layaway are checked here in a fixed order; the server only sees a layaway that passed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/app_env.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/layaway.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::layaway_service {

using app_env::AppEnv;
using core::Decimal;
using core::Result;
using core::Uuid;
using domain::cart::CartLine;
using domain::layaway::CompleteSalesLayawayRequest;
using domain::layaway::SalesLayaway;
using domain::layaway::SalesLayawayDetail;
using infrastructure::Task;

// layaway_detail: one cart line as a layaway line: its discounted amount to 2 places split
// into net and VAT, the unit price being the net per unit to 4 places.
core::CheckedResult<SalesLayawayDetail> layaway_detail(const CartLine& line,
                                                       const std::optional<Uuid>& warehouse_id);

struct LayawayService {
    // create_from_cart: the tab is closed by the caller, not here.
    static Task<Result<SalesLayaway>> create_from_cart(AppEnv env, Uuid customer_id,
                                                       std::string customer_label,
                                                       std::vector<CartLine> lines, Decimal initial_deposit,
                                                       Uuid payment_method_id);
    // add_deposit: the amount is not compared with the balance here (the server does).
    static Task<Result<SalesLayaway>> add_deposit(AppEnv env, Uuid layaway_id, Decimal amount,
                                                  Uuid payment_method_id, std::optional<Uuid> warehouse_id);
    static Task<Result<SalesLayaway>> complete(AppEnv env, Uuid layaway_id,
                                               std::optional<CompleteSalesLayawayRequest> request);
    static Task<Result<std::vector<SalesLayaway>>> list_by_customer(AppEnv env, Uuid customer_id);
};

}  // namespace quillmark_ui::application::layaway_service
