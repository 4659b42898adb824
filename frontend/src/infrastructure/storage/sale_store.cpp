// sale_store: the native and in-memory outboxes and the bridge form of a sale.
#include "infrastructure/storage/sale_store.hpp"
#include "core/order.hpp"

#include "core/text.hpp"

#include <algorithm>
#include <cstdio>

#include "core/try.hpp"
#include "infrastructure/wire_time.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::infrastructure::storage::sale_store {

using core::PosError;
namespace commands = deskhost::commands;

namespace {

// Holds the sink in a function-local static, so it exists from the first use on, whichever of
// set_console_warn or a skipped row comes first. Until it is replaced, lines go to stderr.
toolkit::Fn<void(const std::string&)>& warn_sink() {
    static toolkit::Fn<void(const std::string&)> sink = [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    return sink;
}

// Separates two kinds of failure: a failed command is passed on as the error of the whole call,
// while a single row that does not convert is only dropped from the list.
Result<std::vector<OfflineSale>> map_rows(Result<std::vector<OfflineSaleDto>> rows) {
    QM_TRY_VOID(rows);
    return map_offline_sales_resilient(*rows);
}

}  // namespace

void set_console_warn(toolkit::Fn<void(const std::string&)> sink) {
    warn_sink() = std::move(sink);
}

// The match is exact and case-sensitive, so "Synced" or "synced " would read as Pending. Because
// an unknown text has a fallback, status cannot make sale_from_dto fail.
OfflineSaleStatus status_from_db(std::string_view text) {
    if (text == "syncing") return OfflineSaleStatus::Syncing;
    if (text == "synced") return OfflineSaleStatus::Synced;
    if (text == "failed") return OfflineSaleStatus::Failed;
    return OfflineSaleStatus::Pending;
}

// Turns ids and the time into text and passes the JSON texts on unparsed. Status, attempts and
// last error have no place in this record, since a new sale has none to report.
NewOfflineSaleDto sale_to_dto(const NewOfflineSale& sale) {
    NewOfflineSaleDto dto;
    dto.local_id = sale.local_id.to_string();
    dto.shift_id = sale.shift_id.to_string();
    dto.created_at = wire_time::rfc3339_utc(sale.created_at);
    dto.cart_json = sale.cart_json;
    dto.totals_json = sale.totals_json;
    dto.payment_method = sale.payment_method;
    // An absent customer stays an empty optional, not an empty string.
    if (sale.customer_id) dto.customer_id = sale.customer_id->to_string();
    dto.notes = sale.notes;
    dto.customer_snapshot_json = sale.customer_snapshot_json;
    dto.payment_json = sale.payment_json;
    dto.seller_name = sale.seller_name;
    return dto;
}

// Surrounding blanks are accepted. A blank text and a malformed one give different messages, and
// field names the column so that the warning for a skipped row tells which id was bad.
Result<Uuid> parse_required_uuid(std::string_view text, std::string_view field) {
    auto trimmed = core::text::trim(text);
    if (trimmed.empty())
        return tl::unexpected(PosError::local_db("Campo '" + std::string(field) + "' vacío en venta local."));
    if (auto u = Uuid::parse(trimmed)) return *u;
    return tl::unexpected(PosError::local_db("UUID inválido en '" + std::string(field) + "': invalid UUID " +
                                             wire_time::quoted(trimmed)));
}

// Has three outcomes: missing or blank text is a success holding no id, a well-formed id is a
// success holding it, and other text is an error. A blank customer therefore counts as a sale
// without customer, while a malformed one makes the whole row fail.
Result<std::optional<Uuid>> parse_optional_uuid(const std::optional<std::string>& text) {
    if (!text || core::text::is_blank(*text)) return std::optional<Uuid>{};
    auto trimmed = core::text::trim(*text);
    if (auto u = Uuid::parse(trimmed)) return std::optional<Uuid>{*u};
    return tl::unexpected(
        PosError::local_db("UUID inválido en customer_id: invalid UUID " + wire_time::quoted(trimmed)));
}

// Stops at the first field that does not convert, in the order local_id, shift_id, created_at,
// customer_id, so only that one is reported. The remaining fields are copied as they are; the JSON
// texts are not checked here.
Result<OfflineSale> sale_from_dto(const OfflineSaleDto& row) {
    OfflineSale sale;
    sale.local_id = QM_TRY(parse_required_uuid(row.local_id, "local_id"));
    sale.shift_id = QM_TRY(parse_required_uuid(row.shift_id, "shift_id"));
    auto created = wire_time::parse_rfc3339(row.created_at);
    if (!created) return tl::unexpected(PosError::local_db(created.error()));
    sale.created_at = *created;
    sale.customer_id = QM_TRY(parse_optional_uuid(row.customer_id));
    sale.status = status_from_db(row.status);
    sale.cart_json = row.cart_json;
    sale.totals_json = row.totals_json;
    sale.payment_method = row.payment_method;
    sale.notes = row.notes;
    sale.customer_snapshot_json = row.customer_snapshot_json;
    sale.payment_json = row.payment_json;
    sale.seller_name = row.seller_name;
    sale.attempts = row.attempts;
    sale.last_error = row.last_error;
    sale.server_invoice_id = row.server_invoice_id;
    sale.server_invoice_number = row.server_invoice_number;
    return sale;
}

// The result can be shorter than rows: of three rows where the second has a blank shift_id, the
// first and third come back and one warning is written. Callers must not pair results with rows by
// index.
std::vector<OfflineSale> map_offline_sales_resilient(const std::vector<OfflineSaleDto>& rows) {
    std::vector<OfflineSale> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        auto sale = sale_from_dto(row);
        if (sale)
            out.push_back(std::move(*sale));
        else
            warn_sink()("Omitiendo venta local corrupta: " + sale.error().display());
    }
    return out;
}

