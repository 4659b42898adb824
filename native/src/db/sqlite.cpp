// db::sqlite: statement preparation, binding, stepping and error texts over the C library.
#include "db/sqlite.hpp"

#include <utility>

#include <sqlite3.h>

#include <fmt/format.h>

#include "common/result/result.hpp"

namespace quillmark_lib::db {
namespace {

std::string database_error(sqlite3* db) {
    return fmt::format("error returned from database: (code: {}) {}", sqlite3_extended_errcode(db),
                       sqlite3_errmsg(db));
}

// is_damage_code: the primary code (the low byte) says the file is not a sound database.
bool is_damage_code(int extended) {
    const int primary = extended & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string decode_error(std::string_view column, std::string_view why) {
    return fmt::format("error occurred while decoding column \"{}\": {}", column, why);
}

// Finalises the statement on every path out of a run.
struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

int bind(sqlite3_stmt* stmt, int index, const SqlValue& value) {
    struct Binder {
        sqlite3_stmt* stmt;
        int index;
        int operator()(std::monostate) const { return sqlite3_bind_null(stmt, index); }
        int operator()(std::int64_t i) const { return sqlite3_bind_int64(stmt, index, i); }
        int operator()(double d) const { return sqlite3_bind_double(stmt, index, d); }
        int operator()(const std::string& s) const {
            return sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        int operator()(const Blob& b) const {
            return sqlite3_bind_blob64(stmt, index, b.bytes.data(), b.bytes.size(), SQLITE_TRANSIENT);
        }
    };
    return std::visit(Binder{stmt, index}, value);
}

SqlValue column_value(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt, i);
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, i);
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, i));
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
            return Blob{std::vector<std::uint8_t>(p, p + n)};
        }
        default:
            return std::monostate{};
    }
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

const SqlValue* Row::get(std::string_view name) const {
    for (std::size_t i = 0; i < names_->size(); ++i)
        if ((*names_)[i] == name) return &values_[i];
    return nullptr;
}

DbResult<std::string> Row::text(std::string_view name) const {
    const SqlValue* v = get(name);
    if (!v) return tl::make_unexpected(fmt::format("no column found for name: {}", name));
    if (std::holds_alternative<std::monostate>(*v))
        return tl::make_unexpected(decode_error(name, "unexpected null; try decoding as an `Option`"));
    const auto* s = std::get_if<std::string>(v);
    if (!s) return tl::make_unexpected(decode_error(name, "the stored value is not text"));
    if (!is_valid_utf8(*s)) return tl::make_unexpected(decode_error(name, "invalid utf-8 sequence"));
    return *s;
}

std::optional<std::string> Row::opt_text(std::string_view name) const {
    const SqlValue* v = get(name);
    if (!v) return std::nullopt;
    const auto* s = std::get_if<std::string>(v);
    if (!s || !is_valid_utf8(*s)) return std::nullopt;
    return *s;
}

DbResult<std::int64_t> Row::int64(std::string_view name) const {
    const SqlValue* v = get(name);
    if (!v) return tl::make_unexpected(fmt::format("no column found for name: {}", name));
    if (const auto* i = std::get_if<std::int64_t>(v)) return *i;
    if (std::holds_alternative<std::monostate>(*v))
        return tl::make_unexpected(decode_error(name, "unexpected null; try decoding as an `Option`"));
    return tl::make_unexpected(decode_error(name, "the stored value is not an integer"));
}

DbResult<std::unique_ptr<Connection>> Connection::open(const std::string& path,
                                                       const ConnectionOptions& options) {
    sqlite3* raw = nullptr;
    // No SQLITE_OPEN_URI: the path is a file name, whatever characters it holds.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = raw ? sqlite3_extended_errcode(raw) : rc;
        std::string text =
            raw ? database_error(raw)
                : fmt::format("error returned from database: (code: {}) {}", rc, sqlite3_errstr(rc));
        sqlite3_close(raw);
        if (is_damage_code(code) && options.on_damage) options.on_damage(text);
        return tl::make_unexpected(std::move(text));
    }
    std::unique_ptr<Connection> conn(new Connection(raw, options.on_damage));
    sqlite3_extended_result_codes(raw, 1);
    // Writers that overlap wait for the lock instead of failing at once.
    sqlite3_busy_timeout(raw, options.busy_timeout_ms);
    for (const char* pragma :
         {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", "PRAGMA foreign_keys = ON"}) {
        QM_TRY_VOID(conn->fetch_all(pragma));
    }
    return conn;
}

