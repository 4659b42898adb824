// cash_outflow_model: the accounts, the credit, the attachment and the save of the outflow
// dialog.
#include "ui/components/pos/cash_outflow_model.hpp"

#include <utility>
#include <variant>

#include <fmt/format.h>

#include "application/services.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/reactive/computation.hpp"

namespace quillmark_ui::ui::components::pos::cash_outflow_model {

using add_expense_modal::AddExpenseModalProps;
using application::cash_movements::CashOutflows;
using application::cash_movements::ExpenseInput;
using application::cash_movements::ExpenseJob;
using application::cash_movements::ExpenseSaved;
using application::cash_movements::RefundJob;
using application::cash_movements::RefundSaved;
using application::cash_movements::save_expense;
using application::cash_movements::save_refund;
using core::Result;
using core::error::pos_user_error_message;
using domain::auth::PosCashierIdentity;
using domain::credit_balance::has_usable_saldo_favor;
using domain::credit_refund::CreateCustomerCreditRefundRequest;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
namespace rules = cash_movement_rules;

namespace {

// Dereferences `business_partner_id` untested, so the caller must first see that the expense has
// one, as `reset_outflow` does.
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
    // Stays false until the load that follows the reset has ended, well or badly.
    s.accounts_loaded.set(false);
    // Set at each opening because the field's initial value was taken when the form was made,
    // which may have been on an earlier day.
    s.date.set(core::time::today_local_date_string());
    s.attachment.set(std::nullopt);
    // Must be cleared before the accounts load, since the loaded default is taken only when no
    // account is chosen.
    s.account_id.set(std::nullopt);
    s.account_list_open.set(false);
    s.source_id.set(std::nullopt);
    s.source_list_open.set(false);
    s.party.set(std::nullopt);
    s.mode.set(OutflowMode::Expense);
    // A value left from an earlier opening would make the next save send only an attachment for
    // that old expense instead of creating a new one.
    s.saved_expense.set(std::nullopt);
    // This flag belongs to one correction. Carried over to the next, it would make the save treat
    // a record that still stands as voided.
    s.old_voided.set(false);
    s.warehouse_id.set(cash_dialog_parts::first_warehouse(cashier));
    // The name is shown only along with an id, so the search box does not name a source that is
    // not really chosen.
    auto set_method = [&](const std::optional<Uuid>& id, const std::optional<std::string>& name) {
        if (!id) return;
        s.source_id.set(*id);
        if (name) s.source_query.set(*name);
    };
    // An expense goes before a refund if both are given. Neither fills in its own date or
    // warehouse: those stay at today and the cashier's first warehouse, and the expense account is
    // left to the loaded default.
    if (expense) {
        s.amount.set(expense->amount.to_string());
        s.description.set(expense->description.value_or(""));
        s.reference.set(expense->reference.value_or(""));
        if (expense->business_partner_id) s.party.set(party_of(*expense));
        set_method(expense->pos_payment_method_id, expense->pos_payment_method_name);
    } else if (refund) {
        s.mode.set(OutflowMode::Refund);
        s.amount.set(refund->amount_paid.to_string());
        s.description.set(refund->description.value_or("Reembolso saldo a favor"));
        s.reference.set(refund->notes.value_or(""));
        s.party.set(party_of(*refund));
        set_method(refund->pos_payment_method_id, refund->pos_payment_method_name);
    }
}

// credit_of: the usable credit of the chosen party when it is a customer, asked at each
// choice; a party that has none, or is no customer, brings the dialog back to an expense.
Credit credit_of(const Outflow& s, std::shared_ptr<CashOutflows> svc, toolkit::Fn<bool()> correcting_refund) {
    // Follows `party` alone. The counter and the mode are touched untracked, so the effect does
    // not wake itself by raising the counter it has just read.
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
            // The counter is the tracked part and the party is read untracked. Choosing the same
            // customer again turns the key from (3, id) into (4, id), so the balance is asked
            // afresh.
            const int choice = s.party_choices.get();
            auto who = s.party.get_untracked();
            return std::make_pair(
                choice, who && who->is_customer_side() ? std::optional<Uuid>(who->id) : std::nullopt);
        },
        [svc](std::pair<int, std::optional<Uuid>> key) -> Task<Result<CustomerCreditBalance>> {
            // No customer, no request: an empty balance is answered at once.
            if (!key.second)
                return toolkit::async::ready(Result<CustomerCreditBalance>(CustomerCreditBalance{}));
            return svc->credit_balance(*key.second);
        });
    // Gives nothing while a request runs, so the balance of the customer chosen before is not
    // offered for the new one.
    auto usable = [balance] {
        auto b = balance.value();
        return b && !balance.loading() && has_usable_saldo_favor(*b) ? b : std::nullopt;
    };
    toolkit::reactive::create_effect([s, balance, usable, correcting_refund] {
        // While loading, `usable` is empty as well. Without this wait that would pass for a
        // customer without credit, and the dialog would leave the refund too early.
        if (balance.loading()) return;
        auto who = s.party.get_untracked();
        if (!who || !who->is_customer_side() || usable()) return;
        toolkit::reactive::untrack([&] {
            // A refund under correction keeps its mode, because it may itself have used up the
            // credit. With 0 left and 50000 refunded, the limit in `check_outflow` is still 50000.
            if (s.mode.get_untracked() == OutflowMode::Refund && !correcting_refund())
                s.mode.set(OutflowMode::Expense);
        });
    });
    return usable;
}