// ---- native store ----

Task<Result<void>> DeskhostSaleStore::save(NewOfflineSale sale) {
    // The record is built during this call and the command's own task is returned, so save adds no
    // coroutine of its own.
    return commands::invoke_unit(host_, "pos_save_sale", SaveArgs{sale_to_dto(sale)});
}

Task<Result<std::vector<OfflineSale>>> DeskhostSaleStore::lock_pending(std::uint32_t limit) {
    auto sending = commands::invoke<std::vector<OfflineSaleDto>>(host_, "pos_lock_pending", LockArgs{limit});
    co_return map_rows(co_await std::move(sending));
}

// Unlike the list calls, a row that does not convert is an error here instead of being skipped;
// otherwise the caller could not tell it from a sale that was not available, which is the empty
// optional.
Task<Result<std::optional<OfflineSale>>> DeskhostSaleStore::lock_one(Uuid local_id) {
    QM_CO_AWAIT_TRY(row, commands::invoke<std::optional<OfflineSaleDto>>(host_, "pos_lock_one",
                                                                         LocalIdArgs{local_id.to_string()}));
    if (!row) co_return std::optional<OfflineSale>{};
    auto sale = QM_CO_TRY(sale_from_dto(*row));
    co_return std::optional<OfflineSale>{std::move(sale)};
}

Task<Result<void>> DeskhostSaleStore::mark_synced(Uuid local_id, std::optional<std::string> server_invoice_id,
                                                  std::optional<std::string> server_invoice_number,
                                                  std::optional<std::string> seller_name) {
    return commands::invoke_unit(host_, "pos_mark_synced",
                                 MarkSyncedArgs{local_id.to_string(), std::move(server_invoice_id),
                                                std::move(server_invoice_number), std::move(seller_name)});
}

Task<Result<void>> DeskhostSaleStore::mark_failed(Uuid local_id, std::string reason) {
    return commands::invoke_unit(host_, "pos_mark_failed",
                                 LocalIdReasonArgs{local_id.to_string(), std::move(reason)});
}

Task<Result<void>> DeskhostSaleStore::bump_attempts(Uuid local_id, std::string error) {
    return commands::invoke_unit(host_, "pos_bump_attempts",
                                 LocalIdErrorArgs{local_id.to_string(), std::move(error)});
}

Task<Result<void>> DeskhostSaleStore::release_lock(Uuid local_id) {
    return commands::invoke_unit(host_, "pos_release_lock", LocalIdArgs{local_id.to_string()});
}