Connection::~Connection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

DbResult<sqlite3_stmt*> Connection::statement(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
    StatementGuard guard;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &guard.stmt, &tail) != SQLITE_OK)
        return tl::make_unexpected(last_error());
    if (!guard.stmt) return nullptr;  // only white space or comments
    // The texts are the program's own; a bound keeps one built from values from growing it.
    if (statements_.size() >= 64) {
        for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
        statements_.clear();
    }
    statements_.emplace(std::string(sql), guard.stmt);
    return std::exchange(guard.stmt, nullptr);
}

std::string Connection::last_error() const {
    std::string text = database_error(db_);
    if (on_damage_ && is_damage_code(sqlite3_extended_errcode(db_))) on_damage_(text);
    return text;
}

bool Connection::in_transaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

DbResult<std::int64_t> Connection::run(std::string_view sql, const Params& params, std::vector<Row>* rows,
                                       std::size_t max_rows) {
    auto prepared = QM_TRY(statement(sql));
    if (!prepared) return 0;  // only white space or comments
    // Reset when the run ends, however it ends: a kept statement holds no lock and no value.
    struct Reset {
        sqlite3_stmt* stmt;
        ~Reset() {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    } guard{prepared};
    for (std::size_t i = 0; i < params.size(); ++i)
        if (bind(guard.stmt, static_cast<int>(i + 1), params[i].value()) != SQLITE_OK)
            return tl::make_unexpected(last_error());
    std::shared_ptr<const std::vector<std::string>> names;
    for (;;) {
        const int rc = sqlite3_step(guard.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return tl::make_unexpected(last_error());
        if (!rows || rows->size() >= max_rows) continue;
        const int n = sqlite3_column_count(guard.stmt);
        if (!names) {
            auto list = std::make_shared<std::vector<std::string>>();
            for (int i = 0; i < n; ++i) list->emplace_back(sqlite3_column_name(guard.stmt, i));
            names = std::move(list);
        }
        std::vector<SqlValue> values;
        values.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) values.push_back(column_value(guard.stmt, i));
        rows->emplace_back(names, std::move(values));
    }
    return sqlite3_changes64(db_);
}

DbResult<std::int64_t> Connection::execute(std::string_view sql, const Params& params) {
    return run(sql, params, nullptr, 0);
}

DbResult<std::vector<Row>> Connection::fetch_all(std::string_view sql, const Params& params) {
    std::vector<Row> rows;
    QM_TRY_VOID(run(sql, params, &rows, SIZE_MAX));
    return rows;
}

DbResult<std::optional<Row>> Connection::fetch_optional(std::string_view sql, const Params& params) {
    std::vector<Row> rows;
    QM_TRY_VOID(run(sql, params, &rows, 1));
    if (rows.empty()) return std::optional<Row>();
    return std::optional<Row>(std::move(rows.front()));
}

DbResult<Row> Connection::fetch_one(std::string_view sql, const Params& params) {
    auto row = QM_TRY(fetch_optional(sql, params));
    if (!row) return tl::make_unexpected(std::string(no_rows_text));
    return std::move(*row);
}

DbResult<void> Connection::execute_script(std::string_view sql) {
    // Step through the statements one by one so that a failure names SQLite's own error.
    std::string text(sql);
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        StatementGuard guard;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, p, static_cast<int>(end - p), &guard.stmt, &tail) != SQLITE_OK)
            return tl::make_unexpected(last_error());
        p = tail;
        if (!guard.stmt) continue;
        int rc;
        while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) return tl::make_unexpected(last_error());
    }
    return {};
}

}  // namespace quillmark_lib::db
