// sale_store: the local outbox of sales, as the upload loop, the queue dialog and the
// shift pages see it.
//
// A sale moves pending -> syncing (lock) -> synced, back to pending (attempt counted, lock
// released) or to failed; failed goes back to pending only by requeue, or is deleted.
// No sale is locked once it has 10 attempts. The native store keeps the outbox in the
// back end's database; the memory store mirrors the native commands' rules for the life
// of the page (browser-only mode).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/outbox/attempts.hpp"
#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/record.hpp"
#include "core/uuid.hpp"
#include "domain/payment.hpp"
#include "infrastructure/deskhost/commands.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::infrastructure::storage::sale_store {

using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;
using domain::payment::PaymentMethodKind;

// Tested as attempts < max_attempts when locking and as attempts >= max_attempts in
// fail_exhausted. The two tests are complementary, so a Pending sale is either lockable or due to
// be failed.
inline constexpr std::int64_t max_attempts = common::outbox::max_upload_attempts;

// Syncing works as the lock: there is no separate lock flag, so a sale in this state is passed
// over by the lock methods until its status changes.
enum class OfflineSaleStatus { Pending, Syncing, Synced, Failed };
// from_db: the stored text; anything but "syncing", "synced" and "failed" is pending.
OfflineSaleStatus status_from_db(std::string_view text);

// What the caller supplies when a sale is recorded. Status, attempts, last error and invoice data
// are left out because they belong to the store and change only through its methods.
struct NewOfflineSale {
    // Chosen by the caller, not by the store; it is the key for all later calls about this sale.
    Uuid local_id;
    Uuid shift_id;
    // Decides the order: oldest first when locking and listing a shift in the memory store, newest
    // first when listing failures.
    DateTime created_at;
    // The JSON members are carried as opaque text; neither store parses them when saving.
    std::string cart_json;
    std::string totals_json;
    std::string payment_method;
    std::optional<Uuid> customer_id;
    std::optional<std::string> notes;
    std::optional<std::string> customer_snapshot_json;
    std::optional<std::string> payment_json;
    std::optional<std::string> seller_name;
};

// A stored sale: the members of NewOfflineSale plus the upload state. The two are separate types,
// so a member added to one must also be added to the other, to both bridge records, to sale_to_dto
// and sale_from_dto, and to MemSaleStore::save, which copy member by member.
struct OfflineSale {
    Uuid local_id;
    Uuid shift_id;
    DateTime created_at;
    std::string cart_json;
    std::string totals_json;
    std::string payment_method;
    std::optional<Uuid> customer_id;
    std::optional<std::string> notes;
    std::optional<std::string> customer_snapshot_json;
    std::optional<std::string> payment_json;
    std::optional<std::string> seller_name;
    // MemSaleStore::save relies on this default and the next one to start a sale as pending and
    // untried.
    OfflineSaleStatus status = OfflineSaleStatus::Pending;
    std::int64_t attempts = 0;
    // Set by a counted attempt or a final failure and cleared by requeue_failed. In the memory
    // store mark_synced leaves it, so a synced sale may still show the error of an earlier try.
    std::optional<std::string> last_error;
    std::optional<std::string> server_invoice_id;
    std::optional<std::string> server_invoice_number;
};

// Sales per status. DeskhostSaleStore::count_status fills it by position, so the order of the
// members is part of its contract.
struct SaleCounts {
    std::int64_t pending = 0;
    std::int64_t syncing = 0;
    std::int64_t synced = 0;
    std::int64_t failed = 0;
    friend bool operator==(const SaleCounts&, const SaleCounts&) = default;
};

// Bridge form of NewOfflineSale, with ids and the time as text. fields() ties each member to its
// camelCase key; those keys are the contract with the native command, while the C++ names can
// change freely. The optional members are marked omit_none.
struct NewOfflineSaleDto {
    std::string local_id;
    std::string shift_id;
    std::string created_at;
    std::string cart_json;
    std::string totals_json;
    std::string payment_method;
    std::optional<std::string> customer_id;
    std::optional<std::string> notes;
    std::optional<std::string> customer_snapshot_json;
    std::optional<std::string> payment_json;
    std::optional<std::string> seller_name;
    static constexpr auto fields() {
        using namespace core::record;
        using D = NewOfflineSaleDto;
        return std::tuple{required("localId", &D::local_id),
                          required("shiftId", &D::shift_id),
                          required("createdAt", &D::created_at),
                          required("cartJson", &D::cart_json),
                          required("totalsJson", &D::totals_json),
                          required("paymentMethod", &D::payment_method),
                          optional("customerId", &D::customer_id).omit_none(),
                          optional("notes", &D::notes).omit_none(),
                          optional("customerSnapshotJson", &D::customer_snapshot_json).omit_none(),
                          optional("paymentJson", &D::payment_json).omit_none(),
                          optional("sellerName", &D::seller_name).omit_none()};
    }
};

