// invoice: what the server reports of a shift's sales and returns (invoices, their lines and
// payments, the day's summary, the breakdown by payment method, the shift's returns).
// Read only and carried exactly as the server gives them: nothing here computes a figure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <tl/expected.hpp>

#include "core/record.hpp"

namespace quillmark_ui::domain::invoice {

using core::DateTime;
using core::Decimal;
using core::Uuid;

// ShiftInvoiceSummary: one invoice of a shift, or one entry annulling an invoice.
struct ShiftInvoiceSummary {
    Uuid sales_invoice_id;
    std::string invoice_number;
    std::optional<Uuid> customer_id;
    std::string customer_name;
    Decimal total;
    std::string payment_method;
    std::optional<Uuid> seller_id;
    std::optional<std::string> seller_name;
    DateTime created_at;
    std::string status;
    std::string source;
    std::string entry_type;
    std::optional<std::string> related_invoice_number;
    std::optional<Uuid> related_sales_invoice_id;

    static constexpr auto fields() {
        using namespace core::record;
        using R = ShiftInvoiceSummary;
        return std::tuple{required("salesInvoiceId", &R::sales_invoice_id),
                          required("invoiceNumber", &R::invoice_number),
                          optional("customerId", &R::customer_id),
                          defaulted("customerName", &R::customer_name),
                          required("total", &R::total),
                          defaulted("paymentMethod", &R::payment_method),
                          optional("sellerId", &R::seller_id),
                          optional("sellerName", &R::seller_name),
                          required("createdAt", &R::created_at),
                          defaulted("status", &R::status),
                          defaulted("source", &R::source),
                          defaulted("entryType", &R::entry_type),
                          optional("relatedInvoiceNumber", &R::related_invoice_number),
                          optional("relatedSalesInvoiceId", &R::related_sales_invoice_id)};
    }
    static core::record::ReadResult<ShiftInvoiceSummary> from_json(std::string_view text);
    std::string to_json() const;

    // Field by field; amounts compare by value (250.5 equals 250.50).
    friend bool operator==(const ShiftInvoiceSummary&, const ShiftInvoiceSummary&) = default;
};

// InvoiceLineReturnInfo: one earlier return of an invoice line.
struct InvoiceLineReturnInfo {
    Uuid sales_return_order_id;
    std::string return_number;
    Decimal quantity;
    DateTime return_date;

    static constexpr auto fields() {
        using namespace core::record;
        using R = InvoiceLineReturnInfo;
        return std::tuple{required("salesReturnOrderId", &R::sales_return_order_id),
                          required("returnNumber", &R::return_number), required("quantity", &R::quantity),
                          required("returnDate", &R::return_date)};
    }
    static core::record::ReadResult<InvoiceLineReturnInfo> from_json(std::string_view text);
    std::string to_json() const;
};

// InvoiceLineDetail: one line of an invoice; `tax_rate` is a percentage (19 for 19 %).
struct InvoiceLineDetail {
    Uuid sales_detail_id;
    std::optional<Uuid> product_variant_id;
    std::string product_name;
    std::optional<std::string> sku;
    Decimal quantity;
    Decimal quantity_returned;
    Decimal quantity_returnable;
    Decimal unit_price;
    Decimal tax_rate;
    Decimal line_total;
    Decimal sub_total;
    Decimal tax_amount;
    std::optional<Uuid> tax_id;
    std::vector<InvoiceLineReturnInfo> returns;

    static constexpr auto fields() {
        using namespace core::record;
        using R = InvoiceLineDetail;
        return std::tuple{required("salesDetailId", &R::sales_detail_id),
                          optional("productVariantId", &R::product_variant_id),
                          required("productName", &R::product_name),
                          optional("sku", &R::sku),
                          required("quantity", &R::quantity),
                          defaulted("quantityReturned", &R::quantity_returned),
                          defaulted("quantityReturnable", &R::quantity_returnable),
                          required("unitPrice", &R::unit_price),
                          defaulted("taxRate", &R::tax_rate),
                          required("lineTotal", &R::line_total),
                          required("subTotal", &R::sub_total),
                          required("taxAmount", &R::tax_amount),
                          optional("taxId", &R::tax_id),
                          defaulted("returns", &R::returns)};
    }
    static core::record::ReadResult<InvoiceLineDetail> from_json(std::string_view text);
    std::string to_json() const;
};

// InvoicePaymentLine: one payment of an invoice.
struct InvoicePaymentLine {
    Uuid invoice_payment_id;
    std::optional<Uuid> pos_payment_method_id;
    std::string method_label;
    std::optional<std::string> method_code;
    std::optional<std::string> account_code;
    Decimal amount;
    std::optional<std::string> reference;
    std::optional<DateTime> payment_date;

