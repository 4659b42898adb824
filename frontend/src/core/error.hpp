// error: PosError, the front end's one error type, and the texts shown to the cashier.
// A PosError owns its texts and compares by value (kind, status, text), so a result can be
// held in a derived value that notifies only when it changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "common/result/result.hpp"
#include "core/decimal.hpp"

namespace quillmark_ui::core::error {

class PosError {
public:
    enum class Kind { Http, Network, InvalidResponse, LocalDb, Unauthorized, Message };

    static PosError http(std::uint16_t status, std::string message) {
        return PosError(Kind::Http, std::move(message), status);
    }
    static PosError network(std::string text) { return PosError(Kind::Network, std::move(text)); }
    static PosError invalid_response(std::string text) {
        return PosError(Kind::InvalidResponse, std::move(text));
    }
    static PosError local_db(std::string text) { return PosError(Kind::LocalDb, std::move(text)); }
    static PosError unauthorized() { return PosError(Kind::Unauthorized, {}); }
    static PosError message(std::string text) { return PosError(Kind::Message, std::move(text)); }

    // An amount beyond the decimal type reaches the cashier as its message. Implicit, so
    // QM_TRY carries a DecimalError out of a function that answers a Result.
    PosError(decimal::DecimalError error)  // NOLINT(google-explicit-constructor)
        : PosError(Kind::Message, std::move(error.message)) {}

    Kind kind() const { return kind_; }
    // status: the HTTP status of an Http error, else 0.
    std::uint16_t status() const { return status_; }
    // text: the carried text (the server's message for Http; empty for Unauthorized).
    const std::string& text() const { return text_; }
    // display: the error's own display text.
    std::string display() const;

    friend bool operator==(const PosError&, const PosError&) = default;

private:
    PosError(Kind kind, std::string text, std::uint16_t status = 0)
        : kind_(kind), status_(status), text_(std::move(text)) {}

    Kind kind_;
    std::uint16_t status_;
    std::string text_;
};

// Result: a value or the PosError of why there is none; cannot be ignored.
template <class T>
using Result = common::result::Result<T, PosError>;

// TextResult: a value or the plain text of why there is none (a typed amount, a form's
// check, the page's storage), for steps whose reason is shown or logged as it is.
template <class T>
using TextResult = common::result::Result<T, std::string>;

// friendly_http_body: one readable sentence from an error answer's body.
std::string friendly_http_body(std::string_view body, std::string_view fallback);
// pos_user_error_message: the dialog text for an error, always beginning "Velmora: ".
std::string pos_user_error_message(const PosError& error);

}  // namespace quillmark_ui::core::error

namespace quillmark_ui::core {
using error::PosError;
using error::Result;
using error::TextResult;
}  // namespace quillmark_ui::core
