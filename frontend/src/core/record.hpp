// record: the one kit that reads and writes the front end's JSON records.
//
// A record only declares its fields, in order:
//
//     struct PaymentDraft {
//         Uuid id;
//         Decimal amount;
//         PaymentMethodKind method_kind = PaymentMethodKind::Cash;
//         std::optional<std::string> reference;
//         static constexpr auto fields() {
//             using namespace record;
//             return std::tuple{required("id", &PaymentDraft::id),
//                               required("amount", &PaymentDraft::amount),
//                               defaulted("methodKind", &PaymentDraft::method_kind),
//                               optional("reference", &PaymentDraft::reference)};
//         }
//     };
//
// Rules, the same for every record:
// - keys match exactly, case included; alternative spellings only through .alias();
// - keys that name no field are skipped with their values; a field given twice (under
//   its key or an alias) makes the record unreadable;
// - required: missing is unreadable; optional (member is std::optional): missing or null
//   is none; defaulted: missing keeps the member's initial value, null is unreadable;
// - a record may come as a JSON array of its values in field order; values missing at the
//   end take none/the default, except required fields (and optional fields marked
//   .array_required()); extra values are unreadable;
// - after reading, `static ReadResult<void> check(const R&)` runs if the
//   record declares it;
// - .read_with(fn) hands the field's value, null included, to fn instead of the value
//   form's codec (a field whose null means something other than none, say); presence still
//   decides what a missing key gives;
// - writers produce compact JSON with the keys in field order; an optional none is
//   written as null unless the field is .omit_none(); .read_only() fields are not written.
// Numbers are read from their own text, so decimals never pass through a double.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "common/json/json.hpp"
#include "common/result/result.hpp"
#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"

