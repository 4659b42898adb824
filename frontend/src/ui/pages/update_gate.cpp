/*
 * Covers the page with a blocking layer until an update check finds nothing to install or has no
 * server details to check with. UpdateGate creates the state and starts the mount task, which
 * migrates, reads the installed version and then runs the check; the check leaves its result in
 * passed, offer or error. The view functions react to those signals, which tasks and views share
 * through copies of one GateState. A failed check leads to a retry button, an offer to run_update,
 * which downloads the installer and then launches it.
 */
#include "ui/pages/update_gate.hpp"

#include <utility>

#include "application/services.hpp"
#include "config/app_version.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
namespace uc = application::update_check;
using toolkit::async::Task;

namespace {
// Sent to the update check when platform detection gives no value.
constexpr const char* default_platform = "windows-x64";

// notes_lines: release notes with their line breaks kept, one block per line.
Node notes_lines(const std::string& notes) {
    std::vector<Node> lines;
    // Walks from one line break to the next. "a\r\n\nb" gives the blocks "a", "" and "b"; an empty
    // text still gives one empty block, and a trailing break adds one at the end. The minimum
    // height in the class keeps blank lines visible.
    std::size_t start = 0;
    while (true) {
        auto end = notes.find('\n', start);
        std::string line = notes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(div(cls("min-h-[1em]"), line));
        if (end == std::string::npos) break;
        // May equal the length of the text after a trailing break; substr accepts that position
        // and returns an empty string, so the loop ends on the next pass.
        start = end + 1;
    }
    return div(cls("mt-2 text-xs text-slate-600"), std::move(lines));
}
}  // namespace

// Resets what an earlier run left behind, so a retry starts from the same state as the first
// check. Ends with checking lowered and one of three results: passed set, an offer stored, or an
// error text.
Task<void> run_version_check(GateState gate, GateService env) {
    gate.error.set("");
    gate.checking.set(true);
    gate.status.set(gate_checking_text);
    gate.offer.set(std::nullopt);
    gate.passed.set(false);
    std::string base = env->base_url();
    std::string key = env->api_key();
    // Without a server address or a key there is nothing to ask, so the gate opens without a
    // check.
    if (base.empty() || key.empty()) {
        gate.checking.set(false);
        gate.passed.set(true);
        co_return;
    }
    auto asking = env->detect_platform();
    auto platform = co_await std::move(asking);
    auto checking = env->check_update(uc::CheckUpdateArgs{base, key, platform.value_or(default_platform)});
    auto answer = co_await std::move(checking);
    // The answer has two levels: an error means the check itself failed and the gate stays closed;
    // a successful but empty answer means no update is required and opens it; a filled one is the
    // update to install.
    if (!answer)
        gate.error.set("No se pudo validar versión: " + answer.error().display());
    else if (!*answer)
        gate.passed.set(true);
    else
        gate.offer.set(std::move(*answer));
    // Lowered last, because the offer box and the retry button both wait for it: by then the offer
    // or error they depend on is already in place.
    gate.checking.set(false);
}

// The steps run strictly one after another. Migration comes first, so it has been called before
// run_version_check reads the address and the key.
Task<void> run_gate_mount(GateState gate, GateService env) {
    env->migrate();
    auto asking_version = env->app_version();
    auto version = co_await std::move(asking_version);
    // A failed read falls back to the version built into the interface, so the layer still has
    // something to show.
    gate.installed_version.set(version.value_or(std::string(config::app_version)));
    auto asking_install = env->can_install_in_app();
    auto can = co_await std::move(asking_install);
    // A failed answer leaves can_install at its initial true, which keeps the update button
    // usable.
    if (can) gate.can_install.set(*can);
    auto check = run_version_check(gate, env);
    co_await std::move(check);
}

Task<void> run_update(GateState gate, GateService env) {
    // A copy, so the id, file name and hash stay the same throughout the download even if the
    // signal changes.
    auto offer = gate.offer.get_untracked();
    if (!offer) co_return;
    // Raised before the first suspension; the click handler in gate_buttons reads it and drops
    // further clicks while this run is under way.
    gate.busy.set(true);
    gate.error.set("");
    gate.status.set("Descargando actualización…");
    auto downloading = env->download_update(
        uc::DownloadUpdateArgs{env->base_url(), env->api_key(), offer->id, offer->file_name, offer->sha256});
    auto path = co_await std::move(downloading);
    // Both failure paths lower busy but keep the offer, so "Actualizar ahora" becomes usable again
    // and a new click starts over from the download.
    if (!path) {
        gate.busy.set(false);
        gate.error.set(path.error().display());
        co_return;
    }
    gate.status.set("Instalando actualización…");
    auto installing = env->install_update(uc::InstallUpdateArgs{*path});
    auto installed = co_await std::move(installing);
    // Success leaves busy set, which keeps the button disabled while the program shuts down.
    if (!installed) {
        gate.busy.set(false);
        gate.error.set(installed.error().display());
    }
    // On success the program is ending.
}

