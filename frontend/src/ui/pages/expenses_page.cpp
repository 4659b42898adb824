#include "ui/pages/expenses_page.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/cash_outflow_voucher.hpp"
#include "ui/pages/cash_page_parts.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using namespace cash_page_parts;
using components::pos::cash_outflow_voucher::CashOutflowVoucher;
using components::pos::cash_outflow_voucher::ExpenseVoucher;
using components::pos::cash_outflow_voucher::RefundVoucher;
using core::Decimal;
using core::PosError;
using core::money::format_cop_columbia;
using domain::credit_refund::CustomerCreditRefund;
using domain::expense::PosExpense;
using toolkit::reactive::create_signal;

namespace {

ExpenseVoucher expense_voucher(const PosExpense& e) {
    return ExpenseVoucher{e, e.supplier_name};
}

Node ExpenseRow(const PosExpense& e, toolkit::Fn<void(core::Uuid)> on_void,
                toolkit::Fn<void(PosExpense)> on_correct, toolkit::Fn<void(PosExpense)> on_print) {
    const bool is_voided = e.status == voided;
    return tr(cls(is_voided ? voided_row_class : row_class),
              td(cls(cell_class), format_expense_date(e.voucher_date),
                 e.attachment_count > 0
                     ? span(attr("title", "Con adjunto"),
                            cls("ml-1 inline-block rounded bg-sky-100 px-1 text-[10px] font-semibold "
                                "text-sky-800 align-middle"),
                            "Adj.")
                     : Node::fragment({})),
              td(cls(amount_cell_class), format_cop_columbia(e.amount)),
              td(cls(cell_class), with_detail(e.supplier_name, e.supplier_identification)),
              td(cls(cell_class), or_dash(e.description)), td(cls(cell_class), or_dash(e.reference)),
              td(cls(wide_cell_class), e.pos_payment_method_name && !e.pos_payment_method_name->empty()
                                           ? *e.pos_payment_method_name
                                           : std::string("—")),
              td(cls(wide_cell_class), or_dash(e.journal_entry_number)),
              td(cls(actions_cell_class),
                 row_actions(
                     is_voided, [on_print, e] { on_print(e); }, [on_correct, e] { on_correct(e); },
                     [on_void, id = e.expense_voucher_id] { on_void(id); })));
}

Node RefundRow(const CustomerCreditRefund& r, toolkit::Fn<void(core::Uuid)> on_void,
               toolkit::Fn<void(CustomerCreditRefund)> on_correct,
               toolkit::Fn<void(CustomerCreditRefund)> on_print) {
    const bool is_voided = r.status == voided;
    return tr(cls(is_voided ? voided_row_class : row_class),
              td(cls(cell_class), format_expense_date(r.voucher_date)),
              td(cls(amount_cell_class), format_cop_columbia(r.amount_paid)),
              td(cls(cell_class), with_detail(r.customer_name, r.customer_identification)),
              td(cls(wide_cell_class),
                 format_cop_columbia(r.balance_before) + " → " + format_cop_columbia(r.balance_after)),
              td(cls(cell_class), or_dash(r.voucher_number)),
              td(cls(actions_cell_class),
                 row_actions(
                     is_voided, [on_print, r] { on_print(r); }, [on_correct, r] { on_correct(r); },
                     [on_void, id = r.customer_credit_refund_id] { on_void(id); })));
}

}  // namespace

std::string format_expense_date(const core::DateTime& at) {
    return components::pos::cash_outflow_voucher::format_voucher_date(at);
}

