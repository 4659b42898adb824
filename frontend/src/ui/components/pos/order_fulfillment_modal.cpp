// order_fulfillment_modal: the fulfilment dialog's markup: its frame and heading, the
// payment step (the order or its edit, the shared payments editor, the totals), the
// shipping question and the footer. The cells come from order_fulfillment_work.cpp.
#include "application/draft_commands.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/components/pos/order_fulfillment_parts.hpp"
#include "ui/components/pos/order_fulfillment_rules.hpp"
#include "ui/components/pos/payments_editor.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::order_fulfillment_modal {

using namespace toolkit::dom;
using namespace order_fulfillment_rules;
using application::sales_orders::PosOrderDetailLine;
using core::money::format_cop_columbia;
namespace sums = payment_drafts;

namespace {

// ModalHeading: the order's number and seller, and the close button.
Node ModalHeading(Signal<PosOrderDetail> order, toolkit::Fn<void()> cancel) {
    // The texts below read the order cell each time instead of copying it once, because a saved
    // edit replaces the whole order through `order.set` and the heading must follow it.
    return div(
        cls("flex items-start justify-between gap-3 px-5 pt-5 pb-3 border-b border-slate-100"),
        div(cls("flex flex-col min-w-0"),
            h2(cls("text-lg font-semibold text-slate-900"), "Despachar y cobrar"),
            span(cls("text-sm text-slate-600 break-words"), [order] { return order.get().order_number; }),
            show(
                [order] {
                    auto s = order.get().seller_name;
                    return s && !core::text::is_blank(*s);
                },
                [order] {
                    return span(cls("text-xs text-slate-500 break-words"),
                                "Vendedor: ", span([order] { return order.get().seller_name.value_or(""); }));
                })),
        button(attr("type", "button"), attr("aria-label", "Cerrar"),
               cls("text-2xl leading-none text-slate-500 hover:text-slate-800 px-2"), on("click", cancel),
               "×"));
}

// CustomerLines: who the order is for and where it is billed.
Node CustomerLines(Signal<PosOrderDetail> order) {
    // `billing` stays a function so that the condition and the text both work from the current
    // order. `format_address` leaves out absent and blank parts: department "Antioquia", no city
    // and address "Calle 10" give "Antioquia, Calle 10", and three missing parts give an empty
    // text, which hides the paragraph.
    auto billing = [order] {
        auto o = order.get();
        return format_address(o.customer_department, o.customer_city, o.customer_address);
    };
    return Node::fragment({
        p(cls("text-sm text-slate-700 break-words"),
          "Cliente: ", span(cls("font-medium"), [order] { return order.get().customer_name; })),
        show([billing] { return !billing().empty(); },
             [billing] {
                 return p(cls("text-sm text-slate-600 break-words"), "Facturación: ", span(billing));
             }),
    });
}

// OrderLinesTable: the order's lines as the server holds them.
Node OrderLinesTable(Signal<PosOrderDetail> order) {
    // Rows come from the order cell and not from the lines being edited, so unsaved quantities do
    // not appear here. The row key joins variant id and description, which keeps one variant
    // listed under two descriptions apart.
    return div(
        cls("overflow-x-auto rounded-xl border border-slate-200"),
        table(cls("w-full text-sm"),
              thead(tr(cls("text-left text-xs uppercase tracking-wide text-slate-500"),
                       th(cls("px-3 py-2"), "Producto"), th(cls("px-3 py-2 text-right"), "Cant."),
                       th(cls("px-3 py-2 text-right"), "Total"))),
              tbody(for_each([order] { return order.get().lines; },
                             [](const auto& l) { return l.product_variant_id.to_string() + l.description; },
                             [](const PosOrderDetailLine& l) {
                                 return tr(cls("border-t border-slate-100"),
                                           td(cls("px-3 py-2 text-slate-800 break-words"), l.description),
                                           td(cls("px-3 py-2 text-right text-slate-700"),
                                              l.quantity.normalize().to_string()),
                                           td(cls("px-3 py-2 text-right text-slate-900"),
                                              format_cop_columbia(l.line_total)));
                             }))));
}

// PaymentTotals: the order's total, what the payments add up to, and what is missing or
// given back. A sum that overflows shows its error where the amount would be.
Node PaymentTotals(toolkit::Fn<core::Decimal()> total, toolkit::Fn<sums::Sum()> paid) {
    // `missing` and `change` are the same calculation with its arguments swapped: the total goes
    // first for "Falta", the paid sum first for "Vuelto". They capture by copy because the rows
    // call them after this function has returned.
    auto missing = [=] { return sums::shortfall(total(), paid()); };
    auto change = [=] { return sums::shortfall(paid(), total()); };
    return kit::TotalsCard({
        div(cls("flex justify-between"), span(cls("text-slate-500"), "Total orden"),
            span(cls("font-semibold text-slate-900"), [total] { return format_cop_columbia(total()); })),
        div(cls("flex justify-between"), span(cls("text-slate-500"), "Pagado"),
            span(cls("text-slate-900"), [paid] { return sums::shown(paid()); })),
        show([missing] { return sums::worth_a_line(missing()); },
             [missing] {
                 return div(cls("flex justify-between text-amber-700"), span("Falta"),
                            span([missing] { return sums::shown(missing()); }));
             }),
        show([change] { return sums::worth_a_line(change()); },
             [change] {
                 return div(cls("flex justify-between text-emerald-700"), span("Vuelto"),
                            span([change] { return sums::shown(change()); }));
             }),
    });
}

// PaymentStep: the order (or its edit), the payments and their totals.
Node PaymentStep(PaymentStepProps s) {
    auto order = s.order;
    auto methods = s.methods;
    auto editing = s.editing;
    // The editor sits outside the `show` blocks, so switching to the order's edit and back does
    // not rebuild it. It shares `drafts` and `unreadable` with the dialog, whose `block_reason`
    // refuses to go on while a row is marked unreadable. The reads are untracked because this runs
    // inside the `dynamic` body of `Frame`: a tracked read made while building would tie the whole
    // step to the order or the methods.
    auto editor = payments_editor::PaymentsEditor(
        {.commands = application::draft_commands::own_drafts(s.drafts),
         .methods = [methods] { return methods.get_untracked(); },
         .unreadable = s.unreadable,
         .look = payments_editor::RowLook::Order,
         .new_draft =
             [methods](const core::Decimal& missing) { return new_draft(methods.get_untracked(), missing); },
         .total = [order] { return order.get_untracked().total; }});
    // `editing` alone switches between the saved lines with their edit button and the edit
    // section. Saving an edit replaces the order without writing the drafts: if they still add up
    // to 50000 when the total rises to 60000, 10000 is missing.
    return div(
        cls("flex flex-col gap-4"),
        show([warehouse = s.warehouse] { return !warehouse().has_value(); },
             [] {
                 // This only informs. The stop itself is elsewhere: the footer's `ready` is false
                 // without a warehouse, and `fulfil_now` checks again before it sends.
                 return kit::Notice(kit::NoticeTone::Error,
                                    "No hay bodega configurada en la caja. Configura bodegas en el "
                                    "administrador antes de despachar.");
             }),
        CustomerLines(order),
        show([editing] { return !editing.get(); },
             [start_edit = s.start_edit] {
                 // `start_edit` copies the order's lines into the edit cell before it turns
                 // `editing` on, so the section appears already filled.
                 return button(attr("type", "button"),
                               cls("self-start px-3 py-1.5 rounded-lg border border-indigo-300 text-sm "
                                   "font-medium text-indigo-700 hover:bg-indigo-50"),
                               on("click", start_edit), "Editar orden");
             }),
        show([editing] { return editing.get(); },
             [edit = s.edit] { return order_edit_section::OrderEditSection(edit); }),
        show([editing] { return !editing.get(); }, [order] { return OrderLinesTable(order); }),
        std::move(editor), PaymentTotals([order] { return order.get().total; }, s.paid),
        kit::ErrorBox([error = s.error] { return error.get(); }),
        kit::Notice(
            {.message = [success = s.success] { return success.get(); }, .tone = kit::NoticeTone::Success}));
}

// QuestionStep: whether the order ships to an address.
Node QuestionStep(toolkit::Fn<void()> yes, toolkit::Fn<void()> no) {
    // The markup knows nothing of the steps: `StepBody` decides where each answer leads. "No" is
    // not a way out: it goes on towards the fulfilment without an address.
    return div(
        cls("flex flex-col gap-4 items-start"),
        span(cls("text-xs font-semibold text-indigo-700"), "Paso 2 de 2"),
        p(cls("text-base text-slate-900"), "¿Deseas agregar una dirección de despacho?"),
        div(cls("flex gap-2"),
            button(attr("type", "button"),
                   cls("px-5 py-2 rounded-lg bg-indigo-600 text-white font-semibold hover:bg-indigo-700"),
                   on("click", yes), "Sí"),
            button(attr("type", "button"),
                   cls("px-5 py-2 rounded-lg border border-slate-300 text-slate-700 hover:bg-slate-50"),
                   on("click", no), "No")));
}

// Footer: why the payments cannot be confirmed yet, "Cancelar" and the fulfilment button.
Node Footer(FooterProps f) {
    auto block_reason = f.block_reason;
    auto processing = f.processing;
    // `ready` covers more than `block_reason`: a missing warehouse disables the fulfilment button
    // while `block_reason` can be empty, and the text for that case is the notice in
    // `PaymentStep`.
    return div(
        cls("flex flex-col gap-2 px-5 py-4 border-t border-slate-100"),
        kit::Notice({.message = block_reason}),
        div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"),
            button(attr("type", "button"),
                   cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700 disabled:opacity-50"),
                   attr("disabled", processing),
                   on("click",
                      [processing, cancel = f.on_cancel] {
                          // The handler checks `processing` itself, untracked because a click
                          // needs only the current value. Just this button waits for a running
                          // fulfilment: the heading's close button and Escape call `on_cancel` at
                          // once, and the fulfilment still finishes without the dialog.
                          if (!toolkit::reactive::untrack(processing)) cancel();
                      }),
                   "Cancelar"),
            button(attr("type", "button"),
                   cls("px-4 py-2 rounded-lg bg-indigo-600 text-white font-semibold "
                       "hover:bg-indigo-700 "
                       "disabled:opacity-50"),
                   attr("disabled", [processing, ready = f.ready] { return processing() || !ready(); }),
                   on("click", f.on_fulfil), [processing, total = f.total] {
                       // Pressing this sends nothing yet: `start_fulfil` opens the shipping
                       // question, and the fulfilment follows from the answer. The step is back at
                       // payment by then, so this button can show "Procesando…" while it runs.
                       return processing() ? std::string("Procesando…")
                                           : "Despachar y cobrar " + format_cop_columbia(total());
                   })));
}

