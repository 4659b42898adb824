#include "domain/invoice_snapshot.hpp"

#include "core/text.hpp"

namespace quillmark_ui::domain::invoice_snapshot {

namespace {

std::string short_code(const Uuid& id) {
    std::string code = id.short_id();
    for (char& c : code)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
    return code;
}

}  // namespace

std::string receipt_heading(const InvoiceSnapshot& s) {
    if (s.is_order) return "ORDEN";
    if (s.is_return) return "Comprobante de devolución";
    if (s.is_cash_receipt) return s.receipt_title.value_or("Cobro de cliente");
    if (s.document_number) return "Factura de venta";
    return "Documento de ingreso (pendiente de sincronizar)";
}

std::string receipt_number(const InvoiceSnapshot& s) {
    if (s.is_return && s.return_number) return *s.return_number;
    if (s.document_number) return *s.document_number;
    return short_code(s.document_id);
}

std::optional<std::string> receipt_barcode_value(const InvoiceSnapshot& s) {
    if (s.is_queued) return std::nullopt;
    std::optional<std::string> value = s.document_number;
    if (s.is_return && s.return_number)
        value = s.return_number;
    else if (s.is_cash_receipt && s.journal_entry_number)
        value = s.journal_entry_number;
    if (!value || core::text::trim(*value).empty()) return std::nullopt;
    return value;
}

std::string receipt_seller_name(const InvoiceSnapshot& s, const std::optional<std::string>& cashier_name) {
    if (s.seller_name) return *s.seller_name;
    if (cashier_name) return *cashier_name;
    return "—";
}

}  // namespace quillmark_ui::domain::invoice_snapshot
