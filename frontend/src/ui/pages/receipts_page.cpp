#include "ui/pages/receipts_page.hpp"

#include <memory>
#include <utility>

#include <fmt/format.h>

#include "core/money.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/cash_outflow_voucher.hpp"
#include "ui/pages/cash_page_parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using namespace cash_page_parts;
using core::Decimal;
using core::error::pos_user_error_message;
using core::money::format_cop_columbia;
using domain::receipt::PosReceipt;
using toolkit::reactive::create_signal;

namespace {

bool is_advance_type(std::string_view type) {
    static constexpr std::string_view advance = "anticipo";
    if (type.size() != advance.size()) return false;
    for (std::size_t i = 0; i < type.size(); ++i) {
        char c = type[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != advance[i]) return false;
    }
    return true;
}

std::string method_text(const PosReceipt& r) {
    if (r.pos_payment_method_name && !r.pos_payment_method_name->empty()) return *r.pos_payment_method_name;
    if (r.pos_payment_method_code && !r.pos_payment_method_code->empty()) return *r.pos_payment_method_code;
    return "—";
}

Node ReceiptRow(const PosReceipt& r, toolkit::Fn<void(core::Uuid)> on_void,
                toolkit::Fn<void(PosReceipt)> on_print, toolkit::Fn<void(PosReceipt)> on_correct) {
    const bool is_voided = r.status == voided;
    return tr(cls(is_voided ? voided_row_class : row_class),
              td(cls(cell_class), format_receipt_date(r.voucher_date)),
              td(cls(amount_cell_class), format_cop_columbia(r.amount)),
              td(cls(cell_class), with_detail(r.customer_name, r.customer_identification)),
              td(cls(cell_class), or_dash(r.description)), td(cls(cell_class), or_dash(r.reference)),
              td(cls(cell_class), method_text(r)), td(cls(cell_class), applied_invoices_text(r)),
              td(cls(wide_cell_class), or_dash(r.journal_entry_number)),
              td(cls(actions_cell_class),
                 row_actions(
                     is_voided, [on_print, r] { on_print(r); }, [on_correct, r] { on_correct(r); },
                     [on_void, id = r.customer_receipt_voucher_id] { on_void(id); })));
}

}  // namespace

std::string format_receipt_date(const core::DateTime& at) {
    return components::pos::cash_outflow_voucher::format_voucher_date(at);
}

std::string applied_invoices_text(const PosReceipt& r) {
    if (!r.applied_invoices.empty()) {
        std::string out;
        for (const auto& a : r.applied_invoices) {
            if (!out.empty()) out += "; ";
            out += fmt::format("{}: aplicado {} · pendiente {}", a.invoice_number,
                               format_cop_columbia(a.amount), format_cop_columbia(a.amount_pending));
        }
        return out;
    }
    if (is_advance_type(r.receipt_type) || r.customer_advance_id) return "Anticipo";
    return "—";
}

