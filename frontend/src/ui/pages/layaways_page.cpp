/*
 * Builds the layaways screen around shared signals. Typing makes a numbered Query; the `found`
 * resource searches for it, and an effect copies the answer, less the walk-in customer, into
 * `results`. Choosing an offer sets `selected`, whose id drives the `listed` resource that the
 * table reads. A row then opens the deposit dialog or starts a settlement, and a successful answer
 * reads the list again while a failure goes to its own error signal. Resources and actions must
 * exist before the nodes are built, because the nodes dereference both optional actions.
 */
#include "ui/pages/layaways_page.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "application/layaways.hpp"
#include "application/services.hpp"
#include "core/ascii.hpp"
#include "core/money.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/layaway_payment_modal.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using application::layaways::Customer;
using application::layaways::Layaway;
using application::layaways::Layaways;
using core::Decimal;
using core::Result;
using core::Uuid;
using core::error::pos_user_error_message;
using core::money::format_cop_columbia;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::Signal;

// The whole name has to match, with ASCII case ignored: "CONSUMIDOR FINAL" matches, "Consumidor
// Final 2" does not.
bool is_consumidor_final(const Customer& customer) {
    return core::ascii::iequals(customer.name, "consumidor final");
}

// Day and month are padded to two digits, so 5 March 2024 gives "05/03/2024".
std::string format_layaway_date(const core::DateTime& at) {
    auto d = at.date();
    return fmt::format("{:02d}/{:02d}/{}", d.day, d.month, d.year);
}

namespace {

const char* const small_button =
    "px-3 py-1.5 rounded-lg text-xs font-semibold disabled:opacity-50 whitespace-nowrap";

// An identification that is present but empty counts as none. Callers dereference the optional
// only after this returns true.
bool has_identification(const Customer& c) {
    return c.identification && !c.identification->empty();
}

enum class PageAccess { NotAllowed, NoShift, Ready };
enum class ListView { NoCustomer, Loading, Failed, Empty, Rows };

// Query: one typed text; `n` tells apart two typings of the same text, 0 is no search.
struct Query {
    std::uint64_t n = 0;
    std::string text;
    bool operator==(const Query&) const = default;
};

// The parameters are taken by value so that the coroutine owns them while it is suspended. An
// empty optional in the answer means "no new list", which is different from a search that found
// nobody (an empty vector).
Task<Result<std::optional<std::vector<Customer>>>> search_customers(
    std::shared_ptr<Layaways> service, std::shared_ptr<application::debounced_search::DebouncedSearch> typing,
    Query q) {
    // The reset query made by choose() and clear() ends here, without reaching the service or the
    // shared debounce state.
    if (q.n == 0) co_return std::optional<std::vector<Customer>>();
    auto searching = service->search(std::move(typing), q.text);
    co_return co_await std::move(searching);
}

// active_layaways: the customer's layaways still open (none without a customer).
Task<Result<std::vector<Layaway>>> active_layaways(std::shared_ptr<Layaways> service,
                                                   std::optional<Uuid> customer_id) {
    // Having no customer is an ordinary empty answer, not an error, and costs no call to the
    // service.
    if (!customer_id) co_return std::vector<Layaway>{};
    QM_CO_AWAIT_TRY(list, service->list_by_customer(*customer_id));
    // The layaways kept are moved out of `list` and stay in the order the service gave.
    std::vector<Layaway> active;
    for (auto& l : list)
        if (l.status == 0) active.push_back(std::move(l));
    co_return active;
}

using Found = toolkit::async::Resource<Query, Result<std::optional<std::vector<Customer>>>>;
using Listed = toolkit::async::Resource<std::optional<Uuid>, Result<std::vector<Layaway>>>;
using Deposit = toolkit::async::Action<Result<Layaway>, Uuid, Decimal, Uuid>;
using Settle = toolkit::async::Action<Result<Layaway>, Uuid>;

// Copying this struct copies handles to the same cells: the page passes it by value everywhere,
// and a set through one copy is seen through the others.
struct LayawaysState {
    // The text of the field while no customer is selected. It is separate from `query` so that
    // choose() can write a name here without starting a search.
    Signal<std::string> search_text{std::string()};
    Signal<Query> query{Query{}};
    Signal<std::vector<Customer>> results{{}};
    Signal<std::optional<Customer>> selected{std::nullopt};
    Signal<std::optional<std::string>> settle_error{std::nullopt};
    // Not cleared when a settlement ends, so it means something only while settle_run is pending;
    // settling() checks both.
    Signal<std::optional<Uuid>> settling_id{std::nullopt};
    Signal<bool> deposit_open{false};
    Signal<std::optional<std::string>> deposit_error{std::nullopt};
    // The layaway the dialog pays into. While it is empty, confirm_deposit does nothing.
    Signal<std::optional<Uuid>> deposit_layaway{std::nullopt};
    // The balance as it was when the dialog was opened; a later reload of the list does not change
    // it.
    Signal<Decimal> deposit_balance{Decimal{}};
};

// What the page's handlers can do. The methods are const because they change signals and not the
// struct, which lets lambdas hold it by value. Both actions are optional because their completion
// handlers capture a copy of this struct before the action itself is stored in it.
struct LayawaysActions {
    LayawaysState s;
    Listed listed;
    std::optional<Deposit> deposit;
    std::optional<Settle> settle_run;