// A snapshot for one save: the cells are read untracked, so the caller does not become dependent
// on them. Methods, credit and corrected refund are handed in because they do not live in `s`.
rules::OutflowDraft draft_of(const Outflow& s, std::vector<domain::auth::PosPaymentMethodConfig> methods,
                             std::optional<CustomerCreditBalance> credit,
                             std::optional<CustomerCreditRefund> corrected) {
    return rules::OutflowDraft{.amount = s.amount.get_untracked(),
                               .description = s.description.get_untracked(),
                               .reference = s.reference.get_untracked(),
                               .date = s.date.get_untracked(),
                               .methods = std::move(methods),
                               .method_id = s.source_id.get_untracked(),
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
                   // Handled before the new expense's outcome, since the old one may be voided
                   // although the new one failed. The flag then lets a retry skip the void, and
                   // testing it first tells the owner only once.
                   if (r.old_voided && !s.old_voided.get_untracked()) {
                       s.old_voided.set(true);
                       records_changed();
                   }
                   if (!r.expense) return s.form.fail(pos_user_error_message(r.expense.error()));
                   // The expense exists by now and only its file is missing. It is kept in
                   // `saved_expense`, so the next save sends the file alone and does not book the
                   // expense twice.
                   if (!r.attachment) {
                       // Must be asked before the cell is set on the next line: it is empty only
                       // at the first failure, so further failed retries do not announce the same
                       // expense again.
                       if (!s.saved_expense.get_untracked()) records_changed();
                       s.saved_expense.set(*r.expense);
                       return s.form.fail(fmt::format("Gasto guardado, pero el adjunto falló: {}",
                                                      r.attachment.error().display()));
                   }
                   // The file is in, so the retry state is cleared before the owner is told.
                   s.saved_expense.set(std::nullopt);
                   m->on_expense_success(*r.expense);
               });
    auto refund_saving = action([svc](RefundJob job) { return save_refund(svc, std::move(job)); },
                                [s, m, records_changed](const Result<RefundSaved>& saved) {
                                    const RefundSaved& r = *saved;
                                    // As with expenses, the void is recorded before the new
                                    // refund's outcome is looked at, so that a retry after a
                                    // failure does not void again.
                                    if (r.old_voided) {
                                        s.old_voided.set(true);
                                        records_changed();
                                    }
                                    if (!r.refund) return s.form.fail(r.refund.error());
                                    m->on_refund_success(*r.refund);
                                });
    // Covers both actions, so an expense and a refund cannot be under way together.
    auto busy = [=] { return expense_saving.pending() || refund_saving.pending(); };

    auto save = [=] {
        // A second submit while a save is pending is dropped, not queued.
        if (busy()) return;
        // The retry path skips the checks and sends only the saved expense with the file chosen
        // now, so another file may be picked after a failure. Changes to the other fields are not
        // sent. In refund mode the normal path is taken.
        if (auto saved = s.saved_expense.get_untracked();
            saved && s.mode.get_untracked() == OutflowMode::Expense) {
            s.form.clear_error();
            expense_saving.run(ExpenseJob{.saved = saved, .file = s.attachment.get_untracked()});
            return;
        }
        // Read once, so the limit in the check and the id to void below come from the same record.
        auto corrected_refund = correcting_refund();
        // The sources are worked out again from the cashier at the moment of saving. A failed
        // check ends the save here, before either action runs.
        auto checked = s.form.accept(rules::check_outflow(draft_of(
            s, rules::payment_sources(ctx.session.cashier().get_untracked()), credit(), corrected_refund)));
        if (!checked) return;
        if (auto* input = std::get_if<ExpenseInput>(&*checked)) {
            auto target = correcting();
            // The corrected id goes along on a retry too; `old_voided` is what tells the job that
            // the voiding is done.
            expense_saving.run(
                ExpenseJob{.corrected_id = target ? std::optional(target->expense_voucher_id) : std::nullopt,
                           .input = *input,
                           .old_voided = s.old_voided.get_untracked(),
                           .file = s.attachment.get_untracked()});
            return;
        }
        // Refunds say it by leaving the id out. The first try sends the old refund's id; if that
        // was voided but the new refund failed, the flag is set and the second try sends none.
        const bool void_first = corrected_refund && !s.old_voided.get_untracked();
        refund_saving.run(
            RefundJob{.request = std::get<CreateCustomerCreditRefundRequest>(*checked),
                      .void_first = void_first ? std::optional(corrected_refund->customer_credit_refund_id)
                                               : std::nullopt});
    };

    return Saving{.save = save, .busy = busy};
}

}  // namespace