// StepBody: the step the dialog is at: the payments, the shipping question or the address.
Node StepBody(StepBodyProps b) {
    auto step = b.step;
    auto continue_with = b.continue_with;
    // The tracked `get` makes the `dynamic` block in `Frame` run again when the step changes, so a
    // handler swaps the dialog's body just by setting `step`.
    switch (step.get()) {
        case FulfillStep::Payment:
            // Moving is possible because `b` is this call's own copy; `Frame` keeps its props and
            // passes a fresh copy when the step comes back.
            return PaymentStep(std::move(b.payment));
        case FulfillStep::ShippingQuestion:
            // The form opens filled in: `start_fulfil` has already written `shipping` from the
            // order before it shows the question.
            return QuestionStep([step] { step.set(FulfillStep::ShippingForm); },
                                [step, continue_with] {
                                    // The payment step holds the error, the success text and the
                                    // footer, so the dialog returns there before going on.
                                    // `std::nullopt` means no address; the desktop then fulfils at
                                    // once and the compact layout asks first.
                                    step.set(FulfillStep::Payment);
                                    continue_with(std::nullopt);
                                });
        case FulfillStep::ShippingForm:
            // The pointer is dereferenced unchecked, so the dialog must supply the form's props;
            // `address_form` creates them with `make_shared`.
            return shipping_address_form::ShippingAddressForm(*b.address);
    }
    // Reached only if `step` holds a value outside the enumerators. Without a `default`, a
    // compiler can warn when a new step is not handled.
    return Node::fragment({});
}

