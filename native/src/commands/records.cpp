// commands::records: one table-driven decoder for the argument records, compact writers
// for every record, and the row readers.
#include "commands/records.hpp"

#include "common/result/result.hpp"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "commands/json_text.hpp"

namespace quillmark_lib::commands {

namespace json = common::json;

namespace {

// Turns JSON values into records, records into compact JSON, and database rows into records. Each
// from_value hands a field table to decode_struct, which returns one optional text per table
// entry, and then picks those texts by index; table order, index list and member order must
// therefore change together. from_json takes the same path after a parse. Writing goes through
// ObjectWriter and does not consult the tables, so a new field of a record that is both read and
// written needs an entry on each side. The row readers use column names and bypass both.
enum class FieldKind { Text, OptText, Defaulted };

// One rule of a field table. Text needs a string; OptText takes a string or null and may be
// missing; Defaulted needs a string when given and falls back to default_text when missing.
struct FieldSpec {
    std::string_view key;
    FieldKind kind;
    // Looked at for arrays only; in an object the kind alone decides whether a key may be missing.
    // customerId, for example, may be missing from an object but not from an array. Set it on
    // trailing fields only, and not on a Text field, whose absent value would later be
    // dereferenced.
    bool omittable_in_array = false;  // a trailing array element that may be left out
    std::string_view default_text = {};
};

// Builds the refusal text for a value of the wrong type; for the number 5 where a text belongs it
// reads "invalid type: integer `5`, expected a string".
std::string wrong_type(const json::Value& v, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", describe_value(v), expected);
}

// decode_field: one value by its field's rule; `out` receives the text or absence.
ReadResult<void> decode_field(const FieldSpec& field, const json::Value& v, OptText& out) {
    // An empty string counts as given for every kind, so it does not trigger a default.
    if (v.is_string()) {
        out = v.as_text();
        return {};
    }
    // Null means absence for OptText only. A Defaulted field given as null is refused, so
    // initialCash null is an error and does not become "0".
    if (field.kind == FieldKind::OptText && v.is_null()) {
        out.reset();
        return {};
    }
    return tl::make_unexpected(wrong_type(v, "a string"));
}

// Precondition: the field is not of kind Text, because the empty result would break the callers
// that dereference required values. decode_struct returns its missing field error first, and the
// tables mark no Text field omittable.
OptText missing_default(const FieldSpec& field) {
    if (field.kind == FieldKind::Defaulted) return std::string(field.default_text);
    return std::nullopt;
}

// decode_struct: the field values in table order (required ones always hold a text).
ReadResult<std::vector<OptText>> decode_struct(const json::Value& v, std::string_view name,
                                               std::span<const FieldSpec> fields) {
    // One slot per table entry, all absent at the start; slot f belongs to fields[f] in both the
    // object and the array branch.
    std::vector<OptText> values(fields.size());
    if (v.is_object()) {
        // Walk keys in ascending byte order, the last of equal keys winning.
        std::vector<const json::Member*> members;
        // The pointers refer into v, which outlives this call, so sorting moves no values.
        for (const auto& m : v.members()) members.push_back(&m);
        // The sort must be stable: equal keys then stay in their given order and the last one ends
        // its run. Sorting also fixes which error is reported: with both shiftId and id of a wrong
        // type, id is refused first wherever it stands in the object.
        std::stable_sort(members.begin(), members.end(),
                         [](const json::Member* a, const json::Member* b) { return a->first < b->first; });
        std::vector<bool> given(fields.size(), false);
        for (std::size_t i = 0; i < members.size(); ++i) {
            // An earlier duplicate is passed over without a type check: id 5 followed by id "a"
            // yields "a" and no error.
            if (i + 1 < members.size() && members[i + 1]->first == members[i]->first) continue;
            const auto& [key, value] = *members[i];
            for (std::size_t f = 0; f < fields.size(); ++f) {
                if (fields[f].key != key) continue;
                QM_TRY_VOID(decode_field(fields[f], value, values[f]));
                // Tracked apart from the values because an explicit null also leaves its slot
                // empty.
                given[f] = true;
            }
        }
        // Runs after all given values are decoded, which is why a wrong type is reported before a
        // missing field. Among several missing required fields, the first in table order is named.
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (given[f]) continue;
            if (fields[f].kind == FieldKind::Text)
                return tl::make_unexpected(fmt::format("missing field `{}`", fields[f].key));
            values[f] = missing_default(fields[f]);
        }
        return values;
    }
    if (v.is_array()) {
        const auto& items = v.items();
        // Elements are matched by position, so a short array can only lack fields at its end.
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f >= items.size()) {
                // Six elements for NewOfflineSaleDto stop at index 6, customerId, with "invalid
                // length 6, expected struct NewOfflineSaleDto with 11 elements".
                if (!fields[f].omittable_in_array)
                    return tl::make_unexpected(
                        fmt::format("invalid length {}, expected struct {} with {} elements", items.size(),
                                    name, fields.size()));
                values[f] = missing_default(fields[f]);
                continue;
            }
            QM_TRY_VOID(decode_field(fields[f], items[f], values[f]));
        }
        // Checked last, so a wrong type among the known positions is reported before the surplus.
        // Four elements for CatalogProductDto, which has three fields, give "invalid length 4,
        // expected fewer elements in array".
        if (items.size() > fields.size())
            return tl::make_unexpected(
                fmt::format("invalid length {}, expected fewer elements in array", items.size()));
        return values;
    }
    return tl::make_unexpected(wrong_type(v, fmt::format("struct {}", name)));
}

