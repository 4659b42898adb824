// shift_page_text: how the shift pages write times, signed amounts and a close voucher's
// status. Server instants shown "in local time" go through the browser's zone at that
// instant; the rest are written as held (UTC).
#pragma once

#include <string>
#include <string_view>

#include "core/datetime.hpp"
#include "core/decimal.hpp"

namespace quillmark_ui::ui::pages {

// format_hm_utc: "%H:%M" of the instant as held.
std::string format_hm_utc(const core::DateTime& at);
// format_day_month_hm: "%d/%m %H:%M" of the instant as held.
std::string format_day_month_hm(const core::DateTime& at);
// to_local_zone: the instant's wall-clock time in the browser's zone, held as a DateTime.
core::DateTime to_local_zone(const core::DateTime& at);

// money_minus: "-$2.000" for an amount above 0, else "$0".
std::string money_minus(const core::Decimal& amount);
// money_or_zero: the amount, or "$0" when it is not above 0.
std::string money_or_zero(const core::Decimal& amount);

// square_status_label: "Cuadrado", "Faltante", "Sobrante", or "—" for any other text.
std::string square_status_label(std::string_view status);

}  // namespace quillmark_ui::ui::pages
