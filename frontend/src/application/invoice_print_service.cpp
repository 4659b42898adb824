// invoice_print_service: snapshots of issued invoices and of orders.
#include "application/invoice_print_service.hpp"

#include <utility>

#include "application/primary_payment.hpp"
#include "application/service_text.hpp"
#include "infrastructure/api/invoices_api.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::application::invoice_print_service {

namespace invoices_api = infrastructure::api::invoices_api;
using domain::cart::DiscountKind;
using domain::cart::PosCart;
using domain::payment::PaymentMethodKind;
using infrastructure::wire_time::random_bytes;

namespace {

// Primary payment of a document: with no drafts, a cash payment of the whole total.
PaymentDraft primary_or_cash(const std::vector<PaymentDraft>& drafts, const Decimal& total) {
    if (auto best = primary_payment::largest_draft(drafts)) return *best;
    return PaymentDraft::make(PaymentMethodKind::Cash, total, random_bytes);
}

// The invoice reprint and the fulfilled order print alike; only lines and seller differ.
InvoiceSnapshot paid_document(const Uuid& invoice_id, const Uuid& shift_id, const std::string& customer_name,
                              const std::string& invoice_number, const Decimal& total,
                              std::vector<CartLine> lines, std::vector<PaymentDraft> drafts,
                              std::optional<std::string> seller_name, core::DateTime now) {
    const PaymentDraft primary = primary_or_cash(drafts, total);
    InvoiceSnapshot s{};
    s.document_id = invoice_id;
    s.created_at = now;
    s.totals = totals_from_lines(lines, total);
    s.lines = std::move(lines);
    s.payment_kind = primary.method_kind;
    s.payments = std::move(drafts);
    s.customer_name = customer_name;
    s.shift_id = shift_id;
    s.document_number = invoice_number;
    s.status = "Paid";
    s.seller_name = std::move(seller_name);
    s.received_amount = primary.received_amount;
    s.change_amount = primary.change_amount();
    s.reference = primary.reference;
    return s;
}

bool starts_with_receivables_group(const std::optional<std::string>& account_code) {
    if (!account_code) return false;
    return core::text::trim(*account_code).starts_with("13");
}

}  // namespace

Task<Result<void>> show_receipt_for_invoice(AppEnv env, Uuid invoice_id, Uuid shift_id,
                                            std::string customer_name, std::string invoice_number,
                                            Decimal total, std::string payment_method_text) {
    auto fetching = invoices_api::fetch_invoice_payments(env.api, invoice_id);
    auto payments = co_await std::move(fetching);
    std::vector<PaymentDraft> drafts;
    if (payments)
        for (const auto& line : *payments) drafts.push_back(payment_line_to_draft(line));
    if (drafts.empty() && !service_text::is_blank(payment_method_text)) {
        PaymentMethodKind kind = domain::payment::infer_kind_from_pos_code(payment_method_text);
        if (kind == PaymentMethodKind::Other) kind = PaymentMethodKind::from_api(payment_method_text);
        PaymentDraft draft = PaymentDraft::make(kind, total, random_bytes);
        draft.method_label = payment_method_text;
        drafts.push_back(std::move(draft));
    }
    QM_CO_AWAIT_TRY(snapshot,
                    build_snapshot_from_invoice(env, invoice_id, shift_id, std::move(customer_name),
                                                std::move(invoice_number), total, std::move(drafts)));
    env.ctx.receipt.show(std::move(snapshot));
    co_return Result<void>{};
}

Task<Result<InvoiceSnapshot>> build_snapshot_from_invoice(AppEnv env, Uuid invoice_id, Uuid shift_id,
                                                          std::string customer_name,
                                                          std::string invoice_number, Decimal total,
                                                          std::vector<PaymentDraft> drafts) {
    QM_CO_AWAIT_TRY(details, invoices_api::fetch_invoice_lines(env.api, invoice_id));
    std::vector<CartLine> lines;
    lines.reserve(details.size());
    for (const auto& d : details) lines.push_back(line_detail_to_cart(d));
    co_return paid_document(invoice_id, shift_id, customer_name, invoice_number, total, std::move(lines),
                            std::move(drafts), std::nullopt, env.clock());
}

