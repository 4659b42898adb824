// Front-end record readers: the first byte picks a domain record, the rest is its JSON.
// A record that reads must write a form that reads back; from the second write on the form
// stays the same (the first may not: a product without stock reads back with stock 0).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "domain/auth.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/payment.hpp"
#include "domain/product.hpp"

namespace {

namespace domain = quillmark_ui::domain;

template <class R>
void round_trip(std::string_view text) {
    auto record = R::from_json(text);
    if (!record) return;
    auto again = R::from_json(record->to_json());
    if (!again) std::abort();
    const std::string written = again->to_json();
    auto third = R::from_json(written);
    if (!third || third->to_json() != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            round_trip<domain::cart::PosCart>(text);
            break;
        case 1:
            round_trip<domain::product::CatalogProduct>(text);
            break;
        case 2:
            round_trip<domain::payment::PaymentDraft>(text);
            break;
        case 3:
            round_trip<domain::auth::PosCashierIdentity>(text);
            break;
        default:
            round_trip<domain::customer::NewCustomer>(text);
            break;
    }
    return 0;
}
