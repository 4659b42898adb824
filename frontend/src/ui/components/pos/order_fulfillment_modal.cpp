#include "ui/components/pos/order_fulfillment_modal.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "application/invoice_print_service.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/web/page.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/components/pos/order_edit_section.hpp"
#include "ui/components/pos/order_fulfillment_rules.hpp"
#include "ui/components/pos/shipping_address_form.hpp"
#include "ui/kit/parts.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::components::pos::order_fulfillment_modal {

using namespace toolkit::dom;
using namespace order_fulfillment_rules;
using application::sales_orders::FulfillCall;
using application::sales_orders::PosOrderDetailLine;
using application::sales_orders::SalesOrders;
using core::Result;
using core::Uuid;
using core::money::format_cop_columbia;
using domain::auth::PosPaymentMethodConfig;
using domain::cart::CartLine;
using domain::payment::PaymentMethodKind;
using shipping_address_form::GeoPickOption;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

const char* const field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 bg-white focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500";
const char* const label_class = "text-xs font-medium text-slate-600";

void log_line(const std::string& text) {
    toolkit::web::page().console_log(text);
}

// A typed amount as the cashier means it ("50.000" is fifty thousand), at least 0, 2 places;
// the error is the text shown under the field.
tl::expected<core::Decimal, std::string> typed_amount(std::string_view text) {
    auto d = core::money::read_typed_amount(text);
    if (!d) return d;
    return d->is_negative() ? core::Decimal() : d->round_dp(2);
}
// The received amount: none when blank.
tl::expected<std::optional<core::Decimal>, std::string> typed_received(std::string_view text) {
    if (core::text::trim(text).empty()) return std::nullopt;
    auto d = core::money::read_typed_amount(text);
    if (!d) return tl::unexpected(std::move(d).error());
    return *d;
}

Node field_error(Signal<std::optional<std::string>> error) {
    return show([error] { return error.get().has_value(); },
                [error] {
                    return span(cls("text-xs text-red-700"), attr("role", "alert"),
                                [error] { return error.get().value_or(""); });
                });
}

template <class F>
void edit_draft(Signal<std::vector<PaymentDraft>> drafts, const Uuid& id, F change) {
    auto all = drafts.get_untracked();
    auto it = std::find_if(all.begin(), all.end(), [&id](const PaymentDraft& d) { return d.id == id; });
    if (it == all.end()) return;
    change(*it);
    drafts.set(std::move(all));
}

std::string method_option_label(const PosPaymentMethodConfig& m) {
    if (m.pos_payment_method_name) return *m.pos_payment_method_name;
    if (m.pos_payment_method_code) return *m.pos_payment_method_code;
    return "Pago";
}

// mark_unreadable: whether row `id` holds text that reads as no amount; such a row holds
// the confirmation, since its draft keeps the last amount that did read.
void mark_unreadable(Signal<std::vector<Uuid>> unreadable, const Uuid& id, bool is_unreadable) {
    auto rows = unreadable.get_untracked();
    auto at = std::find(rows.begin(), rows.end(), id);
    if (is_unreadable == (at != rows.end())) return;
    if (is_unreadable)
        rows.push_back(id);
    else
        rows.erase(at);
    unreadable.set(std::move(rows));
}

