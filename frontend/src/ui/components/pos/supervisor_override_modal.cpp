/*
 * Asks for a supervisor's credentials while a discount is held back, and applies the override and
 * the discount once they are accepted. The pending discount in the shared prompts is the switch:
 * its presence shows the dialog, and dropping it closes the dialog after both success and
 * cancellation. A submit runs an async action that verifies, changes the cart and then reports any
 * refusal to the form.
 */
#include "ui/components/pos/supervisor_override_modal.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "application/cart_service.hpp"
#include "application/sale_checkout.hpp"
#include "application/services.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/async_button.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/sale_prompts.hpp"

namespace quillmark_ui::ui::components::pos::supervisor_override_modal {

using namespace toolkit::dom;
using application::sale_checkout::SaleCheckout;
using application::sale_checkout::SupervisorApproval;
using pages::sale_prompts::SalePrompts;
using state::app_state::PosContext;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

constexpr const char* field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 focus:outline-none focus:ring-2 "
    "focus:ring-indigo-500 disabled:bg-slate-100";

// Form: what one opening of the dialog holds; every opening starts empty.
struct Form {
    Signal<std::string> username = create_signal(std::string());
    Signal<std::string> password = create_signal(std::string());
    Signal<std::optional<std::string>> error = create_signal<std::optional<std::string>>(std::nullopt);
};

// apply_approval: the override goes on the active tab; the held-back discount, when still
// pending, goes on its line.
void apply_approval(const PosContext& ctx, const SalePrompts& prompts, const SupervisorApproval& ok) {
    application::cart_service::CartCommands commands(ctx.tabs);
    // The override is recorded first, so the discount is set on a tab that already carries its
    // authorisation.
    commands.authorise_override(ok.supervisor_user_id, ok.expires_at);
    // The request may be gone by now, since cancelling during the check drops it; then only the
    // override is applied.
    if (auto request = prompts.pending_discount().get_untracked()) {
        commands.set_discount(request->line_id, request->value, request->kind);
        prompts.maybe_prompt_gift_iva_after_discount(ctx.till.tab.get(), request->line_id);
        prompts.close_line_editor();
    }
    // Runs with or without a request. It empties the signal that keeps the dialog on screen, so
    // this is also what closes it after an approval.
    prompts.drop_pending_discount();
}

// verify_and_apply: the authorisation belongs to the tab, so it is applied even if the
// dialog went away meanwhile.
toolkit::async::Task<core::Result<SupervisorApproval>> verify_and_apply(
    std::shared_ptr<SaleCheckout> checkout, PosContext ctx, SalePrompts prompts, std::string username,
    std::string password) {
    // Both credentials are held by value and moved into the check, so editing the fields while it
    // runs does not affect it.
    auto verifying = checkout->verify_supervisor(std::move(username), std::move(password));
    auto verified = co_await std::move(verifying);
    // After a refusal the cart and the pending discount stay as they were, which leaves the dialog
    // open for another try.
    if (verified) apply_approval(ctx, prompts, *verified);
    co_return verified;
}

// Unauthorized gets one text that covers both wrong credentials and a missing permission, so the
// cashier is not told which it was. Other errors show their own text.
std::string refusal_text(const core::PosError& error) {
    if (error.kind() == core::PosError::Kind::Unauthorized)
        return "Credenciales inválidas o sin permiso para autorizar.";
    return error.display();
}

Node credentials_form(std::shared_ptr<SaleCheckout> checkout, PosContext ctx, SalePrompts prompts,
                      toolkit::Fn<void()> close) {
    // The callbacks below capture copies of this struct, which share its signals; an error set by
    // the action is therefore seen by the error box.
    Form state;
    // An accepted supervisor closes the dialog (the discount is no longer pending), so only
    // a refusal is left to show.
    auto verify = toolkit::async::action(
        [checkout, ctx, prompts](std::string username, std::string password) {
            return verify_and_apply(checkout, ctx, prompts, std::move(username), std::move(password));
        },
        [state](const core::Result<SupervisorApproval>& verified) {
            if (!verified) state.error.set(refusal_text(verified.error()));
        });
    auto busy = [verify] { return verify.pending(); };
    auto submit = [state, verify] {
        // One check at a time: a submit that arrives during a running one is ignored, whatever
        // triggered it.
        if (verify.pending()) return;
        // The name is trimmed but the password is taken as typed, since spaces can be part of it.
        // " caja1 " becomes "caja1", and a name of blanks alone counts as empty.
        std::string username(core::text::trim(state.username.get_untracked()));
        std::string password = state.password.get_untracked();
        if (username.empty() || password.empty()) {
            state.error.set(std::string("Usuario y contraseña son obligatorios."));
            return;
        }
        // Removes the last refusal before the new attempt, so an old message does not stand beside
        // the busy label.
        state.error.set(std::nullopt);
        verify.run(std::move(username), std::move(password));
    };
    return form(
        cls("flex flex-col gap-3"),
        on("submit",
           [submit](Event& e) {
               // Without this the browser would submit the form itself and leave or reload the
               // page.
               e.prevent_default();
               submit();
           }),
        label(cls("flex flex-col gap-1"), span(cls("text-sm font-medium text-slate-700"), "Usuario"),
              input(attr("type", "text"), attr("name", "username"), attr("autocomplete", "off"),
                    cls(field_class), bind_value(state.username))),
        label(cls("flex flex-col gap-1"), span(cls("text-sm font-medium text-slate-700"), "Contraseña"),
              input(attr("type", "password"), attr("name", "password"), attr("autocomplete", "off"),
                    cls(field_class), bind_value(state.password))),
        kit::ErrorBox([state] { return state.error.get(); }),
        div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"),
            kit::Button(
                {.label = "Cancelar", .on_click = [close] { close(); }, .tone = kit::Tone::Secondary}),
            kit::Button(
                {.label = [busy] { return async_button::button_label(busy(), "Autorizar", "Validando…"); },
                 .disabled = busy,
                 .submit = true})));
}

}  // namespace

