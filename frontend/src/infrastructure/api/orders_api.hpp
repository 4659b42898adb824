// orders_api: sales orders: carts published without payment, edited, then charged and
// shipped. Lines and payments travel in the online sale's form; failed writes are read
// with the orders' own rule (`parse_error_body`), so the cashier sees the server's text.
// Invariant: an order line's amounts never go below 0 and the line never changes its
// gift VAT payer (there is no gift rule for orders).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/datetime.hpp"
#include "core/record.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/payment.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"
#include "infrastructure/api/sale_wire.hpp"

namespace quillmark_ui::infrastructure::api::orders_api {

using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;
using core::datetime::CivilDate;
using domain::cart::CartLine;
using domain::customer::CustomerDraft;
using domain::customer::NewCustomer;
using domain::customer::ShippingAddressDraft;
using domain::payment::PaymentDraft;

// OrderLineWire: the sale's line record; an order line has the same fields.
using OrderLineWire = sale_wire::CheckoutLineWire;

// Body of a create. create_request fills it by position, so adding or moving a member here means
// changing that initialiser too. The JSON names come only from fields(), so renaming a member does
// not change what is sent.
struct CreateOrderRequestWire {
    // The caller's own id for the order; the server's id comes back separately as sales_order_id
    // in CreateOrderResponse.
    Uuid local_id;
    Uuid shift_id;
    std::optional<Uuid> warehouse_id;
    // Text already in RFC 3339 form and in UTC, written by wire_time::rfc3339_utc, so the record
    // needs no date handling of its own.
    std::string client_created_at;
    // Taken from the customer draft's id, while customer_inline comes from the separate
    // new_customer argument. Nothing here makes the two exclusive: if the caller gives both, both
    // are sent.
    std::optional<Uuid> customer_id;
    std::optional<NewCustomer> customer_inline;
    std::vector<OrderLineWire> lines;
    // Sent as given: unlike the shipping texts, blank notes are not dropped, so "" still appears
    // in the JSON. Only an unset value leaves the key out.
    std::optional<std::string> notes;
    std::optional<Uuid> register_id;

    // Maps each JSON name to its member; core::record::to_json writes the body from this list. A
    // member missing from it would compile and silently never be sent. The optional entries carry
    // omit_none, so an unset value leaves out its key and is not written as null.
    static constexpr auto fields() {
        using namespace core::record;
        using R = CreateOrderRequestWire;
        return std::tuple{required("localId", &R::local_id),
                          required("shiftId", &R::shift_id),
                          optional("warehouseId", &R::warehouse_id).omit_none(),
                          required("clientCreatedAt", &R::client_created_at),
                          optional("customerId", &R::customer_id).omit_none(),
                          optional("customerInline", &R::customer_inline).omit_none(),
                          required("lines", &R::lines),
                          optional("notes", &R::notes).omit_none(),
                          optional("registerId", &R::register_id).omit_none()};
    }
};

// Body of an edit, also filled by position in update_request. It can change only lines and notes;
// customer, shift and warehouse are not part of it, and the order's id travels in the path.
struct UpdateOrderRequestWire {
    std::vector<OrderLineWire> lines;
    std::optional<std::string> notes;

    static constexpr auto fields() {
        using namespace core::record;
        using R = UpdateOrderRequestWire;
        return std::tuple{required("lines", &R::lines), optional("notes", &R::notes).omit_none()};
    }
};

// One payment of a fulfil request, built by payment_to_wire from a PaymentDraft.
struct FulfillPaymentWire {
    std::optional<Uuid> pos_payment_method_id;
    // The API text of the payment kind (method_kind.as_api()). It is always sent, while the id of
    // the configured method above it may be missing.
    std::string method;
    Decimal amount;
    // Both this and change_amount are left out when unset, so a payment without them sends only
    // `amount`. The change is what the draft's change_amount() returns, not a subtraction made
    // here.
    std::optional<Decimal> received_amount;
    std::optional<Decimal> change_amount;
    // Never blank when set: payment_to_wire drops a reference of spaces only.
    std::optional<std::string> reference;

