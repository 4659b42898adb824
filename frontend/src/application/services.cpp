// The live services, each bound to the application's environment.
#include "application/services.hpp"

#include "application/app_env.hpp"
#include "application/shift_records.hpp"

namespace quillmark_ui::application::services {

void provide_services(const app_env::AppEnv& env) {
    provide_service(shift_records::live_shift_records(env));
}

}  // namespace quillmark_ui::application::services
