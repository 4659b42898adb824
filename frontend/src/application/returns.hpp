// returns: what the returns page reads and does: the active shift, its invoices and returns,
// an invoice's lines or one found by number, registering a return and the customer's credit
// after it, and the return voucher (new or reprinted) put into the receipt dialog.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/credit_balance.hpp"
#include "domain/invoice.hpp"
#include "domain/return_order.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::returns {

using Invoice = domain::invoice::ShiftInvoiceSummary;
using Line = domain::invoice::InvoiceLineDetail;
using ShiftReturn = domain::invoice::ShiftReturnSummary;
using Request = domain::return_order::PosReturnRequest;
using Registered = domain::return_order::PosReturnResponse;
using Sent = std::vector<domain::return_order::PosReturnLineSubmit>;
using CreditBalance = domain::credit_balance::CustomerCreditBalance;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class Returns {
public:
    virtual ~Returns() = default;
    // active_shift: the id of the shift open on this register, none without one.
    virtual Answer<std::optional<core::Uuid>> active_shift() = 0;
    virtual Answer<std::vector<Invoice>> shift_invoices(core::Uuid shift_id) = 0;
    virtual Answer<std::vector<ShiftReturn>> shift_returns(core::Uuid shift_id) = 0;
    virtual Answer<std::vector<Line>> invoice_lines(core::Uuid invoice_id) = 0;
    virtual Answer<Invoice> invoice_by_number(std::string invoice_number) = 0;
    virtual Answer<Registered> submit_return(Request request) = 0;
    virtual Answer<CreditBalance> credit_balance(core::Uuid customer_id) = 0;
    // show_voucher / reprint: put the return voucher into the receipt dialog.
    virtual void show_voucher(const Invoice& invoice, const Sent& lines, const Registered& answer,
                              const core::Uuid& shift_id) = 0;
    virtual void reprint(const ShiftReturn& summary, const core::Uuid& shift_id) = 0;
};

std::shared_ptr<Returns> live_returns(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::returns
