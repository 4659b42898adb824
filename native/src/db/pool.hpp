// db::pool: at most `max_connections` SQLite connections on one file, shared by every command.
//
// A statement borrows a connection for its own duration; a Transaction keeps one from begin
// to commit. Invariant: a connection goes back to the pool only outside a transaction; a
// transaction that ends without commit is rolled back first, and a connection that cannot be
// rolled back is closed instead of reused. Every connection of the pool tells the pool's
// Integrity (db/integrity.hpp) the corruption and not-a-database errors it meets.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/sqlite.hpp"

namespace quillmark_lib::db {

struct PoolOptions {
    std::string path;
    std::size_t max_connections = 5;
    std::chrono::milliseconds acquire_timeout{30'000};
    ConnectionOptions connection;
};

inline constexpr std::string_view pool_timed_out_text = "pool timed out while waiting for an open connection";
inline constexpr std::string_view pool_closed_text = "attempted to acquire a connection on a closed pool";

class PoolShared;
class Integrity;  // db/integrity.hpp

// Lease: one borrowed connection, given back when the lease ends.
class Lease {
public:
    Lease(std::shared_ptr<PoolShared> pool, std::unique_ptr<Connection> conn);
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) noexcept;
    ~Lease();
    Connection& operator*() const { return *conn_; }
    Connection* operator->() const { return conn_.get(); }
    // discard: close the connection instead of giving it back.
    void discard();
    bool valid() const { return conn_ != nullptr; }

private:
    void give_back();
    std::shared_ptr<PoolShared> pool_;
    std::unique_ptr<Connection> conn_;
};

// Transaction: BEGIN IMMEDIATE on one leased connection; rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Lease lease) : lease_(std::move(lease)) {}
    Transaction(Transaction&& other) noexcept : lease_(std::move(other.lease_)), done_(other.done_) {
        other.done_ = true;
    }
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    [[nodiscard]] DbResult<std::int64_t> execute(std::string_view sql, const Params& params = {});
    [[nodiscard]] DbResult<std::vector<Row>> fetch_all(std::string_view sql, const Params& params = {});
    [[nodiscard]] DbResult<Row> fetch_one(std::string_view sql, const Params& params = {});
    [[nodiscard]] DbResult<std::optional<Row>> fetch_optional(std::string_view sql,
                                                              const Params& params = {});
    [[nodiscard]] DbResult<void> execute_script(std::string_view sql);
    [[nodiscard]] DbResult<void> commit();

private:
    Lease lease_;
    bool done_ = false;
};

// Pool: a cheap, copyable handle; internally synchronised.
class Pool {
public:
    // create: opens the first connection at once (this creates the file on a first run).
    [[nodiscard]] static DbResult<Pool> create(PoolOptions options);

    [[nodiscard]] DbResult<Lease> acquire() const;
    // begin: a write transaction. BEGIN IMMEDIATE takes the write lock up front, so two
    // writers queue on the busy time-out instead of failing on a lock upgrade.
    [[nodiscard]] DbResult<Transaction> begin() const;

    [[nodiscard]] DbResult<std::int64_t> execute(std::string_view sql, const Params& params = {}) const;
    [[nodiscard]] DbResult<std::vector<Row>> fetch_all(std::string_view sql, const Params& params = {}) const;
    [[nodiscard]] DbResult<Row> fetch_one(std::string_view sql, const Params& params = {}) const;
    [[nodiscard]] DbResult<std::optional<Row>> fetch_optional(std::string_view sql,
                                                              const Params& params = {}) const;

    // integrity: whether this pool's file is damaged: the whole-file check, run once per run,
    // and the damage errors that any statement on the pool's connections met.
    Integrity& integrity() const;

    // close: idle connections are closed now, borrowed ones when they come back.
    void close() const;
    const std::string& path() const;
    std::size_t open_connections() const;

private:
    explicit Pool(std::shared_ptr<PoolShared> shared) : shared_(std::move(shared)) {}
    std::shared_ptr<PoolShared> shared_;
};

}  // namespace quillmark_lib::db
