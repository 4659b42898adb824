/*
 * Builds an empty cart tab from the caller's shift, label, random source and clock reading;
 * created and updated times start equal, and the id is a fresh version 4 UUID.
 */
#include "infrastructure/storage/parked_sale.hpp"

#include <utility>

namespace quillmark_ui::infrastructure::storage::parked_sale {

ParkedSale ParkedSale::make(Uuid shift_id, std::string label, const core::uuid::RandomSource& random,
                            DateTime now) {
    ParkedSale tab;
    tab.id = Uuid::new_v4(random());
    tab.shift_id = shift_id;
    tab.label = std::move(label);
    tab.payment_method = PaymentMethodKind::Cash;
    tab.created_at = now;
    tab.updated_at = now;
    return tab;
}

}  // namespace quillmark_ui::infrastructure::storage::parked_sale