// A parse failure and a decoding failure come back as the same kind of text, so callers cannot
// tell them apart by type. The parsed value lives only in this call; the record keeps its own
// strings.
template <typename R>
ReadResult<R> from_text(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return tl::make_unexpected(value.error().message);
    return R::from_value(*value);
}

// The first eight entries are needed in an array and the last three may be left out, so 8 to 11
// elements are accepted.
constexpr FieldSpec new_offline_sale_fields[] = {
    {"localId", FieldKind::Text},
    {"shiftId", FieldKind::Text},
    {"createdAt", FieldKind::Text},
    {"cartJson", FieldKind::Text},
    {"totalsJson", FieldKind::Text},
    {"paymentMethod", FieldKind::Text},
    {"customerId", FieldKind::OptText},
    {"notes", FieldKind::OptText},
    {"customerSnapshotJson", FieldKind::OptText, true},
    {"paymentJson", FieldKind::OptText, true},
    {"sellerName", FieldKind::OptText, true},
};

// An array may have 6 or 7 elements; without the last one, initialCash becomes "0".
constexpr FieldSpec shift_local_fields[] = {
    {"id", FieldKind::Text},
    {"openedAt", FieldKind::Text},
    {"closedAt", FieldKind::OptText},
    {"terminalLabel", FieldKind::OptText},
    {"cashierUserId", FieldKind::Text},
    {"tenantId", FieldKind::Text},
    {"initialCash", FieldKind::Defaulted, true, "0"},
};

// An array may have 8 to 10 elements; the two trailing payload texts are then absent.
constexpr FieldSpec parked_sale_fields[] = {
    {"id", FieldKind::Text},
    {"shiftId", FieldKind::Text},
    {"label", FieldKind::Text},
    {"cartJson", FieldKind::Text},
    {"customerLabel", FieldKind::OptText},
    {"paymentMethod", FieldKind::OptText},
    {"createdAt", FieldKind::Text},
    {"updatedAt", FieldKind::Text},
    {"customerJson", FieldKind::OptText, true},
    {"paymentJson", FieldKind::OptText, true},
};

// Nothing is optional here, so an array must have exactly three elements.
constexpr FieldSpec catalog_product_fields[] = {
    {"productId", FieldKind::Text},
    {"productJson", FieldKind::Text},
    {"cachedAt", FieldKind::Text},
};

// ObjectWriter: a compact JSON object, keys in the order they are added.
class ObjectWriter {
public:
    ObjectWriter& text(std::string_view key, std::string_view value) {
        // The parameter hides the method of the same name, so the call needs this->.
        this->key(key);
        json::write_string(out_, value);
        return *this;
    }
    ObjectWriter& opt(std::string_view key, const OptText& value) {
        this->key(key);
        // Absence becomes a bare null, while an empty text stays a quoted empty string; readers
        // can tell the two apart.
        if (value)
            json::write_string(out_, *value);
        else
            out_ += "null";
        return *this;
    }
    ObjectWriter& integer(std::string_view key, std::int64_t value) {
        this->key(key);
        out_ += std::to_string(value);
        return *this;
    }
    ObjectWriter& boolean(std::string_view key, bool value) {
        this->key(key);
        out_ += value ? "true" : "false";
        return *this;
    }
    // Moves the buffer out, so the writer is spent afterwards and done may be called only once.
    std::string done() { return std::move(out_) + "}"; }

private:
    void key(std::string_view k) {
        // The comma goes in front of each member except the first, so no trailing comma has to be
        // removed at the end.
        out_ += first_ ? "" : ",";
        first_ = false;
        json::write_string(out_, k);
        out_ += ':';
    }
    std::string out_ = "{";
    bool first_ = true;
};

}  // namespace

