// voucher_print_service: a cash receipt as a printable snapshot.
#include "application/voucher_print_service.hpp"

#include <string>
#include <vector>

#include "application/service_text.hpp"
#include "core/money.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::application::voucher_print_service {

using core::Decimal;
using domain::invoice_snapshot::InvoiceSnapshot;
using domain::payment::PaymentDraft;
using domain::receipt::PosReceipt;

namespace {

// receipt_voucher_snapshot compares the receipt's status with this; any other number is shown as
// "Posted".
inline constexpr std::int32_t voided_status = 2;

// Takes the method's name, then its code, then a fixed word. An empty text counts as missing, so
// the result is never empty.
std::string method_text(const PosReceipt& r) {
    if (r.pos_payment_method_name && !r.pos_payment_method_name->empty()) return *r.pos_payment_method_name;
    if (r.pos_payment_method_code && !r.pos_payment_method_code->empty()) return *r.pos_payment_method_code;
    return "Cobro";
}

std::string upper_ascii(std::string text) {
    for (auto& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Joins the description, unless blank, and one line per applied invoice under a heading. Newlines
// go only between lines, so there is none at the end, and a receipt with neither part gives an
// empty text.
std::string notes_text(const PosReceipt& r) {
    std::vector<std::string> lines;
    if (r.description && !service_text::is_blank(*r.description)) lines.push_back(*r.description);
    if (!r.applied_invoices.empty()) {
        lines.emplace_back("Aplicado a:");
        for (const auto& applied : r.applied_invoices)
            lines.push_back(applied.invoice_number + " — " +
                            core::money::format_cop_columbia(applied.amount));
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace

InvoiceSnapshot receipt_voucher_snapshot(const PosReceipt& receipt, const core::Uuid& shift_id) {
    const std::string method = method_text(receipt);
    // The kind is inferred from the text chosen above, so the method's name is used before its
    // code even here.
    const auto kind = domain::payment::infer_kind_from_pos_code(method);

    PaymentDraft draft = PaymentDraft::make(kind, receipt.amount, infrastructure::wire_time::random_bytes);
    draft.method_label = method;
    draft.pos_payment_method_id = receipt.pos_payment_method_id;
    draft.reference = receipt.reference;

    InvoiceSnapshot s{};
    s.document_id = receipt.customer_receipt_voucher_id;
    s.created_at = receipt.voucher_date;
    // Filled by position: the full amount stands first and third, zero second and fourth.
    // Reordering the fields of the totals type would silently change what is printed.
    s.totals = {receipt.amount, Decimal(0), receipt.amount, Decimal(0)};
    s.payment_kind = kind;
    s.payments.push_back(std::move(draft));
    s.customer_name = receipt.customer_name.value_or("Cliente");
    s.customer_id = receipt.customer_id;
    s.shift_id = shift_id;
    // A receipt with no journal entry number is numbered by the short form of its own id, in
    // capitals.
    s.document_number = receipt.journal_entry_number
                            ? *receipt.journal_entry_number
                            : upper_ascii(receipt.customer_receipt_voucher_id.short_id());
    s.status = receipt.status == voided_status ? "Anulado" : "Posted";
    s.is_cash_receipt = true;
    s.receipt_title = service_text::equals_ignoring_ascii_case(receipt.receipt_type, "Anticipo")
                          ? "Anticipo de cliente"
                          : "Abono / cobro de cliente";
    s.journal_entry_number = receipt.journal_entry_number;
    // Without a reference the description takes its place, so the same text can then appear both
    // here and in the notes.
    s.reference = receipt.reference ? receipt.reference : receipt.description;
    s.notes = notes_text(receipt);
    return s;
}

void show_receipt_voucher_print(const AppEnv& env, const PosReceipt& receipt, const core::Uuid& shift_id) {
    env.ctx.receipt.show(receipt_voucher_snapshot(receipt, shift_id));
}

}  // namespace quillmark_ui::application::voucher_print_service
