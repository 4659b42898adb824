/*
 * Builds a receipt from an invoice snapshot, shows it in a dialog and prints it. ReceiptModal
 * follows the receipt signal of the POS context and gives each snapshot to receipt_panel, which
 * puts a title, an optional warning and the buttons around ReceiptBody. ReceiptBody stacks the
 * blocks in paper order, and the snapshot's flags for returns, cash receipts, orders and queued
 * sales decide what they print. The dialog's bars and the warning are marked as hidden in print.
 * Printing waits for the logo, but only up to a time limit.
 */
#include "ui/components/pos/receipt_modal.hpp"

#include <chrono>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "ui/components/pos/barcode_svg.hpp"
#include "ui/components/pos/receipt_print.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::receipt_modal {

using namespace toolkit::dom;
using core::Decimal;
using core::money::format_cop_columbia;
using domain::cart::CartLine;
using domain::payment::PaymentDraft;
using domain::payment::PaymentMethodKind;

namespace {

// Text of nothing but blanks counts as absent, so no label is printed with an empty value. Callers
// print the text itself untrimmed.
bool present(const std::optional<std::string>& s) {
    return s && !core::text::trim(*s).empty();
}

std::string money(const Decimal& d) {
    return format_cop_columbia(d);
}

// An amount too large for the decimal type prints as a dash, never as a wrong figure.
std::string money(const core::DecimalResult& d) {
    return d ? format_cop_columbia(*d) : std::string("—");
}

std::string two_digits(unsigned v) {
    return fmt::format("{:02d}", v);
}

// The stored wall-clock time as it is: the snapshots already hold local time.
std::string elaboration_date(const core::DateTime& t) {
    // Day, month, hour and minute are padded to two digits: 5 March 2024 at 9:07 gives
    // "05/03/2024, 09:07".
    auto d = t.date();
    return fmt::format("{}/{}/{}, {}:{}", two_digits(d.day), two_digits(d.month), d.year,
                       two_digits(t.hour()), two_digits(t.minute()));
}

// `classes` replaces the default and is not added to it, so a caller that wants bold or indented
// text has to repeat the flex classes that push the value to the right.
Node row(std::string label, std::string value, const char* classes = "flex justify-between gap-2") {
    return div(cls(classes), span(std::move(label)), span(cls("text-right"), std::move(value)));
}

// Without tenant data the receipt still prints, headed "EMPRESA" and with no logo or contact
// lines.
Node header_block(const std::optional<domain::tenant_info::TenantPosInfo>& tenant) {
    std::vector<Node> parts;
    if (tenant) {
        if (auto src = tenant_logo_img_src(*tenant))
            parts.push_back(img(attr("src", *src), attr("alt", "Logo empresa"),
                                cls("mx-auto max-h-14 max-w-[42mm] object-contain")));
    }
    parts.push_back(div(cls("font-bold uppercase"), tenant ? tenant->company_name : std::string("EMPRESA")));
    if (tenant) {
        if (present(tenant->nit)) parts.push_back(div("NIT: " + *tenant->nit));
        if (present(tenant->address)) parts.push_back(div(*tenant->address));
        if (present(tenant->phone)) parts.push_back(div("tel." + *tenant->phone));
    }
    return div(cls("text-center flex flex-col gap-0.5"), std::move(parts));
}

Node document_block(const InvoiceSnapshot& s) {
    std::vector<Node> parts;
    std::string heading = domain::invoice_snapshot::receipt_heading(s);
    // Orders, returns and cash receipts get a larger heading than a plain sale, and a cash
    // receipt's is also in capitals.
    if (s.is_order || s.is_return || s.is_cash_receipt)
        parts.push_back(div(cls(s.is_cash_receipt ? "text-base font-bold uppercase" : "text-base font-bold"),
                            std::move(heading)));
    else
        parts.push_back(div(cls("font-bold"), std::move(heading)));
    parts.push_back(div("No. " + domain::invoice_snapshot::receipt_number(s)));
    if (s.is_return) {
        if (present(s.returned_invoice_number))
            parts.push_back(div("Factura: " + *s.returned_invoice_number));
        if (present(s.credit_memo_number)) parts.push_back(div("Nota crédito: " + *s.credit_memo_number));
    }
    if (s.journal_entry_number) parts.push_back(div("Asiento: " + *s.journal_entry_number));
    // A queued sale has not been synchronised yet, so the customer is told that the invoice is
    // assigned later.
    if (s.is_queued) parts.push_back(div("Sin conexión: la factura se asignará al sincronizar."));
    parts.push_back(div("Fecha de elaboración: " + elaboration_date(s.created_at)));
    return div(cls("text-center flex flex-col gap-0.5"), std::move(parts));
}

Node party_block(const InvoiceSnapshot& s, const std::optional<std::string>& cashier) {
    auto pair = [](const char* label, std::string value) {
        return div(cls("grid grid-cols-[6rem_1fr] gap-1"), span(label),
                   span(cls("break-words"), std::move(value)));
    };
    return div(cls("flex flex-col gap-0.5"), pair("Cliente:", s.customer_name), pair("C.C / NIT:", "—"),
               pair("Vendedor:", domain::invoice_snapshot::receipt_seller_name(s, cashier)));
}

// Lines are numbered from 1 in snapshot order. The closing count is of lines, not units: 3 units
// of one product and 2 of another print "Total Ítems: 2".
Node items_block(const InvoiceSnapshot& s) {
    std::vector<Node> rows;
    for (std::size_t i = 0; i < s.lines.size(); ++i) rows.push_back(ReceiptLineView(i + 1, s.lines[i]));
    return div(cls("flex flex-col gap-1"),
               div(cls("grid grid-cols-[2rem_1fr_1fr_1fr] gap-1 font-bold"), span("Ít."), span("Cant."),
                   span(cls("text-right"), "Vr. Unit"), span(cls("text-right"), "Valor")),
               div(cls("flex flex-col gap-1"), std::move(rows)),
               div("Total Ítems: " + std::to_string(s.lines.size())));
}

Node totals_block(const InvoiceSnapshot& s) {
    std::vector<Node> parts;
    // A cash receipt has no breakdown and prints just its total.
    if (!s.is_cash_receipt) {
        // Gross is worked back from the stored totals: base, plus IVA, plus the discount already
        // taken off. With a base of 100,000, IVA of 19,000 and a discount of 5,000 it is 124,000.
        // A first sum that fails is returned at once, since it holds no value to add to, and is
        // printed as a dash.
        auto gross = [&]() -> core::DecimalResult {
            auto a = s.totals.subtotal_base + s.totals.total_iva;
            if (!a) return a;
            return *a + s.totals.total_discount;
        }();
        parts.push_back(row("Total bruto:", money(gross)));
        parts.push_back(row("Descuentos:", money(s.totals.total_discount)));
        parts.push_back(row("Subtotal:", money(s.totals.subtotal_base)));
        parts.push_back(row("IVA:", money(s.totals.total_iva)));
    }
    parts.push_back(row(s.is_return ? "TOTAL DEVUELTO:" : "TOTAL:", money(s.totals.total),
                        "flex justify-between gap-2 font-bold text-sm"));
    return div(cls("flex flex-col gap-0.5"), std::move(parts));
}

// A snapshot with a payment list prints one entry for each payment; one without falls back to its
// single payment kind and received amount. A return prints neither, though its reference can still
// appear.
Node payments_block(const InvoiceSnapshot& s) {
    std::vector<Node> parts;
    if (!s.is_return) {
        if (!s.payments.empty()) {
            parts.push_back(div(cls("font-bold"), "Formas de pago:"));
            for (const auto& p : s.payments) parts.push_back(PaymentLine(p));
        } else {
            parts.push_back(div("Forma de pago: " + std::string(s.payment_kind.label_es())));
            if (s.received_amount) {
                parts.push_back(row("Recibido:", money(*s.received_amount)));
                // A received amount without a stored change prints a change of zero.
                parts.push_back(row("Vuelto:", money(s.change_amount.value_or(Decimal{}))));
            }
        }
    }
    // Limited to snapshots without a payment list, because PaymentLine prints each payment's own
    // reference.
    if (s.payments.empty() && present(s.reference)) parts.push_back(div("Ref.: " + *s.reference));
    return div(cls("flex flex-col gap-0.5"), std::move(parts));
}

}  // namespace

