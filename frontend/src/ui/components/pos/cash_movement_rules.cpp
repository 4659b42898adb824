// cash_movement_rules: the sources, labels, credit split and checks of the cash dialog.
#include "ui/components/pos/cash_movement_rules.hpp"

#include <fmt/format.h>

#include "common/json/json.hpp"
#include "core/ascii.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "domain/receipt.hpp"

namespace quillmark_ui::ui::components::pos::cash_movement_rules {

using core::PosError;
using core::money::format_cop_columbia;
using Fail = tl::unexpected<std::string>;

namespace {

// holds: whether `text` holds the lowered, trimmed `query` (an empty query holds in all).
bool holds(std::string_view text, const std::string& query) {
    // Only `text` is lowered here, so `query` must already have come through `lowered_query`:
    // "EFE" passed raw would not be found in "Efectivo", while "efe" is. The lowering is ASCII
    // only, so "É" and "é" stay different.
    return query.empty() || core::ascii::lower(text).find(query) != std::string::npos;
}

// Run once per filter, before its loop. " Banco " becomes "banco", and a query of blanks becomes
// empty, which `holds` takes as a match for every entry.
std::string lowered_query(std::string_view query) {
    return core::ascii::lower(core::text::trim(query));
}

// An id that is set but nil counts as missing. The test for none comes first because the second
// one dereferences.
bool nil_or_none(const std::optional<Uuid>& id) {
    return !id || id->is_nil();
}

// Text that is not blank comes back as typed, with its outer spaces.
std::optional<std::string> unless_blank(const std::string& text) {
    if (core::text::is_blank(text)) return std::nullopt;
    return text;
}

}  // namespace

std::vector<PosPaymentMethodConfig> payment_sources(const std::optional<PosCashierIdentity>& cashier) {
    std::vector<PosPaymentMethodConfig> out;
    if (!cashier) return out;
    for (const auto& m : cashier->allowed_payment_methods) {
        // Disabled methods and those without an account are dropped before the cash test, so a
        // code starting with "11" cannot bring them back.
        if (!m.is_enabled || nil_or_none(m.account_id)) continue;
        // The code alone is enough: "110505" passes without the flag, while "1305" needs
        // `account_is_cash_or_bank`.
        const bool code_11 = m.account_code && m.account_code->starts_with("11");
        if (m.account_is_cash_or_bank || code_11) out.push_back(m);
    }
    return out;
}

// The name is tested for presence only, so a name that is set but empty still wins over the code.
// The account's name and code must also be non-empty to be appended.
std::string source_label(const PosPaymentMethodConfig& m, bool with_code) {
    std::string base = m.pos_payment_method_name   ? *m.pos_payment_method_name
                       : m.pos_payment_method_code ? *m.pos_payment_method_code
                                                   : std::string("Forma de pago");
    // The account name goes before the code even when `with_code` is set: "Efectivo — Caja
    // general". The code shows only for an account that has no name.
    if (m.account_name && !m.account_name->empty()) return fmt::format("{} — {}", base, *m.account_name);
    if (with_code && m.account_code && !m.account_code->empty())
        return fmt::format("{} — {}", base, *m.account_code);
    return base;
}

// The search runs over the built label, so `with_code` must be the value the list is shown with.
// With it, "1105" finds an unnamed account of that code, but not a named one, whose label leaves
// the code out.
std::vector<PosPaymentMethodConfig> filter_sources(std::span<const PosPaymentMethodConfig> sources,
                                                   std::string_view query, bool with_code) {
    const std::string q = lowered_query(query);
    std::vector<PosPaymentMethodConfig> out;
    for (const auto& m : sources)
        if (holds(source_label(m, with_code), q)) out.push_back(m);
    return out;
}

std::string expense_account_label(const PurchaseExpenseAccount& a) {
    return fmt::format("{} — {}", a.code, a.name);
}

std::vector<PurchaseExpenseAccount> filter_expense_accounts(std::span<const PurchaseExpenseAccount> accounts,
                                                            std::string_view query) {
    const std::string q = lowered_query(query);
    std::vector<PurchaseExpenseAccount> out;
    // Code and name are searched apart, so a query that spans both, like the joined label, matches
    // neither.
    for (const auto& a : accounts)
        if (holds(a.code, q) || holds(a.name, q)) out.push_back(a);
    return out;
}

Checked<CreditParts> credit_parts(const CustomerCreditBalance& b) {
    using domain::credit_balance::AdvanceAllocation;
    using domain::credit_balance::CreditMemoAllocation;
    CreditParts parts;
    // The whole available credit is allocated as if a sale spent it, then summed by type: advances
    // of 30000 and 5000 with a credit memo of 20000 give 35000 and 20000.
    for (const auto& a : domain::credit_balance::allocate_credit_for_sale(b, b.total_available)) {
        const bool advance = std::holds_alternative<AdvanceAllocation>(a);
        Decimal& sum = advance ? parts.advances : parts.credit_memos;
        // `advance` also picks the alternative to read, since `std::get` throws on the wrong one.
        // The addition yields a result, and its error ends the split instead of leaving a partial
        // sum.
        auto added = sum + (advance ? std::get<AdvanceAllocation>(a).amount
                                    : std::get<CreditMemoAllocation>(a).amount);
        if (!added) return Fail(added.error().message);
        sum = *added;
    }
    return parts;
}

Checked<CheckedOutflow> check_outflow(const OutflowDraft& d) {
    auto amount = core::money::parse_initial_cash(d.amount);
    if (!amount) return Fail(amount.error());
    if (d.methods.empty())
        return Fail(
            "Ninguna forma de pago tiene cuenta 11* (caja/banco). Configúrelas en Formas de pago POS.");
    if (!d.method_id) return Fail("Seleccione el origen del pago.");
    // The kept id is looked up again in the present sources, so a method that has left the list is
    // refused. The pointer refers into `d.methods` and holds only as long as the draft.
    const PosPaymentMethodConfig* method = nullptr;
    for (const auto& pm : d.methods)
        if (pm.pos_payment_method_id == *d.method_id) method = &pm;
    if (!method) return Fail("Forma de pago no válida.");
    // The draft may carry any list, so the account is tested here too before it is dereferenced.
    if (nil_or_none(method->account_id))
        return Fail("La forma de pago seleccionada no tiene cuenta contable.");
    const Uuid source_account = *method->account_id;
    if (nil_or_none(d.warehouse_id)) return Fail("Seleccione la bodega. Configure bodegas en la caja POS.");
    if (!d.party) return Fail("Se requiere cliente o proveedor.");
    auto date = core::time::parse_local_date_at_local_now(d.date);
    if (!date) return Fail("Fecha no válida.");

    if (d.mode == OutflowMode::Expense) {
        // Tested before the chosen account, so that a register without accounts is told so, rather
        // than asked to select from an empty list.
        if (!d.has_accounts) return Fail("No hay cuentas de gasto habilitadas en esta caja.");
        if (!d.account_id) return Fail("Seleccione una cuenta de gasto.");
        // The values go in by position and several neighbours are ids, so their order must follow
        // the fields of `ExpenseInput`.
        return ExpenseInput{*amount,      d.description,   unless_blank(d.reference),
                            d.party->id,  d.account_id,    source_account,
                            *d.method_id, *d.warehouse_id, *date};
    }

    if (!d.party->is_customer_side()) return Fail("El reembolso solo aplica a clientes.");
    // A correction may go on without usable credit, since the old refund's own amount counts
    // towards the limit below.
    if (!d.credit && !d.corrected_refund) return Fail("No hay saldo a favor para reembolsar.");
    if (!amount->is_positive()) return Fail("El monto debe ser mayor a cero.");
    // The corrected refund's amount is added back because the new refund replaces it: credit of
    // 20000 and an old refund of 50000 allow up to 70000, so 70000 passes and 75000 fails.
    auto limit = (d.credit ? d.credit->total_available : Decimal{}) +
                 (d.corrected_refund ? d.corrected_refund->amount_paid : Decimal{});
    if (!limit) return Fail(limit.error().message);
    if (*amount > *limit)
        return Fail(fmt::format("El monto supera el saldo a favor ({})", format_cop_columbia(*limit)));
    CreateCustomerCreditRefundRequest request;
    request.customer_id = d.party->id;
    request.amount = *amount;
    request.payment_source_account_id = source_account;
    request.pos_payment_method_id = *d.method_id;
    request.warehouse_id = *d.warehouse_id;
    request.voucher_date = *date;
    // The reference box is saved as the refund's notes, and is left out when blank; the
    // description is trimmed and may end up empty.
    request.notes = unless_blank(d.reference);
    request.description = std::string(core::text::trim(d.description));
    return request;
}

Checked<ReceiptInput> check_receipt(const ReceiptDraft& d) {
    auto amount = core::money::parse_initial_cash(d.amount);
    if (!amount) return Fail(amount.error());
    if (!d.customer_id) return Fail("Seleccione el cliente.");
    if (d.methods.empty())
        return Fail("Ninguna forma de pago tiene cuenta 11. Configúrelas en Formas de pago POS.");
    if (!d.source_account_id)
        return Fail("Seleccione la cuenta / origen del cobro (busque Transferencia, Efectivo, etc.).");
    bool known = false;
    // Both sides are optional ids. The chosen one is known to be set by now, so a method without
    // an account cannot match it.
    for (const auto& pm : d.methods)
        if (pm.account_id == d.source_account_id) known = true;
    if (d.source_account_id->is_nil() || !known)
        return Fail("Seleccione la cuenta / origen del cobro de la lista.");
    if (core::text::is_blank(d.method_label)) return Fail("Seleccione la forma de pago.");
    // The receipt keeps an account rather than a method, so the method's id is worked out from the
    // label and the account together.
    auto method_id =
        domain::receipt::resolve_pos_payment_method_id(d.methods, d.method_label, *d.source_account_id);
    if (nil_or_none(d.warehouse_id)) return Fail("Seleccione la bodega.");
    auto date = core::time::parse_local_date_at_local_now(d.date);
    if (!date) return Fail("Fecha no válida.");
    return ReceiptInput{*amount,
                        description_or_default(d.description, d.invoice_id),
                        unless_blank(d.reference),
                        d.customer_id,
                        *d.source_account_id,
                        method_id,
                        *d.warehouse_id,
                        *date,
                        d.invoice_id};
}

std::string description_or_default(const std::string& description, const std::optional<Uuid>& invoice_id) {
    // A typed description is returned untrimmed; only a blank one gives way to the default.
    if (!core::text::is_blank(description)) return description;
    return invoice_id ? "Abono a factura" : "Anticipo cliente";
}

std::string invoice_lookup_error(const PosError& error) {
    if (error.kind() == PosError::Kind::Http && error.status() == 404)
        return "No se encontró una factura con ese número.";
    if (error.kind() == PosError::Kind::Http && error.status() == 400) {
        // A body of {"error":"Factura anulada"} shows just that sentence. A body that is no JSON
        // object, or whose "error" is missing or not a string, is shown whole.
        if (auto body = common::json::parse(error.text()); body && body->is_object())
            if (const auto* e = body->find("error"); e && e->is_string()) return std::string(e->as_text());
        return error.text();
    }
    return fmt::format("No se pudo buscar la factura: {}", error.display());
}

}  // namespace quillmark_ui::ui::components::pos::cash_movement_rules
