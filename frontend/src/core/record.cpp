#include "core/record.hpp"

#include <cmath>
#include <cstdio>

namespace quillmark_ui::core::record {

namespace detail {
std::string duplicate_field(std::string_view key) {
    return "duplicate field `" + std::string(key) + "`";
}
std::string missing_field(std::string_view key) {
    return "missing field `" + std::string(key) + "`";
}
std::string array_too_long(std::size_t got) {
    return "invalid length " + std::to_string(got) + ", expected fewer elements in array";
}
std::string array_too_short(std::size_t got, std::size_t count) {
    return "invalid length " + std::to_string(got) + ", expected " + std::to_string(count) + " elements";
}
void write_key(std::string& out, bool& first, std::string_view key) {
    if (!first) out += ',';
    first = false;
    common::json::write_string(out, key);
    out += ':';
}
}  // namespace detail

void Codec<double>::write(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[32];
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    out += buf;
}

}  // namespace quillmark_ui::core::record
