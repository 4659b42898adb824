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

Node ConnectivityBar() {
    // An empty node, so the layout that holds the bar shows no pending text in its place.
    return Node();
}

Node ShiftReportPage() {
    // The name is typed by hand here and in each page below, so it must be kept equal to the
    // function's own.
    return page_stand_in("ShiftReportPage");
}
Node ExpensesPage() {
    return page_stand_in("ExpensesPage");
}
Node InventoryAdjustPage() {
    return page_stand_in("InventoryAdjustPage");
}
Node InventoryAdjustAdminPage() {
    return page_stand_in("InventoryAdjustAdminPage");
}
Node ReceiptsPage() {
    return page_stand_in("ReceiptsPage");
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
Node ReturnsPage() {
    return page_stand_in("ReturnsPage");
}
Node PendingPaymentsPage() {
    return page_stand_in("PendingPaymentsPage");
}
Node LayawaysPage() {
    return page_stand_in("LayawaysPage");
}
Node PosOrdersPage() {
    return page_stand_in("PosOrdersPage");
}

}  // namespace quillmark_ui::ui::pages
