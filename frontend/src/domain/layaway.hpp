// layaway: goods reserved for a customer against deposits, as they travel over the server
// API, and the balance still owed. Requests never carry null: a value that is none leaves
// its key out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <tl/expected.hpp>

#include "core/record.hpp"

namespace quillmark_ui::domain::layaway {

using core::DateTime;
using core::Decimal;
using core::Uuid;

// SalesLayawayDetail: one reserved line; read inside a layaway, written inside a creation.
struct SalesLayawayDetail {
    std::optional<Uuid> sales_layaway_detail_id;
    std::optional<Uuid> sales_layaway_id;
    Uuid product_variant_id;
    std::optional<std::string> product_name;
    std::optional<std::string> sku;
    std::optional<std::string> description;
    Decimal quantity;
    Decimal unit_price;
    std::optional<Uuid> tax_id;
    std::optional<std::string> tax_name;
    Decimal tax_rate;
    Decimal sub_total;
    Decimal tax_amount;
    Decimal line_total;
    std::optional<Uuid> warehouse_id;

    static constexpr auto fields() {
        using namespace core::record;
        using R = SalesLayawayDetail;
        return std::tuple{optional("salesLayawayDetailId", &R::sales_layaway_detail_id).omit_none(),
                          optional("salesLayawayId", &R::sales_layaway_id).omit_none(),
                          required("productVariantId", &R::product_variant_id),
                          optional("productName", &R::product_name).omit_none(),
                          optional("sku", &R::sku).omit_none(),
                          optional("description", &R::description).omit_none(),
                          required("quantity", &R::quantity),
                          required("unitPrice", &R::unit_price),
                          optional("taxId", &R::tax_id).omit_none(),
                          optional("taxName", &R::tax_name).omit_none(),
                          defaulted("taxRate", &R::tax_rate),
                          defaulted("subTotal", &R::sub_total),
                          defaulted("taxAmount", &R::tax_amount),
                          defaulted("lineTotal", &R::line_total),
                          optional("warehouseId", &R::warehouse_id).omit_none()};
    }
    static core::record::ReadResult<SalesLayawayDetail> from_json(std::string_view text);
    std::string to_json() const;
};

// LayawayAdvanceSummary: a deposit, booked as a customer advance linked to the layaway.
struct LayawayAdvanceSummary {
    Uuid customer_advance_id;
    std::string display_number;
    std::optional<std::string> reference;
    Decimal total_amount;
    Decimal amount_applied;
    Decimal amount_available;
    std::optional<Uuid> sales_layaway_id;
    std::optional<std::string> layaway_number;

    static constexpr auto fields() {
        using namespace core::record;
        using R = LayawayAdvanceSummary;
        return std::tuple{defaulted("customerAdvanceId", &R::customer_advance_id),
                          defaulted("displayNumber", &R::display_number),
                          optional("reference", &R::reference).omit_none(),
                          defaulted("totalAmount", &R::total_amount),
                          defaulted("amountApplied", &R::amount_applied),
                          defaulted("amountAvailable", &R::amount_available),
                          optional("salesLayawayId", &R::sales_layaway_id).omit_none(),
                          optional("layawayNumber", &R::layaway_number).omit_none()};
    }
    static core::record::ReadResult<LayawayAdvanceSummary> from_json(std::string_view text);
    std::string to_json() const;
};

// SalesLayaway: a layaway as the server answers it.
struct SalesLayaway {
    Uuid sales_layaway_id;
    Uuid tenant_id;
    Uuid customer_id;
    std::optional<std::string> customer_name;
    std::optional<std::string> customer_identification;
    std::string layaway_number;
    DateTime layaway_date;
    std::int32_t status = 0;
    std::string status_name;
    Decimal total_amount;
    Decimal amount_paid;
    Decimal amount_remaining;
    std::optional<Uuid> warehouse_id;
    std::optional<std::string> warehouse_name;
    std::optional<DateTime> expires_at;
    std::optional<std::string> notes;
    std::optional<Uuid> seller_id;
    std::optional<std::string> seller_name;
    std::optional<Uuid> pos_shift_server_id;
    std::optional<Uuid> pos_register_id;
    std::optional<Uuid> completed_sales_invoice_id;
    std::optional<std::string> completed_invoice_number;
    std::vector<SalesLayawayDetail> details;
    std::vector<LayawayAdvanceSummary> advances;