namespace quillmark_ui::core::record {

using common::json::Kind;
using common::json::Value;

template <class T>
using ReadResult = common::result::Result<T, std::string>;

inline std::string invalid_type(const Value& found, std::string_view expected) {
    return "invalid type: " + common::json::describe(found) + ", expected " + std::string(expected);
}

// Codec<T>: static ReadResult<T> read(const Value&) and static void write(std::string&, const T&).
template <class T, class Enable = void>
struct Codec;

// EnumNames<E>: specialise with `static constexpr std::array values` of {E, "text"} pairs to
// read and write an enum as exactly one of those texts.
template <class E>
struct EnumNames;

template <class T>
concept HasFields = requires {
    T::fields();
};

template <class T>
concept HasEnumNames = requires {
    EnumNames<T>::values;
};

template <class T>
concept HasCheck = requires(const T& t) {
    { T::check(t) } -> std::convertible_to<ReadResult<void>>;
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {
    using inner = T;
};

enum class Presence { Required, Optional, Defaulted };

template <class M>
using FieldReader = ReadResult<M> (*)(const Value&);

// Field: one field of a record; built with required(), optional() or defaulted().
template <class R, class M>
struct Field {
    using Record = R;
    using Member = M;

    std::string_view key;
    M R::*member;
    Presence presence;
    std::array<std::string_view, 3> aliases{};
    bool omit_when_none = false;
    bool written = true;
    bool needed_in_array = false;
    FieldReader<M> reader = nullptr;

    constexpr Field alias(std::string_view other) const {
        Field f = *this;
        for (auto& a : f.aliases) {
            if (a.empty()) {
                a = other;
                break;
            }
        }
        return f;
    }
    constexpr Field omit_none() const {
        Field f = *this;
        f.omit_when_none = true;
        return f;
    }
    constexpr Field read_only() const {
        Field f = *this;
        f.written = false;
        return f;
    }
    constexpr Field array_required() const {
        Field f = *this;
        f.needed_in_array = true;
        return f;
    }
    constexpr Field read_with(FieldReader<M> fn) const {
        Field f = *this;
        f.reader = fn;
        return f;
    }
    constexpr bool matches(std::string_view k) const {
        if (k == key) return true;
        for (auto a : aliases)
            if (!a.empty() && a == k) return true;
        return false;
    }
};

template <class R, class M>
constexpr Field<R, M> required(std::string_view key, M R::*member) {
    return Field<R, M>{key, member, Presence::Required};
}

template <class R, class M>
constexpr Field<R, M> optional(std::string_view key, M R::*member) {
    static_assert(is_optional<M>::value, "optional fields are std::optional members");
    return Field<R, M>{key, member, Presence::Optional};
}

template <class R, class M>
constexpr Field<R, M> defaulted(std::string_view key, M R::*member) {
    return Field<R, M>{key, member, Presence::Defaulted};
}

// read_value / write_value: any type with a Codec.
template <class T>
ReadResult<T> read_value(const Value& v) {
    return Codec<T>::read(v);
}

template <class T>
void write_value(std::string& out, const T& value) {
    Codec<T>::write(out, value);
}

namespace detail {

// The per-field work is shared: reading a member is one function per member type, and the
// error texts are built out of line, so a record's reader is little more than its keys.
std::string duplicate_field(std::string_view key);
std::string missing_field(std::string_view key);
std::string array_too_long(std::size_t got);
std::string array_too_short(std::size_t got, std::size_t count);

// write_key: the separator before every member but the first, then the key and its colon.
void write_key(std::string& out, bool& first, std::string_view key);
// write_member: a member's value (none as null); one per member type.
template <class M>
[[gnu::noinline]] void write_member(std::string& out, const M& value) {
    if constexpr (is_optional<M>::value) {
        if (!value) {
            out += "null";
            return;
        }
        Codec<typename is_optional<M>::inner>::write(out, *value);
    } else {
        Codec<M>::write(out, value);
    }
}

// read_member: reads `v` into `out` for a field of presence `presence` (through `reader`
// when the field has one), or leaves the failure in `error`.
template <class M>
[[gnu::noinline]] bool read_member(M& out, const Value& v, Presence presence, FieldReader<M> reader,
                                   std::string& error) {
    ReadResult<M> read = [&]() -> ReadResult<M> {
        if (reader) return reader(v);
        if constexpr (is_optional<M>::value) {
            if (presence == Presence::Optional && v.is_null()) return M{};
            auto inner = QM_TRY(Codec<typename is_optional<M>::inner>::read(v));
            return M{std::move(inner)};
        } else {
            return Codec<M>::read(v);
        }
    }();
    if (!read) {
        error = std::move(read).error();
        return false;
    }
    out = std::move(*read);
    return true;
}

template <class R>
ReadResult<R> read_object(const Value& v) {
    R record{};
    constexpr auto fields = R::fields();
    constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
    std::array<bool, count> seen{};
    std::string error;
    for (const auto& member : v.members()) {
        const std::string& key = member.first;
        const Value& value = member.second;
        bool matched = false;
        std::size_t index = 0;
        std::apply(
            [&](const auto&... field) {
                auto visit = [&](const auto& f) {
                    std::size_t i = index++;
                    if (matched || !error.empty() || !f.matches(key)) return;
                    matched = true;
                    if (seen[i]) {
                        error = duplicate_field(f.key);
                        return;
                    }
                    seen[i] = true;
                    read_member(record.*(f.member), value, f.presence, f.reader, error);
                };
                (visit(field), ...);
            },
            fields);
        if (!error.empty()) return tl::unexpected(std::move(error));
    }
    std::size_t index = 0;
    std::apply(
        [&](const auto&... field) {
            auto check = [&](const auto& f) {
                std::size_t i = index++;
                if (error.empty() && !seen[i] && f.presence == Presence::Required)
                    error = missing_field(f.key);
            };
            (check(field), ...);
        },
        fields);
    if (!error.empty()) return tl::unexpected(std::move(error));
    return record;
}

template <class R>
ReadResult<R> read_array(const Value& v) {
    R record{};
    constexpr auto fields = R::fields();
    constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
    const auto& items = v.items();
    if (items.size() > count) return tl::unexpected(array_too_long(items.size()));
    std::string error;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... field) {
            auto visit = [&](const auto& f) {
                std::size_t i = index++;
                if (!error.empty()) return;
                if (i >= items.size()) {
                    if (f.presence == Presence::Required || f.needed_in_array)
                        error = array_too_short(items.size(), count);
                    return;
                }
                read_member(record.*(f.member), items[i], f.presence, f.reader, error);
            };
            (visit(field), ...);
        },
        fields);
    if (!error.empty()) return tl::unexpected(std::move(error));
    return record;
}

}  // namespace detail

// read_record: a record from a JSON object or array value.
template <HasFields R>
ReadResult<R> read_record(const Value& v) {
    ReadResult<R> result = v.is_object()  ? detail::read_object<R>(v)
                           : v.is_array() ? detail::read_array<R>(v)
                                          : ReadResult<R>(tl::unexpected(invalid_type(v, "a record")));
    if constexpr (HasCheck<R>) {
        if (result) {
            QM_TRY_VOID(R::check(*result));
        }
    }
    return result;
}

