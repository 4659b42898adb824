// returns_rules: what the returns page decides without the document: which invoices may be
// returned, how many units a line may still give back, the estimated total, the lines a
// return sends and the texts it shows. The page holds the state; these only compute.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/invoice.hpp"
#include "domain/return_order.hpp"

namespace quillmark_ui::ui::pages {

using core::Decimal;
using core::Uuid;
using domain::invoice::InvoiceLineDetail;
using domain::invoice::ShiftInvoiceSummary;
using domain::return_order::PosReturnLineSubmit;
using domain::return_order::PosReturnResponse;

// ReturnQuantities: the units to return, by `salesDetailId`.
using ReturnQuantities = std::unordered_map<Uuid, Decimal>;

// is_returnable_invoice: false for a void entry and for a cancelled invoice; the shift's
// list compares the status exactly, a search ignoring ASCII case.
bool is_returnable_invoice(const ShiftInvoiceSummary& invoice, bool status_ignoring_case);

// filter_returnable_invoices: the returnable invoices whose number or customer contains
// the trimmed filter, ASCII case ignored; all of them for a blank filter.
std::vector<ShiftInvoiceSummary> filter_returnable_invoices(const std::vector<ShiftInvoiceSummary>& invoices,
                                                            std::string_view filter);

// returnable_units: what the line may still return, never below 0.
Decimal returnable_units(const InvoiceLineDetail& line);
// all_lines_returned: there is a line and none has units left to return.
bool all_lines_returned(const std::vector<InvoiceLineDetail>& lines);

// zero_quantities: 0 for every line.
ReturnQuantities zero_quantities(const std::vector<InvoiceLineDetail>& lines);

// parse_typed_quantity: a quantity as typed (`read_typed_amount`: "1,5" and "1.5" are one and
// a half); none when blank or unreadable.
std::optional<Decimal> parse_typed_quantity(std::string_view text);
// typed_quantity: what a typed text stores for the line (kept between 0 and the returnable
// units); none when the text is not a decimal.
std::optional<Decimal> typed_quantity(std::string_view text, const InvoiceLineDetail& line);

// total_to_return: each line's total shared by the part returned, to 2 places.
[[nodiscard]] core::DecimalResult total_to_return(const std::vector<InvoiceLineDetail>& lines,
                                                  const ReturnQuantities& quantities);

// lines_to_return: the lines a return sends; a line with nothing left to send is left out.
[[nodiscard]] core::CheckedResult<std::vector<PosReturnLineSubmit>> lines_to_return(
    const std::vector<InvoiceLineDetail>& lines, const ReturnQuantities& quantities);

// search_failure_text: the search message for a failed lookup by number.
std::string search_failure_text(const core::PosError& error);

// return_registered_text: the panel message after a return; `balance` is the customer's
// credit when it was read and is positive.
std::string return_registered_text(const PosReturnResponse& answer,
                                   const std::vector<PosReturnLineSubmit>& sent,
                                   const std::optional<Decimal>& balance);

// confirmation_text: the body of the confirmation dialog.
std::string confirmation_text(const ShiftInvoiceSummary& invoice, const std::vector<InvoiceLineDetail>& lines,
                              const ReturnQuantities& quantities, const core::DecimalResult& total);

}  // namespace quillmark_ui::ui::pages
