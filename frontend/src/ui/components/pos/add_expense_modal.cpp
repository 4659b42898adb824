// add_expense_modal: the outflow dialog's markup: the party and its credit, the expense
// account and the attachment over the shared cash fields; its state and doings are the
// outflow model's.
#include "ui/components/pos/add_expense_modal.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "core/money.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"
#include "ui/components/pos/cash_movement_rules.hpp"
#include "ui/components/pos/cash_outflow_model.hpp"
#include "ui/components/pos/searchable_list.hpp"
#include "ui/components/pos/supplier_selector.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::add_expense_modal {

using namespace toolkit::dom;
using cash_dialog_parts::caption;
using cash_dialog_parts::expense_kind;
using cash_movement_rules::OutflowMode;
using cash_outflow_model::Outflow;
using cash_outflow_model::OutflowModel;
using core::money::format_cop_columbia;
using domain::credit_balance::CustomerCreditBalance;
using domain::expense::PurchaseExpenseAccount;
using searchable_list::choice_entries;
using searchable_list::SearchableList;
namespace rules = cash_movement_rules;

namespace {

// credit_split: "(anticipos … · NC …)", or the overflow of adding them up.
std::string credit_split(const CustomerCreditBalance& b) {
    auto parts = rules::credit_parts(b);
    // The error text takes the place of the split, so a failed addition still leaves the total in
    // the box readable.
    if (!parts) return parts.error();
    return "(anticipos " + format_cop_columbia(parts->advances) + " · NC " +
           format_cop_columbia(parts->credit_memos) + ")";
}

// CreditBox: the chosen customer's usable credit, and the switch to refunding it.
Node CreditBox(const OutflowModel& o) {
    // Copies of the parts the closures need, since those run after this function has returned.
    auto s = o.s;
    auto credit = o.credit;
    auto refund_it = o.refund_credit;
    return show(
        [credit] { return credit().has_value(); },
        [=] {
            return div(
                cls("rounded-lg border border-emerald-200 bg-emerald-50 px-3 py-2 flex flex-col gap-2 "
                    "text-sm"),
                p(cls("text-emerald-900"), "Saldo a favor: ", strong([credit] {
                      auto b = credit();
                      // The credit is asked for again at each read, so it may be gone by now; the
                      // text is then empty instead of reading an empty optional.
                      return b ? format_cop_columbia(b->total_available) : std::string();
                  }),
                  " ",
                  small(cls("text-xs text-emerald-800"),
                        [credit] { return credit_split(credit().value_or(CustomerCreditBalance{})); })),
                div(cls("flex flex-wrap gap-3 items-center"),
                    button(attr("type", "button"),
                           cls("px-3 py-1.5 rounded-lg bg-emerald-600 text-white text-sm font-medium"),
                           on("click", refund_it), "Asignar saldo / Reembolsar"),
                    show([mode = s.mode] { return mode.get() == OutflowMode::Refund; },
                         [mode = s.mode] {
                             // Offered only in refund mode, as the way back. It changes the mode
                             // alone, so the chosen party and the other fields are left as they
                             // are.
                             return kit::Button({.label = "Cambiar a gasto operativo",
                                                 .on_click = [mode] { mode.set(OutflowMode::Expense); },
                                                 .tone = kit::Tone::Quiet});
                         })));
        });
}

Node AccountField(const Outflow& s) {
    // Picks one of three views and rebuilds when the loaded flag or the account list changes. The
    // search text and the open flag live in the outflow state, so they survive a rebuild.
    return dynamic([s] {
        // Must be tested before the empty list: until loading has finished, an empty list does not
        // mean that the register has no accounts.
        if (!s.accounts_loaded.get()) return p(cls("text-sm text-slate-500"), "Cargando cuentas…");
        if (s.accounts.get().empty())
            return p(cls("text-sm text-slate-500"), "Sin cuentas habilitadas para esta caja.");
        return SearchableList(
            {.placeholder = "Buscar cuenta por código o nombre…",
             .query = s.account_query,
             .list_open = s.account_list_open,
             .on_typed = {},
             .searching = {},
             .entries = [s] {
                 // The entries are the accounts that match the typed text. The query and open-flag
                 // signals are handed over too, so the list and its entries work on the same
                 // state.
                 return choice_entries(
                     rules::filter_expense_accounts(s.accounts.get(), s.account_query.get()),
                     rules::expense_account_label,
                     [id = s.account_id](const PurchaseExpenseAccount& a) {
                         // Only the id is stored as the choice, not the account itself.
                         id.set(a.purchase_expense_account_id);
                     },
                     s.account_query, s.account_list_open);
             }});
    });
}

Node AttachmentField(const OutflowModel& o) {
    // Still unbound at this point: ref ties it to the input below, and the change handler asks for
    // its id only when a file is picked. That handler passes on the element's id, not the file.
    ElementRef file_input;
    auto name = o.s.attachment_name;
    return label(cls("flex flex-col gap-1"), caption("Comprobante (opcional)", false),
                 input(ref(file_input), attr("type", "file"), attr("accept", "image/*"),
                       attr("capture", "environment"), cls("text-sm text-slate-700"),
                       on("change", [choose = o.choose_file, file_input] { choose(file_input.id()); })),
                 show([name] { return !name.get().empty(); },
                      [name] {
                          // The name comes from the outflow state and not from the input, so it
                          // shows what the model has recorded.
                          return span(cls("text-xs text-slate-500 break-all"), [name] { return name.get(); });
                      }));
}

// OutflowFields: the fields in the dialog's order. Once the expense is saved and only its
// attachment is due, they are read-only: the next save sends nothing else.
std::vector<Node> OutflowFields(const OutflowModel& o) {
    auto s = o.s;
    // Tracks the model's current kind, so the account and attachment fields appear and disappear
    // while the dialog is open.
    auto is_refund = [o] { return o.is_refund(); };
    // Wraps a group of fields in a fieldset, because disabling a fieldset disables every control
    // inside it. One condition thus locks the whole group once an expense has been saved.
    auto saved_fields = [saved = s.saved_expense](std::vector<Node> fields) {
        return h("fieldset", attr("disabled", [saved] { return saved.get().has_value(); }),
                 cls("flex flex-col gap-3 min-w-0 disabled:opacity-60"), std::move(fields));
    };
    // The attachment stands between two locked groups instead of inside one: it must stay usable
    // after the expense is saved, when a retry may need another file. Merging the groups would
    // lock it too. A refund leaves out the account and the attachment and keeps the other fields.
    return {saved_fields({
                div(cls("flex flex-col gap-1"), caption("Cliente o proveedor", true),
                    supplier_selector::SupplierSelector({.selected = s.party}), CreditBox(o)),
                show([=] { return !is_refund(); },
                     [s] {
                         return div(cls("flex flex-col gap-1"), caption("Cuenta de gasto", true),
                                    AccountField(s));
                     }),
                cash_dialog_parts::SourceField(expense_kind, s, o.sources),
                cash_dialog_parts::warehouse_field(s.warehouse_id, o.cashier),
                cash_dialog_parts::DateField(expense_kind, s),
            }),
            show([=] { return !is_refund(); }, [o] { return AttachmentField(o); }),
            saved_fields(cash_dialog_parts::AmountFields(expense_kind, s))};
}

}  // namespace