    static constexpr auto fields() {
        using namespace core::record;
        using R = FulfillPaymentWire;
        return std::tuple{optional("posPaymentMethodId", &R::pos_payment_method_id).omit_none(),
                          required("method", &R::method),
                          required("amount", &R::amount),
                          optional("receivedAmount", &R::received_amount).omit_none(),
                          optional("changeAmount", &R::change_amount).omit_none(),
                          optional("reference", &R::reference).omit_none()};
    }
};

// Body of the call that charges and ships an order. fulfill_request assigns it member by member,
// so the order of the members does not matter here, unlike in the two bodies above. The order's id
// is not included, because it is part of the path.
struct FulfillOrderRequestWire {
    Uuid warehouse_id;
    // RFC 3339 text in UTC, like client_created_at in the create body.
    std::string shipment_date;
    std::vector<FulfillPaymentWire> payments;
    std::optional<Uuid> register_id;
    // This and the five shipping fields below are set together from one ShippingAddressDraft, but
    // each is dropped if blank. A missing key can therefore mean either that no address was given
    // or that this one field was empty.
    std::optional<std::string> shipping_address;
    std::optional<std::string> shipping_city;
    std::optional<std::string> shipping_contact_name;
    std::optional<std::string> shipping_contact_phone;
    std::optional<std::string> shipping_department;
    std::optional<std::string> shipping_contact_email;
    Uuid shift_id;
    // The caller's id for this fulfilment, apart from the local_id used when the order was
    // created; fulfill_request passes it on and never makes one.
    Uuid fulfill_local_id;
    // Required in fields(), so false is sent as well, even when no shipping address goes with it.
    bool update_customer_shipping = false;

    static constexpr auto fields() {
        using namespace core::record;
        using R = FulfillOrderRequestWire;
        return std::tuple{required("warehouseId", &R::warehouse_id),
                          required("shipmentDate", &R::shipment_date),
                          required("payments", &R::payments),
                          optional("registerId", &R::register_id).omit_none(),
                          optional("shippingAddress", &R::shipping_address).omit_none(),
                          optional("shippingCity", &R::shipping_city).omit_none(),
                          optional("shippingContactName", &R::shipping_contact_name).omit_none(),
                          optional("shippingContactPhone", &R::shipping_contact_phone).omit_none(),
                          optional("shippingDepartment", &R::shipping_department).omit_none(),
                          optional("shippingContactEmail", &R::shipping_contact_email).omit_none(),
                          required("shiftId", &R::shift_id),
                          required("fulfillLocalId", &R::fulfill_local_id),
                          required("updateCustomerShipping", &R::update_customer_shipping)};
    }
};

// Answer to a create. read_create_answer takes both 200 and 201 but does not pass the status on,
// so callers learn about the outcome from this record alone.
struct CreateOrderResponse {
    Uuid sales_order_id;
    std::string order_number;
    Decimal total;
    // Declared as defaulted and not required, with false as its starting value, so an answer
    // without the key reads as a new order.
    bool already_existed = false;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CreateOrderResponse;
        return std::tuple{required("salesOrderId", &R::sales_order_id),
                          required("orderNumber", &R::order_number), required("total", &R::total),
                          defaulted("alreadyExisted", &R::already_existed)};
    }
};

// Answer to a fulfil: the ids of the invoice and the shipment. All four fields are required, so an
// answer lacking either document is a decoding error and not a half-filled result.
struct FulfillOrderResponse {
    Uuid sales_invoice_id;
    std::string invoice_number;
    Decimal total;
    Uuid sales_shipment_id;

    static constexpr auto fields() {
        using namespace core::record;
        using R = FulfillOrderResponse;
        return std::tuple{required("salesInvoiceId", &R::sales_invoice_id),
                          required("invoiceNumber", &R::invoice_number), required("total", &R::total),
                          required("salesShipmentId", &R::sales_shipment_id)};
    }
};

// One row of the pending list. Here customer_id is required, while PosOrderDetail accepts an order
// without one; code that moves from a row to the detail must not assume it is still set.
struct PosOrderSummary {
    Uuid sales_order_id;
    std::string order_number;
    Uuid customer_id;
    std::string customer_name;
    Decimal total;
    DateTime order_date;
    // Optional on reading: a row without a seller is still accepted, so a view must handle the
    // empty case.
    std::optional<std::string> seller_name;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosOrderSummary;
        return std::tuple{required("salesOrderId", &R::sales_order_id),
                          required("orderNumber", &R::order_number),
                          required("customerId", &R::customer_id),
                          required("customerName", &R::customer_name),
                          required("total", &R::total),
                          required("orderDate", &R::order_date),
                          optional("sellerName", &R::seller_name)};
    }
};

// One row of the fulfilled list. It carries both the order's and the invoice's id and number, so a
// caller can open either one without another request.
struct FulfilledOrderSummary {
    Uuid sales_order_id;
    std::string order_number;
    Uuid sales_invoice_id;
    std::string invoice_number;
    std::string customer_name;
    Decimal total;
    DateTime fulfilled_at;
    std::optional<std::string> seller_name;
    // Defaulted, so it can be an empty string when the server does not send it; compare it with
    // care, since empty is not a status of its own.
    std::string invoice_status;

