// pending_payments_services: what the pending-payments page asks of the rest of the
// program, gathered so the page's rules are tested with fakes;
// `page_pending_payments_services` binds the real ones.
#pragma once

#include <optional>
#include <string>

#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/api/pending_payments_api.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages {

struct PendingPaymentsServices {
    using ShiftLocal = infrastructure::storage::shift_store::ShiftLocal;
    using Fetch = infrastructure::api::pending_payments_api::PendingInvoicesFetch;
    using Paid = infrastructure::api::pending_payments_api::ApplyPaymentResult;
    template <class T>
    using Call = infrastructure::Task<core::Result<T>>;

    toolkit::Fn<Call<std::optional<ShiftLocal>>()> active_shift;
    toolkit::Fn<Call<Fetch>(core::Uuid shift_id)> fetch_pending;
    toolkit::Fn<Call<Paid>(core::Uuid invoice_id, std::optional<core::Uuid> register_id, core::Uuid method_id,
                           std::string method_name, core::Decimal amount)>
        apply_payment;
};

// page_pending_payments_services: the page's services over the application's environment.
PendingPaymentsServices page_pending_payments_services();

}  // namespace quillmark_ui::ui::pages
