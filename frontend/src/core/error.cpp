// error: display texts of PosError and the softened dialog texts. None of this fails:
// any body, however malformed, yields one sentence (or the caller's fallback).
#include "core/error.hpp"

#include <optional>
#include <vector>

#include "common/json/json.hpp"
#include "core/text.hpp"

namespace quillmark_ui::core::error {
namespace {

constexpr std::size_t max_plain_body_chars = 300;
// Stripped by pos_user_error_message when a dialog text starts with it; elsewhere in a text it
// stays.
constexpr std::string_view settings_global = "__POS_BFF_BASE__";

// message_from_json: the first non-blank text the server put where messages usually go.
std::optional<std::string> message_from_json(std::string_view body) {
    auto value = common::json::parse(body);
    if (!value) return std::nullopt;
    // The candidates point into the parsed value, so they are good only while it lives; the text
    // found is copied out before returning.
    std::vector<const common::json::Value*> candidates;
    if (value->is_string()) candidates.push_back(&*value);
    if (value->is_object()) {
        // The order is the priority: with a blank "detail" and a filled "message", the loop below
        // passes over the first and answers the second.
        for (std::string_view key : {"detail", "message", "error", "title"})
            candidates.push_back(value->find(key));
    }
    for (const auto* candidate : candidates) {
        if (candidate == nullptr || !candidate->is_string()) continue;
        std::string_view trimmed = text::trim(candidate->as_text());
        if (!trimmed.empty()) return std::string(trimmed);
    }
    return std::nullopt;
}

}  // namespace

std::string PosError::display() const {
    switch (kind_) {
        case Kind::Http:
            return "Velmora: " + text_;
        case Kind::Network:
            return "Sin conexión o error de red: " + text_;
        case Kind::InvalidResponse:
            return "Respuesta inválida del servidor (" + text_ + ").";
        case Kind::LocalDb:
            return "No se pudo leer la base de datos local (" + text_ + ").";
        case Kind::Unauthorized:
            return "Código de empresa, usuario o contraseña incorrectos.";
        case Kind::Message:
            return text_;
    }
    return text_;
}

std::string friendly_http_body(std::string_view body, std::string_view fallback) {
    std::string_view trimmed = text::trim(body);
    if (trimmed.empty()) return std::string(fallback);
    // A message found in JSON is returned at its full length; the limit below applies only to the
    // plain path, which also takes JSON that has no usable text.
    if (auto message = message_from_json(trimmed)) return *std::move(message);

    std::string_view plain = trimmed;
    while (!plain.empty() && plain.front() == '"') plain.remove_prefix(1);
    while (!plain.empty() && plain.back() == '"') plain.remove_suffix(1);
    plain = text::trim(plain);
    // A text of exactly 300 characters stays whole; one of 301 keeps its first 300 and gains the
    // ellipsis.
    if (text::char_count(plain) > max_plain_body_chars)
        return std::string(text::take_chars(plain, max_plain_body_chars)) + "…";
    return std::string(plain);
}

std::string pos_user_error_message(const PosError& error) {
    std::string base;
    // Http does not go through display(), whose own "Velmora: " would then appear twice.
    // Unauthorized also has its own text here: an expired session, where display() speaks of wrong
    // credentials.
    switch (error.kind()) {
        case PosError::Kind::Http:
            base = friendly_http_body(error.text(), "No se pudo completar la solicitud.");
            break;
        case PosError::Kind::Unauthorized:
            base = "Sesión expirada. Vuelve a iniciar sesión.";
            break;
        case PosError::Kind::Message:
            base = error.text();
            break;
        case PosError::Kind::Network:
        case PosError::Kind::InvalidResponse:
        case PosError::Kind::LocalDb:
            base = error.display();
            break;
    }
    std::string_view rest = base;
    // Only Http and Message texts can match, as the other kinds begin with fixed wording.
    // "__POS_BFF_BASE__ no definido" becomes "Velmora: no definido", the trim below removing the
    // space left behind.
    if (rest.starts_with(settings_global)) rest.remove_prefix(settings_global.size());
    return "Velmora: " + std::string(text::trim(rest));
}

}  // namespace quillmark_ui::core::error