InvoiceSnapshot snapshot_from_order_fulfill(const Uuid& invoice_id, const Uuid& shift_id,
                                            const std::string& customer_name,
                                            const std::string& invoice_number, const Decimal& total,
                                            const std::vector<CartLine>& lines,
                                            const std::vector<PaymentDraft>& drafts,
                                            const std::optional<std::string>& seller_name) {
    return paid_document(invoice_id, shift_id, customer_name, invoice_number, total, lines, drafts,
                         seller_name, infrastructure::wire_time::utc_now());
}

InvoiceSnapshot snapshot_from_published_order(
    const toolkit::reactive::ReadSignal<std::optional<domain::auth::PosCashierIdentity>>& session,
    const Uuid& shift_id, const order_service::OrderOutcomeView& outcome, const std::string& customer_name,
    const std::vector<CartLine>& lines) {
    InvoiceSnapshot s{};
    s.document_id = outcome.sales_order_id;
    s.created_at = infrastructure::wire_time::utc_now();
    s.lines = lines;
    s.totals = totals_from_lines(lines, outcome.total);
    s.payment_kind = PaymentMethodKind::Cash;
    s.customer_name = customer_name;
    s.shift_id = shift_id;
    s.document_number = outcome.order_number;
    s.status = "Orden publicada";
    session.with_untracked([&s](const std::optional<domain::auth::PosCashierIdentity>& who) {
        if (who && !service_text::is_blank(who->display_name)) s.seller_name = who->display_name;
    });
    s.is_order = true;
    return s;
}

CartLine line_detail_to_cart(const InvoiceLineDetail& line) {
    CartLine out;
    out.product.id = line.product_variant_id ? *line.product_variant_id : Uuid::new_v4(random_bytes());
    out.product.name = line.product_name;
    out.product.sku = line.sku.value_or(std::string());
    // The shop may write `unitPrice` with or without VAT; the line's own total says what was
    // charged, so the reprint prints the invoice's totals either way.
    out.product.unit_price = line.unit_price;
    if (line.quantity.is_positive())
        if (auto unit = line.line_total / line.quantity) out.product.unit_price = unit->round_dp(2);
    out.product.iva_percent = line.tax_rate;
    out.product.allow_sell_without_stock = false;
    out.quantity = line.quantity;
    out.discount_value = Decimal(0);
    out.discount_kind = DiscountKind::Percent;
    return out;
}

PaymentDraft payment_line_to_draft(const InvoicePaymentLine& line) {
    const std::optional<std::string> code = line.method_code ? line.method_code : line.method_label;
    PaymentMethodKind kind = domain::payment::infer_kind_from_pos_code(code);
    if (starts_with_receivables_group(line.account_code)) kind = PaymentMethodKind::Other;
    PaymentDraft draft = PaymentDraft::make(kind, line.amount, random_bytes);
    draft.pos_payment_method_id = line.pos_payment_method_id;
    draft.method_label =
        service_text::is_blank(line.method_label) ? std::string(kind.label_es()) : line.method_label;
    draft.reference = line.reference;
    return draft;
}

CartTotals totals_from_lines(const std::vector<CartLine>& lines, const Decimal& fallback_total) {
    const CartTotals fallback{fallback_total, Decimal(0), fallback_total, Decimal(0)};
    if (lines.empty()) return fallback;
    PosCart cart;
    cart.lines = lines;
    // An overflow cannot be printed anyway; the document's own total is the best figure left.
    auto totals = cart.totals();
    return totals ? *totals : fallback;
}

}  // namespace quillmark_ui::application::invoice_print_service
