// expense_service: cash paid out of the drawer against the open shift, the register's
// expense accounts, and the suppliers an expense may be charged to. A correction voids the
// old expense and creates a new one whose reference points back to it.
// Invariant: nothing is sent while a local check fails, and a correction voids nothing
// until the new expense has passed every local check, and voids the old one at most once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/app_env.hpp"
#include "application/correction.hpp"
#include "application/debounced_search.hpp"
#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/expense.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::expense_service {

using app_env::AppEnv;
using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;
using correction::Correction;
using debounced_search::DebouncedSearch;
using domain::expense::CreatePosExpenseRequest;
using domain::expense::CreatePosSupplierRequest;
using domain::expense::PosExpense;
using domain::expense::PosSupplier;
using domain::expense::PurchaseExpenseAccount;
using infrastructure::Task;

// ExpenseInput: what the add-expense dialog gives, in the dialog's order.
struct ExpenseInput {
    Decimal amount;
    std::string description;
    std::optional<std::string> reference;
    std::optional<Uuid> supplier_id;
    std::optional<Uuid> expense_account_id;
    Uuid payment_source_account_id;
    Uuid payment_method_id;
    Uuid warehouse_id;
    std::optional<DateTime> voucher_date;
};

struct ExpenseService {
    static Task<Result<PosExpense>> create(AppEnv env, ExpenseInput input);
    // correct: without a reference the new expense reads "Corrige gasto {short id}"; a
    // blank one is kept (and then not sent). With `old_voided` (an earlier try voided it),
    // only the new expense is created.
    static Task<Correction<PosExpense>> correct(AppEnv env, Uuid corrected_id, ExpenseInput input,
                                                bool old_voided = false);
    // void_expense: the void of an expense (`void` is the language's).
    static Task<Result<PosExpense>> void_expense(AppEnv env, Uuid expense_id);
    static Task<Result<std::vector<PosExpense>>> list_for_shift(AppEnv env, Uuid shift_id);
    static Task<Result<PosExpense>> find_by_voucher_number(AppEnv env, std::string voucher_number);
    static Task<Result<std::vector<PurchaseExpenseAccount>>> load_register_expense_accounts(AppEnv env);
    // create_supplier: a name, and a document number when its type asks for one; optional
    // texts travel untrimmed and only when not blank.
    static Task<Result<PosSupplier>> create_supplier(AppEnv env, CreatePosSupplierRequest request);
    // search_suppliers_debounced: none when a newer search started; suppliers are not cached.
    static Task<Result<std::optional<std::vector<PosSupplier>>>> search_suppliers_debounced(
        std::shared_ptr<DebouncedSearch> search, AppEnv env, std::string query);
};

}  // namespace quillmark_ui::application::expense_service
