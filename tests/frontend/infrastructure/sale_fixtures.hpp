// Small builders of domain values for the request and store tests.
#pragma once

#include <optional>
#include <string>

#include "domain/cart.hpp"
#include "domain/payment.hpp"

namespace fixtures {

using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
namespace cart = quillmark_ui::domain::cart;
namespace payment = quillmark_ui::domain::payment;

// The parse result is dereferenced unchecked, so the text must be a valid number; uuid below
// relies on valid text in the same way.
inline Decimal dec(const char* text) {
    return *Decimal::parse(text);
}
inline Uuid uuid(const char* text) {
    return *Uuid::parse(text);
}

// Each product() starts with this id, so a list of distinct products needs new ids assigned.
inline const Uuid kProduct = uuid("c0ffee00-0000-4000-8000-000000000001");

// Stock is left unset, which the catalogue tests use as the absent case.
inline quillmark_ui::domain::product::CatalogProduct product(const char* price, const char* iva) {
    quillmark_ui::domain::product::CatalogProduct p;
    p.id = kProduct;
    p.sku = "CAF-250";
    p.name = "Café molido";
    p.category = "Despensa";
    p.unit_price = dec(price);
    p.iva_percent = dec(iva);
    return p;
}

inline cart::CartLine line(const char* price, const char* iva, const char* qty = "1") {
    cart::CartLine l;
    l.product = product(price, iva);
    l.quantity = dec(qty);
    return l;
}

// Drafts share one fixed id; tell them apart by kind or amount.
inline payment::PaymentDraft draft(payment::PaymentMethodKind kind, const char* amount) {
    payment::PaymentDraft d;
    d.id = uuid("d0000000-0000-4000-8000-000000000001");
    d.method_kind = kind;
    d.amount = dec(amount);
    return d;
}

// Returns the same bytes on each call, so ids made from it repeat.
inline std::array<std::uint8_t, 16> fixed_random() {
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
}

}  // namespace fixtures
