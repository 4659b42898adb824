// The live services, each bound to the application's environment.
#include "application/services.hpp"

#include "application/app_env.hpp"
#include "application/cash_movements.hpp"
#include "application/inventory_adjustments.hpp"
#include "application/layaways.hpp"
#include "application/login.hpp"
#include "application/pending_payments.hpp"
#include "application/returns.hpp"
#include "application/sale_actions.hpp"
#include "application/sale_checkout.hpp"
#include "application/sale_screen.hpp"
#include "application/sale_tabs.hpp"
#include "application/sales_orders.hpp"
#include "application/shell.hpp"
#include "application/shift_bar.hpp"
#include "application/shift_invoices.hpp"
#include "application/shift_opening.hpp"
#include "application/shift_records.hpp"
#include "application/shift_report.hpp"
#include "application/suppliers.hpp"
#include "application/sync_queue.hpp"
#include "application/update_check.hpp"

namespace quillmark_ui::application::services {

// Each service is stored in the context under the pointer type its factory returns, and views look
// it up by that same type. For example, live_sale_tabs returns a shared_ptr to SaleTabs, so
// use_service<SaleTabs>() finds it. A factory has to return the interface type, because a pointer
// to the concrete class would be filed under another type and the lookup would miss it. The call
// must run under the owner whose views need the services, before any of them asks.
void provide_services(const app_env::AppEnv& env) {
    provide_service(cash_movements::live_cash_outflows(env));
    provide_service(cash_movements::live_cash_receipts(env));
    provide_service(inventory_adjustments::live_inventory_adjustments(env));
    provide_service(layaways::live_layaways(env));
    provide_service(login::live_login(env));
    provide_service(pending_payments::live_pending_payments(env));
    provide_service(returns::live_returns(env));
    provide_service(sale_actions::live_sale_actions(env));
    provide_service(sale_checkout::live_sale_checkout(env));
    // This factory copies env into the object it builds, as do those for the tabs, the orders and
    // the shell, so these services do not rely on the caller's reference afterwards.
    provide_service(sale_screen::live_sale_screen(env));
    provide_service(sale_tabs::live_sale_tabs(env));
    provide_service(sales_orders::live_sales_orders(env));
    provide_service(shell::live_shell(env));
    provide_service(shift_bar::live_shift_bar(env));
    provide_service(shift_invoices::live_shift_invoices(env));
    provide_service(shift_opening::live_shift_opening(env));
    provide_service(shift_records::live_shift_records(env));
    provide_service(shift_report::live_shift_report(env));
    provide_service(suppliers::live_suppliers(env));
    provide_service(sync_queue::live_sync_queue(env));
    // A new service needs its own line in this list; without one, the first view that asks for it
    // fails at the lookup.
    provide_service(update_check::live_update_check(env));
}

}  // namespace quillmark_ui::application::services