Node OrderDraftRow(PaymentDraft draft, Signal<std::vector<PaymentDraft>> drafts,
                   std::vector<PosPaymentMethodConfig> methods, Signal<std::vector<Uuid>> unreadable) {
    Uuid id = draft.id;
    auto current = [drafts, id]() -> std::optional<PaymentDraft> {
        for (const auto& d : drafts.get())
            if (d.id == id) return d;
        return std::nullopt;
    };
    auto amount_text = create_signal(core::money::typed_text(draft.amount));
    auto received_text = create_signal(draft.received_amount ? core::money::typed_text(*draft.received_amount)
                                                             : std::string());
    auto amount_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto received_error = create_signal<std::optional<std::string>>(std::nullopt);
    toolkit::reactive::create_effect([=] {
        const bool shown = amount_error.get().has_value() || received_error.get().has_value();
        toolkit::reactive::untrack([&] { mark_unreadable(unreadable, id, shown); });
    });
    toolkit::reactive::on_cleanup([unreadable, id] { mark_unreadable(unreadable, id, false); });
    auto method_text =
        create_signal(draft.pos_payment_method_id ? draft.pos_payment_method_id->to_string() : "");
    auto is_cash = [current] {
        auto d = current();
        return d && d->method_kind == PaymentMethodKind::Cash;
    };

    auto choose_method = [=](Event& e) {
        std::string value = e.target_value();
        method_text.set(value);
        auto parsed = Uuid::parse(value);
        if (!parsed) return;
        auto m = std::find_if(methods.begin(), methods.end(), [&](const PosPaymentMethodConfig& c) {
            return c.pos_payment_method_id == *parsed;
        });
        if (m == methods.end()) return;
        edit_draft(drafts, id, [&](PaymentDraft& d) {
            d.pos_payment_method_id = m->pos_payment_method_id;
            d.method_label =
                m->pos_payment_method_name ? m->pos_payment_method_name : m->pos_payment_method_code;
            d.method_kind = domain::payment::infer_kind_from_pos_code(m->pos_payment_method_code);
            if (d.method_kind == PaymentMethodKind::Cash)
                d.received_amount = std::max(d.received_amount.value_or(d.amount), d.amount);
            else
                d.received_amount.reset();
        });
        auto d = current();
        received_text.set(d && d->received_amount ? core::money::typed_text(*d->received_amount)
                                                  : std::string());
        received_error.set(std::nullopt);
    };

    std::vector<SelectOption> options;
    options.reserve(methods.size());
    for (const auto& m : methods)
        options.push_back({m.pos_payment_method_id.to_string(), method_option_label(m)});

    return div(
        cls("grid grid-cols-2 gap-2 rounded-xl border border-slate-200 p-3 md:grid-cols-[1fr_1fr_1fr_auto]"),
        label(cls("flex flex-col gap-1"), span(cls(label_class), "Forma de pago"),
              select(cls(field_class), bind_select(method_text, [options] { return options; }),
                     on("change", choose_method))),
        label(cls("flex flex-col gap-1"), span(cls(label_class), "Monto"),
              input(attr("type", "text"), attr("inputmode", "decimal"), cls(field_class),
                    bind_value(amount_text),
                    on("input",
                       [=](Event& e) {
                           auto typed = typed_amount(e.target_value());
                           amount_error.set(typed ? std::nullopt : std::optional(typed.error()));
                           if (!typed) return;
                           const core::Decimal amount = *typed;
                           edit_draft(drafts, id, [&](PaymentDraft& d) {
                               d.amount = amount;
                               if (d.method_kind == PaymentMethodKind::Cash &&
                                   (!d.received_amount || *d.received_amount < amount)) {
                                   d.received_amount = amount;
                                   received_text.set(core::money::typed_text(amount));
                                   received_error.set(std::nullopt);
                               }
                           });
                       })),
              field_error(amount_error)),
        show(
            is_cash,
            [=] {
                return label(cls("flex flex-col gap-1"), span(cls(label_class), "Recibido del cliente"),
                             input(attr("type", "text"), attr("inputmode", "decimal"), cls(field_class),
                                   bind_value(received_text),
                                   on("input",
                                      [=](Event& e) {
                                          auto received = typed_received(e.target_value());
                                          received_error.set(received ? std::nullopt
                                                                      : std::optional(received.error()));
                                          if (!received) return;
                                          edit_draft(drafts, id,
                                                     [&](PaymentDraft& d) { d.received_amount = *received; });
                                      })),
                             field_error(received_error));
            },
            [=] {
                return label(cls("flex flex-col gap-1"), span(cls(label_class), "Referencia / Autorización"),
                             input(attr("type", "text"), cls(field_class), on("input", [=](Event& e) {
                                       std::string text = e.target_value();
                                       edit_draft(drafts, id, [&](PaymentDraft& d) {
                                           if (core::text::is_blank(text))
                                               d.reference.reset();
                                           else
                                               d.reference = text;
                                       });
                                   })));
            }),
        button(
            attr("type", "button"), attr("title", "Quitar"),
            cls("self-end px-3 py-2 rounded-lg border border-red-200 text-sm text-red-700 hover:bg-red-50"),
            on("click",
               [drafts, id] {
                   auto all = drafts.get_untracked();
                   std::erase_if(all, [&id](const PaymentDraft& d) { return d.id == id; });
                   drafts.set(std::move(all));
               }),
            "Eliminar"));
}

