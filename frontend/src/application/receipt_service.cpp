// receipt_service: the checks and requests of cash receipts.
#include "application/receipt_service.hpp"

#include <utility>

#include "application/cash_correction.hpp"
#include "application/service_text.hpp"
#include "core/time.hpp"
#include "infrastructure/api/receipt_api.hpp"

namespace quillmark_ui::application::receipt_service {

namespace receipt_api = infrastructure::api::receipt_api;
using core::PosError;
using domain::receipt::CreatePosReceiptRequest;

namespace {

tl::unexpected<PosError> refuse(std::string text) {
    return tl::unexpected(PosError::message(std::move(text)));
}

// checked_request: every local check of the input in order, then the request to send.
Task<Result<CreatePosReceiptRequest>> checked_request(AppEnv env, ReceiptInput in) {
    if (!in.amount.is_positive()) co_return refuse("El monto debe ser mayor a cero.");
    if (service_text::is_blank(in.description)) co_return refuse("La descripción es obligatoria.");
    if (!in.customer_id) co_return refuse("Seleccione el cliente que realiza el pago.");
    if (in.cash_account_id.is_nil()) co_return refuse("Seleccione la cuenta bancaria.");
    if (in.warehouse_id.is_nil()) co_return refuse("Seleccione la bodega.");
    QM_CO_AWAIT_TRY(shift, env.shift_store->get_active());
    if (!shift) co_return refuse("No hay turno abierto para registrar cobros.");

    CreatePosReceiptRequest request;
    request.voucher_date = in.voucher_date ? *in.voucher_date : core::time::local_now();
    request.amount = in.amount;
    request.description = std::string(core::text::trim(in.description));
    if (in.reference && !service_text::is_blank(*in.reference)) request.reference = in.reference;
    request.customer_id = in.customer_id;
    request.cash_account_id = in.cash_account_id;
    request.receivable_account_id = Uuid();
    request.pos_payment_method_id = in.payment_method_id;
    request.pos_shift_id = shift->id;
    request.warehouse_id = in.warehouse_id;
    request.sales_invoice_id = in.invoice_id;
    request.create_posted_journal_entry = true;
    co_return request;
}

}  // namespace

Task<Result<PosReceipt>> ReceiptService::create(AppEnv env, ReceiptInput input) {
    QM_CO_AWAIT_TRY(request, checked_request(env, std::move(input)));
    auto posting = receipt_api::create_receipt(env.api, request);
    co_return co_await std::move(posting);
}

Task<Correction<PosReceipt>> ReceiptService::correct(AppEnv env, Uuid corrected_id, ReceiptInput input,
                                                     bool old_voided) {
    const std::string short_id = corrected_id.short_id();
    if (input.reference && !service_text::is_blank(*input.reference))
        input.reference = *input.reference + " | Corrige " + short_id;
    else
        input.reference = "Corrige cobro " + short_id;
    return cash_correction::void_then_create<PosReceipt>(
        checked_request(env, std::move(input)), old_voided,
        [env, corrected_id] { return void_receipt(env, corrected_id); },
        [env](CreatePosReceiptRequest request) {
            return receipt_api::create_receipt(env.api, std::move(request));
        });
}

Task<Result<PosReceipt>> ReceiptService::void_receipt(AppEnv env, Uuid receipt_id) {
    auto voiding = receipt_api::void_receipt(env.api, receipt_id);
    co_return co_await std::move(voiding);
}

Task<Result<std::vector<PosReceipt>>> ReceiptService::list_for_shift(AppEnv env, Uuid shift_id) {
    auto fetching = receipt_api::fetch_shift_receipts(env.api, shift_id);
    co_return co_await std::move(fetching);
}

Task<Result<std::vector<PendingInvoiceSummary>>> ReceiptService::pending_invoices(AppEnv env,
                                                                                  Uuid customer_id) {
    auto fetching = receipt_api::fetch_pending_invoices_for_customer(env.api, customer_id);
    co_return co_await std::move(fetching);
}

}  // namespace quillmark_ui::application::receipt_service