// Bridge form of a stored row. It is decoded with plain types, and sale_from_dto does the checking
// afterwards; that split lets one malformed id or date cost a single row instead of the decoding
// of the whole list.
struct OfflineSaleDto {
    std::string local_id;
    std::string shift_id;
    std::string created_at;
    std::string cart_json;
    std::string totals_json;
    std::string payment_method;
    std::optional<std::string> customer_id;
    std::optional<std::string> notes;
    // Kept as text rather than as the enum, so an unfamiliar status reaches status_from_db and its
    // fallback.
    std::string status;
    std::int64_t attempts = 0;
    std::optional<std::string> last_error;
    std::optional<std::string> server_invoice_id;
    std::optional<std::string> customer_snapshot_json;
    std::optional<std::string> payment_json;
    std::optional<std::string> server_invoice_number;
    std::optional<std::string> seller_name;
    static constexpr auto fields() {
        using namespace core::record;
        using D = OfflineSaleDto;
        return std::tuple{required("localId", &D::local_id),
                          required("shiftId", &D::shift_id),
                          required("createdAt", &D::created_at),
                          required("cartJson", &D::cart_json),
                          required("totalsJson", &D::totals_json),
                          required("paymentMethod", &D::payment_method),
                          optional("customerId", &D::customer_id),
                          optional("notes", &D::notes),
                          required("status", &D::status),
                          required("attempts", &D::attempts),
                          optional("lastError", &D::last_error),
                          optional("serverInvoiceId", &D::server_invoice_id),
                          optional("customerSnapshotJson", &D::customer_snapshot_json),
                          optional("paymentJson", &D::payment_json),
                          optional("serverInvoiceNumber", &D::server_invoice_number),
                          optional("sellerName", &D::seller_name)};
    }
};

// Bridge form of SaleCounts, kept apart so that the store's own type carries no key names.
struct SaleCountsDto {
    std::int64_t pending = 0;
    std::int64_t syncing = 0;
    std::int64_t synced = 0;
    std::int64_t failed = 0;
    static constexpr auto fields() {
        using namespace core::record;
        using D = SaleCountsDto;
        return std::tuple{required("pending", &D::pending), required("syncing", &D::syncing),
                          required("synced", &D::synced), required("failed", &D::failed)};
    }
};

// The argument records of the sale commands.
struct SaveArgs {
    // The sale is nested under its own key, not spread over the top level of the arguments.
    NewOfflineSaleDto sale;
    static constexpr auto fields() { return std::tuple{core::record::required("sale", &SaveArgs::sale)}; }
};
// Shared by pos_lock_pending and pos_list_failed, which both take just a row limit.
struct LockArgs {
    std::uint32_t limit = 0;
    static constexpr auto fields() { return std::tuple{core::record::required("limit", &LockArgs::limit)}; }
};
// Shared by the commands that need only the sale's id: locking one sale, releasing it, requeueing
// it and deleting it.
struct LocalIdArgs {
    std::string local_id;
    static constexpr auto fields() {
        return std::tuple{core::record::required("localId", &LocalIdArgs::local_id)};
    }
};
// mark_synced fills this by position, and the three optional texts have the same type. Reordering
// them here without changing that call would send the invoice id, the number and the seller under
// each other's keys.
struct MarkSyncedArgs {
    std::string local_id;
    std::optional<std::string> server_invoice_id;
    std::optional<std::string> server_invoice_number;
    std::optional<std::string> seller_name;
    static constexpr auto fields() {
        using namespace core::record;
        using A = MarkSyncedArgs;
        return std::tuple{required("localId", &A::local_id),
                          optional("serverInvoiceId", &A::server_invoice_id).omit_none(),
                          optional("serverInvoiceNumber", &A::server_invoice_number).omit_none(),
                          optional("sellerName", &A::seller_name).omit_none()};
    }
};
// Arguments of pos_mark_failed. It differs from LocalIdErrorArgs only in the second key, "reason"
// against "error", so the two cannot stand in for each other.
struct LocalIdReasonArgs {
    std::string local_id;
    std::string reason;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{required("localId", &LocalIdReasonArgs::local_id),
                          required("reason", &LocalIdReasonArgs::reason)};
    }
};
// Arguments of pos_bump_attempts, whose text travels under "error".
struct LocalIdErrorArgs {
    std::string local_id;
    std::string error;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{required("localId", &LocalIdErrorArgs::local_id),
                          required("error", &LocalIdErrorArgs::error)};
    }
};
// Shared by pos_list_by_shift and pos_sum_cash_by_shift.
struct ShiftArgs {
    std::string shift_id;
    static constexpr auto fields() {
        return std::tuple{core::record::required("shiftId", &ShiftArgs::shift_id)};
    }
};

