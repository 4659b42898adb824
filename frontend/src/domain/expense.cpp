#include "domain/expense.hpp"

#include "core/text.hpp"

namespace quillmark_ui::domain::expense {

namespace record = core::record;

namespace {

using core::text::trim;

}  // namespace

tl::expected<PosExpense, std::string> PosExpense::from_json(std::string_view text) {
    return record::from_json<PosExpense>(text);
}
std::string PosExpense::to_json() const {
    return record::to_json(*this);
}

tl::expected<PosSupplier, std::string> PosSupplier::from_json(std::string_view text) {
    return record::from_json<PosSupplier>(text);
}
std::string PosSupplier::to_json() const {
    return record::to_json(*this);
}

tl::expected<PurchaseExpenseAccount, std::string> PurchaseExpenseAccount::from_json(std::string_view text) {
    return record::from_json<PurchaseExpenseAccount>(text);
}
std::string PurchaseExpenseAccount::to_json() const {
    return record::to_json(*this);
}

tl::expected<CreatePosExpenseRequest, std::string> CreatePosExpenseRequest::from_json(std::string_view text) {
    return record::from_json<CreatePosExpenseRequest>(text);
}
std::string CreatePosExpenseRequest::to_json() const {
    return record::to_json(*this);
}

tl::expected<CreatePosSupplierRequest, std::string> CreatePosSupplierRequest::from_json(
    std::string_view text) {
    return record::from_json<CreatePosSupplierRequest>(text);
}
std::string CreatePosSupplierRequest::to_json() const {
    return record::to_json(*this);
}

std::string_view PosSupplier::partner_type_label() const {
    switch (partner_type) {
        case 0:
            return "Cliente";
        case 1:
            return "Proveedor";
        case 2:
            return "Cliente y proveedor";
        default:
            return "Tercero";
    }
}

bool PosSupplier::is_customer_side() const {
    return partner_type == 0 || partner_type == 2;
}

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
