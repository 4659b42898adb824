/*
 * Carries expense, supplier and account records between JSON and their structs through the record
 * templates, and holds the few rules that need code: what a partner type means and when a new
 * supplier is acceptable. Neither from_json nor to_json runs validate, so it has to be called
 * before a supplier is written out.
 */
#include "domain/expense.hpp"

#include "core/text.hpp"

namespace quillmark_ui::domain::expense {

namespace record = core::record;

namespace {

using core::text::trim;

}  // namespace

core::record::ReadResult<PosExpense> PosExpense::from_json(std::string_view text) {
    return record::from_json<PosExpense>(text);
}
std::string PosExpense::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PosSupplier> PosSupplier::from_json(std::string_view text) {
    return record::from_json<PosSupplier>(text);
}
std::string PosSupplier::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PurchaseExpenseAccount> PurchaseExpenseAccount::from_json(std::string_view text) {
    return record::from_json<PurchaseExpenseAccount>(text);
}
std::string PurchaseExpenseAccount::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<CreatePosExpenseRequest> CreatePosExpenseRequest::from_json(std::string_view text) {
    return record::from_json<CreatePosExpenseRequest>(text);
}
std::string CreatePosExpenseRequest::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<CreatePosSupplierRequest> CreatePosSupplierRequest::from_json(
    std::string_view text) {
    return record::from_json<CreatePosSupplierRequest>(text);
}
std::string CreatePosSupplierRequest::to_json() const {
    return record::to_json(*this);
}

// The views point to string literals, so they stay valid after the supplier is gone. A code
// outside 0 to 2, such as 7 or -1, gets the general label instead of failing.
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

// Must stay in step with the codes in partner_type_label: 0 and 2 count, while 1 and unknown codes
// do not.
bool PosSupplier::is_customer_side() const {
    return partner_type == 0 || partner_type == 2;
}

core::TextResult<void> CreatePosSupplierRequest::validate() const {
    // Checked first, so when both name and number are missing only the name is reported.
    if (trim(name).empty()) return tl::unexpected(std::string("El nombre es obligatorio."));
    // The type is compared as stored: only these exact codes mean "no document".
    bool needs_number = identification_type && !identification_type->empty() &&
                        *identification_type != "Sin documento" && *identification_type != "SIN_DOC";
    // The optional is tested before it is dereferenced. "SIN_DOC" without a number passes, but
    // "sin_doc" does not, because it is not one of the exempt spellings.
    if (needs_number && (!identification || trim(*identification).empty()))
        return tl::unexpected(std::string("El número de identificación es obligatorio para este tipo."));
    return {};
}

}  // namespace quillmark_ui::domain::expense
