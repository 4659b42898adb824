// cash_page_parts: the cash-movement screen the expenses and cash receipts pages both are:
// its heading and buttons, the loading and error lines, the sections each page lists its
// records in, the dialogs it opens and the void confirmation; and the parts of their rows
// (print, correct, void) and the compact-layout wrapper.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::pages::cash_page_parts {

// voided: the status of a voided expense, refund or receipt.
inline constexpr std::int32_t voided = 2;
// no_shift: the page error without an open shift; it also disables the new-record button.
inline constexpr const char* no_shift = "No hay turno activo.";

inline constexpr const char* total_card_class =
    "bg-white rounded-2xl shadow-sm border border-slate-200 px-4 py-3 flex items-center justify-between "
    "gap-3";
inline constexpr const char* input_class =
    "flex-1 min-w-0 rounded-lg border border-slate-300 px-3 py-2 text-sm focus:outline-none focus:ring-2 "
    "focus:ring-indigo-500";

// Listed: a page's records of the open shift (`shift`: none while no shift is open); a
// failed listing keeps the records listed before and says why.
template <class T>
struct Listed {
    std::optional<core::Uuid> shift;
    std::vector<T> records;
    std::optional<std::string> list_error;
    bool shift_open() const { return shift.has_value(); }
};

// list_open_shift: the open shift, then its records through `list`; `listed_before` holds
// what the page shows after a failed listing and is emptied when no shift is open.
template <class T, class Svc>
toolkit::async::Task<core::Result<Listed<T>>> list_open_shift(
    std::shared_ptr<Svc> svc, toolkit::async::Task<core::Result<std::vector<T>>> (Svc::*list)(core::Uuid),
    std::shared_ptr<std::vector<T>> listed_before) {
    QM_CO_AWAIT_TRY(shift, svc->open_shift());
    Listed<T> out;
    out.shift = std::move(shift);
    if (!out.shift) {
        listed_before->clear();
        co_return out;
    }
    auto listing = ((*svc).*list)(*out.shift);
    auto listed = co_await std::move(listing);
    if (listed)
        *listed_before = std::move(*listed);
    else
        out.list_error = core::error::pos_user_error_message(listed.error());
    out.records = *listed_before;
    co_return out;
}

// page_error_of: the page's error line over `sheet` (a resource of a `Listed`-like value):
// none while loading, the read's error, `no_shift`, else the listing's error.
template <class Sheet>
toolkit::Fn<std::optional<std::string>()> page_error_of(Sheet sheet, toolkit::Fn<bool()> loading) {
    return [sheet, loading]() -> std::optional<std::string> {
        if (loading()) return std::nullopt;
        if (auto e = sheet.error()) return core::error::pos_user_error_message(*e);
        auto listed = sheet.value();
        if (listed && !listed->shift_open()) return std::string(no_shift);
        return listed ? listed->list_error : std::nullopt;
    };
}

// active_total: `sum` plus the amounts of the records not voided; an overflow is its
// error text, never a smaller total.
template <class T, class Amount>
core::TextResult<core::Decimal> active_total(const std::vector<T>& records, Amount amount,
                                             core::Decimal sum = {}) {
    for (const auto& r : records) {
        if (r.status == voided) continue;
        auto added = sum + amount(r);
        if (!added) return tl::unexpected(added.error().message);
        sum = *added;
    }
    return sum;
}
// total_text: the total in pesos, or the text of its overflow.
std::string total_text(const core::TextResult<core::Decimal>& total);

// or_dash: the text, "—" when missing.
std::string or_dash(const std::optional<std::string>& text);
// with_detail: the name ("—" when missing) with the detail under it in small type when present.
toolkit::dom::Node with_detail(const std::optional<std::string>& name,
                               const std::optional<std::string>& detail);
// row_actions: "Imprimir" always; "Corregir" and "Anular", or "Anulado" for a voided record.
toolkit::dom::Node row_actions(bool voided, toolkit::Fn<void()> on_print, toolkit::Fn<void()> on_correct,
                               toolkit::Fn<void()> on_void);
// back_to_pos_button: "Volver al POS".
toolkit::dom::Node back_to_pos_button();
// new_record_button: the primary button, disabled while the page error is `no_shift`.
toolkit::dom::Node new_record_button(const char* label, toolkit::Fn<std::optional<std::string>()> page_error,
                                     toolkit::Fn<void()> on_click);

// RecordDialog: the state of a page's record dialog and the record it corrects (none: a new
// one). `stale`: the shop's records changed under it without a save (a void whose new record
// failed), so closing it reloads the list.
template <class Target>
struct RecordDialog {
    toolkit::reactive::Signal<bool> open;
    toolkit::reactive::Signal<bool> stale;
    toolkit::reactive::Signal<std::optional<Target>> target;

