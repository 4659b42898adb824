// orders_api: sales-order bodies, answers and the orders' error rule (see orders_api.hpp).
#include "infrastructure/api/orders_api.hpp"

#include <ctime>

#include <fmt/format.h>

#include "core/try.hpp"
#include "infrastructure/api/answer.hpp"
#include "infrastructure/api/query.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::infrastructure::api::orders_api {

using core::PosError;
using http_client::HttpResponse;

namespace {

// Used by read_write_answer for a create and by read_detail, so both give the cashier the same
// text for a blank body.
constexpr std::string_view empty_answer_text = "Respuesta vacía del servidor.";
// Counted in characters by take_chars, so that a long body, such as an HTML error page, does not
// fill the cashier's message.
constexpr std::size_t error_body_chars = 200;

// Trimming only decides whether there is any text; the text itself is returned as it came. "  "
// gives none, while " Ana " is sent with both its spaces.
std::optional<std::string> non_blank(const std::string& text) {
    if (core::text::trim(text).empty()) return std::nullopt;
    return text;
}

// All or nothing: the first line whose amounts cannot be built ends the conversion with its error,
// so an order is never sent with some of its lines missing. An empty cart gives an empty list, not
// an error.
Result<std::vector<OrderLineWire>> lines_to_wire(const std::vector<CartLine>& lines) {
    std::vector<OrderLineWire> out;
    out.reserve(lines.size());
    for (const auto& line : lines) {
        out.push_back(QM_TRY(line_to_wire(line)));
    }
    return out;
}

// write_failure: the error of a failed order write.
PosError write_failure(const HttpResponse& response, std::string_view conflict_text) {
    // Checked before the body is read, so a 401 gives the unauthorized error whatever text the
    // server sent with it.
    if (response.status == 401) return PosError::unauthorized();
    // The server's own text comes before the fixed texts below. A 409 with {"error":"X"} shows
    // "X"; a 409 with a blank body shows conflict_text if the caller gave one; a blank 500 shows
    // "Error HTTP 500".
    auto message = parse_error_body(response.body);
    if (message) return PosError::message(std::move(*message));
    if (response.status == 409 && !conflict_text.empty())
        return PosError::message(std::string(conflict_text));
    return PosError::message(fmt::format("Error HTTP {}", response.status));
}

// The common reader of the three order writes; the flags hold what differs between them. Only a
// create takes 201 as success and turns a blank body into a plain message. With accepts_201 false,
// a 201 goes to write_failure like any other status that is not 200.
template <class T>
Result<T> read_write_answer(const Result<HttpResponse>& answer, bool accepts_201, bool empty_is_message,
                            std::string_view conflict_text) {
    // An answer that never arrived has no status or body, so its error must be returned before
    // answer-> is used below.
    QM_TRY_VOID(answer);
    const auto status = answer->status;
    if (status == 200 || (accepts_201 && status == 201)) {
        // A view into answer->body, not a copy; it is valid here because the answer outlives this
        // call.
        std::string_view body = core::text::trim(answer->body);
        if (body.empty() && empty_is_message)
            return tl::unexpected(PosError::message(std::string(empty_answer_text)));
        // With empty_is_message false a blank body also reaches this line, and decode decides what
        // error it becomes.
        return answer::decode<T>(body);
    }
    return tl::unexpected(write_failure(*answer, conflict_text));
}

}  // namespace

// Not in the anonymous namespace: g++ warns about the coroutine frame of a template there
// when sources are compiled together (unity builds).
namespace detail {

// Chooses the http_client call in send_write; creating and fulfilling use Post, editing uses Put.
enum class Verb { Post, Put };

// Sends a prepared write and gives the raw answer, status included, to `read`. The raw calls are
// needed because the readers choose their error by status and body. T is deduced from the reader
// passed in, so callers do not name it. `request` is taken by value and so lives in the coroutine
// frame, where its strings can still be moved after the caller has returned.
template <class T>
Task<Result<T>> send_write(http_client::ApiEnv env, Result<JsonRequest> request, Verb verb,
                           Result<T> (*read)(const Result<HttpResponse>&)) {
    // A request that could not be built, for lack of a base URL or because of a line amount, ends
    // the task here with that error, and nothing is sent.
    QM_CO_TRY_VOID(request);
    if (verb == Verb::Post)
        co_return read(
            co_await http_client::post_json_raw(env, std::move(request->url), std::move(request->body)));
    co_return read(
        co_await http_client::put_json_raw(env, std::move(request->url), std::move(request->body)));
}

}  // namespace detail

