#include "ui/pages/pending_payments_page.hpp"

#include <chrono>
#include <memory>

#include <fmt/format.h>

#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using core::Decimal;
using core::Uuid;
using core::money::format_cop_columbia;
using domain::auth::PosPaymentMethodConfig;
using domain::shift::ShiftState;
using infrastructure::api::pending_payments_api::PendingInvoiceRow;
using toolkit::async::Task;
using toolkit::reactive::Signal;
using Text = std::optional<std::string>;

std::vector<PosPaymentMethodConfig> enabled_payment_methods(
    const std::optional<domain::auth::PosCashierIdentity>& session) {
    std::vector<PosPaymentMethodConfig> enabled;
    if (!session) return enabled;
    for (const auto& m : session->allowed_payment_methods)
        if (m.is_enabled) enabled.push_back(m);
    return enabled;
}

bool payable_amount(const Decimal& amount, const Decimal& pending) {
    if (!amount.is_positive()) return false;
    auto limit = pending + *Decimal::parse("0.02");
    return limit && amount <= *limit;
}

std::string payment_method_name(const std::vector<PosPaymentMethodConfig>& methods, const Uuid& method_id) {
    for (const auto& m : methods)
        if (m.pos_payment_method_id == method_id)
            return m.pos_payment_method_name ? *m.pos_payment_method_name : std::string("Other");
    return "Other";
}

namespace {

const char* const pending_notice_box =
    "rounded-lg bg-amber-50 border border-amber-200 px-3 py-2 text-sm text-amber-800 break-words";

struct PendingState {
    state::app_state::PosContext ctx;
    Signal<std::vector<PendingInvoiceRow>> rows{{}};
    Signal<bool> loading{true};
    Signal<Text> error{std::nullopt};
    Signal<Text> notice{std::nullopt};
    Signal<bool> busy{false};
    Signal<std::optional<Uuid>> pay_sel{std::nullopt};  // the invoice whose form is open
    Signal<Decimal> amount{Decimal{}};
    Signal<std::string> amount_text{std::string("0")};
    Signal<std::string> method{std::string()};  // the chosen method's id as the list writes it
    toolkit::reactive::Memo<std::vector<PosPaymentMethodConfig>> methods;
    std::shared_ptr<bool> alive;

    std::optional<Uuid> chosen_method() const {
        auto parsed = Uuid::parse(method.get_untracked());
        return parsed ? std::optional<Uuid>(*parsed) : std::nullopt;
    }
};

struct PendingActions {
    PendingState s;
    PendingPaymentsServices services;

    void reload() const {
        if (s.ctx.session.shift_state().get_untracked() != ShiftState::Open) {
            s.rows.set({});
            s.loading.set(false);
            return;
        }
        // What is on screen (the cards, an open form with its focus, the error, the notice)
        // stays until the answer replaces it: a timer's reload must not take a form away
        // from the cashier typing into it.
        s.loading.set(true);
        auto st = s;
        auto sv = services;
        toolkit::async::spawn_local([st, sv]() -> Task<void> {
            auto reading = sv.active_shift();
            auto shift = co_await std::move(reading);
            if (!*st.alive) co_return;
            if (!shift || !*shift) {
                st.error.set(std::nullopt);
                st.notice.set(std::nullopt);
                st.rows.set({});
                st.loading.set(false);
                co_return;
            }
            Text notice = st.ctx.session.shift_sync_error().get_untracked();
            auto fetching = sv.fetch_pending((*shift)->id);
            auto fetched = co_await std::move(fetching);
            if (!*st.alive) co_return;
            if (fetched) {
                if (auto open = st.pay_sel.get_untracked()) {
                    bool listed = false;
                    for (const auto& r : fetched->rows) listed = listed || r.sales_invoice_id == *open;
                    if (!listed) st.pay_sel.set(std::nullopt);
                }
                st.error.set(std::nullopt);
                st.rows.set(std::move(fetched->rows));
                if (fetched->warning) notice = fetched->warning;
            } else {
                st.error.set(fetched.error().display());
            }
            st.notice.set(notice);
            st.loading.set(false);
        });
    }

    void open_form(const PendingInvoiceRow& row) const {
        s.amount.set(row.amount_pending);
        s.amount_text.set(row.amount_pending.to_string());
        auto methods = s.methods.get_untracked();
        if (!methods.empty()) s.method.set(methods.front().pos_payment_method_id.to_string());
        s.pay_sel.set(row.sales_invoice_id);
    }

    void type_amount(const std::string& typed) const {
        s.amount_text.set(typed);
        if (auto parsed = Decimal::parse(core::text::trim(typed))) s.amount.set(*parsed);
    }

