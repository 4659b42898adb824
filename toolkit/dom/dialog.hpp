// dialog: the building block of every full-window dialog: a backdrop on its layer (raised above
// any dialog already open), a panel that takes the focus when it opens (its first field,
// unless one asks for `autofocus()`), keeps Tab inside, answers Escape when it is the top
// dialog, and gives the focus back when it closes: to where it was, if that element is still
// shown; else to the dialog below; else to the focus home.
// Invariant: of several open dialogs only the newest answers Escape and moves the focus.
#pragma once

#include <string>

#include "toolkit/dom/element.hpp"
#include "toolkit/dom/layers.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace toolkit::dom {

struct DialogOptions {
    int layer = layers::dialog;  // one of `layers`
    std::string backdrop_class;  // besides "fixed inset-0" and the layer
    std::string panel_class;
    std::string label;              // the panel's accessible name
    toolkit::Fn<void()> on_escape;  // none: Escape does nothing
};

// modal: mounts `content` in a dialog panel over the page until the current owner goes
// (put it inside a `show`); in place it leaves nothing.
Node modal(DialogOptions options, Children content);

// dialog_open: whether a dialog is open (it holds the focus, so nothing behind takes it).
bool dialog_open();

// on_open: runs `opened` (untracked, inside an effect) each time `is_open` turns true: where
// a dialog that stays mounted resets its form and starts its reads.
void on_open(toolkit::Fn<bool()> is_open, toolkit::Fn<void()> opened);

// focus_home: makes `element` the place a closing dialog gives the focus to when the element
// it came from is gone, for as long as the current owner lives; the newest home wins. The
// sale screen's search field is one, so a scanner never types into nothing.
void focus_home(ElementRef element);

// focus_when_free: focuses `element` now, or, while a dialog is open (it holds the focus),
// once the last open dialog closes, in place of where that dialog would give it back.
void focus_when_free(const ElementRef& element);

}  // namespace toolkit::dom
