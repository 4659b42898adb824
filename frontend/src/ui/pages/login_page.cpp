/*
 * Draws the sign-in screen, which shows a token field while the terminal has no stored pairing and
 * the login form once it has one. Each form starts an action that runs a coroutine, pair or
 * sign_in, over the Login service; the completion handler then writes the shared `error` and
 * `pairing` signals or goes on to "/shift". Failures travel as finished texts, so the handlers
 * only display them. A common `loading` condition keeps the two actions from overlapping.
 */
#include "ui/pages/login_page.hpp"

#include <utility>

#include "application/services.hpp"
#include "core/error.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/app_version_label.hpp"
#include "ui/components/brand_mark.hpp"
#include "ui/components/login_form.hpp"
#include "ui/components/pairing_token_field.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/login_error.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using core::PosError;
using toolkit::async::Task;
using toolkit::reactive::Signal;

namespace {
constexpr const char* unpair_question =
    "¿Desemparejar esta terminal? Será necesario un nuevo token de caja para volver a usarla.";

Node brand_panel() {
    return div(cls("hidden lg:flex flex-col justify-center gap-8 bg-indigo-700 px-14 py-12 text-white"),
               div(cls("flex items-center gap-4"), components::BrandMark("lg"),
                   h1(cls("text-4xl font-black tracking-tight"), "Velmora")),
               div(cls("space-y-4"),
                   p(cls("text-3xl font-bold leading-tight"), "El Punto de Venta",
                     span(cls("block text-amber-300"), "más rápido de Colombia.")),
                   p(cls("max-w-md text-lg text-indigo-100"),
                     "Facturación electrónica, inventarios y contabilidad en un solo lugar.")));
}

Node top_bar() {
    return div(
        cls("lg:hidden safe-pt bg-white"),
        div(cls("flex items-center gap-3 border-b border-slate-200 px-4 py-3"), components::BrandMark("sm"),
            span(cls("text-lg font-bold text-slate-900"), "Velmora POS")));
}
}  // namespace

namespace {

using application::login::Login;
using state::app_state::PosContext;
using Paired = core::TextResult<PairedRegister>;
using SignedIn = core::TextResult<bool>;

// pair: the register of `token`, paired and stored; the failure's text.
Task<Paired> pair(std::shared_ptr<Login> service, std::string token) {
    // A local of the coroutine, so it outlives the awaited call below.
    std::string device = service->device_id();
    auto resolving = service->resolve_token(std::move(token), device);
    auto resolved = co_await std::move(resolving);
    if (resolved) {
        // A token that resolves but cannot be stored is a failure too. On success the register
        // returned is the one the save gave back, not the one resolved.
        auto saved = service->save_pairing(*resolved);
        if (!saved) co_return tl::unexpected("No se pudo guardar el emparejamiento: " + saved.error());
        co_return std::move(*saved);
    }
    // The kind is tested first, so the status counts only for an HTTP answer. A 404 gets its own
    // wording because it says the token is unknown, not that the request broke down.
    if (resolved.error().kind() == PosError::Kind::Http && resolved.error().status() == 404)
        co_return tl::unexpected(std::string("El token no corresponde a ninguna caja activa."));
    co_return tl::unexpected("No se pudo resolver el token: " + resolved.error().display());
}

// sign_in: the sign-in of `submit`, then the session's set-up; the failure's text.
Task<SignedIn> sign_in(std::shared_ptr<Login> service, PosContext ctx, LoginSubmit submit) {
    std::string device = service->device_id();
    auto signing_in = service->login(std::move(submit), device);
    auto identity = co_await std::move(signing_in);
    // Leaves before anything is stored, so a refused login does not touch the session.
    if (!identity) co_return tl::unexpected(login_error_user_message(identity.error()));
    // The session is stored, shown in the state and marked active, in that order, before the
    // remaining awaited steps begin.
    service->persist_session(*identity);
    ctx.session.sign_in(*identity);
    service->mark_session_active();
    auto invalidating = service->invalidate_catalog(identity->tenant_id);
    // The outcome is not looked at: from here on the cashier is signed in, and no later step turns
    // that into a failure.
    co_await std::move(invalidating);
    auto fetching = service->fetch_tenant_info();
    auto tenant = co_await std::move(fetching);
    // Without tenant data the sign-in still succeeds; only the display of the tenant is skipped.
    if (tenant) ctx.session.show_tenant(std::move(*tenant));
    auto probing = service->connectivity_probe();
    co_await std::move(probing);
    // The value carries nothing; having one at all is the success. It is returned after the probe,
    // so the page moves on only when all the steps have ended.
    co_return true;
}

// The frame common to both forms. `error` and `paired` are read inside functions, so the message
// and the subtitle change without rebuilding the card.
Node sign_in_card(Signal<std::optional<std::string>> error, toolkit::Fn<bool()> paired, Node body) {
    return div(cls("rounded-2xl border border-slate-200 bg-white p-6 shadow-sm sm:p-8 space-y-6"),
               div(cls("space-y-1"), h2(cls("text-2xl font-bold text-slate-900"), "Iniciar turno"),
                   p(cls("text-sm text-slate-500"),
                     [paired] {
                         return paired() ? "Usuario cajero y PIN o contraseña."
                                         : "Empareja la terminal con su caja para empezar.";
                     })),
               kit::ErrorBox([error] { return error.get(); }), std::move(body));
}

}  // namespace

