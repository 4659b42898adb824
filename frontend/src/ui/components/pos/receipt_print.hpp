// receipt_print: what the receipt's print needs of the page: the state of the logo inside
// "pos-receipt-print-area", its load and error events, and the print dialog. The browser's
// surface reads the real document; native tests install their own.
#pragma once

#include <memory>

#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::receipt_print {

enum class ReceiptLogo {
    Absent,   // no print area, no img inside it, or not an image element
    Loaded,   // finished loading (or failing)
    Loading,  // still on its way
};

class ReceiptPrintSurface {
public:
    virtual ~ReceiptPrintSurface() = default;
    virtual ReceiptLogo logo() = 0;
    // on_logo_settled: `fn` runs on the logo's load event and on its error event; the
    // listeners stay attached.
    virtual void on_logo_settled(toolkit::Fn<void()> fn) = 0;
    virtual void print() = 0;
};

// receipt_print_surface: the surface in use (the browser's in WebAssembly; natively one with
// no print area that prints through the page).
std::shared_ptr<ReceiptPrintSurface> receipt_print_surface();
void set_receipt_print_surface(std::shared_ptr<ReceiptPrintSurface> surface);

}  // namespace quillmark_ui::ui::components::pos::receipt_print