Task<Result<SaleCounts>> DeskhostSaleStore::count_status() {
    QM_CO_AWAIT_TRY(counts, commands::invoke_no_args<SaleCountsDto>(host_, "pos_count_status"));
    // Filled by position: the order must match the members of SaleCounts. All four have the same
    // type, so a swap would still compile.
    co_return SaleCounts{counts.pending, counts.syncing, counts.synced, counts.failed};
}

Task<Result<std::vector<OfflineSale>>> DeskhostSaleStore::list_failed(std::uint32_t limit) {
    auto sending = commands::invoke<std::vector<OfflineSaleDto>>(host_, "pos_list_failed", LockArgs{limit});
    co_return map_rows(co_await std::move(sending));
}

Task<Result<std::vector<OfflineSale>>> DeskhostSaleStore::list_by_shift(Uuid shift_id) {
    auto sending = commands::invoke<std::vector<OfflineSaleDto>>(host_, "pos_list_by_shift",
                                                                 ShiftArgs{shift_id.to_string()});
    co_return map_rows(co_await std::move(sending));
}

// The sum crosses the bridge as text and is parsed into Decimal, which avoids a detour through
// floating point. Text that does not parse becomes an invalid_response error, not a zero sum.
Task<Result<Decimal>> DeskhostSaleStore::sum_cash_by_shift(Uuid shift_id) {
    QM_CO_AWAIT_TRY(
        text, commands::invoke<std::string>(host_, "pos_sum_cash_by_shift", ShiftArgs{shift_id.to_string()}));
    auto sum = Decimal::parse(text);
    if (!sum)
        co_return tl::unexpected(
            PosError::invalid_response("sum_cash_by_shift inválido: " + sum.error().message));
    co_return *sum;
}

Task<Result<void>> DeskhostSaleStore::requeue_failed(Uuid local_id) {
    return commands::invoke_unit(host_, "pos_requeue_failed", LocalIdArgs{local_id.to_string()});
}

Task<Result<void>> DeskhostSaleStore::delete_sale(Uuid local_id) {
    return commands::invoke_unit(host_, "pos_delete_sale", LocalIdArgs{local_id.to_string()});
}

Task<Result<std::int64_t>> DeskhostSaleStore::fail_exhausted() {
    return commands::invoke_no_args<std::int64_t>(host_, "pos_fail_exhausted");
}

// ---- memory store: the native commands' rules, without shift checks or attempt times ----

Task<Result<void>> MemSaleStore::save(NewOfflineSale sale) {
    std::lock_guard guard(lock_);
    OfflineSale stored;
    stored.local_id = sale.local_id;
    stored.shift_id = sale.shift_id;
    stored.created_at = sale.created_at;
    stored.cart_json = std::move(sale.cart_json);
    stored.totals_json = std::move(sale.totals_json);
    stored.payment_method = std::move(sale.payment_method);
    stored.customer_id = sale.customer_id;
    stored.notes = std::move(sale.notes);
    stored.customer_snapshot_json = std::move(sale.customer_snapshot_json);
    stored.payment_json = std::move(sale.payment_json);
    stored.seller_name = std::move(sale.seller_name);
    // Saving a local_id that is already present replaces the whole record, its status and attempts
    // included. The std::move is only a cast, so the key is still readable when the entry is
    // looked up.
    sales_[stored.local_id] = std::move(stored);
    co_return Result<void>{};
}

namespace {
bool older(const OfflineSale* a, const OfflineSale* b) {
    return a->created_at < b->created_at;
}
}  // namespace

// Collects pointers into the map, orders them oldest first, cuts the list to limit and marks what
// is left as Syncing. With limit 2 and pending sales from 09:00, 09:05 and 09:10, the first two
// are taken and the third stays Pending for a later call. The pointers remain valid because the
// map is not changed in size under the lock.
Task<Result<std::vector<OfflineSale>>> MemSaleStore::lock_pending(std::uint32_t limit) {
    std::lock_guard guard(lock_);
    std::vector<OfflineSale*> pending;
    for (auto& [id, sale] : sales_)
        if (sale.status == OfflineSaleStatus::Pending && sale.attempts < max_attempts)
            pending.push_back(&sale);
    core::order::stable_sort(pending, older);
    // Cut after sorting; cutting first would keep the lowest ids instead of the oldest sales.
    if (pending.size() > limit) pending.resize(limit);
    std::vector<OfflineSale> locked;
    for (auto* sale : pending) {
        // Set before the copy, so the returned sale already reads Syncing.
        sale->status = OfflineSaleStatus::Syncing;
        locked.push_back(*sale);
    }
    co_return locked;
}

