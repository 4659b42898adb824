// add_expense_modal: the fields, the credit box and the save of the add-expense dialog.
#include "ui/components/pos/add_expense_modal.hpp"

#include <memory>
#include <utility>

#include <fmt/format.h>

#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"
#include "ui/components/pos/searchable_list.hpp"

namespace quillmark_ui::ui::components::pos::add_expense_modal {

using namespace toolkit::dom;
using cash_dialog_parts::ascii_lower;
using cash_dialog_parts::caption;
using cash_dialog_parts::dialog_footer;
using cash_dialog_parts::dialog_form;
using cash_dialog_parts::error_banner;
using cash_dialog_parts::on_open;
using cash_dialog_parts::text_field;
using core::Decimal;
using core::money::format_cop_columbia;
using domain::credit_balance::AdvanceAllocation;
using domain::credit_balance::allocate_credit_for_sale;
using domain::credit_balance::has_usable_saldo_favor;
using domain::expense::PosSupplier;
using searchable_list::choice_entries;
using searchable_list::field_class;
using searchable_list::SearchableList;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

std::string lowered_query(std::string_view query) {
    return ascii_lower(core::text::trim(query));
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

bool nil_or_none(const std::optional<Uuid>& id) {
    return !id || id->is_nil();
}

// select_default_pea: the default account (else the first) when none is chosen yet.
void select_default_pea(const std::vector<PurchaseExpenseAccount>& accounts,
                        Signal<std::optional<Uuid>> account_id, Signal<std::string> account_query) {
    if (account_id.get_untracked() || accounts.empty()) return;
    const PurchaseExpenseAccount* pick = &accounts.front();
    for (const auto& a : accounts)
        if (a.is_default) {
            pick = &a;
            break;
        }
    account_id.set(pick->purchase_expense_account_id);
    account_query.set(expense_account_label(*pick));
}

}  // namespace

std::vector<PosPaymentMethodConfig> payment_methods_cash11(const std::optional<PosCashierIdentity>& cashier) {
    std::vector<PosPaymentMethodConfig> out;
    if (!cashier) return out;
    for (const auto& m : cashier->allowed_payment_methods) {
        if (!m.is_enabled || nil_or_none(m.account_id)) continue;
        const bool code_11 = m.account_code && m.account_code->starts_with("11");
        if (m.account_is_cash_or_bank || code_11) out.push_back(m);
    }
    return out;
}

std::vector<PosWarehouseConfig> warehouses_from_session(const std::optional<PosCashierIdentity>& cashier) {
    if (!cashier) return {};
    if (!cashier->allowed_warehouses.empty()) return cashier->allowed_warehouses;
    std::vector<PosWarehouseConfig> out;
    for (const auto& id : cashier->allowed_warehouse_ids) {
        PosWarehouseConfig w;
        w.warehouse_id = id;
        out.push_back(std::move(w));
    }
    return out;
}

std::string payment_method_label(const PosPaymentMethodConfig& m) {
    std::string base = m.pos_payment_method_name   ? *m.pos_payment_method_name
                       : m.pos_payment_method_code ? *m.pos_payment_method_code
                                                   : std::string("Forma de pago");
    if (m.account_name && !m.account_name->empty()) return fmt::format("{} — {}", base, *m.account_name);
    return base;
}

std::vector<PosPaymentMethodConfig> filter_payment_methods(std::span<const PosPaymentMethodConfig> methods,
                                                           std::string_view query) {
    const std::string q = lowered_query(query);
    std::vector<PosPaymentMethodConfig> out;
    for (const auto& m : methods)
        if (q.empty() || contains(ascii_lower(payment_method_label(m)), q)) out.push_back(m);
    return out;
}

std::vector<PurchaseExpenseAccount> filter_expense_accounts(std::span<const PurchaseExpenseAccount> accounts,
                                                            std::string_view query) {
    const std::string q = lowered_query(query);
    std::vector<PurchaseExpenseAccount> out;
    for (const auto& a : accounts)
        if (q.empty() || contains(ascii_lower(a.code), q) || contains(ascii_lower(a.name), q))
            out.push_back(a);
    return out;
}

std::string expense_account_label(const PurchaseExpenseAccount& a) {
    return fmt::format("{} — {}", a.code, a.name);
}

std::string warehouse_label(const PosWarehouseConfig& w) {
    if (w.code && w.name) return fmt::format("{} — {}", *w.code, *w.name);
    if (w.code) return *w.code;
    if (w.name) return *w.name;
    return w.warehouse_id.to_string();
}

Node AddExpenseModal(AddExpenseModalProps props) {
    auto m = std::make_shared<AddExpenseModalProps>(std::move(props));
    auto ctx = state::app_state::expect_pos_context();
    auto busy = m->busy;
    auto error_msg = m->error_msg;
    auto svc = application::services::use_service<application::cash_movements::CashOutflows>();

    auto party = create_signal<std::optional<PosSupplier>>(std::nullopt);
    auto mode = create_signal(OutflowMode::Expense);
    auto credit = create_signal<std::optional<CustomerCreditBalance>>(std::nullopt);
    auto accounts = create_signal<std::vector<PurchaseExpenseAccount>>({});
    auto accounts_loaded = create_signal(false);
    auto account_id = create_signal<std::optional<Uuid>>(std::nullopt);
    auto account_query = create_signal(std::string());
    auto account_list_open = create_signal(false);
    auto method_id = create_signal<std::optional<Uuid>>(std::nullopt);
    auto method_query = create_signal(std::string());
    auto method_list_open = create_signal(false);
    auto warehouse_id = create_signal<std::optional<Uuid>>(std::nullopt);
    auto date_text = create_signal(core::time::today_local_date_string());
    auto attachment = create_signal<std::optional<AttachmentFile>>(std::nullopt);
    auto attachment_name = create_signal(std::string());
    auto amount_text = create_signal(std::string());
    auto description = create_signal(std::string());
    auto reference = create_signal(std::string());
    // The expense already created while only its attachment failed: saving again retries
    // the attachment and never posts a second expense.
    auto saved_expense = create_signal<std::optional<PosExpense>>(std::nullopt);
    // The corrected record is voided already: a retry only creates the new one.
    auto old_voided = create_signal(false);
    auto records_changed = [m] {
        if (m->on_records_changed) m->on_records_changed();
    };
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });

    auto correcting = [m] { return m->correct_target ? m->correct_target() : std::optional<PosExpense>(); };
    auto correcting_refund = [m] {
        return m->correct_refund_target ? m->correct_refund_target() : std::optional<CustomerCreditRefund>();
    };
    auto cash11 = [ctx] { return payment_methods_cash11(ctx.session.cashier().get()); };
    auto warehouses = [ctx] { return warehouses_from_session(ctx.session.cashier().get()); };

    on_open([m] { return m->is_open(); },
            [=] {
                toolkit::reactive::untrack([&] {
                    toolkit::reactive::batch([&] {
                        accounts_loaded.set(false);
                        date_text.set(core::time::today_local_date_string());
                        attachment.set(std::nullopt);
                        attachment_name.set(std::string());
                        account_id.set(std::nullopt);
                        account_query.set(std::string());
                        account_list_open.set(false);
                        method_id.set(std::nullopt);
                        method_query.set(std::string());
                        method_list_open.set(false);
                        party.set(std::nullopt);
                        credit.set(std::nullopt);
                        mode.set(OutflowMode::Expense);
                        amount_text.set(std::string());
                        description.set(std::string());
                        reference.set(std::string());
                        saved_expense.set(std::nullopt);
                        old_voided.set(false);
                        auto stores = warehouses_from_session(ctx.session.cashier().get_untracked());
                        warehouse_id.set(stores.empty() ? std::nullopt
                                                        : std::optional<Uuid>(stores.front().warehouse_id));
                        auto set_method = [&](const std::optional<Uuid>& id,
                                              const std::optional<std::string>& name) {
                            if (!id) return;
                            method_id.set(*id);
                            if (name) method_query.set(*name);
                        };
                        if (auto e = correcting()) {
                            mode.set(OutflowMode::Expense);
                            amount_text.set(e->amount.to_string());
                            description.set(e->description.value_or(""));
                            reference.set(e->reference.value_or(""));
                            if (e->business_partner_id) {
                                PosSupplier s;
                                s.id = *e->business_partner_id;
                                s.name = e->supplier_name.value_or("Tercero");
                                s.identification = e->supplier_identification;
                                party.set(s);
                            }
                            set_method(e->pos_payment_method_id, e->pos_payment_method_name);
                        } else if (auto r = correcting_refund()) {
                            mode.set(OutflowMode::Refund);
                            amount_text.set(r->amount_paid.to_string());
                            description.set(r->description.value_or("Reembolso saldo a favor"));
                            reference.set(r->notes.value_or(""));
                            PosSupplier s;
                            s.id = r->customer_id;
                            s.name = r->customer_name.value_or("Cliente");
                            s.identification = r->customer_identification;
                            party.set(s);
                            set_method(r->pos_payment_method_id, r->pos_payment_method_name);
                        }
                    });
                });
                toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
                    auto loading = svc->expense_accounts();
                    auto loaded = co_await std::move(loading);
                    if (!*alive) co_return;
                    if (loaded) {
                        select_default_pea(*loaded, account_id, account_query);
                        accounts.set(std::move(*loaded));
                    } else {
                        error_msg.set(core::error::pos_user_error_message(loaded.error()));
                    }
                    accounts_loaded.set(true);
                });
            });

    toolkit::reactive::create_effect([=] {
        auto who = party.get();
        toolkit::reactive::untrack([&] {
            credit.set(std::nullopt);
            if (!who || !who->is_customer_side()) {
                mode.set(OutflowMode::Expense);
                return;
            }
            toolkit::async::spawn_local([=, id = who->id]() -> toolkit::async::Task<void> {
                auto fetching = svc->credit_balance(id);
                auto balance = co_await std::move(fetching);
                if (!*alive) co_return;
                // A late answer for a party no longer chosen must not lend it its credit.
                auto now = party.get_untracked();
                if (!now || now->id != id) co_return;
                if (balance && has_usable_saldo_favor(*balance)) {
                    credit.set(*balance);
                    co_return;
                }
                if (mode.get_untracked() == OutflowMode::Refund && !correcting_refund())
                    mode.set(OutflowMode::Expense);
            });
        });
    });

    auto finish_expense = [=](PosExpense saved) -> toolkit::async::Task<void> {
        auto file = attachment.get_untracked();
        if (file) {
            auto uploading = svc->upload_attachment(saved.expense_voucher_id, *file);
            auto uploaded = co_await std::move(uploading);
            if (!*alive) co_return;
            if (!uploaded) {
                if (!saved_expense.get_untracked()) records_changed();
                saved_expense.set(saved);
                error_msg.set(
                    fmt::format("Gasto guardado, pero el adjunto falló: {}", uploaded.error().display()));
                busy.set(false);
                co_return;
            }
        }
        saved_expense.set(std::nullopt);
        busy.set(false);
        m->on_expense_success(std::move(saved));
    };

    auto save = [=] {
        if (busy.get_untracked()) return;
        auto fail = [error_msg](std::string text) { error_msg.set(std::move(text)); };
        if (auto saved = saved_expense.get_untracked();
            saved && mode.get_untracked() == OutflowMode::Expense) {
            busy.set(true);
            error_msg.set(std::nullopt);
            toolkit::async::spawn_local([=, expense = *saved]() { return finish_expense(expense); });
            return;
        }
        auto amount = core::money::parse_initial_cash(amount_text.get_untracked());
        if (!amount) return fail(amount.error());
        auto methods = payment_methods_cash11(ctx.session.cashier().get_untracked());
        if (methods.empty())
            return fail(
                "Ninguna forma de pago tiene cuenta 11* (caja/banco). Configúrelas en Formas de pago POS.");
        auto chosen_method = method_id.get_untracked();
        if (!chosen_method) return fail("Seleccione el origen del pago.");
        const PosPaymentMethodConfig* method = nullptr;
        for (const auto& pm : methods)
            if (pm.pos_payment_method_id == *chosen_method) method = &pm;
        if (!method) return fail("Forma de pago no válida.");
        if (nil_or_none(method->account_id))
            return fail("La forma de pago seleccionada no tiene cuenta contable.");
        const Uuid source_account = *method->account_id;
        auto store = warehouse_id.get_untracked();
        if (nil_or_none(store)) return fail("Seleccione la bodega. Configure bodegas en la caja POS.");
        auto who = party.get_untracked();
        if (!who) return fail("Se requiere cliente o proveedor.");
        auto date = core::time::parse_local_date_at_local_now(date_text.get_untracked());
        if (!date) return fail("Fecha no válida.");
        std::optional<std::string> ref;
        if (!core::text::is_blank(reference.get_untracked())) ref = reference.get_untracked();

        if (mode.get_untracked() == OutflowMode::Expense) {
            if (accounts.get_untracked().empty())
                return fail("No hay cuentas de gasto habilitadas en esta caja.");
            auto account = account_id.get_untracked();
            if (!account) return fail("Seleccione una cuenta de gasto.");
            ExpenseInput input{*amount,
                               description.get_untracked(),
                               ref,
                               who->id,
                               account,
                               source_account,
                               *chosen_method,
                               *store,
                               *date};
            busy.set(true);
            error_msg.set(std::nullopt);
            auto target = correcting();
            toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
                Result<PosExpense> saved;
                if (target) {
                    auto correcting_it =
                        svc->correct_expense(target->expense_voucher_id, input, old_voided.get_untracked());
                    auto outcome = co_await std::move(correcting_it);
                    if (!*alive) co_return;
                    if (outcome.old_voided && !old_voided.get_untracked()) {
                        old_voided.set(true);
                        records_changed();
                    }
                    saved = std::move(outcome.created);
                } else {
                    auto creating = svc->create_expense(input);
                    saved = co_await std::move(creating);
                    if (!*alive) co_return;
                }
                if (!saved) {
                    error_msg.set(core::error::pos_user_error_message(saved.error()));
                    busy.set(false);
                    co_return;
                }
                auto finishing = finish_expense(std::move(*saved));
                co_await std::move(finishing);
            });
            return;
        }

        if (!who->is_customer_side()) return fail("El reembolso solo aplica a clientes.");
        auto balance = credit.get_untracked();
        auto corrected = correcting_refund();
        if (!balance && !corrected) return fail("No hay saldo a favor para reembolsar.");
        if (!amount->is_positive()) return fail("El monto debe ser mayor a cero.");
        auto limit = (balance ? balance->total_available : Decimal{}) +
                     (corrected ? corrected->amount_paid : Decimal{});
        if (limit && *amount > *limit)
            return fail(fmt::format("El monto supera el saldo a favor ({})", format_cop_columbia(*limit)));
        CreateCustomerCreditRefundRequest request;
        request.customer_id = who->id;
        request.amount = *amount;
        request.payment_source_account_id = source_account;
        request.pos_payment_method_id = *chosen_method;
        request.warehouse_id = *store;
        request.voucher_date = *date;
        request.notes = ref;
        request.description = std::string(core::text::trim(description.get_untracked()));
        busy.set(true);
        error_msg.set(std::nullopt);
        toolkit::async::spawn_local([=]() mutable -> toolkit::async::Task<void> {
            auto stop = [&](std::string text) {
                error_msg.set(std::move(text));
                busy.set(false);
            };
            // The shift is read before the void: a correction that cannot be booked leaves
            // the old refund standing.
            auto reading = svc->open_shift();
            auto shift = co_await std::move(reading);
            if (!*alive) co_return;
            if (!shift) co_return stop(core::error::pos_user_error_message(shift.error()));
            if (!*shift) co_return stop("No hay turno abierto.");
            request.pos_shift_id = **shift;
            if (corrected && !old_voided.get_untracked()) {
                auto voiding = svc->void_refund(corrected->customer_credit_refund_id);
                auto voided = co_await std::move(voiding);
                if (!*alive) co_return;
                if (!voided) co_return stop(core::error::pos_user_error_message(voided.error()));
                old_voided.set(true);
                records_changed();
            }
            auto creating = svc->create_refund(request);
            auto created = co_await std::move(creating);
            if (!*alive) co_return;
            if (!created) co_return stop(core::error::pos_user_error_message(created.error()));
            busy.set(false);
            m->on_refund_success(std::move(*created));
        });
    };

    auto credit_box = [=] {
        return show(
            [credit] { return credit.get().has_value(); },
            [=] {
                auto totals = [credit](bool advances) {
                    auto b = credit.get();
                    Decimal sum;
                    if (!b) return sum;
                    for (const auto& a : allocate_credit_for_sale(*b, b->total_available)) {
                        const bool is_adv = std::holds_alternative<AdvanceAllocation>(a);
                        if (is_adv != advances) continue;
                        const Decimal& part =
                            is_adv ? std::get<AdvanceAllocation>(a).amount
                                   : std::get<domain::credit_balance::CreditMemoAllocation>(a).amount;
                        if (auto s = sum + part) sum = *s;
                    }
                    return sum;
                };
                return div(
                    cls("rounded-lg border border-emerald-200 bg-emerald-50 px-3 py-2 flex flex-col gap-2 "
                        "text-sm"),
                    p(cls("text-emerald-900"), "Saldo a favor: ", strong([credit] {
                          auto b = credit.get();
                          return b ? format_cop_columbia(b->total_available) : std::string();
                      }),
                      " ",
                      small(cls("text-xs text-emerald-800"),
                            [totals] {
                                return "(anticipos " + format_cop_columbia(totals(true)) + " · NC " +
                                       format_cop_columbia(totals(false)) + ")";
                            })),
                    div(cls("flex flex-wrap gap-3 items-center"),
                        button(attr("type", "button"),
                               cls("px-3 py-1.5 rounded-lg bg-emerald-600 text-white text-sm font-medium"),
                               on("click",
                                  [=] {
                                      auto b = credit.get_untracked();
                                      if (!b || !has_usable_saldo_favor(*b)) return;
                                      mode.set(OutflowMode::Refund);
                                      amount_text.set(b->total_available.round_dp(0).to_string());
                                      if (core::text::is_blank(description.get_untracked()))
                                          description.set(std::string("Reembolso saldo a favor"));
                                      error_msg.set(std::nullopt);
                                  }),
                               "Asignar saldo / Reembolsar"),
                        show([mode] { return mode.get() == OutflowMode::Refund; },
                             [mode] {
                                 return button(attr("type", "button"),
                                               cls("text-sm text-indigo-700 underline"),
                                               on("click", [mode] { mode.set(OutflowMode::Expense); }),
                                               "Cambiar a gasto operativo");
                             })));
            });
    };

    auto account_field = [=] {
        return dynamic([=] {
            if (!accounts_loaded.get()) return p(cls("text-sm text-slate-500"), "Cargando cuentas…");
            if (accounts.get().empty())
                return p(cls("text-sm text-slate-500"), "Sin cuentas habilitadas para esta caja.");
            return SearchableList(
                {"Buscar cuenta por código o nombre…", account_query, account_list_open, {}, {}, [=] {
                     return choice_entries(
                         filter_expense_accounts(accounts.get(), account_query.get()), expense_account_label,
                         [account_id](const PurchaseExpenseAccount& a) {
                             account_id.set(a.purchase_expense_account_id);
                         },
                         account_query, account_list_open);
                 }});
        });
    };

    auto method_field = [=] {
        return dynamic([=] {
            if (cash11().empty())
                return p(cls("text-sm text-amber-700"),
                         "Configure formas de pago POS con cuenta contable 11*.");
            return SearchableList({"Buscar forma de pago…",
                                   method_query,
                                   method_list_open,
                                   [method_id](const std::string&) { method_id.set(std::nullopt); },
                                   {},
                                   [=] {
                                       return choice_entries(
                                           filter_payment_methods(cash11(), method_query.get()),
                                           payment_method_label,
                                           [method_id](const PosPaymentMethodConfig& pm) {
                                               method_id.set(pm.pos_payment_method_id);
                                           },
                                           method_query, method_list_open);
                                   }});
        });
    };

    auto warehouse_field = [=] { return cash_dialog_parts::warehouse_field(warehouse_id, warehouses); };

    auto attachment_field = [=] {
        ElementRef file_input;
        return label(cls("flex flex-col gap-1"), caption("Comprobante (opcional)", false),
                     input(ref(file_input), attr("type", "file"), attr("accept", "image/*"),
                           attr("capture", "environment"), cls("text-sm text-slate-700"),
                           on("change",
                              [=] {
                                  auto file = svc->chosen_file(file_input.id());
                                  attachment_name.set(file ? file->name : std::string());
                                  attachment.set(std::move(file));
                              })),
                     show([attachment_name] { return !attachment_name.get().empty(); },
                          [attachment_name] {
                              return span(cls("text-xs text-slate-500 break-all"),
                                          [attachment_name] { return attachment_name.get(); });
                          }));
    };

    auto is_refund = [mode] { return mode.get() == OutflowMode::Refund; };
    // Once the expense is saved and only its attachment is due, its fields are read-only:
    // the next save sends nothing else.
    auto saved_fields = [saved_expense](std::vector<Node> fields) {
        return h("fieldset", attr("disabled", [saved_expense] { return saved_expense.get().has_value(); }),
                 cls("flex flex-col gap-3 min-w-0 disabled:opacity-60"), std::move(fields));
    };

    return dialog_form(
        [m] { return m->is_open(); }, save,
        [=] {
            return std::vector<Node>{
                h2(cls("text-lg font-semibold text-slate-900"),
                   [=] {
                       if (correcting_refund()) return std::string("Corregir reembolso");
                       if (correcting()) return std::string("Corregir gasto");
                       return std::string(is_refund() ? "Reembolso saldo a favor" : "Registrar gasto");
                   }),
                p(cls("text-sm text-slate-600"),
                  [=] {
                      return std::string(
                          is_refund() ? "Se liquidan anticipos y notas crédito internamente. Elija "
                                        "solo el origen de caja (11*)."
                                      : "Indique tercero, cuenta de gasto y origen del pago (cuentas 11*).");
                  }),
                error_banner(error_msg),
                saved_fields({
                    div(cls("flex flex-col gap-1"), caption("Cliente o proveedor", true),
                        supplier_selector::SupplierSelector({.selected = party}), credit_box()),
                    show([=] { return !is_refund(); },
                         [=] {
                             return div(cls("flex flex-col gap-1"), caption("Cuenta de gasto", true),
                                        account_field());
                         }),
                    div(cls("flex flex-col gap-1"), caption("Origen del pago (11*)", true), method_field()),
                    warehouse_field(),
                    label(cls("flex flex-col gap-1"), caption("Fecha", true),
                          input(attr("type", "date"), cls(field_class), bind_value(date_text))),
                }),
                show([=] { return !is_refund(); }, attachment_field),
                saved_fields({
                    text_field("Monto", true, amount_text, "Ej: 15000", true),
                    text_field("Descripción", true, description, "Ej: Papelería, reembolso…"),
                    text_field("Referencia (opcional)", false, reference),
                }),
                dialog_footer(busy, m->on_cancel, [=] {
                    if (busy.get()) return std::string("Guardando…");
                    if (saved_expense.get()) return std::string("Reintentar adjunto");
                    return std::string(is_refund() ? "Registrar reembolso" : "Registrar gasto");
                })};
        });
}

}  // namespace quillmark_ui::ui::components::pos::add_expense_modal