Node AddExpenseModal(AddExpenseModalProps props) {
    // The model and the dialog's closures share these props and outlive this call, so they are
    // held by a shared pointer instead of by reference.
    auto m = std::make_shared<AddExpenseModalProps>(std::move(props));
    auto o = cash_outflow_model::outflow_model(m);
    auto s = o.s;
    auto busy = o.busy;
    // The return type is spelled out to hand back a reference to one of the two shared kinds; a
    // deduced type would copy it. The kind is chosen at each call, so the texts follow a switch
    // between expense and refund.
    auto kind = [o]() -> const cash_dialog_parts::CashKind& {
        return o.is_refund() ? cash_dialog_parts::refund_kind : expense_kind;
    };
    return cash_dialog_parts::CashMovementDialog({
        .is_open = [m] { return m->is_open(); },
        .title =
            [o, kind] {
                // The narrowest case goes first: correcting a refund, then any other correction,
                // then the plain title of the current kind.
                if (o.correcting_refund()) return std::string(cash_dialog_parts::refund_kind.correct_title);
                if (o.correcting()) return std::string(expense_kind.correct_title);
                return std::string(kind().title);
            },
        .subtitle = [kind] { return std::string(kind().subtitle); },
        .error = [s] { return s.form.error(); },
        .fields = [o] { return OutflowFields(o); },
        .busy = busy,
        .on_cancel = m->on_cancel,
        .submit_label =
            [=] {
                // Busy is tested first because a retry runs with the expense already saved. An
                // expense whose attachment fails goes from its normal label to "Guardando…", then
                // to "Reintentar adjunto", and back to "Guardando…" during the retry.
                if (busy()) return std::string("Guardando…");
                if (s.saved_expense.get()) return std::string("Reintentar adjunto");
                return std::string(kind().submit_label);
            },
        .save = o.save,
    });
}

}  // namespace quillmark_ui::ui::components::pos::add_expense_modal
