// checkout_service: turns the active cart tab into a sale. The sale is checked in a fixed
// order, given a new local id, stored in the outbox under the checkout's own lock and posted
// to the server at once. Accepted: marked synced. 401 or another 4xx: taken out of the
// outbox again, the tab stays. Anything else: the lock is released and the sale waits for
// the upload loop. Either way the receipt opens and the sold tab (by its id) closes.
//
// Invariant: a sale is stored at most once, its tab is never charged again once it is
// stored (the tab carries the sale's local id until it is deleted), and a sale the server
// accepted is never queued for a second charge. When the outbox cannot be written, an online
// sale still goes out; accepted, the checkout succeeds with a warning. A stored sale left
// unmarked is settled by its upload's 409. This module also owns the JSON texts stored with
// a sale (cart, totals, payments), which the back end, the outbox readers and the upload
// read back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/app_env.hpp"
#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/customer.hpp"
#include "domain/invoice_snapshot.hpp"
#include "domain/payment.hpp"
#include "infrastructure/storage/parked_store.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::checkout_service {

using app_env::AppEnv;
using core::DateTime;
using core::Decimal;
using core::PosError;
using core::Result;
using core::Uuid;
using domain::customer::CustomerDraft;
using domain::invoice_snapshot::InvoiceSnapshot;
using domain::payment::PaymentDraft;
using infrastructure::Task;
using infrastructure::storage::parked_store::ParkedSale;
using infrastructure::storage::sale_store::NewOfflineSale;
using infrastructure::storage::shift_store::ShiftLocal;

// CheckoutOutcomeView: the answer of a checkout. `store_warning` stays empty: a sale that
// cannot be kept locally is refused before it is sent (the receipt keeps the field).
struct CheckoutOutcomeView {
    InvoiceSnapshot snapshot;
    Uuid local_id;
    bool queued = false;
    std::optional<PosError> store_warning;
};

// CheckedSale: the values fixed for one sale once its checks passed.
struct CheckedSale {
    ParkedSale tab;
    ShiftLocal shift;
    Uuid local_id;
    DateTime created_at;
    std::vector<PaymentDraft> drafts;
    CustomerDraft customer;
    std::optional<std::string> notes;
};

// sale_customer: the tab's customer or, when it has none, a customer made of its label
// alone (none for a blank label). Orders pick their customer the same way.
std::optional<CustomerDraft> sale_customer(const ParkedSale& tab);

struct CheckoutService {
    static Task<Result<CheckoutOutcomeView>> submit_active_tab(AppEnv env);
    // submit_tab: nothing is sent or stored when a check fails; the tab is only closed
    // once the sale is kept (or the server has it), and it is the tab given here that closes.
    static Task<Result<CheckoutOutcomeView>> submit_tab(AppEnv env, ParkedSale tab);
    static Result<void> validate_payments(const std::vector<PaymentDraft>& drafts, const Decimal& total,
                                          bool partial_payments_allowed, bool no_payment_required);
    static Task<Result<ShiftLocal>> resolve_active_shift(AppEnv env);
    static Task<Result<ShiftLocal>> resolve_active_shift_public(AppEnv env);
    // persist_synced: saves the sale, then marks it synced. Only a failing save is an error:
    // a sale saved but not marked stays queued, and the server's 409 marks it on upload.
    static Task<Result<void>> persist_synced(AppEnv env, CheckedSale sale, std::string server_invoice_id,
                                             std::string server_invoice_number,
                                             std::optional<std::string> seller_name);
    static Task<Result<void>> persist_offline(AppEnv env, CheckedSale sale,
                                              std::optional<std::string> seller_name);
    static Result<NewOfflineSale> build_new_offline_sale(const CheckedSale& sale,
                                                         const std::optional<std::string>& seller_name);
    // friendly_4xx: the server's message for a refused sale.
    static std::string friendly_4xx(std::string_view body);
};

}  // namespace quillmark_ui::application::checkout_service
