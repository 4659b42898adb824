/*
 * Turns the upload status of a sale into a coloured label: one switch picks the colours, another
 * the text, and the chip joins them in a span. The status is taken by value, so a chip does not
 * change by itself; a new status needs a new chip.
 */
#include "ui/components/pos/status_chip.hpp"

#include <string>

#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::components::pos::status_chip {

using namespace toolkit::dom;

namespace {
const char* tone(OfflineSaleStatus status) {
    switch (status) {
        case OfflineSaleStatus::Pending:
            return "bg-amber-100 text-amber-800";
        case OfflineSaleStatus::Syncing:
            return "bg-sky-100 text-sky-800";
        case OfflineSaleStatus::Synced:
            return "bg-emerald-100 text-emerald-800";
        case OfflineSaleStatus::Failed:
            return "bg-rose-100 text-rose-800";
    }
    // Reached only by a value outside the four cases, which gets neutral grey.
    return "bg-slate-100 text-slate-700";
}
}  // namespace

const char* status_label(OfflineSaleStatus status) {
    switch (status) {
        case OfflineSaleStatus::Pending:
            return "Pendiente";
        case OfflineSaleStatus::Syncing:
            return "Sincronizando";
        case OfflineSaleStatus::Synced:
            return "Sincronizada";
        case OfflineSaleStatus::Failed:
            return "Fallida";
    }
    // The same stray value reads "Pendiente" here, so its grey colour is what sets it apart from a
    // real pending sale.
    return "Pendiente";
}

Node StatusChip(OfflineSaleStatus status) {
    return span(
        cls(std::string("inline-flex items-center rounded-full px-2 py-0.5 text-[10px] font-bold uppercase "
                        "tracking-wide ") +
            tone(status)),
        status_label(status));
}

}  // namespace quillmark_ui::ui::components::pos::status_chip