Result<OrderLineWire> line_to_wire(const CartLine& line) {
    return sale_wire::build_line_amounts(line);
}

// Copies the draft's values and asks the draft itself for the change, so the amounts are not
// recalculated here. The method travels as its API text, not as the domain type.
FulfillPaymentWire payment_to_wire(const PaymentDraft& draft) {
    FulfillPaymentWire wire;
    wire.pos_payment_method_id = draft.pos_payment_method_id;
    wire.method = std::string(draft.method_kind.as_api());
    wire.amount = draft.amount;
    wire.received_amount = draft.received_amount;
    wire.change_amount = draft.change_amount();
    if (draft.reference) wire.reference = non_blank(*draft.reference);
    return wire;
}

std::optional<std::string> parse_error_body(std::string_view body) {
    std::string_view trimmed = core::text::trim(body);
    if (trimmed.empty()) return std::nullopt;
    // find is called only on a parsed object. Plain text, a JSON array, or an object whose "error"
    // is absent or not a string falls through to the cut below, so {"error":5} is shown as that
    // raw text.
    if (auto parsed = common::json::parse(trimmed); parsed && parsed->is_object()) {
        // The server's own "error" text is the message as it came, blank or not.
        const auto* error = parsed->find("error");
        if (error && error->is_string()) return error->as_text();
    }
    return std::string(core::text::take_chars(trimmed, error_body_chars));
}

// tm_gmtoff is in seconds east of UTC, hence the division: at UTC-5 it is -18000, which gives
// -300; at UTC+5:30 it is 19800, which gives 330. It is worked out on each call, so a change of
// daylight saving time is picked up without a restart.
std::int32_t utc_offset_minutes() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int32_t>(local.tm_gmtoff / 60);
}

// The address is checked before the lines, so if both are wrong the caller sees the address
// message. Ids and creation time come from the caller and none is made here: to repeat a create
// under the same local_id, the caller must keep that id and pass it again.
Result<JsonRequest> create_request(std::string_view base_url, const Uuid& local_id, const Uuid& shift_id,
                                   const DateTime& created_at, const std::vector<CartLine>& lines,
                                   const CustomerDraft& customer,
                                   const std::optional<NewCustomer>& new_customer,
                                   const std::optional<std::string>& notes,
                                   const std::optional<Uuid>& warehouse_id,
                                   const std::optional<Uuid>& register_id) {
    auto url =
        QM_TRY(answer::need_base(base_url, "/pos/orders", "Configura la URL del BFF para publicar órdenes."));
    auto wire_lines = QM_TRY(lines_to_wire(lines));
    // Filled by position, so this order must match the member order of CreateOrderRequestWire.
    // local_id and shift_id have the same type, as do warehouse_id and register_id; swapping
    // either pair would still compile and send the wrong ids.
    CreateOrderRequestWire body{
        local_id,    shift_id,     warehouse_id,          wire_time::rfc3339_utc(created_at),
        customer.id, new_customer, std::move(wire_lines), notes,
        register_id};
    return JsonRequest{std::move(url), core::record::to_json(body)};
}

Result<CreateOrderResponse> read_create_answer(const Result<HttpResponse>& answer) {
    return read_write_answer<CreateOrderResponse>(answer, true, true, {});
}

