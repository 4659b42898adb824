// parked_store: the two tab stores and the bridge form of a tab (see parked_store.hpp).
#include "infrastructure/storage/parked_store.hpp"
#include "core/order.hpp"

#include <algorithm>

#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::infrastructure::storage::parked_store {

using core::PosError;
namespace commands = deskhost::commands;

namespace {

// Turns a JSON text that does not read as T into an invalid-response error, so callers can pass it
// on with QM_TRY.
template <class T>
Result<T> decode(std::string_view json) {
    auto value = core::record::from_json<T>(json);
    if (!value) return tl::unexpected(PosError::invalid_response(std::move(value).error()));
    return std::move(*value);
}

// The error quotes the rejected text, so a bad id in a stored row can be found.
Result<Uuid> uuid(const std::string& text) {
    if (auto u = Uuid::parse(text)) return *u;
    return tl::unexpected(PosError::invalid_response("invalid UUID " + wire_time::quoted(text)));
}

Result<DateTime> time(const std::string& text) {
    auto t = wire_time::parse_rfc3339(text);
    if (!t) return tl::unexpected(PosError::invalid_response(t.error()));
    return *t;
}

// The sale's local id rides in the stored cart text: the back end's record has no column of
// its own for it, older rows simply lack it, and the sale's own cart text never carries it.
struct CheckoutMark {
    // The key must stay the same as the one marked_cart_json writes by hand, or the id is lost
    // when the tab is read back.
    std::optional<std::string> checkout_local_id;
    static constexpr auto fields() {
        return std::tuple{core::record::optional("checkoutLocalId", &CheckoutMark::checkout_local_id)};
    }
};

// Inserts the id as the first member of the finished cart text: {"a":1} becomes
// {"checkoutLocalId":"...","a":1}. The id needs no escaping, as a UUID's text has only hex digits
// and hyphens.
std::string marked_cart_json(const ParkedSale& tab) {
    std::string json = core::record::to_json(tab.cart);
    // Without an id, or if the text is not a JSON object, the cart text goes out unchanged.
    if (!tab.checkout_local_id || json.size() < 2 || json.front() != '{') return json;
    std::string member = R"("checkoutLocalId":")" + tab.checkout_local_id->to_string() + "\"";
    // An empty object has no member to follow, so a comma there would make the JSON invalid.
    if (json != "{}") member += ',';
    json.insert(1, member);
    return json;
}

}  // namespace

// The match is exact, so "card" in lower case also gives Cash.
PaymentMethodKind parse_payment_method(std::string_view text) {
    if (text == "Card") return PaymentMethodKind::Card;
    if (text == "OnlineTransfer") return PaymentMethodKind::OnlineTransfer;
    if (text == "Other") return PaymentMethodKind::Other;
    return PaymentMethodKind::Cash;
}

// Absent parts stay unset instead of being written as empty text, and an empty draft list counts
// as absent. payment_json is not filled: the older single payment is only ever read.
Result<ParkedSaleDto> parked_to_dto(const ParkedSale& tab) {
    ParkedSaleDto dto;
    if (tab.customer) dto.customer_json = core::record::to_json(*tab.customer);
    if (!tab.payment_drafts.empty()) dto.payment_drafts_json = core::record::to_json(tab.payment_drafts);
    dto.id = tab.id.to_string();
    dto.shift_id = tab.shift_id.to_string();
    dto.label = tab.label;
    dto.customer_label = tab.customer_label;
    dto.cart_json = marked_cart_json(tab);
    if (tab.payment_method) dto.payment_method = std::string(tab.payment_method->as_api());
    dto.created_at = wire_time::rfc3339_utc(tab.created_at);
    dto.updated_at = wire_time::rfc3339_utc(tab.updated_at);
    dto.payment_modal_open = tab.payment_modal_open;
    dto.checkout_deferred = tab.checkout_deferred;
    if (tab.override_user_id) dto.override_user_id = tab.override_user_id->to_string();
    if (tab.override_expires_at) dto.override_expires_at = wire_time::rfc3339_utc(*tab.override_expires_at);
    return dto;
}