std::optional<std::string> barcode_value_for_snapshot(const InvoiceSnapshot& snapshot) {
    return domain::invoice_snapshot::receipt_barcode_value(snapshot);
}

// Gives the stored logo text, trimmed, as the image source, or nothing when it is missing or
// blank. The result is a new string because the trimmed view points into `tenant`.
std::optional<std::string> tenant_logo_img_src(const domain::tenant_info::TenantPosInfo& tenant) {
    if (!tenant.logo_base64) return std::nullopt;
    std::string_view src = core::text::trim(*tenant.logo_base64);
    if (src.empty()) return std::nullopt;
    return std::string(src);
}

namespace {
// `print_once` is taken by value so that the coroutine owns it during the four-second sleep; a
// reference could outlive what it refers to.
toolkit::async::Task<void> print_after_limit(toolkit::Fn<void()> print_once) {
    co_await toolkit::async::sleep(std::chrono::milliseconds(4000));
    print_once();
}
}  // namespace

// Each run of the returned jobs starts one print_after_limit with the callback it is given.
ReceiptPrints receipt_prints() {
    return toolkit::async::jobs([](toolkit::Fn<void()> print_once) { return print_after_limit(print_once); });
}

void print_receipt_when_logo_ready(const ReceiptPrints& prints) {
    auto surface = receipt_print::receipt_print_surface();
    // Any state other than loading leaves nothing to wait for, so the receipt prints at once.
    if (surface->logo() != receipt_print::ReceiptLogo::Loading) {
        surface->print();
        return;
    }
    // Load, error and the timer race; each press has its own flag.
    auto printed = std::make_shared<bool>(false);
    // Whichever caller comes first prints, and the later ones find the flag set. It is set before
    // printing, so a call that arrives while the print is under way does nothing.
    auto print_once = [surface, printed] {
        if (*printed) return;
        *printed = true;
        surface->print();
    };
    // If the logo settles after one second, the receipt prints then and the timer at four seconds
    // does nothing. If it never settles, the timer prints without waiting further.
    surface->on_logo_settled(print_once);
    prints.run(print_once);
}