ReadResult<NewOfflineSaleDto> NewOfflineSaleDto::from_value(const json::Value& v) {
    auto f = QM_TRY(decode_struct(v, "NewOfflineSaleDto", new_offline_sale_fields));
    auto& x = f;
    // Dereferencing slots 0 to 5 relies on those table entries being Text; the OptText slots 6 to
    // 10 are passed on as they are, possibly empty.
    return NewOfflineSaleDto{*x[0], *x[1], *x[2], *x[3], *x[4], *x[5], x[6], x[7], x[8], x[9], x[10]};
}
ReadResult<NewOfflineSaleDto> NewOfflineSaleDto::from_json(std::string_view text) {
    return from_text<NewOfflineSaleDto>(text);
}

// The fields holding JSON, such as cartJson, are written as escaped strings and not as nested
// objects, so a reader has to parse them a second time.
std::string OfflineSaleDto::to_json() const {
    return ObjectWriter()
        .text("localId", local_id)
        .text("shiftId", shift_id)
        .text("createdAt", created_at)
        .text("cartJson", cart_json)
        .text("totalsJson", totals_json)
        .text("paymentMethod", payment_method)
        .opt("customerId", customer_id)
        .opt("notes", notes)
        .text("status", status)
        .integer("attempts", attempts)
        .opt("lastError", last_error)
        .opt("serverInvoiceId", server_invoice_id)
        .opt("customerSnapshotJson", customer_snapshot_json)
        .opt("paymentJson", payment_json)
        .opt("serverInvoiceNumber", server_invoice_number)
        .opt("sellerName", seller_name)
        .done();
}

ReadResult<ShiftLocalDto> ShiftLocalDto::from_value(const json::Value& v) {
    auto f = QM_TRY(decode_struct(v, "ShiftLocalDto", shift_local_fields));
    auto& x = f;
    // Slot 6 can be dereferenced although initialCash may be missing, because its Defaulted kind
    // always fills it. Slots 2 and 3 may be empty and stay optional.
    return ShiftLocalDto{*x[0], *x[1], x[2], x[3], *x[4], *x[5], *x[6]};
}
ReadResult<ShiftLocalDto> ShiftLocalDto::from_json(std::string_view text) {
    return from_text<ShiftLocalDto>(text);
}
std::string ShiftLocalDto::to_json() const {
    return ObjectWriter()
        .text("id", id)
        .text("openedAt", opened_at)
        .opt("closedAt", closed_at)
        .opt("terminalLabel", terminal_label)
        .text("cashierUserId", cashier_user_id)
        .text("tenantId", tenant_id)
        .text("initialCash", initial_cash)
        .done();
}

ReadResult<ParkedSaleDto> ParkedSaleDto::from_value(const json::Value& v) {
    auto f = QM_TRY(decode_struct(v, "ParkedSaleDto", parked_sale_fields));
    auto& x = f;
    // Slots 4, 5, 8 and 9 are the OptText entries and must not be dereferenced.
    return ParkedSaleDto{*x[0], *x[1], *x[2], *x[3], x[4], x[5], *x[6], *x[7], x[8], x[9]};
}
ReadResult<ParkedSaleDto> ParkedSaleDto::from_json(std::string_view text) {
    return from_text<ParkedSaleDto>(text);
}
std::string ParkedSaleDto::to_json() const {
    return ObjectWriter()
        .text("id", id)
        .text("shiftId", shift_id)
        .text("label", label)
        .text("cartJson", cart_json)
        .opt("customerLabel", customer_label)
        .opt("paymentMethod", payment_method)
        .text("createdAt", created_at)
        .text("updatedAt", updated_at)
        .opt("customerJson", customer_json)
        .opt("paymentJson", payment_json)
        .done();
}

ReadResult<CatalogProductDto> CatalogProductDto::from_value(const json::Value& v) {
    auto f = QM_TRY(decode_struct(v, "CatalogProductDto", catalog_product_fields));
    auto& x = f;
    return CatalogProductDto{*x[0], *x[1], *x[2]};
}
ReadResult<CatalogProductDto> CatalogProductDto::from_json(std::string_view text) {
    return from_text<CatalogProductDto>(text);
}
std::string CatalogProductDto::to_json() const {
    return ObjectWriter()
        .text("productId", product_id)
        .text("productJson", product_json)
        .text("cachedAt", cached_at)
        .done();
}

std::string CatalogMetaDto::to_json() const {
    return ObjectWriter().opt("etag", etag).opt("cachedAt", cached_at).integer("count", count).done();
}