// PendingChoice: the shipping choice waiting for the compact layout's confirmation; no
// address is a choice too.
struct PendingChoice {
    std::optional<ShippingAddressDraft> address;
};

Node OrderDraftRows(Signal<std::vector<PaymentDraft>> drafts,
                    toolkit::Fn<std::vector<PosPaymentMethodConfig>()> allowed,
                    Signal<std::vector<Uuid>> unreadable) {
    return div(cls("flex flex-col gap-2"),
               for_each([drafts] { return drafts.get(); }, [](const PaymentDraft& d) { return d.id; },
                        [drafts, allowed, unreadable](const PaymentDraft& d) {
                            return OrderDraftRow(d, drafts, allowed(), unreadable);
                        }));
}

// FulfilWork: one fulfilment, with what its receipt shows.
struct FulfilWork {
    std::shared_ptr<SalesOrders> orders;
    state::app_state::PosContext ctx;
    FulfillCall call;
    PosOrderDetail order;
    std::vector<CartLine> lines;
    toolkit::Fn<void()> on_done;
};

// fulfil_order: the fulfilment, its receipt and the page's reload. The outcome belongs to
// the order, not to the dialog: a late answer still opens the receipt and tells the page,
// even when the dialog was closed meanwhile. Answers the text the dialog shows.
Task<Result<std::string>> fulfil_order(FulfilWork w) {
    auto shift_reading = w.orders->active_shift_id();
    auto shift_id = co_await std::move(shift_reading);
    w.call.shift_id = shift_id.value_or(Uuid());
    log_line(fmt::format("[pos] fulfill: request order={} wh={} register={} shift={}",
                         w.call.order_id.to_string(), w.call.warehouse_id.to_string(),
                         w.call.register_id->to_string(), w.call.shift_id.to_string()));
    auto sending = w.orders->fulfill(w.call);
    auto sent = co_await std::move(sending);
    if (sent) {
        log_line("[pos] fulfill-ok " + sent->invoice_number);
        w.ctx.receipt.show(application::invoice_print_service::snapshot_from_order_fulfill(
            sent->sales_invoice_id, w.call.shift_id, w.order.customer_name, sent->invoice_number, sent->total,
            w.lines, w.call.drafts, w.order.seller_name));
        std::string shown =
            fmt::format("Factura {} — {}", sent->invoice_number, format_cop_columbia(sent->total));
        w.on_done();
        co_return shown;
    }
    log_line(
        fmt::format("[pos] fulfill-err {} (order={})", sent.error().display(), w.call.order_id.to_string()));
    const std::string& message = sent.error().text();
    bool processed =
        sent.error().kind() == core::PosError::Kind::Message &&
        (message.find("despachada") != std::string::npos || message.find("Confirmada") != std::string::npos);
    if (!processed) co_return tl::unexpected(sent.error());
    auto looking = w.orders->fulfilled_orders(std::nullopt, w.call.shift_id, w.call.order_id);
    auto found = co_await std::move(looking);
    std::string shown = found && !found->empty()
                            ? "Orden ya facturada: " + found->front().invoice_number
                            : std::string("La orden ya fue procesada. Actualizando la lista…");
    w.on_done();
    co_return shown;
}

Node Box(Signal<std::optional<std::string>> text, const char* classes) {
    return show([text] { return text.get().has_value(); },
                [text, classes] { return div(cls(classes), [text] { return text.get().value_or(""); }); });
}

