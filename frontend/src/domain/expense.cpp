#include "domain/expense.hpp"

namespace quillmark_ui::domain::expense {

namespace record = core::record;

namespace {

// white_space_at: the length of the Unicode white-space character starting at `pos`, or 0.
std::size_t white_space_at(std::string_view s, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    std::size_t left = s.size() - pos;
    if (left >= 1 && (byte(0) == 0x20 || (byte(0) >= 0x09 && byte(0) <= 0x0D))) return 1;
    if (left >= 2 && byte(0) == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
    if (left < 3) return 0;
    unsigned cp = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
    if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80) return 0;
    bool space = cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
                 cp == 0x202F || cp == 0x205F || cp == 0x3000;
    return space ? 3 : 0;
}

std::string_view trim(std::string_view s) {
    while (!s.empty()) {
        std::size_t n = white_space_at(s, 0);
        if (n == 0) break;
        s.remove_prefix(n);
    }
    while (!s.empty()) {
        std::size_t n = 0;
        for (std::size_t k = 1; k <= 3 && k <= s.size() && n == 0; ++k)
            if (white_space_at(s, s.size() - k) == k) n = k;
        if (n == 0) break;
        s.remove_suffix(n);
    }
    return s;
}

}  // namespace

tl::expected<PosExpense, std::string> PosExpense::from_json(std::string_view text) {
    return record::from_json<PosExpense>(text);
}
std::string PosExpense::to_json() const { return record::to_json(*this); }

tl::expected<PosSupplier, std::string> PosSupplier::from_json(std::string_view text) {
    return record::from_json<PosSupplier>(text);
}
std::string PosSupplier::to_json() const { return record::to_json(*this); }

tl::expected<PurchaseExpenseAccount, std::string> PurchaseExpenseAccount::from_json(std::string_view text) {
    return record::from_json<PurchaseExpenseAccount>(text);
}
std::string PurchaseExpenseAccount::to_json() const { return record::to_json(*this); }

tl::expected<CreatePosExpenseRequest, std::string> CreatePosExpenseRequest::from_json(std::string_view text) {
    return record::from_json<CreatePosExpenseRequest>(text);
}
std::string CreatePosExpenseRequest::to_json() const { return record::to_json(*this); }

tl::expected<CreatePosSupplierRequest, std::string> CreatePosSupplierRequest::from_json(std::string_view text) {
    return record::from_json<CreatePosSupplierRequest>(text);
}
std::string CreatePosSupplierRequest::to_json() const { return record::to_json(*this); }

std::string_view PosSupplier::partner_type_label() const {
    switch (partner_type) {
        case 0: return "Cliente";
        case 1: return "Proveedor";
        case 2: return "Cliente y proveedor";
        default: return "Tercero";
    }
}

bool PosSupplier::is_customer_side() const { return partner_type == 0 || partner_type == 2; }

tl::expected<void, std::string> CreatePosSupplierRequest::validate() const {
    if (trim(name).empty()) return tl::unexpected(std::string("El nombre es obligatorio."));
    // The type is compared as stored: only these exact codes mean "no document".
    bool needs_number = identification_type && !identification_type->empty() &&
                        *identification_type != "Sin documento" && *identification_type != "SIN_DOC";
    if (needs_number && (!identification || trim(*identification).empty()))
        return tl::unexpected(std::string("El número de identificación es obligatorio para este tipo."));
    return {};
}

}  // namespace quillmark_ui::domain::expense