    void type(std::string text) const {
        // Batched so that dependents do not run between the sets, for example with the new text
        // while the former customer is still selected.
        toolkit::reactive::batch([&] {
            s.search_text.set(text);
            s.selected.set(std::nullopt);
            s.settle_error.set(std::nullopt);
            // `text` was copied into search_text above and may be moved only now. The counter
            // makes a repeated text a new query: typing "ana" twice in a row gives {1, "ana"} and
            // then {2, "ana"}.
            s.query.set(Query{s.query.get_untracked().n + 1, std::move(text)});
        });
    }
    // A list being read is not replaced by an error shown before it.
    std::optional<std::string> list_error() const {
        // A settlement error comes before the list's own state, so it stays visible until a
        // handler clears it.
        if (auto e = s.settle_error.get()) return e;
        if (listed.loading()) return std::nullopt;
        auto e = listed.error();
        return e ? std::optional<std::string>(pos_user_error_message(*e)) : std::nullopt;
    }
    void reload_selected() const {
        // A deposit or settlement may finish after the cashier cleared the customer; then there is
        // no list to read again. If another customer was chosen meanwhile, it is that customer's
        // list that is read.
        if (!s.selected.get_untracked()) return;
        s.settle_error.set(std::nullopt);
        listed.refetch();
    }
    // Ends the search: the offers are emptied and the query goes back to number 0, whose empty
    // answer leaves `results` alone. Setting `selected` is what makes the layaways load.
    void choose(const Customer& customer) const {
        toolkit::reactive::batch([&] {
            s.settle_error.set(std::nullopt);
            s.selected.set(customer);
            s.search_text.set(customer.name);
            s.results.set({});
            s.query.set(Query{});
        });
    }
    void clear() const {
        toolkit::reactive::batch([&] {
            s.selected.set(std::nullopt);
            s.search_text.set(std::string());
            s.results.set({});
            s.settle_error.set(std::nullopt);
            s.query.set(Query{});
        });
    }
    // Opens the dialog for one row. The dialog is built once for the page, so these signals are
    // how it learns which layaway and balance it is about.
    void open_deposit(const Layaway& layaway) const {
        s.deposit_layaway.set(layaway.sales_layaway_id);
        s.deposit_balance.set(layaway.remaining());
        s.deposit_error.set(std::nullopt);
        // Set last, since these sets are not batched: by the time the dialog opens, the balance is
        // the new one and the former error is gone.
        s.deposit_open.set(true);
    }
    // confirm_deposit: what the deposit dialog hands over when confirmed.
    void confirm_deposit(Decimal amount, Uuid method_id) const {
        auto layaway = s.deposit_layaway.get_untracked();
        // The pending check keeps a second confirmation from paying twice while the first is still
        // running.
        if (!layaway || deposit->pending()) return;
        s.deposit_error.set(std::nullopt);
        // The dialog stays open here; the action's completion handler closes it on success or
        // shows the error in it on failure.
        deposit->run(*layaway, amount, method_id);
    }
    void cancel_deposit() const {
        s.deposit_error.set(std::nullopt);
        // With the layaway forgotten, a confirmation that arrives after the cancel has nothing to
        // pay into.
        s.deposit_layaway.set(std::nullopt);
    }
    void settle(Uuid layaway_id) const {
        // One settlement runs at a time. A click during it, on this row or another, is dropped,
        // and settling_id keeps naming the row under way.
        if (settle_run->pending()) return;
        s.settle_error.set(std::nullopt);
        // Set before the run so that, once the action is pending, settling() already points at the
        // right row.
        s.settling_id.set(layaway_id);
        settle_run->run(layaway_id);
    }
    bool settling(Uuid layaway_id) const {
        // Read before the && so that the caller depends on it even when nothing is pending. With A
        // being settled, settling(A) is true and settling(B) is false.
        auto id = s.settling_id.get();
        return settle_run->pending() && id && *id == layaway_id;
    }
};

// run_detached: runs `fn` on copies, for a handler whose own button the change may remove
// (removing it frees the handler's captures while it still runs).
template <class F>
void run_detached(const LayawaysActions& act, const F& fn) {
    const LayawaysActions copy = act;  // NOLINT(performance-unnecessary-copy-initialization)
    const F call = fn;                 // NOLINT(performance-unnecessary-copy-initialization)
    // After this call `act` and `fn` may refer to freed captures, so nothing below may use them.
    call(copy);
}

// The offers are keyed by customer id. A click empties `results`, which removes the clicked button
// itself, hence run_detached.
Node CustomerChoices(LayawaysActions act) {
    auto s = act.s;
    return div(
        cls("flex flex-col max-h-60 overflow-y-auto rounded-lg border border-slate-200"),
        for_each([s] { return s.results.get(); }, [](const Customer& c) { return c.id; },
                 [act](const Customer& c) {
                     return button(
                         attr("type", "button"),
                         cls("text-left px-3 py-2 text-sm text-slate-800 "
                             "hover:bg-slate-50 border-b border-slate-100 break-words"),
                         on("click",
                            [act, c] { run_detached(act, [c](const LayawaysActions& a) { a.choose(c); }); }),
                         has_identification(c) ? fmt::format("{} · {}", c.name, *c.identification) : c.name);
                 }));
}

// The field shows the selected customer if there is one and the typed text otherwise, so both
// signals feed one input. The offers appear only with nobody selected and at least one result.
Node CustomerBox(LayawaysActions act) {
    auto s = act.s;
    return div(cls("bg-white rounded-2xl border border-slate-200 shadow-sm p-4 flex flex-col gap-2"),
               div(cls("flex items-center justify-between"),
                   span(cls("text-sm font-semibold text-slate-700"), "Cliente"),
                   show([s] { return s.selected.get().has_value(); },
                        [act] {
                            return button(
                                attr("type", "button"), cls("text-sm text-indigo-700 hover:underline"),
                                on("click",
                                   [act] { run_detached(act, [](const LayawaysActions& a) { a.clear(); }); }),
                                "Limpiar");
                        })),
               input(attr("type", "text"), attr("autocomplete", "off"),
                     attr("placeholder", "Buscar por nombre o documento…"),
                     attr("aria-label", "Buscar por nombre o documento…"),
                     cls("w-full rounded-lg border border-slate-300 px-3 py-2 text-sm text-slate-900 "
                         "focus:outline-none "
                         "focus:ring-2 focus:ring-indigo-500"),
                     prop("value",
                          [s] {
                              // A customer "Ana" with identification "123" reads "Ana (123)";
                              // without one, just "Ana".
                              auto c = s.selected.get();
                              if (!c) return s.search_text.get();
                              return has_identification(*c)
                                         ? fmt::format("{} ({})", c->name, *c->identification)
                                         : c->name;
                          }),
                     on("input", [act](Event& e) { act.type(e.target_value()); })),
               show([s] { return !s.selected.get() && !s.results.get().empty(); },
                    [act] { return CustomerChoices(act); }));
}

// Draws one layaway from plain values read once, so its amounts change only when the row is built
// again. Only the disabled flags are reactive.
Node LayawayRow(LayawaysActions act, const Layaway& l) {
    const Decimal balance = l.remaining();
    // A cent or less counts as paid: a balance of 0.02 offers the deposit button, 0.01 offers the
    // settle button. The literal is well formed, so the parse is dereferenced unchecked.
    const bool owes = balance > *Decimal::parse("0.01");
    const Uuid id = l.sales_layaway_id;
    return tr(
        cls("border-t border-slate-100"), td(cls("px-3 py-2 font-medium text-slate-900"), l.layaway_number),
        td(cls("px-3 py-2 whitespace-nowrap"), format_layaway_date(l.layaway_date)),
        td(cls("px-3 py-2 text-right whitespace-nowrap"), format_cop_columbia(l.total_amount)),
        td(cls("px-3 py-2 text-right whitespace-nowrap text-emerald-700"),
           format_cop_columbia(l.amount_paid)),
        td(cls("px-3 py-2 text-right whitespace-nowrap font-bold"), format_cop_columbia(balance)),
        td(cls("px-3 py-2 text-right"),
           owes ? kit::Button({.label = "Abonar",
                               .on_click = [act, l] { act.open_deposit(l); },
                               .disabled = [act, id] { return act.deposit->pending() || act.settling(id); },
                               .compact = true})
                : button(
                      attr("type", "button"), cls(std::string(small_button) + " bg-emerald-600 text-white"),
                      prop("disabled", [act, id] { return act.settling(id); }),
                      on("click",
                         [act, id] { run_detached(act, [id](const LayawaysActions& a) { a.settle(id); }); }),
                      "Liquidar")));
}

// A list that has not arrived is drawn as no rows. The row key joins the id and the amount paid,
// so when a deposit raises the amount from 100 to 150 that row gets a new key, while the keys of
// the others stay the same.
Node LayawayTable(LayawaysActions act) {
    return div(
        cls("bg-white rounded-2xl border border-slate-200 shadow-sm overflow-x-auto"),
        table(cls("w-full text-sm text-slate-700"),
              thead(cls("bg-slate-50 text-xs uppercase tracking-wide text-slate-500"),
                    tr(th(cls("px-3 py-2 text-left font-medium"), "Número"),
                       th(cls("px-3 py-2 text-left font-medium"), "Fecha"),
                       th(cls("px-3 py-2 text-right font-medium"), "Total"),
                       th(cls("px-3 py-2 text-right font-medium"), "Abonado"),
                       th(cls("px-3 py-2 text-right font-medium"), "Saldo"),
                       th(cls("px-3 py-2 text-right font-medium"), "Acciones"))),
              tbody(for_each(
                  [listed = act.listed] { return listed.value().value_or(std::vector<Layaway>{}); },
                  // A deposit changes the row: it is drawn again.
                  [](const Layaway& l) { return l.sales_layaway_id.to_string() + l.amount_paid.to_string(); },
                  [act](const Layaway& l) { return LayawayRow(act, l); }))));
}

Node LayawayList(LayawaysActions act) {
    auto s = act.s;
    // Gated: setting a cell to what it holds rebuilds nothing (rows keep their settling flags).
    // A reload keeps the table until its answer: another row being settled keeps its flag.
    auto view = toolkit::reactive::create_memo([act, s] {
        // The order of these tests decides what wins. When a list of three rows is reloaded,
        // `empty` is false, so Loading is passed over, list_error() is silent during the read and
        // the result stays Rows.
        if (!s.selected.get()) return ListView::NoCustomer;
        // A missing value and an empty list are treated alike; the list is looked at in place
        // instead of being copied.
        const bool empty = act.listed.with_value([](const auto& v) { return !v || v->empty(); });
        if (act.listed.loading() && empty) return ListView::Loading;
        // Tested before the rows, so a failed settlement replaces a filled table with its error
        // until the error is cleared.
        if (act.list_error()) return ListView::Failed;
        return empty ? ListView::Empty : ListView::Rows;
    });
    // Depends on the kind of view alone. The table and the error box read their own data, so new
    // rows or a new error text do not rebuild the whole list.
    return dynamic([act, view]() -> Node {
        auto shown = view.get();
        if (shown == ListView::NoCustomer)
            return p(cls("text-sm text-slate-500"), "Seleccione un cliente para ver sus apartados.");
        if (shown == ListView::Loading) return p(cls("text-sm text-slate-500"), "Cargando…");
        if (shown == ListView::Failed) return kit::ErrorBox([act] { return act.list_error(); });
        if (shown == ListView::Empty)
            return p(cls("text-sm text-slate-500"), "Este cliente no tiene apartados activos.");
        return LayawayTable(act);
    });
}

Node DepositDialog(LayawaysActions act) {
    namespace lp = components::pos::layaway_payment_modal;
    auto s = act.s;
    // Passed as a function because the dialog outlives a single deposit and must follow each
    // balance that open_deposit sets. The same value is both the upper limit and the suggested
    // amount: a balance of 150000 suggests 150000.
    auto balance = [s] { return s.deposit_balance.get(); };
    return lp::LayawayPaymentModal({
        .title = "Abonar saldo",
        .total_label = "Saldo pendiente",
        .max_amount = balance,
        .hint = std::string("El abono queda como anticipo vinculado al apartado."),
        .open = s.deposit_open,
        .busy = [deposit = *act.deposit] { return deposit.pending(); },
        .error = s.deposit_error,
        .suggested_amount = [balance] { return std::optional<Decimal>(balance()); },
        .on_confirm =
            [act](lp::LayawayPaymentConfirm c) { act.confirm_deposit(c.amount, c.pos_payment_method_id); },
        .on_cancel = [act] { act.cancel_deposit(); },
    });
}

Node PageTop(LayawaysActions act) {
    auto s = act.s;
    // Disables the refresh button during a read, so a click cannot start another one, and switches
    // its label.
    auto loading = [listed = act.listed] { return listed.loading(); };
    return div(cls("sticky top-0 z-10 -mx-4 px-4 py-3 bg-slate-50/95 backdrop-blur border-b border-slate-200 "
                   "flex "
                   "items-center gap-3"),
               button(attr("type", "button"), cls("text-sm font-medium text-indigo-700 hover:underline"),
                      on("click", [] { toolkit::router::navigate("/pos"); }), "← Volver"),
               h1(cls("text-xl font-bold text-slate-900 flex-1"), "Apartados"),
               show([s] { return s.selected.get().has_value(); },
                    [act, loading] {
                        return button(
                            attr("type", "button"),
                            cls("px-4 py-2 rounded-lg border border-slate-300 bg-white text-sm font-medium "
                                "text-slate-700 hover:bg-slate-50 disabled:opacity-50"),
                            prop("disabled", loading), on("click", [act] { act.reload_selected(); }),
                            [loading] {
                                return loading() ? std::string("Actualizando…") : std::string("Actualizar");
                            });
                    }));
}

}  // namespace