// Same path as detail_url, but sent with PUT. The body holds the full list of lines given, not the
// differences from the earlier order.
Result<JsonRequest> update_request(std::string_view base_url, const Uuid& order_id,
                                   const std::vector<CartLine>& lines,
                                   const std::optional<std::string>& notes) {
    auto url = QM_TRY(answer::need_base(base_url, "/pos/orders/" + order_id.to_string(),
                                        "Configura la URL del BFF para editar órdenes."));
    auto wire_lines = QM_TRY(lines_to_wire(lines));
    return JsonRequest{std::move(url),
                       core::record::to_json(UpdateOrderRequestWire{std::move(wire_lines), notes})};
}

Result<PosOrderDetail> read_update_answer(const Result<HttpResponse>& answer) {
    return read_write_answer<PosOrderDetail>(answer, false, false, {});
}

// Nothing is checked here beyond the address: an empty payment list is sent as an empty list, and
// the payments are not compared with the order's total.
Result<JsonRequest> fulfill_request(std::string_view base_url, const Uuid& order_id, const Uuid& warehouse_id,
                                    const Uuid& shift_id, const Uuid& fulfill_local_id,
                                    const std::vector<PaymentDraft>& payments,
                                    const std::optional<ShippingAddressDraft>& address,
                                    const DateTime& shipment_date, const std::optional<Uuid>& register_id,
                                    bool update_customer_shipping) {
    auto url = QM_TRY(answer::need_base(base_url, "/pos/orders/" + order_id.to_string() + "/fulfill",
                                        "Configura la URL del BFF para cobrar órdenes."));
    FulfillOrderRequestWire body;
    body.warehouse_id = warehouse_id;
    body.shipment_date = wire_time::rfc3339_utc(shipment_date);
    for (const auto& draft : payments) body.payments.push_back(payment_to_wire(draft));
    body.register_id = register_id;
    // Without an address the six shipping fields stay unset and are left out of the JSON. With
    // one, each blank field is dropped on its own, so an address with only a city sends only
    // shippingCity.
    if (address) {
        body.shipping_address = non_blank(address->address);
        body.shipping_city = non_blank(address->city);
        body.shipping_contact_name = non_blank(address->contact_name);
        body.shipping_contact_phone = non_blank(address->contact_phone);
        body.shipping_department = non_blank(address->department);
        body.shipping_contact_email = non_blank(address->contact_email);
    }
    body.shift_id = shift_id;
    body.fulfill_local_id = fulfill_local_id;
    body.update_customer_shipping = update_customer_shipping;
    return JsonRequest{std::move(url), core::record::to_json(body)};
}

// The only write with a conflict text: a 409 with no body tells the cashier that the order was
// already shipped.
Result<FulfillOrderResponse> read_fulfill_answer(const Result<HttpResponse>& answer) {
    return read_write_answer<FulfillOrderResponse>(answer, false, false, "La orden ya fue despachada.");
}

Result<std::string> pending_url(std::string_view base_url, const std::optional<CivilDate>& day,
                                std::int32_t offset_minutes) {
    // The "?" can be fixed in the path because offsetMinutes is always present and comes last.
    // With no day and an offset of -300 the query is just "?offsetMinutes=-300".
    std::string path = "/pos/orders/pending?";
    if (day) path += "date=" + query::date_text(*day) + "&";
    path += "offsetMinutes=" + std::to_string(offset_minutes);
    return answer::need_base(base_url, path, "Configura la URL del BFF para listar órdenes.");
}

Result<std::vector<PosOrderSummary>> read_pending(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<PosOrderSummary>(answer);
}

// All three filters are optional, so they are collected first and joined afterwards: the first
// gets "?" and the others "&". A shift and an order give "?shiftId=...&salesOrderId=..."; with no
// filter the path has no query at all.
Result<std::string> fulfilled_url(std::string_view base_url, const std::optional<CivilDate>& day,
                                  const std::optional<Uuid>& shift_id, const std::optional<Uuid>& order_id) {
    std::vector<std::string> parts;
    if (day) parts.push_back("date=" + query::date_text(*day));
    if (shift_id) parts.push_back("shiftId=" + shift_id->to_string());
    if (order_id) parts.push_back("salesOrderId=" + order_id->to_string());
    std::string path = "/pos/orders/fulfilled";
    for (std::size_t i = 0; i < parts.size(); ++i) path += (i == 0 ? "?" : "&") + parts[i];
    return answer::need_base(base_url, path, "Configura la URL del BFF para listar órdenes facturadas.");
}

