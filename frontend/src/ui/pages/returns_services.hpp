// returns_services: what the returns page asks of the rest of the program, gathered so
// the page's rules are tested with fakes; `page_returns_services` binds the real ones.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/credit_balance.hpp"
#include "domain/invoice.hpp"
#include "domain/return_order.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages {

struct ReturnsServices {
    using ShiftLocal = infrastructure::storage::shift_store::ShiftLocal;
    using Invoice = domain::invoice::ShiftInvoiceSummary;
    using Line = domain::invoice::InvoiceLineDetail;
    using ShiftReturn = domain::invoice::ShiftReturnSummary;
    using Request = domain::return_order::PosReturnRequest;
    using Answer = domain::return_order::PosReturnResponse;
    using Sent = std::vector<domain::return_order::PosReturnLineSubmit>;
    template <class T>
    using Call = infrastructure::Task<core::Result<T>>;

    toolkit::Fn<Call<std::optional<ShiftLocal>>()> active_shift;
    toolkit::Fn<Call<std::vector<Invoice>>(core::Uuid shift_id)> shift_invoices;
    toolkit::Fn<Call<std::vector<ShiftReturn>>(core::Uuid shift_id)> shift_returns;
    toolkit::Fn<Call<std::vector<Line>>(core::Uuid invoice_id)> invoice_lines;
    toolkit::Fn<Call<Invoice>(std::string invoice_number)> invoice_by_number;
    toolkit::Fn<Call<Answer>(Request request)> submit_return;
    toolkit::Fn<Call<domain::credit_balance::CustomerCreditBalance>(core::Uuid customer_id)> credit_balance;
    // show_voucher / reprint: put the return voucher into the receipt dialog.
    toolkit::Fn<void(const Invoice&, const Sent&, const Answer&, const core::Uuid& shift_id)> show_voucher;
    toolkit::Fn<void(const ShiftReturn&, const core::Uuid& shift_id)> reprint;
};

// page_returns_services: the page's services over the application's environment.
ReturnsServices page_returns_services();

}  // namespace quillmark_ui::ui::pages
