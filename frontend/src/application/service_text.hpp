// service_text: the few text rules several services share (blank labels, the walk-in
// customer, the "Cliente: {}" note), so that each is written once.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/ascii.hpp"
#include "core/text.hpp"

namespace quillmark_ui::application::service_text {

// is_blank: empty after trimming Unicode white space (labels come from people).
inline bool is_blank(std::string_view text) {
    return core::text::trim(text).empty();
}

// equals_ignoring_ascii_case: only A-Z and a-z fold; every other byte compares exactly.
inline bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return core::ascii::iequals(a, b);
}

// is_consumidor_final: the walk-in customer's label, in any ASCII case.
inline bool is_consumidor_final(std::string_view label) {
    return equals_ignoring_ascii_case(label, "consumidor final");
}

// customer_notes: "Cliente: {label}", none for the walk-in customer.
inline std::optional<std::string> customer_notes(std::string_view label) {
    if (is_consumidor_final(label)) return std::nullopt;
    return "Cliente: " + std::string(label);
}

// storage_code: SQLite's primary result code in a database error text ("... (code: 13) ..."),
// however the layers between wrapped it.
inline std::optional<int> storage_code(std::string_view error) {
    constexpr std::string_view mark = "(code: ";
    const auto at = error.find(mark);
    if (at == std::string_view::npos) return std::nullopt;
    const char* first = error.data() + at + mark.size();
    int code = 0;
    auto [end, ec] = std::from_chars(first, error.data() + error.size(), code);
    if (ec != std::errc() || end == first) return std::nullopt;
    return code & 0xff;
}

// is_storage_fault: the till's own disk failed (full, read-only, I/O), not its data.
inline bool is_storage_fault(std::string_view error) {
    const auto code = storage_code(error);
    return code && (*code == 13 || *code == 8 || *code == 10);
}

// unsaved_sale_text: what the cashier reads when the till could not store a sale: that
// nothing was sent, why, and what to do.
inline std::string unsaved_sale_text(std::string_view error) {
    std::string why;
    std::string what = "Vuelva a cobrar; si el problema sigue, llame a soporte.";
    switch (storage_code(error).value_or(0)) {
        case 13:  // SQLITE_FULL
            why = "el disco de la caja está lleno";
            what = "Libere espacio en el disco de la caja y vuelva a cobrar.";
            break;
        case 8:  // SQLITE_READONLY
            why = "la base de datos de la caja es de solo lectura";
            what =
                "Revise que el disco y la carpeta de datos de la caja admitan escritura y vuelva a cobrar.";
            break;
        case 10:  // SQLITE_IOERR
            why = "el disco de la caja dio un error de lectura o escritura";
            what = "Revise el disco de la caja (puede estar lleno o dañado) y vuelva a cobrar.";
            break;
        default:
            why = std::string(error);
            if (!why.empty() && why.back() == '.') why.pop_back();
    }
    return "No se pudo guardar la venta en esta caja: " + why +
           ". La venta no se envió al servidor y la cuenta sigue abierta. " + what;
}

}  // namespace quillmark_ui::application::service_text
