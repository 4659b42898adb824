// routes: the route table and the root component.
#include "routes.hpp"

#include "application/app_env.hpp"
#include "application/services.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/layouts/auth_layout.hpp"
#include "ui/layouts/pos_shell.hpp"
#include "ui/layouts/shift_guard.hpp"
#include "ui/pages/expenses_page.hpp"
#include "ui/pages/inventory_adjust_admin_page.hpp"
#include "ui/pages/inventory_adjust_page.hpp"
#include "ui/pages/layaways_page.hpp"
#include "ui/pages/login_page.hpp"
#include "ui/pages/not_found_page.hpp"
#include "ui/pages/pending_payments_page.hpp"
#include "ui/pages/pos_home_page.hpp"
#include "ui/pages/pos_orders_page.hpp"
#include "ui/pages/receipts_page.hpp"
#include "ui/pages/returns_page.hpp"
#include "ui/pages/shift_history_page.hpp"
#include "ui/pages/shift_invoices_page.hpp"
#include "ui/pages/shift_open_page.hpp"
#include "ui/pages/shift_report_page.hpp"
#include "ui/pages/shift_sales_page.hpp"
#include "ui/pages/update_gate.hpp"

namespace quillmark_ui::routes {

using namespace toolkit::dom;
using namespace quillmark_ui::ui::pages;
using quillmark_ui::ui::layouts::AuthLayout;
using quillmark_ui::ui::layouts::PosShell;
using quillmark_ui::ui::layouts::ShiftGuard;

namespace {
// shell_page / guarded_page: the two nestings of the shell routes.
Node shell_page(Node (*page)()) {
    // The lambda copies only the function pointer, so the page is built when the callable runs and
    // not while the argument of PosShell is being prepared.
    return PosShell([page] { return page(); });
}
Node guarded_page(Node (*page)()) {
    // Each lambda captures the pointer by value; with a reference capture, a callable run after
    // this function returned would read a dead parameter.
    return PosShell([page] { return ShiftGuard([page] { return page(); }); });
}
}  // namespace

// The one route outside PosShell: it takes AuthLayout alone, so neither the shell nor ShiftGuard
// is built around the login.
Node RouteLogin() {
    return AuthLayout([] { return LoginPage(); });
}
// Uses the shell without ShiftGuard, as RouteShiftHistory does; moving it to guarded_page would
// put this page behind the guard's decision.
Node RouteShift() {
    return shell_page(ShiftOpenPage);
}
Node RoutePos() {
    return guarded_page(PosHomePage);
}
Node RouteReport() {
    return guarded_page(ShiftReportPage);
}
Node RouteExpenses() {
    return guarded_page(ExpensesPage);
}
Node RouteInventoryAdjust() {
    return guarded_page(InventoryAdjustPage);
}
Node RouteInventoryAdjustAdmin() {
    return guarded_page(InventoryAdjustAdminPage);
}
Node RouteReceipts() {
    return guarded_page(ReceiptsPage);
}
Node RouteShiftSales() {
    return guarded_page(ShiftSalesPage);
}
Node RouteShiftInvoices() {
    return guarded_page(ShiftInvoicesPage);
}
Node RouteShiftHistory() {
    return shell_page(ShiftHistoryPage);
}
Node RouteReturns() {
    return guarded_page(ReturnsPage);
}
Node RoutePendingPayments() {
    return guarded_page(PendingPaymentsPage);
}
Node RouteLayaways() {
    return guarded_page(LayawaysPage);
}
Node RouteOrders() {
    return guarded_page(PosOrdersPage);
}

// Each call builds a new vector of full paths paired with function pointers, so making the table
// builds no page. A new route component needs an entry here as well as its declaration in the
// header.
std::vector<toolkit::router::Route> route_table() {
    return {
        {"/", RouteLogin},
        {"/shift", RouteShift},
        {"/pos", RoutePos},
        {"/report", RouteReport},
        {"/expenses", RouteExpenses},
        {"/inventory-adjust", RouteInventoryAdjust},
        {"/inventory-adjust-admin", RouteInventoryAdjustAdmin},
        {"/receipts", RouteReceipts},
        {"/shift/sales", RouteShiftSales},
        {"/shift/invoices", RouteShiftInvoices},
        {"/shift/history", RouteShiftHistory},
        {"/returns", RouteReturns},
        {"/pending-payments", RoutePendingPayments},
        {"/layaways", RouteLayaways},
        {"/orders", RouteOrders},
    };
}

// provide_app_env runs first because its result is the argument of provide_services.
Node App() {
    // Provided before the gate is built, so the gate and every page find them.
    application::services::provide_services(application::app_env::provide_app_env());
    // The router is made inside this callable, so route_table is not called until the callable
    // runs. NotFoundPage is handed over uncalled, beside the table.
    return UpdateGate([] {
        // The root is exactly as tall as the viewport and clips what overflows, so a page longer
        // than the screen needs a scrolling area of its own.
        return div(cls("font-sans text-slate-800 h-[100dvh] w-screen overflow-hidden bg-slate-50"),
                   toolkit::router::routes(route_table(), NotFoundPage));
    });
}

}  // namespace quillmark_ui::routes
