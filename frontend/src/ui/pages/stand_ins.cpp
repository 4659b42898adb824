// stand_ins: placeholder components; see the header.
#include "ui/pages/stand_ins.hpp"

#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;

namespace {
Node page_stand_in(const char* name) {
    return div(cls("p-6 text-slate-500"), attr("data-stand-in", name),
               std::string("Página pendiente: ") + name);
}
}  // namespace

Node ShiftReportPage() {
    return page_stand_in("ShiftReportPage");
}
Node ShiftSalesPage() {
    return page_stand_in("ShiftSalesPage");
}
Node ShiftInvoicesPage() {
    return page_stand_in("ShiftInvoicesPage");
}
Node ShiftHistoryPage() {
    return page_stand_in("ShiftHistoryPage");
}

}  // namespace quillmark_ui::ui::pages
