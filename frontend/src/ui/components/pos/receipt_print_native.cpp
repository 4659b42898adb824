// Natively there is no document to look into: the print goes straight to the page.
#include "toolkit/fn.hpp"
#include "toolkit/web/page.hpp"
#include "ui/components/pos/receipt_print.hpp"

namespace quillmark_ui::ui::components::pos::receipt_print {

namespace {
class NativeSurface final : public ReceiptPrintSurface {
public:
    ReceiptLogo logo() override { return ReceiptLogo::Absent; }
    void on_logo_settled(toolkit::Fn<void()>) override {}
    void print() override { toolkit::web::page().print(); }
};
}  // namespace

std::shared_ptr<ReceiptPrintSurface> make_default_receipt_print_surface() {
    return std::make_shared<NativeSurface>();
}

}  // namespace quillmark_ui::ui::components::pos::receipt_print
