// update_gate: the component around the router that keeps the interface closed until the
// version check lets it through. The routed pages are built beneath it from the start; a
// full-window layer above them takes every click until the gate opens, and once open it
// stays open for the life of the page.
// Invariant: with an offer there is no way past the layer but installing it.
#pragma once

#include <optional>
#include <string>

#include "infrastructure/deskhost/commands.hpp"
#include "infrastructure/deskhost/update_commands.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::pages {

using infrastructure::deskhost::update_commands::UpdateInfo;
using toolkit::reactive::Signal;

inline constexpr const char* gate_checking_text = "Comprobando actualizaciones…";

// GateState: the gate's values; copies share them.
struct GateState {
    Signal<bool> passed{false};
    Signal<std::optional<UpdateInfo>> offer;
    Signal<bool> checking{true};
    Signal<std::string> status{gate_checking_text};
    Signal<std::string> error;
    Signal<bool> busy{false};
    Signal<std::string> installed_version;
    Signal<bool> can_install{true};
};

// GateEnv: where the gate's commands go and what it reads; the settings are read afresh
// at every check and every download.
struct GateEnv {
    infrastructure::deskhost::commands::HostPtr host;
    toolkit::Fn<std::string()> base_url;
    toolkit::Fn<std::string()> api_key;
    // migrate: the browser-storage migrations; their failure does not stop the gate.
    toolkit::Fn<void()> migrate;
};

// page_gate_env: the page's bridge and deployment settings.
GateEnv page_gate_env();

// run_gate_mount: migrations, the installed version, whether it can install, then a check.
infrastructure::Task<void> run_gate_mount(GateState gate, GateEnv env);
infrastructure::Task<void> run_version_check(GateState gate, GateEnv env);
// run_update: downloads the offered installer and starts it ("Actualizar ahora").
infrastructure::Task<void> run_update(GateState gate, GateEnv env);

// UpdateLayer: the layer shown while the gate is closed.
toolkit::dom::Node UpdateLayer(GateState gate, GateEnv env);

// UpdateGateWith: the gate over `children`, its mount task started at once.
toolkit::dom::Node UpdateGateWith(GateEnv env, toolkit::dom::Children children);

// UpdateGate: the gate of the page.
toolkit::dom::Node UpdateGate(toolkit::dom::Children children);

}  // namespace quillmark_ui::ui::pages
