// layaways_page: the page of "/layaways", behind the shift guard. The cashier finds a
// customer, sees their active layaways with what is paid and owed, pays a further deposit
// into one or settles one whose balance is paid. New layaways are made from the cart.
#pragma once

#include <string>

#include "core/datetime.hpp"
#include "domain/customer.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

// is_consumidor_final: the walk-in customer, never offered in the search.
bool is_consumidor_final(const domain::customer::CustomerSummary& customer);
// format_layaway_date: "%d/%m/%Y" of the UTC date.
std::string format_layaway_date(const core::DateTime& at);

toolkit::dom::Node LayawaysPage();
// LayawaysPageBody: the page over the provided application::layaways::Layaways.
toolkit::dom::Node LayawaysPageBody();

}  // namespace quillmark_ui::ui::pages
