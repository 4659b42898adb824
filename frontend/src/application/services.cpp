// The live services, each bound to the application's environment.
#include "application/services.hpp"

#include "application/app_env.hpp"
#include "application/cash_movements.hpp"
#include "application/shift_records.hpp"
#include "application/suppliers.hpp"

namespace quillmark_ui::application::services {

void provide_services(const app_env::AppEnv& env) {
    provide_service(cash_movements::live_cash_outflows(env));
    provide_service(cash_movements::live_cash_receipts(env));
    provide_service(shift_records::live_shift_records(env));
    provide_service(suppliers::live_suppliers(env));
}

}  // namespace quillmark_ui::application::services
