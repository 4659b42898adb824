#include "ui/components/pos/supervisor_override_modal.hpp"

#include <memory>
#include <optional>
#include <string>

#include "application/app_env.hpp"
#include "core/text.hpp"
#include "infrastructure/api/supervisor_api.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/async_button.hpp"
#include "ui/pages/sale_prompts.hpp"

namespace quillmark_ui::ui::components::pos::supervisor_override_modal {

using namespace toolkit::dom;
using application::app_env::AppEnv;
using pages::sale_prompts::SalePrompts;
using state::app_state::PosContext;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

constexpr const char* field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 focus:outline-none focus:ring-2 "
    "focus:ring-indigo-500 disabled:bg-slate-100";

struct Form {
    Signal<std::string> username = create_signal(std::string());
    Signal<std::string> password = create_signal(std::string());
    Signal<bool> busy = create_signal(false);
    Signal<std::optional<std::string>> error = create_signal<std::optional<std::string>>(std::nullopt);

    void reset() const {
        username.set(std::string());
        password.set(std::string());
        busy.set(false);
        error.set(std::nullopt);
    }
};

// apply_approval: the override goes on the active tab; the held-back discount, when still
// pending, goes on its line.
void apply_approval(const PosContext& ctx, const SalePrompts& prompts,
                    const infrastructure::api::supervisor_api::SupervisorApproval& ok) {
    ctx.tabs.set_supervisor_override(ok.supervisor_user_id, ok.expires_at);
    if (auto request = prompts.pending_discount().get_untracked()) {
        ctx.tabs.set_line_discount(request->line_id, request->value, request->kind);
        prompts.maybe_prompt_gift_iva_after_discount(ctx.tabs.active_tab(), request->line_id);
        prompts.close_line_editor();
    }
    prompts.drop_pending_discount();
}

void submit(AppEnv env, SalePrompts prompts, Form state, std::shared_ptr<bool> alive) {
    if (state.busy.get_untracked()) return;
    std::string username(core::text::trim(state.username.get_untracked()));
    std::string password = state.password.get_untracked();
    if (username.empty() || password.empty()) {
        state.error.set(std::string("Usuario y contraseña son obligatorios."));
        return;
    }
    state.busy.set(true);
    state.error.set(std::nullopt);
    toolkit::async::spawn_local([env, prompts, state, alive, username,
                                 password]() -> toolkit::async::Task<void> {
        auto verifying = infrastructure::api::supervisor_api::verify_supervisor(env.api, username, password);
        auto verified = co_await std::move(verifying);
        // The authorisation belongs to the tab, so it is applied even if the dialog went away.
        if (verified) apply_approval(env.ctx, prompts, *verified);
        if (!*alive) co_return;
        if (verified) {
            state.reset();
        } else if (verified.error().kind() == core::PosError::Kind::Unauthorized) {
            state.error.set(std::string("Credenciales inválidas o sin permiso para autorizar."));
            state.busy.set(false);
        } else {
            state.error.set(verified.error().display());
            state.busy.set(false);
        }
    });
}

Node credentials_form(AppEnv env, SalePrompts prompts, Form state, std::shared_ptr<bool> alive,
                      toolkit::Fn<void()> close) {
    auto busy = [state] { return state.busy.get(); };
    return form(
        cls("flex flex-col gap-3"),
        on("submit",
           [env, prompts, state, alive](Event& e) {
               e.prevent_default();
               submit(env, prompts, state, alive);
           }),
        label(cls("flex flex-col gap-1"), span(cls("text-sm font-medium text-slate-700"), "Usuario"),
              input(attr("type", "text"), attr("name", "username"), attr("autocomplete", "off"),
                    cls(field_class), bind_value(state.username))),
        label(cls("flex flex-col gap-1"), span(cls("text-sm font-medium text-slate-700"), "Contraseña"),
              input(attr("type", "password"), attr("name", "password"), attr("autocomplete", "off"),
                    cls(field_class), bind_value(state.password))),
        show([state] { return state.error.get().has_value(); },
             [state] {
                 return div(cls("rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm text-red-700"),
                            [state] { return state.error.get().value_or(""); });
             }),
        div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"),
            button(attr("type", "button"), cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700"),
                   on("click", [close] { close(); }), "Cancelar"),
            button(attr("type", "submit"),
                   cls("px-4 py-2 rounded-lg bg-indigo-600 text-white disabled:opacity-50"),
                   attr("disabled", busy),
                   [busy] { return async_button::button_label(busy(), "Autorizar", "Validando…"); })));
}

}  // namespace

Node SupervisorOverrideModal() {
    auto env = application::app_env::expect_app_env();
    auto prompts = pages::sale_prompts::expect_sale_prompts();
    Form state;
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });
    auto close = [prompts, state] {
        prompts.drop_pending_discount();
        state.reset();
    };
    return show(
        [prompts] { return prompts.pending_discount().get().has_value(); },
        [env, prompts, state, alive, close] {
            DialogOptions options{layers::dialog,
                                  "bg-black/40 flex items-end justify-center md:items-center print:hidden",
                                  "w-full md:max-w-md bg-white rounded-t-2xl md:rounded-2xl shadow-xl p-5 "
                                  "flex flex-col gap-4 outline-none",
                                  "Necesita supervisor", close};
            return modal(std::move(options), [env, prompts, state, alive, close] {
                return Node::fragment({
                    div(cls("flex items-start justify-between gap-3"),
                        h2(cls("text-lg font-semibold text-slate-900"), "Necesita supervisor"),
                        button(attr("type", "button"), attr("aria-label", "Cerrar"), attr("title", "Cerrar"),
                               cls("shrink-0 w-8 h-8 rounded-full text-slate-500 hover:bg-slate-100 text-xl "
                                   "leading-none"),
                               on("click", [close] { close(); }), "×")),
                    p(cls("text-sm text-slate-600"),
                      [prompts] {
                          auto request = prompts.pending_discount().get();
                          std::string max = request ? request->max_percent.to_string() : std::string();
                          return "El descuento supera el tope del método (" + max +
                                 "%). Ingrese credenciales de un supervisor con el permiso correspondiente.";
                      }),
                    credentials_form(env, prompts, state, alive, close),
                });
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::supervisor_override_modal
