// The shift history page bound to the server's vouchers and past shifts' sales.
#include "application/app_env.hpp"
#include "infrastructure/api/voucher_api.hpp"
#include "ui/pages/shift_history_services.hpp"

namespace quillmark_ui::ui::pages {

ShiftHistoryServices page_shift_history_services() {
    auto env = application::app_env::expect_app_env();
    return ShiftHistoryServices{
        [env](core::DateTime from, core::DateTime to, std::optional<core::Uuid> register_id) {
            return infrastructure::api::voucher_api::fetch_vouchers(env.api, from, to, register_id);
        },
        [env](core::Uuid id) { return infrastructure::api::voucher_api::fetch_shift_sales(env.api, id); },
    };
}

}  // namespace quillmark_ui::ui::pages
