/*
 * Shows the receipts of the open shift and lets them be added, corrected, voided and printed. One
 * resource reads the list when the page body is built, and `reload` reads it again after a void or
 * a change made in the dialog. Printing is a separate action that first finds the open shift, and
 * it serves both the row button and a receipt just saved. Failures of the list and of voiding are
 * kept in separate messages.
 */
#include "ui/pages/receipts_page.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "application/cash_movements.hpp"
#include "application/services.hpp"
#include "common/result/result.hpp"
#include "core/ascii.hpp"
#include "core/error.hpp"
#include "core/money.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/add_receipt_modal.hpp"
#include "ui/components/pos/cash_outflow_voucher.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/cash_page_parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using namespace cash_page_parts;
using application::cash_movements::CashReceipts;
using core::Result;
using core::money::format_cop_columbia;
using domain::receipt::PosReceipt;
using kit::Cell;
using kit::CellKind;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;

namespace {

using Receipts = Listed<PosReceipt>;

// PrintJob: a receipt to print and the shift open when it was asked for.
struct PrintJob {
    PosReceipt receipt;
    std::optional<core::Uuid> shift;
};

Task<Result<PrintJob>> shift_for_print(std::shared_ptr<CashReceipts> svc, PosReceipt receipt) {
    // A failed read of the shift ends the task with that error. The shift is otherwise carried as
    // read, and the print action checks whether there is one.
    QM_CO_AWAIT_TRY(shift, svc->open_shift());
    co_return PrintJob{std::move(receipt), shift};
}

bool is_advance_type(std::string_view type) {
    // Letter case is ignored, so "Anticipo" and "ANTICIPO" both match.
    return core::ascii::iequals(type, "anticipo");
}

// Prefers the name, then the code, then a dash. An empty string counts as missing: a name of ""
// with the code "EF" gives "EF".
std::string method_text(const PosReceipt& r) {
    if (r.pos_payment_method_name && !r.pos_payment_method_name->empty()) return *r.pos_payment_method_name;
    if (r.pos_payment_method_code && !r.pos_payment_method_code->empty()) return *r.pos_payment_method_code;
    return "—";
}

struct RowHandlers {
    toolkit::Fn<void(core::Uuid)> on_void;
    toolkit::Fn<void(PosReceipt)> on_print;
    toolkit::Fn<void(PosReceipt)> on_correct;
};

Node ReceiptRow(const PosReceipt& r, const RowHandlers& h) {
    const bool is_voided = r.status == voided;
    // The action closures copy the receipt, or just its id for voiding, because `r` is a reference
    // that need not outlive this call. The cells must keep the column order of ReceiptTable.
    return kit::Row(
        {Cell(format_receipt_date(r.voucher_date)),
         Cell(CellKind::Amount, {text(format_cop_columbia(r.amount))}),
         Cell(CellKind::Text, {with_detail(r.customer_name, r.customer_identification)}),
         Cell(or_dash(r.description)), Cell(or_dash(r.reference)), Cell(method_text(r)),
         Cell(applied_invoices_text(r)), Cell(CellKind::Wide, {text(or_dash(r.journal_entry_number))}),
         Cell(CellKind::Actions,
              {row_actions(
                  is_voided, [on = h.on_print, r] { on(r); }, [on = h.on_correct, r] { on(r); },
                  [on = h.on_void, id = r.customer_receipt_voucher_id] { on(id); })})},
        is_voided);
}

// ReceiptTable: the receipts over a body of their own: the total of the active ones.
Node ReceiptTable(toolkit::Fn<std::vector<PosReceipt>()> receipts, toolkit::Fn<bool()> loading,
                  RowHandlers h) {
    // The total row spans the nine columns as 1 + 1 + 7, so adding or removing a column means
    // changing the last colspan and the cells of ReceiptRow too. The empty text waits until
    // loading is over.
    return kit::Table(
        {.columns = {{"Fecha"},
                     {"Monto"},
                     {"Cliente"},
                     {"Descripción"},
                     {"Referencia"},
                     {"Forma de pago"},
                     {"Facturas aplicadas"},
                     {"Asiento", true},
                     {"Acciones", false, true}},
         .rows = {for_each(
             receipts,
             [](const PosReceipt& r) {
                 // The status is part of the key, so a receipt that has been voided gets a new key
                 // and its row is built again. Keyed by id alone, the existing row could stay as
                 // it was, with its actions still offered.
                 return r.customer_receipt_voucher_id.to_string() + std::to_string(r.status);
             },
             [h](const PosReceipt& r) { return ReceiptRow(r, h); })},
         .empty = [=] { return receipts().empty() && !loading(); },
         .empty_text = "No hay cobros en este turno.",
         .foot = {tr(cls("border-t border-slate-200 bg-slate-50"),
                     td(attr("colspan", "1"), cls("px-3 py-3 font-medium text-slate-700 whitespace-nowrap"),
                        "Total cobros (activos)"),
                     td(cls("px-3 py-3 font-bold text-slate-900 whitespace-nowrap"),
                        [receipts] {
                            // The list is read inside the closure, so the total is worked out
                            // again after each reload.
                            return total_text(
                                active_total(receipts(), [](const PosReceipt& r) { return r.amount; }));
                        }),
                     td(attr("colspan", "7")))}});
}

}  // namespace