// ModalHeading: the order's number and seller, and the close button.
Node ModalHeading(Signal<PosOrderDetail> order, toolkit::Fn<void()> cancel) {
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
// given back.
Node PaymentTotals(toolkit::Fn<core::Decimal()> total, toolkit::Fn<core::Decimal()> paid) {
    auto missing = [=] { return total() - paid(); };
    auto change = [=] { return paid() - total(); };
    return div(
        cls("rounded-xl bg-slate-50 border border-slate-200 p-3 flex flex-col gap-1 text-sm"),
        div(cls("flex justify-between"), span(cls("text-slate-500"), "Total orden"),
            span(cls("font-semibold text-slate-900"), [total] { return format_cop_columbia(total()); })),
        div(cls("flex justify-between"), span(cls("text-slate-500"), "Pagado"),
            span(cls("text-slate-900"), [paid] { return format_cop_columbia(paid()); })),
        show(
            [missing] {
                auto m = missing();
                return m && m->is_positive();
            },
            [missing] {
                return div(cls("flex justify-between text-amber-700"), span("Falta"), span([missing] {
                               return format_cop_columbia(missing().value_or(core::Decimal()));
                           }));
            }),
        show(
            [change] {
                auto c = change();
                return c && c->is_positive();
            },
            [change] {
                return div(cls("flex justify-between text-emerald-700"), span("Vuelto"), span([change] {
                               return format_cop_columbia(change().value_or(core::Decimal()));
                           }));
            }));
}

struct PaymentStepProps {
    Signal<PosOrderDetail> order;
    Signal<std::vector<PaymentDraft>> drafts;
    Signal<std::vector<Uuid>> unreadable;  // rows whose typed text reads as no amount
    toolkit::reactive::Memo<std::vector<PosPaymentMethodConfig>> methods;
    toolkit::Fn<std::optional<Uuid>()> warehouse;
    Signal<bool> editing;
    order_edit_section::OrderEditSectionProps edit;
    toolkit::Fn<void()> start_edit;
    toolkit::Fn<core::Decimal()> paid;
    Signal<std::optional<std::string>> error;
    Signal<std::optional<std::string>> success;
};

// PaymentStep: the order (or its edit), the payments and their totals.
Node PaymentStep(PaymentStepProps s) {
    auto order = s.order;
    auto drafts = s.drafts;
    auto methods = s.methods;
    auto editing = s.editing;
    auto paid = s.paid;
    auto add_payment = [order, drafts, methods, paid] {
        auto all = drafts.get_untracked();
        auto missing = order.get_untracked().total - paid();
        core::Decimal amount = missing && missing->is_positive() ? *missing : core::Decimal();
        all.push_back(new_draft(methods.get_untracked(), amount));
        drafts.set(std::move(all));
    };
    return div(
        cls("flex flex-col gap-4"),
        show([warehouse = s.warehouse] { return !warehouse().has_value(); },
             [] {
                 return div(
                     cls("rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm text-red-700"),
                     "No hay bodega configurada en la caja. Configura bodegas en el administrador antes "
                     "de "
                     "despachar.");
             }),
        CustomerLines(order),
        show([editing] { return !editing.get(); },
             [start_edit = s.start_edit] {
                 return button(attr("type", "button"),
                               cls("self-start px-3 py-1.5 rounded-lg border border-indigo-300 text-sm "
                                   "font-medium text-indigo-700 hover:bg-indigo-50"),
                               on("click", start_edit), "Editar orden");
             }),
        show([editing] { return editing.get(); },
             [edit = s.edit] { return order_edit_section::OrderEditSection(edit); }),
        show([editing] { return !editing.get(); }, [order] { return OrderLinesTable(order); }),
        OrderDraftRows(
            drafts, [methods] { return methods.get_untracked(); }, s.unreadable),
        button(attr("type", "button"), cls("self-start text-sm font-medium text-indigo-700 hover:underline"),
               on("click", add_payment), "+ Agregar otra forma de pago"),
        PaymentTotals([order] { return order.get().total; }, paid),
        kit::ErrorBox([error = s.error] { return error.get(); }),
        Box(s.success,
            "rounded-lg bg-emerald-50 border border-emerald-200 px-3 py-2 text-sm text-emerald-800"));
}

// QuestionStep: whether the order ships to an address.
Node QuestionStep(toolkit::Fn<void()> yes, toolkit::Fn<void()> no) {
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

struct FooterProps {
    toolkit::Fn<std::optional<std::string>()> block_reason;
    toolkit::Fn<bool()> processing;
    toolkit::Fn<bool()> ready;  // a warehouse, and payments that cover the order
    toolkit::Fn<core::Decimal()> total;
    toolkit::Fn<void()> on_cancel;
    toolkit::Fn<void()> on_fulfil;
};

// Footer: why the payments cannot be confirmed yet, "Cancelar" and the fulfilment button.
Node Footer(FooterProps f) {
    auto block_reason = f.block_reason;
    auto processing = f.processing;
    return div(
        cls("flex flex-col gap-2 px-5 py-4 border-t border-slate-100"),
        show([block_reason] { return block_reason().has_value(); },
             [block_reason] {
                 return div(
                     cls("rounded-lg bg-amber-50 border border-amber-200 px-3 py-2 text-sm text-amber-800"),
                     [block_reason] { return block_reason().value_or(""); });
             }),
        div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"),
            button(attr("type", "button"),
                   cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700 disabled:opacity-50"),
                   attr("disabled", processing),
                   on("click",
                      [processing, cancel = f.on_cancel] {
                          if (!toolkit::reactive::untrack(processing)) cancel();
                      }),
                   "Cancelar"),
            button(attr("type", "button"),
                   cls("px-4 py-2 rounded-lg bg-indigo-600 text-white font-semibold "
                       "hover:bg-indigo-700 "
                       "disabled:opacity-50"),
                   attr("disabled", [processing, ready = f.ready] { return processing() || !ready(); }),
                   on("click", f.on_fulfil), [processing, total = f.total] {
                       return processing() ? std::string("Procesando…")
                                           : "Despachar y cobrar " + format_cop_columbia(total());
                   })));
}

std::vector<CartLine> cart_lines(const PosOrderDetail& order,
                                 const std::vector<domain::product::CatalogProduct>& catalog) {
    std::vector<CartLine> lines;
    for (const auto& l : order.lines) lines.push_back(order_line_to_cart_line(l, catalog));
    return lines;
}

// fulfil_call: the call for these payments and this shipping choice; none without a paired
// register.
std::optional<FulfillCall> fulfil_call(Uuid warehouse,
                                       const std::optional<domain::auth::PosCashierIdentity>& session,
                                       const PosOrderDetail& order, std::vector<PaymentDraft> drafts,
                                       const std::optional<ShippingAddressDraft>& choice) {
    if (!session || !session->register_id) return std::nullopt;
    auto kept = kept_shipping(choice);
    return FulfillCall{.order_id = order.sales_order_id,
                       .warehouse_id = warehouse,
                       .shift_id = Uuid(),  // the open shift's, read when the fulfilment starts
                       .drafts = std::move(drafts),
                       .address = kept,
                       .register_id = session->register_id,
                       .update_customer_shipping = kept ? kept->save_to_customer : false};
}

struct StepBodyProps {
    Signal<FulfillStep> step;
    PaymentStepProps payment;
    std::shared_ptr<shipping_address_form::ShippingAddressFormProps> address;
    toolkit::Fn<void(std::optional<ShippingAddressDraft>)> continue_with;
};

// StepBody: the step the dialog is at: the payments, the shipping question or the address.
Node StepBody(StepBodyProps b) {
    auto step = b.step;
    auto continue_with = b.continue_with;
    switch (step.get()) {
        case FulfillStep::Payment:
            return PaymentStep(std::move(b.payment));
        case FulfillStep::ShippingQuestion:
            return QuestionStep([step] { step.set(FulfillStep::ShippingForm); },
                                [step, continue_with] {
                                    step.set(FulfillStep::Payment);
                                    continue_with(std::nullopt);
                                });
        case FulfillStep::ShippingForm:
            return shipping_address_form::ShippingAddressForm(*b.address);
    }
    return Node::fragment({});
}

struct FulfilConfirmationProps {
    Signal<bool> confirming;
    Signal<std::optional<PendingChoice>> pending;
    toolkit::Fn<std::string()> body;
    toolkit::Fn<bool()> busy;
    toolkit::Fn<void(std::optional<ShippingAddressDraft>)> fulfil;
};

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
                                                             auto choice = pending.get_untracked();
                                                             pending.set(std::nullopt);
                                                             if (choice) fulfil(std::move(choice->address));
                                                         },
                                                     .on_cancel =
                                                         [confirming, pending] {
                                                             confirming.set(false);
                                                             pending.set(std::nullopt);
                                                         }});
}