    // show: opens it on `corrected`.
    void show(std::optional<Target> corrected) const {
        target.set(std::move(corrected));
        open.set(true);
    }
    // close: closes it; a save, or a change of the records meanwhile, runs `reload`.
    void close(bool saved, const toolkit::Fn<void()>& reload) const {
        open.set(false);
        target.set(std::nullopt);
        if (saved || stale.get_untracked()) {
            stale.set(false);
            reload();
        }
    }
};
template <class Target>
RecordDialog<Target> record_dialog() {
    using toolkit::reactive::create_signal;
    return {create_signal(false), create_signal(false), create_signal<std::optional<Target>>(std::nullopt)};
}

// VoidRequest: the record chosen for voiding, while its confirmation is open.
template <class Target>
struct VoidRequest {
    toolkit::reactive::Signal<bool> open;
    toolkit::reactive::Signal<std::optional<Target>> target;

    // ask: opens the confirmation on `record`.
    void ask(Target record) const {
        target.set(std::move(record));
        open.set(true);
    }
    void close() const {
        open.set(false);
        target.set(std::nullopt);
    }
};
template <class Target>
VoidRequest<Target> void_request() {
    using toolkit::reactive::create_signal;
    return {create_signal(false), create_signal<std::optional<Target>>(std::nullopt)};
}

struct VoidConfirmProps {
    toolkit::Fn<bool()> open;
    kit::Text title;
    kit::Text body;
    toolkit::Fn<std::optional<std::string>()> action_error;
    toolkit::Fn<bool()> busy;
    toolkit::Fn<void()> on_confirm;
    toolkit::Fn<void()> on_cancel;  // closes it
};

// VoidFlow: a page's void of one of its records: the record asked about, asking (which
// clears the last action error), and the confirmation that runs the void. A void that
// succeeds closes the confirmation and reloads the page; one that fails stays open and says why.
template <class Target>
struct VoidFlow {
    VoidRequest<Target> request;
    toolkit::Fn<void(Target)> ask;
    toolkit::Fn<bool()> busy;
    toolkit::Fn<void()> confirm;

    // confirmation: its props, titled `title` and saying `body`.
    VoidConfirmProps confirmation(kit::Text title, kit::Text body,
                                  toolkit::reactive::Signal<std::optional<std::string>> action_error) const {
        return {.open = [r = request] { return r.open.get(); },
                .title = std::move(title),
                .body = std::move(body),
                .action_error = [action_error] { return action_error.get(); },
                .busy = busy,
                .on_confirm = confirm,
                .on_cancel = [r = request] { r.close(); }};
    }
};
// void_flow: `run_void` answers the void's task for a record.
template <class Target, class RunVoid>
VoidFlow<Target> void_flow(RunVoid run_void,
                           toolkit::reactive::Signal<std::optional<std::string>> action_error,
                           toolkit::Fn<void()> reload) {
    auto request = void_request<Target>();
    auto voiding = toolkit::async::action(std::move(run_void), [=](const auto& done) {
        if (!done) return action_error.set(core::error::pos_user_error_message(done.error()));
        request.close();
        action_error.set(std::nullopt);
        reload();
    });
    return {.request = request,
            .ask =
                [request, action_error](Target target) {
                    action_error.set(std::nullopt);
                    request.ask(std::move(target));
                },
            .busy = [voiding] { return voiding.pending(); },
            .confirm =
                [request, voiding] {
                    if (auto target = request.target.get_untracked()) voiding.run(*target);
                }};
}

struct CashMovementPageProps {
    const char* title;
    const char* subtitle;
    std::vector<toolkit::dom::Node> actions;  // the heading's buttons
    const char* loading_text;
    toolkit::Fn<bool()> loading;
    toolkit::Fn<std::optional<std::string>()> page_error;
    // action_error: what the last search or void said; also told in the confirmation, since
    // the page's banner lies under it.
    toolkit::reactive::Signal<std::optional<std::string>> action_error;
    std::vector<toolkit::dom::Node> sections;  // the records, under the errors
    std::vector<toolkit::dom::Node> dialogs;
    VoidConfirmProps void_confirm;
};
// CashMovementPage: the heading, the loading overlay and the errors, the sections, the
// dialogs and the "Anular" confirmation.
toolkit::dom::Node CashMovementPage(CashMovementPageProps props);

// compact_aware_page: in the compact layout, the page in a full-height scrolling column.
toolkit::dom::Node compact_aware_page(toolkit::Fn<toolkit::dom::Node()> body);

}  // namespace quillmark_ui::ui::pages::cash_page_parts