    static constexpr auto fields() {
        using namespace core::record;
        using R = SalesLayaway;
        return std::tuple{required("salesLayawayId", &R::sales_layaway_id),
                          required("tenantId", &R::tenant_id),
                          required("customerId", &R::customer_id),
                          optional("customerName", &R::customer_name).omit_none(),
                          optional("customerIdentification", &R::customer_identification).omit_none(),
                          defaulted("layawayNumber", &R::layaway_number),
                          required("layawayDate", &R::layaway_date),
                          required("status", &R::status),
                          defaulted("statusName", &R::status_name),
                          required("totalAmount", &R::total_amount),
                          required("amountPaid", &R::amount_paid),
                          defaulted("amountRemaining", &R::amount_remaining),
                          optional("warehouseId", &R::warehouse_id).omit_none(),
                          optional("warehouseName", &R::warehouse_name).omit_none(),
                          optional("expiresAt", &R::expires_at).omit_none(),
                          optional("notes", &R::notes).omit_none(),
                          optional("sellerId", &R::seller_id).omit_none(),
                          optional("sellerName", &R::seller_name).omit_none(),
                          optional("posShiftServerId", &R::pos_shift_server_id).omit_none(),
                          optional("posRegisterId", &R::pos_register_id).omit_none(),
                          optional("completedSalesInvoiceId", &R::completed_sales_invoice_id).omit_none(),
                          optional("completedInvoiceNumber", &R::completed_invoice_number).omit_none(),
                          defaulted("details", &R::details),
                          defaulted("advances", &R::advances)};
    }
    static core::record::ReadResult<SalesLayaway> from_json(std::string_view text);
    std::string to_json() const;

    // remaining: the balance still owed. The server's own figure wins whenever it is
    // positive; otherwise total minus paid, never below zero. Nothing is rounded.
    Decimal remaining() const;
};

// SalesLayawayDepositRequest: one deposit; alone as a deposit body, nested in the creation
// and completion bodies.
struct SalesLayawayDepositRequest {
    Decimal amount;
    Uuid pos_payment_method_id;
    std::optional<Uuid> bank_account_id;
    std::optional<DateTime> advance_date;
    std::optional<std::string> reference;
    std::optional<std::string> notes;
    std::optional<Uuid> pos_shift_server_id;
    std::optional<Uuid> warehouse_id;

    static constexpr auto fields() {
        using namespace core::record;
        using R = SalesLayawayDepositRequest;
        return std::tuple{required("amount", &R::amount),
                          required("posPaymentMethodId", &R::pos_payment_method_id),
                          optional("bankAccountId", &R::bank_account_id).omit_none(),
                          optional("advanceDate", &R::advance_date).omit_none(),
                          optional("reference", &R::reference).omit_none(),
                          optional("notes", &R::notes).omit_none(),
                          optional("posShiftServerId", &R::pos_shift_server_id).omit_none(),
                          optional("warehouseId", &R::warehouse_id).omit_none()};
    }
    static core::record::ReadResult<SalesLayawayDepositRequest> from_json(std::string_view text);
    std::string to_json() const;
};

// CreateSalesLayawayRequest: the body that creates a layaway; `details` is always written.
struct CreateSalesLayawayRequest {
    Uuid customer_id;
    std::optional<Uuid> warehouse_id;
    std::optional<DateTime> layaway_date;
    std::optional<DateTime> expires_at;
    std::optional<std::string> notes;
    std::optional<Uuid> seller_id;
    std::optional<std::string> seller_name;
    std::optional<Uuid> pos_shift_server_id;
    std::optional<Uuid> pos_register_id;
    std::vector<SalesLayawayDetail> details;
    std::optional<SalesLayawayDepositRequest> initial_deposit;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CreateSalesLayawayRequest;
        return std::tuple{required("customerId", &R::customer_id),
                          optional("warehouseId", &R::warehouse_id).omit_none(),
                          optional("layawayDate", &R::layaway_date).omit_none(),
                          optional("expiresAt", &R::expires_at).omit_none(),
                          optional("notes", &R::notes).omit_none(),
                          optional("sellerId", &R::seller_id).omit_none(),
                          optional("sellerName", &R::seller_name).omit_none(),
                          optional("posShiftServerId", &R::pos_shift_server_id).omit_none(),
                          optional("posRegisterId", &R::pos_register_id).omit_none(),
                          defaulted("details", &R::details),
                          optional("initialDeposit", &R::initial_deposit).omit_none()};
    }
    static core::record::ReadResult<CreateSalesLayawayRequest> from_json(std::string_view text);
    std::string to_json() const;
};

// CompleteSalesLayawayRequest: the body that completes a layaway; the default (all none)
// is written as an empty object.
struct CompleteSalesLayawayRequest {
    std::optional<SalesLayawayDepositRequest> final_deposit;
    std::optional<Uuid> invoice_term_id;
    std::optional<std::string> invoice_term_text;
    std::optional<Uuid> cost_center_id;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CompleteSalesLayawayRequest;
        return std::tuple{optional("finalDeposit", &R::final_deposit).omit_none(),
                          optional("invoiceTermId", &R::invoice_term_id).omit_none(),
                          optional("invoiceTermText", &R::invoice_term_text).omit_none(),
                          optional("costCenterId", &R::cost_center_id).omit_none()};
    }
    static core::record::ReadResult<CompleteSalesLayawayRequest> from_json(std::string_view text);
    std::string to_json() const;
};

}  // namespace quillmark_ui::domain::layaway