std::string SaleCountsDto::to_json() const {
    return ObjectWriter()
        .integer("pending", pending)
        .integer("syncing", syncing)
        .integer("synced", synced)
        .integer("failed", failed)
        .done();
}

std::string PosDiagnose::to_json() const {
    return ObjectWriter()
        .boolean("dbOk", db_ok)
        .opt("dbError", db_error)
        .opt("dbPath", db_path)
        .integer("catalogProductCount", catalog_product_count)
        .boolean("hasActiveShift", has_active_shift)
        .opt("activeShiftId", active_shift_id)
        .integer("offlineSalesPending", offline_sales_pending)
        .integer("offlineSalesSyncing", offline_sales_syncing)
        .integer("offlineSalesFailed", offline_sales_failed)
        .text("appVersion", app_version)
        .integer("appDataVersion", app_data_version)
        .opt("lastMigrationError", last_migration_error)
        .done();
}

ReadResult<std::vector<CatalogProductDto>> decode_products(const json::Value& v) {
    if (!v.is_array()) return tl::make_unexpected(wrong_type(v, "a sequence"));
    std::vector<CatalogProductDto> out;
    // Reserving is only reached for an array, since the check above has already refused other
    // values.
    out.reserve(v.items().size());
    for (const json::Value& item : v.items()) {
        if (!item.is_object() && !item.is_array())
            return tl::make_unexpected(wrong_type(item, "struct CatalogProductDto"));
        auto product = QM_TRY(CatalogProductDto::from_value(item));
        out.push_back(std::move(product));
    }
    return out;
}

ReadResult<OfflineSaleDto> offline_sale_from_row(const db::Row& row) {
    OfflineSaleDto s;
    // The list pairs each required column with the address of its member. Its elements must share
    // one type, so the optional texts and the integer are read separately below. The first
    // unreadable column ends the reader with its error.
    for (auto [column, field] :
         {std::pair{"local_id", &s.local_id}, std::pair{"shift_id", &s.shift_id},
          std::pair{"created_at", &s.created_at}, std::pair{"cart_json", &s.cart_json},
          std::pair{"totals_json", &s.totals_json}, std::pair{"payment_method", &s.payment_method}}) {
        auto text = QM_TRY(row.text(column));
        *field = std::move(text);
    }
    s.customer_id = row.opt_text("customer_id");
    s.notes = row.opt_text("notes");
    auto status = QM_TRY(row.text("status"));
    s.status = std::move(status);
    // A count that cannot be read is an error and does not fall back to the member's initial 0.
    auto attempts = QM_TRY(row.int64("attempts"));
    s.attempts = attempts;
    s.last_error = row.opt_text("last_error");
    s.server_invoice_id = row.opt_text("server_invoice_id");
    s.customer_snapshot_json = row.opt_text("customer_snapshot_json");
    s.payment_json = row.opt_text("payment_json");
    s.server_invoice_number = row.opt_text("server_invoice_number");
    s.seller_name = row.opt_text("seller_name");
    return s;
}

ReadResult<ParkedSaleDto> parked_sale_from_row(const db::Row& row) {
    ParkedSaleDto p;
    for (auto [column, field] : {std::pair{"id", &p.id}, std::pair{"shift_id", &p.shift_id},
                                 std::pair{"label", &p.label}, std::pair{"cart_json", &p.cart_json}}) {
        auto text = QM_TRY(row.text(column));
        *field = std::move(text);
    }
    p.customer_label = row.opt_text("customer_label");
    p.payment_method = row.opt_text("payment_method");
    // The timestamps are required like the first four columns, so a failure here discards the cart
    // already partly filled.
    for (auto [column, field] :
         {std::pair{"created_at", &p.created_at}, std::pair{"updated_at", &p.updated_at}}) {
        auto text = QM_TRY(row.text(column));
        *field = std::move(text);
    }
    p.customer_json = row.opt_text("customer_json");
    p.payment_json = row.opt_text("payment_json");
    return p;
}

// All three columns are required; the record is returned complete or not at all.
ReadResult<CatalogProductDto> catalog_product_from_row(const db::Row& row) {
    CatalogProductDto c;
    for (auto [column, field] :
         {std::pair{"product_id", &c.product_id}, std::pair{"product_json", &c.product_json},
          std::pair{"cached_at", &c.cached_at}}) {
        auto text = QM_TRY(row.text(column));
        *field = std::move(text);
    }
    return c;
}

// For queries that need only the key: the column's own error is passed on unchanged.
ReadResult<std::string> local_id_from_row(const db::Row& row) {
    return row.text("local_id");
}

}  // namespace quillmark_lib::commands