    void pay(const PendingInvoiceRow& row) const {
        auto method_id = s.chosen_method();
        Decimal amount = s.amount.get_untracked();
        if (s.busy.get_untracked() || !method_id || !payable_amount(amount, row.amount_pending)) return;
        s.busy.set(true);
        std::string name = payment_method_name(s.methods.get_untracked(), *method_id);
        auto self = *this;
        toolkit::async::spawn_local([self, row, method_id = *method_id, name, amount]() -> Task<void> {
            auto paying = self.services.apply_payment(row.sales_invoice_id, row.pos_register_id, method_id,
                                                      name, amount);
            auto paid = co_await std::move(paying);
            const auto& st = self.s;
            if (!*st.alive) co_return;
            if (paid) {
                st.pay_sel.set(std::nullopt);
                self.reload();
            } else {
                st.error.set(paid.error().display());
            }
            st.busy.set(false);
        });
    }
};

using Row = toolkit::reactive::ReadSignal<PendingInvoiceRow>;

Node PaymentForm(PendingActions act, Row row) {
    auto s = act.s;
    const char* field =
        "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm text-slate-900 bg-white "
        "focus:outline-none focus:ring-2 focus:ring-indigo-500";
    return div(
        cls("flex flex-col gap-3 border-t border-slate-100 pt-3"),
        div(cls("grid gap-3 sm:grid-cols-2"),
            label(cls("flex flex-col gap-1"), span(cls("text-xs font-medium text-slate-600"), "Monto"),
                  input(attr("type", "text"), attr("inputmode", "decimal"), attr("autocomplete", "off"),
                        cls(field), prop("value", [s] { return s.amount_text.get(); }),
                        on("input", [act](Event& e) { act.type_amount(e.target_value()); }))),
            label(cls("flex flex-col gap-1"),
                  span(cls("text-xs font-medium text-slate-600"), "Forma de pago"),
                  select(cls(field), bind_select(s.method,
                                                 [s] {
                                                     std::vector<SelectOption> options{{"", "--"}};
                                                     for (const auto& m : s.methods.get())
                                                         options.push_back(
                                                             {m.pos_payment_method_id.to_string(),
                                                              m.pos_payment_method_name.value_or("")});
                                                     return options;
                                                 })))),
        div(cls("flex gap-2"),
            button(attr("type", "button"),
                   cls("flex-1 py-2 rounded-lg border border-slate-300 text-sm font-medium text-slate-700 "
                       "hover:bg-slate-50 disabled:opacity-50"),
                   prop("disabled", [s] { return s.busy.get(); }),
                   on("click", [s] { s.pay_sel.set(std::nullopt); }), "Cancelar"),
            button(attr("type", "button"),
                   cls("flex-1 py-2 rounded-lg bg-indigo-600 text-white text-sm font-semibold "
                       "hover:bg-indigo-700 "
                       "disabled:opacity-50"),
                   prop("disabled",
                        [s] {
                            return s.busy.get() || !Uuid::parse(s.method.get()) ||
                                   !s.amount.get().is_positive();
                        }),
                   on("click", [act, row] { act.pay(row.get_untracked()); }),
                   [s] { return s.busy.get() ? std::string("Registrando…") : std::string("Registrar"); })));
}

Node PendingCard(PendingActions act, Row row) {
    auto s = act.s;
    auto id = row.get_untracked().sales_invoice_id;
    auto seller = [row] {
        auto r = row.get();
        return r.seller_name && !core::text::is_blank(*r.seller_name) ? "Vendedor: " + *r.seller_name
                                                                      : std::string();
    };
    return div(
        cls("bg-white rounded-2xl border border-slate-200 shadow-sm p-4 flex flex-col gap-3"),
        div(cls("flex justify-between gap-3"),
            div(cls("flex flex-col gap-0.5 min-w-0"),
                span(cls("font-bold text-slate-900 break-all"), [row] { return row.get().invoice_number; }),
                span(cls("text-sm text-slate-600 break-words"), [row] { return row.get().customer_name; }),
                show([seller] { return !seller().empty(); },
                     [seller] { return span(cls("text-xs text-slate-500 break-words"), seller); })),
            div(cls("flex flex-col items-end shrink-0"), span(cls("text-xs text-slate-500"), "Pendiente"),
                span(cls("text-lg font-semibold text-slate-900 whitespace-nowrap"),
                     [row] { return format_cop_columbia(row.get().amount_pending); }))),
        show(
            [s, id] {
                auto open = s.pay_sel.get();
                return open && *open == id;
            },
            [act, row] { return PaymentForm(act, row); },
            [act, s, row] {
                return button(
                    attr("type", "button"),
                    cls("self-start px-4 py-2 rounded-lg bg-indigo-600 text-white text-sm font-semibold "
                        "hover:bg-indigo-700 disabled:opacity-50"),
                    prop("disabled", [s] { return s.busy.get(); }),
                    on("click", [act, row] { act.open_form(row.get_untracked()); }),
                    [row] { return "Pagar " + row.get().invoice_number; });
            }));
}

enum class Content { NoShift, Loading, Failed, Empty, Rows };

}  // namespace