// FulfilConfirmation: the compact layout's question before it fulfils the chosen shipping.
Node FulfilConfirmation(FulfilConfirmationProps c) {
    auto confirming = c.confirming;
    auto pending = c.pending;
    return confirm_action_modal::ConfirmActionModal({.is_open = [confirming] { return confirming.get(); },
                                                     .title = "Confirmar despacho y cobro",
                                                     .body = std::move(c.body),
                                                     .confirm_label = "Despachar y cobrar",
                                                     .cancel_label = "",
                                                     .busy = std::move(c.busy),
                                                     .on_confirm =
                                                         [confirming, pending, fulfil = c.fulfil] {
                                                             confirming.set(false);
                                                             // The outer optional tells whether a choice is
                                                             // waiting, the inner one whether it has an address.
                                                             // After "No", `pending` holds a `PendingChoice` with
                                                             // no address, so the test below passes and `fulfil`
                                                             // is called with none.
                                                             auto choice = pending.get_untracked();
                                                             // Cleared before `fulfil` runs, so that a second
                                                             // confirmation finds nothing waiting and does not
                                                             // ask for the fulfilment again.
                                                             pending.set(std::nullopt);
                                                             if (choice) fulfil(std::move(choice->address));
                                                         },
                                                     .on_cancel =
                                                         [confirming, pending] {
                                                             // Only the waiting choice is dropped. The step is
                                                             // already back at payment with the drafts untouched,
                                                             // and pressing the fulfilment button again starts
                                                             // from the shipping question.
                                                             confirming.set(false);
                                                             pending.set(std::nullopt);
                                                         }});
}

}  // namespace

Node Frame(FrameProps f) {
    auto on_cancel = f.on_cancel;
    auto options = kit::dialog_options({.label = "Despachar y cobrar",
                                        .width = kit::DialogWidth::Wide,
                                        .shape = kit::DialogShape::Sections,
                                        .on_escape = [on_cancel] { on_cancel(); }});
    return modal(std::move(options), [f] {
        auto step = f.body.step;
        auto body = f.body;
        auto footer = f.footer;
        // The confirmation sits beside the step body, not inside it, so a change of step does not
        // rebuild it; its own `confirming` cell opens it.
        return Node::fragment({
            ModalHeading(f.order, f.on_cancel),
            div(cls("flex-1 min-h-0 overflow-y-auto px-5 py-4"), dynamic([body] { return StepBody(body); })),
            // The footer belongs to the payment step: pressed from the shipping question or
            // form, it would start over and drop the typed address.
            show([step] { return step.get() == FulfillStep::Payment; }, [footer] { return Footer(footer); }),
            FulfilConfirmation(f.confirmation),
        });
    });
}

}  // namespace quillmark_ui::ui::components::pos::order_fulfillment_modal
