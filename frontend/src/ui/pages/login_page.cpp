#include "ui/pages/login_page.hpp"

#include <utility>

#include "core/text.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/app_version_label.hpp"
#include "ui/components/brand_mark.hpp"
#include "ui/components/login_form.hpp"
#include "ui/components/pairing_token_field.hpp"
#include "ui/pages/login_error.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using core::PosError;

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

Task<void> run_pairing(LoginPageState page, LoginServices services) {
    std::string token(core::text::trim(page.token.get_untracked()));
    if (token.size() < components::pairing_token_min_length) {
        page.error.set("El token debe tener al menos 6 caracteres.");
        co_return;
    }
    page.loading.set(true);
    page.error.set(std::nullopt);
    std::string device = services.device_id();
    auto resolving = services.resolve_token(token, device);
    auto resolved = co_await std::move(resolving);
    if (resolved) {
        auto saved = services.save_pairing(*resolved);
        if (!saved) {
            page.error.set("No se pudo guardar el emparejamiento: " + saved.error());
        } else {
            page.pairing.set(std::move(*saved));
            page.token.set("");
        }
    } else if (resolved.error().kind() == PosError::Kind::Http && resolved.error().status() == 404) {
        page.error.set("El token no corresponde a ninguna caja activa.");
    } else {
        page.error.set("No se pudo resolver el token: " + resolved.error().display());
    }
    page.loading.set(false);
}

Task<void> run_sign_in(LoginPageState page, LoginServices services, state::app_state::PosContext ctx,
                       LoginSubmit submit) {
    page.loading.set(true);
    page.error.set(std::nullopt);
    std::string device = services.device_id();
    auto signing_in = services.login(std::move(submit), device);
    auto identity = co_await std::move(signing_in);
    if (!identity) {
        page.error.set(login_error_user_message(identity.error()));
        page.loading.set(false);
        co_return;
    }
    services.persist_session(*identity);
    ctx.session.sign_in(*identity);
    services.mark_session_active();
    auto invalidating = services.invalidate_catalog(identity->tenant_id);
    co_await std::move(invalidating);
    auto fetching = services.fetch_tenant_info();
    auto tenant = co_await std::move(fetching);
    if (tenant) ctx.session.show_tenant(std::move(*tenant));
    auto probing = services.connectivity_probe();
    co_await std::move(probing);
    toolkit::router::navigate("/shift");
}

void unpair(LoginPageState page, const LoginServices& services) {
    if (!services.confirm(unpair_question)) return;
    services.clear_pairing();
    page.pairing.set(std::nullopt);
    page.error.set(std::nullopt);
}

Node LoginPageWith(LoginServices services) {
    auto ctx = state::app_state::expect_pos_context();
    LoginPageState page;
    page.pairing.set(services.load_pairing());
    auto loading = [page] { return page.loading.get(); };
    auto paired = [page] { return page.pairing.get().has_value(); };

    auto pairing_field = [page, services, loading] {
        return components::PairingTokenField(page.token, loading, [page, services] {
            if (page.loading.get_untracked()) return;
            toolkit::async::spawn_local([page, services] { return run_pairing(page, services); });
        });
    };
    auto sign_in_form = [page, services, ctx, loading] {
        return components::LoginForm(
            loading, [page] { return page.pairing.get(); }, [page, services] { unpair(page, services); },
            [page, services, ctx](LoginSubmit submit) {
                if (page.loading.get_untracked()) return;
                toolkit::async::spawn_local(
                    [page, services, ctx, submit] { return run_sign_in(page, services, ctx, submit); });
            });
    };

    return div(
        cls("min-h-full w-full flex flex-col lg:grid lg:grid-cols-2 bg-slate-50"), brand_panel(),
        div(cls("flex flex-1 flex-col"), top_bar(),
            div(cls("flex flex-1 items-center justify-center px-4 py-8 sm:px-8"),
                div(cls("w-full max-w-md space-y-6"),
                    div(cls("rounded-2xl border border-slate-200 bg-white p-6 shadow-sm sm:p-8 space-y-6"),
                        div(cls("space-y-1"), h2(cls("text-2xl font-bold text-slate-900"), "Iniciar turno"),
                            p(cls("text-sm text-slate-500"),
                              [paired] {
                                  return paired() ? "Usuario cajero y PIN o contraseña."
                                                  : "Empareja la terminal con su caja para empezar.";
                              })),
                        show([page] { return page.error.get().has_value(); },
                             [page] {
                                 return div(
                                     cls("rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm "
                                         "text-red-700 break-words"),
                                     attr("role", "alert"), [page] { return page.error.get().value_or(""); });
                             }),
                        show(paired, sign_in_form, pairing_field)),
                    div(cls("text-center"),
                        components::AppVersionLabel("text-xs text-slate-400 font-mono"))))));
}

}  // namespace quillmark_ui::ui::pages
