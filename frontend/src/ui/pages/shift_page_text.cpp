/*
 * Formats times, amounts and close statuses for the shift pages, as plain functions without shared
 * state.
 */
#include "ui/pages/shift_page_text.hpp"

#include <ctime>

#include <fmt/format.h>

#include "core/money.hpp"

namespace quillmark_ui::ui::pages {

using core::money::format_cop_columbia;

std::string format_hm_utc(const core::DateTime& at) {
    return fmt::format("{:02d}:{:02d}", at.hour(), at.minute());
}

std::string format_day_month_hm(const core::DateTime& at) {
    auto d = at.date();
    return fmt::format("{:02d}/{:02d} {:02d}:{:02d}", d.day, d.month, at.hour(), at.minute());
}

core::DateTime to_local_zone(const core::DateTime& at) {
    std::time_t t = static_cast<std::time_t>(at.unix_seconds());
    std::tm local{};
    // A failed conversion falls back to the unshifted time.
    if (localtime_r(&t, &local) == nullptr) return at;
    // The offset is added to the instant itself: at UTC-5, 14:30 plus -18000 seconds reads 09:30.
    // The result is for display, not for comparing with real instants.
    return at.plus_seconds(local.tm_gmtoff);
}

std::string money_minus(const core::Decimal& amount) {
    // Zero and negative amounts both give "$0", so no double minus appears.
    return amount.is_positive() ? "-" + format_cop_columbia(amount) : format_cop_columbia(core::Decimal());
}

std::string money_or_zero(const core::Decimal& amount) {
    return format_cop_columbia(amount.is_positive() ? amount : core::Decimal());
}

std::string square_status_label(std::string_view status) {
    if (status == "balanced") return "Cuadrado";
    if (status == "shortage") return "Faltante";
    if (status == "overage") return "Sobrante";
    return "—";
}

}  // namespace quillmark_ui::ui::pages
