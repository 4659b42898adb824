// expense_service: the checks and requests of expenses and suppliers.
#include "application/expense_service.hpp"

#include <utility>

#include "application/cash_correction.hpp"
#include "application/service_text.hpp"
#include "core/time.hpp"
#include "infrastructure/api/expense_api.hpp"
#include "infrastructure/api/partners_api.hpp"
#include "infrastructure/api/suppliers_api.hpp"
#include "toolkit/async/timers.hpp"

namespace quillmark_ui::application::expense_service {

namespace expense_api = infrastructure::api::expense_api;
using core::PosError;

namespace {

tl::unexpected<PosError> refuse(std::string text) {
    return tl::unexpected(PosError::message(std::move(text)));
}

// checked_request: every local check of the input in order, then the request to send.
Task<Result<CreatePosExpenseRequest>> checked_request(AppEnv env, ExpenseInput in) {
    if (!in.amount.is_positive()) co_return refuse("El monto debe ser mayor a cero.");
    if (service_text::is_blank(in.description)) co_return refuse("La descripción es obligatoria.");
    if (!in.expense_account_id) co_return refuse("Seleccione una cuenta de gasto.");
    if (in.payment_source_account_id.is_nil())
        co_return refuse("Seleccione el origen del pago (forma de pago con cuenta contable).");
    if (in.warehouse_id.is_nil()) co_return refuse("Seleccione la bodega.");
    QM_CO_AWAIT_TRY(shift, env.shift_store->get_active());
    if (!shift) co_return refuse("No hay turno abierto para registrar gastos.");

    CreatePosExpenseRequest request;
    request.voucher_date = in.voucher_date ? *in.voucher_date : core::time::local_now();
    request.amount = in.amount;
    request.description = std::string(core::text::trim(in.description));
    if (in.reference && !service_text::is_blank(*in.reference)) request.reference = in.reference;
    request.expense_account_id = Uuid();
    request.payment_source_account_id = in.payment_source_account_id;
    request.pos_payment_method_id = in.payment_method_id;
    request.pos_shift_id = shift->id;
    if (in.supplier_id && !in.supplier_id->is_nil()) request.business_partner_id = in.supplier_id;
    request.purchase_expense_account_id = in.expense_account_id;
    request.warehouse_id = in.warehouse_id;
    request.create_posted_journal_entry = true;
    co_return request;
}

std::optional<std::string> kept_if_not_blank(const std::optional<std::string>& text) {
    if (!text || service_text::is_blank(*text)) return std::nullopt;
    return text;
}

}  // namespace

Task<Result<PosExpense>> ExpenseService::create(AppEnv env, ExpenseInput input) {
    QM_CO_AWAIT_TRY(request, checked_request(env, std::move(input)));
    auto posting = expense_api::create_expense(env.api, request);
    co_return co_await std::move(posting);
}

Task<Correction<PosExpense>> ExpenseService::correct(AppEnv env, Uuid corrected_id, ExpenseInput input,
                                                     bool old_voided) {
    if (!input.reference) input.reference = "Corrige gasto " + corrected_id.short_id();
    return cash_correction::void_then_create<PosExpense>(
        checked_request(env, std::move(input)), old_voided,
        [env, corrected_id] { return void_expense(env, corrected_id); },
        [env](CreatePosExpenseRequest request) {
            return expense_api::create_expense(env.api, std::move(request));
        });
}

Task<Result<PosExpense>> ExpenseService::void_expense(AppEnv env, Uuid expense_id) {
    auto voiding = expense_api::void_expense(env.api, expense_id);
    co_return co_await std::move(voiding);
}

Task<Result<std::vector<PosExpense>>> ExpenseService::list_for_shift(AppEnv env, Uuid shift_id) {
    auto fetching = expense_api::fetch_shift_expenses(env.api, shift_id);
    co_return co_await std::move(fetching);
}

Task<Result<PosExpense>> ExpenseService::find_by_voucher_number(AppEnv env, std::string voucher_number) {
    auto fetching = expense_api::fetch_expense_by_voucher_number(env.api, std::move(voucher_number));
    co_return co_await std::move(fetching);
}

Task<Result<std::vector<PurchaseExpenseAccount>>> ExpenseService::load_register_expense_accounts(AppEnv env) {
    auto fetching = expense_api::fetch_register_expense_accounts(env.api);
    co_return co_await std::move(fetching);
}

Task<Result<PosSupplier>> ExpenseService::create_supplier(AppEnv env, CreatePosSupplierRequest request) {
    if (auto valid = request.validate(); !valid) co_return refuse(valid.error());
    CreatePosSupplierRequest sent;
    sent.name = std::string(core::text::trim(request.name));
    sent.identification_type = kept_if_not_blank(request.identification_type);
    sent.identification = kept_if_not_blank(request.identification);
    sent.verification_digit = kept_if_not_blank(request.verification_digit);
    sent.phone = kept_if_not_blank(request.phone);
    sent.email = kept_if_not_blank(request.email);
    sent.city = kept_if_not_blank(request.city);
    auto posting = infrastructure::api::suppliers_api::create_supplier(env.api, sent);
    co_return co_await std::move(posting);
}

Task<Result<std::optional<std::vector<PosSupplier>>>> ExpenseService::search_suppliers_debounced(
    std::shared_ptr<DebouncedSearch> search, AppEnv env, std::string query) {
    const auto token = search->next_token();
    co_await toolkit::async::sleep(debounced_search::search_debounce);
    if (!search->is_current(token)) co_return std::nullopt;
    QM_CO_AWAIT_TRY(found, infrastructure::api::partners_api::search_partners(
                               env.api, std::move(query), debounced_search::search_limit));
    if (!search->is_current(token)) co_return std::nullopt;
    co_return std::move(found);
}

}  // namespace quillmark_ui::application::expense_service
