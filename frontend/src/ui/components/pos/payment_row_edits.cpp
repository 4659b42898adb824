// payment_row_edits: the typed changes of a payment row (see payment_row_edits.hpp).
#include "ui/components/pos/payment_row_edits.hpp"

#include <algorithm>

#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/components/pos/payment_drafts.hpp"
#include "ui/components/pos/payment_modal.hpp"

namespace quillmark_ui::ui::components::pos::payment_row_edits {

using core::Decimal;
using core::Uuid;
using domain::auth::PosPaymentMethodConfig;
using domain::payment::PaymentMethodKind;
using toolkit::reactive::create_signal;
using toolkit::reactive::ReadSignal;
using toolkit::reactive::Signal;
namespace rules = payment_modal;

namespace {

// The list is read untracked because this runs inside row_cells' effect and cleanup, which must
// not subscribe to the very list they write. When payment_drafts::marked hands back nothing, the
// signal is left alone and its readers are not woken.
void mark_unreadable(Signal<std::vector<Uuid>> unreadable, const Uuid& id, bool is_unreadable) {
    if (auto rows = payment_drafts::marked(unreadable.get_untracked(), id, is_unreadable))
        unreadable.set(std::move(*rows));
}

// Success maps to an empty optional, so setting a field's error from this both raises and clears
// its message.
template <class E>
std::optional<std::string> error_of(const core::TextResult<E>& read) {
    return read ? std::nullopt : std::optional(read.error());
}

// The result points into `methods`, so it is good only while the caller's list lives. Null covers
// both a value that is no id, such as an empty choice, and an id that no method has.
const PosPaymentMethodConfig* picked(const Methods& methods, const std::string& value) {
    auto id = Uuid::parse(value);
    if (!id) return nullptr;
    auto m = std::find_if(methods.begin(), methods.end(),
                          [&](const PosPaymentMethodConfig& x) { return x.pos_payment_method_id == *id; });
    return m == methods.end() ? nullptr : &*m;
}

// refresh_sale_received: the received field shows the draft again, as a changed amount or
// method leaves it.
void refresh_sale_received(const RowCells& c, ReadSignal<PaymentDraft> draft) {
    // Must run after the edit, since it shows whatever the draft holds at that moment.
    c.received.set(sale_received_text(draft.get_untracked()));
    c.received_error.set(std::nullopt);
}

}  // namespace

RowCells row_cells(application::draft_commands::DraftCommands commands, Signal<std::vector<Uuid>> unreadable,
                   const PaymentDraft& first, std::string amount, std::string received) {
    RowCells c{.id = first.id,
               .commands = std::move(commands),
               .amount = create_signal(std::move(amount)),
               .received = create_signal(std::move(received)),
               .amount_error = create_signal<std::optional<std::string>>(std::nullopt),
               .received_error = create_signal<std::optional<std::string>>(std::nullopt)};
    // Either field's error lists the row, and the row leaves the list only when both are clear. If
    // the amount is already wrong the received error is not read, which changes nothing: the
    // answer stays true until the amount's error changes and the effect runs again.
    toolkit::reactive::create_effect([c, unreadable] {
        const bool shown = c.amount_error.get().has_value() || c.received_error.get().has_value();
        toolkit::reactive::untrack([&] { mark_unreadable(unreadable, c.id, shown); });
    });
    // A row removed while its text does not read would otherwise leave its id behind, and
    // block_reason refuses a sale as long as that list has entries.
    toolkit::reactive::on_cleanup([unreadable, id = c.id] { mark_unreadable(unreadable, id, false); });
    return c;
}

std::string sale_received_text(const PaymentDraft& d) {
    return d.received_amount ? rules::amount_text(*d.received_amount) : std::string();
}

// The draft's method is looked up by id in the configured list, so a draft without an id, or with
// one no longer configured, counts as not credit.
bool row_is_credit_method(const PaymentDraft& d, const Methods& methods) {
    for (const auto& m : methods)
        if (d.pos_payment_method_id && m.pos_payment_method_id == *d.pos_payment_method_id)
            return rules::is_credit_method(m);
    return false;
}

void sale_amount_typed(const RowCells& c, ReadSignal<PaymentDraft> draft, const std::string& text) {
    auto value = rules::read_payment_amount(text);
    c.amount_error.set(error_of(value));
    // Leaving before the edit is what keeps the last readable amount in the draft.
    if (!value) return;
    c.edit([&](PaymentDraft& d) { rules::apply_amount(d, *value); });
    refresh_sale_received(c, draft);
}

void sale_received_typed(const RowCells& c, const std::string& text) {
    auto read = rules::read_payment_amount(text);
    c.received_error.set(error_of(read));
    if (!read) return;
    // The first reading only supplies the message; the value stored is the one
    // parse_received_amount gives.
    auto value = rules::parse_received_amount(text);
    c.edit([&](PaymentDraft& d) { d.received_amount = value; });
}

void sale_reference_typed(const RowCells& c, const std::string& text) {
    auto trimmed = std::string(core::text::trim(text));
    // The draft gets the trimmed text: " A12 " is stored as "A12", and spaces alone as no
    // reference.
    c.edit([&](PaymentDraft& d) { d.reference = trimmed.empty() ? std::nullopt : std::optional(trimmed); });
}

void sale_method_picked(const RowCells& c, ReadSignal<PaymentDraft> draft, const Methods& methods,
                        const std::string& value) {
    const auto* m = picked(methods, value);
    if (!m) return;
    c.edit([&](PaymentDraft& d) { rules::apply_method(d, *m); });
    // Clearing the received error matters here, because the new method may hide that field, and a
    // leftover error would keep the row listed as unreadable with nothing on screen to mend.
    refresh_sale_received(c, draft);
}

void order_amount_typed(const RowCells& c, const std::string& text) {
    auto typed = rules::read_payment_amount(text);
    c.amount_error.set(error_of(typed));
    if (!typed) return;
    const Decimal amount = *typed;
    bool raised = false;
    c.edit([&](PaymentDraft& d) {
        d.amount = amount;
        // On a cash row the received amount follows the amount up but not down. With nothing
        // received, typing 100 sets received to 100; correcting the amount to 80 leaves 100, and
        // raising it to 120 makes it 120.
        raised =
            d.method_kind == PaymentMethodKind::Cash && (!d.received_amount || *d.received_amount < amount);
        if (raised) d.received_amount = amount;
    });
    // The received text is rewritten only when the draft's value was raised, so a figure the
    // cashier typed that still covers the amount keeps its own spelling.
    if (!raised) return;
    c.received.set(core::money::typed_text(amount));
    c.received_error.set(std::nullopt);
}

void order_received_typed(const RowCells& c, const std::string& text) {
    auto received = payment_drafts::order_received(text);
    c.received_error.set(error_of(received));
    if (!received) return;
    c.edit([&](PaymentDraft& d) { d.received_amount = *received; });
}

void order_reference_typed(const RowCells& c, const std::string& text) {
    c.edit([&](PaymentDraft& d) {
        // Unlike a sale's reference, the text is stored untrimmed; only a blank one clears the
        // field.
        if (core::text::is_blank(text))
            d.reference.reset();
        else
            d.reference = text;
    });
}

void order_method_picked(const RowCells& c, const Methods& methods, const std::string& value) {
    const auto* m = picked(methods, value);
    if (!m) return;
    c.edit([&](PaymentDraft& d) { payment_drafts::order_method(d, *m); });
    // An order's row has no live draft signal, so the changed draft is fetched again by id from
    // the commands. If it is gone, or has no received amount, the field becomes empty.
    auto d = payment_drafts::draft_of(c.commands.list_untracked(), c.id);
    c.received.set(d && d->received_amount ? core::money::typed_text(*d->received_amount) : std::string());
    c.received_error.set(std::nullopt);
}

}  // namespace quillmark_ui::ui::components::pos::payment_row_edits
