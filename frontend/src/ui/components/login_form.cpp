/*
 * Builds the sign-in form around two local signals, one for the user name and one for the
 * password. Each input writes its signal as the user types and shows it back as its value, so the
 * submit handler takes the credentials from the signals and not from the page. The caller supplies
 * the rest as functions: whether the form is disabled, the current pairing, and what to do on
 * unpairing and on submit.
 */
#include "ui/components/login_form.hpp"

#include <string>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/async_button.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components {

using namespace toolkit::dom;
using toolkit::reactive::Signal;

namespace {
constexpr const char* field_class =
    "w-full rounded-xl border border-slate-300 bg-white px-4 py-3 text-base text-slate-900 "
    "placeholder:text-slate-400 focus:outline-none focus:ring-2 focus:ring-indigo-500 "
    "focus:border-indigo-500 "
    "disabled:bg-slate-100";
}  // namespace

Node LoginForm(toolkit::Fn<bool()> disabled,
               toolkit::Fn<std::optional<application::login::PairedRegister>()> pairing,
               toolkit::Fn<void()> on_unpair, toolkit::Fn<void(application::login::LoginSubmit)> on_submit) {
    // The closures below capture copies of these signals that refer to the same cell, which is how
    // text set by an input reaches the submit handler.
    Signal<std::string> username;
    Signal<std::string> password;
    return form(
        cls("space-y-4"), attr("autocomplete", "on"),
        on("submit",
           [disabled, pairing, username, password, on_submit](Event& e) {
               // Must come before the early return: otherwise the browser would submit the form
               // itself and load a page, even while disabled.
               e.prevent_default();
               // Tested here as well as on the button, so a submit event that arrives during a
               // running sign-in does not reach on_submit.
               if (disabled()) return;
               // Asked once at submit time, so the company code and the register id come from the
               // same pairing.
               auto paired = pairing();
               // Without a pairing the submit carries an empty company code and no register id.
               // The untracked reads take the text as it is now without subscribing to it.
               on_submit(application::login::LoginSubmit{
                   paired ? paired->company_code : std::string(), username.get_untracked(),
                   password.get_untracked(), paired ? std::optional(paired->register_id) : std::nullopt});
           }),
        show([pairing] { return pairing().has_value(); },
             [pairing, disabled, on_unpair] {
                 return div(
                     cls("flex items-center justify-between gap-3 rounded-xl border border-emerald-200 "
                         "bg-emerald-50 px-4 py-3"),
                     div(cls("min-w-0"),
                         p(cls("text-xs font-medium uppercase tracking-wide text-emerald-700"),
                           "Terminal emparejada"),
                         p(cls("truncate font-semibold text-slate-900"),
                           [pairing] {
                               // Asked again here instead of captured, so the text can follow a
                               // change of register; the empty string covers a pairing that is
                               // gone.
                               auto p = pairing();
                               return p ? p->register_name : std::string();
                           }),
                         p(cls("truncate text-sm text-slate-600"),
                           [pairing] {
                               auto p = pairing();
                               return p ? p->branch_name : std::string();
                           })),
                     kit::Button({.label = "Cambiar terminal",
                                  .on_click = [on_unpair] { on_unpair(); },
                                  .tone = kit::Tone::Secondary,
                                  .disabled = disabled,
                                  .place = "shrink-0"}));
             }),
        div(cls("space-y-1"),
            label(cls("block text-sm font-semibold text-slate-700"), attr("for", "pos-login-user"),
                  "Usuario cajero"),
            input(attr("id", "pos-login-user"), attr("type", "text"), attr("name", "username"),
                  attr("autocomplete", "username"), attr("placeholder", "ej. cajero1"),
                  attr("required", true), cls(field_class),
                  prop("value", [username] { return username.get(); }), prop("disabled", disabled),
                  on("input", [username](Event& e) { username.set(e.target_value()); }))),
        div(cls("space-y-1"),
            label(cls("block text-sm font-semibold text-slate-700"), attr("for", "pos-login-password"),
                  "PIN o contraseña"),
            input(attr("id", "pos-login-password"), attr("type", "password"), attr("name", "password"),
                  attr("autocomplete", "current-password"), attr("required", true), cls(field_class),
                  prop("value", [password] { return password.get(); }), prop("disabled", disabled),
                  on("input", [password](Event& e) { password.set(e.target_value()); }))),
        kit::Button({.label =
                         [disabled] {
                             // The same function drives the label and the disabled state, so the
                             // button reads "Entrando…" whenever the form is disabled.
                             return async_button::button_label(disabled(), "Ingresar al POS", "Entrando…");
                         },
                     .disabled = disabled,
                     .submit = true,
                     .large = true}));
}

}  // namespace quillmark_ui::ui::components
