// The returns page bound to the application: the shift store, the invoice, return and
// credit requests, and the return voucher.
#include "application/app_env.hpp"
#include "application/return_voucher_print_service.hpp"
#include "infrastructure/api/credit_balance_api.hpp"
#include "infrastructure/api/invoices_api.hpp"
#include "infrastructure/api/returns_api.hpp"
#include "infrastructure/api/shift_report_api.hpp"
#include "ui/pages/returns_services.hpp"

namespace quillmark_ui::ui::pages {

namespace api = infrastructure::api;
namespace voucher = application::return_voucher_print_service;

namespace {
// submit: the request is held by the task, which outlives the call that made it.
infrastructure::Task<core::Result<ReturnsServices::Answer>> submit(api::http_client::ApiEnv env,
                                                                   ReturnsServices::Request request) {
    // Both parameters are taken by value and so live in the coroutine frame until the awaited call
    // has finished. If the lambda below called submit_return directly, its own request would be
    // gone once it returned, while the task could still be reading it.
    auto sending = api::returns_api::submit_return(env, request);
    co_return co_await std::move(sending);
}
}  // namespace

// Looks the environment up once, during this call, and gives each callable its own copies of what
// it uses, so they keep working after this function has returned.
ReturnsServices page_returns_services() {
    auto env = application::app_env::expect_app_env();
    auto api_env = env.api;
    auto store = env.shift_store;
    // The members are filled by position: the lambdas must stay in the order in which the struct
    // declares its fields, and a field added in the middle needs its lambda at the same place
    // here.
    return ReturnsServices{
        [store] { return store->get_active(); },
        [api_env](core::Uuid id) { return api::invoices_api::fetch_shift_invoices(api_env, id); },
        [api_env](core::Uuid id) { return api::shift_report_api::fetch_shift_returns(api_env, id); },
        [api_env](core::Uuid id) { return api::invoices_api::fetch_invoice_lines(api_env, id); },
        [api_env](std::string number) {
            return api::invoices_api::fetch_invoice_by_number(api_env, std::move(number));
        },
        [api_env](ReturnsServices::Request request) { return submit(api_env, std::move(request)); },
        [api_env](core::Uuid id) { return api::credit_balance_api::fetch_balance(api_env, id); },
        [env](const ReturnsServices::Invoice& invoice, const ReturnsServices::Sent& lines,
              const ReturnsServices::Answer& answer, const core::Uuid& shift_id) {
            voucher::show_return_voucher_print(env, invoice, lines, answer, shift_id);
        },
        [env](const ReturnsServices::ShiftReturn& summary, const core::Uuid& shift_id) {
            voucher::show_return_voucher_from_summary(env, summary, shift_id);
        },
    };
}

}  // namespace quillmark_ui::ui::pages