// The context, the checkout service and the prompts must be provided by the surrounding view. They
// are fetched once here, while the component is built, and captured for each later opening.
Node SupervisorOverrideModal() {
    auto ctx = state::app_state::expect_pos_context();
    auto checkout = application::services::use_service<SaleCheckout>();
    auto prompts = pages::sale_prompts::expect_sale_prompts();
    // Closing means giving up the request: the discount is dropped without being set on its line.
    auto close = [prompts] { prompts.drop_pending_discount(); };
    return show(
        [prompts] { return prompts.pending_discount().get().has_value(); },
        [checkout, ctx, prompts, close] {
            // The dialog receives the same close callback as the two buttons, so each of these
            // ways out drops the request.
            DialogOptions options{layers::dialog,
                                  "bg-black/40 flex items-end justify-center md:items-center print:hidden",
                                  "w-full md:max-w-md bg-white rounded-t-2xl md:rounded-2xl shadow-xl p-5 "
                                  "flex flex-col gap-4 outline-none",
                                  "Necesita supervisor", close};
            return modal(std::move(options), [checkout, ctx, prompts, close] {
                return Node::fragment({
                    div(cls("flex items-start justify-between gap-3"),
                        h2(cls("text-lg font-semibold text-slate-900"), "Necesita supervisor"),
                        button(attr("type", "button"), attr("aria-label", "Cerrar"), attr("title", "Cerrar"),
                               cls("shrink-0 w-8 h-8 rounded-full text-slate-500 hover:bg-slate-100 text-xl "
                                   "leading-none"),
                               on("click", [close] { close(); }), "×")),
                    p(cls("text-sm text-slate-600"),
                      [prompts] {
                          // Tested before use because the text may be recomputed when the request
                          // has just been dropped, while the dialog is going away.
                          auto request = prompts.pending_discount().get();
                          std::string max = request ? request->max_percent.to_string() : std::string();
                          return "El descuento supera el tope del método (" + max +
                                 "%). Ingrese credenciales de un supervisor con el permiso correspondiente.";
                      }),
                    credentials_form(checkout, ctx, prompts, close),
                });
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::supervisor_override_modal