// confirm_text: the compact layout's question before it fulfils.
std::string confirm_text(core::Decimal total, bool has_warehouse) {
    return fmt::format("¿Despachar y cobrar {} con los pagos registrados? {}", format_cop_columbia(total),
                       has_warehouse ? fmt::format("({})", "bodega configurada") : "");
}

// first_warehouse: the register's warehouse, the first the cashier may use.
std::optional<Uuid> first_warehouse(const std::optional<domain::auth::PosCashierIdentity>& cashier) {
    if (!cashier || cashier->allowed_warehouse_ids.empty()) return std::nullopt;
    return cashier->allowed_warehouse_ids.front();
}

core::Decimal paid_sum(const std::vector<PaymentDraft>& drafts) {
    core::Decimal sum;
    for (const auto& d : drafts) sum = (sum + d.amount).value_or(sum);
    return sum;
}

using Catalog = toolkit::Fn<std::vector<domain::product::CatalogProduct>()>;

// EditRound: the order's line editor and how a round of editing starts.
struct EditRound {
    order_edit_section::OrderEditSectionProps edit;
    toolkit::Fn<void()> start;
};

// edit_round: a saved edit replaces the order and ends the round; a refused one says why.
EditRound edit_round(std::shared_ptr<SalesOrders> orders, Signal<PosOrderDetail> order,
                     Signal<std::optional<std::string>> error, Signal<bool> editing, Catalog catalog) {
    auto edit_lines = create_signal<std::vector<CartLine>>({});
    auto saving = action(
        [orders](Uuid id, std::vector<CartLine> lines) { return orders->update_order(id, std::move(lines)); },
        [=](const Result<PosOrderDetail>& saved) {
            if (!saved) return error.set(friendly_error(saved.error()));
            order.set(*saved);
            editing.set(false);
            edit_lines.set({});
        });
    // The edit lines are filled once per editing round, not whenever they are empty:
    // removing the last line must leave none, so that saving can refuse an empty order.
    auto start_edit = [=] {
        edit_lines.set(cart_lines(order.get_untracked(), toolkit::reactive::untrack(catalog)));
        editing.set(true);
    };
    auto save_edit = [=] {
        if (saving.pending()) return;
        auto lines = edit_lines.get_untracked();
        if (lines.empty()) return error.set(std::string("La orden debe tener al menos una línea."));
        error.set(std::nullopt);
        saving.run(order.get_untracked().sales_order_id, std::move(lines));
    };
    return {.edit = {.catalog = std::move(catalog),
                     .lines = edit_lines,
                     .search = create_signal(std::string()),
                     .focus_counter = create_signal<std::uint64_t>(0),
                     .feedback = create_signal<std::optional<order_edit_rules::EditFeedback>>(std::nullopt),
                     .saving = [saving] { return saving.pending(); },
                     .on_save = save_edit},
            .start = start_edit};
}

