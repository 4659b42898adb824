// toolkit: the front end's reactive UI and async toolkit in one include.
//
// How to write a view
// -------------------
// - A component is a function answering a Node; tags take attributes, bindings, events and
//   children in markup order. Cells are handles captured by value; a closure where a value
//   is expected makes that spot reactive. Static texts and classes cost no computation.
// - Props are structs filled by name (designated initialisers: `Button({.label = "Guardar",
//   .on_click = save})`), never by position.
// - What pages and dialogs draw alike comes from the view kit (frontend/src/ui/kit): buttons,
//   the error box, panels, page headings and record tables own their class strings; a view
//   writes markup of its own only for what is its own. Classes are whole literal Tailwind
//   strings (the stylesheet is built from the class names found in the sources).
// - A view reaches the program through services provided by context: `use_service<S>()`
//   (application/services.hpp) answers a small interface; tests provide its one shared fake
//   (tests/frontend/fakes). A view never builds a request or touches a store.
// - Reads are resources: `resource(key, fetch)` (async/resource.hpp) fetches for the key the
//   view asks now (a day, a customer, a search text) and holds `loading()`, `value()`,
//   `error()`; an answer for an older key is dropped, and `refetch()` asks again keeping what
//   is shown. Writes are actions: `action(fn, then)` (async/action.hpp): `run(args...)` from a
//   handler, `pending()` for the busy button, `then(result)` to go on (close, reload). The
//   work always finishes; a view that has gone never sees its result. Work that must run to
//   its end and may overlap itself (a print, a retry per card, a notice's timer) is jobs:
//   `jobs(fn, then)` (async/jobs.hpp), where every `run` starts and `pending()` counts. Views
//   do not spawn tasks or keep `alive` flags of their own.
// - A service's steps are awaited with `QM_CO_AWAIT_TRY(name, task)` (common/result): it
//   names the task, awaits it and returns its error early. Await into a named local before
//   building a value from it: g++ 12 miscompiles a `co_await` inside braces (`T{a, co_await
//   t}`), and a coroutine lambda handed to a spawn loses its captures at its first wait (use
//   a named coroutine taking its inputs by value).
// - Form state is a `kit::Form`: its fields are cells the inputs bind to, `reset()` when the
//   dialog opens (`on_open`, dom/dialog.hpp), checks in pure functions answering the checked
//   input or the error's text, shown by `accept` / `fail` in the form's error box.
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
// - A view function stays under about 100 lines: split it into named sections that take
//   what they show.
// - The examples to follow: the page ShiftHistoryPage (frontend/src/ui/pages/
//   shift_history_page.cpp: two resources, one keyed by the selection; tests in
//   tests/frontend/shift_pages/shift_history_page_test.cpp with the shared fake), and the
//   dialog SupplierQuickAddModal (frontend/src/ui/components/pos/supplier_quick_add_modal.cpp:
//   a kit form, the creation as an action whose continuation closes it or shows the error;
//   tests in tests/frontend/ui_cash/supplier_selector_test.cpp).
#pragma once

#include "toolkit/async/action.hpp"
#include "toolkit/async/async.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/router/router.hpp"