    static constexpr auto fields() {
        using namespace core::record;
        using R = InvoicePaymentLine;
        return std::tuple{required("invoicePaymentId", &R::invoice_payment_id),
                          optional("posPaymentMethodId", &R::pos_payment_method_id),
                          defaulted("methodLabel", &R::method_label),
                          optional("methodCode", &R::method_code),
                          optional("accountCode", &R::account_code),
                          required("amount", &R::amount),
                          optional("reference", &R::reference),
                          optional("paymentDate", &R::payment_date)};
    }
    static core::record::ReadResult<InvoicePaymentLine> from_json(std::string_view text);
    std::string to_json() const;
};

// PaymentBreakdownItem: the sales taken with one payment method.
struct PaymentBreakdownItem {
    std::optional<Uuid> pos_payment_method_id;
    std::string payment_method_name;
    std::optional<std::string> account_code;
    std::optional<std::string> account_name;
    Decimal amount;
    std::uint32_t payment_count = 0;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PaymentBreakdownItem;
        return std::tuple{optional("posPaymentMethodId", &R::pos_payment_method_id),
                          defaulted("paymentMethodName", &R::payment_method_name),
                          optional("accountCode", &R::account_code),
                          optional("accountName", &R::account_name),
                          required("amount", &R::amount),
                          defaulted("paymentCount", &R::payment_count)};
    }
    static core::record::ReadResult<PaymentBreakdownItem> from_json(std::string_view text);
    std::string to_json() const;
};

// DailySellerBreakdown: the sales of one seller in the day.
struct DailySellerBreakdown {
    std::optional<Uuid> seller_id;
    std::string seller_name;
    std::uint32_t invoice_count = 0;
    Decimal total;

    static constexpr auto fields() {
        using namespace core::record;
        using R = DailySellerBreakdown;
        return std::tuple{optional("sellerId", &R::seller_id), required("sellerName", &R::seller_name),
                          required("invoiceCount", &R::invoice_count), required("total", &R::total)};
    }
    static core::record::ReadResult<DailySellerBreakdown> from_json(std::string_view text);
    std::string to_json() const;
};

// DailySummary: the sales summary of one day. The default (what an empty answer gives) is
// the Unix epoch with no invoices and every amount 0.
struct DailySummary {
    DateTime date;
    std::uint32_t invoice_count = 0;
    Decimal total;
    Decimal cash_total;
    Decimal card_total;
    Decimal online_transfer_total;
    Decimal other_total;
    std::vector<PaymentBreakdownItem> by_payment_method;
    std::vector<DailySellerBreakdown> by_seller;

    static constexpr auto fields() {
        using namespace core::record;
        using R = DailySummary;
        return std::tuple{required("date", &R::date),
                          required("invoiceCount", &R::invoice_count),
                          required("total", &R::total),
                          required("cashTotal", &R::cash_total),
                          required("cardTotal", &R::card_total),
                          required("onlineTransferTotal", &R::online_transfer_total),
                          required("otherTotal", &R::other_total),
                          defaulted("byPaymentMethod", &R::by_payment_method),
                          defaulted("bySeller", &R::by_seller)};
    }
    static core::record::ReadResult<DailySummary> from_json(std::string_view text);
    std::string to_json() const;
};

// ShiftReturnLine: one returned line; `unit_price` is before IVA and `tax_amount` is the
// IVA of the whole line.
struct ShiftReturnLine {
    std::optional<Uuid> product_variant_id;
    std::string product_name;
    Decimal quantity;
    Decimal unit_price;
    Decimal tax_amount;

    static constexpr auto fields() {
        using namespace core::record;
        using R = ShiftReturnLine;
        return std::tuple{optional("productVariantId", &R::product_variant_id),
                          defaulted("productName", &R::product_name), required("quantity", &R::quantity),
                          required("unitPrice", &R::unit_price), defaulted("taxAmount", &R::tax_amount)};
    }
    static core::record::ReadResult<ShiftReturnLine> from_json(std::string_view text);
    std::string to_json() const;
};

// ShiftReturnSummary: one return registered in a shift; `amount` includes IVA.
struct ShiftReturnSummary {
    Uuid return_id;
    std::string return_number;
    std::optional<std::string> invoice_number;
    std::optional<Uuid> sales_invoice_id;
    Uuid customer_id;
    std::string customer_name;
    Decimal amount;
    DateTime created_at;
    std::optional<std::string> credit_memo_number;
    std::vector<ShiftReturnLine> lines;

    static constexpr auto fields() {
        using namespace core::record;
        using R = ShiftReturnSummary;
        return std::tuple{required("returnId", &R::return_id),
                          required("returnNumber", &R::return_number),
                          optional("invoiceNumber", &R::invoice_number),
                          optional("salesInvoiceId", &R::sales_invoice_id),
                          required("customerId", &R::customer_id),
                          defaulted("customerName", &R::customer_name),
                          required("amount", &R::amount),
                          required("createdAt", &R::created_at),
                          optional("creditMemoNumber", &R::credit_memo_number),
                          defaulted("lines", &R::lines)};
    }
    static core::record::ReadResult<ShiftReturnSummary> from_json(std::string_view text);
    std::string to_json() const;
};

}  // namespace quillmark_ui::domain::invoice
