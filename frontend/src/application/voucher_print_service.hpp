// voucher_print_service: the printed voucher of a cash receipt or customer advance, made
// from the receipt as the server reports it.
#pragma once

#include "application/app_env.hpp"
#include "core/uuid.hpp"
#include "domain/invoice_snapshot.hpp"
#include "domain/receipt.hpp"

namespace quillmark_ui::application::voucher_print_service {

using app_env::AppEnv;

// receipt_voucher_snapshot: the voucher's snapshot (what show_receipt_voucher_print shows).
domain::invoice_snapshot::InvoiceSnapshot receipt_voucher_snapshot(const domain::receipt::PosReceipt& receipt,
                                                                   const core::Uuid& shift_id);
// show_receipt_voucher_print: puts the voucher into the receipt dialog.
void show_receipt_voucher_print(const AppEnv& env, const domain::receipt::PosReceipt& receipt,
                                const core::Uuid& shift_id);

}  // namespace quillmark_ui::application::voucher_print_service