// An unknown id, a sale in another status and one out of attempts all answer an empty optional,
// not an error. A second call for the same sale also gets the empty optional until something
// returns it to Pending.
Task<Result<std::optional<OfflineSale>>> MemSaleStore::lock_one(Uuid local_id) {
    std::lock_guard guard(lock_);
    auto it = sales_.find(local_id);
    if (it == sales_.end() || it->second.status != OfflineSaleStatus::Pending ||
        it->second.attempts >= max_attempts)
        co_return std::optional<OfflineSale>{};
    it->second.status = OfflineSaleStatus::Syncing;
    co_return std::optional<OfflineSale>{it->second};
}

// Succeeds without effect when the id is unknown, and does not look at the current status.
Task<Result<void>> MemSaleStore::mark_synced(Uuid local_id, std::optional<std::string> server_invoice_id,
                                             std::optional<std::string> server_invoice_number,
                                             std::optional<std::string> seller_name) {
    std::lock_guard guard(lock_);
    if (auto it = sales_.find(local_id); it != sales_.end()) {
        auto& sale = it->second;
        sale.status = OfflineSaleStatus::Synced;
        sale.server_invoice_id = std::move(server_invoice_id);
        // The number and the seller keep their stored values when the caller passes none, whereas
        // server_invoice_id above is overwritten even with an empty one.
        if (server_invoice_number) sale.server_invoice_number = std::move(server_invoice_number);
        if (seller_name) sale.seller_name = std::move(seller_name);
    }
    co_return Result<void>{};
}

// Sets Failed whatever the number of attempts and leaves that number as it is; requeue_failed is
// what resets it.
Task<Result<void>> MemSaleStore::mark_failed(Uuid local_id, std::string reason) {
    std::lock_guard guard(lock_);
    if (auto it = sales_.find(local_id); it != sales_.end()) {
        it->second.status = OfflineSaleStatus::Failed;
        it->second.last_error = std::move(reason);
    }
    co_return Result<void>{};
}

// Counts a failed try and makes the sale available again. With a limit of 10, a sale at 9 attempts
// goes to 10 and to Pending; the lock methods then pass it over, and it stays there until
// fail_exhausted moves it to Failed.
Task<Result<void>> MemSaleStore::bump_attempts(Uuid local_id, std::string error) {
    std::lock_guard guard(lock_);
    if (auto it = sales_.find(local_id); it != sales_.end()) {
        it->second.attempts += 1;
        it->second.status = OfflineSaleStatus::Pending;
        it->second.last_error = std::move(error);
    }
    co_return Result<void>{};
}

// Gives a sale back without counting an attempt. The Syncing check matters: a release that arrives
// after mark_synced or mark_failed must not put a finished sale back in the queue.
Task<Result<void>> MemSaleStore::release_lock(Uuid local_id) {
    std::lock_guard guard(lock_);
    if (auto it = sales_.find(local_id);
        it != sales_.end() && it->second.status == OfflineSaleStatus::Syncing)
        it->second.status = OfflineSaleStatus::Pending;
    co_return Result<void>{};
}

Task<Result<SaleCounts>> MemSaleStore::count_status() {
    std::lock_guard guard(lock_);
    SaleCounts counts;
    for (const auto& [id, sale] : sales_) {
        switch (sale.status) {
            case OfflineSaleStatus::Pending:
                ++counts.pending;
                break;
            case OfflineSaleStatus::Syncing:
                ++counts.syncing;
                break;
            case OfflineSaleStatus::Synced:
                ++counts.synced;
                break;
            case OfflineSaleStatus::Failed:
                ++counts.failed;
                break;
        }
    }
    co_return counts;
}