Node ExpensesPageBody(ExpensesServices services) {
    auto ctx = state::app_state::expect_pos_context();
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });

    auto expenses = create_signal<std::vector<PosExpense>>({});
    auto refunds = create_signal<std::vector<CustomerCreditRefund>>({});
    auto loading = create_signal(true);
    auto page_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto action_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto dialog_open = create_signal(false);
    auto dialog_busy = create_signal(false);
    auto dialog_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto correct_target = create_signal<std::optional<PosExpense>>(std::nullopt);
    auto correct_refund_target = create_signal<std::optional<CustomerCreditRefund>>(std::nullopt);
    auto voucher = create_signal<std::optional<CashOutflowVoucher>>(std::nullopt);
    auto confirm_open = create_signal(false);
    auto void_target = create_signal<std::optional<VoidTarget>>(std::nullopt);
    auto void_busy = create_signal(false);
    auto search_text = create_signal(std::string());
    auto search_busy = create_signal(false);

    auto can_manage = [ctx] {
        auto s = ctx.session.cashier().get();
        return s && s->can_manage_expenses();
    };
    auto show_back_to_pos = [ctx] {
        auto s = ctx.session.cashier().get();
        return !s || !s->is_cajero_gasto();
    };
    auto total = [expenses, refunds] {
        Decimal sum;
        for (const auto& e : expenses.get())
            if (e.status != voided)
                if (auto s = sum + e.amount) sum = *s;
        for (const auto& r : refunds.get())
            if (r.status != voided)
                if (auto s = sum + r.amount_paid) sum = *s;
        return sum;
    };

    auto reload = [=] {
        loading.set(true);
        page_error.set(std::nullopt);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto reading = services.active_shift();
            auto shift = co_await std::move(reading);
            if (!*alive) co_return;
            if (!shift) {
                page_error.set(core::error::pos_user_error_message(shift.error()));
            } else if (!*shift) {
                expenses.set({});
                refunds.set({});
                page_error.set(std::string(no_shift));
            } else {
                const core::Uuid shift_id = (*shift)->id;
                auto listing = services.list_expenses(shift_id);
                auto listed = co_await std::move(listing);
                if (!*alive) co_return;
                if (listed)
                    expenses.set(std::move(*listed));
                else
                    page_error.set(core::error::pos_user_error_message(listed.error()));
                auto fetching = services.list_refunds(shift_id);
                auto fetched = co_await std::move(fetching);
                if (!*alive) co_return;
                refunds.set(fetched ? std::move(*fetched) : std::vector<CustomerCreditRefund>{});
            }
            loading.set(false);
        });
    };

    auto managed = std::make_shared<bool>(false);
    toolkit::reactive::create_effect([=] {
        const bool now = can_manage();
        if (now && !*managed) toolkit::reactive::untrack(reload);
        *managed = now;
    });
    toolkit::reactive::create_effect([ctx] {
        auto s = ctx.session.cashier().get();
        if (s && !s->can_manage_expenses()) toolkit::router::navigate("/pos");
    });

    auto search = [=] {
        std::string number(core::text::trim(search_text.get_untracked()));
        if (number.empty()) {
            action_error.set(std::string("Ingresa o escanea el número del comprobante."));
            return;
        }
        if (search_busy.get_untracked()) return;
        search_busy.set(true);
        action_error.set(std::nullopt);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto finding = services.find_by_voucher_number(number);
            auto found = co_await std::move(finding);
            if (!*alive) co_return;
            if (found) {
                search_text.set(std::string());
                voucher.set(CashOutflowVoucher(expense_voucher(*found)));
            } else if (found.error().kind() == PosError::Kind::Http && found.error().status() == 404) {
                action_error.set(std::string("No se encontró un gasto con ese número."));
            } else {
                action_error.set(core::error::pos_user_error_message(found.error()));
            }
            search_busy.set(false);
        });
    };

    auto ask_void = [=](VoidTarget target) {
        action_error.set(std::nullopt);
        void_target.set(target);
        confirm_open.set(true);
    };
    auto confirm_void = [=] {
        auto target = void_target.get_untracked();
        if (!target || void_busy.get_untracked()) return;
        void_busy.set(true);
        toolkit::async::spawn_local([=, t = *target]() -> toolkit::async::Task<void> {
            core::Result<void> outcome;
            if (const auto* e = std::get_if<VoidExpense>(&t)) {
                auto voiding = services.void_expense(e->id);
                auto r = co_await std::move(voiding);
                if (!r) outcome = tl::unexpected(r.error());
            } else {
                auto voiding = services.void_refund(std::get<VoidRefund>(t).id);
                auto r = co_await std::move(voiding);
                if (!r) outcome = tl::unexpected(r.error());
            }
            if (!*alive) co_return;
            if (outcome) {
                confirm_open.set(false);
                void_target.set(std::nullopt);
                action_error.set(std::nullopt);
                reload();
            } else {
                action_error.set(core::error::pos_user_error_message(outcome.error()));
            }
            void_busy.set(false);
        });
    };
    auto open_dialog = [=](std::optional<PosExpense> expense, std::optional<CustomerCreditRefund> refund) {
        dialog_error.set(std::nullopt);
        correct_target.set(std::move(expense));
        correct_refund_target.set(std::move(refund));
        dialog_open.set(true);
    };
    // Set when the dialog changed the shop's records without a save (a void whose new record
    // failed, an expense whose attachment failed): closing it then reloads the list.
    auto stale = create_signal(false);
    auto close_dialog = [=](bool saved) {
        dialog_open.set(false);
        correct_target.set(std::nullopt);
        correct_refund_target.set(std::nullopt);
        if (saved || stale.get_untracked()) {
            stale.set(false);
            reload();
        }
    };

    auto on_void_expense = [ask_void](core::Uuid id) { ask_void(VoidExpense{id}); };
    auto on_void_refund = [ask_void](core::Uuid id) { ask_void(VoidRefund{id}); };
    auto on_correct_expense = [open_dialog](PosExpense e) { open_dialog(std::move(e), std::nullopt); };
    auto on_correct_refund = [open_dialog](CustomerCreditRefund r) {
        open_dialog(std::nullopt, std::move(r));
    };
    auto on_print_expense = [voucher](PosExpense e) { voucher.set(CashOutflowVoucher(expense_voucher(e))); };
    auto on_print_refund = [voucher](CustomerCreditRefund r) {
        voucher.set(CashOutflowVoucher(RefundVoucher{r}));
    };

    auto is_refund_target = [void_target] {
        auto t = void_target.get();
        return t && std::holds_alternative<VoidRefund>(*t);
    };

    return div(
        cls(page_class),
        page_heading("Gastos del turno", "Salidas de caja y reembolsos de saldo a favor.",
                     {show(show_back_to_pos, [] { return back_to_pos_button(); }),
                      new_record_button("+ Nueva salida", page_error,
                                        [open_dialog] { open_dialog(std::nullopt, std::nullopt); })}),
        page_status(loading, "Cargando gastos…", page_error, action_error),
        div(cls(card_class),
            label(
                cls("flex flex-col gap-2"),
                span(cls("text-sm font-medium text-slate-700"), "Buscar comprobante (código de barras)"),
                div(cls("flex gap-2"),
                    input(attr("type", "text"), attr("autocomplete", "off"),
                          attr("placeholder", "Número de gasto o escaneo…"), cls(input_class),
                          bind_value(search_text),
                          on_key(keys::enter,
                                 [search](Event& e) {
                                     e.prevent_default();
                                     search();
                                 })),
                    button(attr("type", "button"), cls(secondary_button_class),
                           attr("disabled", [search_busy] { return search_busy.get(); }), on("click", search),
                           [search_busy] { return std::string(search_busy.get() ? "…" : "Buscar"); }))),
            p(cls("text-xs text-slate-500"),
              "Escanea el código del comprobante de gasto (cualquier caja) para reimprimirlo.")),
        record_table({th(cls(head_class), "Fecha"), th(cls(head_class), "Monto"),
                      th(cls(head_class), "Cliente / proveedor"), th(cls(head_class), "Descripción"),
                      th(cls(head_class), "Referencia"), th(cls(wide_head_class), "Pagado desde"),
                      th(cls(wide_head_class), "Asiento"), th(cls(actions_head_class), "Acciones")},
                     {tbody(empty_row([=] { return expenses.get().empty() && !loading.get(); }, "8",
                                      "No hay gastos en este turno."),
                            for_each([expenses] { return expenses.get(); },
                                     [](const PosExpense& e) {
                                         return e.expense_voucher_id.to_string() + std::to_string(e.status);
                                     },
                                     [=](const PosExpense& e) {
                                         return ExpenseRow(e, on_void_expense, on_correct_expense,
                                                           on_print_expense);
                                     }))}),
        show([refunds] { return !refunds.get().empty(); },
             [=] {
                 return div(cls("flex flex-col gap-2"),
                            h2(cls("text-lg font-semibold text-slate-900"), "Reembolsos de saldo a favor"),
                            record_table(
                                {th(cls(head_class), "Fecha"), th(cls(head_class), "Entregado"),
                                 th(cls(head_class), "Cliente"), th(cls(wide_head_class), "Antes → Restante"),
                                 th(cls(head_class), "Número"), th(cls(actions_head_class), "Acciones")},
                                {tbody(for_each([refunds] { return refunds.get(); },
                                                [](const CustomerCreditRefund& r) {
                                                    return r.customer_credit_refund_id.to_string() +
                                                           std::to_string(r.status);
                                                },
                                                [=](const CustomerCreditRefund& r) {
                                                    return RefundRow(r, on_void_refund, on_correct_refund,
                                                                     on_print_refund);
                                                }))}));
             }),
        div(cls(total_card_class),
            span(cls("text-sm font-medium text-slate-700"), "Total salidas (gastos + reembolsos)"),
            span(cls("text-xl font-bold text-slate-900"), [total] { return format_cop_columbia(total()); })),
        components::pos::add_expense_modal::AddExpenseModal({
            [dialog_open] { return dialog_open.get(); },
            dialog_busy,
            dialog_error,
            [correct_target] { return correct_target.get(); },
            [correct_refund_target] { return correct_refund_target.get(); },
            [close_dialog] { close_dialog(false); },
            [=](PosExpense saved) {
                voucher.set(CashOutflowVoucher(expense_voucher(saved)));
                close_dialog(true);
            },
            [=](CustomerCreditRefund saved) {
                voucher.set(CashOutflowVoucher(RefundVoucher{saved}));
                close_dialog(true);
            },
            services.dialog,
            [stale] { stale.set(true); },
        }),
        components::pos::cash_outflow_voucher::CashOutflowVoucherModal(
            {[voucher] { return voucher.get(); }, [voucher] { voucher.set(std::nullopt); }}),
        VoidConfirm({
            confirm_open,
            [is_refund_target] {
                return std::string(is_refund_target() ? "Anular reembolso" : "Anular gasto");
            },
            [is_refund_target] {
                return std::string(
                    is_refund_target()
                        ? "Se generará un asiento de reversa y se liberará el saldo a favor. El historial "
                          "se conserva como anulado. ¿Continuar?"
                        : "Se generará un asiento de reversa. El historial se conserva como anulado. "
                          "¿Continuar?");
            },
            action_error,
            void_busy,
            confirm_void,
            [void_target] { void_target.set(std::nullopt); },
        }));
}

Node ExpensesPage() {
    return compact_aware_page([] { return ExpensesPageBody(page_expenses_services()); });
}

}  // namespace quillmark_ui::ui::pages
