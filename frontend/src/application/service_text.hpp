// service_text: the few text rules several services share (blank labels, the walk-in
// customer, the "Cliente: {}" note), so that each is written once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.hpp"

namespace quillmark_ui::application::service_text {

// is_blank: empty after trimming Unicode white space (labels come from people).
inline bool is_blank(std::string_view text) {
    return core::text::trim(text).empty();
}

// equals_ignoring_ascii_case: only A-Z and a-z fold; every other byte compares exactly.
inline bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// is_consumidor_final: the walk-in customer's label, in any ASCII case.
inline bool is_consumidor_final(std::string_view label) {
    return equals_ignoring_ascii_case(label, "consumidor final");
}

// customer_notes: "Cliente: {label}", none for the walk-in customer.
inline std::optional<std::string> customer_notes(std::string_view label) {
    if (is_consumidor_final(label)) return std::nullopt;
    return "Cliente: " + std::string(label);
}

}  // namespace quillmark_ui::application::service_text
