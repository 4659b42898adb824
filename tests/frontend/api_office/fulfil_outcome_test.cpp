// The outcome of a fulfilment as the server answers it: an invoice, an order that left its
// pending state before (told by the server's message), or an error.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "application/order_service.hpp"

namespace fulfil_outcome_test {

namespace {

using quillmark_ui::application::order_service::AlreadyProcessed;
using quillmark_ui::application::order_service::read_fulfil_outcome;
using quillmark_ui::core::PosError;
using quillmark_ui::infrastructure::api::http_client::HttpResponse;
using Kind = PosError::Kind;

// Checks how read_fulfil_outcome sorts the answer to a fulfilment into an invoice,
// AlreadyProcessed or an error. The first two are successes held in a variant, so a row is checked
// first for having a value and then for the alternative it holds; an error is compared by kind and
// text. Want selects which of these checks a row goes through. Answers are built by hand and
// passed straight in, so no transport is involved.
enum class Want { Invoice, AlreadyProcessed, Error };

TEST(FulfilOutcome, FromTheServersAnswer) {
    const std::string invoiced =
        R"({"salesInvoiceId":"44444444-4444-4444-8444-444444444444","invoiceNumber":"FV-1","total":1,"salesShipmentId":"55555555-5555-4555-8555-555555555555"})";
    struct Case {
        const char* name;
        // Either a response of any status or a transport error, as in the offline row. The body
        // can outweigh the status: a 409 is already processed when empty but an error when it says
        // "Sin stock".
        quillmark_ui::core::Result<HttpResponse> answer;
        Want want;
        // kind and text are read for Want::Error rows only; the defaults let the other rows omit
        // them.
        Kind kind = Kind::Message;
        std::string text = {};
    } cases[] = {
        {"200 with the invoice", HttpResponse{200, invoiced, {}}, Want::Invoice},
        {"409 empty", HttpResponse{409, "", {}}, Want::AlreadyProcessed},
        {"409 naming the order's state", HttpResponse{409, R"({"error":"La orden no está Confirmada"})", {}},
         Want::AlreadyProcessed},
        // A refusal for another reason is shown as it is, whatever its status.
        {"409 with another reason", HttpResponse{409, R"({"error":"Sin stock"})", {}}, Want::Error,
         Kind::Message, "Sin stock"},
        {"400 naming the order dispatched",
         HttpResponse{400, R"({"error":"La orden ya fue despachada"})", {}}, Want::AlreadyProcessed},
        {"500 empty", HttpResponse{500, "", {}}, Want::Error, Kind::Message, "Error HTTP 500"},
        {"500 with a lower-case confirmada", HttpResponse{500, R"({"error":"no confirmada"})", {}},
         Want::Error, Kind::Message, "no confirmada"},
        {"401", HttpResponse{401, "", {}}, Want::Error, Kind::Unauthorized},
        {"offline", tl::unexpected(PosError::network("Failed to fetch")), Want::Error, Kind::Network,
         "Failed to fetch"},
    };
    for (const auto& c : cases) {
        auto got = read_fulfil_outcome(c.answer);
        switch (c.want) {
            case Want::Invoice:
                ASSERT_TRUE(got.has_value()) << c.name;
                ASSERT_TRUE(std::holds_alternative<
                            quillmark_ui::infrastructure::api::orders_api::FulfillOrderResponse>(*got))
                    << c.name;
                break;
            case Want::AlreadyProcessed:
                ASSERT_TRUE(got.has_value()) << c.name;
                EXPECT_TRUE(std::holds_alternative<AlreadyProcessed>(*got)) << c.name;
                break;
            case Want::Error:
                // Stops on a success, because error() may be read only when there is no value.
                ASSERT_FALSE(got.has_value()) << c.name;
                // Refusals other than 401 are expected as Message, not Http, so the status
                // survives only in a text such as "Error HTTP 500".
                EXPECT_EQ(got.error().kind(), c.kind) << c.name;
                EXPECT_EQ(got.error().text(), c.text) << c.name;
                break;
        }
    }
}

}  // namespace

}  // namespace fulfil_outcome_test
