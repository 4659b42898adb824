// add_expense_modal: the fields, the credit box and the save of the add-expense dialog.
#include "ui/components/pos/add_expense_modal.hpp"

#include <memory>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"
#include "ui/components/pos/searchable_list.hpp"
#include "ui/kit/form.hpp"

namespace quillmark_ui::ui::components::pos::add_expense_modal {

using namespace toolkit::dom;
using application::cash_movements::CashOutflows;
using cash_dialog_parts::ascii_lower;
using cash_dialog_parts::caption;
using cash_dialog_parts::on_open;
using cash_dialog_parts::text_field;
using core::Decimal;
using core::error::pos_user_error_message;
using core::money::format_cop_columbia;
using domain::credit_balance::AdvanceAllocation;
using domain::credit_balance::allocate_credit_for_sale;
using domain::credit_balance::has_usable_saldo_favor;
using domain::expense::PosSupplier;
using searchable_list::choice_entries;
using searchable_list::field_class;
using searchable_list::SearchableList;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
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

tl::expected<CheckedOutflow, std::string> check_outflow(const OutflowDraft& d) {
    using Fail = tl::unexpected<std::string>;
    auto amount = core::money::parse_initial_cash(d.amount);
    if (!amount) return Fail(amount.error());
    if (d.methods.empty())
        return Fail(
            "Ninguna forma de pago tiene cuenta 11* (caja/banco). Configúrelas en Formas de pago POS.");
    if (!d.method_id) return Fail("Seleccione el origen del pago.");
    const PosPaymentMethodConfig* method = nullptr;
    for (const auto& pm : d.methods)
        if (pm.pos_payment_method_id == *d.method_id) method = &pm;
    if (!method) return Fail("Forma de pago no válida.");
    if (nil_or_none(method->account_id))
        return Fail("La forma de pago seleccionada no tiene cuenta contable.");
    const Uuid source_account = *method->account_id;
    if (nil_or_none(d.warehouse_id)) return Fail("Seleccione la bodega. Configure bodegas en la caja POS.");
    if (!d.party) return Fail("Se requiere cliente o proveedor.");
    auto date = core::time::parse_local_date_at_local_now(d.date);
    if (!date) return Fail("Fecha no válida.");
    std::optional<std::string> ref;
    if (!core::text::is_blank(d.reference)) ref = d.reference;

    if (d.mode == OutflowMode::Expense) {
        if (!d.has_accounts) return Fail("No hay cuentas de gasto habilitadas en esta caja.");
        if (!d.account_id) return Fail("Seleccione una cuenta de gasto.");
        return ExpenseInput{*amount,      d.description,   ref,  d.party->id, d.account_id, source_account,
                            *d.method_id, *d.warehouse_id, *date};
    }

    if (!d.party->is_customer_side()) return Fail("El reembolso solo aplica a clientes.");
    if (!d.credit && !d.corrected_refund) return Fail("No hay saldo a favor para reembolsar.");
    if (!amount->is_positive()) return Fail("El monto debe ser mayor a cero.");
    auto limit = (d.credit ? d.credit->total_available : Decimal{}) +
                 (d.corrected_refund ? d.corrected_refund->amount_paid : Decimal{});
    if (limit && *amount > *limit)
        return Fail(fmt::format("El monto supera el saldo a favor ({})", format_cop_columbia(*limit)));
    CreateCustomerCreditRefundRequest request;
    request.customer_id = d.party->id;
    request.amount = *amount;
    request.payment_source_account_id = source_account;
    request.pos_payment_method_id = *d.method_id;
    request.warehouse_id = *d.warehouse_id;
    request.voucher_date = *date;
    request.notes = ref;
    request.description = std::string(core::text::trim(d.description));
    return request;
}

namespace {

// Outflow: the dialog's state. The texts are the form's; the rest is reset on opening.
struct Outflow {
    kit::Form form;
    Signal<std::string> account_query, method_query, date_text, amount_text, description, reference,
        attachment_name;
    Signal<std::optional<PosSupplier>> party;
    Signal<OutflowMode> mode;
    Signal<std::vector<PurchaseExpenseAccount>> accounts;
    Signal<bool> accounts_loaded, account_list_open, method_list_open;
    Signal<std::optional<Uuid>> account_id, method_id, warehouse_id;
    Signal<std::optional<AttachmentFile>> attachment;
    // The expense already created while only its attachment failed: saving again retries
    // the attachment and never posts a second expense.
    Signal<std::optional<PosExpense>> saved_expense;
    // The corrected record is voided already: a retry only creates the new one.
    Signal<bool> old_voided;
    // Counts the choices of a party, so that each one asks for its credit afresh.
    Signal<int> party_choices;
};

Outflow outflow_state() {
    kit::Form form;
    return Outflow{form,
                   form.field(),
                   form.field(),
                   form.field(core::time::today_local_date_string()),
                   form.field(),
                   form.field(),
                   form.field(),
                   form.field(),
                   create_signal<std::optional<PosSupplier>>(std::nullopt),
                   create_signal(OutflowMode::Expense),
                   create_signal<std::vector<PurchaseExpenseAccount>>({}),
                   create_signal(false),
                   create_signal(false),
                   create_signal(false),
                   create_signal<std::optional<Uuid>>(std::nullopt),
                   create_signal<std::optional<Uuid>>(std::nullopt),
                   create_signal<std::optional<Uuid>>(std::nullopt),
                   create_signal<std::optional<AttachmentFile>>(std::nullopt),
                   create_signal<std::optional<PosExpense>>(std::nullopt),
                   create_signal(false),
                   create_signal(0)};
}

PosSupplier party_of(const PosExpense& e) {
    PosSupplier s;
    s.id = *e.business_partner_id;
    s.name = e.supplier_name.value_or("Tercero");
    s.identification = e.supplier_identification;
    return s;
}

PosSupplier party_of(const CustomerCreditRefund& r) {
    PosSupplier s;
    s.id = r.customer_id;
    s.name = r.customer_name.value_or("Cliente");
    s.identification = r.customer_identification;
    return s;
}

// reset_outflow: the dialog as it opens: empty, or filled with the corrected record.
void reset_outflow(const Outflow& s, const std::optional<PosCashierIdentity>& cashier,
                   const std::optional<PosExpense>& expense,
                   const std::optional<CustomerCreditRefund>& refund) {
    s.form.reset();
    s.accounts_loaded.set(false);
    s.date_text.set(core::time::today_local_date_string());
    s.attachment.set(std::nullopt);
    s.account_id.set(std::nullopt);
    s.account_list_open.set(false);
    s.method_id.set(std::nullopt);
    s.method_list_open.set(false);
    s.party.set(std::nullopt);
    s.mode.set(OutflowMode::Expense);
    s.saved_expense.set(std::nullopt);
    s.old_voided.set(false);
    auto stores = warehouses_from_session(cashier);
    s.warehouse_id.set(stores.empty() ? std::nullopt : std::optional<Uuid>(stores.front().warehouse_id));
    auto set_method = [&](const std::optional<Uuid>& id, const std::optional<std::string>& name) {
        if (!id) return;
        s.method_id.set(*id);
        if (name) s.method_query.set(*name);
    };
    if (expense) {
        s.amount_text.set(expense->amount.to_string());
        s.description.set(expense->description.value_or(""));
        s.reference.set(expense->reference.value_or(""));
        if (expense->business_partner_id) s.party.set(party_of(*expense));
        set_method(expense->pos_payment_method_id, expense->pos_payment_method_name);
    } else if (refund) {
        s.mode.set(OutflowMode::Refund);
        s.amount_text.set(refund->amount_paid.to_string());
        s.description.set(refund->description.value_or("Reembolso saldo a favor"));
        s.reference.set(refund->notes.value_or(""));
        s.party.set(party_of(*refund));
        set_method(refund->pos_payment_method_id, refund->pos_payment_method_name);
    }
}

// ExpenseJob: an expense to create, correct, or (saved already) only attach to.
struct ExpenseJob {
    std::optional<PosExpense> saved = {};
    std::optional<Uuid> corrected_id = {};
    ExpenseInput input = {};
    bool old_voided = false;
    std::optional<AttachmentFile> file;
};
// What a save did, failures included: the answer is always a success, since a failed
// correction may have voided its old record all the same.
struct ExpenseSaved {
    bool old_voided = false;  // the corrected expense is voided
    Result<PosExpense> expense;
    Result<void> attachment;  // a success when there was none to send
};

Task<Result<ExpenseSaved>> save_expense(std::shared_ptr<CashOutflows> svc, ExpenseJob job) {
    ExpenseSaved out;
    if (job.saved) {
        out.expense = *job.saved;
    } else if (job.corrected_id) {
        auto correcting = svc->correct_expense(*job.corrected_id, job.input, job.old_voided);
        auto corrected = co_await std::move(correcting);
        out.old_voided = corrected.old_voided;
        out.expense = std::move(corrected.created);
    } else {
        auto creating = svc->create_expense(job.input);
        out.expense = co_await std::move(creating);
    }
    if (out.expense && job.file) {
        auto uploading = svc->upload_attachment(out.expense->expense_voucher_id, *job.file);
        out.attachment = co_await std::move(uploading);
    }
    co_return out;
}

// RefundJob: a refund to create, once the open shift is known, after voiding the one it
// corrects (when that is not voided yet).
struct RefundJob {
    CreateCustomerCreditRefundRequest request;
    std::optional<Uuid> void_first;
};
struct RefundSaved {
    bool old_voided = false;  // by this save
    tl::expected<CustomerCreditRefund, std::string> refund;
};

Task<Result<RefundSaved>> save_refund(std::shared_ptr<CashOutflows> svc, RefundJob job) {
    RefundSaved out;
    // The shift is read before the void: a correction that cannot be booked leaves the old
    // refund standing.
    auto reading = svc->open_shift();
    auto shift = co_await std::move(reading);
    if (!shift || !*shift) {
        out.refund = tl::unexpected(shift ? std::string("No hay turno abierto.")
                                          : pos_user_error_message(shift.error()));
        co_return out;
    }
    job.request.pos_shift_id = **shift;
    if (job.void_first) {
        auto voiding = svc->void_refund(*job.void_first);
        auto voided = co_await std::move(voiding);
        if (!voided) {
            out.refund = tl::unexpected(pos_user_error_message(voided.error()));
            co_return out;
        }
        out.old_voided = true;
    }
    auto creating = svc->create_refund(job.request);
    auto created = co_await std::move(creating);
    if (created)
        out.refund = std::move(*created);
    else
        out.refund = tl::unexpected(pos_user_error_message(created.error()));
    co_return out;
}

Decimal credit_part(const CustomerCreditBalance& b, bool advances) {
    Decimal sum;
    for (const auto& a : allocate_credit_for_sale(b, b.total_available)) {
        const bool is_adv = std::holds_alternative<AdvanceAllocation>(a);
        if (is_adv != advances) continue;
        const Decimal& part = is_adv ? std::get<AdvanceAllocation>(a).amount
                                     : std::get<domain::credit_balance::CreditMemoAllocation>(a).amount;
        if (auto s = sum + part) sum = *s;
    }
    return sum;
}

using Credit = toolkit::Fn<std::optional<CustomerCreditBalance>()>;

// CreditBox: the chosen customer's usable credit, and the switch to refunding it.
Node CreditBox(const Outflow& s, Credit credit) {
    auto refund_it = [s, credit] {
        auto b = credit();
        if (!b || !has_usable_saldo_favor(*b)) return;
        s.mode.set(OutflowMode::Refund);
        s.amount_text.set(b->total_available.round_dp(0).to_string());
        if (core::text::is_blank(s.description.get_untracked()))
            s.description.set(std::string("Reembolso saldo a favor"));
        s.form.clear_error();
    };
    return show(
        [credit] { return credit().has_value(); },
        [=] {
            return div(cls("rounded-lg border border-emerald-200 bg-emerald-50 px-3 py-2 flex flex-col gap-2 "
                           "text-sm"),
                       p(cls("text-emerald-900"), "Saldo a favor: ", strong([credit] {
                             auto b = credit();
                             return b ? format_cop_columbia(b->total_available) : std::string();
                         }),
                         " ",
                         small(cls("text-xs text-emerald-800"),
                               [credit] {
                                   auto b = credit().value_or(CustomerCreditBalance{});
                                   return "(anticipos " + format_cop_columbia(credit_part(b, true)) +
                                          " · NC " + format_cop_columbia(credit_part(b, false)) + ")";
                               })),
                       div(cls("flex flex-wrap gap-3 items-center"),
                           button(attr("type", "button"),
                                  cls("px-3 py-1.5 rounded-lg bg-emerald-600 text-white text-sm font-medium"),
                                  on("click", refund_it), "Asignar saldo / Reembolsar"),
                           show([mode = s.mode] { return mode.get() == OutflowMode::Refund; },
                                [mode = s.mode] {
                                    return button(attr("type", "button"),
                                                  cls("text-sm text-indigo-700 underline"),
                                                  on("click", [mode] { mode.set(OutflowMode::Expense); }),
                                                  "Cambiar a gasto operativo");
                                })));
        });
}

Node AccountField(const Outflow& s) {
    return dynamic([s] {
        if (!s.accounts_loaded.get()) return p(cls("text-sm text-slate-500"), "Cargando cuentas…");
        if (s.accounts.get().empty())
            return p(cls("text-sm text-slate-500"), "Sin cuentas habilitadas para esta caja.");
        return SearchableList({.placeholder = "Buscar cuenta por código o nombre…",
                               .query = s.account_query,
                               .list_open = s.account_list_open,
                               .on_typed = {},
                               .searching = {},
                               .entries = [s] {
                                   return choice_entries(
                                       filter_expense_accounts(s.accounts.get(), s.account_query.get()),
                                       expense_account_label,
                                       [id = s.account_id](const PurchaseExpenseAccount& a) {
                                           id.set(a.purchase_expense_account_id);
                                       },
                                       s.account_query, s.account_list_open);
                               }});
    });
}

Node MethodField(const Outflow& s, toolkit::Fn<std::vector<PosPaymentMethodConfig>()> cash11) {
    return dynamic([s, cash11] {
        if (cash11().empty())
            return p(cls("text-sm text-amber-700"), "Configure formas de pago POS con cuenta contable 11*.");
        return SearchableList({.placeholder = "Buscar forma de pago…",
                               .query = s.method_query,
                               .list_open = s.method_list_open,
                               .on_typed = [id = s.method_id](const std::string&) { id.set(std::nullopt); },
                               .searching = {},
                               .entries =
                                   [s, cash11] {
                                       return choice_entries(
                                           filter_payment_methods(cash11(), s.method_query.get()),
                                           payment_method_label,
                                           [id = s.method_id](const PosPaymentMethodConfig& pm) {
                                               id.set(pm.pos_payment_method_id);
                                           },
                                           s.method_query, s.method_list_open);
                                   }});
    });
}

Node AttachmentField(const Outflow& s, std::shared_ptr<CashOutflows> svc) {
    ElementRef file_input;
    auto name = s.attachment_name;
    return label(cls("flex flex-col gap-1"), caption("Comprobante (opcional)", false),
                 input(ref(file_input), attr("type", "file"), attr("accept", "image/*"),
                       attr("capture", "environment"), cls("text-sm text-slate-700"),
                       on("change",
                          [s, svc, file_input] {
                              auto file = svc->chosen_file(file_input.id());
                              s.attachment_name.set(file ? file->name : std::string());
                              s.attachment.set(std::move(file));
                          })),
                 show([name] { return !name.get().empty(); },
                      [name] {
                          return span(cls("text-xs text-slate-500 break-all"), [name] { return name.get(); });
                      }));
}

// OutflowFields: the fields in the dialog's order. Once the expense is saved and only its
// attachment is due, they are read-only: the next save sends nothing else.
std::vector<Node> OutflowFields(const Outflow& s, Credit credit, std::shared_ptr<CashOutflows> svc,
                                toolkit::Fn<std::vector<PosPaymentMethodConfig>()> cash11,
                                toolkit::Fn<std::vector<PosWarehouseConfig>()> warehouses) {
    auto is_refund = [mode = s.mode] { return mode.get() == OutflowMode::Refund; };
    auto saved_fields = [saved = s.saved_expense](std::vector<Node> fields) {
        return h("fieldset", attr("disabled", [saved] { return saved.get().has_value(); }),
                 cls("flex flex-col gap-3 min-w-0 disabled:opacity-60"), std::move(fields));
    };
    return {
        saved_fields({
            div(cls("flex flex-col gap-1"), caption("Cliente o proveedor", true),
                supplier_selector::SupplierSelector({.selected = s.party}), CreditBox(s, credit)),
            show([=] { return !is_refund(); },
                 [s] {
                     return div(cls("flex flex-col gap-1"), caption("Cuenta de gasto", true),
                                AccountField(s));
                 }),
            div(cls("flex flex-col gap-1"), caption("Origen del pago (11*)", true), MethodField(s, cash11)),
            cash_dialog_parts::warehouse_field(s.warehouse_id, warehouses),
            label(cls("flex flex-col gap-1"), caption("Fecha", true),
                  input(attr("type", "date"), cls(field_class), bind_value(s.date_text))),
        }),
        show([=] { return !is_refund(); }, [s, svc] { return AttachmentField(s, svc); }),
        saved_fields({
            text_field("Monto", true, s.amount_text, "Ej: 15000", true),
            text_field("Descripción", true, s.description, "Ej: Papelería, reembolso…"),
            text_field("Referencia (opcional)", false, s.reference),
        })};
}

// credit_of: the usable credit of the chosen party when it is a customer, asked at each
// choice; a party that has none, or is no customer, brings the dialog back to an expense.
Credit credit_of(const Outflow& s, std::shared_ptr<CashOutflows> svc, toolkit::Fn<bool()> correcting_refund) {
    toolkit::reactive::create_effect([s] {
        auto who = s.party.get();
        toolkit::reactive::untrack([&] {
            s.party_choices.set(s.party_choices.get_untracked() + 1);
            if (!who || !who->is_customer_side()) s.mode.set(OutflowMode::Expense);
        });
    });
    // Keyed by the choice (bumped once the party is set), so a choice asks once.
    auto balance = resource(
        [s] {
            const int choice = s.party_choices.get();
            auto who = s.party.get_untracked();
            return std::make_pair(
                choice, who && who->is_customer_side() ? std::optional<Uuid>(who->id) : std::nullopt);
        },
        [svc](std::pair<int, std::optional<Uuid>> key) -> Task<Result<CustomerCreditBalance>> {
            if (!key.second)
                return toolkit::async::ready(Result<CustomerCreditBalance>(CustomerCreditBalance{}));
            return svc->credit_balance(*key.second);
        });
    auto usable = [balance] {
        auto b = balance.value();
        return b && !balance.loading() && has_usable_saldo_favor(*b) ? b : std::nullopt;
    };
    toolkit::reactive::create_effect([s, balance, usable, correcting_refund] {
        if (balance.loading()) return;
        auto who = s.party.get_untracked();
        if (!who || !who->is_customer_side() || usable()) return;
        toolkit::reactive::untrack([&] {
            if (s.mode.get_untracked() == OutflowMode::Refund && !correcting_refund())
                s.mode.set(OutflowMode::Expense);
        });
    });
    return usable;
}

OutflowDraft draft_of(const Outflow& s, std::vector<PosPaymentMethodConfig> methods,
                      std::optional<CustomerCreditBalance> credit,
                      std::optional<CustomerCreditRefund> corrected) {
    return OutflowDraft{.amount = s.amount_text.get_untracked(),
                        .description = s.description.get_untracked(),
                        .reference = s.reference.get_untracked(),
                        .date = s.date_text.get_untracked(),
                        .methods = std::move(methods),
                        .method_id = s.method_id.get_untracked(),
                        .warehouse_id = s.warehouse_id.get_untracked(),
                        .account_id = s.account_id.get_untracked(),
                        .has_accounts = !s.accounts.get_untracked().empty(),
                        .party = s.party.get_untracked(),
                        .mode = s.mode.get_untracked(),
                        .credit = std::move(credit),
                        .corrected_refund = std::move(corrected)};
}

// Saving: the dialog's save, and whether one is under way.
struct Saving {
    toolkit::Fn<void()> save;
    toolkit::Fn<bool()> busy;
};

// outflow_saving: a save retries the attachment of an expense saved already, or checks the
// dialog and saves the expense (with its attachment) or the refund; then tells the owner.
Saving outflow_saving(const Outflow& s, std::shared_ptr<AddExpenseModalProps> m,
                      std::shared_ptr<CashOutflows> svc, state::app_state::PosContext ctx, Credit credit) {
    auto records_changed = [m] {
        if (m->on_records_changed) m->on_records_changed();
    };
    auto correcting = [m] { return m->correct_target ? m->correct_target() : std::optional<PosExpense>(); };
    auto correcting_refund = [m] {
        return m->correct_refund_target ? m->correct_refund_target() : std::optional<CustomerCreditRefund>();
    };
    auto expense_saving =
        action([svc](ExpenseJob job) { return save_expense(svc, std::move(job)); },
               [s, m, records_changed](const Result<ExpenseSaved>& saved) {
                   const ExpenseSaved& r = *saved;
                   if (r.old_voided && !s.old_voided.get_untracked()) {
                       s.old_voided.set(true);
                       records_changed();
                   }
                   if (!r.expense) return s.form.fail(pos_user_error_message(r.expense.error()));
                   if (!r.attachment) {
                       if (!s.saved_expense.get_untracked()) records_changed();
                       s.saved_expense.set(*r.expense);
                       return s.form.fail(fmt::format("Gasto guardado, pero el adjunto falló: {}",
                                                      r.attachment.error().display()));
                   }
                   s.saved_expense.set(std::nullopt);
                   m->on_expense_success(*r.expense);
               });
    auto refund_saving = action([svc](RefundJob job) { return save_refund(svc, std::move(job)); },
                                [s, m, records_changed](const Result<RefundSaved>& saved) {
                                    const RefundSaved& r = *saved;
                                    if (r.old_voided) {
                                        s.old_voided.set(true);
                                        records_changed();
                                    }
                                    if (!r.refund) return s.form.fail(r.refund.error());
                                    m->on_refund_success(*r.refund);
                                });
    auto busy = [=] { return expense_saving.pending() || refund_saving.pending(); };

    auto save = [=] {
        if (busy()) return;
        if (auto saved = s.saved_expense.get_untracked();
            saved && s.mode.get_untracked() == OutflowMode::Expense) {
            s.form.clear_error();
            expense_saving.run(ExpenseJob{.saved = saved, .file = s.attachment.get_untracked()});
            return;
        }
        auto corrected_refund = correcting_refund();
        auto checked = s.form.accept(check_outflow(draft_of(
            s, payment_methods_cash11(ctx.session.cashier().get_untracked()), credit(), corrected_refund)));
        if (!checked) return;
        if (auto* input = std::get_if<ExpenseInput>(&*checked)) {
            auto target = correcting();
            expense_saving.run(
                ExpenseJob{.corrected_id = target ? std::optional(target->expense_voucher_id) : std::nullopt,
                           .input = *input,
                           .old_voided = s.old_voided.get_untracked(),
                           .file = s.attachment.get_untracked()});
            return;
        }
        const bool void_first = corrected_refund && !s.old_voided.get_untracked();
        refund_saving.run(
            RefundJob{.request = std::get<CreateCustomerCreditRefundRequest>(*checked),
                      .void_first = void_first ? std::optional(corrected_refund->customer_credit_refund_id)
                                               : std::nullopt});
    };

    return Saving{.save = save, .busy = busy};
}

}  // namespace

Node AddExpenseModal(AddExpenseModalProps props) {
    auto m = std::make_shared<AddExpenseModalProps>(std::move(props));
    auto ctx = state::app_state::expect_pos_context();
    auto svc = application::services::use_service<CashOutflows>();
    auto s = outflow_state();
    auto correcting = [m] { return m->correct_target ? m->correct_target() : std::optional<PosExpense>(); };
    auto correcting_refund = [m] {
        return m->correct_refund_target ? m->correct_refund_target() : std::optional<CustomerCreditRefund>();
    };
    auto cash11 = [ctx] { return payment_methods_cash11(ctx.session.cashier().get()); };

    auto load_accounts = action([svc] { return svc->expense_accounts(); },
                                [s](const Result<std::vector<PurchaseExpenseAccount>>& loaded) {
                                    if (loaded) {
                                        select_default_pea(*loaded, s.account_id, s.account_query);
                                        s.accounts.set(*loaded);
                                    } else {
                                        s.form.fail(pos_user_error_message(loaded.error()));
                                    }
                                    s.accounts_loaded.set(true);
                                });
    on_open([m] { return m->is_open(); },
            [=] {
                toolkit::reactive::batch([&] {
                    reset_outflow(s, ctx.session.cashier().get_untracked(), correcting(),
                                  correcting_refund());
                });
                load_accounts.run();
            });
    auto credit = credit_of(s, svc, [correcting_refund] { return correcting_refund().has_value(); });

    auto saving = outflow_saving(s, m, svc, ctx, credit);
    auto busy = saving.busy;

    auto is_refund = [mode = s.mode] { return mode.get() == OutflowMode::Refund; };
    return cash_dialog_parts::CashMovementDialog({
        .is_open = [m] { return m->is_open(); },
        .title =
            [=] {
                if (correcting_refund()) return std::string("Corregir reembolso");
                if (correcting()) return std::string("Corregir gasto");
                return std::string(is_refund() ? "Reembolso saldo a favor" : "Registrar gasto");
            },
        .subtitle =
            [is_refund] {
                return std::string(is_refund()
                                       ? "Se liquidan anticipos y notas crédito internamente. Elija "
                                         "solo el origen de caja (11*)."
                                       : "Indique tercero, cuenta de gasto y origen del pago (cuentas 11*).");
            },
        .error = [s] { return s.form.error(); },
        .fields =
            [=] {
                return OutflowFields(s, credit, svc, cash11,
                                     [ctx] { return warehouses_from_session(ctx.session.cashier().get()); });
            },
        .busy = busy,
        .on_cancel = m->on_cancel,
        .submit_label =
            [=] {
                if (busy()) return std::string("Guardando…");
                if (s.saved_expense.get()) return std::string("Reintentar adjunto");
                return std::string(is_refund() ? "Registrar reembolso" : "Registrar gasto");
            },
        .save = saving.save,
    });
}

}  // namespace quillmark_ui::ui::components::pos::add_expense_modal
