// quillmark_lib::page_storage: the kv_store rows behind the page's localStorage.
#include "lib/page_storage.hpp"

#include <fmt/format.h>

#include "common/json/json.hpp"
#include "common/result/result.hpp"

namespace quillmark_lib::page_storage {
namespace {

std::string row_key(std::string_view key) {
    std::string out(key_prefix);
    out += key;
    return out;
}

// The rows of the copy are exactly the keys in [prefix, prefix with its last byte raised):
// '/' + 1 is '0', and BINARY collation compares bytes.
std::string range_end() {
    std::string end(key_prefix);
    end.back() = static_cast<char>(end.back() + 1);
    return end;
}

db::DbResult<Entries> kept_entries(db::Transaction& tx) {
    const auto rows =
        QM_TRY(tx.fetch_all("SELECT key, value FROM kv_store WHERE key >= ? AND key < ? ORDER BY key",
                            {key_prefix, range_end()}));
    Entries out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        auto key = QM_TRY(row.text("key"));
        auto value = QM_TRY(row.text("value"));
        out.emplace_back(key.substr(key_prefix.size()), std::move(value));
    }
    return out;
}

db::DbResult<std::string> text_member(const common::json::Value& request, std::string_view name) {
    const common::json::Value* v = request.find(name);
    if (!v || !v->is_string())
        return tl::unexpected(fmt::format("solicitud de almacenamiento inválida: falta el texto `{}`", name));
    return v->as_text();
}

db::DbResult<Entries> entries_member(const common::json::Value& request) {
    const common::json::Value* list = request.find("entries");
    if (!list || !list->is_array())
        return tl::unexpected(std::string("solicitud de almacenamiento inválida: falta la lista `entries`"));
    Entries out;
    out.reserve(list->items().size());
    for (const auto& pair : list->items()) {
        if (!pair.is_array() || pair.items().size() != 2 || !pair.items()[0].is_string() ||
            !pair.items()[1].is_string())
            return tl::unexpected(
                std::string("solicitud de almacenamiento inválida: cada entrada es [clave, valor]"));
        out.emplace_back(pair.items()[0].as_text(), pair.items()[1].as_text());
    }
    return out;
}

std::string entries_json(const Entries& entries) {
    std::string out = "[";
    for (const auto& [key, value] : entries) {
        if (out.size() > 1) out += ',';
        out += '[';
        common::json::write_string(out, key);
        out += ',';
        common::json::write_string(out, value);
        out += ']';
    }
    return out + "]";
}

}  // namespace

db::DbResult<Entries> open(const db::Pool& pool, const Entries& found) {
    auto tx = QM_TRY(pool.begin());
    auto kept = QM_TRY(tx.fetch_optional("SELECT value FROM kv_store WHERE key = ?", {kept_key}));
    if (kept) return kept_entries(tx);
    // The copy starts as exactly what the document holds.
    QM_TRY_VOID(tx.execute("DELETE FROM kv_store WHERE key >= ? AND key < ?", {key_prefix, range_end()}));
    for (const auto& [key, value] : found)
        QM_TRY_VOID(
            tx.execute("INSERT OR REPLACE INTO kv_store (key, value) VALUES (?, ?)", {row_key(key), value}));
    QM_TRY_VOID(tx.execute("INSERT INTO kv_store (key, value) VALUES (?, '1')", {kept_key}));
    QM_TRY_VOID(tx.commit());
    return found;
}

db::DbResult<void> set(const db::Pool& pool, std::string_view key, std::string_view value) {
    QM_TRY_VOID(
        pool.execute("INSERT OR REPLACE INTO kv_store (key, value) VALUES (?, ?)", {row_key(key), value}));
    return {};
}

db::DbResult<void> remove(const db::Pool& pool, std::string_view key) {
    QM_TRY_VOID(pool.execute("DELETE FROM kv_store WHERE key = ?", {row_key(key)}));
    return {};
}

db::DbResult<void> clear(const db::Pool& pool) {
    QM_TRY_VOID(pool.execute("DELETE FROM kv_store WHERE key >= ? AND key < ?", {key_prefix, range_end()}));
    return {};
}

commands::CommandResult answer(const commands::DbState& db, std::string_view request_json) {
    auto parsed = common::json::parse(request_json);
    if (!parsed || !parsed->is_object())
        return tl::unexpected(fmt::format("solicitud de almacenamiento inválida: {}",
                                          parsed ? "no es un objeto" : parsed.error().message));
    const auto& request = *parsed;
    const auto op = QM_TRY(text_member(request, "op"));
    if (op == "open") {
        auto found = QM_TRY(entries_member(request));
        auto pool = QM_TRY(commands::require_pool(db));
        auto kept = QM_TRY(open(pool, found));
        return entries_json(kept);
    }
    if (op == "set") {
        auto key = QM_TRY(text_member(request, "key"));
        auto value = QM_TRY(text_member(request, "value"));
        auto pool = QM_TRY(commands::require_pool(db));
        QM_TRY_VOID(set(pool, key, value));
        return commands::null_json();
    }
    if (op == "remove") {
        auto key = QM_TRY(text_member(request, "key"));
        auto pool = QM_TRY(commands::require_pool(db));
        QM_TRY_VOID(remove(pool, key));
        return commands::null_json();
    }
    if (op == "clear") {
        auto pool = QM_TRY(commands::require_pool(db));
        QM_TRY_VOID(clear(pool));
        return commands::null_json();
    }
    return tl::unexpected(
        fmt::format("solicitud de almacenamiento inválida: operación `{}` desconocida", op));
}

}  // namespace quillmark_lib::page_storage
