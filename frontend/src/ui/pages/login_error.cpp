/*
 * Turns a failed sign-in into one line of text, choosing the wording by the kind of error and
 * putting the product prefix before it.
 */
#include "ui/pages/login_error.hpp"

#include "common/json/json.hpp"

namespace quillmark_ui::ui::pages {

using core::PosError;

namespace {
// http_text: the answer's body, or its text member "error" when the body is a JSON object.
std::string http_text(const PosError& error) {
    // Decided by status before the body is read, so a 401 hides whatever the server wrote.
    if (error.status() == 401)
        return "Credenciales inválidas o usuario sin acceso a esta caja. Verifica tu usuario y PIN.";
    auto body = common::json::parse(error.text());
    // A body {"error": "Caja cerrada"} yields "Caja cerrada"; one that is not JSON, or whose
    // member is not a string, is shown whole.
    if (body && body->is_object())
        if (const auto* member = body->find("error"); member && member->is_string()) return member->as_text();
    return error.text();
}
}  // namespace

std::string login_error_user_message(const PosError& error) {
    std::string text;
    switch (error.kind()) {
        case PosError::Kind::Http:
            text = http_text(error);
            break;
        case PosError::Kind::Unauthorized:
            text = "Credenciales inválidas o sesión expirada. Verifica tu usuario y PIN.";
            break;
        case PosError::Kind::Message:
            text = error.text();
            break;
        case PosError::Kind::Network:
        case PosError::Kind::InvalidResponse:
        case PosError::Kind::LocalDb:
            text = error.display();
            break;
    }
    return "Velmora: " + text;
}

}  // namespace quillmark_ui::ui::pages
