// The expenses page bound to the application: the shift store, the expense service, the
// refund and attachment requests, the credit balance and the page's file picker.
#include "application/app_env.hpp"
#include "application/expense_service.hpp"
#include "infrastructure/api/credit_balance_api.hpp"
#include "infrastructure/api/expense_api.hpp"
#include "infrastructure/api/partners_api.hpp"
#include "ui/pages/expenses_services.hpp"
#include "ui/platform/file_input.hpp"

namespace quillmark_ui::ui::components::pos {

namespace add_expense_modal {

ExpenseDialogServices page_expense_dialog_services() {
    using application::expense_service::ExpenseService;
    namespace partners_api = infrastructure::api::partners_api;
    namespace expense_api = infrastructure::api::expense_api;
    // Looked up once, when the services are built, because the closures run later from the dialog,
    // when the surrounding context need not be available. Each closure holds its own copy.
    auto env = application::app_env::expect_app_env();
    // Filled by position, so the closures must stand in the same order as the struct's fields; a
    // field added in the middle needs its closure at the same place.
    return ExpenseDialogServices{
        [env] { return ExpenseService::load_register_expense_accounts(env); },
        [env](ExpenseInput in) { return ExpenseService::create(env, std::move(in)); },
        [env](Uuid id, ExpenseInput in, bool old_voided) {
            // Takes the id of the expense being corrected along with the new input, and passes
            // old_voided on unchanged for ExpenseService to interpret.
            return ExpenseService::correct(env, id, std::move(in), old_voided);
        },
        [env](Uuid id, AttachmentFile file) {
            return expense_api::upload_expense_attachment(env.api, id, std::move(file),
                                                          expense_api::page_form_builder());
        },
        [env](CreateCustomerCreditRefundRequest r) { return partners_api::create_refund(env.api, r); },
        [env](Uuid id) { return partners_api::void_refund(env.api, id); },
        [env](Uuid id) { return infrastructure::api::credit_balance_api::fetch_balance(env.api, id); },
        [env] { return env.shift_store->get_active(); },
        [](toolkit::dom::NodeId input) { return platform::file_input::first_chosen_file(input); },
    };
}

}  // namespace add_expense_modal

}  // namespace quillmark_ui::ui::components::pos

namespace quillmark_ui::ui::pages {

// Has to be called where the application environment is provided, as does the dialog builder it
// calls, which looks the environment up for itself.
ExpensesServices page_expenses_services() {
    using application::expense_service::ExpenseService;
    namespace partners_api = infrastructure::api::partners_api;
    auto env = application::app_env::expect_app_env();
    // Also positional: active shift, the two listings, the two voids, the voucher lookup and the
    // dialog. Several closures take a single Uuid, so their parameters alone do not reveal which
    // is which; the order does.
    return ExpensesServices{
        [env] { return env.shift_store->get_active(); },
        [env](core::Uuid id) { return ExpenseService::list_for_shift(env, id); },
        [env](core::Uuid id) { return partners_api::fetch_shift_refunds(env.api, id); },
        [env](core::Uuid id) { return ExpenseService::void_expense(env, id); },
        [env](core::Uuid id) { return partners_api::void_refund(env.api, id); },
        [env](std::string number) { return ExpenseService::find_by_voucher_number(env, std::move(number)); },
        components::pos::add_expense_modal::page_expense_dialog_services(),
    };
}

}  // namespace quillmark_ui::ui::pages