    static constexpr auto fields() {
        using namespace core::record;
        using R = FulfilledOrderSummary;
        return std::tuple{
            required("salesOrderId", &R::sales_order_id),     required("orderNumber", &R::order_number),
            required("salesInvoiceId", &R::sales_invoice_id), required("invoiceNumber", &R::invoice_number),
            required("customerName", &R::customer_name),      required("total", &R::total),
            required("fulfilledAt", &R::fulfilled_at),        optional("sellerName", &R::seller_name),
            defaulted("invoiceStatus", &R::invoice_status)};
    }
};

// One line of an order as the server returns it. It is not the OrderLineWire that was sent: it has
// fewer amounts, and turning it back into a CartLine needs data that is not here.
struct PosOrderDetailLine {
    Uuid product_variant_id;
    std::string description;
    Decimal quantity;
    Decimal unit_price;
    Decimal line_total;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosOrderDetailLine;
        return std::tuple{required("productVariantId", &R::product_variant_id),
                          required("description", &R::description), required("quantity", &R::quantity),
                          required("unitPrice", &R::unit_price), required("lineTotal", &R::line_total)};
    }
};

// The whole order, returned both by update_order and by fetch_order_detail. Making a field
// required here affects both answers, and one that lacks it would fail to decode even though the
// edit itself had succeeded.
struct PosOrderDetail {
    Uuid sales_order_id;
    std::string order_number;
    // May be missing even though customer_name is required, so the name is the one customer field
    // that can always be shown.
    std::optional<Uuid> customer_id;
    std::string status;
    // Optional, together with invoice_number, so that an order not yet invoiced can be decoded
    // too.
    std::optional<Uuid> sales_invoice_id;
    std::optional<std::string> invoice_number;
    bool is_consumidor_final = false;
    std::string customer_name;
    std::optional<std::string> customer_address;
    std::optional<std::string> customer_city;
    std::optional<std::string> customer_phone;
    std::optional<std::string> customer_email;
    std::optional<std::string> customer_department;
    // The shipping fields are kept apart from the customer's own address above. Nothing here fills
    // one from the other, so a caller that wants a fallback must choose it.
    std::optional<std::string> customer_shipping_address;
    std::optional<std::string> customer_shipping_city;
    std::optional<std::string> customer_shipping_department;
    std::optional<std::string> customer_shipping_contact_name;
    std::optional<std::string> customer_shipping_contact_phone;
    Decimal total;
    DateTime order_date;
    std::optional<Uuid> seller_id;
    std::optional<std::string> seller_name;
    // Required, unlike most of the fields above: an answer without the "lines" key is an error,
    // not an order with no lines.
    std::vector<PosOrderDetailLine> lines;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosOrderDetail;
        return std::tuple{required("salesOrderId", &R::sales_order_id),
                          required("orderNumber", &R::order_number),
                          optional("customerId", &R::customer_id),
                          defaulted("status", &R::status),
                          optional("salesInvoiceId", &R::sales_invoice_id),
                          optional("invoiceNumber", &R::invoice_number),
                          defaulted("isConsumidorFinal", &R::is_consumidor_final),
                          required("customerName", &R::customer_name),
                          optional("customerAddress", &R::customer_address),
                          optional("customerCity", &R::customer_city),
                          optional("customerPhone", &R::customer_phone),
                          optional("customerEmail", &R::customer_email),
                          optional("customerDepartment", &R::customer_department),
                          optional("customerShippingAddress", &R::customer_shipping_address),
                          optional("customerShippingCity", &R::customer_shipping_city),
                          optional("customerShippingDepartment", &R::customer_shipping_department),
                          optional("customerShippingContactName", &R::customer_shipping_contact_name),
                          optional("customerShippingContactPhone", &R::customer_shipping_contact_phone),
                          required("total", &R::total),
                          required("orderDate", &R::order_date),
                          optional("sellerId", &R::seller_id),
                          optional("sellerName", &R::seller_name),
                          required("lines", &R::lines)};
    }
};

// line_to_wire: the amounts of one cart line (sale_wire::build_line_amounts: no gift rule);
// an amount beyond the decimal type is an error value.
Result<OrderLineWire> line_to_wire(const CartLine& line);
// payment_to_wire: one draft; a blank reference is left out, any other is sent untrimmed.
FulfillPaymentWire payment_to_wire(const PaymentDraft& draft);
// parse_error_body: the server's "error" text, else the first 200 characters of the
// trimmed body; none for a blank body.
std::optional<std::string> parse_error_body(std::string_view body);
// utc_offset_minutes: the page's current offset from UTC (local minus UTC), in minutes.
std::int32_t utc_offset_minutes();

