/*
 * Sums a shift's invoice list in one pass and supplies the labels and tests its rows need.
 * class_of sorts the payment method for both compute_totals and method_label, so an amount is
 * added under the same class its row displays. The functions keep no state.
 */
#include "ui/pages/shift_sales_totals.hpp"

#include "core/text.hpp"
#include "ui/pages/shift_page_text.hpp"

namespace quillmark_ui::ui::pages {

namespace {

enum class MethodClass { Cash, Card, Transfer, Other };

// Accepts the English codes and the Spanish labels. Blanks around the text are ignored but case is
// not: " Efectivo " is Cash, while "cash" is Other.
MethodClass class_of(std::string_view method) {
    auto m = core::text::trim(method);
    if (m == "Cash" || m == "Efectivo") return MethodClass::Cash;
    if (m == "Card" || m == "Tarjeta") return MethodClass::Card;
    if (m == "OnlineTransfer" || m == "Transfer" || m == "Transferencia") return MethodClass::Transfer;
    return MethodClass::Other;
}

void add_amount(core::Decimal& sum, const core::Decimal& amount) {
    auto r = sum + amount;
    // A sum that does not fit leaves the total as it was, without that amount.
    if (r) sum = *r;
}

}  // namespace

bool is_void_entry(const domain::invoice::ShiftInvoiceSummary& inv) {
    return inv.entry_type == "void" || inv.source == "void";
}

bool is_cancelled(const domain::invoice::ShiftInvoiceSummary& inv) {
    return inv.status == "Cancelled";
}

Totals compute_totals(const std::vector<domain::invoice::ShiftInvoiceSummary>& invoices) {
    Totals t;
    for (const auto& inv : invoices) {
        // A cash invoice of 10000 and its void entry of -10000 give a count of 1 with cash and
        // grand both 0.
        if (!is_void_entry(inv)) ++t.count;
        // Added before the class is looked at, so the grand total covers every class.
        add_amount(t.grand, inv.total);
        switch (class_of(inv.payment_method)) {
            case MethodClass::Cash:
                add_amount(t.cash, inv.total);
                break;
            case MethodClass::Card:
                add_amount(t.card, inv.total);
                break;
            case MethodClass::Transfer:
                add_amount(t.transfer, inv.total);
                break;
            case MethodClass::Other:
                add_amount(t.other, inv.total);
                break;
        }
    }
    return t;
}

std::string method_label(std::string_view method) {
    switch (class_of(method)) {
        case MethodClass::Cash:
            return "Efectivo";
        case MethodClass::Card:
            return "Tarjeta";
        case MethodClass::Transfer:
            return "Transferencia";
        case MethodClass::Other:
            break;
    }
    return "Otro";
}

std::string format_time(const core::DateTime& at) {
    return format_hm_utc(at);
}

std::string format_local_queue_time(const core::DateTime& at) {
    return format_day_month_hm(at);
}

}  // namespace quillmark_ui::ui::pages
