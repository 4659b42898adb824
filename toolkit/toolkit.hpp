// toolkit: the front end's reactive UI and async toolkit in one include.
//
// How to write a view
// -------------------
// - A component is a function answering a Node; tags take attributes, bindings, events and
//   children in markup order. Cells are handles captured by value; a closure where a value
//   is expected makes that spot reactive. Static texts and classes cost no computation.
// - Classes are ordinary Tailwind utilities written as whole literal strings (the stylesheet
//   is built from the class names found in the sources).
// - Async work goes through `action(fn)` (async/action.hpp): `run(args...)` from a handler,
//   `pending()` for busy buttons, `error()` / `value()` for the outcome. A second run while
//   pending is ignored; a service the action started always finishes, and a view that has
//   gone never sees the late result. Other tasks: `spawn_local(callable)` (runs to its end)
//   or `spawn_scoped(callable)` (dropped with its view); both keep the callable alive and
//   see the view's contexts.
// - Fields are controlled: `bind_value`, `bind_checked`, `bind_select` (dom/controlled.hpp);
//   a money field keeps the typed text in its cell and derives the amount from it.
// - Lists: `for_each(items, key, row)`, with the row given its live item and index.
// - Dialogs: put `modal(...)` (dom/dialog.hpp) inside `show(...)`; it takes the focus (its
//   first field), keeps Tab inside, answers Escape when on top and on close gives the focus
//   back to what is still shown, else to the focus home (`focus_home`). Every full-window
//   layer takes its z-index from dom/layers.hpp, highest first: update gate, session
//   expired, quick-add dialogs, confirmations, drawers, dialogs; a dialog opened over
//   another goes above it.
// - Long lists scroll through a window of rows (ui/components/pos/product_grid): a list of
//   thousands is not built whole.
// - The example to follow is ConfirmActionModal
//   (frontend/src/ui/components/pos/confirm_action_modal.cpp) with its in-memory test
//   (tests/frontend/ui/confirm_action_modal_test.cpp): the caller owns `is_open`, runs the
//   work through an action, shows `pending()` as busy and the error in the dialog.
#pragma once

#include "toolkit/async/action.hpp"
#include "toolkit/async/async.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/router/router.hpp"
