// customer: the customers of the sale road: as the server finds or creates them, as chosen
// for a cart tab, and as typed in to be created. Invariant: a CustomerDraft is always
// written under its own keys; the alternative spellings of identification are read only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <tl/expected.hpp>

#include "core/error.hpp"
#include "core/record.hpp"

namespace quillmark_ui::domain::customer {

using core::Uuid;

struct CustomerSummary {
    Uuid id;
    std::string name;
    std::optional<std::string> identification_type;
    std::optional<std::string> identification;
    std::optional<std::string> phone;
    std::optional<std::string> email;
    std::optional<std::string> partner_code;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CustomerSummary;
        return std::tuple{required("id", &R::id),
                          required("name", &R::name),
                          optional("identificationType", &R::identification_type),
                          optional("identification", &R::identification),
                          optional("phone", &R::phone),
                          optional("email", &R::email),
                          optional("partnerCode", &R::partner_code)};
    }
    static core::record::ReadResult<CustomerSummary> from_json(std::string_view text);
};

struct CustomerDraft {
    std::optional<Uuid> id;
    std::string label;
    std::optional<std::string> identification;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CustomerDraft;
        return std::tuple{optional("id", &R::id).array_required(), required("label", &R::label),
                          optional("identification", &R::identification).alias("taxId").alias("tax_id")};
    }
    static core::record::ReadResult<CustomerDraft> from_json(std::string_view text);
    std::string to_json() const;

    // consumidor_final: the anonymous final consumer.
    static CustomerDraft consumidor_final();

    friend bool operator==(const CustomerDraft&, const CustomerDraft&) = default;
};

struct NewCustomer {
    std::string name;
    std::optional<std::string> identification_type;
    std::optional<std::string> identification;
    std::optional<std::string> verification_digit;
    std::optional<std::string> phone;
    std::optional<std::string> email;
    std::optional<std::string> address;
    std::optional<std::string> city;

    static constexpr auto fields() {
        using namespace core::record;
        using R = NewCustomer;
        return std::tuple{
            required("name", &R::name),
            optional("identificationType", &R::identification_type).omit_none().array_required(),
            optional("identification", &R::identification).omit_none().array_required(),
            optional("verificationDigit", &R::verification_digit).omit_none().array_required(),
            optional("phone", &R::phone).omit_none().array_required(),
            optional("email", &R::email).omit_none().array_required(),
            optional("address", &R::address).omit_none().array_required(),
            optional("city", &R::city).omit_none().array_required()};
    }
    static core::record::ReadResult<NewCustomer> from_json(std::string_view text);
    std::string to_json() const;

    // validate: the message of the first rule broken: a blank name, or a document type that
    // needs a number without one.
    [[nodiscard]] core::TextResult<void> validate() const;
};

// ShippingAddressDraft: the dispatch address of an order being fulfilled; no JSON form.
struct ShippingAddressDraft {
    std::string address;
    std::string department;
    std::string department_code;
    std::string city;
    std::string contact_name;
    std::string contact_phone;
    std::string contact_email;
    bool save_to_customer = false;
};

}  // namespace quillmark_ui::domain::customer