// Reads a stored row back into a tab; the first part that fails to read ends the work with its
// error. The cart has to come before the payments, because an older single payment takes its
// amount from the cart's total.
Result<ParkedSale> parked_from_dto(const ParkedSaleDto& dto, const core::uuid::RandomSource& random) {
    ParkedSale tab;
    if (dto.customer_json && !dto.customer_json->empty())
        tab.customer = QM_TRY(decode<CustomerDraft>(*dto.customer_json));
    tab.cart = QM_TRY(decode<PosCart>(dto.cart_json));
    // Reads the cart text a second time, for the extra key alone. A missing or unreadable mark
    // does not fail the tab; it just has no checkout id.
    if (auto mark = core::record::from_json<CheckoutMark>(dto.cart_json); mark && mark->checkout_local_id)
        tab.checkout_local_id = Uuid::parse(*mark->checkout_local_id);
    // Stored drafts win over the older single payment, which is looked at only when the draft text
    // is missing or empty. A stored "[]" is not empty text, so it too rules out the older payment.
    if (dto.payment_drafts_json && !dto.payment_drafts_json->empty()) {
        tab.payment_drafts = QM_TRY(decode<std::vector<PaymentDraft>>(*dto.payment_drafts_json));
    } else if (dto.payment_json && !dto.payment_json->empty()) {
        auto legacy = QM_TRY(decode<domain::payment::PaymentDetails>(*dto.payment_json));
        auto totals = tab.cart.totals();
        // If the totals cannot be worked out, or the total is zero or less, no draft is made and
        // the tab still loads.
        if (totals && totals->total.is_positive())
            tab.payment_drafts.push_back(PaymentDraft::from_legacy(legacy, totals->total, random));
    }
    // For the override fields empty text means none. The ids and times further down are required,
    // so empty text there goes to the parser.
    if (dto.override_user_id && !dto.override_user_id->empty())
        tab.override_user_id = QM_TRY(uuid(*dto.override_user_id));
    if (dto.override_expires_at && !dto.override_expires_at->empty())
        tab.override_expires_at = QM_TRY(time(*dto.override_expires_at));
    tab.id = QM_TRY(uuid(dto.id));
    tab.shift_id = QM_TRY(uuid(dto.shift_id));
    tab.label = dto.label;
    tab.customer_label = dto.customer_label;
    // An absent method stays absent; only a text that is present can fall back to Cash.
    if (dto.payment_method) tab.payment_method = parse_payment_method(*dto.payment_method);
    tab.created_at = QM_TRY(time(dto.created_at));
    tab.updated_at = QM_TRY(time(dto.updated_at));
    tab.payment_modal_open = dto.payment_modal_open;
    tab.checkout_deferred = dto.checkout_deferred;
    return tab;
}

Task<Result<std::vector<ParkedSale>>> DeskhostParkedStore::list(Uuid shift_id) {
    QM_CO_AWAIT_TRY(rows, commands::invoke<std::vector<ParkedSaleDto>>(host_, "pos_parked_list",
                                                                       ListArgs{shift_id.to_string()}));
    std::vector<ParkedSale> tabs;
    for (const auto& row : rows) {
        // One unreadable row fails the whole list, so the caller gets an error and not a list that
        // silently lacks an open cart.
        auto tab = QM_CO_TRY(parked_from_dto(row, random_));
        tabs.push_back(std::move(tab));
    }
    co_return tabs;
}

Task<Result<void>> DeskhostParkedStore::upsert(ParkedSale tab) {
    auto dto = QM_CO_TRY(parked_to_dto(tab));
    // The temporary UpsertArgs ends with this statement, before the wait begins, so invoke_unit
    // must have taken what it needs from it by then.
    auto sending = commands::invoke_unit(host_, "pos_parked_upsert", UpsertArgs{std::move(dto)});
    co_return co_await std::move(sending);
}

Task<Result<void>> DeskhostParkedStore::remove(Uuid id) {
    return commands::invoke_unit(host_, "pos_parked_delete", IdArgs{id.to_string()});
}

Task<Result<std::vector<ParkedSale>>> MemParkedStore::list(Uuid shift_id) {
    // The body has no co_await while the guard lives. Adding one would keep the mutex locked
    // across the wait.
    std::lock_guard guard(lock_);
    std::vector<ParkedSale> mine;
    for (const auto& tab : tabs_)
        if (tab.shift_id == shift_id) mine.push_back(tab);
    // Oldest tab first. The sort is stable, so tabs created at the same instant stay in the order
    // they were first stored.
    core::order::stable_sort(
        mine, [](const ParkedSale& a, const ParkedSale& b) { return a.created_at < b.created_at; });
    co_return mine;
}

Task<Result<void>> MemParkedStore::upsert(ParkedSale tab) {
    std::lock_guard guard(lock_);
    // The id alone decides between replacing and adding. A replaced tab keeps its place in tabs_,
    // which list relies on for ties.
    auto it = std::find_if(tabs_.begin(), tabs_.end(), [&](const ParkedSale& t) { return t.id == tab.id; });
    if (it != tabs_.end())
        *it = std::move(tab);
    else
        tabs_.push_back(std::move(tab));
    co_return Result<void>{};
}

Task<Result<void>> MemParkedStore::remove(Uuid id) {
    std::lock_guard guard(lock_);
    // An unknown id removes nothing and still counts as success.
    std::erase_if(tabs_, [&](const ParkedSale& t) { return t.id == id; });
    co_return Result<void>{};
}

std::shared_ptr<ParkedStore> build_default_store(commands::HostPtr host, core::uuid::RandomSource random) {
    // Only the native store needs the random source, to name drafts made from older payments; the
    // memory store keeps whole tabs and converts nothing. The host is dereferenced here, so it
    // must not be null.
    if (commands::is_deskhost(*host))
        return std::make_shared<DeskhostParkedStore>(std::move(host), std::move(random));
    return std::make_shared<MemParkedStore>();
}

std::shared_ptr<ParkedStore> build_default_store() {
    return build_default_store(commands::page_host(), wire_time::random_bytes);
}

}  // namespace quillmark_ui::infrastructure::storage::parked_store
