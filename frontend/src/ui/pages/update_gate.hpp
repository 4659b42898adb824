// update_gate: the component around the router that keeps the interface closed until the
// version check lets it through. The routed pages are built beneath it from the start; a
// full-window layer above them takes every click until the gate opens, and once open it
// stays open for the life of the page.
// Invariant: with an offer there is no way past the layer but installing it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "application/update_check.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::pages {

using application::update_check::UpdateInfo;
using GateService = std::shared_ptr<application::update_check::UpdateCheck>;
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

// run_gate_mount: migrations, the installed version, whether it can install, then a check.
toolkit::async::Task<void> run_gate_mount(GateState gate, GateService env);
toolkit::async::Task<void> run_version_check(GateState gate, GateService env);
// run_update: downloads the offered installer and starts it ("Actualizar ahora").
toolkit::async::Task<void> run_update(GateState gate, GateService env);

// UpdateLayer: the layer shown while the gate is closed.
toolkit::dom::Node UpdateLayer(GateState gate, GateService env);

// UpdateGate: the gate over `children`, through the provided update check, its mount task
// started at once.
toolkit::dom::Node UpdateGate(toolkit::dom::Children children);

}  // namespace quillmark_ui::ui::pages