std::string format_receipt_date(const core::DateTime& at) {
    return components::pos::cash_outflow_voucher::format_voucher_date(at);
}

std::string applied_invoices_text(const PosReceipt& r) {
    // Applied invoices take precedence over the advance label. Two of them give "F1: aplicado … ·
    // pendiente …; F2: aplicado … · pendiente …", with the separator added only before the second
    // and later ones.
    if (!r.applied_invoices.empty()) {
        std::string out;
        for (const auto& a : r.applied_invoices) {
            if (!out.empty()) out += "; ";
            out += fmt::format("{}: aplicado {} · pendiente {}", a.invoice_number,
                               format_cop_columbia(a.amount), format_cop_columbia(a.amount_pending));
        }
        return out;
    }
    // Either sign is enough: the receipt's type or a linked advance.
    if (is_advance_type(r.receipt_type) || r.customer_advance_id) return "Anticipo";
    return "—";
}

Node ReceiptsPageBody() {
    auto svc = application::services::use_service<CashReceipts>();
    // Held outside the reader, so that every read is handed the same vector.
    auto listed_before = std::make_shared<std::vector<PosReceipt>>();
    // The source is a constant and so never triggers a new read; after the first one, only
    // `refetch` does.
    auto sheet = resource(
        [] { return 0; },
        [svc, listed_before](int) { return list_open_shift(svc, &CashReceipts::receipts, listed_before); });
    auto loading = [sheet] { return sheet.loading(); };
    // Without an answer the list reads as empty, which is why the table also checks `loading`
    // before saying there are no receipts.
    auto receipts = [sheet] { return sheet.value().value_or(Receipts{}).records; };
    auto page_error = page_error_of(sheet, loading);
    auto reload = [sheet] { sheet.refetch(); };
    auto action_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto d = record_dialog<PosReceipt>();

    // The voucher is printed for the shift open when it is asked for.
    auto print = action([svc](PosReceipt r) { return shift_for_print(svc, std::move(r)); },
                        [svc](const Result<PrintJob>& job) {
                            // Prints only if the shift was read and one is open; otherwise the
                            // action ends without a voucher.
                            if (job && job->shift) svc->print_voucher(job->receipt, *job->shift);
                        });
    auto on_print = [print](PosReceipt r) { print.run(std::move(r)); };

    // Supplies only the call that voids. Rows get `ask` and the page gets the confirmation, so the
    // row button goes through this flow and does not call the service itself.
    auto voiding =
        void_flow<core::Uuid>([svc](core::Uuid id) { return svc->void_receipt(id); }, action_error, reload);
    // A correction opens the same dialog as a new receipt. The target tells them apart: the
    // receipt here, nothing for "+ Nuevo cobro".
    RowHandlers rows{.on_void = voiding.ask, .on_print = on_print, .on_correct = [d](PosReceipt r) {
                         d.show(std::move(r));
                     }};

    return CashMovementPage({
        .title = "Cobros del turno",
        .subtitle = "Abono a facturas (CxC) o anticipo sin factura (1330).",
        .actions = {back_to_pos_button(),
                    new_record_button("+ Nuevo cobro", page_error, [d] { d.show(std::nullopt); })},
        .loading_text = "Cargando cobros…",
        .loading = loading,
        .page_error = page_error,
        .action_error = action_error,
        .sections = {ReceiptTable(receipts, loading, rows)},
        .dialogs = {components::pos::add_receipt_modal::AddReceiptModal({
            .is_open = [d] { return d.open.get(); },
            .correct_target = [d] { return d.target.get(); },
            .on_success =
                [d, on_print, reload](PosReceipt saved) {
                    // The saved receipt is printed through the same action as the row button, so
                    // it also needs an open shift.
                    on_print(std::move(saved));
                    // The flag tells a save from a cancel. Both ways of closing hand over
                    // `reload`, as records may have changed, which `stale` notes, even when the
                    // dialog is then cancelled.
                    d.close(true, reload);
                },
            .on_cancel = [d, reload] { d.close(false, reload); },
            .on_records_changed = [stale = d.stale] { stale.set(true); },
        })},
        .void_confirm =
            voiding.confirmation("Anular cobro",
                                 "Se generará un asiento de reversa y se deshará el abono/anticipo. "
                                 "Esta acción no borra el historial. ¿Continuar?",
                                 action_error),
    });
}

Node ReceiptsPage() {
    // Hands over a function, not a finished node, which leaves it to the wrapper when the body is
    // built.
    return compact_aware_page([] { return ReceiptsPageBody(); });
}

}  // namespace quillmark_ui::ui::pages