Task<Result<std::vector<OfflineSale>>> MemSaleStore::list_failed(std::uint32_t limit) {
    std::lock_guard guard(lock_);
    std::vector<const OfflineSale*> failed;
    for (const auto& [id, sale] : sales_)
        if (sale.status == OfflineSaleStatus::Failed) failed.push_back(&sale);
    // The operands are swapped to put the newest failure first, by sale time and not by the time
    // it failed.
    core::order::stable_sort(
        failed, [](const OfflineSale* a, const OfflineSale* b) { return b->created_at < a->created_at; });
    if (failed.size() > limit) failed.resize(limit);
    std::vector<OfflineSale> out;
    out.reserve(failed.size());
    for (const auto* sale : failed) out.push_back(*sale);
    co_return out;
}

// The caller must already hold lock_. std::mutex is not recursive, so this helper must not lock
// it, and sum_cash_by_shift has to use it rather than list_by_shift. Sales of every status are
// included, oldest first.
std::vector<OfflineSale> MemSaleStore::by_shift_locked(const Uuid& shift_id) {
    std::vector<const OfflineSale*> mine;
    for (const auto& [id, sale] : sales_)
        if (sale.shift_id == shift_id) mine.push_back(&sale);
    core::order::stable_sort(
        mine, [](const OfflineSale* a, const OfflineSale* b) { return a->created_at < b->created_at; });
    std::vector<OfflineSale> out;
    out.reserve(mine.size());
    for (const auto* sale : mine) out.push_back(*sale);
    return out;
}

Task<Result<std::vector<OfflineSale>>> MemSaleStore::list_by_shift(Uuid shift_id) {
    std::lock_guard guard(lock_);
    co_return by_shift_locked(shift_id);
}

Task<Result<Decimal>> MemSaleStore::sum_cash_by_shift(Uuid shift_id) {
    std::lock_guard guard(lock_);
    // Every sale of the shift counts, failed ones too (the native command leaves those out).
    co_return sum_cash_from_offline_sales(by_shift_locked(shift_id));
}

// A missing sale and one that is not failed give the same error.
Task<Result<void>> MemSaleStore::requeue_failed(Uuid local_id) {
    std::lock_guard guard(lock_);
    auto it = sales_.find(local_id);
    if (it == sales_.end() || it->second.status != OfflineSaleStatus::Failed)
        co_return tl::unexpected(PosError::local_db("La venta no está fallida o no existe."));
    it->second.status = OfflineSaleStatus::Pending;
    // Without this reset a sale that had used up its attempts would be Pending again, yet the lock
    // methods would still refuse it.
    it->second.attempts = 0;
    it->second.last_error.reset();
    co_return Result<void>{};
}

// Only a Failed sale can be removed, so one that is still waiting, being sent or already synced
// cannot be dropped through this call.
Task<Result<void>> MemSaleStore::delete_sale(Uuid local_id) {
    std::lock_guard guard(lock_);
    auto it = sales_.find(local_id);
    if (it == sales_.end() || it->second.status != OfflineSaleStatus::Failed)
        co_return tl::unexpected(PosError::local_db("Solo se pueden descartar ventas fallidas."));
    sales_.erase(it);
    co_return Result<void>{};
}

// Moves Pending sales that have reached max_attempts to Failed, where list_failed shows them and
// requeue_failed can take them. Returns how many were changed, so an immediate second call answers
// 0.
Task<Result<std::int64_t>> MemSaleStore::fail_exhausted() {
    std::lock_guard guard(lock_);
    std::int64_t changed = 0;
    for (auto& [id, sale] : sales_) {
        if (sale.status != OfflineSaleStatus::Pending || sale.attempts < max_attempts) continue;
        sale.status = OfflineSaleStatus::Failed;
        // The error of the last try says more than the generic text, which is therefore used only
        // when there is none or it is blank.
        if (!sale.last_error || core::text::is_blank(*sale.last_error))
            sale.last_error = "Máximo de intentos de sincronización alcanzado";
        ++changed;
    }
    co_return changed;
}

// host must not be null, since it is dereferenced. Each call builds a new object, and memory
// stores do not share sales, so callers that need the same outbox have to share the returned
// pointer.
std::shared_ptr<SaleStore> build_default_store(commands::HostPtr host) {
    if (commands::is_deskhost(*host)) return std::make_shared<DeskhostSaleStore>(std::move(host));
    return std::make_shared<MemSaleStore>();
}

std::shared_ptr<SaleStore> build_default_store() {
    return build_default_store(commands::page_host());
}

}  // namespace quillmark_ui::infrastructure::storage::sale_store