// The contract both stores implement. An upload first locks a sale and then ends the lock in one
// of four ways: mark_synced, mark_failed, bump_attempts to count the try and queue it again, or
// release_lock to queue it again uncounted. A sale whose lock is not ended stays Syncing and is
// not offered again. Arguments are taken by value, so a coroutine implementation owns them in its
// frame and the caller's variables may go away while the task is pending.
class SaleStore {
public:
    virtual ~SaleStore() = default;
    virtual Task<Result<void>> save(NewOfflineSale sale) = 0;
    // Answers at most limit sales and may answer fewer, or none; an empty list is a success.
    virtual Task<Result<std::vector<OfflineSale>>> lock_pending(std::uint32_t limit) = 0;
    // An empty optional means that the sale could not be locked, so the caller must not upload it.
    virtual Task<Result<std::optional<OfflineSale>>> lock_one(Uuid local_id) = 0;
    virtual Task<Result<void>> mark_synced(Uuid local_id, std::optional<std::string> server_invoice_id,
                                           std::optional<std::string> server_invoice_number,
                                           std::optional<std::string> seller_name) = 0;
    // Takes the sale out of automatic uploading; only requeue_failed brings it back.
    virtual Task<Result<void>> mark_failed(Uuid local_id, std::string reason) = 0;
    // Counts towards max_attempts, so use it for a try that really failed and release_lock for one
    // that did not take place.
    virtual Task<Result<void>> bump_attempts(Uuid local_id, std::string error) = 0;
    virtual Task<Result<void>> release_lock(Uuid local_id) = 0;
    virtual Task<Result<SaleCounts>> count_status() = 0;
    virtual Task<Result<std::vector<OfflineSale>>> list_failed(std::uint32_t limit) = 0;
    virtual Task<Result<std::vector<OfflineSale>>> list_by_shift(Uuid shift_id) = 0;
    virtual Task<Result<Decimal>> sum_cash_by_shift(Uuid shift_id) = 0;
    // Starts the sale over with all its attempts available; the memory store answers an error if
    // it is not failed.
    virtual Task<Result<void>> requeue_failed(Uuid local_id) = 0;
    virtual Task<Result<void>> delete_sale(Uuid local_id) = 0;
    // The lock methods do not turn exhausted sales into failed ones themselves. Until this is
    // called they stay pending and are counted as such, although they can no longer be locked.
    virtual Task<Result<std::int64_t>> fail_exhausted() = 0;
};

// Forwards each call as a named command to the host and converts between the two sets of records.
// It keeps no sales itself, so the rules on status and attempts are applied on the other side of
// the bridge.
class DeskhostSaleStore final : public SaleStore {
public:
    explicit DeskhostSaleStore(deskhost::commands::HostPtr host) : host_(std::move(host)) {}
    Task<Result<void>> save(NewOfflineSale sale) override;
    Task<Result<std::vector<OfflineSale>>> lock_pending(std::uint32_t limit) override;
    Task<Result<std::optional<OfflineSale>>> lock_one(Uuid local_id) override;
    Task<Result<void>> mark_synced(Uuid local_id, std::optional<std::string> server_invoice_id,
                                   std::optional<std::string> server_invoice_number,
                                   std::optional<std::string> seller_name) override;
    Task<Result<void>> mark_failed(Uuid local_id, std::string reason) override;
    Task<Result<void>> bump_attempts(Uuid local_id, std::string error) override;
    Task<Result<void>> release_lock(Uuid local_id) override;
    Task<Result<SaleCounts>> count_status() override;
    Task<Result<std::vector<OfflineSale>>> list_failed(std::uint32_t limit) override;
    Task<Result<std::vector<OfflineSale>>> list_by_shift(Uuid shift_id) override;
    Task<Result<Decimal>> sum_cash_by_shift(Uuid shift_id) override;
    Task<Result<void>> requeue_failed(Uuid local_id) override;
    Task<Result<void>> delete_sale(Uuid local_id) override;
    Task<Result<std::int64_t>> fail_exhausted() override;

private:
    deskhost::commands::HostPtr host_;
};

