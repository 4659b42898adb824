// routes: the root component `App`, the route table and one route component per route.
// Route components hold no logic: each builds exactly its layout / guard / page nesting,
// and is rebuilt each time its route becomes the current one.
#pragma once

#include <vector>

#include "toolkit/dom/node.hpp"
#include "toolkit/router/router.hpp"

namespace quillmark_ui::routes {

using toolkit::dom::Node;

// App: the application-wide state, the update gate and, inside it, the router.
Node App();

// route_table: the fifteen routes in declaration order.
std::vector<toolkit::router::Route> route_table();

Node RouteLogin();
Node RouteShift();
Node RoutePos();
Node RouteReport();
Node RouteExpenses();
Node RouteInventoryAdjust();
Node RouteInventoryAdjustAdmin();
Node RouteReceipts();
Node RouteShiftSales();
Node RouteShiftInvoices();
Node RouteShiftHistory();
Node RouteReturns();
Node RoutePendingPayments();
Node RouteLayaways();
Node RouteOrders();

}  // namespace quillmark_ui::routes
