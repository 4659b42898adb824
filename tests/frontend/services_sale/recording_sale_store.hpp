// RecordingSaleStore: the in-memory outbox, with every command the services send written
// down (name and arguments, in order) and any command made to fail on demand.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "infrastructure/storage/sale_store.hpp"

namespace fakes {

namespace sale_store = quillmark_ui::infrastructure::storage::sale_store;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::Uuid;
using quillmark_ui::infrastructure::Task;
using sale_store::NewOfflineSale;
using sale_store::OfflineSale;
using sale_store::SaleCounts;

// A missing value becomes "-", so the number of words in a recorded command stays the same: a sale
// synced without invoice data reads "mark_synced <id> - - -".
inline std::string opt(const std::optional<std::string>& v) {
    return v ? *v : std::string("-");
}

// Each override first passes its name and arguments to note. If note answers an error, the
// override returns it and the inner store is left untouched; otherwise the call is forwarded and
// its result returned as it is. The inner store is public, so a test can prepare or change sales
// through it without adding to the recorded calls or meeting a forced failure.
class RecordingSaleStore final : public sale_store::SaleStore {
public:
    std::vector<std::string> calls;
    std::set<std::string> failing;  // command names answered with a local-database error
    std::string failure_text;       // that error's text; "{name} falló" when empty
    sale_store::MemSaleStore inner;

    // commands: the calls made since the last time they were read.
    std::vector<std::string> commands() { return std::exchange(calls, {}); }

    Task<Result<void>> save(NewOfflineSale sale) override {
        // The id must be read here, before the sale is moved into the inner store. The error
        // carries no value type, so the same return works in all the commands, whatever their
        // Result holds.
        if (auto e = note("save", sale.local_id.to_string())) co_return *e;
        auto t = inner.save(std::move(sale));
        co_return co_await std::move(t);
    }
    // The limit is recorded as text, which lets tests tell a batch ("lock_pending 5") from a
    // single upload ("lock_pending 1").
    Task<Result<std::vector<OfflineSale>>> lock_pending(std::uint32_t limit) override {
        if (auto e = note("lock_pending", std::to_string(limit))) co_return *e;
        auto t = inner.lock_pending(limit);
        co_return co_await std::move(t);
    }
    Task<Result<std::optional<OfflineSale>>> lock_one(Uuid id) override {
        if (auto e = note("lock_one", id.to_string())) co_return *e;
        auto t = inner.lock_one(id);
        co_return co_await std::move(t);
    }
    Task<Result<void>> mark_synced(Uuid id, std::optional<std::string> invoice_id,
                                   std::optional<std::string> invoice_number,
                                   std::optional<std::string> seller) override {
        // The order is sale id, invoice id, invoice number, seller. Tests compare the whole
        // string, so changing the order or the spacing breaks their expectations.
        if (auto e = note("mark_synced", fmt::format("{} {} {} {}", id.to_string(), opt(invoice_id),
                                                     opt(invoice_number), opt(seller))))
            co_return *e;
        auto t = inner.mark_synced(id, invoice_id, invoice_number, seller);
        co_return co_await std::move(t);
    }
    Task<Result<void>> mark_failed(Uuid id, std::string reason) override {
        // The reason is recorded in full after the id, so a test can check the exact text kept
        // with the sale.
        if (auto e = note("mark_failed", id.to_string() + " " + reason)) co_return *e;
        auto t = inner.mark_failed(id, reason);
        co_return co_await std::move(t);
    }
    Task<Result<void>> bump_attempts(Uuid id, std::string error) override {
        if (auto e = note("bump_attempts", id.to_string() + " " + error)) co_return *e;
        auto t = inner.bump_attempts(id, error);
        co_return co_await std::move(t);
    }
    Task<Result<void>> release_lock(Uuid id) override {
        if (auto e = note("release_lock", id.to_string())) co_return *e;
        auto t = inner.release_lock(id);
        co_return co_await std::move(t);
    }
    Task<Result<SaleCounts>> count_status() override {
        // With no arguments the record is the bare name, without a trailing space.
        if (auto e = note("count_status", "")) co_return *e;
        auto t = inner.count_status();
        co_return co_await std::move(t);
    }
    Task<Result<std::vector<OfflineSale>>> list_failed(std::uint32_t limit) override {
        if (auto e = note("list_failed", std::to_string(limit))) co_return *e;
        auto t = inner.list_failed(limit);
        co_return co_await std::move(t);
    }
    Task<Result<std::vector<OfflineSale>>> list_by_shift(Uuid shift) override {
        if (auto e = note("list_by_shift", shift.to_string())) co_return *e;
        auto t = inner.list_by_shift(shift);
        co_return co_await std::move(t);
    }
    Task<Result<Decimal>> sum_cash_by_shift(Uuid shift) override {
        if (auto e = note("sum_cash_by_shift", shift.to_string())) co_return *e;
        auto t = inner.sum_cash_by_shift(shift);
        co_return co_await std::move(t);
    }
    Task<Result<void>> requeue_failed(Uuid id) override {
        if (auto e = note("requeue_failed", id.to_string())) co_return *e;
        auto t = inner.requeue_failed(id);
        co_return co_await std::move(t);
    }
    Task<Result<void>> delete_sale(Uuid id) override {
        if (auto e = note("delete_sale", id.to_string())) co_return *e;
        auto t = inner.delete_sale(id);
        co_return co_await std::move(t);
    }
    Task<Result<std::int64_t>> fail_exhausted() override {
        if (auto e = note("fail_exhausted", "")) co_return *e;
        auto t = inner.fail_exhausted();
        co_return co_await std::move(t);
    }

    // row: the stored sale as the list of its shift shows it.
    std::optional<OfflineSale> row(const Uuid& shift, const Uuid& id) {
        // Reading through the inner store keeps this lookup out of the recorded calls and lets it
        // work even when list_by_shift is set to fail.
        auto t = inner.list_by_shift(shift);
        auto done = quillmark_ui::infrastructure::task::start(std::move(t));
        // The result is taken without waiting, so this relies on the memory store finishing its
        // work inside start.
        auto listed = done.await_resume();
        // The list is read without checking for an error. The match is returned as a copy, so
        // changing it does not change the store; an id that belongs to another shift gives
        // nullopt.
        for (auto& s : *listed)
            if (s.local_id == id) return s;
        return std::nullopt;
    }

private:
    // A value means the caller must return it at once and not forward the call; nullopt means go
    // on.
    std::optional<tl::unexpected<PosError>> note(const std::string& name, const std::string& args) {
        // The call is written down before the failure check, so a command that is made to fail
        // still appears in the record.
        calls.push_back(args.empty() ? name : name + " " + args);
        // The name stays in the set, so the command keeps failing until the test removes it. With
        // "lock_pending" in the set and no failure_text, the error text is "lock_pending falló".
        if (failing.count(name))
            return tl::unexpected(PosError::local_db(failure_text.empty() ? name + " falló" : failure_text));
        return std::nullopt;
    }
};

}  // namespace fakes
