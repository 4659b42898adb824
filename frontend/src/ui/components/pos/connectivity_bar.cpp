/*
 * Shows a modal notice while the context holds a database, catalogue or shift error that the
 * cashier has not dismissed. Two local signals decide this: `dismissed` hides the notice, and
 * `remembered` holds the fingerprint of what was on screen when "OK" was pressed. An effect
 * compares each new set of errors with `remembered` and lifts the dismissal when they differ. The
 * shift error can also be retried from the notice, and a failed retry is written back to the
 * context, from where it returns through the same effect.
 */
#include "ui/components/pos/connectivity_bar.hpp"

#include <memory>
#include <utility>

#include <fmt/format.h>

#include "application/services.hpp"
#include "application/shell.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/async_button.hpp"

namespace quillmark_ui::ui::components::pos::connectivity_bar {

using namespace toolkit::dom;
using state::app_state::PosContext;
using toolkit::async::Task;
using toolkit::reactive::Signal;

namespace {

// Quotes and backslashes are escaped so that text inside an error cannot imitate the separators of
// the fingerprint: a"b becomes Some("a\"b"). An absent error gives None and an empty one Some(""),
// so the two stay distinct.
std::string debug_form(const std::optional<std::string>& text) {
    if (!text) return "None";
    std::string out = "Some(\"";
    for (char c : *text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\")";
}

// Reads untracked, so it adds no dependencies of its own; the effect that calls it is already
// subscribed through `any_error`.
std::string current_fingerprint(const PosContext& ctx) {
    return errors_fingerprint(ctx.session.local_db_error().get_untracked(),
                              ctx.catalog.error().get_untracked(),
                              ctx.session.shift_sync_error().get_untracked());
}

// Reads all three, so a reader follows every one of them (no short circuit).
bool any_error(const PosContext& ctx) {
    // The three reads are stored first on purpose. Written as one `||` expression, a database
    // error would stop the reading there, and a later change of the catalogue or shift error would
    // not wake the caller.
    const bool db = ctx.session.local_db_error().get().has_value();
    const bool catalog = ctx.catalog.error().get().has_value();
    const bool shift = ctx.session.shift_sync_error().get().has_value();
    return db || catalog || shift;
}

// The failure lands in the context, so it is reported even when the notice has gone.
Task<core::Result<void>> retry_and_report(PosContext ctx, RetryNotify retry) {
    // `ctx` and `retry` are taken by value, so they live in the coroutine's frame and remain valid
    // after the suspension below.
    auto sending = retry();
    auto sent = co_await std::move(sending);
    // Only a failure writes to the context here; a success is just returned.
    if (!sent)
        ctx.session.report_shift_sync_error(
            fmt::format("No se pudo sincronizar el turno con el servidor: {}.", sent.error().display()));
    co_return sent;
}

// The outer condition follows whether there is an error, and the inner closure follows its text,
// so a changed message updates the line. `value_or` keeps the inner read valid if the error
// disappears before the paragraph does.
Node error_line(toolkit::Fn<std::optional<std::string>()> error, const char* prefix) {
    return show([error] { return error().has_value(); },
                [error, prefix] {
                    return p(
                        cls("rounded-lg border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-800 "
                            "break-words"),
                        [error, prefix] { return std::string(prefix) + error().value_or(""); });
                });
}

}  // namespace

std::string errors_fingerprint(const std::optional<std::string>& db_error,
                               const std::optional<std::string>& catalog_error,
                               const std::optional<std::string>& shift_notice) {
    // For example, a lone catalogue error x gives None|Some("x")|None. The position tells which
    // source failed, so the same text from another source is a different fingerprint.
    return fmt::format("{}|{}|{}", debug_form(db_error), debug_form(catalog_error), debug_form(shift_notice));
}

Node ConnectivityBar() {
    auto shell = application::services::use_service<application::shell::Shell>();
    // The closure holds the shell, which keeps the service available for retries made later.
    return ConnectivityBarWith([shell] { return shell->retry_open_shift_notice(); });
}

Node ConnectivityBarWith(RetryNotify retry) {
    auto ctx = state::app_state::expect_pos_context();
    Signal<bool> dismissed{false};
    Signal<std::string> remembered{std::string()};
    // If the cashier presses "OK" while a retry is running and it then fails, the new shift error
    // no longer matches `remembered`, whose shift part is None, and the notice opens again.
    auto retrying = toolkit::async::action([ctx, retry] { return retry_and_report(ctx, retry); });

    toolkit::reactive::create_effect([ctx, dismissed, remembered] {
        // With no errors the dismissal is left as it is. If the dismissed database error goes away
        // and comes back with the same text, the fingerprint still matches and the notice stays
        // hidden.
        if (!any_error(ctx)) return;
        if (current_fingerprint(ctx) != remembered.get_untracked()) dismissed.set(false);
    });

    auto acknowledge = [ctx, dismissed, remembered] {
        toolkit::reactive::batch([&] {
            // The shift part is stored as None because that error is cleared a few lines below.
            // With database error x and shift error y, `remembered` becomes Some("x")|None|None,
            // which is what the context holds afterwards. Storing y as well would make the
            // remaining set look new and reopen the notice at once. The batch lets the effect see
            // the three changes together.
            remembered.set(errors_fingerprint(ctx.session.local_db_error().get_untracked(),
                                              ctx.catalog.error().get_untracked(), std::nullopt));
            dismissed.set(true);
            ctx.session.clear_shift_sync_error();
        });
    };

    // While `dismissed` is true the errors are not read here at all; it is the effect above that
    // keeps following them and turns `dismissed` back to false.
    return show(
        [ctx, dismissed] { return !dismissed.get() && any_error(ctx); },
        [ctx, retrying, acknowledge] {
            DialogOptions options{
                layers::dialog,
                "bg-black/40 flex items-center justify-center p-4 print:hidden",
                "w-full max-w-md max-h-[90vh] overflow-y-auto bg-white rounded-2xl shadow-xl p-5 "
                "flex flex-col gap-3 outline-none",
                "Aviso del sistema",
                {}};
            return modal(std::move(options), [ctx, retrying, acknowledge] {
                return Node::fragment({
                    h2(cls("text-lg font-semibold text-slate-900"), "Aviso del sistema"),
                    error_line([ctx] { return ctx.session.local_db_error().get(); }, "Base de datos local: "),
                    error_line([ctx] { return ctx.catalog.error().get(); }, "Catálogo: "),
                    show(
                        [ctx] { return ctx.session.shift_sync_error().get().has_value(); },
                        [ctx, retrying] {
                            // This is the only one of the three errors with an action of its own.
                            // The button is disabled while the retry is pending, so one retry runs
                            // at a time.
                            return div(
                                cls("flex flex-col gap-2 rounded-lg border border-amber-200 bg-amber-50 px-3 "
                                    "py-2 sm:flex-row sm:items-center sm:justify-between"),
                                p(cls("text-sm text-amber-900 break-words"),
                                  [ctx] { return ctx.session.shift_sync_error().get().value_or(""); }),
                                button(attr("type", "button"),
                                       cls("shrink-0 rounded-lg border border-amber-300 bg-white px-3 py-1.5 "
                                           "text-sm font-medium text-amber-900 hover:bg-amber-100 "
                                           "disabled:opacity-50"),
                                       prop("disabled", [retrying] { return retrying.pending(); }),
                                       on("click", [retrying] { retrying.run(); }), [retrying] {
                                           return async_button::button_label(retrying.pending(), "Reintentar",
                                                                             "Reintentando…");
                                       }));
                        }),
                    div(cls("flex justify-end"),
                        button(attr("type", "button"),
                               cls("rounded-lg bg-slate-900 px-4 py-2 text-sm font-semibold text-white "
                                   "hover:bg-slate-800"),
                               on("click", acknowledge), "OK")),
                });
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::connectivity_bar
