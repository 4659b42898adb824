#include "core/record.hpp"

#include <cmath>
#include <cstdio>

namespace quillmark_ui::core::record {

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