// The request builders do no network work: they return a URL and a JSON body, or the first error
// found. The senders below join each builder to its reader, so both halves can be exercised
// without a server.
Result<JsonRequest> create_request(std::string_view base_url, const Uuid& local_id, const Uuid& shift_id,
                                   const DateTime& created_at, const std::vector<CartLine>& lines,
                                   const CustomerDraft& customer,
                                   const std::optional<NewCustomer>& new_customer,
                                   const std::optional<std::string>& notes,
                                   const std::optional<Uuid>& warehouse_id,
                                   const std::optional<Uuid>& register_id);
// Takes the raw HttpResponse, as the other two write readers do, because the error text depends on
// the status. The list and detail readers take only body text.
Result<CreateOrderResponse> read_create_answer(const Result<http_client::HttpResponse>& answer);

Result<JsonRequest> update_request(std::string_view base_url, const Uuid& order_id,
                                   const std::vector<CartLine>& lines,
                                   const std::optional<std::string>& notes);
Result<PosOrderDetail> read_update_answer(const Result<http_client::HttpResponse>& answer);

Result<JsonRequest> fulfill_request(std::string_view base_url, const Uuid& order_id, const Uuid& warehouse_id,
                                    const Uuid& shift_id, const Uuid& fulfill_local_id,
                                    const std::vector<PaymentDraft>& payments,
                                    const std::optional<ShippingAddressDraft>& address,
                                    const DateTime& shipment_date, const std::optional<Uuid>& register_id,
                                    bool update_customer_shipping);
Result<FulfillOrderResponse> read_fulfill_answer(const Result<http_client::HttpResponse>& answer);

// offset_minutes is local time minus UTC, so it is negative west of Greenwich. Without a day the
// query has no "date" but still carries the offset.
Result<std::string> pending_url(std::string_view base_url, const std::optional<CivilDate>& day,
                                std::int32_t offset_minutes);
Result<std::vector<PosOrderSummary>> read_pending(const Result<std::string>& answer);
// Each filter left unset is simply absent from the query; those that are set are sent together.
Result<std::string> fulfilled_url(std::string_view base_url, const std::optional<CivilDate>& day,
                                  const std::optional<Uuid>& shift_id, const std::optional<Uuid>& order_id);
Result<std::vector<FulfilledOrderSummary>> read_fulfilled(const Result<std::string>& answer);
Result<std::string> detail_url(std::string_view base_url, const Uuid& order_id);
Result<PosOrderDetail> read_detail(const Result<std::string>& answer);

// A failure to build the request comes back as the task's result, in the same form as a server
// error, so callers have one place to check. The reference arguments need to live only until this
// call returns.
Task<Result<CreateOrderResponse>> create_pos_order(http_client::ApiEnv env, Uuid local_id, Uuid shift_id,
                                                   DateTime created_at, const std::vector<CartLine>& lines,
                                                   const CustomerDraft& customer,
                                                   const std::optional<NewCustomer>& new_customer,
                                                   std::optional<std::string> notes,
                                                   std::optional<Uuid> warehouse_id,
                                                   std::optional<Uuid> register_id);
// On success it gives the order as the server now holds it, so a caller can show that instead of
// its own cart lines.
Task<Result<PosOrderDetail>> update_order(http_client::ApiEnv env, Uuid order_id,
                                          const std::vector<CartLine>& lines,
                                          std::optional<std::string> notes);
// Takes two ids of different origin: order_id is the server's, fulfill_local_id the caller's. Four
// Uuid arguments stand side by side, and the compiler cannot notice if they are swapped.
Task<Result<FulfillOrderResponse>> fulfill_pos_order(http_client::ApiEnv env, Uuid order_id,
                                                     Uuid warehouse_id, Uuid shift_id, Uuid fulfill_local_id,
                                                     const std::vector<PaymentDraft>& payments,
                                                     const std::optional<ShippingAddressDraft>& address,
                                                     DateTime shipment_date, std::optional<Uuid> register_id,
                                                     bool update_customer_shipping);
// Takes no offset: it adds the device's current one itself, through utc_offset_minutes.
Task<Result<std::vector<PosOrderSummary>>> fetch_pending_orders(http_client::ApiEnv env,
                                                                std::optional<CivilDate> day);
Task<Result<std::vector<FulfilledOrderSummary>>> fetch_fulfilled_orders(http_client::ApiEnv env,
                                                                        std::optional<CivilDate> day,
                                                                        std::optional<Uuid> shift_id,
                                                                        std::optional<Uuid> order_id);
Task<Result<PosOrderDetail>> fetch_order_detail(http_client::ApiEnv env, Uuid order_id);

}  // namespace quillmark_ui::infrastructure::api::orders_api
