/*
 * Computes the decisions and the Spanish texts of a return from the values passed in, and keeps no
 * state between calls. Data goes from the shift's invoices, filtered down to the returnable ones,
 * through typed quantities stored by line id, to an estimated total, the lines to submit and the
 * messages around them. Quantities are clamped when typed and again when totalled, so the estimate
 * stays within the returnable units even if the map holds a larger figure.
 */
#include "ui/pages/returns_rules.hpp"

#include <fmt/format.h>

#include "common/json/json.hpp"
#include "core/ascii.hpp"
#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "core/try.hpp"

namespace quillmark_ui::ui::pages {

using core::money::format_cop_columbia;

namespace {

std::string lower_ascii(std::string_view s) {
    return core::ascii::lower(s);
}

// A line missing from the map counts as 0 units, so a partial or empty map is accepted.
Decimal quantity_of(const ReturnQuantities& quantities, const Uuid& id) {
    auto found = quantities.find(id);
    return found == quantities.end() ? Decimal{} : found->second;
}

}  // namespace

bool is_returnable_invoice(const ShiftInvoiceSummary& invoice, bool status_ignoring_case) {
    // Void entries are refused by exact comparison in both modes; the flag changes the status test
    // alone. A status of "CANCELLED" is refused in the search mode and kept in the list mode.
    if (invoice.entry_type == "void" || invoice.source == "void") return false;
    if (status_ignoring_case) return lower_ascii(invoice.status) != "cancelled";
    return invoice.status != "Cancelled";
}

std::vector<ShiftInvoiceSummary> filter_returnable_invoices(const std::vector<ShiftInvoiceSummary>& invoices,
                                                            std::string_view filter) {
    const std::string needle = lower_ascii(core::text::trim(filter));
    std::vector<ShiftInvoiceSummary> kept;
    for (const auto& invoice : invoices) {
        if (!is_returnable_invoice(invoice, false)) continue;
        // Either field may hold the needle anywhere: " fv-12 " is trimmed to "fv-12" and keeps the
        // invoice "FV-120".
        if (needle.empty() || lower_ascii(invoice.invoice_number).find(needle) != std::string::npos ||
            lower_ascii(invoice.customer_name).find(needle) != std::string::npos)
            kept.push_back(invoice);
    }
    return kept;
}

Decimal returnable_units(const InvoiceLineDetail& line) {
    // Without this floor a line at -1 would make typed_quantity cap an entry of 2 to -1.
    return line.quantity_returnable.is_negative() ? Decimal{} : line.quantity_returnable;
}

bool all_lines_returned(const std::vector<InvoiceLineDetail>& lines) {
    // The loop alone would answer true for an empty list, and an invoice without lines must not
    // read as fully returned.
    if (lines.empty()) return false;
    for (const auto& line : lines)
        if (returnable_units(line).is_positive()) return false;
    return true;
}

ReturnQuantities zero_quantities(const std::vector<InvoiceLineDetail>& lines) {
    ReturnQuantities quantities;
    for (const auto& line : lines) quantities.emplace(line.sales_detail_id, Decimal{});
    return quantities;
}

std::optional<Decimal> parse_typed_quantity(std::string_view text) {
    if (core::text::trim(text).empty()) return std::nullopt;
    auto parsed = core::money::read_typed_amount(text);
    if (!parsed) return std::nullopt;
    return *parsed;
}

std::optional<Decimal> typed_quantity(std::string_view text, const InvoiceLineDetail& line) {
    auto parsed = parse_typed_quantity(text);
    if (!parsed) return std::nullopt;
    Decimal units = returnable_units(line);
    // With 3 returnable units, "5" gives 3, "-2" gives 0 and "1,5" gives 1.5.
    if (*parsed > units) return units;
    if (parsed->is_negative()) return Decimal{};
    return *parsed;
}

core::DecimalResult total_to_return(const std::vector<InvoiceLineDetail>& lines,
                                    const ReturnQuantities& quantities) {
    Decimal total;
    for (const auto& line : lines) {
        Decimal units = returnable_units(line);
        // The second test also keeps the division below away from a zero quantity.
        if (!units.is_positive() || !line.quantity.is_positive()) continue;
        Decimal q = quantity_of(quantities, line.sales_detail_id);
        if (q.is_negative()) q = Decimal{};
        if (q > units) q = units;
        // The share is taken over the quantity sold, not over what is still returnable. Returning
        // 2 of 3 units on a line of 50000 gives 0.666… and a part of 33333.33; each part is
        // rounded before it is added, so the total is a sum of whole cents. A failed operation
        // ends the calculation with its error instead of a partial total.
        Decimal share = QM_TRY(q / line.quantity);
        Decimal part = QM_TRY(line.line_total * share);
        total = QM_TRY(total + part.round_dp(2));
    }
    return total;
}

core::CheckedResult<std::vector<PosReturnLineSubmit>> lines_to_return(
    const std::vector<InvoiceLineDetail>& lines, const ReturnQuantities& quantities) {
    // A failure of the builder goes back unchanged. On success the list is trimmed in place and
    // may end up empty, so a successful result does not prove there is something to send.
    auto built = domain::return_order::build_return_lines(lines, quantities);
    if (!built) return built;
    // A line capped down to nothing has nothing to give back: it is not sent.
    std::erase_if(*built, [](const PosReturnLineSubmit& line) { return !line.quantity.is_positive(); });
    return built;
}

std::string search_failure_text(const core::PosError& error) {
    if (error.kind() == core::PosError::Kind::Http && error.status() == 404)
        return "No se encontró una factura con ese número.";
    if (error.kind() == core::PosError::Kind::Http && error.status() == 400) {
        auto body = common::json::parse(error.text());
        // Only a string under "error" in a JSON object is shown by itself; a body that does not
        // parse or has another shape is shown as received.
        if (body && body->is_object())
            if (const auto* field = body->find("error"); field && field->is_string()) return field->as_text();
        return error.text();
    }
    return fmt::format("No se pudo buscar la factura: {}", error.display());
}

std::string return_registered_text(const PosReturnResponse& answer,
                                   const std::vector<PosReturnLineSubmit>& sent,
                                   const std::optional<Decimal>& balance) {
    std::string text = fmt::format("Devolución {} registrada. Total devuelto {}.", answer.return_number,
                                   format_cop_columbia(answer.total_amount));
    if (!sent.empty()) {
        std::string names;
        for (const auto& line : sent) {
            if (!names.empty()) names += ", ";
            names += line.product_name;
        }
        text += fmt::format(" Prenda(s) devuelta(s): {}.", names);
    }
    // The balance sentence hangs on the memo: without a memo number even a positive balance is not
    // mentioned.
    if (answer.credit_memo_number) {
        text += fmt::format(" Nota crédito {} publicada por {}.", *answer.credit_memo_number,
                            format_cop_columbia(answer.total_amount));
        if (balance && balance->is_positive())
            text += fmt::format(" Saldo a favor total del cliente: {} (disponible para próximas compras).",
                                format_cop_columbia(*balance));
    }
    return text;
}

std::string confirmation_text(const ShiftInvoiceSummary& invoice, const std::vector<InvoiceLineDetail>& lines,
                              const ReturnQuantities& quantities, const core::DecimalResult& total) {
    // A total that could not be computed appears as a dash, so the text can be built either way.
    std::string text =
        fmt::format("Factura: {}\nCliente: {}\nTotal a devolver: {}\n\nLíneas:", invoice.invoice_number,
                    invoice.customer_name, total ? format_cop_columbia(*total) : std::string("—"));
    for (const auto& line : lines) {
        Decimal q = quantity_of(quantities, line.sales_detail_id);
        if (q.is_positive()) text += fmt::format("\n• {} × {}", q.to_string(), line.product_name);
    }
    return text;
}

}  // namespace quillmark_ui::ui::pages
