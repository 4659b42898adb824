// Small builders shared by the sale record tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/product.hpp"

namespace sale_fixtures {

using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;

inline Decimal dec(const char* text) {
    auto d = Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

// uuid_n: a fixed, readable UUID whose last byte is n ("00000000-0000-0000-0000-0000000000nn").
inline Uuid uuid_n(std::uint8_t n) {
    std::array<std::uint8_t, 16> bytes{};
    bytes[15] = n;
    return Uuid(bytes);
}

inline std::string uuid_text(std::uint8_t n) {
    return uuid_n(n).to_string();
}

// counting_random: a random source that yields a different block of bytes at every call.
inline quillmark_ui::core::uuid::RandomSource counting_random() {
    auto counter = std::make_shared<std::uint8_t>(0);
    return [counter] {
        std::array<std::uint8_t, 16> bytes{};
        bytes.fill(++*counter);
        return bytes;
    };
}

inline quillmark_ui::domain::product::CatalogProduct product(std::uint8_t n, const char* unit_price,
                                                             const char* iva_percent = "19") {
    quillmark_ui::domain::product::CatalogProduct p;
    p.id = uuid_n(n);
    p.sku = "SKU-" + std::to_string(n);
    p.name = "Producto " + std::to_string(n);
    p.category = "General";
    p.unit_price = dec(unit_price);
    p.iva_percent = dec(iva_percent);
    return p;
}

}  // namespace sale_fixtures