template <HasFields R>
void write_record(std::string& out, const R& record) {
    out += '{';
    bool first = true;
    std::apply(
        [&](const auto&... field) {
            auto emit = [&](const auto& f) {
                if (!f.written) return;
                using M = typename std::decay_t<decltype(f)>::Member;
                const M& value = record.*(f.member);
                if constexpr (is_optional<M>::value) {
                    if (!value && f.omit_when_none) return;
                }
                detail::write_key(out, first, f.key);
                detail::write_member(out, value);
            };
            (emit(field), ...);
        },
        R::fields());
    out += '}';
}

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {
    using item = T;
};

// from_json: parse the text and read a T (a record, a list of records, a decimal...). A list
// is read one element at a time as the text is parsed, so it never holds the whole tree; the
// answer is the one a whole parse gives: a syntax error first, then the first element that
// does not read.
template <class T>
ReadResult<T> from_json(std::string_view text) {
    if constexpr (is_vector<T>::value) {
        struct Sink {
            T out;
            std::optional<std::string> refused;
            static void take(void* self, Value&& element) {
                auto& s = *static_cast<Sink*>(self);
                if (s.refused) return;
                auto r = Codec<typename is_vector<T>::item>::read(element);
                if (r)
                    s.out.push_back(std::move(*r));
                else
                    s.refused = std::move(r).error();
            }
        } sink;
        // Reserved once: grown by doubling, a list would hold its old and new storage at once
        // (a catalogue's megabytes twice).
        sink.out.reserve(common::json::count_elements(text));
        auto parsed = common::json::parse_elements(text, &Sink::take, &sink);
        if (!parsed) return tl::unexpected(parsed.error().message);
        if (!parsed->is_array()) return Codec<T>::read(*parsed);
        if (sink.refused) return tl::unexpected(std::move(*sink.refused));
        return std::move(sink.out);
    } else {
        auto parsed = common::json::parse(text);
        if (!parsed) return tl::unexpected(parsed.error().message);
        return Codec<T>::read(*parsed);
    }
}

template <class T>
std::string to_json(const T& value) {
    std::string out;
    Codec<T>::write(out, value);
    return out;
}

// ---- codecs of the value forms ----

template <HasFields R>
struct Codec<R> {
    static ReadResult<R> read(const Value& v) { return read_record<R>(v); }
    static void write(std::string& out, const R& r) { write_record(out, r); }
};

template <>
struct Codec<std::string> {
    static ReadResult<std::string> read(const Value& v) {
        if (!v.is_string()) return tl::unexpected(invalid_type(v, "a string"));
        return v.as_text();
    }
    static void write(std::string& out, const std::string& s) { common::json::write_string(out, s); }
};

template <>
struct Codec<bool> {
    static ReadResult<bool> read(const Value& v) {
        if (!v.is_bool()) return tl::unexpected(invalid_type(v, "a boolean"));
        return v.as_bool();
    }
    static void write(std::string& out, bool b) { out += b ? "true" : "false"; }
};

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct Codec<I> {
    static ReadResult<I> read(const Value& v) {
        if (!v.is_number() || !v.number_is_integer())
            return tl::unexpected(invalid_type(v, std::is_signed_v<I> ? "i64" : "u64"));
        const std::string& t = v.as_text();
        I out{};
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        if (ec != std::errc() || p != t.data() + t.size())
            return tl::unexpected("invalid value: integer `" + t + "`, out of range");
        return out;
    }
    static void write(std::string& out, I i) { out += std::to_string(i); }
};

template <>
struct Codec<double> {
    static ReadResult<double> read(const Value& v) {
        if (!v.is_number()) return tl::unexpected(invalid_type(v, "f64"));
        return std::strtod(v.as_text().c_str(), nullptr);
    }
    static void write(std::string& out, double d);
};

template <>
struct Codec<Decimal> {
    static ReadResult<Decimal> read(const Value& v) {
        if (!v.is_number() && !v.is_string())
            return tl::unexpected(invalid_type(v, "a Decimal type representing a fixed-point number"));
        auto d = Decimal::parse(v.as_text());
        if (!d) return tl::unexpected("invalid decimal `" + v.as_text() + "`: " + d.error().message);
        return *d;
    }
    static void write(std::string& out, const Decimal& d) { common::json::write_string(out, d.to_string()); }
};

