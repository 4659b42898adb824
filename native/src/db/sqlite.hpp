// db::sqlite: a thin RAII layer over the SQLite C library.
//
// A Connection owns one sqlite3 handle; a Row owns copies of its values, so rows outlive
// the statement that produced them. Every failure is a value whose text is the one the
// front end sees: "error returned from database: (code: N) message", N being SQLite's
// extended result code. Paths are opened as plain file names, never as URIs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "common/result/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace quillmark_lib::db {

struct Blob {
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const Blob&, const Blob&) = default;
};

// SqlValue: one stored value by storage class; TEXT keeps its raw bytes (maybe not UTF-8).
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

// Param: one positional parameter, bound in placeholder order.
class Param {
public:
    Param(std::nullptr_t) {}
    Param(std::string_view s) : value_(std::string(s)) {}
    Param(const std::string& s) : value_(s) {}
    Param(const char* s) : value_(std::string(s)) {}
    Param(const std::optional<std::string>& s) {
        if (s) value_ = *s;
    }
    Param(std::int64_t i) : value_(i) {}
    Param(int i) : value_(static_cast<std::int64_t>(i)) {}
    Param(Blob b) : value_(std::move(b)) {}
    const SqlValue& value() const { return value_; }

private:
    SqlValue value_;
};

using Params = std::vector<Param>;
// DbResult: a value read or written, or SQLite's message for why not.
template <class T>
using DbResult = common::result::Result<T, std::string>;

// is_valid_utf8: whether the bytes are well-formed UTF-8 (no overlongs, no surrogates).
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// Row: one result row; columns are looked up by their exact name.
class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<SqlValue> values)
        : names_(std::move(names)), values_(std::move(values)) {}

    // get: the value of the named column, or nullptr when the row has no such column.
    const SqlValue* get(std::string_view name) const;
    const SqlValue& at(std::size_t index) const { return values_.at(index); }
    std::size_t size() const { return values_.size(); }

    // text: a TEXT value that is valid UTF-8; anything else is an error text naming the column.
    [[nodiscard]] DbResult<std::string> text(std::string_view name) const;
    // opt_text: the text, or absent for NULL and for values that cannot be read as text.
    [[nodiscard]] std::optional<std::string> opt_text(std::string_view name) const;
    // int64: an INTEGER value; anything else is an error text naming the column.
    [[nodiscard]] DbResult<std::int64_t> int64(std::string_view name) const;

private:
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<SqlValue> values_;
};

struct ConnectionOptions {
    int busy_timeout_ms = 5000;
    // on_damage: told the text of every failure whose primary result code is SQLITE_CORRUPT
    // or SQLITE_NOTADB, on the thread that met it, before the text is answered. The pool
    // sets it to tell its Integrity (db/integrity.hpp); it must not use the connection.
    std::function<void(std::string_view error)> on_damage;
};

// Connection: one open database handle. Not shared between threads at the same time.
class Connection {
public:
    [[nodiscard]] static DbResult<std::unique_ptr<Connection>> open(const std::string& path,
                                                                    const ConnectionOptions& options);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // execute: one statement; the number of rows it changed.
    [[nodiscard]] DbResult<std::int64_t> execute(std::string_view sql, const Params& params = {});
    [[nodiscard]] DbResult<std::vector<Row>> fetch_all(std::string_view sql, const Params& params = {});
    // fetch_one: exactly one row; none is "no rows returned by a query ...".
    [[nodiscard]] DbResult<Row> fetch_one(std::string_view sql, const Params& params = {});
    [[nodiscard]] DbResult<std::optional<Row>> fetch_optional(std::string_view sql,
                                                              const Params& params = {});
    // execute_script: several statements separated by ';', run in order.
    [[nodiscard]] DbResult<void> execute_script(std::string_view sql);

    // in_transaction: the connection is not in autocommit mode.
    bool in_transaction() const;
    sqlite3* handle() const { return db_; }

private:
    Connection(sqlite3* db, std::function<void(std::string_view)> on_damage)
        : db_(db), on_damage_(std::move(on_damage)) {}
    // last_error: the text of the handle's last failure, told to on_damage when it is damage.
    std::string last_error() const;
    DbResult<std::int64_t> run(std::string_view sql, const Params& params, std::vector<Row>* rows,
                               std::size_t max_rows);
    // statement: the prepared statement for `sql`, kept for the next run of the same text (a
    // catalogue replace runs one INSERT once per product); null for white space only.
    DbResult<sqlite3_stmt*> statement(std::string_view sql);

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    sqlite3* db_ = nullptr;
    std::function<void(std::string_view)> on_damage_;
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> statements_;
};

inline constexpr std::string_view no_rows_text =
    "no rows returned by a query that expected to return at least one row";

}  // namespace quillmark_lib::db