Node DashedSeparator() {
    return div(cls("border-t border-dashed border-black my-2"));
}

// `index` is the number printed, counted from 1. The unit price is the line's effective one, while
// the value at the right is its total after the discount.
Node ReceiptLineView(std::size_t index, CartLine line) {
    std::vector<Node> parts;
    parts.push_back(div(cls("grid grid-cols-[2rem_1fr_1fr_1fr] gap-1"), span(std::to_string(index)),
                        span(line.quantity.to_string() + " UNI"),
                        span(cls("text-right"), money(line.effective_unit_price())),
                        span(cls("text-right"), money(line.discounted_total()))));
    parts.push_back(div(cls("break-words"), line.product.name + " / " + line.product.sku));
    auto discount = line.discount_amount();
    // A discount of zero prints no line. One that could not be computed does print, with a dash
    // for the amount, so the customer still sees that a discount applies. The missing value must
    // be tested first, as it cannot be asked whether it is positive.
    if (!discount || discount->is_positive())
        parts.push_back(div(fmt::format("Desc. {}{} (-{})", line.discount_value.to_string(),
                                        line.discount_kind.as_api(), money(discount))));
    return div(cls("flex flex-col"), std::move(parts));
}

Node PaymentLine(PaymentDraft payment) {
    std::vector<Node> parts;
    // The label stored with the payment wins over the general name of its kind.
    std::string label =
        payment.method_label ? *payment.method_label : std::string(payment.method_kind.label_es());
    parts.push_back(row(std::move(label), money(payment.amount)));
    // Received cash and change are printed for cash alone, even if another method carries a
    // received amount.
    if (payment.method_kind == PaymentMethodKind::Cash && payment.received_amount) {
        parts.push_back(row("Recibido", money(*payment.received_amount), "flex justify-between gap-2 pl-2"));
        // A change that is zero or cannot be computed is left out, unlike in the fallback of
        // payments_block, which prints the change whenever an amount was received.
        if (auto change = payment.change_amount(); change && change->is_positive())
            parts.push_back(row("Vuelto", money(*change), "flex justify-between gap-2 pl-2"));
    }
    if (present(payment.reference))
        parts.push_back(row("Ref", *payment.reference, "flex justify-between gap-2 pl-2"));
    return div(cls("flex flex-col"), std::move(parts));
}

