// commands::records: the JSON records of the command bridge, their readers, writers and the
// row readers that build them from result rows.
//
// Decoding follows one rule set for every record: an object's keys are walked in ascending
// byte order (the last of two equal keys counts), unknown keys are skipped, a wrong type
// beats a missing field; an array is the record's fields in order, with only the trailing
// defaulted fields left out. Encoding is compact, keys in field order, every key written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "commands/read_result.hpp"

#include "common/json/json.hpp"
#include "db/sqlite.hpp"

namespace quillmark_lib::commands {

using OptText = std::optional<std::string>;

struct NewOfflineSaleDto {
    std::string local_id, shift_id, created_at, cart_json, totals_json, payment_method;
    OptText customer_id, notes, customer_snapshot_json, payment_json, seller_name;

    [[nodiscard]] static ReadResult<NewOfflineSaleDto> from_value(const common::json::Value& v);
    [[nodiscard]] static ReadResult<NewOfflineSaleDto> from_json(std::string_view text);
    friend bool operator==(const NewOfflineSaleDto&, const NewOfflineSaleDto&) = default;
};

struct OfflineSaleDto {
    std::string local_id, shift_id, created_at, cart_json, totals_json, payment_method;
    OptText customer_id, notes;
    std::string status;
    std::int64_t attempts = 0;
    OptText last_error, server_invoice_id, customer_snapshot_json, payment_json, server_invoice_number,
        seller_name;

    [[nodiscard]] std::string to_json() const;
    friend bool operator==(const OfflineSaleDto&, const OfflineSaleDto&) = default;
};

struct ShiftLocalDto {
    std::string id, opened_at;
    OptText closed_at, terminal_label;
    std::string cashier_user_id, tenant_id;
    std::string initial_cash = "0";

    [[nodiscard]] static ReadResult<ShiftLocalDto> from_value(const common::json::Value& v);
    [[nodiscard]] static ReadResult<ShiftLocalDto> from_json(std::string_view text);
    [[nodiscard]] std::string to_json() const;
    friend bool operator==(const ShiftLocalDto&, const ShiftLocalDto&) = default;
};

struct ParkedSaleDto {
    std::string id, shift_id, label, cart_json;
    OptText customer_label, payment_method;
    std::string created_at, updated_at;
    OptText customer_json, payment_json;

    [[nodiscard]] static ReadResult<ParkedSaleDto> from_value(const common::json::Value& v);
    [[nodiscard]] static ReadResult<ParkedSaleDto> from_json(std::string_view text);
    [[nodiscard]] std::string to_json() const;
    friend bool operator==(const ParkedSaleDto&, const ParkedSaleDto&) = default;
};

struct CatalogProductDto {
    std::string product_id, product_json, cached_at;

    [[nodiscard]] static ReadResult<CatalogProductDto> from_value(const common::json::Value& v);
    [[nodiscard]] static ReadResult<CatalogProductDto> from_json(std::string_view text);
    [[nodiscard]] std::string to_json() const;
    friend bool operator==(const CatalogProductDto&, const CatalogProductDto&) = default;
};

struct CatalogMetaDto {
    OptText etag, cached_at;
    std::int64_t count = 0;
    [[nodiscard]] std::string to_json() const;
};

struct SaleCountsDto {
    std::int64_t pending = 0, syncing = 0, synced = 0, failed = 0;
    [[nodiscard]] std::string to_json() const;
};

struct PosDiagnose {
    bool db_ok = false;
    OptText db_error, db_path;
    std::int64_t catalog_product_count = 0;
    bool has_active_shift = false;
    OptText active_shift_id;
    std::int64_t offline_sales_pending = 0, offline_sales_syncing = 0, offline_sales_failed = 0;
    std::string app_version;
    std::int64_t app_data_version = 0;
    OptText last_migration_error;
    [[nodiscard]] std::string to_json() const;
};

// decode_products: the `products` list; the first bad element rejects the whole list.
[[nodiscard]] ReadResult<std::vector<CatalogProductDto>> decode_products(const common::json::Value& v);

// to_json_array: a list of records as one JSON array.
template <typename R>
std::string to_json_array(const std::vector<R>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i].to_json();
    }
    out += ']';
    return out;
}

// to_json_optional: one record, or null.
template <typename R>
std::string to_json_optional(const std::optional<R>& item) {
    return item ? item->to_json() : std::string("null");
}

// Row readers: columns looked up by name; optional texts that cannot be read are absent.
[[nodiscard]] ReadResult<OfflineSaleDto> offline_sale_from_row(const db::Row& row);
[[nodiscard]] ReadResult<ParkedSaleDto> parked_sale_from_row(const db::Row& row);
[[nodiscard]] ReadResult<CatalogProductDto> catalog_product_from_row(const db::Row& row);
[[nodiscard]] ReadResult<std::string> local_id_from_row(const db::Row& row);

}  // namespace quillmark_lib::commands