using FulfilAction = toolkit::async::Action<Result<std::string>, FulfilWork>;

// FulfilNow: what a fulfilment is made from.
struct FulfilNow {
    std::shared_ptr<SalesOrders> orders;
    state::app_state::PosContext ctx;
    Signal<PosOrderDetail> order;
    Signal<std::vector<PaymentDraft>> drafts;
    Signal<std::optional<std::string>> error;
    Catalog catalog;
    toolkit::Fn<std::optional<Uuid>()> warehouse;
    toolkit::Fn<std::optional<std::string>()> block_reason;
    FulfilAction fulfilling;
    toolkit::Fn<void()> on_done;
};

// fulfil_now: fulfils with this shipping choice, unless a guard says why not.
void fulfil_now(const FulfilNow& n, std::optional<ShippingAddressDraft> choice) {
    if (n.fulfilling.pending() || n.block_reason()) return;
    auto wh = toolkit::reactive::untrack(n.warehouse);
    if (!wh) return n.error.set(std::string("No hay bodega configurada en la caja."));
    n.error.set(std::nullopt);
    auto o = n.order.get_untracked();
    auto call =
        fulfil_call(*wh, n.ctx.session.cashier().get_untracked(), o, n.drafts.get_untracked(), choice);
    if (!call) {
        n.error.set(
            std::string("No hay caja emparejada en esta sesión. Cierra sesión y vuelve a entrar con el "
                        "código de la caja."));
        log_line("[pos] fulfill: guard-no-register");
        return;
    }
    auto lines = cart_lines(o, toolkit::reactive::untrack(n.catalog));
    n.fulfilling.run(FulfilWork{.orders = n.orders,
                                .ctx = n.ctx,
                                .call = std::move(*call),
                                .order = std::move(o),
                                .lines = std::move(lines),
                                .on_done = n.on_done});
}

