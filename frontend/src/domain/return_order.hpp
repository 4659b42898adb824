// return_order: the return of an invoice's goods: the request the returns page sends, its
// lines built from the invoice's lines and the quantities typed, and the server's answer.
// A returned quantity never exceeds what the line may still return nor what it invoiced.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <tl/expected.hpp>

#include "core/record.hpp"
#include "domain/invoice.hpp"

namespace quillmark_ui::domain::return_order {

using core::Decimal;
using core::Uuid;

// PosReturnLineSubmit: one returned line; every key is written, `taxId` as null when none.
struct PosReturnLineSubmit {
    Uuid sales_detail_id;
    Uuid product_variant_id;
    std::string product_name;
    Decimal quantity;
    Decimal unit_price;
    Decimal tax_amount;
    std::optional<Uuid> tax_id;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosReturnLineSubmit;
        return std::tuple{required("salesDetailId", &R::sales_detail_id),
                          required("productVariantId", &R::product_variant_id),
                          required("productName", &R::product_name),
                          required("quantity", &R::quantity),
                          required("unitPrice", &R::unit_price),
                          required("taxAmount", &R::tax_amount),
                          optional("taxId", &R::tax_id)};
    }
    static core::record::ReadResult<PosReturnLineSubmit> from_json(std::string_view text);
    std::string to_json() const;
};

// PosReturnRequest: the body that registers a return; `notes` is left out when none.
struct PosReturnRequest {
    Uuid sales_invoice_id;
    Uuid customer_id;
    std::optional<std::string> notes;
    std::vector<PosReturnLineSubmit> lines;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosReturnRequest;
        return std::tuple{required("salesInvoiceId", &R::sales_invoice_id),
                          required("customerId", &R::customer_id), optional("notes", &R::notes).omit_none(),
                          required("lines", &R::lines)};
    }
    static core::record::ReadResult<PosReturnRequest> from_json(std::string_view text);
    std::string to_json() const;
};

// PosReturnResponse: the server's answer; `totalAmount` includes IVA.
struct PosReturnResponse {
    Uuid return_id;
    std::string return_number;
    Decimal total_amount;
    std::optional<std::string> credit_memo_number;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosReturnResponse;
        return std::tuple{required("returnId", &R::return_id), required("returnNumber", &R::return_number),
                          required("totalAmount", &R::total_amount),
                          optional("creditMemoNumber", &R::credit_memo_number).array_required()};
    }
    static core::record::ReadResult<PosReturnResponse> from_json(std::string_view text);
    std::string to_json() const;
};

// build_return_lines: the lines of a return, in the invoice's order, from the quantities
// typed per `salesDetailId` (a line with none typed returns nothing). A line is left out
// when its typed quantity rounds to 0 or it has no product variant; a line lowered to 0 by
// what it may still return stays with quantity 0. A line invoiced with quantity 0 carries a
// tax of 0. Fails only when the arithmetic leaves the decimal's range.
[[nodiscard]] core::CheckedResult<std::vector<PosReturnLineSubmit>> build_return_lines(
    std::span<const invoice::InvoiceLineDetail> invoice_lines,
    const std::unordered_map<Uuid, Decimal>& typed_quantities);

}  // namespace quillmark_ui::domain::return_order