Node LayawaysPageBody() {
    auto ctx = state::app_state::expect_pos_context();
    auto service = application::services::use_service<Layaways>();
    // Created once per page and shared by its searches, so that successive typings meet in the
    // same debounce state.
    auto typing = application::debounced_search::DebouncedSearch::new_arc();
    LayawaysState s;
    // The customers for the last typed text; an answer for an earlier text is dropped.
    auto found = resource([q = s.query] { return q.get(); },
                          [service, typing](Query q) { return search_customers(service, typing, q); });
    toolkit::reactive::create_effect([found, results = s.results] {
        // While a search runs, the offers of the previous one stay on screen.
        if (found.loading()) return;
        // The error and the value are read outside untrack so that the effect runs again when
        // either changes.
        const bool failed = found.error().has_value();
        auto answer = found.value();
        toolkit::reactive::untrack([&] {
            if (failed) {
                // A failed search takes the offers away instead of leaving those of an earlier
                // text.
                results.set({});
            } else if (answer && *answer) {
                // Reached only with a real list. An empty optional, from a reset query, leaves
                // `results` as it is.
                std::vector<Customer> offered;
                for (auto& c : **answer)
                    if (!is_consumidor_final(c)) offered.push_back(std::move(c));
                results.set(std::move(offered));
            }
        });
    });
    // The chosen customer's layaways: a late list of a customer chosen before is dropped, so
    // it never shows (nor is paid) under another.
    auto listed = resource(
        [selected = s.selected] {
            // Only the id is handed on, since the list depends on nothing else of the customer.
            return selected.with([](const auto& c) { return c ? std::optional<Uuid>(c->id) : std::nullopt; });
        },
        [service](std::optional<Uuid> id) { return active_layaways(service, id); });
    // Built with both actions empty. The handlers below capture `act` as it is at that moment, so
    // they may use its signals and `listed`, but not the action being created.
    LayawaysActions act{s, listed, std::nullopt, std::nullopt};
    act.deposit = toolkit::async::action(
        [service](Uuid id, Decimal amount, Uuid method_id) {
            return service->add_deposit(id, amount, method_id);
        },
        [act](const Result<Layaway>& paid) {
            if (paid) {
                act.s.deposit_open.set(false);
                act.reload_selected();
            } else {
                // deposit_open is left true, so the cashier sees the error in the dialog and can
                // try again.
                act.s.deposit_error.set(pos_user_error_message(paid.error()));
            }
        });
    // Both actions are in place after this; copies of `act` handed to the nodes have to be taken
    // later than here.
    act.settle_run =
        toolkit::async::action([service](Uuid id) { return service->complete(id); },
                               [act](const Result<Layaway>& done) {
                                   if (done)
                                       act.reload_selected();
                                   else
                                       act.s.settle_error.set(pos_user_error_message(done.error()));
                               });
    // Gated: the shell's start-up sets the session and the shift state again (to what they
    // hold) on every page it mounts; read directly, that would rebuild the customer field
    // a moment after the first render and drop what the cashier typed into it.
    auto access = toolkit::reactive::create_memo([ctx] {
        auto session = ctx.session.cashier().get();
        // A missing session counts as not allowed. This comes before the shift, so a cashier
        // without the permission is not told to open one.
        if (!session || !session->allows_layaway) return PageAccess::NotAllowed;
        return ctx.till.shift_open.get() ? PageAccess::Ready : PageAccess::NoShift;
    });
    return div(
        cls("flex flex-col gap-4 max-w-4xl mx-auto w-full px-4 pb-6"), PageTop(act),
        p(cls("text-sm text-slate-600"),
          "Busque un cliente para ver sus apartados activos, abonar o liquidar. Para crear uno nuevo, use ",
          strong("Apartar"), " en el carrito del POS."),
        dynamic([act, access]() -> Node {
            // The notices return from the switch; Ready leaves it and builds the working part. The
            // deposit dialog stands outside this block, so a change of access does not rebuild it.
            switch (access.get()) {
                case PageAccess::NotAllowed:
                    return kit::Notice(kit::NoticeTone::Warning, "Esta caja no tiene apartados habilitados.");
                case PageAccess::NoShift:
                    return kit::Notice(kit::NoticeTone::Warning, "Abre un turno para gestionar apartados.");
                case PageAccess::Ready:
                    break;
            }
            return div(cls("flex flex-col gap-4"), CustomerBox(act), LayawayList(act));
        }),
        DepositDialog(act));
}

Node LayawaysPage() {
    return div(cls("h-full flex flex-col"), LayawaysPageBody());
}

}  // namespace quillmark_ui::ui::pages
