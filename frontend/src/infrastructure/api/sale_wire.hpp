// sale_wire: the body of a sale posted to the server, shared by the online checkout and
// the queued upload so that both send a line, a payment and a new customer alike.
// Decimals are written as strings at their own scale; the amounts computed here are
// rounded half to even to 2 places.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/record.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/payment.hpp"

namespace quillmark_ui::infrastructure::api::sale_wire {

using core::Decimal;
using core::Result;
using core::Uuid;

// The inline customer of a sale is the domain's NewCustomer, written as it is.
using CustomerInlineWire = domain::customer::NewCustomer;

// CheckoutLineWire: one cart line as the sale and the sales-order bodies carry it.
struct CheckoutLineWire {
    Uuid product_variant_id;
    std::string description;
    Decimal quantity;
    Decimal unit_price_with_tax;
    Decimal tax_rate;
    Decimal sub_total;
    Decimal tax_amount;
    Decimal line_total;
    Decimal discount_value;
    std::string discount_type;
    Decimal discount_amount;
    std::optional<std::string> gift_iva_payer;
    static constexpr auto fields() {
        using namespace core::record;
        using W = CheckoutLineWire;
        return std::tuple{required("productVariantId", &W::product_variant_id),
                          required("description", &W::description),
                          required("quantity", &W::quantity),
                          required("unitPriceWithTax", &W::unit_price_with_tax),
                          required("taxRate", &W::tax_rate),
                          required("subTotal", &W::sub_total),
                          required("taxAmount", &W::tax_amount),
                          required("lineTotal", &W::line_total),
                          required("discountValue", &W::discount_value),
                          required("discountType", &W::discount_type),
                          required("discountAmount", &W::discount_amount),
                          optional("giftIvaPayer", &W::gift_iva_payer).omit_none()};
    }
};

struct CheckoutPaymentWire {
    std::optional<Uuid> pos_payment_method_id;
    std::string method;
    Decimal amount;
    std::optional<Decimal> received_amount;
    std::optional<Decimal> change_amount;
    std::optional<std::string> reference;
    std::optional<Uuid> credit_memo_id;
    std::optional<Uuid> customer_advance_id;
    static constexpr auto fields() {
        using namespace core::record;
        using W = CheckoutPaymentWire;
        return std::tuple{optional("posPaymentMethodId", &W::pos_payment_method_id).omit_none(),
                          required("method", &W::method),
                          required("amount", &W::amount),
                          optional("receivedAmount", &W::received_amount).omit_none(),
                          optional("changeAmount", &W::change_amount).omit_none(),
                          optional("reference", &W::reference).omit_none(),
                          optional("creditMemoId", &W::credit_memo_id).omit_none(),
                          optional("customerAdvanceId", &W::customer_advance_id).omit_none()};
    }
};

struct CheckoutRequestWire {
    Uuid local_id;
    Uuid shift_id;
    std::optional<Uuid> warehouse_id;
    std::string client_created_at;
    std::optional<Uuid> customer_id;
    std::optional<CustomerInlineWire> customer_inline;
    std::vector<CheckoutLineWire> lines;
    std::vector<CheckoutPaymentWire> payments;
    std::optional<std::string> notes;
    std::optional<Uuid> invoice_term_id;
    std::optional<Uuid> cost_center_id;
    std::optional<Uuid> register_id;
    static constexpr auto fields() {
        using namespace core::record;
        using W = CheckoutRequestWire;
        return std::tuple{required("localId", &W::local_id),
                          required("shiftId", &W::shift_id),
                          optional("warehouseId", &W::warehouse_id).omit_none(),
                          required("clientCreatedAt", &W::client_created_at),
                          optional("customerId", &W::customer_id).omit_none(),
                          optional("customerInline", &W::customer_inline).omit_none(),
                          required("lines", &W::lines),
                          required("payments", &W::payments),
                          optional("notes", &W::notes).omit_none(),
                          optional("invoiceTermId", &W::invoice_term_id).omit_none(),
                          optional("costCenterId", &W::cost_center_id).omit_none(),
                          optional("registerId", &W::register_id).omit_none()};
    }
};

// build_line_amounts: one cart line's amounts: the discounted total split at the line's
// rate (negative rates divide too), each to 2 places, and the line's own gift VAT payer.
Result<CheckoutLineWire> build_line_amounts(const domain::cart::CartLine& line);
// build_line: build_line_amounts, except that a line that comes to 0 is sent as 0 and
// carries the VAT of the gift (paid by the company) when there is any.
Result<CheckoutLineWire> build_line(const domain::cart::CartLine& line);
Result<std::vector<CheckoutLineWire>> build_lines(const std::vector<domain::cart::CartLine>& lines);
CheckoutPaymentWire build_payment(const domain::payment::PaymentDraft& draft);

}  // namespace quillmark_ui::infrastructure::api::sale_wire