// address_form: the props of the shipping address step; confirming goes back to the payment
// step and goes on with the typed address.
std::shared_ptr<shipping_address_form::ShippingAddressFormProps> address_form(
    Signal<PosOrderDetail> order, Signal<ShippingAddressDraft> shipping, Signal<FulfillStep> step,
    toolkit::Fn<void(std::optional<ShippingAddressDraft>)> continue_with) {
    return std::make_shared<shipping_address_form::ShippingAddressFormProps>(
        shipping_address_form::ShippingAddressFormProps{
            .order = order,
            .shipping_address = shipping,
            .dept_options = create_signal<std::vector<GeoPickOption>>({}),
            .city_options = create_signal<std::vector<GeoPickOption>>({}),
            .dept_panel_open = create_signal(false),
            .city_panel_open = create_signal(false),
            .dept_loading = create_signal(false),
            .city_loading = create_signal(false),
            .on_confirm = [step, continue_with, shipping] {
                step.set(FulfillStep::Payment);
                continue_with(shipping.get_untracked());
            }});
}

struct FrameProps {
    Signal<PosOrderDetail> order;
    StepBodyProps body;
    FooterProps footer;
    FulfilConfirmationProps confirmation;
    toolkit::Fn<void()> on_cancel;
};

// Frame: the dialog around the step: its heading, the step, the payment step's footer and
// the compact layout's confirmation.
Node Frame(FrameProps f) {
    auto on_cancel = f.on_cancel;
    DialogOptions options{
        layers::dialog, "bg-black/40 flex items-end justify-center md:items-center print:hidden",
        "w-full md:max-w-2xl max-h-[95vh] flex flex-col bg-white rounded-t-2xl md:rounded-2xl "
        "shadow-xl outline-none",
        "Despachar y cobrar", [on_cancel] { on_cancel(); }};
    return modal(std::move(options), [f] {
        auto step = f.body.step;
        auto body = f.body;
        auto footer = f.footer;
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

// read_catalogue: the products the order's lines are priced and edited from; none until read.
Catalog read_catalogue(std::shared_ptr<SalesOrders> orders) {
    auto products = resource([] { return 0; }, [orders](int) { return orders->catalogue(); });
    return [products] { return products.value().value_or(std::vector<domain::product::CatalogProduct>{}); };
}

// keep_a_payment: a dialog left without payments gets one for the order's total.
void keep_a_payment(Signal<std::vector<PaymentDraft>> drafts,
                    toolkit::reactive::Memo<std::vector<PosPaymentMethodConfig>> methods,
                    Signal<PosOrderDetail> order) {
    toolkit::reactive::create_effect([=] {
        if (!drafts.get().empty()) return;
        toolkit::reactive::untrack(
            [&] { drafts.set({new_draft(methods.get_untracked(), order.get_untracked().total)}); });
    });
}

// fulfil_action: the fulfilment, whose text shows as the success or whose failure as the error.
FulfilAction fulfil_action(Signal<std::optional<std::string>> error,
                           Signal<std::optional<std::string>> success) {
    return action([](FulfilWork work) { return fulfil_order(std::move(work)); },
                  [error, success](const Result<std::string>& done) {
                      if (done)
                          success.set(*done);
                      else
                          error.set(friendly_error(done.error()));
                  });
}

using ShippingChoice = toolkit::Fn<void(std::optional<ShippingAddressDraft>)>;

// AskFirst: where a shipping choice goes, and the compact layout's question about it.
struct AskFirst {
    ShippingChoice continue_with;
    FulfilConfirmationProps confirmation;
};

// ask_first: the desktop fulfils a shipping choice at once; the compact layout keeps it and
// asks first.
AskFirst ask_first(ShippingChoice fulfil, toolkit::Fn<std::string()> body, toolkit::Fn<bool()> busy) {
    auto confirming = create_signal(false);
    auto pending = create_signal<std::optional<PendingChoice>>(std::nullopt);
    auto layout = platform::use_pos_layout_signal();
    auto continue_with = [=](std::optional<ShippingAddressDraft> choice) {
        if (layout.get_untracked() != platform::PosLayout::Compact) return fulfil(std::move(choice));
        pending.set(PendingChoice{std::move(choice)});
        confirming.set(true);
    };
    return {.continue_with = continue_with,
            .confirmation = {.confirming = confirming,
                             .pending = pending,
                             .body = std::move(body),
                             .busy = std::move(busy),
                             .fulfil = std::move(fulfil)}};
}

}  // namespace

Node OrderFulfillmentModal(OrderFulfillmentModalProps props) {
    auto m = std::make_shared<OrderFulfillmentModalProps>(std::move(props));
    auto ctx = state::app_state::expect_pos_context();
    auto orders = application::services::use_service<SalesOrders>();

    auto order = create_signal(m->order);
    auto step = create_signal(FulfillStep::Payment);
    auto drafts = create_signal<std::vector<PaymentDraft>>({});
    auto unreadable = create_signal<std::vector<Uuid>>({});
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    auto success = create_signal<std::optional<std::string>>(std::nullopt);
    auto shipping = create_signal(ShippingAddressDraft{});
    auto editing = create_signal(false);

    auto catalog = read_catalogue(orders);
    auto methods =
        toolkit::reactive::create_memo([ctx] { return enabled_methods(ctx.session.cashier().get()); });
    auto total = [order] { return order.get().total; };
    auto warehouse = [ctx] { return first_warehouse(ctx.session.cashier().get()); };
    auto paid = [drafts] { return paid_sum(drafts.get()); };
    auto block_reason = [order, drafts, unreadable]() -> std::optional<std::string> {
        if (!unreadable.get().empty()) return std::string("Corrige el monto marcado para continuar.");
        return fulfill_confirm_block_reason(order.get().total, drafts.get());
    };
    keep_a_payment(drafts, methods, order);

    auto fulfilling = fulfil_action(error, success);
    auto processing = [fulfilling] { return fulfilling.pending(); };
    auto fulfil = [n = FulfilNow{.orders = orders,
                                 .ctx = ctx,
                                 .order = order,
                                 .drafts = drafts,
                                 .error = error,
                                 .catalog = catalog,
                                 .warehouse = warehouse,
                                 .block_reason = block_reason,
                                 .fulfilling = fulfilling,
                                 .on_done = m->on_done}](std::optional<ShippingAddressDraft> choice) {
        fulfil_now(n, std::move(choice));
    };
    auto confirm_body = [total, warehouse] { return confirm_text(total(), warehouse().has_value()); };
    auto ask = ask_first(fulfil, confirm_body, processing);

    auto editor = edit_round(orders, order, error, editing, catalog);
    auto start_fulfil = [=] {
        if (fulfilling.pending() || block_reason()) return;
        log_line("[pos] fulfill: paso-1-despacho");
        error.set(std::nullopt);
        shipping.set(shipping_draft_from_order(order.get_untracked()));
        step.set(FulfillStep::ShippingQuestion);
    };

    auto geo = address_form(order, shipping, step, ask.continue_with);
    return Frame(
        {.order = order,
         .body = {.step = step,
                  .payment = {.order = order,
                              .drafts = drafts,
                              .unreadable = unreadable,
                              .methods = methods,
                              .warehouse = warehouse,
                              .editing = editing,
                              .edit = editor.edit,
                              .start_edit = editor.start,
                              .paid = paid,
                              .error = error,
                              .success = success},
                  .address = geo,
                  .continue_with = ask.continue_with},
         .footer = {.block_reason = block_reason,
                    .processing = processing,
                    .ready = [block_reason,
                              warehouse] { return !block_reason().has_value() && warehouse().has_value(); },
                    .total = total,
                    .on_cancel = [m] { m->on_cancel(); },
                    .on_fulfil = start_fulfil},
         .confirmation = ask.confirmation,
         .on_cancel = [m] { m->on_cancel(); }});
}

}  // namespace quillmark_ui::ui::components::pos::order_fulfillment_modal
