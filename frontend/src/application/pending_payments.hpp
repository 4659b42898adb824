// pending_payments: what the pending-payments page reads and does: the open shift stored
// here, its invoices that still owe an amount, and one payment against one of them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/api/pending_payments_api.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::pending_payments {

using Shift = infrastructure::storage::shift_store::ShiftLocal;
using PendingRow = infrastructure::api::pending_payments_api::PendingInvoiceRow;
using Pending = infrastructure::api::pending_payments_api::PendingInvoicesFetch;
using Paid = infrastructure::api::pending_payments_api::ApplyPaymentResult;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class PendingPayments {
public:
    virtual ~PendingPayments() = default;
    // active_shift: the open shift stored here, none when there is none.
    virtual Answer<std::optional<Shift>> active_shift() = 0;
    // pending_for_shift: the shift's invoices with an amount pending, and the server's warning.
    virtual Answer<Pending> pending_for_shift(core::Uuid shift_id) = 0;
    virtual Answer<Paid> apply_payment(core::Uuid invoice_id, std::optional<core::Uuid> register_id,
                                       core::Uuid method_id, std::string method_name,
                                       core::Decimal amount) = 0;
};

std::shared_ptr<PendingPayments> live_pending_payments(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::pending_payments
