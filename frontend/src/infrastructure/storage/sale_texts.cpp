// sale_texts: reading the JSON texts stored with a sale (customer label, total, cash
// part). Unreadable JSON counts as absent; none of these fails.
#include <tuple>

#include "infrastructure/storage/sale_store.hpp"

#include "core/text.hpp"

namespace quillmark_ui::infrastructure::storage::sale_store {

namespace {

using common::json::Value;
using domain::payment::PaymentDraft;

// Holds `total` as a raw Value because stored sales may carry it as a JSON number or a string;
// parse_sale_total checks the kind before parsing.
struct SaleTotalsWire {
    std::optional<Value> total;
    static constexpr auto fields() {
        return std::tuple{core::record::optional("total", &SaleTotalsWire::total)};
    }
};

// The single-object shape of payment_json, which cash_amount_from_offline_sale tries after the
// list of drafts has given no cash.
struct LegacyPayment {
    std::optional<std::string> method;
    std::optional<Decimal> received;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{optional("method", &LegacyPayment::method),
                          optional("received", &LegacyPayment::received)};
    }
};

struct NameOnly {
    std::optional<std::string> name;
    static constexpr auto fields() { return std::tuple{core::record::optional("name", &NameOnly::name)}; }
};

// Decimal addition can fail; a failed sum keeps `a` and leaves `b` out, so a running total stays
// at its last good value instead of resetting.
Decimal add_or_keep(const Decimal& a, const Decimal& b) {
    auto sum = a + b;
    return sum ? *sum : a;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

// Compares a trimmed, ASCII-uppercased copy, and the first matching group wins, cash before card
// before transfer. "EFE" matches anywhere, so "efectivo" is Cash, but CASH must be the whole code:
// "cash_usd" ends as Other. An empty code is Other too.
PaymentMethodKind classify_sale_payment(std::string_view code) {
    std::string upper(core::text::trim(code));
    for (auto& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (contains(upper, "EFE") || upper == "CASH") return PaymentMethodKind::Cash;
    for (auto part : {"TCRED", "TDEB", "CARD", "TARJ"})
        if (contains(upper, part)) return PaymentMethodKind::Card;
    for (auto part : {"TRANS", "PSE", "NEQUI", "DAVIPLATA"})
        if (contains(upper, part)) return PaymentMethodKind::OnlineTransfer;
    return PaymentMethodKind::Other;
}

// Zero stands for every unusable case: blank text, unreadable JSON, no total, or a total that is
// neither number nor string. Callers therefore can't tell a missing total from a real zero.
Decimal parse_sale_total(std::string_view totals_json) {
    if (core::text::is_blank(totals_json)) return Decimal();
    auto totals = core::record::from_json<SaleTotalsWire>(totals_json);
    if (!totals || !totals->total) return Decimal();
    const Value& total = *totals->total;
    if (!total.is_number() && !total.is_string()) return Decimal();
    // Both kinds are parsed from their text, with no floating-point step here that could round the
    // amount. Only a string needs trimming, as " 12.50 " may carry spaces inside its quotes.
    auto parsed = Decimal::parse(total.is_string() ? core::text::trim(total.as_text()) : total.as_text());
    return parsed ? *parsed : Decimal();
}

Decimal offline_sale_total(const OfflineSale& sale) {
    return parse_sale_total(sale.totals_json);
}

// Looks for the cash part in three places, most detailed first: the draft list, the legacy object,
// then the sale's own payment_method with its total. With drafts of 30 cash and 20 card the answer
// is 30, and the total is never read.
Decimal cash_amount_from_offline_sale(const OfflineSale& sale) {
    if (sale.payment_json && !core::text::is_blank(*sale.payment_json)) {
        if (auto drafts = core::record::from_json<std::vector<PaymentDraft>>(*sale.payment_json)) {
            Decimal cash;
            for (const auto& d : *drafts)
                if (d.method_kind == PaymentMethodKind::Cash) cash = add_or_keep(cash, d.amount);
            // A list without a positive cash sum doesn't settle the answer; the search goes on to
            // the legacy form and payment_method.
            if (cash.is_positive()) return cash;
        }
        // The received amount is returned as it stands, even if zero. A cash method without one
        // falls through to the check on payment_method.
        if (auto legacy = core::record::from_json<LegacyPayment>(*sale.payment_json)) {
            if (classify_sale_payment(legacy->method.value_or("")) == PaymentMethodKind::Cash &&
                legacy->received)
                return *legacy->received;
        }
    }
    // With no split known, a cash sale counts its whole total as cash and any other method counts
    // zero.
    if (classify_sale_payment(sale.payment_method) != PaymentMethodKind::Cash) return Decimal();
    return parse_sale_total(sale.totals_json);
}

// An empty list gives zero, and a sale whose amount can't be added is left out while the rest
// still count.
Decimal sum_cash_from_offline_sales(const std::vector<OfflineSale>& sales) {
    Decimal sum;
    for (const auto& sale : sales) sum = add_or_keep(sum, cash_amount_from_offline_sale(sale));
    return sum;
}

// The first non-blank text wins: snapshot name, then notes, then the fixed label. The name is
// returned with its spacing as stored, while notes are trimmed.
std::string offline_sale_customer_label(const OfflineSale& sale) {
    if (sale.customer_snapshot_json && !core::text::is_blank(*sale.customer_snapshot_json)) {
        auto snapshot = core::record::from_json<NameOnly>(*sale.customer_snapshot_json);
        if (snapshot && snapshot->name && !core::text::is_blank(*snapshot->name)) return *snapshot->name;
    }
    if (sale.notes && !core::text::is_blank(*sale.notes)) return std::string(core::text::trim(*sale.notes));
    return "Consumidor Final";
}

}  // namespace quillmark_ui::infrastructure::storage::sale_store
