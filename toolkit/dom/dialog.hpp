// dialog: the building block of every full-window dialog: a backdrop on its layer, a panel
// that takes the focus when it opens (its first field, unless one asks for `autofocus()`),
// keeps Tab inside, answers Escape when it is the top dialog, and gives the focus back to
// where it was when it closes.
// Invariant: of several open dialogs only the newest answers Escape.
#pragma once

#include <string>

#include "toolkit/dom/layers.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace toolkit::dom {

struct DialogOptions {
    const char* layer = layers::dialog;  // one of `layers`
    std::string backdrop_class;          // besides "fixed inset-0" and the layer
    std::string panel_class;
    std::string label;              // the panel's accessible name
    toolkit::Fn<void()> on_escape;  // none: Escape does nothing
};

// modal: mounts `content` in a dialog panel over the page until the current owner goes
// (put it inside a `show`); in place it leaves nothing.
Node modal(DialogOptions options, Children content);

}  // namespace toolkit::dom