template <>
struct Codec<Uuid> {
    static ReadResult<Uuid> read(const Value& v) {
        if (!v.is_string()) return tl::unexpected(invalid_type(v, "UUID"));
        auto u = Uuid::parse(v.as_text());
        if (!u) return tl::unexpected("invalid UUID `" + v.as_text() + "`");
        return *u;
    }
    static void write(std::string& out, const Uuid& u) { common::json::write_string(out, u.to_string()); }
};

template <>
struct Codec<DateTime> {
    static ReadResult<DateTime> read(const Value& v) {
        if (!v.is_string()) return tl::unexpected(invalid_type(v, "a formatted date and time string"));
        auto t = DateTime::parse_rfc3339(v.as_text());
        if (!t) return tl::unexpected("input contains invalid characters: `" + v.as_text() + "`");
        return *t;
    }
    static void write(std::string& out, const DateTime& t) {
        common::json::write_string(out, t.to_rfc3339_z());
    }
};

// Value: kept as it came (documents stored verbatim).
template <>
struct Codec<Value> {
    static ReadResult<Value> read(const Value& v) { return v; }
    static void write(std::string& out, const Value& v) { common::json::write_to(out, v); }
};

template <class T>
struct Codec<std::vector<T>> {
    static ReadResult<std::vector<T>> read(const Value& v) {
        if (!v.is_array()) return tl::unexpected(invalid_type(v, "a sequence"));
        std::vector<T> out;
        out.reserve(v.items().size());
        for (const auto& item : v.items()) {
            auto r = QM_TRY(Codec<T>::read(item));
            out.push_back(std::move(r));
        }
        return out;
    }
    static void write(std::string& out, const std::vector<T>& items) {
        out += '[';
        bool first = true;
        for (const auto& item : items) {
            if (!first) out += ',';
            first = false;
            Codec<T>::write(out, item);
        }
        out += ']';
    }
};

// A JSON object of values by key; a key given again replaces the earlier value. Written in
// the map's own key order.
template <class T>
struct Codec<std::map<std::string, T>> {
    static ReadResult<std::map<std::string, T>> read(const Value& v) {
        if (!v.is_object()) return tl::unexpected(invalid_type(v, "a map"));
        std::map<std::string, T> out;
        for (const auto& member : v.members()) {
            auto r = QM_TRY(Codec<T>::read(member.second));
            out.insert_or_assign(member.first, std::move(r));
        }
        return out;
    }
    static void write(std::string& out, const std::map<std::string, T>& map) {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : map) {
            if (!first) out += ',';
            first = false;
            common::json::write_string(out, key);
            out += ':';
            Codec<T>::write(out, value);
        }
        out += '}';
    }
};

// std::optional<T> as a value (inside lists): null is none.
template <class T>
struct Codec<std::optional<T>> {
    static ReadResult<std::optional<T>> read(const Value& v) {
        if (v.is_null()) return std::optional<T>{};
        auto r = QM_TRY(Codec<T>::read(v));
        return std::optional<T>{std::move(r)};
    }
    static void write(std::string& out, const std::optional<T>& o) {
        if (!o)
            out += "null";
        else
            Codec<T>::write(out, *o);
    }
};

template <HasEnumNames E>
struct Codec<E> {
    static ReadResult<E> read(const Value& v) {
        std::string expected = "one of ";
        bool first = true;
        for (const auto& [value, name] : EnumNames<E>::values) {
            if (!first) expected += ", ";
            first = false;
            expected += "`" + std::string(name) + "`";
        }
        if (!v.is_string()) return tl::unexpected(invalid_type(v, expected));
        for (const auto& [value, name] : EnumNames<E>::values)
            if (v.as_text() == name) return value;
        return tl::unexpected("unknown variant `" + v.as_text() + "`, expected " + expected);
    }
    static void write(std::string& out, E e) { common::json::write_string(out, as_text(e)); }
    static std::string_view as_text(E e) {
        for (const auto& [value, name] : EnumNames<E>::values)
            if (value == e) return name;
        return {};
    }
};

// enum_text: the JSON text of an enum value with EnumNames.
template <HasEnumNames E>
std::string_view enum_text(E e) {
    return Codec<E>::as_text(e);
}

}  // namespace quillmark_ui::core::record
