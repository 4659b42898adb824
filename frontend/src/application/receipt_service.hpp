// receipt_service: cash a customer pays in outside a sale (payments on invoices and
// advances), booked against the open shift. A correction voids the old receipt and creates
// a new one whose reference points back to it.
// Invariant: nothing is sent while a local check fails, and a correction voids nothing
// until the new receipt has passed every local check, and voids the old one at most once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/app_env.hpp"
#include "application/correction.hpp"
#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/receipt.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::receipt_service {

using app_env::AppEnv;
using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;
using correction::Correction;
using domain::receipt::PendingInvoiceSummary;
using domain::receipt::PosReceipt;
using infrastructure::Task;

// ReceiptInput: what the add-receipt dialog gives; no invoice makes an advance.
struct ReceiptInput {
    Decimal amount;
    std::string description;
    std::optional<std::string> reference;
    std::optional<Uuid> customer_id;
    Uuid cash_account_id;
    std::optional<Uuid> payment_method_id;
    Uuid warehouse_id;
    std::optional<DateTime> voucher_date;
    std::optional<Uuid> invoice_id;
};

struct ReceiptService {
    static Task<Result<PosReceipt>> create(AppEnv env, ReceiptInput input);
    // correct: the new reference is "{reference} | Corrige {short id}", or "Corrige cobro
    // {short id}" without a non-blank reference. With `old_voided` (an earlier try voided
    // it), only the new receipt is created.
    static Task<Correction<PosReceipt>> correct(AppEnv env, Uuid corrected_id, ReceiptInput input,
                                                bool old_voided = false);
    // void_receipt: the void of a receipt (`void` is the language's).
    static Task<Result<PosReceipt>> void_receipt(AppEnv env, Uuid receipt_id);
    static Task<Result<std::vector<PosReceipt>>> list_for_shift(AppEnv env, Uuid shift_id);
    static Task<Result<std::vector<PendingInvoiceSummary>>> pending_invoices(AppEnv env, Uuid customer_id);
};

}  // namespace quillmark_ui::application::receipt_service