// offer_box: the required version, its minimum and its notes, once the check has answered.
Node offer_box(GateState g) {
    // Also requires checking to be lowered, so the box stays hidden while a check is still
    // running.
    auto offer_shown = [g] { return g.offer.get().has_value() && !g.checking.get(); };
    return show(offer_shown, [g] {
        // Dereferencing is valid because the builder runs under offer_shown, which requires an
        // offer. The untracked read keeps the block from subscribing to the signal a second time.
        auto offer = *g.offer.get_untracked();
        return div(cls("rounded-xl bg-indigo-50 border border-indigo-200 px-4 py-3 text-sm "
                       "text-indigo-900"),
                   div("Versión requerida en servidor: ", strong(cls("font-semibold"), offer.version)),
                   offer.min_required_version
                       ? div(cls("mt-1 text-xs"), "Mínimo exigido: " + *offer.min_required_version)
                       : Node(),
                   offer.release_notes ? notes_lines(*offer.release_notes) : Node());
    });
}

// gate_buttons: "Reintentar" after a failed check, and "Actualizar ahora".
Node gate_buttons(GateState g, GateService env) {
    // Jobs, not actions: a run goes on even when the gate closes under it.
    auto checking = toolkit::async::jobs([g, env] { return run_version_check(g, env); });
    auto updating = toolkit::async::jobs([g, env] { return run_update(g, env); });
    return div(cls("flex justify-end gap-2 pt-2"),
               show(
                   [g] {
                       // Retry appears only for a failed check. A failed download also sets error,
                       // but the offer is still present then, so the update button serves as the
                       // way to try again.
                       return !g.passed.get() && !g.offer.get().has_value() && !g.checking.get() &&
                              !g.error.get().empty();
                   },
                   [g, checking] {
                       return kit::Button({.label = "Reintentar",
                                           .on_click = [checking] { checking.run(); },
                                           .tone = kit::Tone::Secondary,
                                           .disabled = [g] { return g.busy.get(); }});
                   }),
               kit::Button(
                   {.label = [g] { return std::string(g.busy.get() ? "Procesando…" : "Actualizar ahora"); },
                    .on_click =
                        [g, updating] {
                            // Checked again at click time, since busy may have risen after the
                            // button was last drawn. Untracked reads suit an event handler, which
                            // has nothing to subscribe.
                            if (g.busy.get_untracked() || !g.offer.get_untracked()) return;
                            updating.run();
                        },
                    .disabled =
                        [g] { return g.busy.get() || !g.offer.get().has_value() || !g.can_install.get(); }}));
}

Node UpdateLayer(GateState gate, GateService env) {
    auto g = gate;
    return div(
        cls("fixed inset-0 z-[100] flex items-center justify-center p-4 bg-slate-900/60 backdrop-blur-sm"),
        attr("data-update-gate", ""),
        div(cls("w-full max-w-md bg-white rounded-2xl shadow-2xl p-6 space-y-4"), attr("role", "dialog"),
            attr("aria-modal", "true"),
            h2(cls("text-lg font-bold text-slate-900"), "Actualización obligatoria"),
            p(cls("text-sm text-slate-600"),
              "Para continuar usando el POS debes instalar la versión más reciente."),
            div(cls("rounded-xl bg-slate-50 border border-slate-200 px-4 py-3 text-sm text-slate-700"),
                "Tu versión instalada: ",
                strong(cls("font-semibold text-slate-900"), [g] { return g.installed_version.get(); })),
            show([g] { return g.checking.get() || g.busy.get(); },
                 [g] {
                     return p(cls("text-sm text-indigo-700 flex items-center gap-2"),
                              span(cls("inline-block w-4 h-4 rounded-full border-2 border-indigo-600 "
                                       "border-t-transparent animate-spin")),
                              span([g] { return g.status.get(); }));
                 }),
            offer_box(g), kit::ErrorBox([g]() -> std::optional<std::string> {
                // ErrorBox takes an optional, while the state marks "no error" with an empty
                // string; this translates between them.
                auto error = g.error.get();
                if (error.empty()) return std::nullopt;
                return error;
            }),
            gate_buttons(g, env)));
}

Node UpdateGate(Children children) {
    auto env = application::services::use_service<application::update_check::UpdateCheck>();
    GateState gate;
    // Detached: the gate sits at the root for the life of the page.
    toolkit::async::jobs([gate, env] { return run_gate_mount(gate, env); }).run();
    // The children are built outside the show block, so opening the gate removes the layer without
    // rebuilding them. The "contents" class keeps the wrapper from adding a box of its own to the
    // page layout.
    return div(cls("contents"), children(),
               show([gate] { return !gate.passed.get(); }, [gate, env] { return UpdateLayer(gate, env); }));
}

}  // namespace quillmark_ui::ui::pages
