// cash_outflow_voucher: the voucher dialog and its two layouts.
#include "ui/components/pos/cash_outflow_voucher.hpp"

#include <memory>
#include <vector>

#include <fmt/format.h>

#include "core/ascii.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/web/page.hpp"
#include "ui/components/pos/barcode_svg.hpp"

namespace quillmark_ui::ui::components::pos::cash_outflow_voucher {

using namespace toolkit::dom;
using core::money::format_cop_columbia;
using domain::credit_refund::CustomerCreditRefund;
using domain::expense::PosExpense;

namespace {

// Only an absent value becomes the dash; a present but empty string is returned as it is and
// prints as nothing.
std::string or_dash(const std::optional<std::string>& s) {
    return s ? *s : std::string("—");
}

// Used where two parts are joined with a space: when both are absent, the line still prints its
// label followed by a lone space, not a dash.
std::string or_empty(const std::optional<std::string>& s) {
    return s ? *s : std::string();
}

// Letter case is ignored, so "ADVANCE" and "advance" both count. RefundContent labels every other
// kind as a credit note, so a new kind needs its own case there.
bool is_advance(std::string_view kind) {
    return core::ascii::iequals(kind, "advance");
}

// Shared by both layouts. A voucher without a number still gets its heading, with a dash in the
// number's place, while barcode_of then leaves the code out.
Node header_block(const char* kind, const std::optional<std::string>& number, const core::DateTime& at) {
    return div(cls("text-center flex flex-col gap-0.5"),
               span(cls("text-[11px] uppercase tracking-widest text-slate-500"), kind),
               span(cls("text-2xl font-bold text-slate-900 break-all"), or_dash(number)),
               span(cls("text-xs text-slate-600"), format_voucher_date(at)));
}

// The label and value sit side by side with nothing between them, so each caller ends its label
// with a space, as in "Cliente: ".
Node line(const char* label, std::string value) {
    return p(cls("text-sm text-slate-800 break-words"), span(cls("text-slate-500"), label), std::move(value));
}

Node barcode_of(const std::optional<std::string>& number) {
    // The test for absence must come first, since the blank test dereferences the optional. Either
    // case yields an empty fragment, so callers can place the result without checking it.
    if (!number || core::text::is_blank(*number)) return Node::fragment({});
    return div(cls("flex justify-center pt-2"), barcode_svg::BarcodeSvg({*number}));
}

Node description_of(const std::optional<std::string>& description) {
    // Only absence removes the paragraph; an empty description that is present still renders an
    // empty one.
    if (!description) return Node::fragment({});
    return p(cls("text-xs text-slate-600 break-words"), *description);
}

Node ExpenseContent(const ExpenseVoucher& v) {
    const PosExpense& e = v.expense;
    // The name given with the voucher wins, then the expense's own supplier name, then a dash.
    std::string party = v.party_name ? *v.party_name : or_dash(e.supplier_name);
    // Code and name fall back separately: each takes the purchase account's value if present, else
    // the expense account's, else an empty string.
    std::string code =
        e.purchase_expense_account_code ? *e.purchase_expense_account_code : or_empty(e.expense_account_code);
    std::string name =
        e.purchase_expense_account_name ? *e.purchase_expense_account_name : or_empty(e.expense_account_name);
    return Node::fragment({
        header_block("Comprobante de gasto", e.voucher_number, e.voucher_date),
        line("Tercero: ", party),
        line("Cuenta gasto: ", code + " " + name),
        line("Pagado desde: ", or_dash(e.pos_payment_method_name)),
        div(cls("flex justify-between items-center rounded-lg border border-slate-300 px-3 py-2"),
            span(cls("font-bold text-slate-900"), "Monto"),
            span(cls("text-lg font-bold text-slate-900"), format_cop_columbia(e.amount))),
        description_of(e.description),
        barcode_of(e.voucher_number),
    });
}

Node RefundContent(const RefundVoucher& v) {
    const CustomerCreditRefund& r = v.refund;
    std::vector<Node> detail;
    // Without lines the heading is skipped too, so no title stands over an empty list; the
    // wrapping div below is still rendered.
    if (!r.lines.empty()) {
        detail.push_back(
            span(cls("text-[11px] uppercase tracking-widest text-slate-500"), "Detalle contable"));
        for (const auto& l : r.lines)
            detail.push_back(div(cls("flex justify-between gap-2 text-xs text-slate-700"),
                                 span(fmt::format("{} {}", is_advance(l.kind) ? "Anticipo" : "Nota crédito",
                                                  or_empty(l.source_document_number))),
                                 span(format_cop_columbia(l.amount))));
    }
    // The three balance figures are the record's own fields and are not computed or checked
    // against each other here. The minus sign before the amount paid is only text put in front of
    // the formatted value.
    return Node::fragment({
        header_block("Reembolso a cliente", r.voucher_number, r.voucher_date),
        line("Cliente: ", or_dash(r.customer_name)),
        line("Origen: ",
             or_empty(r.payment_source_account_code) + " " + or_empty(r.payment_source_account_name)),
        div(cls("flex flex-col gap-1 rounded-lg border border-slate-300 px-3 py-2 text-sm"),
            div(cls("flex justify-between gap-2"), span("Saldo a favor (antes)"),
                span(format_cop_columbia(r.balance_before))),
            div(cls("flex justify-between gap-2"), span("Monto entregado"),
                span("\u2212" + format_cop_columbia(r.amount_paid))),
            div(cls("flex justify-between gap-2 border-t border-slate-300 pt-1 font-bold"),
                span("Saldo restante"), span(format_cop_columbia(r.balance_after)))),
        div(cls("flex flex-col gap-1"), std::move(detail)),
        description_of(r.description),
        barcode_of(r.voucher_number),
    });
}

}  // namespace

// Day, month, hour and minute are padded to two digits and the year is not: day 5 of month 3 at
// 9:07 gives "05/03/", the year, then "09:07".
std::string format_voucher_date(const core::DateTime& at) {
    auto d = at.date();
    return fmt::format("{:02d}/{:02d}/{} {:02d}:{:02d}", d.day, d.month, d.year, at.hour(), at.minute());
}

Node CashOutflowVoucherModal(CashOutflowVoucherModalProps props) {
    // The closures below run after this function has returned, so they share ownership of the
    // props; capturing the parameter by reference would leave them dangling.
    auto m = std::make_shared<CashOutflowVoucherModalProps>(std::move(props));
    // Visibility follows the voucher alone. The close buttons only call on_close, so the dialog
    // goes away when the owner of the voucher clears it.
    return show(
        [m] { return m->voucher().has_value(); },
        [m] {
            DialogOptions options{
                layers::dialog, "bg-black/60 flex items-center justify-center p-4",
                "w-full max-w-sm max-h-[90vh] overflow-y-auto bg-white rounded-2xl shadow-xl "
                "p-5 flex flex-col gap-4 outline-none print:shadow-none print:p-0",
                "Comprobante", [m] { m->on_close(); }};
            return modal(std::move(options), [m] {
                return Node::fragment({
                    div(cls("flex items-center justify-between print:hidden"),
                        h2(cls("text-lg font-semibold text-slate-900"), "Comprobante"),
                        button(attr("type", "button"), attr("aria-label", "Cerrar"),
                               cls("w-8 h-8 rounded-full text-slate-500 hover:bg-slate-100"),
                               on("click", [m] { m->on_close(); }), "×")),
                    div(attr("id", "pos-cash-outflow-print"),
                        cls("flex flex-col gap-2 font-mono text-slate-900 bg-white"), dynamic([m] {
                            // The voucher is read inside the dynamic block, not captured when the
                            // dialog is built, so the printed content follows the current value.
                            auto v = m->voucher();
                            // The voucher may be cleared while this block still exists; without
                            // this test the next line would dereference an empty optional.
                            if (!v) return Node::fragment({});
                            // The pointer refers into the local copy `v`, so it must not be kept
                            // beyond this call.
                            if (const auto* e = std::get_if<ExpenseVoucher>(&*v)) return ExpenseContent(*e);
                            // With two alternatives, whatever is not an expense is a refund. A
                            // third alternative added to the variant would compile here but throw
                            // std::bad_variant_access.
                            return RefundContent(std::get<RefundVoucher>(*v));
                        })),
                    div(cls("flex gap-2 justify-end print:hidden"),
                        button(attr("type", "button"),
                               cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700"),
                               on("click", [m] { m->on_close(); }), "Cerrar"),
                        button(attr("type", "button"), cls("px-4 py-2 rounded-lg bg-slate-900 text-white"),
                               on("click", [] { toolkit::web::page().print(); }), "Imprimir")),
                });
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::cash_outflow_voucher
