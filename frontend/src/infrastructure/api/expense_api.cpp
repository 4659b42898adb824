// expense_api: expense requests and the attachment upload (see expense_api.hpp).
#include "infrastructure/api/expense_api.hpp"

#include "infrastructure/api/answer.hpp"
#include "infrastructure/api/query.hpp"

namespace quillmark_ui::infrastructure::api::expense_api {

using core::PosError;

// Covers the drawer's expenses: creating, voiding, listing, looking up and attaching pictures.
// Most operations pair a builder, which yields an address or JSON request, with a reader that
// decodes the answer, and answer::get_then or answer::post_then joins the two. The attachment
// upload differs: it is a coroutine that needs both an address and a form before posting, and it
// judges the raw status itself. A missing base address gives each operation its own message.
Result<JsonRequest> create_request(std::string_view base_url, const CreatePosExpenseRequest& request) {
    auto url = QM_TRY(
        answer::need_base(base_url, "/pos/expenses", "Configura la URL del BFF para registrar gastos."));
    return JsonRequest{std::move(url), core::record::to_json(request)};
}

Result<PosExpense> read_expense(const Result<std::string>& answer) {
    return answer::decode_answer<PosExpense>(answer);
}

Result<JsonRequest> void_request(std::string_view base_url, const Uuid& expense_id) {
    auto url = QM_TRY(answer::need_base(base_url, "/pos/expenses/" + expense_id.to_string() + "/void",
                                        "Configura la URL del BFF para anular gastos."));
    // The expense is named by the path alone, so the body is just an empty JSON object.
    return JsonRequest{std::move(url), "{}"};
}

Result<std::string> shift_expenses_url(std::string_view base_url, const Uuid& shift_id) {
    return answer::need_base(base_url, "/pos/expenses/shift/" + shift_id.to_string(),
                             "Configura la URL del BFF para consultar gastos.");
}

// Unlike the customer and geography searches, this does not use the list-or-empty decoder.
Result<std::vector<PosExpense>> read_expenses(const Result<std::string>& answer) {
    return answer::decode_answer<std::vector<PosExpense>>(answer);
}

// The number is typed text placed inside the path, so it is trimmed and then encoded; " 15 " asks
// for "by-number/15".
Result<std::string> by_number_url(std::string_view base_url, std::string_view voucher_number) {
    return answer::need_base(
        base_url, "/pos/expenses/by-number/" + query::percent_encode(core::text::trim(voucher_number)),
        "Configura la URL del BFF para buscar gastos.");
}

Result<std::string> expense_accounts_url(std::string_view base_url) {
    return answer::need_base(base_url, "/pos/register/expense-accounts",
                             "Configura la URL del BFF para cuentas de gasto.");
}

Result<std::vector<PurchaseExpenseAccount>> read_expense_accounts(const Result<std::string>& answer) {
    return answer::decode_answer<std::vector<PurchaseExpenseAccount>>(answer);
}

Result<std::string> attachment_url(std::string_view base_url, const Uuid& expense_id) {
    return answer::need_base(base_url, "/pos/expenses/" + expense_id.to_string() + "/attachments",
                             "Configura la URL del BFF para adjuntar imágenes.");
}

Result<http_client::FormData> attachment_form(const FormBuilder& build, const AttachmentFile& file) {
    // An unset builder is treated as a form that could not be created, which avoids calling an
    // empty function.
    auto form = build ? build(file) : FormResult(tl::unexpected(FormFailure::Create));
    if (form) return std::move(*form);
    // The two failure steps reach the user as different messages: one for a form that could not be
    // made, the other for a file that could not be added.
    return tl::unexpected(PosError::message(form.error() == FormFailure::Create
                                                ? "No se pudo preparar el adjunto."
                                                : "No se pudo adjuntar el archivo."));
}

// Success carries no value, so the body of a 2xx answer is ignored. It matters only for failures,
// where it becomes the error text.
Result<void> read_upload_answer(const Result<http_client::HttpResponse>& answer) {
    QM_TRY_VOID(answer);
    if (answer->status == 401) return tl::unexpected(PosError::unauthorized());
    if (answer->status >= 200 && answer->status <= 299) return {};
    // A blank body would leave the user without an explanation, so a fixed text replaces it while
    // the status is kept: 413 with only spaces becomes error 413 with this message.
    if (core::text::trim(answer->body).empty())
        return tl::unexpected(PosError::http(answer->status, "No se pudo subir el adjunto."));
    return tl::unexpected(PosError::http(answer->status, answer->body));
}

// The request is serialised while the arguments are evaluated, so the JSON no longer depends on
// the caller's reference when the task runs.
Task<Result<PosExpense>> create_expense(http_client::ApiEnv env, const CreatePosExpenseRequest& request) {
    return answer::post_then(env, create_request(env.base_url(), request), read_expense);
}

Task<Result<PosExpense>> void_expense(http_client::ApiEnv env, Uuid expense_id) {
    return answer::post_then(env, void_request(env.base_url(), expense_id), read_expense);
}

Task<Result<std::vector<PosExpense>>> fetch_shift_expenses(http_client::ApiEnv env, Uuid shift_id) {
    return answer::get_then(env, shift_expenses_url(env.base_url(), shift_id), read_expenses);
}

Task<Result<PosExpense>> fetch_expense_by_voucher_number(http_client::ApiEnv env,
                                                         std::string voucher_number) {
    return answer::get_then(env, by_number_url(env.base_url(), voucher_number), read_expense);
}

Task<Result<std::vector<PurchaseExpenseAccount>>> fetch_register_expense_accounts(http_client::ApiEnv env) {
    return answer::get_then(env, expense_accounts_url(env.base_url()), read_expense_accounts);
}

// The builder is a parameter, so the same flow runs with the browser's form or with another one.
// Address and form are both settled before the post, and a failure in either sends nothing.
Task<Result<void>> upload_expense_attachment(http_client::ApiEnv env, Uuid expense_id, AttachmentFile file,
                                             FormBuilder build_form) {
    // Resolved first, so a missing base address ends the upload before a form is built.
    auto url = QM_CO_TRY(attachment_url(env.base_url(), expense_id));
    auto form = QM_CO_TRY(attachment_form(build_form, file));
    co_return read_upload_answer(
        co_await http_client::post_form_credentials(env, std::move(url), std::move(form)));
}

}  // namespace quillmark_ui::infrastructure::api::expense_api
