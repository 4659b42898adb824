/*
 * Moves customer records to and from JSON through the record templates, supplies the draft for an
 * anonymous sale and checks a customer typed in by hand. Writing does not run validate, so a
 * caller that wants its rules applied calls it first.
 */
#include "domain/customer.hpp"

#include "core/text.hpp"

namespace quillmark_ui::domain::customer {

namespace record = core::record;

core::record::ReadResult<CustomerSummary> CustomerSummary::from_json(std::string_view text) {
    return record::from_json<CustomerSummary>(text);
}

core::record::ReadResult<CustomerDraft> CustomerDraft::from_json(std::string_view text) {
    return record::from_json<CustomerDraft>(text);
}
std::string CustomerDraft::to_json() const {
    return record::to_json(*this);
}

CustomerDraft CustomerDraft::consumidor_final() {
    // The values follow member order: id, label, identification. Drafts compare member by member,
    // so this one equals any draft with the same label and neither optional set.
    return CustomerDraft{std::nullopt, "Consumidor Final", std::nullopt};
}

core::record::ReadResult<NewCustomer> NewCustomer::from_json(std::string_view text) {
    return record::from_json<NewCustomer>(text);
}
std::string NewCustomer::to_json() const {
    return record::to_json(*this);
}

core::TextResult<void> NewCustomer::validate() const {
    if (core::text::trim(name).empty()) return tl::unexpected(std::string("El nombre es obligatorio."));
    // The exempt types compare as held: case and spaces count.
    bool needs_number = identification_type && !identification_type->empty() &&
                        *identification_type != "Sin documento" && *identification_type != "SIN_DOC";
    // A type of "NIT" with a number of two spaces fails here; with no type, or an empty one, the
    // number may be absent.
    if (needs_number && (!identification || core::text::trim(*identification).empty()))
        return tl::unexpected(std::string("El número de identificación es obligatorio para este tipo."));
    return {};
}

}  // namespace quillmark_ui::domain::customer
