// db::pool: the bounded connection pool and the transaction guard.
#include "db/pool.hpp"

#include <condition_variable>
#include <mutex>

#include "common/result/result.hpp"
#include "db/failure.hpp"
#include "db/integrity.hpp"

namespace quillmark_lib::db {

class PoolShared {
public:
    explicit PoolShared(PoolOptions options)
        : options_(std::move(options)), integrity_(std::make_shared<Integrity>()) {
        // Every connection opened from here on tells the pool's Integrity, then the caller's
        // own observer if it gave one.
        options_.connection.on_damage =
            [integrity = integrity_,
             outer = std::move(options_.connection.on_damage)](std::string_view error) {
                integrity->note_damage(error);
                if (outer) outer(error);
            };
    }

    DbResult<std::unique_ptr<Connection>> take(const std::shared_ptr<PoolShared>&) {
        std::unique_lock lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() + options_.acquire_timeout;
        for (;;) {
            if (closed_) return tl::make_unexpected(std::string(pool_closed_text));
            if (!idle_.empty()) {
                auto conn = std::move(idle_.back());
                idle_.pop_back();
                return conn;
            }
            if (open_ < options_.max_connections) {
                ++open_;
                lock.unlock();
                auto conn = Connection::open(options_.path, options_.connection);
                if (!conn) {
                    lock.lock();
                    --open_;
                    available_.notify_one();
                }
                return conn;
            }
            if (available_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty() &&
                open_ >= options_.max_connections && !closed_)
                return tl::make_unexpected(std::string(pool_timed_out_text));
        }
    }

    void put(std::unique_ptr<Connection> conn) {
        std::lock_guard lock(mutex_);
        if (closed_ || !conn) {
            conn.reset();
            --open_;
        } else {
            idle_.push_back(std::move(conn));
        }
        available_.notify_one();
    }

    void drop(std::unique_ptr<Connection> conn) {
        conn.reset();
        std::lock_guard lock(mutex_);
        --open_;
        available_.notify_one();
    }

    void close() {
        std::vector<std::unique_ptr<Connection>> idle;
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            idle.swap(idle_);
            open_ -= idle.size();
        }
        available_.notify_all();
    }

    std::size_t open_count() {
        std::lock_guard lock(mutex_);
        return open_;
    }

    const PoolOptions& options() const { return options_; }
    Integrity& integrity() const { return *integrity_; }

private:
    PoolOptions options_;
    std::shared_ptr<Integrity> integrity_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;
    bool closed_ = false;
};

Lease::Lease(std::shared_ptr<PoolShared> pool, std::unique_ptr<Connection> conn)
    : pool_(std::move(pool)), conn_(std::move(conn)) {}

Lease& Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        give_back();
        pool_ = std::move(other.pool_);
        conn_ = std::move(other.conn_);
    }
    return *this;
}

Lease::~Lease() {
    give_back();
}

void Lease::give_back() {
    if (!conn_ || !pool_) return;
    // A connection left inside a transaction must not serve the next borrower.
    if (conn_->in_transaction() && !conn_->execute("ROLLBACK")) {
        pool_->drop(std::move(conn_));
        return;
    }
    pool_->put(std::move(conn_));
}

void Lease::discard() {
    if (conn_ && pool_) pool_->drop(std::move(conn_));
}

Transaction::~Transaction() {
    if (done_ || !lease_.valid()) return;
    if (!lease_->execute("ROLLBACK")) lease_.discard();
}

DbResult<std::int64_t> Transaction::execute(std::string_view sql, const Params& params) {
    return lease_->execute(sql, params);
}
DbResult<std::vector<Row>> Transaction::fetch_all(std::string_view sql, const Params& params) {
    return lease_->fetch_all(sql, params);
}
DbResult<Row> Transaction::fetch_one(std::string_view sql, const Params& params) {
    return lease_->fetch_one(sql, params);
}
DbResult<std::optional<Row>> Transaction::fetch_optional(std::string_view sql, const Params& params) {
    return lease_->fetch_optional(sql, params);
}
DbResult<void> Transaction::execute_script(std::string_view sql) {
    return lease_->execute_script(sql);
}

DbResult<void> Transaction::commit() {
    QM_TRY_VOID(lease_->execute("COMMIT"));  // on failure the destructor rolls back
    done_ = true;
    return {};
}

DbResult<Pool> Pool::create(PoolOptions options) {
    auto shared = std::make_shared<PoolShared>(std::move(options));
    auto first = QM_TRY(shared->take(shared));
    shared->put(std::move(first));
    return Pool(std::move(shared));
}

DbResult<Lease> Pool::acquire() const {
    if (auto refused = storage_refusal(path())) return tl::make_unexpected(std::move(*refused));
    auto conn = QM_TRY(shared_->take(shared_));
    return Lease(shared_, std::move(conn));
}

DbResult<Transaction> Pool::begin() const {
    auto lease = QM_TRY(acquire());
    QM_TRY_VOID(lease->execute("BEGIN IMMEDIATE"));
    return Transaction(std::move(lease));
}

DbResult<std::int64_t> Pool::execute(std::string_view sql, const Params& params) const {
    auto lease = QM_TRY(acquire());
    return lease->execute(sql, params);
}
DbResult<std::vector<Row>> Pool::fetch_all(std::string_view sql, const Params& params) const {
    auto lease = QM_TRY(acquire());
    return lease->fetch_all(sql, params);
}
DbResult<Row> Pool::fetch_one(std::string_view sql, const Params& params) const {
    auto lease = QM_TRY(acquire());
    return lease->fetch_one(sql, params);
}
DbResult<std::optional<Row>> Pool::fetch_optional(std::string_view sql, const Params& params) const {
    auto lease = QM_TRY(acquire());
    return lease->fetch_optional(sql, params);
}

void Pool::close() const {
    shared_->close();
}
const std::string& Pool::path() const {
    return shared_->options().path;
}
Integrity& Pool::integrity() const {
    return shared_->integrity();
}
std::size_t Pool::open_connections() const {
    return shared_->open_count();
}

}  // namespace quillmark_lib::db