// Tenant and cashier are read untracked, so a later change of either does not rebuild a receipt
// already on screen. The POS context must exist.
Node ReceiptBody(InvoiceSnapshot snapshot) {
    auto ctx = state::app_state::expect_pos_context();
    auto tenant = ctx.session.tenant_info().get_untracked();
    std::optional<std::string> cashier;
    // An empty display name is passed on as no cashier at all.
    if (auto session = ctx.session.cashier().get_untracked(); session && !session->display_name.empty())
        cashier = session->display_name;
    const InvoiceSnapshot& s = snapshot;

    std::vector<Node> parts;
    parts.push_back(header_block(tenant));
    parts.push_back(DashedSeparator());
    parts.push_back(document_block(s));
    parts.push_back(DashedSeparator());
    parts.push_back(party_block(s, cashier));
    parts.push_back(DashedSeparator());
    // On a cash receipt the notes stand where the items would be, which is why the notes block
    // further down leaves cash receipts out.
    if (s.is_cash_receipt) {
        parts.push_back(div(cls("whitespace-pre-wrap break-words"), s.notes.value_or("")));
        parts.push_back(DashedSeparator());
    } else {
        parts.push_back(items_block(s));
    }
    parts.push_back(totals_block(s));
    parts.push_back(DashedSeparator());
    parts.push_back(payments_block(s));
    parts.push_back(DashedSeparator());
    if (!s.is_cash_receipt && present(s.notes)) {
        parts.push_back(div(cls("text-[10px] whitespace-pre-wrap break-words"), *s.notes));
        parts.push_back(DashedSeparator());
    }
    // The queued test comes first, so a sale awaiting synchronisation gets the notice and its
    // barcode value is not even asked for. Otherwise a snapshot without a barcode value prints
    // nothing here.
    if (s.is_queued)
        parts.push_back(div(cls("text-center"), "Pendiente de sincronizar — sin código de barras aún."));
    else if (auto value = barcode_value_for_snapshot(s))
        parts.push_back(barcode_svg::BarcodeSvg({*value}));
    parts.push_back(div(cls("text-center text-[10px] mt-2"),
                        s.is_return ? "Devolución registrada." : "¡Gracias por su compra!"));
    return div(attr("id", print_area_id), cls("font-mono text-xs text-black bg-white flex flex-col"),
               std::move(parts));
}

namespace {

// The order of the tests ranks the flags: a snapshot marked as both a return and an order is
// titled as a return.
std::string dialog_title(const InvoiceSnapshot& s) {
    if (s.is_return) return "Comprobante de devolución";
    if (s.is_cash_receipt) return "Comprobante de cobro";
    if (s.is_order) return "Orden";
    return "Venta registrada";
}

Node receipt_panel(const InvoiceSnapshot& snapshot, const toolkit::Fn<void()>& close) {
    // Changes only the button's label: "Cerrar" and "Nueva venta" both run the same `close`.
    bool plain_close = snapshot.is_cash_receipt || snapshot.is_return;
    // Made once for the panel and captured by the print button, so all its presses go through the
    // same jobs.
    auto prints = receipt_prints();
    return Node::fragment({
        div(cls("flex items-center justify-between px-5 py-3 border-b border-slate-200 print:hidden"),
            h2(cls("text-lg font-semibold text-slate-900"), dialog_title(snapshot)),
            button(attr("type", "button"), attr("aria-label", "Cerrar"),
                   cls("w-9 h-9 rounded-lg text-xl text-slate-500 hover:bg-slate-100"), on("click", close),
                   "×")),
        snapshot.store_warning ? p(cls("mx-5 mt-3 text-sm text-amber-800 bg-amber-50 border border-amber-200 "
                                       "rounded-lg px-3 py-2 "
                                       "print:hidden"),
                                   attr("role", "alert"), *snapshot.store_warning)
                               : Node::fragment({}),
        div(cls("flex-1 min-h-0 overflow-y-auto px-5 py-4 flex justify-center"),
            div(cls("w-[72mm] max-w-full"), ReceiptBody(snapshot))),
        div(cls("flex gap-2 px-5 py-3 border-t border-slate-200 print:hidden"),
            kit::Button({.label = plain_close ? "Cerrar" : "Nueva venta",
                         .on_click = close,
                         .tone = kit::Tone::Secondary,
                         .large = true,
                         .place = "flex-1"}),
            kit::Button({.label = "Imprimir",
                         .on_click = [prints] { print_receipt_when_logo_ready(prints); },
                         .large = true,
                         .place = "flex-1"})),
    });
}

}  // namespace

Node ReceiptModal() {
    auto ctx = state::app_state::expect_pos_context();
    toolkit::Fn<void()> close = [ctx] { ctx.receipt.close(); };
    // Tests only whether a snapshot exists, and leaves its content to the dynamic part inside the
    // dialog.
    return show([ctx] { return ctx.receipt.snapshot().get().has_value(); },
                [ctx, close] {
                    DialogOptions options{
                        layers::dialog,
                        "receipt-modal-overlay bg-black/40 flex items-center justify-center p-4",
                        "w-full max-w-md max-h-full bg-white rounded-2xl shadow-xl flex flex-col "
                        "outline-none print:shadow-none",
                        "", close};
                    return modal(std::move(options), [ctx, close] {
                        // A new snapshot while the dialog is open replaces the receipt shown.
                        return dynamic([ctx, close] {
                            auto snapshot = ctx.receipt.snapshot().get();
                            // The signal can be emptied while this part still exists, as happens
                            // on closing, so an empty fragment is returned before the snapshot is
                            // dereferenced.
                            if (!snapshot) return Node::fragment({});
                            return receipt_panel(*snapshot, close);
                        });
                    });
                });
}

}  // namespace quillmark_ui::ui::components::pos::receipt_modal