Node PendingPaymentsPageBody(PendingPaymentsServices services) {
    PendingState s;
    s.ctx = state::app_state::expect_pos_context();
    s.alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive = s.alive] { *alive = false; });
    auto ctx = s.ctx;
    s.methods = toolkit::reactive::create_memo(
        [ctx] { return enabled_payment_methods(ctx.session.cashier().get()); });
    PendingActions act{s, std::move(services)};

    toolkit::reactive::create_effect([act, ctx] {
        if (ctx.session.shift_state().get() == ShiftState::Open)
            toolkit::reactive::untrack([&] { act.reload(); });
    });
    // Owned by the page: it stops when the page goes away.
    toolkit::async::set_interval(std::chrono::milliseconds(25000), [act, ctx] {
        if (ctx.session.shift_state().get_untracked() == ShiftState::Open) act.reload();
    });

    auto content = toolkit::reactive::create_memo([s, ctx] {
        if (ctx.session.shift_state().get() != ShiftState::Open) return Content::NoShift;
        if (s.error.get()) return Content::Failed;
        if (s.rows.get().empty()) return s.loading.get() ? Content::Loading : Content::Empty;
        return Content::Rows;
    });

    return div(
        cls("flex flex-col gap-4 max-w-3xl mx-auto w-full px-4 pb-6"),
        div(cls("sticky top-0 z-10 -mx-4 px-4 py-3 bg-slate-50/95 backdrop-blur border-b border-slate-200 "
                "flex "
                "items-center justify-between gap-3"),
            h1(cls("text-xl font-bold text-slate-900"), "Pagos pendientes"),
            button(
                attr("type", "button"),
                cls("px-4 py-2 rounded-lg border border-slate-300 bg-white text-sm font-medium "
                    "text-slate-700 "
                    "hover:bg-slate-50 disabled:opacity-50"),
                prop("disabled", [s] { return s.loading.get(); }), on("click", [act] { act.reload(); }),
                [s] { return s.loading.get() ? std::string("Actualizando…") : std::string("Actualizar"); })),
        p(cls("text-sm text-slate-600"),
          "Solo facturas con saldo pendiente. Las órdenes sin despachar están en Órdenes."),
        show([s] { return s.notice.get().has_value(); },
             [s] { return div(cls(pending_notice_box), [s] { return s.notice.get().value_or(""); }); }),
        dynamic([act, s, content] {
            switch (content.get()) {
                case Content::NoShift:
                    return div(cls(pending_notice_box), "Abre un turno para ver cobros pendientes.");
                case Content::Loading:
                    return p(cls("text-sm text-slate-500"), "Cargando…");
                case Content::Failed:
                    return div(
                        cls("rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm text-red-700 "
                            "break-words"),
                        [s] { return s.error.get().value_or(""); });
                case Content::Empty:
                    return p(cls("text-sm text-slate-500"), "No hay facturas pendientes en este turno.");
                case Content::Rows:
                    break;
            }
            return div(cls("flex flex-col gap-3"),
                       for_each([s] { return s.rows.get(); },
                                [](const PendingInvoiceRow& r) { return r.sales_invoice_id; },
                                [act](Row row, toolkit::reactive::ReadSignal<std::size_t>) {
                                    return PendingCard(act, row);
                                }));
        }),
        button(attr("type", "button"),
               cls("self-start px-4 py-2 rounded-lg border border-slate-300 bg-white text-sm font-medium "
                   "text-slate-700 hover:bg-slate-50"),
               on("click", [] { toolkit::router::navigate("/pos"); }), "Volver al POS"));
}

Node PendingPaymentsPage() {
    auto layout = platform::use_pos_layout_signal();
    auto compact = [layout] { return layout.get() == platform::PosLayout::Compact; };
    // One block whose classes follow the layout, so a late measurement never rebuilds the body.
    return div(class_if("pos-compact-page", compact), class_if("pos-compact-scroll", compact),
               class_if("h-full", compact), class_if("overflow-y-auto", compact),
               PendingPaymentsPageBody(page_pending_payments_services()));
}

}  // namespace quillmark_ui::ui::pages