Node LoginPage() {
    auto ctx = state::app_state::expect_pos_context();
    auto service = application::services::use_service<Login>();
    Signal<std::optional<std::string>> error{std::nullopt};
    // Read once from the service when the page is built; this decides which form appears first.
    Signal<std::optional<PairedRegister>> pairing{service->load_pairing()};
    Signal<std::string> token{std::string()};
    auto pairs =
        toolkit::async::action([service](std::string typed) { return pair(service, std::move(typed)); },
                               [error, pairing, token](const Paired& r) {
                                   // On failure the typed token stays in its field to be
                                   // corrected; it is emptied only after a pairing.
                                   if (!r) return error.set(r.error());
                                   pairing.set(*r);
                                   token.set("");
                               });
    // After a good sign-in the controls stay disabled until "/shift" replaces the page.
    Signal<bool> signed_in{false};
    auto signs_in = toolkit::async::action(
        [service, ctx](LoginSubmit submit) { return sign_in(service, ctx, std::move(submit)); },
        [error, signed_in](const SignedIn& r) {
            if (!r) return error.set(r.error());
            signed_in.set(true);
            toolkit::router::navigate("/shift");
        });
    // True during either action and after a good sign-in, which covers the gap between the action
    // ending and the new page appearing.
    auto loading = [pairs, signs_in, signed_in] {
        return pairs.pending() || signs_in.pending() || signed_in.get();
    };
    auto paired = [pairing] { return pairing.get().has_value(); };

    auto pairing_field = [token, error, pairs, loading] {
        return components::PairingTokenField(token, loading, [token, error, pairs, loading] {
            // Checked again in the handler, so a submission during a running action is dropped
            // however it was triggered. Untracked, as a handler needs the present value and no
            // dependency.
            if (toolkit::reactive::untrack(loading)) return;
            std::string typed(core::text::trim(token.get_untracked()));
            // The length is taken after trimming, so "  abc  " counts as 3 and not 7. The message
            // spells out the number 6, so it has to be changed together with the constant.
            if (typed.size() < components::pairing_token_min_length) {
                error.set("El token debe tener al menos 6 caracteres.");
                return;
            }
            error.set(std::nullopt);
            pairs.run(std::move(typed));
        });
    };
    auto sign_in_form = [service, error, pairing, signs_in, loading] {
        return components::LoginForm(
            loading, [pairing] { return pairing.get(); },
            [service, error, pairing] {
                // Declining the question leaves everything as it was.
                if (!service->confirm(unpair_question)) return;
                service->clear_pairing();
                // Emptying the signal swaps the login form for the token field; the stored pairing
                // has already been cleared by then.
                pairing.set(std::nullopt);
                error.set(std::nullopt);
            },
            [error, signs_in, loading](LoginSubmit submit) {
                if (toolkit::reactive::untrack(loading)) return;
                // Removes the message of the last attempt before the new one starts.
                error.set(std::nullopt);
                signs_in.run(std::move(submit));
            });
    };

    // The error box belongs to the card and not to either form, so its text does not depend on
    // which of them is shown.
    return div(cls("min-h-full w-full flex flex-col lg:grid lg:grid-cols-2 bg-slate-50"), brand_panel(),
               div(cls("flex flex-1 flex-col"), top_bar(),
                   div(cls("flex flex-1 items-center justify-center px-4 py-8 sm:px-8"),
                       div(cls("w-full max-w-md space-y-6"),
                           sign_in_card(error, paired, show(paired, sign_in_form, pairing_field)),
                           div(cls("text-center"),
                               components::AppVersionLabel("text-xs text-slate-400 font-mono"))))));
}

}  // namespace quillmark_ui::ui::pages