// Wires the dialog once for its owner. Each opening resets the cells and loads the accounts, a
// chosen party brings its credit, and the save reads it all back. The closures hold copies of `s`,
// which work as one dialog because the copies share their cells.
OutflowModel outflow_model(std::shared_ptr<AddExpenseModalProps> m) {
    auto ctx = state::app_state::expect_pos_context();
    auto svc = application::services::use_service<CashOutflows>();
    Outflow s;
    auto correcting = [m] { return m->correct_target ? m->correct_target() : std::optional<PosExpense>(); };
    auto correcting_refund = [m] {
        return m->correct_refund_target ? m->correct_refund_target() : std::optional<CustomerCreditRefund>();
    };

    auto load_accounts = action([svc] { return svc->expense_accounts(); },
                                [s](const Result<std::vector<PurchaseExpenseAccount>>& loaded) {
                                    if (loaded) {
                                        // The default account (else the first) when none is chosen yet.
                                        const auto* pick = rules::preferred(*loaded);
                                        // An account chosen while the list was loading is kept.
                                        // Otherwise id and search text are set together, so the
                                        // box shows the account that will be saved.
                                        if (pick && !s.account_id.get_untracked()) {
                                            s.account_id.set(pick->purchase_expense_account_id);
                                            s.account_query.set(rules::expense_account_label(*pick));
                                        }
                                        // The list goes in before `accounts_loaded` is raised, so
                                        // whatever waits for the flag finds the new accounts.
                                        s.accounts.set(*loaded);
                                    } else {
                                        s.form.fail(pos_user_error_message(loaded.error()));
                                    }
                                    // Raised after a failure as well, so the dialog does not wait
                                    // for ever; the error is in the form by then.
                                    s.accounts_loaded.set(true);
                                });
    toolkit::dom::on_open([m] { return m->is_open(); },
                          [=] {
                              // Batched, so that what watches the cells meets the filled dialog
                              // and not the emptied party and mode in between.
                              toolkit::reactive::batch([&] {
                                  reset_outflow(s, ctx.session.cashier().get_untracked(), correcting(),
                                                correcting_refund());
                              });
                              // Runs after the reset, which clears the account and the loaded flag
                              // that this load sets, as well as the form's error.
                              load_accounts.run();
                          });
    // Made once and shared, so the save checks against the same balance the dialog shows.
    auto credit = credit_of(s, svc, [correcting_refund] { return correcting_refund().has_value(); });

    auto saving = outflow_saving(s, m, svc, ctx, credit);

    return OutflowModel{
        .s = s,
        .sources = [ctx] { return rules::payment_sources(ctx.session.cashier().get()); },
        .cashier = [ctx] { return ctx.session.cashier().get(); },
        .credit = credit,
        .refund_credit =
            [s, credit] {
                // Asked again at the click, since the credit may have gone or be loading; then
                // nothing changes.
                auto b = credit();
                if (!b || !has_usable_saldo_favor(*b)) return;
                s.mode.set(OutflowMode::Refund);
                s.amount.set(b->total_available.round_dp(0).to_string());
                // A description already typed is kept; only a blank one gets the standard text.
                if (core::text::is_blank(s.description.get_untracked()))
                    s.description.set(std::string("Reembolso saldo a favor"));
                s.form.clear_error();
            },
        .choose_file =
            [s, svc](toolkit::dom::NodeId input) {
                auto file = svc->chosen_file(input);
                // The name is copied before the file is moved away on the next line. When no file
                // was chosen, both cells are emptied, so an earlier attachment does not linger.
                s.attachment_name.set(file ? file->name : std::string());
                s.attachment.set(std::move(file));
            },
        .correcting = correcting,
        .correcting_refund = correcting_refund,
        .busy = saving.busy,
        .save = saving.save,
    };
}

}  // namespace quillmark_ui::ui::components::pos::cash_outflow_model