Result<std::vector<FulfilledOrderSummary>> read_fulfilled(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<FulfilledOrderSummary>(answer);
}

Result<std::string> detail_url(std::string_view base_url, const Uuid& order_id) {
    return answer::need_base(base_url, "/pos/orders/" + order_id.to_string(),
                             "Configura la URL del BFF para ver el detalle de la orden.");
}

// A blank body is caught before decoding, so the cashier gets the empty-answer text and not a
// decoding error. The input is body text without a status, so write_failure has no part in reads.
Result<PosOrderDetail> read_detail(const Result<std::string>& answer) {
    QM_TRY_VOID(answer);
    if (core::text::trim(*answer).empty())
        return tl::unexpected(PosError::message(std::string(empty_answer_text)));
    return answer::decode<PosOrderDetail>(*answer);
}

// Not a coroutine itself: create_request runs before send_write is called and copies what it needs
// into JSON. The cart lines and customer references are therefore not touched once the task is
// returned. Adding a co_await here would make them have to outlive the task.
Task<Result<CreateOrderResponse>> create_pos_order(http_client::ApiEnv env, Uuid local_id, Uuid shift_id,
                                                   DateTime created_at, const std::vector<CartLine>& lines,
                                                   const CustomerDraft& customer,
                                                   const std::optional<NewCustomer>& new_customer,
                                                   std::optional<std::string> notes,
                                                   std::optional<Uuid> warehouse_id,
                                                   std::optional<Uuid> register_id) {
    return detail::send_write(env,
                              create_request(env.base_url(), local_id, shift_id, created_at, lines, customer,
                                             new_customer, notes, warehouse_id, register_id),
                              detail::Verb::Post, read_create_answer);
}

Task<Result<PosOrderDetail>> update_order(http_client::ApiEnv env, Uuid order_id,
                                          const std::vector<CartLine>& lines,
                                          std::optional<std::string> notes) {
    return detail::send_write(env, update_request(env.base_url(), order_id, lines, notes), detail::Verb::Put,
                              read_update_answer);
}

Task<Result<FulfillOrderResponse>> fulfill_pos_order(http_client::ApiEnv env, Uuid order_id,
                                                     Uuid warehouse_id, Uuid shift_id, Uuid fulfill_local_id,
                                                     const std::vector<PaymentDraft>& payments,
                                                     const std::optional<ShippingAddressDraft>& address,
                                                     DateTime shipment_date, std::optional<Uuid> register_id,
                                                     bool update_customer_shipping) {
    return detail::send_write(
        env,
        fulfill_request(env.base_url(), order_id, warehouse_id, shift_id, fulfill_local_id, payments, address,
                        shipment_date, register_id, update_customer_shipping),
        detail::Verb::Post, read_fulfill_answer);
}

// The offset is read when the call is made and sent along, while pending_url takes it as a
// parameter and so does not depend on the clock or time zone.
Task<Result<std::vector<PosOrderSummary>>> fetch_pending_orders(http_client::ApiEnv env,
                                                                std::optional<CivilDate> day) {
    return answer::get_then(env, pending_url(env.base_url(), day, utc_offset_minutes()), read_pending);
}

Task<Result<std::vector<FulfilledOrderSummary>>> fetch_fulfilled_orders(http_client::ApiEnv env,
                                                                        std::optional<CivilDate> day,
                                                                        std::optional<Uuid> shift_id,
                                                                        std::optional<Uuid> order_id) {
    return answer::get_then(env, fulfilled_url(env.base_url(), day, shift_id, order_id), read_fulfilled);
}

Task<Result<PosOrderDetail>> fetch_order_detail(http_client::ApiEnv env, Uuid order_id) {
    return answer::get_then(env, detail_url(env.base_url(), order_id), read_detail);
}

}  // namespace quillmark_ui::infrastructure::api::orders_api
