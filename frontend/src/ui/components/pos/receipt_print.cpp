/*
 * Keeps one print surface for the whole program, built on first request and shared with callers,
 * who may hold it past a replacement.
 */
#include "ui/components/pos/receipt_print.hpp"

namespace quillmark_ui::ui::components::pos::receipt_print {

std::shared_ptr<ReceiptPrintSurface> make_default_receipt_print_surface();

namespace {
std::shared_ptr<ReceiptPrintSurface>& current() {
    static std::shared_ptr<ReceiptPrintSurface> surface;
    return surface;
}
}  // namespace

std::shared_ptr<ReceiptPrintSurface> receipt_print_surface() {
    if (!current()) current() = make_default_receipt_print_surface();
    return current();
}

// Installing null drops the surface, so the next request builds the default.
void set_receipt_print_surface(std::shared_ptr<ReceiptPrintSurface> surface) {
    current() = std::move(surface);
}

}  // namespace quillmark_ui::ui::components::pos::receipt_print