// Keeps the sales in a map and applies the rules itself. Each public method takes lock_ for its
// whole body, so a check and the change that depends on it cannot be separated by another call.
// Sales are handed out as copies; editing one does not alter the outbox.
class MemSaleStore final : public SaleStore {
public:
    Task<Result<void>> save(NewOfflineSale sale) override;
    Task<Result<std::vector<OfflineSale>>> lock_pending(std::uint32_t limit) override;
    Task<Result<std::optional<OfflineSale>>> lock_one(Uuid local_id) override;
    Task<Result<void>> mark_synced(Uuid local_id, std::optional<std::string> server_invoice_id,
                                   std::optional<std::string> server_invoice_number,
                                   std::optional<std::string> seller_name) override;
    Task<Result<void>> mark_failed(Uuid local_id, std::string reason) override;
    Task<Result<void>> bump_attempts(Uuid local_id, std::string error) override;
    Task<Result<void>> release_lock(Uuid local_id) override;
    Task<Result<SaleCounts>> count_status() override;
    Task<Result<std::vector<OfflineSale>>> list_failed(std::uint32_t limit) override;
    Task<Result<std::vector<OfflineSale>>> list_by_shift(Uuid shift_id) override;
    Task<Result<Decimal>> sum_cash_by_shift(Uuid shift_id) override;
    Task<Result<void>> requeue_failed(Uuid local_id) override;
    Task<Result<void>> delete_sale(Uuid local_id) override;
    Task<Result<std::int64_t>> fail_exhausted() override;

private:
    std::vector<OfflineSale> by_shift_locked(const Uuid& shift_id);
    std::mutex lock_;
    // Guarded by lock_. The nodes of std::map do not move, which lets the methods sort pointers to
    // the sales instead of copies.
    std::map<Uuid, OfflineSale> sales_;
};

// Picks DeskhostSaleStore when host is the native one and MemSaleStore otherwise; in the second
// case sales are lost with the store object. The overload without arguments uses the page's own
// host.
std::shared_ptr<SaleStore> build_default_store(deskhost::commands::HostPtr host);
std::shared_ptr<SaleStore> build_default_store();

// Conversions between the store's records and the bridge's.
NewOfflineSaleDto sale_to_dto(const NewOfflineSale& sale);
// Fails on a bad required id, time or customer id; use map_offline_sales_resilient for lists where
// one such row should not hide the rest.
Result<OfflineSale> sale_from_dto(const OfflineSaleDto& row);
Result<Uuid> parse_required_uuid(std::string_view text, std::string_view field);
Result<std::optional<Uuid>> parse_optional_uuid(const std::optional<std::string>& text);
// map_offline_sales_resilient: the rows that convert, in order; the others are skipped
// with a console warning.
std::vector<OfflineSale> map_offline_sales_resilient(const std::vector<OfflineSaleDto>& rows);

// Readers of the JSON texts stored with a sale; they never fail.
std::string offline_sale_customer_label(const OfflineSale& sale);
Decimal offline_sale_total(const OfflineSale& sale);
Decimal parse_sale_total(std::string_view totals_json);
Decimal cash_amount_from_offline_sale(const OfflineSale& sale);
Decimal sum_cash_from_offline_sales(const std::vector<OfflineSale>& sales);
PaymentMethodKind classify_sale_payment(std::string_view code);

// console_warn: where skipped rows are reported (the browser console in the page).
void set_console_warn(toolkit::Fn<void(const std::string&)> sink);

}  // namespace quillmark_ui::infrastructure::storage::sale_store
