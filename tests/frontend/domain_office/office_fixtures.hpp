// Small helpers for the back-office record tests: decimals and ids from text, and edits of
// a JSON object (drop a key, set a key) so that each case shows only what it changes.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/json/json.hpp"
#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"

namespace office_test {

using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;

inline Decimal dec(std::string_view text) {
    auto d = Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal{});
}

// id(n): a distinct, recognisable UUID per small number.
inline Uuid id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}
inline std::string id_text(int n) {
    return id(n).to_string();
}

inline DateTime at(std::string_view rfc3339) {
    auto t = DateTime::parse_rfc3339(rfc3339);
    EXPECT_TRUE(t.has_value()) << rfc3339;
    return t.value_or(DateTime{});
}

inline common::json::Value parse(std::string_view text) {
    auto v = common::json::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(common::json::Value{});
}

// without: the object with every member under `key` removed.
inline std::string without(std::string_view object, std::string_view key) {
    auto v = parse(object);
    auto& members = v.members();
    std::erase_if(members, [&](const common::json::Member& m) { return m.first == key; });
    return common::json::write(v);
}

// with: the object with `key` set to the JSON `value` (replaced in place, or appended).
inline std::string with(std::string_view object, std::string_view key, std::string_view value) {
    auto v = parse(object);
    auto replacement = parse(value);
    for (auto& m : v.members()) {
        if (m.first == key) {
            m.second = replacement;
            return common::json::write(v);
        }
    }
    v.members().emplace_back(std::string(key), replacement);
    return common::json::write(v);
}

// appended: the object with one more member (duplicates allowed, for the repeated-key rule).
inline std::string appended(std::string_view object, std::string_view key, std::string_view value) {
    auto v = parse(object);
    v.members().emplace_back(std::string(key), parse(value));
    return common::json::write(v);
}

// as_array: the object's values in member order, as the positional form of the record.
inline std::string as_array(std::string_view object, std::size_t count) {
    auto v = parse(object);
    std::vector<common::json::Value> items;
    for (std::size_t i = 0; i < count && i < v.members().size(); ++i) items.push_back(v.members()[i].second);
    return common::json::write(common::json::Value::array(std::move(items)));
}

}  // namespace office_test
