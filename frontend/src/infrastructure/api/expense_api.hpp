// expense_api: expenses paid from the drawer: create, void, the shift's list, lookup by
// voucher number, the register's expense accounts and picture attachments. The upload is
// the one multipart post: a form with the file in the part named "file".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "domain/expense.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::infrastructure::api::expense_api {

using core::Result;
using core::Uuid;
using domain::expense::CreatePosExpenseRequest;
using domain::expense::PosExpense;
using domain::expense::PurchaseExpenseAccount;

// AttachmentFile: a file from the page's file picker (the browser's File object).
struct AttachmentFile {
    std::shared_ptr<void> browser_file;
    std::string name;
};

// FormFailure: which step of building the upload form failed.
enum class FormFailure { Create, AddFile };
// FormResult: the upload form, or the step that could not build it.
using FormResult = common::result::Result<http_client::FormData, FormFailure>;
// FormBuilder: makes the form holding the file under the part name "file".
using FormBuilder = toolkit::Fn<FormResult(const AttachmentFile&)>;
// page_form_builder: the browser's FormData (web build only).
FormBuilder page_form_builder();

Result<JsonRequest> create_request(std::string_view base_url, const CreatePosExpenseRequest& request);
Result<PosExpense> read_expense(const Result<std::string>& answer);
Result<JsonRequest> void_request(std::string_view base_url, const Uuid& expense_id);
Result<std::string> shift_expenses_url(std::string_view base_url, const Uuid& shift_id);
// read_expenses: a blank body is unreadable.
Result<std::vector<PosExpense>> read_expenses(const Result<std::string>& answer);
Result<std::string> by_number_url(std::string_view base_url, std::string_view voucher_number);
Result<std::string> expense_accounts_url(std::string_view base_url);
Result<std::vector<PurchaseExpenseAccount>> read_expense_accounts(const Result<std::string>& answer);
Result<std::string> attachment_url(std::string_view base_url, const Uuid& expense_id);
Result<http_client::FormData> attachment_form(const FormBuilder& build, const AttachmentFile& file);
Result<void> read_upload_answer(const Result<http_client::HttpResponse>& answer);

Task<Result<PosExpense>> create_expense(http_client::ApiEnv env, const CreatePosExpenseRequest& request);
Task<Result<PosExpense>> void_expense(http_client::ApiEnv env, Uuid expense_id);
Task<Result<std::vector<PosExpense>>> fetch_shift_expenses(http_client::ApiEnv env, Uuid shift_id);
Task<Result<PosExpense>> fetch_expense_by_voucher_number(http_client::ApiEnv env, std::string voucher_number);
Task<Result<std::vector<PurchaseExpenseAccount>>> fetch_register_expense_accounts(http_client::ApiEnv env);
Task<Result<void>> upload_expense_attachment(http_client::ApiEnv env, Uuid expense_id, AttachmentFile file,
                                             FormBuilder build_form);

}  // namespace quillmark_ui::infrastructure::api::expense_api