Node ReceiptsPageBody(ReceiptsServices services) {
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });

    auto receipts = create_signal<std::vector<PosReceipt>>({});
    auto loading = create_signal(true);
    auto page_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto dialog_open = create_signal(false);
    auto dialog_busy = create_signal(false);
    auto dialog_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto correct_target = create_signal<std::optional<PosReceipt>>(std::nullopt);
    auto confirm_open = create_signal(false);
    auto void_target = create_signal<std::optional<core::Uuid>>(std::nullopt);
    auto void_busy = create_signal(false);
    auto action_error = create_signal<std::optional<std::string>>(std::nullopt);

    auto total = [receipts] {
        Decimal sum;
        for (const auto& r : receipts.get())
            if (r.status != voided)
                if (auto s = sum + r.amount) sum = *s;
        return sum;
    };

    auto reload = [=] {
        loading.set(true);
        page_error.set(std::nullopt);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto reading = services.active_shift();
            auto shift = co_await std::move(reading);
            if (!*alive) co_return;
            if (!shift) {
                page_error.set(pos_user_error_message(shift.error()));
            } else if (!*shift) {
                receipts.set({});
                page_error.set(std::string(no_shift));
            } else {
                auto listing = services.list_receipts((*shift)->id);
                auto listed = co_await std::move(listing);
                if (!*alive) co_return;
                if (listed)
                    receipts.set(std::move(*listed));
                else
                    page_error.set(pos_user_error_message(listed.error()));
            }
            loading.set(false);
        });
    };
    reload();

    auto print = [=](PosReceipt receipt) {
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto reading = services.active_shift();
            auto shift = co_await std::move(reading);
            if (!*alive || !shift || !*shift) co_return;
            services.print_voucher(receipt, (*shift)->id);
        });
    };
    // Set when a correction voided the old receipt but its new one failed: closing the
    // dialog then reloads the list.
    auto stale = create_signal(false);
    auto close_dialog = [=](bool saved) {
        dialog_open.set(false);
        correct_target.set(std::nullopt);
        if (saved || stale.get_untracked()) {
            stale.set(false);
            reload();
        }
    };
    auto ask_void = [=](core::Uuid id) {
        action_error.set(std::nullopt);
        void_target.set(id);
        confirm_open.set(true);
    };
    auto confirm_void = [=] {
        auto target = void_target.get_untracked();
        if (!target || void_busy.get_untracked()) return;
        void_busy.set(true);
        toolkit::async::spawn_local([=, id = *target]() -> toolkit::async::Task<void> {
            auto voiding = services.void_receipt(id);
            auto voided_receipt = co_await std::move(voiding);
            if (!*alive) co_return;
            if (voided_receipt) {
                confirm_open.set(false);
                void_target.set(std::nullopt);
                action_error.set(std::nullopt);
                reload();
            } else {
                action_error.set(pos_user_error_message(voided_receipt.error()));
            }
            void_busy.set(false);
        });
    };
    auto on_correct = [=](PosReceipt r) {
        dialog_error.set(std::nullopt);
        correct_target.set(std::move(r));
        dialog_open.set(true);
    };

    return div(
        cls(page_class),
        page_heading("Cobros del turno", "Abono a facturas (CxC) o anticipo sin factura (1330).",
                     {back_to_pos_button(), new_record_button("+ Nuevo cobro", page_error,
                                                              [=] {
                                                                  dialog_error.set(std::nullopt);
                                                                  correct_target.set(std::nullopt);
                                                                  dialog_open.set(true);
                                                              })}),
        page_status(loading, "Cargando cobros…", page_error, action_error),
        record_table(
            {th(cls(head_class), "Fecha"), th(cls(head_class), "Monto"), th(cls(head_class), "Cliente"),
             th(cls(head_class), "Descripción"), th(cls(head_class), "Referencia"),
             th(cls(head_class), "Forma de pago"), th(cls(head_class), "Facturas aplicadas"),
             th(cls(wide_head_class), "Asiento"), th(cls(actions_head_class), "Acciones")},
            {tbody(empty_row([=] { return receipts.get().empty() && !loading.get(); }, "9",
                             "No hay cobros en este turno."),
                   for_each([receipts] { return receipts.get(); },
                            [](const PosReceipt& r) {
                                return r.customer_receipt_voucher_id.to_string() + std::to_string(r.status);
                            },
                            [=](const PosReceipt& r) { return ReceiptRow(r, ask_void, print, on_correct); })),
             tbody(tr(cls("border-t border-slate-200 bg-slate-50"),
                      td(attr("colspan", "1"), cls("px-3 py-3 font-medium text-slate-700 whitespace-nowrap"),
                         "Total cobros (activos)"),
                      td(cls("px-3 py-3 font-bold text-slate-900 whitespace-nowrap"),
                         [total] { return format_cop_columbia(total()); }),
                      td(attr("colspan", "7"))))}),
        components::pos::add_receipt_modal::AddReceiptModal({
            [dialog_open] { return dialog_open.get(); },
            dialog_busy,
            dialog_error,
            [correct_target] { return correct_target.get(); },
            [=](PosReceipt saved) {
                print(saved);
                close_dialog(true);
            },
            [close_dialog] { close_dialog(false); },
            services.dialog,
            [stale] { stale.set(true); },
        }),
        VoidConfirm({
            confirm_open,
            [] { return std::string("Anular cobro"); },
            [] {
                return std::string(
                    "Se generará un asiento de reversa y se deshará el abono/anticipo. Esta acción no borra "
                    "el "
                    "historial. ¿Continuar?");
            },
            action_error,
            void_busy,
            confirm_void,
            [void_target] { void_target.set(std::nullopt); },
        }));
}

Node ReceiptsPage() {
    return compact_aware_page([] { return ReceiptsPageBody(page_receipts_services()); });
}

}  // namespace quillmark_ui::ui::pages
